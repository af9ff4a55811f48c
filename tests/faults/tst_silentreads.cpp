// A device that falls silent in the middle of a page's read (powered off,
// its adapter still in), through the real window and the real worker
// against the simulator, on every model whose page reads ask more than one
// value: the read ends at the first GET the device leaves unanswered. One
// box says which read failed and that the device did not answer; the serial
// page does not call the device disconnected, since its port is there; the
// device hears nothing more of the operation after that GET, and the link
// waited for it once; and once it answers again, the user's next click is
// the next thing it hears, and reads the page whole.

#include "tests/support/configfiles.h"
#include "tests/support/devicelog.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/waitingwnd.h"
#include "link/qdvp.h"
#include "link/timingpolicy.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString kDisconnected = QStringLiteral("The device is disconnected from the computer. Please reconnect.");

// What the user does: a click on a page's menu entry (the page reads), or
// an export or an import from the maintenance page (they read first).
enum Action { PageRead, Export, Import };

// The requests the device heard after the log was cleared, GETs counted.
int getCount(const QStringList &heads)
{
    int n = 0;
    for (const QString &head : heads)
        n += head.startsWith(QLatin1String("in 04")) ? 1 : 0;
    return n;
}

} // namespace

class TestSilentReads : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readEndsAtTheFirstSilence_data();
    void readEndsAtTheFirstSilence();
    void ownReadSaysTheSilence();

private:
    // The action pressed as a user presses it; returns at once.
    void press(Action action, const QString &button);
    // The window takes input again after the boxes: answered, and no busy
    // window over the window.
    bool settled(int boxes);
    QString exportFile();

    std::unique_ptr<WindowFixture> f;
    QTemporaryDir dir;
    int files = 0;
    QString importPath;
};

void TestSilentReads::init()
{
    f.reset(new WindowFixture);
}

void TestSilentReads::cleanup()
{
    f.reset();
}

QString TestSilentReads::exportFile()
{
    const QString path = dir.filePath(QStringLiteral("export%1.json").arg(++files));
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    return exportThroughWindow(*f, path) ? path : QString();
}

void TestSilentReads::press(Action action, const QString &button)
{
    switch (action) {
    case PageRead:
        QTest::mouseClick(f->child<QPushButton>(qPrintable(button)), Qt::LeftButton);
        break;
    case Export:
        f->files.next << dir.filePath(QStringLiteral("export%1.json").arg(++files));
        QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
        f->child<QPushButton>("exportConfig_btn")->click();
        break;
    case Import:
        QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
        f->child<QLineEdit>("importConfigFile_lineEdit")->setText(importPath);
        f->child<QPushButton>("importConfig_btn")->click();
        break;
    }
}

bool TestSilentReads::settled(int boxes)
{
    if (f->waitFor(
            [&] {
                return f->boxes.seen.size() >= boxes && QApplication::activeModalWidget() == nullptr
                       && KorvenaMainProbe::waitingWnd(f->window)->isHidden() && f->waitIdle();
            },
            30000))
        return true;
    qWarning("boxes: %s; serial page %s", qPrintable(f->boxes.seen.join(" / ")),
             qPrintable(f->labelText("serialStatus_label")));
    return false;
}

void TestSilentReads::readEndsAtTheFirstSilence_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("button");   // the page's menu entry
    QTest::addColumn<QString>("box");
    // The GET the device falls silent at, counted from 1.
    QTest::addColumn<int>("silentFrom");

    const QString noAnswer = QStringLiteral(" The device did not answer.");
    struct Read {
        const char *name;
        const char *model;
        Action action;
        const char *button;
        QString box;
    };
    const Read reads[] = {
        {"RK44-P4 General", "RK44-P4", PageRead, "general_btn", "Read Basic, Serial, GPIO and AI failed." + noAnswer},
        {"RK44-P4 export", "RK44-P4", Export, "",
         "Read Basic, Serial, GPIO and AI failed." + noAnswer + " Nothing was exported."},
        {"RK44-P4 import", "RK44-P4", Import, "",
         "Read Basic, Serial, GPIO and AI failed." + noAnswer + " Nothing was imported."},
        {"RK44-D4 Device Settings", "RK44-D4", PageRead, "deviceSetting_btn", "Read Device Settings failed." + noAnswer},
        {"RK44-D4 export", "RK44-D4", Export, "", "Read LoRaWAN failed." + noAnswer + " Nothing was exported."},
        {"RK5587 gateway", "RK5587", PageRead, "general_btn", "Read Basic failed." + noAnswer},
        {"RK4742 General", "RK4742", PageRead, "general_btn", "Read General failed." + noAnswer},
        {"RK4742 Application", "RK4742", PageRead, "application_btn", "Read Application failed." + noAnswer},
        {"RK4442 LoRaWAN", "RK4442", PageRead, "lorawan_btn", "Read LoRaWAN failed." + noAnswer},
    };
    for (const Read &r : reads) {
        for (int first : {1, 2, 5}) {
            QTest::addRow("%s, silent from its GET %d", r.name, first)
                << r.model << int(r.action) << r.button << "Attention: " + r.box << first;
        }
    }
}

void TestSilentReads::readEndsAtTheFirstSilence()
{
    QFETCH(QString, model);
    QFETCH(int, action);
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(int, silentFrom);
    CabledDevice *d = f->connectCabled(model);
    QVERIFY(d);
    if (action == Import) {
        importPath = exportFile();
        QVERIFY(!importPath.isEmpty());
        // A new connection has read nothing yet: the import reads first.
        QVERIFY(f->connectCabled(d, QStringLiteral("123456")));
    }
    f->boxes.seen.clear();
    // A bound that a busy machine's answers stay within, which the silent
    // device runs out.
    const int replyWait = f->timing.ms(Timing::LinkReplyWait);
    f->timing.set(Timing::LinkReplyWait, TestTime::ms(1000));
    d->clearLog();
    QString error;
    QVERIFY2(d->addFault(QStringLiteral("off@get+%1").arg(silentFrom - 1), &error), qPrintable(error));

    const quint64 waitsBefore = qdvp::waitsRunOut();
    press(Action(action), button);
    QVERIFY(settled(1));
    QCOMPARE(f->boxes.seen, QStringList{box});
    // The silent GET cost one reply wait, and nothing waited on the line
    // for it after that.
    QCOMPARE(qdvp::waitsRunOut() - waitsBefore, quint64(1));
    // The port is there: the device is not said to be disconnected, and the
    // connection stays for the next click.
    QVERIFY(f->labelText("serialStatus_label") != kDisconnected);
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Failed"));

    // Nothing after the first GET the device left unanswered.
    const QStringList heads = requestHeads(d);
    QCOMPARE(getCount(heads), silentFrom);
    QVERIFY2(heads.last().startsWith(QLatin1String("in 04")), qPrintable(heads.join(", ")));

    // The device answers again: a request sent now is the next thing it
    // hears (a login alone), and then the user's next click, which reads the
    // page whole, without a word.
    d->clearFaults();
    f->timing.set(Timing::LinkReplyWait, replyWait);
    f->boxes.seen.clear();
    QVERIFY(f->sendMarker());
    QCOMPARE(requestHeads(d).mid(heads.size()), QStringList{QStringLiteral("in 01")});
    press(Action(action), button);
    QVERIFY(settled(0));
    QCOMPARE(f->boxes.seen, QStringList());
    const QStringList again = requestHeads(d).mid(heads.size() + 1);
    QVERIFY2(!again.isEmpty() && again.first() == QLatin1String("in 01"), qPrintable(again.join(", ")));
    // At least as far as the silent read came (the RK4742's General page
    // asks five values): a read that ends short says so in a box.
    QVERIFY2(getCount(again) >= silentFrom, qPrintable(again.join(", ")));
}

// A read the window makes on its own (the RK44-D4's settings, which it
// reads once a status record shows after a write that restarted the
// device) whose handler says nothing of a silent device: the read's box
// says that the device did not answer, as for the read the user asks for,
// and the connection stays.
void TestSilentReads::ownReadSaysTheSilence()
{
    CabledDevice *d = f->connectCabled(QStringLiteral("RK44-D4"));
    QVERIFY(d);
    f->timing.set(Timing::LinkReplyWait, TestTime::ms(1000));
    press(PageRead, QStringLiteral("deviceSetting_btn"));
    QVERIFY(settled(0));
    // Silent from the settings read's second GET on.
    QVERIFY(d->addFault(QStringLiteral("off@get:0x62")));
    f->boxes.seen.clear();
    d->clearLog();
    KorvenaMainProbe::sendOwnRequest(f->window, ACCESS_READ_SENSOR_SETTINGS);
    QVERIFY(settled(1));
    QCOMPARE(f->boxes.seen,
             QStringList{QStringLiteral("Attention: Read Device Settings failed. The device did not answer.")});
    QVERIFY(f->labelText("serialStatus_label") != kDisconnected);
    // Nothing after the GET the device left unanswered.
    const QStringList heads = requestHeads(d);
    QVERIFY2(heads.last() == QLatin1String("in 04 62"), qPrintable(heads.join(", ")));
    d->clearFaults();
    QVERIFY(f->sendMarker());
    QCOMPARE(requestHeads(d).mid(heads.size()), QStringList{QStringLiteral("in 01")});
}

QTEST_MAIN(TestSilentReads)
#include "tst_silentreads.moc"
