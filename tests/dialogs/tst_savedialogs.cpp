// The save dialogs through the real window, with Qt's own file dialog as the
// program opens it: a name typed without an ending takes the chosen filter's
// before the dialog closes, and the dialog asks, by name, about every
// existing file the save would replace; No leaves the dialog and every file
// as they were. The command list's "Save the command as File" writes a pair,
// and both are named. The files on disk are read back.

#include "tests/support/filedialogwatcher.h"
#include "tests/support/topwindows.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/filechooser.h"
#include "dialogs/waitingwnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const int kSettle = TestTime::ms(20000);

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The question a save dialog asks before it replaces files: noted and
// answered as a user answers it (Yes or No, clicked). After a No the file
// dialog is still up, which is noted, and then cancelled.
class ReplaceQuestion : public QObject
{
public:
    ReplaceQuestion()
    {
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, &ReplaceQuestion::look);
        poll.start();
    }
    QStringList answers;  // "Yes" or "No", one per question
    QStringList asked;
    QList<bool> dialogStayed;

private:
    void look()
    {
        for (QWidget *w : TopWindows::shown()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible() || !qobject_cast<QFileDialog *>(box->parentWidget()))
                continue;
            asked << box->text();
            const bool yes = answers.value(asked.size() - 1) == QLatin1String("Yes");
            QPointer<QFileDialog> dialog = qobject_cast<QFileDialog *>(box->parentWidget());
            QTest::mouseClick(box->button(yes ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
            if (!yes) {
                QTimer::singleShot(0, this, [this, dialog] {
                    dialogStayed << (dialog && dialog->isVisible() && dialog->isEnabled());
                    if (dialog)
                        dialog->reject();
                });
            }
            return;
        }
    }
    QTimer poll;
};

} // namespace

class TestSaveDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void exportAsksForTheFileItWrites_data();
    void exportAsksForTheFileItWrites();
    void commandFilesAskForBoth_data();
    void commandFilesAskForBoth();

private:
    // Saves through the button, typing name into Qt's own dialog over the
    // folder, under the filter given (empty: the dialog's first).
    void save(const char *button, const QString &name, const QString &filter = QString());

    WindowFixture *f = nullptr;
    QTemporaryDir *temporary = nullptr;
    // The folder the dialog shows; its name has a dot, which stops Qt's own
    // dialog from adding an ending to a name typed without one.
    QString where;
    QString inFolder(const QString &name) const { return QDir(where).filePath(name); }
    ReplaceQuestion *question = nullptr;
    FileDialogWatcher *dialog = nullptr;
};

void TestSaveDialogs::init()
{
    f = new WindowFixture;
    temporary = new QTemporaryDir;
    where = temporary->filePath(QStringLiteral("backups.2026"));
    QVERIFY(QDir().mkpath(where));
    question = new ReplaceQuestion;
}

void TestSaveDialogs::cleanup()
{
    FileChooser::setCurrent(&f->files);
    delete dialog;
    dialog = nullptr;
    delete question;
    question = nullptr;
    delete f;
    f = nullptr;
    delete temporary;
    temporary = nullptr;
}

void TestSaveDialogs::save(const char *button, const QString &name, const QString &filter)
{
    // Qt's own dialog, not the fixture's answers.
    FileChooser::setCurrent(nullptr);
    delete dialog;
    dialog = new FileDialogWatcher(where);
    dialog->choose = name;
    dialog->beforeAnswer = [filter](QFileDialog *d) {
        if (filter.isEmpty())
            return;
        // Picked in "Files of type" with the keyboard, as a user picks it.
        auto *types = d->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types->findText(filter) >= 0);
        for (int i = 0; i < types->count() && types->currentText() != filter; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        QCOMPARE(types->currentText(), filter);
    };
    f->child<QLabel>("actionStatus")->clear();
    f->child<QAbstractButton>(button)->click();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->answered, kSettle);
    QVERIFY(!dialog->timedOut);
    FileChooser::setCurrent(&f->files);
}

void TestSaveDialogs::exportAsksForTheFileItWrites_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("before");   // files there before the save
    QTest::addColumn<QString>("answer");       // to the question; empty: none asked
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("written");      // the file the export wrote; empty: none

    const QStringList none;
    QTest::newRow("typed without an ending, nothing there") << "backup" << "" << none << "" << "" << "backup.json";
    // It was replaced without a question: the dialog looked for "backup".
    QTest::newRow("typed without an ending over an export, Yes")
        << "backup" << "" << QStringList{"backup.json"} << "Yes"
        << "backup.json already exists.\nDo you want to replace it?" << "backup.json";
    QTest::newRow("typed without an ending over an export, No")
        << "backup" << "" << QStringList{"backup.json"} << "No"
        << "backup.json already exists.\nDo you want to replace it?" << "";
    QTest::newRow("the .dat filter takes its own ending")
        << "backup" << "File (*.dat)" << QStringList{"backup.json", "backup.dat"} << "Yes"
        << "backup.dat already exists.\nDo you want to replace it?" << "backup.dat";
    QTest::newRow("typed with its ending over an export, No")
        << "backup.json" << "" << QStringList{"backup.json"} << "No"
        << "backup.json already exists.\nDo you want to replace it?" << "";
}

// The export of an RK44-P4 through its Export button.
void TestSaveDialogs::exportAsksForTheFileItWrites()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QStringList, before);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    QFETCH(QString, written);

    QVERIFY(f->connectCabled(QStringLiteral("RK44-P4")));
    for (const QString &name : before)
        QVERIFY(writeBytes(inFolder(name), "kept: " + name.toUtf8()));
    this->question->answers << answer;
    save("exportConfig_btn", typed, filter);
    QVERIFY(f->waitIdle(kSettle));
    QTRY_VERIFY_WITH_TIMEOUT(!KorvenaMainProbe::waitingWnd(f->window)->isVisible(), kSettle);

    QCOMPARE(this->question->asked, question.isEmpty() ? QStringList() : QStringList{question});
    if (answer == QLatin1String("No"))
        QCOMPARE(this->question->dialogStayed, QList<bool>{true});
    QStringList expected = before;
    if (!written.isEmpty() && !expected.contains(written))
        expected << written;
    expected.sort();
    QCOMPARE(QDir(where).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    for (const QString &name : before) {
        if (name != written)
            QCOMPARE(contents(inFolder(name)), "kept: " + name.toUtf8());
    }
    if (!written.isEmpty()) {
        const QByteArray bytes = contents(inFolder(written));
        QVERIFY2(!bytes.startsWith("kept: "), bytes.constData());
        QVERIFY(bytes.size() > 20);
        if (written.endsWith(QLatin1String(".json")))
            QVERIFY(bytes.startsWith('['));
    }
}

void TestSaveDialogs::commandFilesAskForBoth_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("written");

    const QString both = "The save writes site1.txt and site1.dat.\nsite1.txt and site1.dat already exist.\n"
                         "Do you want to replace them?";
    QTest::newRow("site1 over a pair, Yes") << "site1" << QStringList{"site1.dat", "site1.txt"} << "Yes" << both
                                            << true;
    QTest::newRow("site1 over a pair, No") << "site1" << QStringList{"site1.dat", "site1.txt"} << "No" << both
                                           << false;
    // The ".dat" beside the name typed was replaced without ever being named.
    QTest::newRow("site1.txt beside a .dat alone, No")
        << "site1.txt" << QStringList{"site1.dat"} << "No"
        << "The save writes site1.txt and site1.dat.\nsite1.dat already exists.\nDo you want to replace it?" << false;
    QTest::newRow("site1.txt beside a .dat alone, Yes")
        << "site1.txt" << QStringList{"site1.dat"} << "Yes"
        << "The save writes site1.txt and site1.dat.\nsite1.dat already exists.\nDo you want to replace it?" << true;
    QTest::newRow("a new pair: no question") << "site1" << QStringList() << "" << "" << true;
}

// "Save the command as File" of a controller's command list.
void TestSaveDialogs::commandFilesAskForBoth()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, before);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    QFETCH(bool, written);

    QVERIFY(f->connectCabled(QStringLiteral("RK4742")));
    for (const QString &name : before)
        QVERIFY(writeBytes(inFolder(name), "kept: " + name.toUtf8()));
    this->question->answers << answer;
    save("saveToFile_btn", typed);
    QVERIFY(f->waitIdle(kSettle));
    QTRY_VERIFY_WITH_TIMEOUT(!KorvenaMainProbe::waitingWnd(f->window)->isVisible(), kSettle);

    QCOMPARE(this->question->asked, question.isEmpty() ? QStringList() : QStringList{question});
    if (answer == QLatin1String("No"))
        QCOMPARE(this->question->dialogStayed, QList<bool>{true});
    if (written) {
        QTRY_COMPARE_WITH_TIMEOUT(QDir(where).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                                  (QStringList{"site1.dat", "site1.txt"}), kSettle);
        QVERIFY(contents(inFolder("site1.dat")).contains("[If_Action]"));
        QVERIFY(contents(inFolder("site1.txt")).startsWith("123456;"));
        QCOMPARE(f->labelText("actionStatus"), QString("Success"));
    } else {
        QCOMPARE(QDir(where).entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
        for (const QString &name : before)
            QCOMPARE(contents(inFolder(name)), "kept: " + name.toUtf8());
    }
}

QTEST_MAIN(TestSaveDialogs)
#include "tst_savedialogs.moc"
