// The command editor's rules without a window: the lists a device is
// offered, the message filter, the local-time hint, the channel lookup, the
// checks of Save, the command map and the sentence for the command table.
//
// The sentences here are the editor's own; the command list renders its rows
// with a renderer of its own, tested with its own examples.

#include "pages/commandeditor/core/editorfields.h"
#include "pages/commandeditor/core/editorlists.h"
#include "pages/commandeditor/core/editorsave.h"

#include <QtTest>

#include <cfloat>

using namespace EditorLists;

namespace {

// An editor as Save sees it, built field by field.
class Editor
{
public:
    // Builds a whole new state and puts it in under the name, so a second call for the same widget
    // replaces the first, visibility included. Tests rely on this: digitalInput sets a trigger and
    // a test overrides it with another call.
    Editor &combo(const char *name, int index, const QString &text, const QVariant &data, bool visible = true)
    {
        FieldState s;
        s.visible = visible;
        s.index = index;
        s.text = text;
        s.data = data;
        snapshot.set(QLatin1String(name), s);
        return *this;
    }
    // A unit combo on its unit: 0 "s", 1 "ms", 2 "min".
    Editor &unit(const char *name, int index, bool visible = true)
    {
        static const char *const texts[] = {"s", "ms", "min"};
        // Milliseconds in one unit, kept as the combo's data: "2" on unit 2 becomes 2 * 60000 =
        // 120000 ms. The order must match the texts above, and the index is not checked, so it has
        // to be 0, 1 or 2.
        static const int factors[] = {1000, 1, 60000};
        return combo(name, index, QLatin1String(texts[index]), factors[index], visible);
    }
    // A typed field gets its text and visibility here, nothing else. Passing visible as false
    // keeps the text in the snapshot, which is how the tests show that a hidden value is left out.
    Editor &text(const char *name, const QString &text, bool visible = true)
    {
        FieldState s;
        s.visible = visible;
        s.text = text;
        snapshot.set(QLatin1String(name), s);
        return *this;
    }
    Editor &box(const char *name, bool checked, bool visible = true)
    {
        FieldState s;
        s.visible = visible;
        s.checked = checked;
        snapshot.set(QLatin1String(name), s);
        return *this;
    }
    // The code serves as both the row index and the item data, so code 0 is at once the first row
    // and the empty condition.
    Editor &condition(int code, const QString &item) { return combo("if_cbx", code, item, code); }
    // Rows run from 1 to 3 and give the names then1_cbx to then3_cbx. The qPrintable pointer lasts
    // until the end of this return expression, which covers the call to combo. Code 0 with an
    // empty text stands for a row without an action.
    Editor &action(int row, int code, const QString &item, bool visible = true)
    {
        return combo(qPrintable(QStringLiteral("then%1_cbx").arg(row)), code, item, code, visible);
    }
    // An output row at a level: the level combo's data is its sentence piece.
    Editor &output(int row, int code, int level)
    {
        // The first two pieces end in a blank, the others do not. That is why the expected
        // sentences have two blanks in "will be activate  in 5s" but one piece less of space after
        // "will change state".
        static const char *const levels[] = {"will be activate ", "will be de-activate ", "will change state",
                                             "will follow the input to change"};
        // Code 4 is named Output1 and anything else Output2, so callers pass 4 or 5. The level
        // must be 0 to 3, as it indexes the array above.
        action(row, code, code == 4 ? QStringLiteral("Output1") : QStringLiteral("Output2"));
        return combo(qPrintable(QStringLiteral("level%1_cbx").arg(row)), level, QString(), QLatin1String(levels[level]));
    }
    Editor &trigger(int code, const QString &item) { return combo("inputLevel_cbx", code, item, code); }

    // Public, because tests change a single flag in it directly and hand copies of it to the data
    // tables. An Editor is copied by value, so changing a derived one leaves the rows already
    // added as they were.
    EditorSnapshot snapshot;
};

QStringList textsOf(const Items &items)
{
    QStringList texts;
    for (const Item &item : items)
        texts << item.text;
    return texts;
}

QList<int> codesOf(const Items &items)
{
    QList<int> codes;
    for (const Item &item : items)
        codes << item.code;
    return codes;
}

// Sets these fields and leaves cloudModel and loraModelCode at their defaults. A test for a
// cellular-data or LoRaWAN model has to set those itself, since loraDevice alone does not imply
// loraModelCode.
DeviceProfile profileOf(DeviceProfile::ModelGroup group, bool sms, bool ussd, bool data, bool lora, int io)
{
    DeviceProfile p;
    p.modelGroup = group;
    p.smsSupported = sms;
    p.ussdSupported = ussd;
    p.dataSupported = data;
    p.loraDevice = lora;
    p.ioVariant = io;
    return p;
}

// The digital-input editor of a rising edge on input 1 with an action.
Editor digitalInput(const QString &hold, int unit, bool holdShown = true)
{
    Editor e;
    e.condition(3, "Digital Input1").trigger(0, "goes active (rising edge-triggered)");
    e.text("continuedSec_lineedit", hold, holdShown).unit("continueTime_cbx", unit, holdShown);
    // Row 1 restarts the device and rows 2 and 3 are empty, so a test can override one row and
    // know what the others hold. The lock-out unit is there but hidden, and no lock-out box is
    // set, which means no lock-out.
    e.unit("setLockoutTime_cbx", 0, false).action(1, 6, "Restart the device").action(2, 0, "").action(3, 0, "");
    return e;
}


// The editor showing one typed field with text: its condition page or action
// row, its unit in seconds, the partner of a range at a value that passes.
// edited false: the field (and its partner) still show the stored command.
Editor showing(const EditorFields::Field &field, const QString &text, bool edited, int unit = 0)
{
    Editor e;
    const QString &w = field.widget;
    // The flag has to be set after text(), because text() stores a fresh state and would discard a
    // flag set earlier. The snapshot is changed in place by name.
    auto put = [&e, edited](const QString &name, const QString &value) {
        e.text(qPrintable(name), value);
        e.snapshot[name].edited = edited;
    };
    // The widget's name prefix picks the condition page. A field with neither prefix, such as a
    // duration, gets no condition here, just its unit combo and its text.
    if (w.startsWith(QLatin1String("mudbus"))) {
        const bool range = w.contains(QLatin1String("With"));
        e.condition(11, "Modbus Channel").combo("mudbusChannelStatus_cbx", 0, "Flow(1)", 1);
        // The Modbus comparison is read from the item's data, where 2 is above, 3 below and 4
        // within. The analog page below carries no data and goes by the index instead: 0 above, 1
        // below, 2 within.
        e.combo("mudbusStatus_cbx", range ? 2 : 0, range ? "within" : "above", range ? 4 : 2);
        // The partner sits at the far end of the float range, on the side that keeps lower below
        // upper: testing the first field puts the second at FLT_MAX, testing the second puts the
        // first at -FLT_MAX. Format 'f' with no decimals writes the digits out without an
        // exponent.
        if (range)
            put(w.endsWith(QLatin1String("1_lineedit")) ? QStringLiteral("mudbusWithMa2_lineedit")
                                                      : QStringLiteral("mudbusWithMa1_lineedit"),
                w.endsWith(QLatin1String("1_lineedit")) ? QString::number(double(FLT_MAX), 'f', 0)
                                                      : QString::number(double(-FLT_MAX), 'f', 0));
    } else if (w.startsWith(QLatin1String("withMa")) || w.startsWith(QLatin1String("aboveMa"))) {
        const bool range = w.startsWith(QLatin1String("withMa"));
        e.condition(9, "Analog1").combo("analogStatus_cbx", range ? 2 : 0, range ? "within" : "above", QVariant());
        // The partner takes the other end of the default 4 to 20 scale. It is then in range even
        // when judged as typed, and any message must come from the field under test.
        if (range)
            put(w == QLatin1String("withMa1_lineedit") ? QStringLiteral("withMa2_lineedit")
                                                      : QStringLiteral("withMa1_lineedit"),
                w == QLatin1String("withMa1_lineedit") ? QStringLiteral("20") : QStringLiteral("4"));
    }
    // Fields without a unit, such as thresholds and texts, have an empty unit name, and no combo
    // is made for them.
    if (!field.unit.isEmpty())
        e.unit(qPrintable(field.unit), unit);
    put(w, text);
    return e;
}

} // namespace

// QTest::addColumn and QFETCH carry values through the meta type system, so a custom column type
// needs this declaration. It has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Items)
Q_DECLARE_METATYPE(DeviceProfile)
Q_DECLARE_METATYPE(EditorSnapshot)

class TestEditorCore : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as test functions. A slot with the suffix _data is not a
    // test: it fills the table for the slot of the same name, which then runs once for each row,
    // so the two names must stay in step.
    void conditionItems_data();
    void conditionItems();
    void actionItems_data();
    void actionItems();
    void statusActionItems();
    void messageFilter_data();
    void messageFilter();
    void localTimeHint_data();
    void localTimeHint();
    void channelComparisons_data();
    void channelComparisons();

    void conditionText_data();
    void conditionText();
    void actionText_data();
    void actionText();
    void sentence_data();
    void sentence();

    void commandMap();
    void timeValues_data();
    void timeValues();
    void actionMaps();
    void outputUnitsAndSettings();
    void lockoutFromTheShownPage();
    void thresholds();

    void durationLimits_data();
    void durationLimits();
    void typedFigures_data();
    void typedFigures();
    void fieldStageOrder();
    void analogThresholds_data();
    void analogThresholds();
    void modbusThresholds_data();
    void modbusThresholds();
    void commandStage_data();
    void commandStage();
    void emptyCommand_data();
    void emptyCommand();
    void everyFieldAtAndPastItsLimits_data();
    void everyFieldAtAndPastItsLimits();
};

void TestEditorCore::conditionItems_data()
{
    QTest::addColumn<DeviceProfile>("profile");
    QTest::addColumn<QList<int>>("codes");
    // With ioVariant 4 the digital model is offered both inputs, codes 3 to 6, but neither the
    // analog codes 9 and 10 nor the channel code 11.
    DeviceProfile digital = profileOf(DeviceProfile::DigitalInputGroup, true, true, false, false, 4);
    QTest::newRow("SMS digital-input model") << digital << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8};
    DeviceProfile lora = digital;
    // The same profile with both LoRaWAN flags on. The expected list differs by one entry: code 2,
    // the weak signal, is gone.
    lora.loraDevice = lora.loraModelCode = true;
    QTest::newRow("LoRaWAN digital-input model") << lora << QList<int>{0, 1, 3, 4, 5, 6, 7, 8};
    DeviceProfile analog = profileOf(DeviceProfile::AnalogGroup, false, false, true, false, 2);
    analog.cloudModel = true;
    QTest::newRow("cellular-data analog model") << analog << QList<int>{0, 1, 2, 3, 8, 9, 10};
    // A gateway with ioVariant 2 keeps code 3 from the digital conditions and gains code 11, the
    // channel condition. As on the other LoRaWAN row, code 2 is missing.
    DeviceProfile gateway = profileOf(DeviceProfile::SerialGatewayGroup, false, false, false, true, 2);
    gateway.loraModelCode = true;
    QTest::newRow("LoRaWAN serial gateway") << gateway << QList<int>{0, 1, 3, 7, 8, 11};
    // A default profile restricts nothing, so the full run from 0 to 11 is offered.
    QTest::newRow("no device read") << DeviceProfile() << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
}

void TestEditorCore::conditionItems()
{
    QFETCH(DeviceProfile, profile);
    QFETCH(QList<int>, codes);
    const Items items = EditorLists::conditionItems(profile);
    QCOMPARE(codesOf(items), codes);
    // The trailing blank belongs to the item's text. conditionText hands it on unchanged, and
    // describe trims it, giving "If the device restarts," with the comma right after the word.
    for (const Item &item : items) {
        if (item.code == 8)
            QCOMPARE(item.text, QString("The device restarts "));
    }
}

void TestEditorCore::actionItems_data()
{
    QTest::addColumn<DeviceProfile>("profile");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("codes");
    QTest::newRow("SMS, two outputs, no data")
        << profileOf(DeviceProfile::DigitalInputGroup, true, false, false, false, 2)
        << QStringList{"", "Send a status message", "Send a custom message", "Output1", "Restart the device"}
        << QList<int>{0, 1, 2, 4, 6};
    // The LoRaWAN flag removes the status message, code 1, even though both SMS and USSD are set,
    // and leaves the custom message. With ioVariant 4 both outputs appear, while the rows with
    // ioVariant 2 get Output1 alone.
    QTest::newRow("LoRaWAN with SMS flags") << profileOf(DeviceProfile::DigitalInputGroup, true, true, false, true, 4)
                                            << QStringList{"", "Send a custom message", "Output1", "Output2",
                                                           "Restart the device"}
                                            << QList<int>{0, 2, 4, 5, 6};
    // With neither SMS nor USSD there is no code 1 or 2. Data support on its own brings the alarm,
    // code 3.
    QTest::newRow("no messaging, data") << profileOf(DeviceProfile::AnalogGroup, false, false, true, false, 2)
                                        << QStringList{"", "Send an alarm", "Output1", "Restart the device"}
                                        << QList<int>{0, 3, 4, 6};
    // USSD is enough for both message actions; SMS is not needed as well.
    QTest::newRow("USSD only, every feature")
        << profileOf(DeviceProfile::DigitalInputGroup, false, true, true, false, 4)
        << QStringList{"", "Send a status message", "Send a custom message", "Send an alarm", "Output1", "Output2",
                       "Restart the device"}
        << QList<int>{0, 1, 2, 3, 4, 5, 6};
}

void TestEditorCore::actionItems()
{
    QFETCH(DeviceProfile, profile);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, codes);
    const Items items = EditorLists::actionItems(profile);
    QCOMPARE(textsOf(items), texts);
    QCOMPARE(codesOf(items), codes);
    // What a row is offered again is what the rebuilt list holds.
    const Items offered = messageItems(profile);
    // Position 0 is the empty item, so the message items must follow from position 1 as one
    // unbroken run in the same order. If none are offered, mid takes nothing and two empty lists
    // are compared.
    QCOMPARE(items.mid(1, offered.size()), offered);
}

void TestEditorCore::statusActionItems()
{
    // A cellular-data model has no message actions; no data, no alarm; an
    // analog model one output.
    DeviceProfile analog = profileOf(DeviceProfile::AnalogGroup, true, true, false, false, 2);
    analog.cloudModel = true;
    // SMS and USSD are both on here, so the missing codes 1 and 2 come from cloudModel. The extra
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(codesOf(EditorLists::statusActionItems(analog)), (QList<int>{0, 4, 6}));
    DeviceProfile lora = profileOf(DeviceProfile::DigitalInputGroup, false, false, true, true, 4);
    lora.loraModelCode = true;
    // The opposite case: neither SMS nor USSD is set, yet the LoRaWAN flags bring the custom
    // message, code 2. Data adds the alarm and ioVariant 4 both outputs.
    QCOMPARE(codesOf(EditorLists::statusActionItems(lora)), (QList<int>{0, 2, 3, 4, 5, 6}));
}

void TestEditorCore::messageFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("cursorAfter");
    const QString a20(20, QLatin1Char('a'));
    const QString b35(35, QLatin1Char('b'));
    // The cursor starts behind the b. The dropped $ stood at position 1, so the cursor goes to 1,
    // not to 2 where it would stand if it were merely moved back by one.
    QTest::newRow("paste a$b") << "a$b" << 3 << "ab" << 1;
    QTest::newRow("every allowed sign") << "09azAZ ,-!.#*" << 13 << "09azAZ ,-!.#*" << 13;
    QTest::newRow("accented letter typed mid-text") << QString::fromUtf8("abé cd") << 3 << "ab cd" << 2;
    // Characters from the cursor onwards are not checked. The ? is at position 2, which is the
    // cursor, so it stays.
    QTest::newRow("question mark after the cursor stays") << "ab?c" << 2 << "ab?c" << 2;
    // The signs at 1 and 3 are both dropped. The cursor goes to the place of the leftmost one, 1.
    QTest::newRow("two drops: cursor at the leftmost") << "a?b?c" << 5 << "abc" << 1;
    QTest::newRow("61st character typed") << QString(61, QLatin1Char('x')) << 61 << QString(60, QLatin1Char('x'))
                                          << 60;
    // 20 + 10 + 35 makes 65 characters, 5 too many. They are taken from just before the cursor, so
    // the pasted digits lose 56789, the text behind them is untouched and the cursor moves from 30
    // to 25.
    QTest::newRow("10 pasted at 20 of 55") << a20 + "0123456789" + b35 << 30 << a20 + "01234" + b35 << 25;
    // The drop moves the cursor; the cut then takes what stands before it.
    QTest::newRow("disallowed and too long") << QString(60, QLatin1Char('x')) + "$y" << 62
                                             << QString(59, QLatin1Char('x')) + "y" << 59;
    // With the cursor at 0 nothing stands before it to cut, so the surplus 10 characters go from
    // the end and the cursor stays.
    QTest::newRow("long text put in at its start") << QString(70, QLatin1Char('z')) << 0
                                                   << QString(60, QLatin1Char('z')) << 0;
}

void TestEditorCore::messageFilter()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, kept);
    QFETCH(int, cursorAfter);
    // Dropping comes before cutting. Sixty x followed by "$y" with the cursor at 62 first loses
    // the $, which leaves 61 characters and the cursor at 60; then one x before the cursor is cut,
    // leaving 59 x, the y and the cursor at 59.
    const FilteredText out = filterMessage(text, cursor);
    QCOMPARE(out.text, kept);
    QCOMPARE(out.cursor, cursorAfter);
    // A pass over a text that already meets both rules changes nothing.
    const FilteredText again = filterMessage(out.text, out.cursor);
    // This holds for the "ab?c" row too, although it still contains a disallowed sign: the cursor
    // has not moved, so the sign is still behind it.
    QCOMPARE(again.text, out.text);
    QCOMPARE(again.cursor, out.cursor);
}

void TestEditorCore::localTimeHint_data()
{
    QTest::addColumn<QTime>("utc");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("hint");
    // The signs in Etc zone names are reversed: Etc/GMT-2 is two hours ahead of UTC. 23:30 becomes
    // 01:30 of the next day, yet the hint keeps the weekday that was chosen in UTC.
    QTest::newRow("past midnight, weekday as chosen") << QTime(23, 30) << QByteArray("Etc/GMT-2") << "Monday"
                                                       << "The acition you have set will be triggered at 01:30 Every "
                                                          "Monday (based on your computer clock)";
    // "Every Day" is an item of its own and must not turn into "Every Every Day"; the hint says
    // "Every day" with a small d.
    QTest::newRow("every day") << QTime(8, 30) << QByteArray("Etc/GMT-2") << "Every Day"
                               << "The acition you have set will be triggered at 10:30 Every day (based on your "
                                  "computer clock)";
    // Etc/GMT+5 is five hours behind UTC, so 02:05 goes back over midnight to 21:05. The weekday
    // again stays as chosen.
    QTest::newRow("west of UTC") << QTime(2, 5) << QByteArray("Etc/GMT+5") << "Sunday"
                                 << "The acition you have set will be triggered at 21:05 Every Sunday (based on your "
                                    "computer clock)";
}

void TestEditorCore::localTimeHint()
{
    QFETCH(QTime, utc);
    QFETCH(QByteArray, zone);
    QFETCH(QString, day);
    QFETCH(QString, hint);
    // The date is fixed and these zones have no daylight saving, so the result depends neither on
    // the day of the run nor on the zone of the machine.
    QCOMPARE(EditorLists::localTimeHint(utc, QDate(2026, 12, 13), QTimeZone(zone), day), hint);
}

void TestEditorCore::channelComparisons_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("fallback");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("coil") << "Pump(3)" << 3 << QStringList{"false", "true"};
    QTest::newRow("register") << "Level(1)" << 1 << QStringList{"above", "below", "within"};
    // Two channels share the text "Twin(4)", with types 7 and 1. Type 1 gives false and true,
    // which shows that the search does not stop at the first match.
    QTest::newRow("same text twice: the later row decides") << "Twin(4)" << 4 << QStringList{"false", "true"};
    QTest::newRow("no row matches") << "Gone(12)" << 12 << QStringList{};
}

void TestEditorCore::channelComparisons()
{
    QFETCH(QString, shown);
    QFETCH(int, fallback);
    QFETCH(QStringList, items);
    // The third value is the channel's type: 0 and 1 give false and true, 5 gives the number
    // comparisons. "Level(1)" also proves that a matching row beats the fallback, since its
    // fallback of 1 would have given false and true. "Gone(12)" matches no row, and its fallback
    // 12 gives an empty list.
    const QVector<ChannelRow> rows{{"Pump", "3", 0}, {"Level", "1", 5}, {"Twin", "4", 7}, {"Twin", "4", 1}};
    QCOMPARE(textsOf(channelComparisonItems(channelType(rows, shown, fallback))), items);
}

void TestEditorCore::conditionText_data()
{
    QTest::addColumn<EditorSnapshot>("editor");
    QTest::addColumn<QString>("text");

    // Day and time are taken from the texts shown; the day combo here has no data at all.
    Editor time;
    time.condition(1, "Time(0 time zone)").combo("timeisDay_cbx", 1, "Monday", QVariant()).text("timeisTime_tde", "08:30");
    QTest::newRow("time") << time.snapshot << "Time(0 time zone)  is Monday at 08:30";

    Editor rising = digitalInput("5", 0);
    QTest::newRow("input 1 rising, 5 s")
        << rising.snapshot << "Digital Input1 goes active (rising edge-triggered)and remaining active for longer then 5s";
    Editor falling;
    falling.condition(4, "Digital Input2").trigger(1, "goes inactive (falling edge-triggered)");
    falling.text("continuedSec_lineedit", "10").unit("continueTime_cbx", 2);
    QTest::newRow("input 2 falling, 10 min") << falling.snapshot
                                             << "Digital Input2 goes inactive (falling edge-triggered)and remaining "
                                                "inactive for longer then 10min";
    // A level trigger has no hold time. The field is hidden but still holds "30", and nothing of
    // it may reach the sentence.
    Editor both;
    both.condition(6, "Digital Input1 and Digital Input2").trigger(4, "is inactive (low level triggered)");
    both.text("continuedSec_lineedit", "30", false).unit("continueTime_cbx", 0, false);
    QTest::newRow("both inputs low") << both.snapshot
                                     << "Digital Input1 and Digital Input2 is inactive (low level triggered)";
    // The trigger set by digitalInput is replaced. For this trigger the sentence says "remaining
    // inactive", as for a falling edge, and the figure is copied as typed, leading zero included.
    Editor anyEdge = digitalInput("05", 0);
    anyEdge.trigger(2, "changes state(trigger on rising or falling edge)");
    QTest::newRow("any edge keeps the typed 05")
        << anyEdge.snapshot
        << "Digital Input1 changes state(trigger on rising or falling edge)and remaining inactive for longer then 05s";
    // A hold time of 0, like an empty one, drops the whole "and remaining" part on the digital
    // page. The analog and channel pages keep their duration and write 0s instead.
    QTest::newRow("hold time 0: no duration") << digitalInput("0", 0).snapshot
                                              << "Digital Input1 goes active (rising edge-triggered)";
    QTest::newRow("empty hold time: no duration") << digitalInput("", 0).snapshot
                                                  << "Digital Input1 goes active (rising edge-triggered)";
    QTest::newRow("fractional hold time counts")
        << digitalInput("1.5", 0).snapshot
        << "Digital Input1 goes active (rising edge-triggered)and remaining active for longer then 1.5s";
    // The name comes from the item's text and is not built from code 4: the text "Digit Input2"
    // appears as it is.
    Editor renamed = digitalInput("2", 1);
    renamed.condition(4, "Digit Input2");
    QTest::newRow("the item's own text") << renamed.snapshot
                                         << "Digit Input2 goes active (rising edge-triggered)and remaining active for "
                                            "longer then 2ms";

    // The weak signal has fixed words; the item's text is ignored. The same goes for a received
    // message below, whose sentence leaves out the text it must contain.
    Editor weak;
    weak.condition(2, "anything");
    QTest::newRow("weak signal") << weak.snapshot << "the signal is weak";
    Editor message;
    message.condition(7, "Received an message").text("ifContain_textedit", "door open");
    QTest::newRow("message") << message.snapshot << "a message is received";
    Editor restart;
    restart.condition(8, "The device restarts ");
    QTest::newRow("restart") << restart.snapshot << "The device restarts ";

    Editor above;
    above.condition(9, "Analog1").combo("analogStatus_cbx", 0, "above", QVariant()).text("aboveMa_lineedit", "12.5");
    above.text("continuedSecAnalog_lineedit", "30").unit("continueTimeAnalog_cbx", 0);
    QTest::newRow("analog above") << above.snapshot << "the value of the Analog1 above 12.5 for longer than 30s";
    // For a range the first field is the lower figure and the second the upper one. The empty
    // duration is written as 0s.
    Editor within;
    within.condition(10, "Analog2").combo("analogStatus_cbx", 2, "within", QVariant());
    within.text("withMa1_lineedit", "4").text("withMa2_lineedit", "20");
    within.text("continuedSecAnalog_lineedit", "").unit("continueTimeAnalog_cbx", 0);
    QTest::newRow("analog within, empty duration")
        << within.snapshot << "the value of the Analog2 within 4 to 20  for longer than 0s";
    // An empty threshold leaves just its surrounding blanks, so the sentence can be built for a
    // command that Save would refuse. The analog duration is turned into a number, 007 into 7,
    // unlike the digital one, which keeps 05.
    Editor emptyThreshold = above;
    emptyThreshold.text("aboveMa_lineedit", "").text("continuedSecAnalog_lineedit", "007");
    QTest::newRow("analog, empty threshold, 007")
        << emptyThreshold.snapshot << "the value of the Analog1 above  for longer than 7s";
    Editor fractional = above;
    fractional.text("continuedSecAnalog_lineedit", "1.5");
    QTest::newRow("analog, fractional hold time")
        << fractional.snapshot << "the value of the Analog1 above 12.5 for longer than 1.5s";

    Editor channel;
    channel.condition(11, "Channel").combo("mudbusChannelStatus_cbx", 0, "temp(1)", "1");
    channel.combo("mudbusStatus_cbx", 0, "above", 2).text("mudbusAboveMa_lineedit", "30");
    channel.text("continuedSecMudbus_lineedit", "10").unit("continueTimeMudbus_cbx", 0);
    QTest::newRow("channel above") << channel.snapshot << "the value of temp(1) is above 30 continuing for 10s";
    // The threshold field still holds 30 from the copied editor. With data 1, the comparison true,
    // no threshold may show up in the sentence.
    Editor pumpTrue = channel;
    pumpTrue.combo("mudbusChannelStatus_cbx", 0, "pump(2)", "2").combo("mudbusStatus_cbx", 1, "true", 1);
    pumpTrue.text("continuedSecMudbus_lineedit", "0");
    QTest::newRow("channel true") << pumpTrue.snapshot << "the value of pump(2) is true  continuing for 0s";
    Editor between = channel;
    // The row index is the same 2 as on the analog page, but data 4 is what selects the two range
    // fields and the wording "between 1 and 9".
    between.combo("mudbusStatus_cbx", 2, "within", 4).text("mudbusWithMa1_lineedit", "1").text("mudbusWithMa2_lineedit", "9");
    QTest::newRow("channel within") << between.snapshot << "the value of temp(1) is between 1 and 9  continuing for 10s";
    // Index -1 means no comparison is chosen, as with a channel whose type offers none. The
    // sentence then falls back to the condition's own text and the duration.
    Editor noComparison = channel;
    noComparison.combo("mudbusStatus_cbx", -1, "", QVariant());
    QTest::newRow("channel without comparison") << noComparison.snapshot << "Channel  continuing for 10s";
}

void TestEditorCore::conditionText()
{
    QFETCH(EditorSnapshot, editor);
    QFETCH(QString, text);
    QCOMPARE(EditorSave::conditionText(editor), text);
}

void TestEditorCore::actionText_data()
{
    QTest::addColumn<EditorSnapshot>("editor");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");

    Editor worked;
    worked.output(1, 4, 0).text("delayTimeSec1_lineedit", "5").unit("delayTimeSec1_cbx", 0);
    worked.text("durationSec1_lineedit", "10").unit("durationSec1_cbx", 2);
    // These three fields hold figures but are hidden. Each leaves an empty piece, and the blanks
    // between the pieces remain, hence the three blanks at the end of the expected text.
    worked.text("highLevelSec1_lineedit", "3", false).text("lowLevelSec1_lineedit", "3", false);
    worked.text("durationWaveform1_lineedit", "4", false);
    QTest::newRow("output 1, delay and duration")
        << worked.snapshot << 1 << "Output1 will be activate  in 5s and it will last for 10min   ";
    Editor row2 = worked;
    // Row 2's time fields were never put into the snapshot, and a field that is absent reads like
    // a hidden one. An output in row 2 starts with "And"; in row 3 it does not, and it ends with
    // one blank less.
    row2.output(2, 5, 2);
    QTest::newRow("row 2 output, all hidden") << row2.snapshot << 2 << "And Output2 will change state    ";
    Editor row3 = worked;
    row3.output(3, 5, 2);
    QTest::newRow("row 3 output, all hidden") << row3.snapshot << 3 << "Output2 will change state   ";
    // The pieces come in a fixed order: level, waveform count 3, delay, duration, high time. The
    // delay of 0 is left out, the low time was never set, and 1.50 and 05 are copied as typed.
    Editor figures;
    figures.output(2, 4, 1).text("delayTimeSec2_lineedit", "0").unit("delayTimeSec2_cbx", 0);
    figures.text("durationSec2_lineedit", "1.50").unit("durationSec2_cbx", 0);
    figures.text("highLevelSec2_lineedit", "05").unit("highLevelSec2_cbx", 1);
    figures.text("durationWaveform2_lineedit", "3");
    QTest::newRow("row 2 figures as typed")
        << figures.snapshot << 2 << "And Output1 will be de-activate 3  and it will last for 1.50s with activate 05ms  ";
    // The message itself is not part of the sentence. A message in row 3 does start with "And",
    // unlike an output or an alarm there.
    Editor message;
    message.action(3, 2, "Send a custom message").text("thenContent3_textedit", "a very long text");
    QTest::newRow("row 3 message") << message.snapshot << 3 << "And Send a custom message ";
    Editor alarm;
    alarm.action(3, 3, "Send an alarm");
    QTest::newRow("row 3 alarm") << alarm.snapshot << 3 << "Send an alarm ";
    // Row 3 still holds its alarm; the row number passed to actionText decides which of the two is
    // rendered. In row 2 the same alarm gets the "And".
    alarm.action(2, 3, "Send an alarm");
    QTest::newRow("row 2 alarm") << alarm.snapshot << 2 << "And Send an alarm ";
}

void TestEditorCore::actionText()
{
    QFETCH(EditorSnapshot, editor);
    QFETCH(int, row);
    QFETCH(QString, text);
    QCOMPARE(EditorSave::actionText(editor, row), text);
}

void TestEditorCore::sentence_data()
{
    QTest::addColumn<EditorSnapshot>("editor");
    QTest::addColumn<QString>("text");

    // describe joins "If ", the condition, a comma with a line break, "then " and the first
    // action, all in lower case: "Digital Input1" turns into "digital input1".
    Editor one = digitalInput("5", 0);
    QTest::newRow("one action") << one.snapshot
                                << "If digital input1 goes active (rising edge-triggered)and remaining active for "
                                   "longer then 5s,\nthen restart the device";
    Editor two = one;
    two.action(2, 3, "Send an alarm");
    QTest::newRow("two actions") << two.snapshot
                                 << "If digital input1 goes active (rising edge-triggered)and remaining active for "
                                    "longer then 5s,\nthen restart the device.\nand send an alarm";
    // Row 2 stays empty. Row 3 follows on its own line without "and" and brings the closing full
    // stop, which a sentence ending with row 2 does not have. Its duration of 0 is left out while
    // the delay of 2 s is named.
    Editor oneAndThree = one;
    oneAndThree.output(3, 4, 0).text("delayTimeSec3_lineedit", "2").unit("delayTimeSec3_cbx", 0);
    oneAndThree.text("durationSec3_lineedit", "0").unit("durationSec3_cbx", 0);
    QTest::newRow("rows 1 and 3") << oneAndThree.snapshot
                                  << "If digital input1 goes active (rising edge-triggered)and remaining active for "
                                     "longer then 5s,\nthen restart the device.\noutput1 will be activate  in 2s.";
    Editor three = oneAndThree;
    three.action(2, 2, "Send a custom message");
    QTest::newRow("three actions") << three.snapshot
                                   << "If digital input1 goes active (rising edge-triggered)and remaining active for "
                                      "longer then 5s,\nthen restart the device.\nand send a custom message.\noutput1 "
                                      "will be activate  in 2s.";
    // The lock-out comes last on a line of its own and is written when the box of the shown page
    // is ticked.
    Editor locked = one;
    locked.box("setLockouTime_cb", true).text("lockouttime_lineedit", "10").unit("setLockoutTime_cbx", 2);
    QTest::newRow("lock-out") << locked.snapshot
                              << "If digital input1 goes active (rising edge-triggered)and remaining active for "
                                 "longer then 5s,\nthen restart the device\nand it will not allowed to trigger again "
                                 "until 10min has elapsed.";
    // Two boxes are ticked, but the analog one is hidden and its figure 10 must not be used. For
    // the shown box the tick decides and not the figure, so 0 is written as 0s.
    Editor hiddenBox = one;
    hiddenBox.box("setLockouTimeAnalog_cb", true, false).text("lockouttimeAnalog_lineedit", "10");
    hiddenBox.box("setLockouTime_cb", true).text("lockouttime_lineedit", "0").unit("setLockoutTime_cbx", 0);
    QTest::newRow("the shown box, even at 0")
        << hiddenBox.snapshot
        << "If digital input1 goes active (rising edge-triggered)and remaining active for longer then 5s,\nthen "
           "restart the device\nand it will not allowed to trigger again until 0s has elapsed.";
    // Both parts end in blanks before they are joined: the condition's item text and the output's
    // empty time pieces. Trimming keeps them from standing before the comma and at the end.
    Editor restart;
    restart.condition(8, "The device restarts ").output(1, 5, 2);
    QTest::newRow("trimmed ends") << restart.snapshot << "If the device restarts,\nthen output2 will change state";
    // The text is put in lower case first, then each "if" in it is capitalised. "DIFF(2)" becomes
    // "diff(2)" and then "dIff(2)", so the step reaches into channel names as well as the opening
    // word.
    Editor ifs;
    ifs.condition(11, "Channel").combo("mudbusChannelStatus_cbx", 0, "DIFF(2)", "2").combo("mudbusStatus_cbx", 0, "false", 0);
    ifs.text("continuedSecMudbus_lineedit", "0").unit("continueTimeMudbus_cbx", 0).action(1, 3, "Send an alarm");
    QTest::newRow("every if capitalised")
        << ifs.snapshot << "If the value of dIff(2) is false  continuing for 0s,\nthen send an alarm";
}

void TestEditorCore::sentence()
{
    QFETCH(EditorSnapshot, editor);
    QFETCH(QString, text);
    QCOMPARE(EditorSave::describe(editor), text);
}

void TestEditorCore::commandMap()
{
    // Integer 0 where a field takes no part, float 0.0 where a hidden time is
    // written, whole milliseconds where it is shown.
    const QVariantMap level = EditorSave::buildCommand(digitalInput("30", 0, false).snapshot);
    const QVariantMap condition = level.value("if_cbx").toMap();
    // The type is checked apart from the value, because 0 and 0.0 compare equal as numbers and
    // toInt() would hide the difference.
    QCOMPARE(condition.value("continueForSec").type(), QVariant::Int);
    QCOMPARE(condition.value("continueForSec").toInt(), 0);
    QCOMPARE(condition.value("setLockTime").type(), QVariant::Int);
    const QVariantMap action = level.value("then1_cbx").toMap();
    QCOMPARE(action.value("delay").type(), QVariant::Double);
    QCOMPARE(action.value("delay").toDouble(), 0.0);
    QCOMPARE(action.value("durationWF").type(), QVariant::Int);
    // A QVariantMap keeps its keys sorted, so the expected list is alphabetical and not in the
    // order in which the fields were written. An extra or a missing key fails the test.
    QCOMPARE(action.keys(), (QStringList{"delay", "duration", "durationWF", "high", "index", "level", "low"}));
    // An empty action consists of its index alone; none of the time keys are written with zeros.
    QCOMPARE(level.value("then2_cbx").toMap(), (QVariantMap{{"index", 0}}));
    QCOMPARE(level.value("outputmap").toMap(), QVariantMap());
    QCOMPARE(level.value("saveToDev"), QVariant(true));
    QCOMPARE(level.value("isOnlyRkp"), QVariant(false));
    QCOMPARE(condition.keys(), (QStringList{"continueForSec", "index", "inputContinueUnit", "inputLevel",
                                            "locktimeUnit", "setLockTime"}));

    // A shown hold time of 0 gives the integer 0, just as a hidden one does. Any other figure
    // gives milliseconds as a double: 1.5 s becomes 1500.0.
    const QVariantMap zero = EditorSave::buildCommand(digitalInput("0", 0).snapshot).value("if_cbx").toMap();
    QCOMPARE(zero.value("continueForSec").type(), QVariant::Int);
    const QVariantMap held = EditorSave::buildCommand(digitalInput("1.5", 0).snapshot).value("if_cbx").toMap();
    QCOMPARE(held.value("continueForSec").type(), QVariant::Double);
    QCOMPARE(held.value("continueForSec").toDouble(), 1500.0);

    Editor weak;
    weak.condition(2, "The signal is weak").action(1, 3, "Send an alarm");
    // A condition without an input, analog or channel page has no hold time and no units, but
    // still carries the integer lock time of 0.
    QCOMPARE(EditorSave::buildCommand(weak.snapshot).value("if_cbx").toMap(),
             (QVariantMap{{"index", 2}, {"setLockTime", 0}}));
}

void TestEditorCore::timeValues_data()
{
    QTest::addColumn<QString>("figure");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("ms");
    QTest::newRow("3 s") << "3" << 0 << 3000.0;
    QTest::newRow("2 min") << "2" << 2 << 120000.0;
    QTest::newRow("250 ms") << "250" << 1 << 250.0;
    QTest::newRow("90 min") << "90" << 2 << 5400000.0;
    // A 32-bit float holds whole numbers exactly up to 2^24 = 16777216. 86399999 is odd and
    // larger, so a float on the way would change it.
    QTest::newRow("beyond 2^24, kept whole") << "86399999" << 1 << 86399999.0;
    QTest::newRow("9876.543 s") << "9876.543" << 0 << 9876543.0;
    // The same 9876543 ms as in the row above, reached through minutes: 164.60905 * 60000. Both
    // must come out whole although neither decimal has an exact binary form.
    QTest::newRow("164.60905 min") << "164.60905" << 2 << 9876543.0;
    QTest::newRow("1.5 s") << "1.5" << 0 << 1500.0;
    QTest::newRow("0.5 s") << "0.5" << 0 << 500.0;
    QTest::newRow("0.005 s") << "0.005" << 0 << 5.0;
    QTest::newRow("1. s") << "1." << 0 << 1000.0;
    QTest::newRow("0.5 min") << "0.5" << 2 << 30000.0;
    QTest::newRow("0.0001 min") << "0.0001" << 2 << 6.0;
    // The fifth decimal of a minute still counts: 1439.99995 min is 0.00005 * 60000 = 3 ms short
    // of a day, 86400000 - 3.
    QTest::newRow("1439.99995 min") << "1439.99995" << 2 << 86399997.0;
    QTest::newRow("empty") << "" << 0 << 0.0;
}

void TestEditorCore::timeValues()
{
    QFETCH(QString, figure);
    QFETCH(int, unit);
    QFETCH(double, ms);
    Editor e = digitalInput("1", 0);
    e.output(1, 4, 0).text("delayTimeSec1_lineedit", figure).unit("delayTimeSec1_cbx", unit);
    const QVariant delay = EditorSave::buildCommand(e.snapshot).value("then1_cbx").toMap().value("delay");
    // The empty figure also has to give a double. A time of an output row is 0.0 and never the
    // integer 0.
    QCOMPARE(delay.type(), QVariant::Double);
    // QCOMPARE allows doubles a relative difference of about 1e-12. At 86399999 that is less than
    // a ten-thousandth of a millisecond, so an unrounded fraction would still be noticed.
    QCOMPARE(delay.toDouble(), ms);
}

void TestEditorCore::actionMaps()
{
    Editor e = digitalInput("1", 0);
    // The text goes into the command under "ussd" with its blanks untouched, while thresholds are
    // trimmed. The level is stored as the combo's index, 2, and not as its sentence piece.
    e.action(1, 2, "Send a custom message").text("thenContent1_textedit", " hi ");
    e.combo("level1_cbx", 2, "will change state", "will change state");
    e.action(2, 0, "").output(3, 5, 0).text("delayTimeSec3_lineedit", "4").unit("delayTimeSec3_cbx", 0);
    // The waveform count has no unit and is stored as the integer 12. The times of the same row
    // use their own units: 4 s gives 4000.0 and 7 ms gives 7.0.
    e.text("durationSec3_lineedit", "7").unit("durationSec3_cbx", 1).text("durationWaveform3_lineedit", "12");
    const QVariantMap command = EditorSave::buildCommand(e.snapshot);
    const QVariantMap first = command.value("then1_cbx").toMap();
    QCOMPARE(first.value("ussd"), QVariant(" hi "));
    QCOMPARE(first.value("level").toInt(), 2);
    QCOMPARE(command.value("then2_cbx").toMap(), (QVariantMap{{"index", 0}}));
    const QVariantMap third = command.value("then3_cbx").toMap();
    QCOMPARE(third.value("index").toInt(), 5);
    QCOMPARE(third.value("delay").toDouble(), 4000.0);
    QCOMPARE(third.value("duration").toDouble(), 7.0);
    QCOMPARE(third.value("durationWF"), QVariant(12));
    QVERIFY(!third.contains("ussd"));
}

void TestEditorCore::outputUnitsAndSettings()
{
    // Output2 in slot 1 and Output1 in slot 3.
    Editor e = digitalInput("1", 2);
    e.output(1, 5, 0).text("delayTimeSec1_lineedit", "1").unit("delayTimeSec1_cbx", 2);
    e.text("durationSec1_lineedit", "1").unit("durationSec1_cbx", 1);
    e.output(3, 4, 0).text("delayTimeSec3_lineedit", "1").unit("delayTimeSec3_cbx", 1);
    e.text("durationSec3_lineedit", "1").unit("durationSec3_cbx", 0);
    e.unit("continueTimeAnalog_cbx", 2, false).unit("setLockoutTimeMudbus_cbx", 1, false);
    // The key's number is that of the output, not of the slot. Output2 sits in slot 1, so its
    // minutes and milliseconds land in outputDelayUnit2 = 2 and durationUnit2 = 1, and slot 3
    // fills the keys of Output1.
    const QVariantMap units{{"outputDelayUnit2", 2}, {"durationUnit2", 1}, {"outputDelayUnit1", 1}, {"durationUnit1", 0}};
    QCOMPARE(EditorSave::buildCommand(e.snapshot).value("outputmap").toMap(), units);
    // The group holds the output units and those of all three pages. Hidden combos count here too:
    // the analog hold unit is 2 and the Modbus lock-out unit 1 although neither is shown. Combos
    // that were never set, such as the analog lock-out unit, read as 0.
    QVariantMap group = units;
    group.insert("inputContinueUnit", 2);
    group.insert("locktimeUnit", 0);
    group.insert("inputContinueAnalogUnit", 2);
    group.insert("locktimeAnalogUnit", 0);
    group.insert("inputContinueMudbusUnit", 0);
    group.insert("locktimeMudbusUnit", 1);
    QCOMPARE(EditorSave::commandUnits(e.snapshot), group);

    // No output: an empty map, zeros in the group.
    const Editor none = digitalInput("1", 0);
    QCOMPARE(EditorSave::buildCommand(none.snapshot).value("outputmap").toMap(), QVariantMap());
    QCOMPARE(EditorSave::commandUnits(none.snapshot).value("outputDelayUnit1"), QVariant(0));
}

void TestEditorCore::lockoutFromTheShownPage()
{
    // Ticked on the input page, then the analog page shown: its own box decides.
    Editor e;
    e.condition(9, "Analog1").combo("analogStatus_cbx", 0, "above", QVariant()).text("aboveMa_lineedit", "5");
    e.text("continuedSecAnalog_lineedit", "2").unit("continueTimeAnalog_cbx", 0).action(1, 6, "Restart the device");
    // The digital box is ticked with 9 s but hidden. If it were used, setLockTime would be the
    // double 9000.0 and not an integer.
    e.box("setLockouTime_cb", true, false).text("lockouttime_lineedit", "9", false).unit("setLockoutTime_cbx", 0, false);
    e.box("setLockouTimeAnalog_cb", false);
    QVariantMap condition = EditorSave::buildCommand(e.snapshot).value("if_cbx").toMap();
    QCOMPARE(condition.value("setLockTime").type(), QVariant::Int);
    QCOMPARE(condition.value("continueForSecAnalog").toDouble(), 2000.0);

    // The lock-out has the same key, setLockTime, whichever page it comes from: 3 min gives
    // 180000.0. The hold time, in contrast, has a key for its page, continueForSecAnalog.
    e.box("setLockouTimeAnalog_cb", true).text("lockouttimeAnalog_lineedit", "3").unit("setLockoutTimeAnalog_cbx", 2);
    condition = EditorSave::buildCommand(e.snapshot).value("if_cbx").toMap();
    QCOMPARE(condition.value("setLockTime").toDouble(), 180000.0);
}

void TestEditorCore::thresholds()
{
    Editor e;
    e.condition(9, "Analog1").combo("analogStatus_cbx", 2, "within", QVariant()).action(1, 6, "Restart the device");
    e.text("withMa1_lineedit", " 4 ").text("withMa2_lineedit", "20").text("continuedSecAnalog_lineedit", "0");
    e.unit("continueTimeAnalog_cbx", 0);
    QVariantMap condition = EditorSave::buildCommand(e.snapshot).value("if_cbx").toMap();
    // The lower end of a range is stored as belowValue and the upper end as aboveValue. Both are
    // kept as text with the outer blanks removed, so " 4 " becomes "4".
    QCOMPARE(condition.value("belowValue"), QVariant("4"));
    QCOMPARE(condition.value("aboveValue"), QVariant("20"));
    QCOMPARE(condition.value("analogStatus"), QVariant(2));

    Editor channel;
    channel.condition(11, "Channel").combo("mudbusChannelStatus_cbx", 0, "Pump(3)", "3");
    // With true as the comparison, the 8 left in the threshold field belongs to nothing, so
    // neither threshold key may be written.
    channel.combo("mudbusStatus_cbx", 1, "true", 1).text("mudbusAboveMa_lineedit", "8");
    channel.text("continuedSecMudbus_lineedit", "1").unit("continueTimeMudbus_cbx", 0).action(1, 3, "Send an alarm");
    condition = EditorSave::buildCommand(channel.snapshot).value("if_cbx").toMap();
    QVERIFY(!condition.contains("aboveValue"));
    QVERIFY(!condition.contains("belowValue"));
    QCOMPARE(condition.value("mudbusChannelStatus"), QVariant(3));
    QCOMPARE(condition.value("mudbusStatus"), QVariant(1));
    // The index stays 1 and just the data changes from 1 to 3, which makes it "below". The single
    // threshold field, named mudbusAboveMa_lineedit, then goes under belowValue.
    channel.combo("mudbusStatus_cbx", 1, "below", 3);
    condition = EditorSave::buildCommand(channel.snapshot).value("if_cbx").toMap();
    QCOMPARE(condition.value("belowValue"), QVariant("8"));
}

void TestEditorCore::durationLimits_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("message");  // empty: taken
    // The limit is one day in each unit: 86400000 ms, 86400 s or 1440 min. The message names the
    // limit in the unit that is chosen, not in milliseconds.
    const QString range = QStringLiteral("Invalid value. Valid Range: 0 - %1.");
    QTest::newRow("ms at the limit") << 1 << "86400000" << "";
    QTest::newRow("ms above") << 1 << "86400001" << range.arg("86400000 ms");
    QTest::newRow("s at the limit") << 0 << "86400" << "";
    QTest::newRow("s above") << 0 << "86401" << range.arg("86400 s");
    // 86400.5 s is 86400500 ms, a whole number, so the range is what fails here and not the
    // precision.
    QTest::newRow("s fraction above") << 0 << "86400.5" << range.arg("86400 s");
    QTest::newRow("min at the limit") << 2 << "1440" << "";
    QTest::newRow("min above") << 2 << "1441" << range.arg("1440 min");
    // A time takes digits and a decimal point, but no exponent, even though a general number
    // parser would read 1e3 as 1000.
    QTest::newRow("not a number") << 0 << "1e3" << "Invalid value: \"1e3\" is not a time in s.";
}

void TestEditorCore::durationLimits()
{
    QFETCH(int, unit);
    QFETCH(QString, figure);
    QFETCH(QString, message);
    // Judged by its own unit combo, whatever the row's other units say.
    Editor e = digitalInput("1", 0);
    e.output(1, 4, 0).text("highLevelSec1_lineedit", figure).unit("highLevelSec1_cbx", unit);
    // The row's duration gets a different unit on purpose. If the high time were judged by it,
    // 86400 s would be read as minutes and refused, and 1441 min would be read as milliseconds and
    // taken.
    e.text("durationSec1_lineedit", "1").unit("durationSec1_cbx", unit == 2 ? 1 : 2);
    const EditorSave::FieldCheck check = EditorSave::checkFields(e.snapshot, {});
    QCOMPARE(check.stop, !message.isEmpty());
    QCOMPARE(check.marked, !message.isEmpty() ? QStringList{"highLevelSec1_lineedit"} : QStringList{});
    QCOMPARE(check.message, message);
}

void TestEditorCore::typedFigures_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("message");  // empty: taken
    // Compared only when the message is empty; in the refused rows the 0.0 is a filler.
    QTest::addColumn<double>("ms");        // what the command then holds
    const QString whole = QStringLiteral("Invalid value: the device keeps times in whole milliseconds, and %1.");
    // Three decimals of a second are exactly milliseconds; the fourth counts only if it is not 0.
    // So 1.0004 s is refused as 1000.4 ms while 1.5000 s is taken as 1500 ms.
    QTest::newRow("s, three decimals") << 0 << "1.001" << "" << 1001.0;
    QTest::newRow("s, a fourth decimal") << 0 << "1.0004" << whole.arg("1.0004 s is 1000.4 ms") << 0.0;
    QTest::newRow("s, a fourth decimal that is 0") << 0 << "1.5000" << "" << 1500.0;
    QTest::newRow("ms, a decimal") << 1 << "1.5" << whole.arg("1.5 ms is not whole") << 0.0;
    QTest::newRow("ms, a decimal that is 0") << 1 << "250.0" << "" << 250.0;
    // A minute is 60000 ms, so five decimals can still be whole: 0.00005 min is 3 ms. 0.00001 min
    // is 0.6 ms and is refused rather than rounded to 1.
    QTest::newRow("min, to the fifth decimal") << 2 << "0.00005" << "" << 3.0;
    QTest::newRow("min, below a millisecond") << 2 << "0.00001" << whole.arg("0.00001 min is 0.6 ms") << 0.0;
    QTest::newRow("min, as a millisecond shows") << 2 << "0.00002" << whole.arg("0.00002 min is 1.2 ms") << 0.0;
    // Many minutes and a fraction of a millisecond: no rounding to the
    // closest millisecond, however small the fraction is beside the time.
    QTest::newRow("min, a thousand and a fraction of a millisecond")
        << 2 << "1000.00001" << whole.arg("1000.00001 min is 60000000.6 ms") << 0.0;
    QTest::newRow("min, a thousand and six milliseconds") << 2 << "1000.0001" << "" << 60000006.0;
    // This figure breaks both rules, and the one about whole milliseconds is reported. The next
    // row, 86400001 ms, is whole and gets the range message.
    QTest::newRow("s, past the day, not whole") << 0 << "86400.0005" << whole.arg("86400.0005 s is 86400000.5 ms")
                                                << 0.0;
    QTest::newRow("s, past the day") << 0 << "86400.001" << "Invalid value. Valid Range: 0 - 86400 s." << 0.0;
}

void TestEditorCore::typedFigures()
{
    QFETCH(int, unit);
    QFETCH(QString, figure);
    QFETCH(QString, message);
    QFETCH(double, ms);
    // Typed, the figure is the time exactly, or refused by name; never
    // rounded to another time.
    Editor e = digitalInput("1", 0);
    e.output(1, 4, 0).text("durationSec1_lineedit", figure).unit("durationSec1_cbx", unit);
    const EditorSave::FieldCheck check = EditorSave::checkFields(e.snapshot, {});
    QCOMPARE(check.message, message);
    QCOMPARE(check.stop, !message.isEmpty());
    QCOMPARE(check.marked, message.isEmpty() ? QStringList() : QStringList{"durationSec1_lineedit"});
    // The notice names the field it is about.
    QCOMPARE(check.field, message.isEmpty() ? QString() : QStringLiteral("durationSec1_lineedit"));
    if (message.isEmpty())
        QCOMPARE(EditorSave::buildCommand(e.snapshot).value("then1_cbx").toMap().value("duration").toDouble(), ms);
}

void TestEditorCore::fieldStageOrder()
{
    // One empty and one out of range: both marked, the range message.
    Editor e = digitalInput("  ", 0);
    // 1441 minutes is one past the day. The hold time of two blanks counts as empty, and the empty
    // lock-out field set below is hidden, so it is not marked.
    e.output(1, 4, 0).text("delayTimeSec1_lineedit", "1441").unit("delayTimeSec1_cbx", 2);
    e.action(2, 2, "Send a custom message").text("thenContent2_textedit", "");
    e.text("lockouttime_lineedit", "", false);
    EditorSave::FieldCheck check = EditorSave::checkFields(e.snapshot, {});
    // The empty message text of row 2 is not marked yet. It joins the marks in the second check,
    // once no figure is out of range.
    QCOMPARE(check.marked, (QStringList{"continuedSec_lineedit", "delayTimeSec1_lineedit"}));
    QCOMPARE(check.message, QString("Invalid value. Valid Range: 0 - 1440 min."));
    QVERIFY(check.stop);

    // Only empty fields: marked, and the first one said to be required; a
    // text of blanks is a message.
    e.text("delayTimeSec1_lineedit", "1");
    e.text("thenContent1_textedit", "   ");
    check = EditorSave::checkFields(e.snapshot, {});
    QCOMPARE(check.marked, (QStringList{"continuedSec_lineedit", "thenContent2_textedit"}));
    QCOMPARE(check.message, QString("This field is required."));
    // With several empty fields, the field named is the first of the marks.
    QCOMPARE(check.field, QString("continuedSec_lineedit"));
    QVERIFY(check.stop);
    // An emptied time alone is said as well.
    e.text("thenContent2_textedit", "Pump on");
    check = EditorSave::checkFields(e.snapshot, {});
    QCOMPARE(check.marked, QStringList{"continuedSec_lineedit"});
    QCOMPARE(check.message, QString("This field is required."));
    QCOMPARE(check.field, QString("continuedSec_lineedit"));

    // A channel condition without a channel.
    Editor channel;
    // Index -1 on the channel combo means that there is no channel to choose. This stops Save with
    // its own message, and no field is marked, since none could be corrected.
    channel.condition(11, "Channel").combo("mudbusChannelStatus_cbx", -1, "", QVariant());
    channel.combo("mudbusStatus_cbx", -1, "", QVariant()).text("continuedSecMudbus_lineedit", "1");
    channel.unit("continueTimeMudbus_cbx", 0).action(1, 3, "Send an alarm");
    check = EditorSave::checkFields(channel.snapshot, {});
    QCOMPARE(check.message, QString("Please add channels."));
    QVERIFY(check.marked.isEmpty());
}

void TestEditorCore::analogThresholds_data()
{
    QTest::addColumn<int>("comparison");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("message");  // empty: the threshold passes
    // With no scale passed in, 4 to 20 applies and both ends belong to it: 4 and 20 pass, 3.99 and
    // 20.01 do not.
    const QString scale = QStringLiteral("Invalid value: the input's scale is 4 to 20 mA. Valid Range: 4 - 20.");
    const QString empty = QStringLiteral("Invalid value: the field is empty.");
    QTest::newRow("above 4, default scale") << 0 << "4" << "" << "" << "" << "";
    QTest::newRow("above 20, default scale") << 0 << "20" << "" << "0" << "" << "";
    QTest::newRow("above 3.99") << 0 << "3.99" << "" << "" << "" << scale;
    QTest::newRow("below 20.01") << 1 << "20.01" << "" << "" << "" << scale;
    QTest::newRow("empty threshold") << 0 << "" << "" << "" << "" << empty;
    // Reading "five" as 0 would pass on this scale of -10 to 10, so the row proves that the text
    // is refused as such. The next row does the same for an empty field, with 0 as the scale's
    // upper end.
    QTest::newRow("not a number") << 1 << "five" << "" << "-10" << "10"
                                  << "Invalid value: \"five\" is not a number.";
    QTest::newRow("empty with a scale from 0 down") << 0 << "" << "" << "-5" << "0" << empty;
    QTest::newRow("device scale") << 0 << "-3" << "" << "-5" << "5" << "";
    QTest::newRow("past the device's scale") << 0 << "5.5" << "" << "-5" << "5"
                                             << "Invalid value: the input's scale is -5 to 5 mA. Valid Range: -5 - 5.";
    QTest::newRow("within 4 to 20") << 2 << "4" << "20" << "" << "" << "";
    // The lower threshold must be strictly below the upper one, so 7 to 7 is refused although both
    // are on the scale.
    QTest::newRow("within equal") << 2 << "7" << "7" << "" << ""
                                  << "Invalid value: the lower threshold must be below the upper one.";
    QTest::newRow("within 5 to 21") << 2 << "5" << "21" << "" << "" << scale;
    QTest::newRow("within, upper empty") << 2 << "5" << "" << "-40" << "40" << empty;
}

void TestEditorCore::analogThresholds()
{
    QFETCH(int, comparison);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(QString, message);
    Editor e;
    e.condition(9, "Analog1").combo("analogStatus_cbx", comparison, "", QVariant()).action(1, 3, "Send an alarm");
    // The second range field is set and visible even for above and below, where it is empty. It
    // must not be marked then, which the last check of the first branch covers.
    e.text(comparison == 2 ? "withMa1_lineedit" : "aboveMa_lineedit", first).text("withMa2_lineedit", second);
    // A duration out of range too: the threshold is reported first.
    e.text("continuedSecAnalog_lineedit", "99999").unit("continueTimeAnalog_cbx", 0);
    // The first two entries are the scale used for the input of condition 9; empty entries mean
    // the default scale.
    const EditorSave::FieldCheck check = EditorSave::checkFields(e.snapshot, {low, high, "", ""});
    QVERIFY(check.stop);
    if (!message.isEmpty()) {
        QCOMPARE(check.message, message);
        QVERIFY(check.marked.contains(comparison == 2 ? "withMa1_lineedit" : "aboveMa_lineedit"));
        // In a range both fields are marked, even when just one of them is at fault, as in 5 to
        // 21.
        QCOMPARE(check.marked.contains("withMa2_lineedit"), comparison == 2);
    } else {
        // Here the threshold passed, so the check went on to the duration: 99999 s is over 86400
        // and is the one field marked.
        QCOMPARE(check.message, QString("Invalid value. Valid Range: 0 - 86400 s."));
        QCOMPARE(check.marked, QStringList{"continuedSecAnalog_lineedit"});
    }
}

void TestEditorCore::modbusThresholds_data()
{
    QTest::addColumn<int>("comparison");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");  // empty: passes
    const QString upwards = QStringLiteral("Invalid value: the lower threshold must be below the upper one.");
    // A channel has no scale, so a negative number passes like any other.
    QTest::newRow("above a number") << 2 << "-1.5" << "" << "";
    QTest::newRow("below empty") << 3 << "" << "" << "Invalid value: the field is empty.";
    QTest::newRow("above text") << 2 << "high" << "" << "Invalid value: \"high\" is not a number.";
    QTest::newRow("within upwards") << 4 << "1" << "2" << "";
    QTest::newRow("within equal") << 4 << "2" << "2" << upwards;
    QTest::newRow("within downwards") << 4 << "3" << "2" << upwards;
    // True and false need no figure, so an empty threshold field is not an error for them.
    QTest::newRow("true takes no threshold") << 1 << "" << "" << "";
}

void TestEditorCore::modbusThresholds()
{
    QFETCH(int, comparison);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, message);
    Editor e;
    e.condition(11, "Channel").combo("mudbusChannelStatus_cbx", 0, "Level(1)", "1").action(1, 3, "Send an alarm");
    // The index is 0 in all rows and the text is empty, so the data alone decides which comparison
    // is checked.
    e.combo("mudbusStatus_cbx", 0, "", comparison);
    e.text(comparison == 4 ? "mudbusWithMa1_lineedit" : "mudbusAboveMa_lineedit", first);
    e.text("mudbusWithMa2_lineedit", second).text("continuedSecMudbus_lineedit", "1").unit("continueTimeMudbus_cbx", 0);
    const EditorSave::FieldCheck check = EditorSave::checkFields(e.snapshot, {});
    QCOMPARE(check.stop, !message.isEmpty());
    QCOMPARE(check.message, message);
}

void TestEditorCore::commandStage_data()
{
    QTest::addColumn<QVariantMap>("command");
    QTest::addColumn<int>("otherRow");
    QTest::addColumn<QVariantMap>("other");
    QTest::addColumn<QString>("message");
    auto command = [](const QVariantMap &condition, int a1, int a2, int a3) {
        return QVariantMap{{"if_cbx", condition},
                           {"then1_cbx", QVariantMap{{"index", a1}}},
                           {"then2_cbx", QVariantMap{{"index", a2}}},
                           {"then3_cbx", QVariantMap{{"index", a3}}}};
    };
    const QVariantMap input1Rising{{"index", 3}, {"inputLevel", 0}};
    const QString same("You have already created a command with the same trigger condition.");
    QTest::newRow("same input and level") << command(input1Rising, 4, 0, 0) << 5 << command(input1Rising, 1, 0, 0)
                                          << same;
    QTest::newRow("other level") << command(input1Rising, 4, 0, 0) << 5
                                 << command({{"index", 3}, {"inputLevel", 2}}, 1, 0, 0) << QString();
    // The stored command has no inputLevel and keeps its index as the text "3". It still counts as
    // the same trigger: a missing level reads as 0 and the text as a number.
    QTest::newRow("stored without a level") << command(input1Rising, 4, 0, 0) << 5
                                            << QVariantMap{{"if_cbx", QVariantMap{{"index", "3"}}}} << same;
    // The other command is at row 1, the row being edited. It is not compared with itself, or
    // saving a command again would be refused.
    QTest::newRow("the edited row itself") << command(input1Rising, 4, 0, 0) << 1 << command(input1Rising, 1, 0, 0)
                                           << QString();
    QTest::newRow("two weak signals") << command({{"index", 2}}, 4, 0, 0) << 0 << command({{"index", 2}}, 1, 0, 0)
                                      << same;
    // Time conditions may repeat, even at the same time, and so may received messages. A second
    // weak signal, in the row above, is refused.
    QTest::newRow("two times") << command({{"index", 1}, {"timeisTime", "01:00"}}, 4, 0, 0) << 0
                               << command({{"index", 1}, {"timeisTime", "01:00"}}, 1, 0, 0) << QString();
    QTest::newRow("two messages") << command({{"index", 7}}, 4, 0, 0) << 0 << command({{"index", 7}}, 1, 0, 0)
                                  << QString();
    // The repeat is found across the empty slot 2. Empty slots do not count as a repeat of each
    // other, as the rows with 4, 0, 0 show.
    QTest::newRow("output in slots 1 and 3") << command({{"index", 1}}, 4, 0, 4) << 0 << QVariantMap()
                                             << "Action can not be repeated.";
    QTest::newRow("three different") << command({{"index", 1}}, 4, 5, 6) << 0 << QVariantMap() << QString();
    // Condition 8 is the device restarting and action 6 restarts it, so the command would trigger
    // itself without end. The check covers slot 3 as well as slot 1.
    QTest::newRow("restart on restart, slot 3") << command({{"index", 8}}, 4, 0, 6) << 0 << QVariantMap()
                                                << "Failed to save,Improper operation.";
}

void TestEditorCore::commandStage()
{
    QFETCH(QVariantMap, command);
    QFETCH(int, otherRow);
    QFETCH(QVariantMap, other);
    QFETCH(QString, message);
    QVariantList list;
    // Eight rows without a command, one of which is then replaced by the other command. The 1
    // passed to checkCommand is the row being edited.
    for (int i = 0; i < 8; ++i)
        list << QVariantMap();
    list[otherRow] = other;
    QCOMPARE(EditorSave::checkCommand(command, list, 1), message);
}

void TestEditorCore::emptyCommand_data()
{
    QTest::addColumn<int>("condition");
    QTest::addColumn<int>("actionIndex");
    QTest::addColumn<bool>("empty");
    QTest::newRow("no condition") << 0 << 1 << true;
    QTest::newRow("no first action") << 2 << 0 << true;
    QTest::newRow("first action without a current item") << 2 << -1 << true;
    QTest::newRow("a command") << 2 << 1 << false;
}

void TestEditorCore::emptyCommand()
{
    QFETCH(int, condition);
    QFETCH(int, actionIndex);
    QFETCH(bool, empty);
    Editor e;
    // The item data is 6 for index 0 too, and that row still counts as empty, so the index
    // decides. At -1 there is no current item and therefore no data.
    e.condition(condition, "x").combo("then1_cbx", actionIndex, "", actionIndex < 0 ? QVariant() : QVariant(6));
    QCOMPARE(EditorSave::isEmptyCommand(e.snapshot), empty);
}

void TestEditorCore::everyFieldAtAndPastItsLimits_data()
{
    QTest::addColumn<EditorSnapshot>("editor");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");  // "-": passes
    const QString pass = QStringLiteral("-");
    // 253 times é, which takes one byte in a single-byte encoding but two in UTF-8. That it passes
    // at a limit of 253 bytes shows that the length is counted in the device's encoding and not in
    // UTF-8.
    const QString e233(253, QChar(0xe9));
    // The rows come from the field table itself, so a field added there is tested at the limits of
    // its form without a change here.
    for (const EditorFields::Field &f : EditorFields::fields()) {
        auto row = [&](const char *what, const QString &text, bool edited, const QString &message, int unit = 0) {
            QTest::addRow("%s %s", qPrintable(f.widget), what) << showing(f, text, edited, unit).snapshot << f.widget
                                                                << message;
        };
        // Used in the threshold case alone, where a name without the mudbus prefix is an analog
        // field and therefore has a scale.
        const bool analog = !f.widget.startsWith(QLatin1String("mudbus"));
        switch (f.form) {
        case EditorFields::Form::Time:
            // The editor's day for what is typed, the device's 32 bits of
            // milliseconds for what it stored.
            row("a day", "86400", true, pass);
            row("a day and a second, typed", "86401", true, QStringLiteral("Invalid value. Valid Range: 0 - 86400 s."));
            // 4294967.295 s is 4294967295 ms, which is 2^32 - 1. The same text would fail as
            // typed, since it is far beyond a day; edited being false is what lets it pass.
            row("the device's largest, stored", "4294967.295", false, pass);
            row("a millisecond past the device's largest, stored", "4294967.296", false,
                QStringLiteral("Invalid value. Valid Range: 0 - 4294967.295 s."));
            // The last argument picks milliseconds as the unit. A stored value has to be whole
            // just as a typed one does.
            row("a fraction of the device's millisecond", "1500.5", false,
                QStringLiteral("Invalid value: the device keeps times in whole milliseconds, and 1500.5 ms is not whole."), 1);
            break;
        case EditorFields::Form::Counter:
            // A counter has no unit and no editor limit of its own: even typed it may go up to
            // 2^32 - 1.
            row("the device's largest", "4294967295", true, pass);
            row("one past the device's largest", "4294967296", true,
                QStringLiteral("Invalid value. Valid Range: 0 - 4294967295."));
            break;
        case EditorFields::Form::Threshold:
            if (analog) {
                // The lower field is tested at 4, because its partner stands at 20 and an equal
                // pair would be refused. The other fields are tested at 20.
                row("at the scale's end", f.widget == QLatin1String("withMa1_lineedit") ? "4" : "20", true, pass);
                row("past the scale, typed", f.widget == QLatin1String("withMa1_lineedit") ? "3.9" : "20.1", true,
                    QStringLiteral("Invalid value: the input's scale is 4 to 20 mA. Valid Range: 4 - 20."));
            }
            // Leaving out the first letter matches both withMa1 and mudbusWithMa1, whose w differ
            // in case. These lower fields get -FLT_MAX and the others FLT_MAX, which keeps a range
            // in order. An analog value passes here too, since the scale is not applied to a
            // stored one.
            row("the float's largest, stored",
                QString::number(f.widget.contains(QLatin1String("ithMa1")) ? double(-FLT_MAX) : double(FLT_MAX), 'f', 0),
                false, pass);
            // FLT_MAX is about 3.4028e38, so 3.5e38 is just past it. A threshold may be written
            // with an exponent, unlike a time, and is therefore refused for its size and not as
            // text.
            row("past the float's range, stored", "3.5e38", false,
                QStringLiteral("Invalid value: 3.5e38 is past what the device holds."));
            row("no number", "1,5", true, QStringLiteral("Invalid value: \"1,5\" is not a number."));
            break;
        case EditorFields::Form::Text:
            row("the editor's 60 characters", QString(60, QLatin1Char('a')), true, pass);
            row("the device's 253 bytes, stored", e233, false, pass);
            // One more character makes 254 bytes. The limit for a stored text is in bytes, while
            // the editor's 60 is in characters.
            row("a byte past the device's, stored", e233 + QLatin1Char('a'), false,
                "The text is too long: the device keeps at most 253 bytes.");
            row("a character the device's encoding lacks", QString::fromUtf8("Pumpe \u6cf5"), true,
                QString::fromUtf8("The device cannot store the character \"\u6cf5\"."));
            break;
        }
    }
}

void TestEditorCore::everyFieldAtAndPastItsLimits()
{
    QFETCH(EditorSnapshot, editor);
    QFETCH(QString, field);
    QFETCH(QString, message);
    const EditorSave::FieldCheck check = EditorSave::checkFields(editor, {});
    if (message == QLatin1String("-")) {
        // On a failure the message and the marked fields are printed together, as the row's name
        // tells just which field was meant to pass.
        QVERIFY2(!check.stop, qPrintable(check.message + check.marked.join(QLatin1Char(' '))));
        return;
    }
    QVERIFY(check.stop);
    // Tested with contains and not for equality, because a fault in a range marks its partner as
    // well.
    QVERIFY2(check.marked.contains(field), qPrintable(check.marked.join(QLatin1Char(' '))));
    QCOMPARE(check.message, message);
}

// Supplies a main with a QCoreApplication and no GUI, so the test runs without a display. The moc
// output is included below it because the class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestEditorCore)
#include "tst_editorcore.moc"
