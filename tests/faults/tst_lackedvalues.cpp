// Values a device does not have, through the real window and worker against
// the simulator: a part a unit of the model may lack (the RK44-P4's analog
// inputs) answered empty, at no form or refused is named in one box, the
// rest of the page is read and can be saved, and the connection stays; a
// read that meets many such answers says them in one box, each value once;
// a GET a write makes on its way that the device leaves unanswered is said
// as the device not answering, and nothing more of the write goes out.

#include "tests/support/devicestate.h"
#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "core/readledger.h"
#include "pages/p4/core/p4rules.h"
#include "worker/valuenames.h"
#include "dialogs/waitingwnd.h"
#include "link/timingpolicy.h"
#include "tests/support/configfiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>

namespace {

const char kPassword[] = "123456";
// The serial page while the device is connected.
const char kConnected[] = " Serial port is connected.";

// The RK44-P4's analog part, which a unit of the model may lack: a GET of
// it answered with no value once is asked again before the unit is said to
// lack it.
bool askedAgain(const QString &model, int id)
{
    return model == QLatin1String("RK44-P4") && (id == 0x55 || id == 0x54 || id == 0x2d);
}

// The answers the device gave to a GET (its id and arguments) before the
// first SET (a read's, not a write's checks and read-backs), in order: the
// length of each value, -1 for a refusal; and whether each ask of it came
// right after the one before, no other GET between them.
struct Answers {
    QList<int> lengths;
    bool inARow = true;
};

Answers answersTo(const CabledDevice *d, const QByteArray &get)
{
    Answers out;
    bool awaiting = false;
    int lastAsked = -1;
    int gets = 0;
    for (const SimLogEntry &e : d->log()) {
        if (e.direction == SimLogEntry::In) {
            if (e.type == 0x05)
                break;
            awaiting = e.type == 0x04 && e.payload == get;
            if (e.type != 0x04)
                continue;
            ++gets;
            if (awaiting) {
                out.inARow = out.inARow && (lastAsked < 0 || lastAsked == gets - 1);
                lastAsked = gets;
            }
        } else if (awaiting) {
            out.lengths << (e.type == 0x84 ? e.payload.size() : -1);
            awaiting = false;
        }
    }
    return out;
}

// The requests the device took, as "get 0x.." / "set 0x.." lines, in order.
QStringList requests(CabledDevice *d)
{
    QStringList out;
    for (const SimLogEntry &e : d->log()) {
        if (e.direction != SimLogEntry::In || (e.type != 0x04 && e.type != 0x05))
            continue;
        out << QStringLiteral("%1 0x%2").arg(e.type == 0x04 ? "get" : "set").arg(e.id, 2, 16, QLatin1Char('0'));
    }
    return out;
}

} // namespace

class TestLackedValues : public QObject
{
    Q_OBJECT

private slots:
    void init() { f = new WindowFixture; walk = PageWalker(f); }
    void cleanup()
    {
        delete f;
        f = nullptr;
    }

    void analogPartLackedIsNamedAndTheRestRead_data();
    void analogPartLackedIsNamedAndTheRestRead();
    void manyEmptyAnswersOfOneReadInOneBox_data();
    void manyEmptyAnswersOfOneReadInOneBox();
    void silentReadInAWriteIsSaidAsSilence_data();
    void silentReadInAWriteIsSaidAsSilence();
    void channelRecordAsLongAsItsNameIsWhole_data();
    void channelRecordAsLongAsItsNameIsWhole();
    void importSilentInItsWriteSaysItOnce_data();
    void importSilentInItsWriteSaysItOnce();
    void unitWithoutAnalogInputsBacksUpAndRestores_data();
    void unitWithoutAnalogInputsBacksUpAndRestores();
    void importReadLackingOneValue_data();
    void importReadLackingOneValue();
    void oddAnalogAnswerReadExportImport_data();
    void oddAnalogAnswerReadExportImport();
    void lackedPartReadWholeLaterIsTheUnitsAgain();
    void liveValueAnsweredOddStopsNoSaveNorExport_data();
    void liveValueAnsweredOddStopsNoSaveNorExport();

private:
    CabledDevice *connect(const QString &model);
    QStringList click(const char *button);
    // The file imported from the maintenance page, to its end.
    bool importFile(const QString &path);

    WindowFixture *f = nullptr;
    PageWalker walk;
};

CabledDevice *TestLackedValues::connect(const QString &model)
{
    CabledDevice *d = f->sim->addCabledDevice(model);
    if (!d)
        return nullptr;
    d->setPassword(kPassword);
    return f->connectCabled(d, QLatin1String(kPassword)) ? d : nullptr;
}

bool TestLackedValues::importFile(const QString &path)
{
    f->boxes.seen.clear();
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    f->child<QLineEdit>("importConfigFile_lineEdit")->setText(path);
    f->child<QPushButton>("importConfig_btn")->click();
    return f->waitFor([&] {
        return QApplication::activeModalWidget() == nullptr && KorvenaMainProbe::waitingWnd(f->window)->isHidden()
               && f->waitIdle();
    });
}

QStringList TestLackedValues::click(const char *button)
{
    f->boxes.seen.clear();
    QTest::mouseClick(f->child<QPushButton>(button), Qt::LeftButton);
    if (!f->waitIdle())
        return {QStringLiteral("the click's request did not end")};
    return f->boxes.seen;
}

// A unit without analog inputs answers their reads empty, at a length no
// form of them has, or with a refusal: the General read names them in one
// box, reads the Serial tab after them, keeps the connection, and the Basic
// tab saves; the AI tab, which shows nothing of the device, does not.
void TestLackedValues::analogPartLackedIsNamedAndTheRestRead_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("box");
    QTest::newRow("input values answered empty")
        << "reply-length=0@get:0x2d"
        << "Attention: The device does not have Analog Input Value 1 and Analog Input Value 2: it answered the reads "
           "of them empty.";
    QTest::newRow("input settings answered empty")
        << "reply-length=0@get:0x54"
        << "Attention: The device does not have Analog Input 1 and Analog Input 2: it answered the reads of them "
           "empty.";
    QTest::newRow("analog settings answered empty")
        << "reply-length=0@get:0x55"
        << "Attention: The device does not have Analog Input Settings: it answered the read of it empty.";
    QTest::newRow("input values answered short")
        << "reply-length=3@get:0x2d"
        << "Attention: The device's answers to Analog Input Value 1 and Analog Input Value 2 did not fit: the "
           "program reads no answer of those lengths there.";
    QTest::newRow("input settings refused")
        << "refuse-get@0x54"
        << "Attention: The device refused the reads of Analog Input 1 and Analog Input 2: it may not have them.";
    QTest::newRow("analog settings refused")
        << "refuse-get@0x55" << "Attention: The device refused the read of Analog Input Settings: it may not have it.";
}

void TestLackedValues::analogPartLackedIsNamedAndTheRestRead()
{
    QFETCH(QString, fault);
    QFETCH(QString, box);
    CabledDevice *d = connect(QStringLiteral("RK44-P4"));
    QVERIFY(d);
    d->setParam(0x36, "pump house");
    QVERIFY(d->addFault(fault));
    d->clearLog();

    f->boxes.seen.clear();
    QVERIFY(walk.open("general_btn"));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, QStringList{box});
    // Read on: the serial port's settings come after the analog part.
    const QStringList asked = requests(d);
    const int lastAnalog = std::max({asked.lastIndexOf("get 0x2d"), asked.lastIndexOf("get 0x54"),
                                     asked.lastIndexOf("get 0x55")});
    QVERIFY2(lastAnalog >= 0 && asked.indexOf("get 0x03", lastAnalog) > lastAnalog, qPrintable(asked.join(", ")));
    QCOMPARE(f->child<QLineEdit>("p4Description_lineEdit")->text(), QStringLiteral("pump house"));
    // The connection stays, and what was read saves as it was read.
    QCOMPARE(f->labelText("serialStatus_label"), QString::fromLatin1(kConnected));
    const QMap<QString, QByteArray> before = d->storedValues();
    const QStringList saved = click("p4BasicSave_btn");
    QVERIFY2(saved.isEmpty(), qPrintable(saved.join(" / ")));
    QCOMPARE(DeviceState::differences(before, d->storedValues()), QStringList());
    // The analog tab shows nothing of the device: its save is refused, and
    // nothing of it reaches the device.
    walk.clickTab("tabWidget_4", 3);
    d->clearLog();
    const QStringList refused = click("p4AISave_btn");
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.at(0).contains(QCoreApplication::translate("korvenaMain", ReadLedger::unreadText())),
             qPrintable(refused.at(0)));
    QVERIFY2(!requests(d).join(' ').contains("set"), qPrintable(requests(d).join(", ")));
}

// However many values of one read the device answers empty, one box names
// each of them once.
void TestLackedValues::manyEmptyAnswersOfOneReadInOneBox_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("named");
    QTest::newRow("LoRaWAN registers, every block")
        << "RK4442" << "lorawan_btn" << "reply-length=0@get:0x50" << "LoRaWAN Settings";
    QTest::newRow("Modbus channels, three of them")
        << "RK4487" << "channel_btn" << "reply-length=0@get:0x2f+1*3" << "Channel 2, Channel 3 and Channel 4";
}

void TestLackedValues::manyEmptyAnswersOfOneReadInOneBox()
{
    QFETCH(QString, model);
    QFETCH(QString, menu);
    QFETCH(QString, fault);
    QFETCH(QString, named);
    CabledDevice *d = connect(model);
    QVERIFY(d);
    QVERIFY(d->addFault(fault));
    f->boxes.seen.clear();
    QVERIFY(walk.open(menu.toLatin1().constData()));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen.size(), 1);
    QVERIFY2(f->boxes.seen.at(0).contains(QStringLiteral("does not have %1:").arg(named)),
             qPrintable(f->boxes.seen.at(0)));
    QCOMPARE(f->boxes.seen.at(0).count(named), 1);
    QCOMPARE(f->labelText("serialStatus_label"), QString::fromLatin1(kConnected));
}

// A save whose write reads a value on its way, left unanswered by the
// device: the box says the device did not answer and that the write
// stopped; no SET of it goes out after the silence, and the connection
// stays for the next save.
void TestLackedValues::silentReadInAWriteIsSaidAsSilence_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("fault");
    QTest::newRow("RK44-P4 Basic, the reporting interval checked before its SET")
        << "RK44-P4" << "general_btn" << 0 << "p4ReportInterval_lineedit" << "600" << "p4BasicSave_btn"
        << "silent@get:0x28*1";
    QTest::newRow("RK44-P4 GPIO, a GPIO record read before its SET")
        << "RK44-P4" << "general_btn" << 2 << "" << "" << "p4GPIOSave_btn" << "silent@get:0x53*1";
}

void TestLackedValues::silentReadInAWriteIsSaidAsSilence()
{
    QFETCH(QString, model);
    QFETCH(QString, menu);
    QFETCH(int, tab);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, save);
    QFETCH(QString, fault);
    CabledDevice *d = connect(model);
    QVERIFY(d);
    QVERIFY(walk.open(menu.toLatin1().constData()));
    walk.clickTab("tabWidget_4", tab);
    QVERIFY(f->waitIdle());
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(" / ")));
    if (!edit.isEmpty())
        f->child<QLineEdit>(edit.toLatin1().constData())->setText(text);
    QVERIFY(d->addFault(fault));
    d->clearLog();
    const QStringList boxes = click(save.toLatin1().constData());
    QCOMPARE(boxes, QStringList{"Attention: The device did not answer, and the write stopped there. Nothing was "
                                "written to it."});
    const QStringList asked = requests(d);
    QVERIFY2(!asked.join(' ').contains("set"), qPrintable(asked.join(", ")));
    QCOMPARE(f->labelText("serialStatus_label"), QString::fromLatin1(kConnected));
    // The device answers again: the same save goes out whole.
    QCOMPARE(click(save.toLatin1().constData()), QStringList());
    QVERIFY2(requests(d).join(' ').contains("set"), qPrintable(requests(d).join(", ")));
}

// A channel's record is as long as its name: bytes 0-7, then the name up
// to its first zero byte (8 to 24 bytes), as the device answers it. Read,
// it is whole: no box, the name shown; saved unedited, it goes back as read
// and its read-back holds; typed anew, the new name goes. A firmware that
// pads the record to its whole 24 bytes reads the same.
void TestLackedValues::channelRecordAsLongAsItsNameIsWhole_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QByteArray>("name");   // held by the device
    QTest::addColumn<QString>("fault");     // how the device answers, empty: as the device does
    struct Place {
        const char *model, *menu;
        int tab;
        const char *edit, *save;
    };
    const Place places[] = {
        {"RK4487", "channel_btn", -1, "modbusChannelName_lineedit", "modbusChannelSave_btn"},
        {"RK5587", "channel_btn", -1, "modbusChannelName_lineedit", "modbusChannelSave_btn"},
        {"RK44-P4", "general_btn", 1, "p4ChannelName1_lineedit", "modbusChannelSave_btn_2"},
    };
    for (const Place &p : places) {
        QTest::addRow("%s, a short name", p.model)
            << p.model << p.menu << p.tab << p.edit << p.save << QByteArray("pump") << QString();
        QTest::addRow("%s, a name filling its field", p.model)
            << p.model << p.menu << p.tab << p.edit << p.save << QByteArray("pump station 01x") << QString();
        QTest::addRow("%s, no name", p.model) << p.model << p.menu << p.tab << p.edit << p.save << QByteArray()
                                              << QString();
        QTest::addRow("%s, padded to 24 bytes", p.model)
            << p.model << p.menu << p.tab << p.edit << p.save << QByteArray("pump") << "reply-length=24@get:0x2f";
    }
}

void TestLackedValues::channelRecordAsLongAsItsNameIsWhole()
{
    QFETCH(QString, model);
    QFETCH(QString, menu);
    QFETCH(int, tab);
    QFETCH(QString, edit);
    QFETCH(QString, save);
    QFETCH(QByteArray, name);
    QFETCH(QString, fault);
    CabledDevice *d = f->sim->addCabledDevice(model);
    QVERIFY(d);
    d->setPassword(kPassword);
    const QByteArray head = QByteArray::fromHex("0101020300000a00");
    d->setParam(0x2f, head + name.leftJustified(16, '\0'), QByteArray(1, 1));
    // The device's own answer: as long as the name.
    QCOMPARE(d->param(0x2f, QByteArray(1, 1)), head + name);
    const QMap<QString, QByteArray> before = d->storedValues();
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    if (!fault.isEmpty())
        QVERIFY(d->addFault(fault));

    f->boxes.seen.clear();
    QVERIFY(walk.open(menu.toLatin1().constData()));
    QVERIFY(f->waitIdle());
    if (tab >= 0) {
        walk.clickTab("tabWidget_4", tab);
        QVERIFY(f->waitIdle());
    }
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(" / ")));
    auto *shown = f->child<QLineEdit>(edit.toLatin1().constData());
    QCOMPARE(shown->text(), QString::fromLatin1(name));

    // Saved unedited: the record goes back as read, and its read-back holds.
    d->clearLog();
    const QStringList unedited = click(save.toLatin1().constData());
    QVERIFY2(unedited.isEmpty(), qPrintable(unedited.join(" / ")));
    QVERIFY2(requests(d).join(' ').contains("set 0x2f"), qPrintable(requests(d).join(", ")));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    QCOMPARE(d->storedValues().value("2f01"), before.value("2f01"));

    // Typed anew, the new name goes, and is read back.
    shown->setText(QStringLiteral("pump 2"));
    const QStringList typed = click(save.toLatin1().constData());
    QVERIFY2(typed.isEmpty(), qPrintable(typed.join(" / ")));
    QCOMPARE(d->storedValues().value("2f01").mid(8), QByteArray("pump 2").leftJustified(16, '\0'));
}

// An import whose write reads a record on its way (what the device holds
// before a SET changes part of it, the counter after the GPIO settings),
// the device silent there: one box says the device did not answer and where
// the import stopped, nothing of it goes out after the silence, and the
// connection stays.
void TestLackedValues::importSilentInItsWriteSaysItOnce_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("fault");   // the import's read asks each once before
    QTest::addColumn<QString>("box");
    const QString stopped = QStringLiteral("Attention: The device did not answer. Import stopped: the %1 settings could "
                                           "not be written. The parts before it were written; the parts after it were "
                                           "not sent.");
    QTest::newRow("RK44-P4, the counter after the GPIO settings")
        << "RK44-P4" << "silent@get:0x60+1*1" << stopped.arg("GPIO");
    QTest::newRow("RK44-P4, the serial port's block before its SET")
        << "RK44-P4" << "silent@get:0x03+1*1" << stopped.arg("serial");
}

void TestLackedValues::importSilentInItsWriteSaysItOnce()
{
    QFETCH(QString, model);
    QFETCH(QString, fault);
    QFETCH(QString, box);
    CabledDevice *d = connect(model);
    QVERIFY(d);
    QTemporaryDir dir;
    const QString path = dir.filePath("backup.json");
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    QVERIFY(exportThroughWindow(*f, path));
    // A new connection has read nothing: the import reads, then writes.
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    // A bound a busy machine's answers stay within, which the silence runs out.
    f->timing.set(Timing::LinkReplyWait, TestTime::ms(1000));
    QVERIFY(d->addFault(fault));
    d->clearLog();
    f->boxes.seen.clear();
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    f->child<QLineEdit>("importConfigFile_lineEdit")->setText(path);
    f->child<QPushButton>("importConfig_btn")->click();
    QVERIFY(f->waitFor([&] {
        return !f->boxes.seen.isEmpty() && QApplication::activeModalWidget() == nullptr
               && KorvenaMainProbe::waitingWnd(f->window)->isHidden() && f->waitIdle();
    }));
    QCOMPARE(f->boxes.seen, QStringList{box});
    // Nothing of the import after the GET the device left unanswered.
    const QStringList asked = requests(d);
    const QString silentGet = QStringLiteral("get ") + fault.section(QLatin1Char(':'), 1).left(4);
    const int silent = asked.lastIndexOf(silentGet);
    QVERIFY2(silent >= 0 && silent == asked.size() - 1, qPrintable(asked.join(", ")));
    QCOMPARE(f->labelText("serialStatus_label"), QString::fromLatin1(kConnected));
}

// A unit without analog inputs (their reads answered empty or refused)
// backs up all the rest: the export writes the file without the AI tab and
// says so, and the file restores onto the unit; a file that holds the AI
// tab is refused by it, nothing sent.
void TestLackedValues::unitWithoutAnalogInputsBacksUpAndRestores_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("analog settings answered empty") << "reply-length=0@get:0x55";
    QTest::newRow("input settings refused") << "refuse-get@0x54";
}

void TestLackedValues::unitWithoutAnalogInputsBacksUpAndRestores()
{
    QFETCH(QString, fault);
    QTemporaryDir dir;
    const QString full = dir.filePath("full.json");
    const QString lacking = dir.filePath("lacking.json");

    // A file of a unit that has them, for the refusal at the end.
    CabledDevice *other = connect(QStringLiteral("RK44-P4"));
    QVERIFY(other);
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    QVERIFY(exportThroughWindow(*f, full));

    CabledDevice *d = connect(QStringLiteral("RK44-P4"));
    QVERIFY(d);
    d->setParam(0x36, "pump house");
    QVERIFY(d->addFault(fault));
    f->boxes.seen.clear();
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    QVERIFY(exportThroughWindow(*f, lacking));
    QCOMPARE(f->boxes.seen.size(), 2);
    QVERIFY2(f->boxes.seen.at(0).contains(QLatin1String("Analog Input")), qPrintable(f->boxes.seen.at(0)));
    QCOMPARE(f->boxes.seen.at(1), QStringLiteral("Attention: The configuration file was saved without the AI tab's "
                                                 "settings: the device does not have them."));
    QFile file(lacking);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("pump house") && text.contains("44P4_serial") && !text.contains("44P4_ai"),
             text.constData());

    // The file restores the rest; the device keeps its settings as they were.
    const QMap<QString, QByteArray> before = d->storedValues();
    auto import = [this](const QString &path) {
        f->boxes.seen.clear();
        QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
        f->child<QLineEdit>("importConfigFile_lineEdit")->setText(path);
        f->child<QPushButton>("importConfig_btn")->click();
        return f->waitFor([&] {
            return QApplication::activeModalWidget() == nullptr && KorvenaMainProbe::waitingWnd(f->window)->isHidden()
                   && f->waitIdle();
        });
    };
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    QVERIFY(import(lacking));
    QVERIFY2(f->labelText("actionStatus") == QLatin1String("Success"), qPrintable(f->boxes.seen.join(" / ")));
    QCOMPARE(DeviceState::differences(before, d->storedValues()), QStringList());

    // A file that holds the AI tab: refused by it, nothing written.
    d->clearLog();
    QVERIFY(import(full));
    QVERIFY2(f->boxes.seen.join(" / ").contains(QLatin1String("holds the AI tab's settings, which this device does "
                                                              "not have")),
             qPrintable(f->boxes.seen.join(" / ")));
    QVERIFY2(!requests(d).join(' ').contains("set"), qPrintable(requests(d).join(", ")));
    QCOMPARE(DeviceState::differences(before, d->storedValues()), QStringList());
}

// An import onto a device of the model, from the model's own export: each
// GET of the import's reads (a new connection has read nothing) answered
// once empty, one byte short or refused. A box names the value; the GETs
// of its read after it are still asked (a read that failed ends the import,
// whose later reads are not sent: nothing is imported); the connection
// stays; and nothing is written that the device did not hold (the file
// holds what it holds: its settings are as they were). A value of the
// RK44-P4's analog part is asked again instead, and the import goes
// through with nothing named.
void TestLackedValues::importReadLackingOneValue_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("fault");   // "%1": the reply's length, "%2": the GET's id, "%3": how many before it
    for (const char *model : {"RK44-P4", "RK44-D4", "SV500"}) {
        QTest::addRow("%s, answered empty", model) << model << "reply-length=0@get:%2+%3*1";
        QTest::addRow("%s, one byte short", model) << model << "reply-length=%1@get:%2+%3*1";
        QTest::addRow("%s, refused", model) << model << "refuse-get@%2+%3*1";
    }
}

void TestLackedValues::importReadLackingOneValue()
{
    QFETCH(QString, model);
    QFETCH(QString, fault);
    CabledDevice *d = connect(model);
    QVERIFY(d);
    QTemporaryDir dir;
    const QString path = dir.filePath("backup.json");
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    QVERIFY(exportThroughWindow(*f, path));

    // The import's reads, as a whole device answers them: their GETs before
    // the first SET, each with its request (every request logs in first).
    struct Get {
        QByteArray request;
        int length;
        int read;
    };
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    d->clearLog();
    QVERIFY(importFile(path));
    QVERIFY2(f->labelText("actionStatus") == QLatin1String("Success"), qPrintable(f->boxes.seen.join(" / ")));
    QList<Get> gets;
    const auto readOf = [](const CabledDevice *device) {
        QList<Get> out;
        bool awaiting = false;
        int read = 0;
        for (const SimLogEntry &e : device->log()) {
            if (e.direction == SimLogEntry::In && e.type == 0x05)
                break;
            if (e.direction == SimLogEntry::In) {
                read += e.type == 0x01 ? 1 : 0;
                awaiting = e.type == 0x04;
                if (awaiting)
                    out.append({e.payload, -1, read});
            } else if (awaiting) {
                out.last().length = e.type == 0x84 ? e.payload.size() : -1;
                awaiting = false;
            }
        }
        return out;
    };
    gets = readOf(d);
    QVERIFY(!gets.isEmpty());

    QStringList problems;
    QHash<int, int> seen;
    for (int i = 0; i < gets.size(); ++i) {
        const Get &g = gets.at(i);
        const int id = uint8_t(g.request.at(0));
        const int skip = seen[id]++;
        const bool shortFault = fault.startsWith(QLatin1String("reply-length=%1"));
        // One byte less of a channel record is a record with a shorter
        // name, which the device may hold: no odd answer.
        if (shortFault && (g.length <= 1 || id == 0x2f))
            continue;
        const QString text =
            QString(fault).replace("%1", QString::number(g.length - 1))
                .replace("%2", QStringLiteral("0x%1").arg(id, 2, 16, QLatin1Char('0')))
                .replace("%3", QString::number(skip));
        const QString where = QStringLiteral("GET %1 %2").arg(QString::fromLatin1(g.request.toHex()), text);
        QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
        const QMap<QString, QByteArray> before = d->storedValues();
        d->clearFaults();
        QVERIFY(d->addFault(text));
        d->clearLog();
        if (!importFile(path)) {
            problems << where + ": the import did not end";
            continue;
        }
        const QString boxes = f->boxes.seen.join(" / ");
        const QList<Get> asked = readOf(d);
        // The premise: the import's read met the fault at that GET.
        int nth = -1;
        int length = -2;
        for (const Get &a : asked) {
            if (uint8_t(a.request.at(0)) == id && ++nth == skip) {
                length = a.request == g.request ? a.length : -2;
                break;
            }
        }
        const int expected = fault.startsWith(QLatin1String("refuse")) ? -1 : shortFault ? g.length - 1 : 0;
        if (length != expected) {
            problems << where + ": the fault did not meet the GET";
            continue;
        }
        QStringList askedHex;
        for (const Get &a : asked)
            askedHex << QString::fromLatin1(a.request.toHex());
        for (int j = i + 1; j < gets.size() && gets.at(j).read == g.read; ++j) {
            if (!askedHex.contains(QString::fromLatin1(gets.at(j).request.toHex()))) {
                problems << where + ": not asked after it: " + QString::fromLatin1(gets.at(j).request.toHex());
                break;
            }
        }
        // A value a unit of the model may lack is asked again at once: its
        // whole second answer is the value, named nowhere, and the unit's
        // own backup goes on.
        if (askedAgain(model, id)) {
            int at = -1;
            for (int a = 0, n = -1; a < asked.size(); ++a) {
                if (uint8_t(asked.at(a).request.at(0)) == id && ++n == skip) {
                    at = a;
                    break;
                }
            }
            const Get again = asked.value(at + 1, Get{QByteArray(), -2, 0});
            if (again.request != g.request || again.length != g.length)
                problems << where + ": not asked again whole";
            if (!boxes.isEmpty() || f->labelText("actionStatus") != QLatin1String("Success"))
                problems << where + ": not imported, or named: [" + f->labelText("actionStatus") + "] " + boxes;
        } else if (!boxes.contains(ValueNames::ofRead(uint8_t(id), g.request.mid(1)))) {
            problems << where + ": not named: " + boxes;
        }
        if (f->labelText("serialStatus_label") != QLatin1String(kConnected))
            problems << where + ": disconnected: " + boxes;
        const QStringList changed = DeviceState::differences(before, d->storedValues());
        if (!changed.isEmpty())
            problems << where + ": the device's settings changed: " + changed.join(", ");
    }
    for (const QString &p : problems)
        qWarning("%s", qPrintable(p));
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, each above").arg(problems.size())));
}

// One GET of the RK44-P4's analog part answered with no value of it (empty,
// one byte short, refused), in the General page's read, in an export's read
// or in an import's read, the other steps of the row on a whole device.
// Once: the GET is asked again at once, its whole answer is the value and
// nothing is named; the AI tab shows and saves what the device holds, the
// export's file holds the AI tab, and that file, imported over changed
// settings, restores them. Twice in a row, at every step: the unit lacks the
// part, as a unit without analog inputs does: named, the AI tab refused as
// unread (until a later read of it answers whole), the file written without
// the AI tab and said so, and that file restores the rest.
void TestLackedValues::oddAnalogAnswerReadExportImport_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("skip");       // GETs of the id a read asks before it
    QTest::addColumn<QString>("fault");  // %len: the answer's length, %id, %skip, %times
    QTest::addColumn<QString>("during"); // the step whose read meets it: read, export, import; every
    QTest::addColumn<bool>("twice");
    const struct {
        const char *name;
        int id, skip;
    } gets[] = {
        {"analog settings", 0x55, 0},  {"input 1 settings", 0x54, 0}, {"input 1 value", 0x2d, 0},
        {"input 2 settings", 0x54, 1}, {"input 2 value", 0x2d, 1},
    };
    const struct {
        const char *name, *fault;
    } answers[] = {
        {"answered empty", "reply-length=0@get:%id+%skip*%times"},
        {"one byte short", "reply-length=%len@get:%id+%skip*%times"},
        {"refused", "refuse-get@%id+%skip*%times"},
    };
    for (const char *during : {"read", "export", "import"}) {
        for (const auto &g : gets) {
            for (const auto &a : answers)
                QTest::addRow("%s %s once, in the %s", g.name, a.name, during)
                    << g.id << g.skip << a.fault << during << false;
        }
    }
    for (const auto &g : gets) {
        for (const auto &a : answers)
            QTest::addRow("%s %s twice, at every step", g.name, a.name) << g.id << g.skip << a.fault << "every" << true;
    }
}

void TestLackedValues::oddAnalogAnswerReadExportImport()
{
    QFETCH(int, id);
    QFETCH(int, skip);
    QFETCH(QString, fault);
    QFETCH(QString, during);
    QFETCH(bool, twice);
    QTemporaryDir dir;
    const QString path = dir.filePath("backup.json");
    CabledDevice *d = connect(QStringLiteral("RK44-P4"));
    QVERIFY(d);
    // Analog settings of the unit's own, not the form's defaults: a poll
    // interval of 75 and a power time of 9; input 1 on, reading volts.
    d->setParam(0x55, QByteArray::fromHex("4b000900"));
    d->setParam(0x54, QByteArray::fromHex("0101"), QByteArray(1, 1));
    const QByteArray args = id == 0x55 ? QByteArray() : QByteArray(1, char(skip + 1));
    const QByteArray get = char(id) + args;
    const int length = d->param(uint8_t(id), args).size();
    const QString armed = QString(fault)
                              .replace("%len", QString::number(length - 1))
                              .replace("%id", QStringLiteral("0x%1").arg(id, 2, 16, QLatin1Char('0')))
                              .replace("%skip", QString::number(skip))
                              .replace("%times", QString::number(twice ? 2 : 1));
    const int odd = fault.startsWith(QLatin1String("refuse")) ? -1 : fault.contains(QLatin1String("%len")) ? length - 1 : 0;
    const QString name = ValueNames::ofRead(uint8_t(id), args);
    // Each step's read: the fault armed where the row says, the log cleared.
    const auto arm = [&](const char *step) {
        d->clearFaults();
        d->clearLog();
        return twice || during == QLatin1String(step) ? d->addFault(armed) : true;
    };
    // What the step's read asked of the GET: "premise" that the fault met it
    // (its first answer odd; a whole one where the step has none), "asked"
    // that it was asked again at once and answered as the row says.
    const auto answered = [&](const char *step, bool premise) {
        const bool met = twice || during == QLatin1String(step);
        const QList<int> expected = !met ? QList<int>{length} : twice ? QList<int>{odd, odd} : QList<int>{odd, length};
        const Answers a = answersTo(d, get);
        if (premise ? a.lengths.value(0, -2) == expected.first() : a.lengths == expected && a.inARow)
            return QString();
        QStringList lengths;
        for (int n : a.lengths)
            lengths << QString::number(n);
        return QStringLiteral("%1 in the %2: GET %3 answered %4%5")
            .arg(premise ? QStringLiteral("premise not met") : QStringLiteral("not asked as the row says"),
                 QLatin1String(step), QString::fromLatin1(get.toHex()), lengths.join(QStringLiteral(", ")),
                 a.inARow ? QString() : QStringLiteral(", not in a row"));
    };

    // The General page's read.
    QVERIFY(arm("read"));
    f->boxes.seen.clear();
    QVERIFY(walk.open("general_btn"));
    QVERIFY(f->waitIdle());
    QString wrong = answered("read", true);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    auto *tabs = f->child<QTabWidget>("tabWidget_4");
    const QMap<QString, QByteArray> held = d->storedValues();
    if (!twice) {
        QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(" / ")));
        QCOMPARE(f->child<QLineEdit>("p4AIDataPolInterval_lineedit")->text(), QStringLiteral("75"));
        QCOMPARE(f->child<QLineEdit>("p4AIPowerTime_lineedit")->text(), QStringLiteral("9"));
        QVERIFY(f->child<QCheckBox>("p4AIInput1Enable_cb")->isChecked());
        QCOMPARE(f->child<QComboBox>("p4AIInput1Type_cbx")->currentIndex(), 1);
        QCOMPARE(f->child<QLineEdit>("p4AIStatus1_lineedit")->text(), QStringLiteral("3.27 V"));
        wrong = answered("read", false);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // The AI tab saves what it read.
        tabs->setCurrentIndex(3);
        d->clearFaults();
        d->clearLog();
        const QStringList saved = click("p4AISave_btn");
        QVERIFY2(saved.isEmpty(), qPrintable(saved.join(" / ")));
        QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
        QVERIFY2(requests(d).contains("set 0x55"), qPrintable(requests(d).join(", ")));
        QCOMPARE(DeviceState::differences(held, d->storedValues()), QStringList());
    } else {
        QCOMPARE(f->boxes.seen.size(), 1);
        QVERIFY2(f->boxes.seen.at(0).contains(name), qPrintable(f->boxes.seen.at(0)));
        wrong = answered("read", false);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // The tab shows nothing of the device: its save is refused, nothing
        // sent.
        tabs->setCurrentIndex(3);
        d->clearFaults();
        d->clearLog();
        const QStringList refused = click("p4AISave_btn");
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.at(0).contains(QCoreApplication::translate("korvenaMain", ReadLedger::unreadText())),
                 qPrintable(refused.at(0)));
        QVERIFY2(!requests(d).join(' ').contains("set"), qPrintable(requests(d).join(", ")));
        // Read again, whole: the tab is the unit's again, and saves.
        f->boxes.seen.clear();
        walk.clickTab("tabWidget_4", 3);
        QCOMPARE(f->boxes.seen, QStringList());
        QCOMPARE(f->child<QLineEdit>("p4AIPowerTime_lineedit")->text(), QStringLiteral("9"));
        const QStringList saved = click("p4AISave_btn");
        QVERIFY2(saved.isEmpty(), qPrintable(saved.join(" / ")));
        QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    }

    // An export from a new connection, which has read nothing: the export
    // reads every part first.
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    QVERIFY(arm("export"));
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    QVERIFY(exportThroughWindow(*f, path));
    wrong = answered("export", true);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    if (!twice) {
        QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(" / ")));
        QVERIFY2(text.contains("44P4_ai") && text.contains("44P4_serial"), text.constData());
    } else {
        QCOMPARE(f->boxes.seen.size(), 2);
        QVERIFY2(f->boxes.seen.at(0).contains(name), qPrintable(f->boxes.seen.at(0)));
        QCOMPARE(f->boxes.seen.at(1), QStringLiteral("Attention: The configuration file was saved without the AI "
                                                     "tab's settings: the device does not have them."));
        QVERIFY2(!text.contains("44P4_ai") && text.contains("44P4_serial"), text.constData());
    }
    wrong = answered("export", false);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

    // The unit's analog settings changed since (its power time, input 1;
    // the poll interval, which no page shows on this firmware, kept); the
    // file imported onto it from a new connection, whose read comes first.
    d->setParam(0x55, QByteArray::fromHex("4b000700"));
    d->setParam(0x54, QByteArray::fromHex("0000"), QByteArray(1, 1));
    const QMap<QString, QByteArray> changed = d->storedValues();
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    QVERIFY(arm("import"));
    QVERIFY(importFile(path));
    wrong = answered("import", true);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QVERIFY2(f->labelText("actionStatus") == QLatin1String("Success"), qPrintable(f->boxes.seen.join(" / ")));
    if (!twice) {
        // The file's AI tab restored the unit's settings as exported.
        QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(" / ")));
        QCOMPARE(DeviceState::differences(held, d->storedValues()), QStringList());
    } else {
        // A file without the AI tab restores the rest; the unit keeps its
        // analog settings.
        QCOMPARE(f->boxes.seen.size(), 1);
        QVERIFY2(f->boxes.seen.at(0).contains(name), qPrintable(f->boxes.seen.at(0)));
        QCOMPARE(DeviceState::differences(changed, d->storedValues()), QStringList());
    }
    wrong = answered("import", false);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// A part the unit lacked at one read (its analog settings answered empty
// twice, in an export's read) is the unit's again once a later read of it
// answers whole: the General page shows and saves it, the next export
// writes it, and the unit takes its own whole backup.
void TestLackedValues::lackedPartReadWholeLaterIsTheUnitsAgain()
{
    QTemporaryDir dir;
    const QString lacking = dir.filePath("lacking.json");
    const QString whole = dir.filePath("whole.json");
    CabledDevice *d = connect(QStringLiteral("RK44-P4"));
    QVERIFY(d);
    QVERIFY(d->addFault(QStringLiteral("reply-length=0@get:0x55*2")));
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    QVERIFY(exportThroughWindow(*f, lacking));
    QCOMPARE(f->boxes.seen.size(), 2);
    QCOMPARE(f->boxes.seen.at(1), QStringLiteral("Attention: The configuration file was saved without the AI tab's "
                                                 "settings: the device does not have them."));

    f->boxes.seen.clear();
    QVERIFY(walk.open("general_btn"));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, QStringList());
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    QVERIFY(exportThroughWindow(*f, whole));
    QCOMPARE(f->boxes.seen, QStringList());
    QFile file(whole);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(file.readAll().contains("44P4_ai"), "the AI tab is not in the file");

    const QMap<QString, QByteArray> before = d->storedValues();
    d->clearLog();
    QVERIFY(importFile(whole));
    QVERIFY2(f->labelText("actionStatus") == QLatin1String("Success"), qPrintable(f->boxes.seen.join(" / ")));
    QCOMPARE(f->boxes.seen, QStringList());
    QVERIFY2(requests(d).contains("set 0x55"), qPrintable(requests(d).join(", ")));
    QCOMPARE(DeviceState::differences(before, d->storedValues()), QStringList());
}

// The outputs' levels and the counter are live values the GPIO tab shows
// and no save writes. Answered with no value of them, at every ask: the
// General page's read names them and shows them as unread, and reads on;
// the Basic and GPIO tabs save (no SET of those values, the device's
// settings as they were), and an export writes the whole file.
void TestLackedValues::liveValueAnsweredOddStopsNoSaveNorExport_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("named");
    const QStringList outputs{"Output Status 1", "Output Status 2"};
    const QStringList counter{"Counter 2"};
    QTest::newRow("outputs answered empty") << "reply-length=0@get:0x10" << outputs;
    QTest::newRow("outputs refused") << "refuse-get@0x10" << outputs;
    QTest::newRow("counter answered empty") << "reply-length=0@get:0x60" << counter;
    QTest::newRow("counter one byte short") << "reply-length=4@get:0x60" << counter;
    QTest::newRow("counter refused") << "refuse-get@0x60" << counter;
}

void TestLackedValues::liveValueAnsweredOddStopsNoSaveNorExport()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, named);
    // The names the window gives them.
    QCOMPARE(ValueNames::ofRead(0x10, QByteArray(1, 1)), QStringLiteral("Output Status 1"));
    QCOMPARE(ValueNames::ofRead(0x60, QByteArray(1, 2)), QStringLiteral("Counter 2"));
    CabledDevice *d = connect(QStringLiteral("RK44-P4"));
    QVERIFY(d);
    QVERIFY(d->addFault(fault));
    const auto namesThem = [&named](const QStringList &boxes) {
        const QString all = boxes.join(" / ");
        return boxes.size() == 1
               && std::all_of(named.cbegin(), named.cend(), [&](const QString &n) { return all.contains(n); });
    };

    f->boxes.seen.clear();
    QVERIFY(walk.open("general_btn"));
    QVERIFY(f->waitIdle());
    QVERIFY2(namesThem(f->boxes.seen), qPrintable(f->boxes.seen.join(" / ")));

    const QMap<QString, QByteArray> before = d->storedValues();
    d->clearLog();
    QStringList boxes = click("p4BasicSave_btn");
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(" / ")));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    QVERIFY2(requests(d).join(' ').contains("set"), qPrintable(requests(d).join(", ")));
    // The GPIO tab, read again as it is clicked: what it did not read shows
    // as unread, not as a level or a count of 0. Saved, its write reads the
    // counter after it, which names it again where it has none.
    walk.clickTab("tabWidget_4", 2);
    if (named.contains(QStringLiteral("Output Status 1"))) {
        QCOMPARE(f->child<QLineEdit>("p4GPIOStatus1_lineedit")->text(), P4Rules::levelText(QString()));
        QCOMPARE(f->child<QLineEdit>("p4GPIOStatus2_lineedit")->text(), P4Rules::levelText(QString()));
    } else {
        QCOMPARE(f->child<QLineEdit>("p4GPIOCounterKeepLast2_lineedit")->text(), QString());
    }
    d->clearLog();
    boxes = click("p4GPIOSave_btn");
    QVERIFY2(boxes.isEmpty() || namesThem(boxes), qPrintable(boxes.join(" / ")));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    const QStringList asked = requests(d);
    QVERIFY2(asked.contains("set 0x53") && !asked.contains("set 0x10") && !asked.contains("set 0x60"),
             qPrintable(asked.join(", ")));
    QCOMPARE(DeviceState::differences(before, d->storedValues()), QStringList());

    // An export from a new connection: its read meets them too.
    QTemporaryDir dir;
    const QString path = dir.filePath("backup.json");
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    QVERIFY(exportThroughWindow(*f, path));
    QVERIFY2(namesThem(f->boxes.seen), qPrintable(f->boxes.seen.join(" / ")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const char *part : {"44P4_basic", "44P4_gpio", "44P4_ai", "44P4_serial"})
        QVERIFY2(text.contains(part), part);
}

QTEST_MAIN(TestLackedValues)
#include "tst_lackedvalues.moc"
