// What a line's faults leave of a save and a read, through the real window
// and the real worker against the simulator, each row on a connection of
// its own (a line that never repeated before it):
//
// - the Modbus channels of the serial gateways, at 9600 and 115200 baud,
//   one channel record's answer repeated a few ms after it: whatever the
//   read shows, an unedited save leaves the device holding what it held
//   (the free channel 3 stays free), and never says "Success" over a value
//   the device did not hold;
// - the RK44-P4's Basic tab saved while the device answers 0 to 300 ms late,
//   one SET's "taken" repeated and the last SET refused late: never
//   "Success", the box names the refused setting or says that the line could
//   not tell, and an edit is claimed written only if the device holds it;
// - a device that answers both inputs, both outputs or both analog values
//   empty (a firmware without them) connects with every menu of its model,
//   and the boxes name both values;
// - one GET answered empty, at a length no form of its value has, or after 7
//   bytes of noise: the value is named where its answer did not fit, the
//   line is not taken for one that repeats, and the next read shows the
//   device's values.
// Never "The device answered twice" where the line did not repeat.

#include "tests/support/devicestate.h"
#include "tests/support/pagewalker.h"
#include "tests/support/shownvalues.h"
#include "tests/support/windowfixture.h"

#include "core/errorreports.h"
#include "dialogs/serialportsetting.h"
#include "link/timingpolicy.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

const char kPassword[] = "123456";
const char kConnected[] = " Serial port is connected.";

QString joined(const QStringList &boxes)
{
    return boxes.isEmpty() ? QStringLiteral("(none)") : boxes.join(QStringLiteral(" / "));
}

// A box that says the device answered twice, or the line-repeats notice:
// neither belongs to a line that did not repeat.
bool saysTheLineRepeats(const QStringList &boxes)
{
    for (const QString &box : boxes) {
        if (ShownValues::saysCannotTell(box) || ShownValues::isLineRepeatsNotice(box))
            return true;
    }
    return false;
}

QString emptyAnswer(const QString &name)
{
    return QStringLiteral("Attention: The device does not have %1: it answered the read of it empty.").arg(name);
}

QString misfitAnswer(const QString &name)
{
    return QStringLiteral("Attention: The device's answer to %1 did not fit: the program reads no answer of that "
                          "length there.")
        .arg(name);
}

// The values a page shows, without the live readings a read may change.
ShownValues::Values settingsShown(QWidget *page)
{
    ShownValues::Values values = ShownValues::shownValues(page, false);
    for (auto it = values.begin(); it != values.end();) {
        const QString &name = it.key();
        if (name.contains(QLatin1String("CurVal")) || name.contains(QLatin1String("Status"))
            || name.contains(QLatin1String("Counter")))
            it = values.erase(it);
        else
            ++it;
    }
    return values;
}

QStringList differences(const ShownValues::Values &before, const ShownValues::Values &after)
{
    QStringList d;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (after.value(it.key()) != it.value())
            d << it.key() + QStringLiteral(" \"") + it.value() + QStringLiteral("\" -> \"") + after.value(it.key())
                    + QLatin1Char('"');
    }
    return d;
}

} // namespace

class TestLineFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void channelRecordRepeatedOnce_data();
    void channelRecordRepeatedOnce();

    void shiftedReadSavedUnedited_data();
    void shiftedReadSavedUnedited();

    void takenRepeatedLastRefusedLate_data();
    void takenRepeatedLastRefusedLate();

    void liveValuesTheFirmwareLacks_data();
    void liveValuesTheFirmwareLacks();

    void oneAnswerAmiss_data();
    void oneAnswerAmiss();

    void anotherKindOrNoise_data();
    void anotherKindOrNoise();

private:
    // A fresh device of the model, connected at the baud rate (0: the
    // dialog's own) on a line paced as a real one.
    CabledDevice *connectFresh(const QString &model, int baud = 0);
    // Opens the menu entry's page, and the tab (it reads).
    bool open(const char *entry, int tab);
    // Clicks the shown Save; the boxes it brought.
    QStringList save();
    // Reads the shown tab (or the page) again as a user does.
    void readAgain(const char *entry, int tab);

    std::unique_ptr<WindowFixture> f;
    PageWalker walk;
};

void TestLineFaults::init()
{
    f.reset(new WindowFixture);
    walk = PageWalker(f.get(), PageWalker::SaveScope::CurrentPage);
}

void TestLineFaults::cleanup()
{
    f.reset();
}

CabledDevice *TestLineFaults::connectFresh(const QString &model, int baud)
{
    CabledDevice *d = f->sim->addCabledDevice(model);
    if (!d)
        return nullptr;
    d->setPassword(kPassword);
    d->setLinePacing(true);
    // A repeat the simulator's thread comes to up to 20 ms late still goes
    // out, near its own delay.
    d->setUnaskedLateness(20);
    if (baud > 0) {
        d->setDeviceBaud(baud);
        auto *rates = TestSupport::child<QComboBox>(f->serialDialog(), "baudRate_cbx");
        const int index = rates->findData(baud);
        if (index < 0)
            return nullptr;
        rates->setCurrentIndex(index);
    }
    f->boxes.seen.clear();
    return f->connectCabled(d, QLatin1String(kPassword)) ? d : nullptr;
}

bool TestLineFaults::open(const char *entry, int tab)
{
    if (!walk.open(entry))
        return false;
    if (tab < 0)
        return true;
    QTabWidget *tabs = walk.shownTabs();
    if (!tabs)
        return false;
    walk.clickTab(tabs, tab);
    return tabs->currentIndex() == tab;
}

void TestLineFaults::readAgain(const char *entry, int tab)
{
    if (tab < 0) {
        QVERIFY(walk.open(entry));
        return;
    }
    // A click on the shown tab reads it again.
    QTabWidget *tabs = walk.shownTabs();
    QVERIFY(tabs);
    walk.clickTab(tabs, tab);
}

QStringList TestLineFaults::save()
{
    QPushButton *button = walk.shownSaveButton();
    if (!button)
        return {QStringLiteral("no Save button shown")};
    f->boxes.seen.clear();
    f->child<QLabel>("actionStatus")->clear();
    QTest::mouseClick(button, Qt::LeftButton);
    if (!f->waitIdle())
        return {QStringLiteral("the save did not end")};
    const QStringList boxes = f->boxes.seen;
    f->boxes.seen.clear();
    return boxes;
}

// -- One channel record repeated ------------------------------------------

void TestLineFaults::channelRecordRepeatedOnce_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("channel");   // whose record's answer the line repeats
    QTest::addColumn<int>("gapMs");     // silence between the answer and its repeat

    for (const char *model : {"RK5587", "RK4487"}) {
        for (int baud : {9600, 115200}) {
            // At 9600 baud the next request's answer fills the line from
            // about 9 ms after an answer on: a repeat due later would wait
            // behind it, which is another fault (an answer repeated after
            // the next one).
            const QList<int> gaps = baud == 9600 ? QList<int>{2, 5} : QList<int>{2, 8, 20};
            for (int channel : {1, 2}) {
                for (int gap : gaps)
                    QTest::newRow(qPrintable(QStringLiteral("%1 at %2, channel %3 repeated %4 ms after")
                                                 .arg(QLatin1String(model))
                                                 .arg(baud)
                                                 .arg(channel)
                                                 .arg(gap)))
                        << model << baud << channel << gap;
            }
        }
    }
}

void TestLineFaults::channelRecordRepeatedOnce()
{
    QFETCH(QString, model);
    QFETCH(int, baud);
    QFETCH(int, channel);
    QFETCH(int, gapMs);

    CabledDevice *d = connectFresh(model, baud);
    QVERIFY2(d, "premise: the device connected on a clean line");
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(joined(f->boxes.seen)));
    const QByteArray freeChannel = d->param(0x2f, QByteArray(1, 3));
    QVERIFY2(!freeChannel.isEmpty() && freeChannel.at(0) == 0, "premise: channel 3 is free");
    const QMap<QString, QByteArray> before = d->settingsSnapshot();

    // The time a frame under way is let finish is the program's own: the
    // repeat comes within it.
    f->timing.set(Timing::LinkLineQuiet, Timing::table().at(Timing::LinkLineQuiet).defaultMs);
    QVERIFY(d->addFault(QStringLiteral("repeat=%1@get:0x2f+%2*1").arg(gapMs).arg(channel - 1)));
    f->boxes.seen.clear();
    QVERIFY2(walk.open("channel_btn"), "the read did not end");
    const QStringList readBoxes = f->boxes.seen;
    // The repeat and whatever it pushed behind it have reached the line
    // before the user saves.
    QTRY_COMPARE(d->queuedWrites(), 0);
    QVERIFY2(d->unaskedWritesSent() == 1, "premise: the repeat reached the line");

    const QStringList saveBoxes = save();
    const QString footer = f->labelText("actionStatus");
    d->clearFaults();
    QVERIFY(f->sendMarker());
    const QStringList afterBoxes = f->boxes.seen;

    const QString said = QStringLiteral("the read brought: %1; the save: %2 (footer \"%3\"); the request after it: %4")
                             .arg(joined(readBoxes), joined(saveBoxes), footer, joined(afterBoxes));
    // The device holds what it held: nothing written it did not hold, and
    // the free channel not enabled.
    const QStringList changed = DeviceState::differences(before, d->settingsSnapshot());
    QVERIFY2(changed.isEmpty(), qPrintable(said + QLatin1Char('\n') + changed.join(QLatin1Char('\n'))));
    QCOMPARE(d->param(0x2f, QByteArray(1, 3)).at(0), '\0');
    // Whatever the window said is of the kinds a repeating line brings; the
    // notice at most once.
    QStringList others;
    QVERIFY2(ShownValues::endingOf(readBoxes + saveBoxes + afterBoxes, {}, &others) != ShownValues::Ending::Other,
             qPrintable(said));
    // The answer the line repeated is one frame more than the read asked
    // for: the line-repeats notice comes, once.
    QVERIFY2(ShownValues::noticesIn(readBoxes + saveBoxes + afterBoxes) == 1, qPrintable(said));
}

// -- A read the line shifted, saved unedited --------------------------------

void TestLineFaults::shiftedReadSavedUnedited_data()
{
    QTest::addColumn<QString>("model");

    QTest::newRow("RK5587") << QStringLiteral("RK5587");
    QTest::newRow("RK4487") << QStringLiteral("RK4487");
}

// At 9600 baud the first channel record's answer comes again 2 ms after
// itself, while the page reads: the second channel's GET takes the copy,
// and each record after it the answer of the one before. The line's first
// stray, the last record's own answer, comes as the read has ended. Nothing
// changed the device: the unedited save is refused because the line
// repeated, never because the device holds another value, and nothing is
// written.
void TestLineFaults::shiftedReadSavedUnedited()
{
    QFETCH(QString, model);

    CabledDevice *d = connectFresh(model, 9600);
    QVERIFY2(d, "premise: the device connected on a clean line");
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(joined(f->boxes.seen)));
    const QMap<QString, QByteArray> before = d->settingsSnapshot();

    f->timing.set(Timing::LinkLineQuiet, Timing::table().at(Timing::LinkLineQuiet).defaultMs);
    QVERIFY(d->addFault(QStringLiteral("repeat=2@get:0x2f*1")));
    f->boxes.seen.clear();
    QVERIFY2(walk.open("channel_btn"), "the read did not end");
    const QStringList readBoxes = f->boxes.seen;
    QTRY_COMPARE(d->queuedWrites(), 0);
    QVERIFY2(d->unaskedWritesSent() == 1, "premise: the repeat reached the line");
    d->clearFaults();

    d->clearLog();
    const QStringList saveBoxes = save();
    const QString footer = f->labelText("actionStatus");
    QVERIFY(f->sendMarker());
    QStringList heard;
    for (const SimLogEntry &e : d->log()) {
        if (e.direction == SimLogEntry::In)
            heard << (e.id < 0 ? QString::number(e.type) : QStringLiteral("%1:%2").arg(e.type).arg(e.id, 2, 16, QLatin1Char('0')));
    }
    const QString said = QStringLiteral("the read brought: %1; the save: %2 (footer \"%3\"); the device heard %4")
                             .arg(joined(readBoxes), joined(saveBoxes), footer, heard.join(QStringLiteral(", ")));

    // Whatever the timing, nothing of the save says the device changed, the
    // device holds what it held, and the notice came once.
    for (const QString &box : saveBoxes)
        QVERIFY2(!box.contains(QLatin1String(ShownValues::kHeldAnother)), qPrintable(said));
    const QStringList changed = DeviceState::differences(before, d->settingsSnapshot());
    QVERIFY2(changed.isEmpty(), qPrintable(said + QLatin1Char('\n') + changed.join(QLatin1Char('\n'))));
    QVERIFY2(ShownValues::noticesIn(readBoxes + saveBoxes) == 1, qPrintable(said));
    // A thread late to send the second GET lets the read see the copy
    // itself; it then asks again and ends as it can. Otherwise the read was
    // shifted unseen, and its save is refused, by the line, at its first
    // value, before any SET.
    if (ShownValues::noticesIn(readBoxes) == 1) {
        QVERIFY2(ShownValues::endingOf(readBoxes + saveBoxes, {}) != ShownValues::Ending::Other, qPrintable(said));
        return;
    }
    QVERIFY2(readBoxes.isEmpty(), qPrintable(said));
    QStringList refusals;
    for (const QString &box : saveBoxes) {
        if (!ShownValues::isLineRepeatsNotice(box))
            refusals << box;
    }
    QVERIFY2(refusals
                 == QStringList{QStringLiteral("Attention: The line has repeated the device's answers since this page "
                                               "was read, so its Modbus Settings may not be what the device holds. "
                                               "Nothing was written. Read the page again, then save.")},
             qPrintable(said));
    QVERIFY2(footer != QLatin1String("Success"), qPrintable(said));
    // The device heard GETs at most, then the marker's login: no SET.
    QVERIFY2(!heard.isEmpty() && heard.last() == QLatin1String("1"), qPrintable(said));
    for (const QString &r : heard)
        QVERIFY2(r == QLatin1String("1") || r.startsWith(QLatin1String("4:")), qPrintable(said));
}

// -- A SET's "taken" repeated, the last SET refused late ------------------

void TestLineFaults::takenRepeatedLastRefusedLate_data()
{
    QTest::addColumn<int>("repeatedSet");   // the SET whose "taken" the line repeats
    QTest::addColumn<QString>("edit");      // what the user edited first, or empty

    // The Basic tab writes the outputs (0x58), the description (0x36), the
    // reporting interval (0x28) and keep-power (0x5a), in that order: the
    // repeated "taken" comes before the refused SET, one or three SETs
    // ahead of it. The user edited nothing, the refused keep-power, or the
    // reporting interval the device takes before the refusal.
    QTest::newRow("0x58 taken twice, unedited") << 0x58 << QString();
    QTest::newRow("0x28 taken twice, unedited") << 0x28 << QString();
    QTest::newRow("0x36 taken twice, keep-power edited") << 0x36 << QStringLiteral("pick:p4keepPower_cbx");
    QTest::newRow("0x58 taken twice, the reporting interval edited")
        << 0x58 << QStringLiteral("set:p4ReportInterval_lineedit=61");
    QTest::newRow("0x28 taken twice, the reporting interval edited")
        << 0x28 << QStringLiteral("set:p4ReportInterval_lineedit=61");
}

void TestLineFaults::takenRepeatedLastRefusedLate()
{
    QFETCH(int, repeatedSet);
    QFETCH(QString, edit);

    CabledDevice *d = connectFresh(QStringLiteral("RK44-P4"));
    QVERIFY2(d, "premise: the device connected on a clean line");
    QVERIFY(open("general_btn", 0));
    QString typed;
    if (edit.startsWith(QLatin1String("pick:"))) {
        auto *combo = f->child<QComboBox>(qPrintable(edit.mid(5)));
        QVERIFY(combo->isVisibleTo(f->window) && combo->count() > 1);
        combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
    } else if (edit.startsWith(QLatin1String("set:"))) {
        auto *line = f->child<QLineEdit>(qPrintable(edit.mid(4).section(QLatin1Char('='), 0, 0)));
        typed = edit.section(QLatin1Char('='), 1);
        QVERIFY(line->isVisibleTo(f->window) && line->text() != typed);
        line->setText(typed);
    }
    const QMap<QString, QByteArray> before = d->settingsSnapshot();

    f->timing.set(Timing::LinkLineQuiet, Timing::table().at(Timing::LinkLineQuiet).defaultMs);
    QVERIFY(d->addFault(QStringLiteral("wander=300")));
    QVERIFY(d->addFault(QStringLiteral("repeat=20@set:0x%1*1").arg(repeatedSet, 2, 16, QLatin1Char('0'))));
    QVERIFY(d->addFault(QStringLiteral("refuse-set@0x5a*1")));
    QVERIFY(d->addFault(QStringLiteral("slow=400@set:0x5a*1")));
    const QStringList boxes = save();
    const QString footer = f->labelText("actionStatus");
    QTRY_COMPARE_WITH_TIMEOUT(d->queuedWrites(), 0, TestTime::ms(10000));
    QVERIFY2(d->unaskedWritesSent() == 1, "premise: the repeat reached the line");
    d->clearFaults();
    const QString said = QStringLiteral("the save brought: %1 (footer \"%2\")").arg(joined(boxes), footer);

    QVERIFY2(footer != QLatin1String("Success"), qPrintable(said));
    QStringList told;
    for (const QString &box : boxes) {
        if (!ShownValues::isLineRepeatsNotice(box))
            told << box;
    }
    QVERIFY2(told.size() == 1
                 && (told.first().startsWith(QLatin1String("Attention: Set The device returns to the power supply state failed."))
                     || ShownValues::saysCannotTell(told.first())),
             qPrintable(said));
    // What changed on the device: the reporting interval where it was
    // typed, nothing else (the refused keep-power least of all).
    const QMap<QString, QByteArray> after = d->settingsSnapshot();
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.value(it.key()) != it.value())
            changed << it.key();
    }
    QVERIFY2(changed.isEmpty() || changed == QStringList{QStringLiteral("28")},
             qPrintable(said + QStringLiteral("; changed: ") + changed.join(QStringLiteral(", "))));
    // The box claims the settings before the refused one written only if
    // the device holds them.
    if (!typed.isEmpty() && told.first().contains(QLatin1String("The settings before it were written")))
        QVERIFY2(changed == QStringList{QStringLiteral("28")}, qPrintable(said + QStringLiteral("; the edit is not on the device")));
}

// -- Live values a firmware does not have ----------------------------------

void TestLineFaults::liveValuesTheFirmwareLacks_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("id");           // the live values' parameter id, answered empty
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("menus");

    const QStringList lora{"status_frame", "general_frame", "setting_frame", "upgrade_frame", "lorawan_frame"};
    const QStringList cellular{"application_frame", "status_frame", "general_frame", "setting_frame", "upgrade_frame"};
    const QStringList analog{"status_frame", "general_frame", "setting_frame", "upgrade_frame"};
    // Both named in one box: one read, however many values it lacks.
    const auto both = [](const char *name) {
        return QStringList{QStringLiteral("Attention: The device does not have %1 1 and %1 2: it answered the reads "
                                          "of them empty.")
                               .arg(QLatin1String(name))};
    };
    QTest::newRow("RK4442, both inputs") << "RK4442" << 0x0f << both("Input Status") << lora;
    QTest::newRow("RK4442, both outputs") << "RK4442" << 0x10 << both("Output Status") << lora;
    QTest::newRow("RK4742, both inputs") << "RK4742" << 0x0f << both("Input Status") << cellular;
    QTest::newRow("RK4742, both outputs") << "RK4742" << 0x10 << both("Output Status") << cellular;
    QTest::newRow("RK5277, both analog values") << "RK5277" << 0x2d << both("Analog Input Value") << analog;
    QTest::newRow("RK5777, both analog values") << "RK5777" << 0x2d << both("Analog Input Value") << analog;
}

void TestLineFaults::liveValuesTheFirmwareLacks()
{
    QFETCH(QString, model);
    QFETCH(int, id);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, menus);

    CabledDevice *d = f->sim->addCabledDevice(model);
    QVERIFY(d);
    d->setPassword(kPassword);
    QVERIFY(d->addFault(QStringLiteral("reply-length=0@get:0x%1").arg(id, 2, 16, QLatin1Char('0'))));
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    QCOMPARE(TestSupport::visibleMenuFrames(f->window), menus);
    QCOMPARE(f->boxes.seen, boxes);

    // The Status page the user opens names them again, and keeps the
    // connection; a settings page reads as on any device.
    f->boxes.seen.clear();
    QVERIFY(walk.open("status_btn"));
    QCOMPARE(f->boxes.seen, boxes);
    QCOMPARE(f->labelText("serialStatus_label"), QLatin1String(kConnected));
    f->boxes.seen.clear();
    QVERIFY(walk.open("general_btn"));
    QCOMPARE(f->boxes.seen, QStringList());
}

// -- One answer amiss -------------------------------------------------------

void TestLineFaults::oneAnswerAmiss_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("id");           // the GET the fault meets, its first in the read
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<int>("at");           // a byte of its value changed on the device before the read
    QTest::addColumn<QString>("value");    // how a box names it
    QTest::addColumn<QString>("fault");    // "%1": the id
    QTest::addColumn<QString>("box");      // "%1": the value's name; empty: whatever box names the value

    const struct {
        const char *name;
        const char *model;
        const char *entry;
        int tab;
        int id;
        QByteArray index;
        int at;   // -1: the LoRaWAN application port (register 0x5c)
        const char *value;
    } places[] = {
        {"RK5277 General, the APN", "RK5277", "general_btn", -1, 0x33, QByteArray(), 0, "APN"},
        {"RK44-D4 Device Settings, the reporting interval", "RK44-D4", "deviceSetting_btn", -1, 0x28, QByteArray(), 1,
         "Reporting Interval"},
        {"RK5587 Modbus channels, channel 1", "RK5587", "channel_btn", -1, 0x2f, QByteArray(1, 1), 1, "Channel 1"},
        {"RK4442 LoRaWAN Basic, the registers", "RK4442", "lorawan_btn", 0, 0x50, QByteArray(), -1,
         "LoRaWAN Settings"},
    };
    const struct {
        const char *name;
        const char *fault;
        QString (*box)(const QString &value);
    } faults[] = {
        {"answered empty", "reply-length=0@get:%1*1", emptyAnswer},
        {"answered at 3 bytes", "reply-length=3@get:%1*1", misfitAnswer},
        // The answer whole behind the noise: read, or the read said failed.
        {"7 bytes of noise before its answer", "garbage@get:%1*1", nullptr},
    };
    for (const auto &p : places) {
        for (const auto &fault : faults) {
            const QString value = QLatin1String(p.value);
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(p.name), QLatin1String(fault.name))))
                << p.model << p.entry << p.tab << p.id << p.index << p.at << value
                << QString::fromLatin1(fault.fault) << (fault.box ? fault.box(value) : QString());
        }
    }
}

void TestLineFaults::oneAnswerAmiss()
{
    QFETCH(QString, model);
    QFETCH(QString, entry);
    QFETCH(int, tab);
    QFETCH(int, id);
    QFETCH(QByteArray, index);
    QFETCH(int, at);
    QFETCH(QString, value);
    QFETCH(QString, fault);
    QFETCH(QString, box);
    const QByteArray entryName = entry.toLatin1();

    CabledDevice *d = connectFresh(model);
    QVERIFY2(d, "premise: the device connected on a clean line");
    QVERIFY(open(entryName.constData(), tab));
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(joined(f->boxes.seen)));
    const ShownValues::Values first = settingsShown(walk.currentPage());

    // The device holds another value than the page shows, so that what a
    // read shows next is its own: a byte of the value the fault meets, or
    // for the LoRaWAN registers the application port.
    const quint8 changedId = at >= 0 ? quint8(id) : quint8(0x50);
    const QByteArray changedIndex = at >= 0 ? index : QByteArray::fromHex("5c01");
    QByteArray record = d->param(changedId, changedIndex);
    record[qMax(at, 0)] = char(record.at(qMax(at, 0)) ^ 1);
    d->setParam(changedId, record, changedIndex);

    QVERIFY(d->addFault(fault.arg(QStringLiteral("0x%1").arg(id, 2, 16, QLatin1Char('0')))));
    f->boxes.seen.clear();
    readAgain(entryName.constData(), tab);
    const QStringList readBoxes = f->boxes.seen;
    const ShownValues::Values faulty = settingsShown(walk.currentPage());
    QVERIFY2(d->faults().isEmpty(), "premise: the fault met its GET");
    QVERIFY2(!saysTheLineRepeats(readBoxes), qPrintable(joined(readBoxes)));
    if (!box.isEmpty())
        QCOMPARE(readBoxes, QStringList{box});
    // After noise, bytes that begin no frame fail the GET they came to: one
    // box at most, naming the value, or the read it belongs to and the
    // noise; the rest of the row runs all the same.
    QString unnamed;
    if (box.isEmpty() && readBoxes.size() > 1)
        unnamed = QStringLiteral("more than one box: %1").arg(joined(readBoxes));
    for (const QString &said : readBoxes) {
        const bool namesTheRead =
            said.startsWith(QLatin1String("Attention: Read "))
            && said.endsWith(QLatin1String(" failed. ") + QLatin1String(ErrorReports::kNoiseText));
        if (box.isEmpty() && !said.contains(value) && !namesTheRead)
            unnamed = QStringLiteral("%1 is not named: %2").arg(value, joined(readBoxes));
    }

    // The next read: no box, and the device's values, as a read on a line
    // without the fault shows them.
    f->boxes.seen.clear();
    readAgain(entryName.constData(), tab);
    QCOMPARE(f->boxes.seen, QStringList());
    const ShownValues::Values next = settingsShown(walk.currentPage());
    readAgain(entryName.constData(), tab);
    QCOMPARE(f->boxes.seen, QStringList());
    const ShownValues::Values clean = settingsShown(walk.currentPage());
    QStringList otherwise = differences(clean, next);
    QVERIFY2(otherwise.isEmpty(), qPrintable(otherwise.join(QLatin1Char('\n'))));
    QVERIFY2(!differences(first, next).isEmpty(), "the value the device holds now is not shown");
    // A read that said nothing showed them already.
    if (readBoxes.isEmpty()) {
        otherwise = differences(clean, faulty);
        QVERIFY2(otherwise.isEmpty(), qPrintable(otherwise.join(QLatin1Char('\n'))));
    }
    // And the page saves as read.
    const QStringList saved = save();
    QVERIFY2(saved.isEmpty(), qPrintable(joined(saved)));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed));
}

// -- A reply of another kind, or noise, on a line that never repeated -------

void TestLineFaults::anotherKindOrNoise_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("saving");    // the fault meets the save's first SET, else the read's first GET
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("box");    // how the one box begins
    QTest::addColumn<QString>("cause");  // the line's part, right after it

    const struct {
        const char *name;
        const char *model;
        const char *entry;
        int get;
        int set;
        const char *read;    // the read's failure
        const char *write;   // the save's
    } places[] = {
        {"RK5277 General", "RK5277", "general_btn", 0x33, 0x33, "Read General failed.", "Set APN failed."},
        {"RK44-D4 Device Settings", "RK44-D4", "deviceSetting_btn", 0x28, 0x28, "Read Device Settings failed.",
         "Set Reporting Interval failed."},
        {"RK5587 Modbus channels", "RK5587", "channel_btn", 0x2f, 0x30, "Read Channel failed.",
         "Set Modbus Settings failed."},
    };
    const QString otherKind = QLatin1String(ErrorReports::kOtherKindText);
    const QString noise = QLatin1String(ErrorReports::kNoiseText);
    const struct {
        const char *name;
        bool saving;
        const char *fault;
        QString cause;
    } faults[] = {
        {"a SET reply in place of a GET's answer", false, "reply-kind=0x85@get:%1*1", otherKind},
        {"a login reply in place of a GET's answer", false, "reply-kind=0x81@get:%1*1", otherKind},
        {"noise before a GET's answer", false, "garbage@get:%1*1", noise},
        {"a login reply in place of a SET's answer", true, "reply-kind=0x81@set:%1*1", otherKind},
        {"a GET reply in place of a SET's answer", true, "reply-kind=0x84@set:%1*1", otherKind},
    };
    for (const auto &p : places) {
        for (const auto &fault : faults) {
            const int id = fault.saving ? p.set : p.get;
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(p.name), QLatin1String(fault.name))))
                << p.model << p.entry << fault.saving
                << QString::fromLatin1(fault.fault).arg(QStringLiteral("0x%1").arg(id, 2, 16, QLatin1Char('0')))
                << QString::fromLatin1(fault.saving ? p.write : p.read) << fault.cause;
        }
    }
}

// One frame amiss on a line that never repeated: the failure it causes says
// what came (a reply of another kind, noise) and never that the line
// repeats; the device stays connected, and the next read shows with no box.
void TestLineFaults::anotherKindOrNoise()
{
    QFETCH(QString, model);
    QFETCH(QString, entry);
    QFETCH(bool, saving);
    QFETCH(QString, fault);
    QFETCH(QString, box);
    QFETCH(QString, cause);
    const QByteArray entryName = entry.toLatin1();

    CabledDevice *d = connectFresh(model);
    QVERIFY2(d, "premise: the device connected on a clean line");
    QVERIFY(open(entryName.constData(), -1));
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(joined(f->boxes.seen)));

    QVERIFY(d->addFault(fault));
    f->boxes.seen.clear();
    QStringList seen;
    if (saving) {
        seen = save();
    } else {
        readAgain(entryName.constData(), -1);
        seen = f->boxes.seen;
    }
    QVERIFY2(d->faults().isEmpty(), "premise: the fault met its request");
    d->clearFaults();
    QVERIFY2(seen.size() == 1 && seen.first().startsWith(QStringLiteral("Attention: %1 %2").arg(box, cause)),
             qPrintable(joined(seen)));
    // A SET whose answer never came: the device may hold its value.
    if (saving)
        QVERIFY2(seen.first().contains(QLatin1String(ErrorReports::kMayHoldText)), qPrintable(joined(seen)));
    QCOMPARE(f->labelText("serialStatus_label"), QLatin1String(kConnected));

    f->boxes.seen.clear();
    readAgain(entryName.constData(), -1);
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(f->labelText("serialStatus_label"), QLatin1String(kConnected));
}

QTEST_MAIN(TestLineFaults)
#include "tst_linefaults.moc"
