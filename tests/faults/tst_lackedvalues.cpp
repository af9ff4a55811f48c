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
#include "worker/valuenames.h"
#include "dialogs/waitingwnd.h"
#include "link/timingpolicy.h"
#include "tests/support/configfiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace {

const char kPassword[] = "123456";
// The serial page while the device is connected.
const char kConnected[] = " Serial port is connected.";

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
// holds what it holds: its settings are as they were).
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
        if (!boxes.contains(ValueNames::ofRead(uint8_t(id), g.request.mid(1))))
            problems << where + ": not named: " + boxes;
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

QTEST_MAIN(TestLackedValues)
#include "tst_lackedvalues.moc"
