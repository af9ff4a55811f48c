// The command page through the real window, offscreen, against the
// simulated controller: the table a connection makes, command files saved
// and opened through the page's buttons, the commands written to the
// controller and read back, and the files the page refuses.

#include "dialogs/filechooser.h"
#include "dialogs/waitingwnd.h"
#include "link/settingsfile.h"
#include "link/timingpolicy.h"
#include "pages/commands/commandspage.h"
#include "pages/commands/core/commandfiles.h"
#include "pages/commands/core/commandmap.h"
#include "tests/commands/commandfixture.h"
#include "tests/support/fullfilesystem.h"
#include "tests/support/namedpipe.h"
#include "tests/support/nohardlinks.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"
#include "worker/dvpthread.h"
#include "worker/records.h"

#include "simulator.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <sys/stat.h>

using namespace CommandFixture;
using TestSupport::child;
using TestSupport::labelText;

namespace {

const int kSettle = TestTime::ms(15000);

// Answers the page's file questions in order; an empty answer is Cancel.
class ScriptedChooser : public FileChooser
{
public:
    QStringList answers;
    QStringList captions;
    QStringList filters;
    QStringList folders;
    // Runs before a save question is answered, as the user takes a while.
    std::function<void()> beforeSaveAnswer;

    QString openFileName(QWidget *, const QString &caption, const QString &folder, const QString &filter) override
    {
        return note(caption, folder, filter);
    }
    QString saveFileName(QWidget *, const QString &caption, const QString &folder, const QString &filter) override
    {
        if (beforeSaveAnswer)
            beforeSaveAnswer();
        return note(caption, folder, filter);
    }

private:
    QString note(const QString &caption, const QString &folder, const QString &filter)
    {
        captions << caption;
        folders << folder;
        filters << filter;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QStringList textLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromLatin1(f.readAll()).split('\n');
}

} // namespace

class TestCommandsPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tableAtConnection();
    void filesOpenedWrittenAndReadBack_data();
    void filesOpenedWrittenAndReadBack();
    void framesBeforeTheName();
    void saveRefusedWithoutItsFrames();
    void sentenceWithTheFormsLists();
    void openRefused_data();
    void openRefused();
    void shortReadKeepsTheOtherRows();
    void fileCommandRefusedBeforeSending_data();
    void fileCommandRefusedBeforeSending();
    void savedFilesWholeOrNotAtAll_data();
    void savedFilesWholeOrNotAtAll();
    void savedFilesOnAStick_data();
    void savedFilesOnAStick();
    void saveRightAfterASaveWritesItsFiles();
    void namedPipeIsRefusedAtOnce();
    void fileReplacesTheWholePlan();
    void unitsNotStoredIsSaidApart();

private:
    // A model with its part number, or the model's own when empty.
    void connect(const QString &model, const QByteArray &partNumber = QByteArray());
    CommandsPage *page() { return KorvenaMainProbe::commandsPage(window); }
    // The command page's menu entry shows once a status page takes the
    // record; the buttons are pressed as the entry would let a user.
    void click(const char *button) { child<QAbstractButton>(window, button)->click(); }
    QString sentence(int row) { return page()->model()->index(row, 1).data().toString(); }
    bool busy() { return KorvenaMainProbe::waitingWnd(window)->isVisible(); }
    // Opens a command file through the page's button.
    void open(const QString &path);

    WindowFixture *f = nullptr;
    QTemporaryDir *filesDir = nullptr;
    Simulator *sim = nullptr;
    BoxAnswerer *boxes = nullptr;
    ScriptedChooser chooser;
    korvenaMain *window = nullptr;
    CabledDevice *device = nullptr;
};

void TestCommandsPage::init()
{
    f = new WindowFixture;
    sim = f->sim;
    boxes = &f->boxes;
    filesDir = new QTemporaryDir;
    // The page's questions go to this chooser rather than the fixture's.
    chooser = ScriptedChooser();
    FileChooser::setCurrent(&chooser);
}

void TestCommandsPage::cleanup()
{
    FileChooser::setCurrent(nullptr);
    delete f;
    f = nullptr;
    window = nullptr;
    sim = nullptr;
    boxes = nullptr;
    device = nullptr;
    delete filesDir;
    filesDir = nullptr;
}

void TestCommandsPage::connect(const QString &model, const QByteArray &partNumber)
{
    if (partNumber.isEmpty()) {
        device = f->connectCabled(model);
    } else {
        SimIdentity identity;
        identity.partNumber = partNumber;
        device = sim->addCabledDevice(model, identity);
        QVERIFY(device);
        device->setPassword("123456");
        QVERIFY(f->connectCabled(device, QStringLiteral("123456")));
    }
    QVERIFY(device);
    window = f->window;
    // No page takes the status record yet, which would hide the busy window.
    window->onWaitingVisible(false);
    device->clearLog();
}

void TestCommandsPage::open(const QString &path)
{
    chooser.answers << path;
    click("openFromFile_btn");
}

void TestCommandsPage::tableAtConnection()
{
    connect("RK5277");
    QStandardItemModel *model = page()->model();
    QVERIFY(model);
    QTableView *table = child<QTableView>(window, "tableView");
    QCOMPARE(table->model(), model);
    QCOMPARE(model->rowCount(), 8);
    QCOMPARE(model->columnCount(), 4);
    const QStringList headers{"ID", "Configuaration", "Edit", "Delete"};
    const int widths[] = {90, 640, 66, 66};
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), headers.at(c));
        QCOMPARE(table->columnWidth(c), widths[c]);
    }
    QVERIFY(table->verticalHeader()->isHidden());
    QCOMPARE(table->verticalHeader()->defaultSectionSize(), 100);
    for (int row = 0; row < 8; ++row) {
        QCOMPARE(model->index(row, 0).data(Qt::EditRole), QVariant(row + 1));
        QCOMPARE(model->item(row, 0)->textAlignment(), Qt::AlignHCenter | Qt::AlignVCenter);
        QCOMPARE(sentence(row), QString());
        QCOMPARE(page()->commands().at(row).toMap(), QVariantMap());
    }
    QCOMPARE(page()->commands().size(), 8);

    // The table does not show the controller's commands yet: a write right
    // after the connection is refused, and sends no command.
    click("saveToDevice_btn");
    QTRY_VERIFY_WITH_TIMEOUT(!boxes->seen.isEmpty(), kSettle);
    QVERIFY(boxes->seen.last().contains("does not show the device's commands"));
    QVERIFY(f->sendMarker());
    QCOMPARE(device->requestCount(0x05, 0x05), 0);
}

void TestCommandsPage::filesOpenedWrittenAndReadBack_data()
{
    // An RK4742 with every feature: digital inputs, two outputs, SMS and
    // cellular data. Its editor offers every condition and action of the
    // first list; the second holds analog and Modbus conditions that no
    // model offers beside two inputs, so it opens and saves as a file but
    // is refused before it is sent.
    QTest::addColumn<QVariantList>("list");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("conditions 1 to 8, every action kind") << conditionsOneToEight() << QString();
    QTest::newRow("analog, Modbus and two-input conditions, empty rows")
        << analogModbusAndEmpty()
        << "Attention: Command NO.1: This device does not support the condition of this command.";
}

void TestCommandsPage::filesOpenedWrittenAndReadBack()
{
    QFETCH(QVariantList, list);
    QFETCH(QString, refusal);
    connect("RK4742", "EU868-E000-0000");
    // The units of the rows, as the editor would have kept them.
    {
        SettingsFile settings;
        QVERIFY(Commands::storeOutputUnits(settings, list));
    }
    const QString first = filesDir->filePath("first.dat");
    QVERIFY(CommandFiles::writeDatFile(first, list));
    open(first);
    QCOMPARE(page()->commands().size(), 8);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(wire(page()->commands().at(i).toMap()), wire(list.at(i).toMap()));
    QCOMPARE(labelText(window, "actionStatus"), QString("Success"));

    QVERIFY(QDir(filesDir->path()).mkpath("plans.txt"));
    const QString base = filesDir->filePath("plans.txt/saved");
    if (!refusal.isEmpty()) {
        // What the editor refuses is refused on every path: saved as a file
        // (the controller would take it by SMS) as written to the device.
        for (const char *button : {"saveToFile_btn", "saveToDevice_btn"}) {
            boxes->seen.clear();
            f->requests.clear();
            click(button);
            QTRY_COMPARE_WITH_TIMEOUT(boxes->seen, QStringList{refusal}, kSettle);
            QVERIFY(f->sendMarker());
            QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
        }
        QVERIFY(!QFile::exists(base + ".txt"));
        QVERIFY(!QFile::exists(base + ".dat"));
        QCOMPARE(device->requestCount(0x05, 0x05), 0);
        return;
    }

    // Save as file into a folder whose name holds ".txt": the conversion
    // sends no command to the controller.
    chooser.answers << base + ".txt";
    click("saveToFile_btn");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(base + ".dat"), kSettle);
    QVERIFY(QFile::exists(base + ".txt"));
    QTRY_VERIFY_WITH_TIMEOUT(!busy(), kSettle);
    QCOMPARE(labelText(window, "actionStatus"), QString("Success"));
    QCOMPARE(device->requestCount(0x05, 0x05), 0);
    QVERIFY(chooser.captions.last().startsWith("Save File"));
    QVERIFY(chooser.captions.last().contains("password"));
    QCOMPARE(chooser.filters.last(), QString("File (*.txt)"));
    QCOMPARE(chooser.folders.last(), QString("./"));
    const QStringList lines = textLines(base + ".txt");
    QVERIFY(lines.size() >= 3);
    QCOMPARE(lines.at(lines.size() - 1), QString());
    QCOMPARE(lines.at(lines.size() - 2), QString());
    for (int i = 0; i + 2 < lines.size(); ++i)
        QVERIFY2(lines.at(i).startsWith(QString::fromLatin1(device->password()) + ';'), qPrintable(lines.at(i)));
    for (const QVariant &c : page()->commands()) {
        QCOMPARE(c.toMap().value("saveToDev"), QVariant(true));
        QCOMPARE(c.toMap().value("isOnlyRkp"), QVariant(true));
    }

    // Open the saved file and write it to the controller.
    open(base + ".dat");
    click("saveToDevice_btn");
    QTRY_COMPARE_WITH_TIMEOUT(device->requestCount(0x05, 0x05), 8, kSettle);
    QTRY_VERIFY_WITH_TIMEOUT(!busy(), kSettle);
    QVERIFY(boxes->seen.isEmpty());
    for (int i = 0; i < 8; ++i) {
        const int index = list.at(i).toMap().value("if_cbx").toMap().value("index").toInt();
        if (index != 5 && index != 6)
            continue;
        // "Or" in the any-mask, "and" in the all-mask.
        const QByteArray head = device->param(0x05, QByteArray(1, char(i + 1)));
        const QByteArray all = head.mid(2, 4), any = head.mid(6, 4);
        QVERIFY2((index == 5 ? all : any) == QByteArray(4, '\0'), qPrintable(head.toHex()));
        QVERIFY2((index == 5 ? any : all) != QByteArray(4, '\0'), qPrintable(head.toHex()));
    }

    // Read back: the same commands and milliseconds, unmarked.
    click("readFromDevice_btn");
    QTRY_VERIFY_WITH_TIMEOUT(!page()->commands().at(0).toMap().contains("saveToDev"), kSettle);
    QTRY_VERIFY_WITH_TIMEOUT(!busy(), kSettle);
    for (int i = 0; i < 8; ++i) {
        const QVariantMap read = page()->commands().at(i).toMap();
        QCOMPARE(wire(read), wire(list.at(i).toMap()));
        QCOMPARE(sentence(i).isEmpty(), read.value("if_cbx").toMap().value("index").toInt() == 0);
        const QVariantMap units = read.value("outputmap").toMap();
        for (const QString &key : Commands::outputUnitKeys())
            QCOMPARE(units.value(key).toInt(), list.at(i).toMap().value("outputmap").toMap().value(key).toInt());
    }
}

void TestCommandsPage::framesBeforeTheName()
{
    // The user takes long enough for the conversion's answer to arrive while
    // the dialog is open: the files are written as the name comes.
    connect("RK5277");
    const QString base = filesDir->filePath("cmd");
    chooser.beforeSaveAnswer = [this] { QVERIFY(QTest::qWaitFor([this] { return !busy(); }, kSettle)); };
    chooser.answers << base + ".txt";
    click("saveToFile_btn");
    QVERIFY(QFile::exists(base + ".txt"));
    QVERIFY(QFile::exists(base + ".dat"));
    QCOMPARE(labelText(window, "actionStatus"), QString("Success"));
    // 8 empty commands: two lines of 4 head records each.
    const QStringList lines = textLines(base + ".txt");
    QCOMPARE(lines.size(), 4);
    const QString password = QString::fromLatin1(device->password()) + ';';
    QCOMPARE(lines.at(0), password + "fgUVAAUBAAAAAAAAAAAAAAAAAAB+fgUVAAUCAAAAAAAAAAAAAAAAAAB+"
                                     "fgUVAAUDAAAAAAAAAAAAAAAAAAB+fgUVAAUEAAAAAAAAAAAAAAAAAAB+");
    QCOMPARE(lines.at(1), password + "fgUVAAUFAAAAAAAAAAAAAAAAAAB+fgUVAAUGAAAAAAAAAAAAAAAAAAB+"
                                     "fgUVAAUHAAAAAAAAAAAAAAAAAAB+fgUVAAUIAAAAAAAAAAAAAAAAAAB+");
    // The output units of every row went to the settings file.
    QSettings settings(SettingsFile::defaultPath(), QSettings::IniFormat);
    for (int row = 0; row < 8; ++row)
        QVERIFY(settings.contains(QStringLiteral("TimeCbx%1/durationUnit2").arg(row)));

    // Cancelling another save writes nothing new and shows nothing.
    QVERIFY(QFile::remove(base + ".txt"));
    child<QLabel>(window, "actionStatus")->clear();
    click("saveToFile_btn");
    QVERIFY(!QFile::exists(base + ".txt"));
    QCOMPARE(labelText(window, "actionStatus"), QString());
}

void TestCommandsPage::saveRefusedWithoutItsFrames()
{
    // The conversion fails (the login before it is refused): no frames come
    // for this save, so no file is written and no success shown.
    connect("RK5277");
    const QString base = filesDir->filePath("refused");
    QVERIFY(device->addFault("refuse-login"));
    child<QLabel>(window, "actionStatus")->clear();
    chooser.answers << base + ".txt";
    click("saveToFile_btn");
    QTRY_VERIFY_WITH_TIMEOUT(!busy(), kSettle);
    QTRY_VERIFY_WITH_TIMEOUT(device->requestCount(0x01) >= 1, kSettle);
    // Whatever the save would do has been done.
    QVERIFY(f->waitIdle());
    QVERIFY(!QFile::exists(base + ".txt"));
    QVERIFY(!QFile::exists(base + ".dat"));
    QVERIFY(labelText(window, "actionStatus") != QString("Success"));
}

void TestCommandsPage::sentenceWithTheFormsLists()
{
    // An SMS controller: its editor lists name the status message (a
    // cellular-data model such as the RK5277 offers none).
    connect("RK4742");
    QVariantList list = Commands::emptyList();
    list[2] = command({{"index", 3}, {"inputLevel", 0}, {"continueForSec", 5000}, {"inputContinueUnit", 0},
                       {"setLockTime", 60000}, {"locktimeUnit", 2}},
                      {{"index", 4}, {"level", 0}, {"duration", 10000}}, {{"index", 1}}, {{"index", 0}});
    {
        QSettings settings(SettingsFile::defaultPath(), QSettings::IniFormat);
        settings.setValue("TimeCbx2/durationUnit1", 0);
    }
    const QString path = filesDir->filePath("example.dat");
    QVERIFY(CommandFiles::writeDatFile(path, list));
    open(path);
    QCOMPARE(sentence(2), QString("If digital input1 goes active (rising edge-triggered)and remaining active for "
                                  "longer than 5s,\nthen output1 will be activate and it will last for 10s.\n"
                                  "and send a status message\n"
                                  "and it will not allowed to trigger again until 1min has elapsed."));
    QCOMPARE(sentence(0), QString());
    QCOMPARE(page()->commands().at(2).toMap().value("saveToDev"), QVariant(true));
    QVERIFY(!page()->commands().at(2).toMap().contains("isOnlyRkp"));
}

void TestCommandsPage::openRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why");  // after "it holds no command list the controller takes"
    QTest::newRow("empty file") << QByteArray() << "no commands";
    QTest::newRow("the command text file") << QByteArray("123456;fgUVAAUBAAAAAAAAAAAAAAAAAAB+\n\n")
                                           << "line without a value";
    QTest::newRow("a typed value") << QByteArray("[If_Action]\n1\\index=3\n1\\ussd=@Variant(abc)\nsize=1\n")
                                   << "typed value under If_Action/1/ussd";
    QTest::newRow("no commands") << QByteArray("[If_Action]\nsize=0\n") << "no commands";
    QTest::newRow("a code the controller does not have") << QByteArray("[If_Action]\n1\\index=12\nsize=1\n")
                                                         << "bad value under If_Action/1/index";
}

void TestCommandsPage::openRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    connect("RK5277");
    const QString good = filesDir->filePath("good.dat");
    QVariantList list = Commands::emptyList();
    list[0] = command({{"index", 8}}, {{"index", 3}});
    QVERIFY(CommandFiles::writeDatFile(good, list));
    open(good);
    const QVariantList before = page()->commands();
    const QString sentenceBefore = sentence(0);
    QVERIFY(!sentenceBefore.isEmpty());

    const QString bad = filesDir->filePath("bad.dat");
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    open(bad);
    // The box names the file and what is wrong with it.
    QTRY_COMPARE_WITH_TIMEOUT(boxes->seen,
                              QStringList{"Attention: File error: " + bad
                                          + ": it holds no command list the controller takes (" + why + ")."},
                              kSettle);
    QCOMPARE(page()->commands(), before);
    QCOMPARE(sentence(0), sentenceBefore);
    QCOMPARE(chooser.captions.last(), QString("Open file"));
    QCOMPARE(chooser.filters.last(), QString("File (*.dat);; ALL (*.*)"));

    // Cancelling changes nothing and shows nothing.
    click("openFromFile_btn");
    QCOMPARE(page()->commands(), before);
    QCOMPARE(boxes->seen.size(), 1);
}

void TestCommandsPage::shortReadKeepsTheOtherRows()
{
    connect("RK5277");
    const QString path = filesDir->filePath("rows.dat");
    QVariantList list = Commands::emptyList();
    for (int i = 0; i < 8; ++i)
        list[i] = command({{"index", 8}}, {{"index", 3}});
    QVERIFY(CommandFiles::writeDatFile(path, list));
    open(path);
    const QVariantList before = page()->commands();
    // An answer of one command only: that row is replaced, the rest stay.
    window->onRecvDeviceCommand(QVariantList{QVariantMap{{"if_cbx", QVariantMap{{"index", 0}}}}});
    QCOMPARE(page()->commands().size(), 8);
    QCOMPARE(page()->commands().at(0).toMap().value("if_cbx").toMap().value("index").toInt(), 0);
    QCOMPARE(sentence(0), QString());
    for (int i = 1; i < 8; ++i)
        QCOMPARE(page()->commands().at(i), before.at(i));
}

void TestCommandsPage::fileCommandRefusedBeforeSending_data()
{
    // A file opens as leniently as ever; Save to device judges it. The
    // RK4742 has two digital inputs and two outputs, no analog input, no
    // Modbus channel and no cellular data (no alarm action).
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("box");
    auto dat = [](const QVariantList &list) {
        QVariantList all = list;
        while (all.size() < 8)
            all << QVariantMap();
        return CommandFiles::datFileBytes(all);
    };
    const QVariantMap output1{{"index", 4}, {"level", 0}, {"duration", ms(1000)}};
    QTest::newRow("restart on restart, written by hand")
        << QByteArray("[If_Action]\r\n1\\index=8\r\nsize=1\r\n[Then1_Action]\r\n1\\index=6\r\nsize=1\r\n")
        << "Attention: Command NO.1: Failed to save,Improper operation.";
    QTest::newRow("analog condition on a model without analog inputs")
        << dat({command({{"index", 9}, {"analogStatus", 0}, {"aboveValue", "10"}}, output1)})
        << "Attention: Command NO.1: This device does not support the condition of this command.";
    QTest::newRow("Modbus channel condition on a model without channels")
        << dat({command({{"index", 11}, {"mudbusChannelStatus", "1"}, {"mudbusStatus", 1}}, output1)})
        << "Attention: Command NO.1: This device does not support the condition of this command.";
    QTest::newRow("alarm on a model without cellular data")
        << dat({command({{"index", 8}}, {{"index", 3}})})
        << "Attention: Command NO.1: This device does not support an action of this command.";
    QTest::newRow("two identical input 1 rising triggers")
        << dat({QVariantMap(), command({{"index", 3}, {"inputLevel", 0}}, output1),
                command({{"index", 3}, {"inputLevel", 0}}, {{"index", 1}})})
        << "Attention: Command NO.2: You have already created a command with the same trigger condition.";
    QTest::newRow("Output1 in slots 1 and 3")
        << dat({command({{"index", 3}, {"inputLevel", 1}}, output1, {}, output1)})
        << "Attention: Command NO.1: Action can not be repeated.";
    QTest::newRow("a hold time of 4000000000 ms")
        << dat({command({{"index", 3}, {"inputLevel", 0}, {"continueForSec", "4000000000"}}, output1)})
        << "Attention: Command NO.1: Invalid value. Valid Range: 0 - 86400000 ms.";
    QTest::newRow("an output that lasts a day and a millisecond")
        << dat({command({{"index", 8}}, {{"index", 4}, {"level", 0}, {"duration", "86400001"}})})
        << "Attention: Command NO.1: Invalid value. Valid Range: 0 - 86400000 ms.";
    QTest::newRow("a message condition without its text")
        << dat({command({{"index", 7}, {"ussd", ""}}, output1)})
        << "Attention: Command NO.1: A text of this command is empty.";
}

void TestCommandsPage::fileCommandRefusedBeforeSending()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, box);
    connect("RK4742");
    const QString path = filesDir->filePath("outside.dat");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
    file.close();
    open(path);
    QVERIFY2(boxes->seen.isEmpty(), qPrintable(boxes->seen.join('|')));
    QCOMPARE(labelText(window, "actionStatus"), QString("Success"));

    f->requests.clear();
    click("saveToDevice_btn");
    QTRY_COMPARE_WITH_TIMEOUT(boxes->seen, QStringList{box}, kSettle);
    // Nothing went out before the marker sent after the refusal.
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QCOMPARE(device->requestCount(0x05, 0x05), 0);
    QVERIFY(!busy());

    // The same list, once its refused command is cleared, goes out.
    const int refused = box.section("NO.", 1).section(':', 0, 0).toInt() - 1;
    page()->replaceCommand(refused, QVariantMap{{"saveToDev", true}});
    f->requests.clear();
    click("saveToDevice_btn");
    QVERIFY(f->waitIdle());
    QCOMPARE(boxes->seen.size(), 1);
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_COMMANDS});
    QTRY_VERIFY_WITH_TIMEOUT(device->requestCount(0x05, 0x05) >= 1, kSettle);
}

void TestCommandsPage::savedFilesWholeOrNotAtAll_data()
{
    QTest::addColumn<bool>("realFileSystem");
    QTest::newRow("flush fails past a file size limit") << false;
    QTest::newRow("full tmpfs") << true;
}

// A good pair of command files, then a save of other commands under the same
// name on a disk that fills: both old files stay as they were, no piece of a
// new one is left, and the page says it failed. The first save also shows
// the name typed without an extension taking the filter's, the ".txt" (it
// holds the device password) readable by its owner alone, and the ".dat"
// with CR LF line ends.
void TestCommandsPage::savedFilesWholeOrNotAtAll()
{
    QFETCH(bool, realFileSystem);
    SmallFileSystem fs(256);
    if (realFileSystem && !fs.mounted())
        QSKIP(qPrintable(fs.reason()));
    connect("RK4742");
    const QString folder = realFileSystem ? fs.path() : filesDir->path();
    const QString base = QDir(folder).filePath("cmd");
    chooser.beforeSaveAnswer = [this] { QVERIFY(QTest::qWaitFor([this] { return !busy(); }, kSettle)); };
    page()->replaceCommand(0, command({{"index", 8}}, {{"index", 4}, {"level", 0}, {"duration", ms(1000)}}));
    chooser.answers << base;
    click("saveToFile_btn");
    QCOMPARE(labelText(window, "actionStatus"), QString("Success"));
    const QByteArray oldTxt = contents(base + ".txt");
    const QByteArray oldDat = contents(base + ".dat");
    QVERIFY(oldTxt.startsWith("123456;"));
    QCOMPARE(modeOf(base + ".txt"), 0600);
    QVERIFY(oldDat.contains("[If_Action]\r\n"));
    QCOMPARE(oldDat.count('\n'), oldDat.count("\r\n"));

    // Other commands, so that the new files would differ; each on a
    // trigger of its own, as the editor allows.
    for (int row = 1; row < 4; ++row)
        page()->replaceCommand(row, command({{"index", 3}, {"inputLevel", row}, {"continueForSec", ms(row * 1000)}},
                                            {{"index", 4}, {"level", 0}, {"duration", ms(86400000)}}));
    child<QLabel>(window, "actionStatus")->clear();
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (realFileSystem)
            QVERIFY(fs.fill());
        else
            limit.reset(new FileSizeLimit(64));
        chooser.answers << base + ".txt";
        click("saveToFile_btn");
    }
    QCOMPARE(labelText(window, "actionStatus"), QString("Fail"));
    // One box, with the system's reason.
    QTRY_COMPARE_WITH_TIMEOUT(boxes->seen.size(), 1, kSettle);
    QVERIFY2(boxes->seen.at(0).startsWith("Attention: The command files were not saved: ")
                 && boxes->seen.at(0).length() > int(qstrlen("Attention: The command files were not saved: .")),
             qPrintable(boxes->seen.at(0)));
    QCOMPARE(contents(base + ".txt"), oldTxt);
    QCOMPARE(contents(base + ".dat"), oldDat);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.removeAll("filler");
    QCOMPARE(left, (QStringList{"cmd.dat", "cmd.txt"}));
}

void TestCommandsPage::savedFilesOnAStick_data()
{
    QTest::addColumn<QString>("there");   // what holds the ".dat" name before the second save
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("reason");  // the box's reason when not written
    QTest::newRow("the pair of before") << "pair" << true << QString();
    QTest::newRow("a link to a file elsewhere") << "link" << true << QString();
    QTest::newRow("a folder") << "folder" << false << "cmd.dat is a folder";
}

// A USB stick's FAT or exFAT keeps no second name for a file: a save over an
// existing pair said "Fail" with no reason, every time. The pair is now
// replaced whole there too; an existing file is treated as the export treats
// it (a link is written through), and what stands in the way is named.
void TestCommandsPage::savedFilesOnAStick()
{
    QFETCH(QString, there);
    QFETCH(bool, written);
    QFETCH(QString, reason);
    connect("RK4742");
    const QString base = filesDir->filePath("cmd");
    chooser.beforeSaveAnswer = [this] { QVERIFY(QTest::qWaitFor([this] { return !busy(); }, kSettle)); };
    page()->replaceCommand(0, command({{"index", 8}}, {{"index", 4}, {"level", 0}, {"duration", ms(1000)}}));
    chooser.answers << base;
    click("saveToFile_btn");
    // The files are written once the device's frames are in.
    QTRY_COMPARE_WITH_TIMEOUT(labelText(window, "actionStatus"), QString("Success"), kSettle);
    const QByteArray oldDat = contents(base + ".dat");
    const QByteArray oldTxt = contents(base + ".txt");
    const QString elsewhere = filesDir->filePath("kept/cmd.dat");
    if (there == "link") {
        QVERIFY(QDir(filesDir->path()).mkpath("kept"));
        QVERIFY(QFile::rename(base + ".dat", elsewhere));
        QVERIFY(QFile::link(elsewhere, base + ".dat"));
    } else if (there == "folder") {
        QVERIFY(QFile::remove(base + ".dat"));
        QVERIFY(QDir(filesDir->path()).mkpath("cmd.dat"));
    }

    page()->replaceCommand(1, command({{"index", 3}, {"inputLevel", 1}, {"continueForSec", ms(2000)}},
                                      {{"index", 4}, {"level", 1}, {"duration", ms(3000)}}));
    child<QLabel>(window, "actionStatus")->clear();
    {
        NoHardLinks stick;
        chooser.answers << base;
        click("saveToFile_btn");
        QTRY_COMPARE_WITH_TIMEOUT(labelText(window, "actionStatus"), QString(written ? "Success" : "Fail"), kSettle);
    }
    if (written) {
        QVERIFY(boxes->seen.isEmpty());
        const QString dat = there == "link" ? elsewhere : base + ".dat";
        QVERIFY(contents(dat) != oldDat);
        QVERIFY(contents(dat).contains("[If_Action]"));
        QVERIFY(contents(base + ".txt") != oldTxt);
        QCOMPARE(modeOf(base + ".txt"), 0600);
        QCOMPARE(QFileInfo(base + ".dat").isSymLink(), there == "link");
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(boxes->seen,
                                  QStringList{"Attention: The command files were not saved: " + reason + "."}, kSettle);
        QCOMPARE(contents(base + ".txt"), oldTxt);
    }
    // Nothing set aside or half-written is left beside them.
    QStringList left = QDir(filesDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.removeAll("kept");
    left.sort();
    QCOMPARE(left, (QStringList{"cmd.dat", "cmd.txt"}));
}

// A second save as files begun as soon as the first one's files are written,
// while the rest of the first save (its end) is still on its way from the
// worker, as on a loaded machine: the second save writes its own files and
// says so.
void TestCommandsPage::saveRightAfterASaveWritesItsFiles()
{
    connect("RK4742");
    const QString first = filesDir->filePath("first");
    const QString second = filesDir->filePath("second");
    page()->replaceCommand(0, command({{"index", 8}}, {{"index", 4}, {"level", 0}, {"duration", ms(1000)}}));
    bool clickedAgain = false;
    // Queued behind the page's own handling of the first save's frames, and
    // ahead of whatever the worker sends after them.
    QObject::connect(KorvenaMainProbe::dvpWorker(window), &dvpThread::sendSmsTxt, this, [&] {
        if (clickedAgain)
            return;
        clickedAgain = true;
        QVERIFY(QFile::exists(first + ".dat"));
        chooser.answers << second;
        click("saveToFile_btn");
    }, Qt::QueuedConnection);
    chooser.answers << first;
    click("saveToFile_btn");
    QTRY_VERIFY_WITH_TIMEOUT(clickedAgain, kSettle);
    QTRY_COMPARE_WITH_TIMEOUT(labelText(window, "actionStatus"), QString("Success"), kSettle);
    QVERIFY(QFile::exists(second + ".dat"));
    QVERIFY(QFile::exists(second + ".txt"));
    QCOMPARE(contents(second + ".dat"), contents(first + ".dat"));
    QVERIFY(boxes->seen.isEmpty());
}

// A named pipe chosen as a command file is refused at once: the window froze
// until something wrote to it.
void TestCommandsPage::namedPipeIsRefusedAtOnce()
{
    connect("RK5277");
    NamedPipe pipe(QStringLiteral("commands.dat"));
    QVERIFY(pipe.made());
    const QVariantList before = page()->commands();
    open(pipe.path());
    QVERIFY2(!pipe.writerWasNeeded(), "opening the command file waited for something to write to the pipe");
    QTRY_COMPARE_WITH_TIMEOUT(boxes->seen,
                              QStringList{"Attention: File error: " + pipe.path() + ": it is a named pipe, not a file."},
                              kSettle);
    QCOMPARE(page()->commands(), before);
}

// A file of one command opened over a controller that holds three, then
// saved to it: the controller holds that one command and the rows the table
// shows empty are empty there too, as a read shows.
void TestCommandsPage::fileReplacesTheWholePlan()
{
    connect("RK4742");
    auto plan = [](int commands) {
        QVariantList list;
        for (int row = 0; row < 8; ++row)
            list << QVariantMap();
        for (int row = 0; row < commands; ++row)
            list[row] = command({{"index", 3}, {"inputLevel", row + 1}, {"continueForSec", ms(1000)}},
                                {{"index", 4}, {"level", 0}, {"duration", ms(1000)}});
        return list;
    };
    const QByteArray emptyHead = device->param(0x05, QByteArray(1, char(8)));
    const QString three = filesDir->filePath("three.dat");
    const QString one = filesDir->filePath("one.dat");
    QVERIFY(CommandFiles::writeDatFile(three, plan(3)));
    QVERIFY(CommandFiles::writeDatFile(one, plan(1)));
    open(three);
    click("saveToDevice_btn");
    QVERIFY(f->waitIdle());
    for (int n = 1; n <= 3; ++n)
        QVERIFY(device->param(0x05, QByteArray(1, char(n))) != emptyHead);

    open(one);
    click("saveToDevice_btn");
    QVERIFY(f->waitIdle());
    QVERIFY2(boxes->seen.isEmpty(), qPrintable(boxes->seen.join('|')));
    QVERIFY(device->param(0x05, QByteArray(1, char(1))) != emptyHead);
    for (int n = 2; n <= 8; ++n)
        QCOMPARE(device->param(0x05, QByteArray(1, char(n))), emptyHead);
    click("readFromDevice_btn");
    QVERIFY(f->waitIdle());
    QVERIFY(!sentence(0).isEmpty());
    for (int row = 1; row < 8; ++row)
        QCOMPARE(sentence(row), QString());
}

// The files are written, but config.ini cannot take the output units: the
// files' save is a good one, and the box says what was not stored.
void TestCommandsPage::unitsNotStoredIsSaidApart()
{
    connect("RK4742");
    page()->replaceCommand(0, command({{"index", 8}}, {{"index", 4}, {"level", 0}, {"duration", ms(1000)}}));
    const QString config = f->settingsDir.filePath("config.ini");
    QFile::remove(config);
    QVERIFY(QDir(f->settingsDir.path()).mkpath("config.ini/held"));
    const QString base = filesDir->filePath("cmd");
    chooser.beforeSaveAnswer = [this] { QVERIFY(QTest::qWaitFor([this] { return !busy(); }, kSettle)); };
    chooser.answers << base;
    click("saveToFile_btn");
    QCOMPARE(labelText(window, "actionStatus"), QString("Success"));
    QVERIFY(QFile::exists(base + ".txt"));
    QVERIFY(QFile::exists(base + ".dat"));
    QTRY_COMPARE_WITH_TIMEOUT(boxes->seen,
                              QStringList{"Attention: The command files were saved, but their output units could not "
                                          "be stored in config.ini."},
                              kSettle);
}

QTEST_MAIN(TestCommandsPage)
#include "tst_commandspage.moc"
