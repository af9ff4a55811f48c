// The RK44-P4 page's rules without a window: the shown texts, the layouts, the
// checks of the four saves and of a channel fetch at their boundaries, and the
// request maps with their value types.

#include "pages/p4/core/p4rules.h"

#include <QtTest>

using namespace P4Rules;

namespace {

// The fullwidth colon U+FF1A stands between label and limits in the range messages. Messages are
// compared as whole strings, so an ASCII colon here would fail each row built with it.
const QString kRange = QStringLiteral("\uFF1A");

// Only the report interval varies here. The AI poll of 60 counts as in use, yet a report of 60
// still passes, because firmware 02.00 does not demand a poll below the report. Passwords, id and
// description keep their defaults.
BasicInput basic(const QString &report)
{
    BasicInput in;
    in.reportInterval = {report, true};
    in.aiPollInterval = {QStringLiteral("60"), true};
    in.firmware = QStringLiteral("02.00");
    return in;
}

// The poll starts as shown and the power time as hidden, with a number that converts. The power
// box keeps its default, and aiMapIsExact relies on that being off when it expects a power time of
// 0.
AiInput ai(const QString &poll, const QString &report = QStringLiteral("600"))
{
    AiInput in;
    in.pollInterval = {poll, true};
    in.reportInterval = report;
    in.powerTime = {QStringLiteral("100"), false};
    return in;
}

// An RS485 tab as the device shows it: every field in range, power and
// bridge off.
SerialInput serial()
{
    // A serial check row replaces one field of this input, so the remaining values must pass by
    // themselves. Otherwise an earlier field's message would hide the one under test.
    SerialInput in;
    in.enable = true;
    in.type = QStringLiteral("RS485 (Modbus Master)");
    in.baudRate = QStringLiteral("9600");
    in.dataBits = QStringLiteral("8");
    in.stopBits = QStringLiteral("1");
    in.parity = QStringLiteral("0");
    // A hidden field still holds a number here, because the checks reject text that does not
    // convert even while the field is hidden, as the "poll hidden, empty" row shows.
    in.pollInterval = {QStringLiteral("60"), false};
    in.reportInterval = QStringLiteral("600");
    in.executionInterval = {QStringLiteral("30"), true};
    in.responseTime = {QStringLiteral("500"), true};
    in.retryCount = {QStringLiteral("3"), true};
    in.powerTime = {QStringLiteral("5"), false};
    in.bridgePort = {QStringLiteral("10"), false};
    return in;
}

// No failure becomes a null string, which Qt compares equal to an empty one. A data row therefore
// writes "" as its message to say that the input passes.
QString messageOf(const std::optional<Failure> &f)
{
    return f ? f->message : QString();
}

// The initializers are positional: in use, id, name, slave, address, quantity. Slave 1, address 0
// and quantity 2 lie inside their ranges, so a row fails only through the field a test replaces
// afterwards.
ChannelRowInput goodRow(const QString &id)
{
    return {true, id, QStringLiteral("Flow"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2")};
}

} // namespace

// Qt Test finds the tests through the private slots. A slot with a partner ending in _data runs
// once per row of that partner, and QFETCH reads the columns by name, so column names and types
// must agree on both sides.
class TestP4Rules : public QObject
{
    Q_OBJECT

private slots:
    void decimals_data();
    void decimals();
    void shownTexts_data();
    void shownTexts();
    void typeCodes();
    void gpio2Frames_data();
    void gpio2Frames();
    void serialLayouts_data();
    void serialLayouts();
    void counterTexts();

    void basicChecks_data();
    void basicChecks();
    void basicMapIsExact();
    void aiChecks_data();
    void aiChecks();
    void aiMapIsExact();
    void gpioMapIsExact_data();
    void gpioMapIsExact();
    void serialChecks_data();
    void serialChecks();
    void serialMapIsExact();
    void rowChecks_data();
    void rowChecks();
    void fetchChecksAndMap_data();
    void fetchChecksAndMap();

};

// The rows separate text that is not a number from numbers that are merely unusual. A failed
// conversion expects the value 0, which is what decimalOr0 gives in that case.
void TestP4Rules::decimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<qint64>("value");
    QTest::newRow("number") << "60" << true << qint64(60);
    QTest::newRow("empty") << "" << false << qint64(0);
    // The text is not evaluated as a sum, nor cut at the plus to give 1; it fails as a whole.
    QTest::newRow("plus between digits") << "1+2" << false << qint64(0);
    QTest::newRow("letters") << "abc" << false << qint64(0);
    // A node's 32-bit values pass no int on their way.
    QTest::newRow("32-bit, above 2^31") << "3000000000" << true << qint64(3000000000LL);
    // The largest signed 64-bit value is 9223372036854775807. This text lies above it and has to
    // fail rather than wrap or saturate.
    QTest::newRow("too large for 64 bits") << "99999999999999999999" << false << qint64(0);
    QTest::newRow("negative") << "-5" << true << qint64(-5);
}

// Both functions get the same text because decimalOr0 alone cannot tell a failed conversion from a
// genuine zero. The optional returned by decimal makes that distinction.
void TestP4Rules::decimals()
{
    QFETCH(QString, text);
    QFETCH(bool, converts);
    QFETCH(qint64, value);
    QCOMPARE(decimal(text).has_value(), converts);
    QCOMPARE(decimalOr0(text), value);
}

// The functions under test are called while the table is built, so the first column already holds
// their results and the test body only compares. A breakpoint in the body comes too late to see
// the call.
void TestP4Rules::shownTexts_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("level high") << levelText("1") << "High";
    QTest::newRow("level low") << levelText("0") << "Low";
    // An empty value shows two em dashes instead of a text such as Low, so a missing reading stays
    // distinct from a level of 0.
    QTest::newRow("level none") << levelText("") << QString("\u2014\u2014");
    QTest::newRow("analog mA") << analogText("12.5", 0) << "12.5 mA";
    QTest::newRow("analog V") << analogText("12.5", 1) << "12.5 V";
    // Type 0 gives mA and type 1 gives V. The index -1, which a combo box without a selection has,
    // falls on the V side instead of dropping the unit.
    QTest::newRow("analog without a type") << analogText("3.27", -1) << "3.27 V";
    QTest::newRow("analog none") << analogText("", 0) << QString("\u2014\u2014");
}

void TestP4Rules::shownTexts()
{
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QCOMPARE(shown, expected);
}

// The list position and the channel type code are different numbers, and both directions of the
// mapping are pinned. A code sent or read as if it were a position would select the wrong type.
void TestP4Rules::typeCodes()
{
    // Positions 0 to 2 and 8 to 11 equal their codes, but the middle is rearranged: position 3
    // holds code 6, position 4 holds 7, and positions 5 to 7 hold 3 to 5.
    const std::array<int, 12> expected{0, 1, 2, 6, 7, 3, 4, 5, 8, 9, 10, 11};
    QCOMPARE(channelTypeCodes(), expected);
    // The inverse has to lead back to the starting position: code 6 gives index 3, and code 3
    // gives index 5.
    for (int i = 0; i < 12; ++i)
        QCOMPARE(channelTypeIndex(expected[size_t(i)]), i);
    // The codes end at 11, so 12 is the first unknown one above them. It gives -1 and not a
    // position that would show some other type.
    QCOMPARE(channelTypeIndex(12), -1);
}

// One character per frame lets a row state a third condition besides shown and hidden. Without a
// selected item the pull frame is hidden while the other three are left as they were.
void TestP4Rules::gpio2Frames_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("frames");   // pull status keepLast value: 1 shown, 0 hidden, - unchanged
    QTest::newRow("Digital Input2") << 0 << "1100";
    QTest::newRow("Digital Output2") << 1 << "0100";
    QTest::newRow("Counter") << 2 << "0011";
    QTest::newRow("no item") << -1 << "0---";
}

void TestP4Rules::gpio2Frames()
{
    QFETCH(int, index);
    QFETCH(QString, frames);
    // The qualifier is needed: inside this member function the plain name finds the test method
    // itself, which hides the function from the namespace.
    const Gpio2Frames f = P4Rules::gpio2Frames(index);
    // The outer test asks whether the optional holds a value, the inner one reads it. Testing only
    // the optional would report a frame that is to be hidden as shown, since an engaged optional
    // is true even when it holds false.
    auto code = [](const std::optional<bool> &v) { return v ? (*v ? '1' : '0') : '-'; };
    QString got;
    // The pull frame is a plain bool and so has no unchanged state. The characters must be
    // appended in the order of the column comment in the data function.
    got += f.pull ? '1' : '0';
    got += code(f.status);
    got += code(f.counterKeepLast);
    got += code(f.counterValue);
    QCOMPARE(got, frames);
}

// The RS485 rows show the power frame although powerSupported is false, while on RS232 the frame
// follows that flag. The first RS232 row also has the bridge on, to prove that the bridge port
// stays hidden there.
void TestP4Rules::serialLayouts_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("powerSupported");
    QTest::addColumn<bool>("bridge");
    QTest::addColumn<QString>("shown");   // power channels timing bridgePort rs232Save rs485Save
    QTest::newRow("RS485") << 0 << false << false << "111001";
    QTest::newRow("RS485 with bridge") << 0 << false << true << "111101";
    QTest::newRow("RS232") << 1 << false << true << "000010";
    QTest::newRow("RS232 with power") << 1 << true << false << "100010";
}

void TestP4Rules::serialLayouts()
{
    QFETCH(int, index);
    QFETCH(bool, powerSupported);
    QFETCH(bool, bridge);
    QFETCH(QString, shown);
    const std::optional<SerialLayout> l = serialLayout(index, powerSupported, bridge);
    // QVERIFY leaves the function on failure, so the layout is not dereferenced below when there
    // is none.
    QVERIFY(l);
    QString got;
    // The order of this list gives each digit of the shown column its meaning. Reordering it
    // without the data rows would compare one frame with another's expectation.
    for (bool b : {l->powerFrame, l->channelGroup, l->timingFrames, l->bridgePortFrame, l->rs232SaveFrame,
                   l->rs485SaveButton})
        got += b ? '1' : '0';
    QCOMPARE(got, shown);
    // An index of -1 gives no layout. Both flags are true, so neither of them can bring one about.
    // The check does not depend on the data and repeats with each row.
    QVERIFY(!serialLayout(-1, true, true));
}

// Two directions are covered: the counter's state value gives the button text, and the button text
// gives the value to send. An empty state is treated like 0 and offers Start.
void TestP4Rules::counterTexts()
{
    QCOMPARE(counterButtonText("1"), QString("Stop"));
    QCOMPARE(counterButtonText("0"), QString("Start"));
    QCOMPARE(counterButtonText(""), QString("Start"));
    QCOMPARE(toggledCounterButtonText("Start"), QString("Stop"));
    QCOMPARE(toggledCounterButtonText("Stop"), QString("Start"));
    // The value comes from the text on the button: exactly "Start" gives 2 and the other texts
    // tried give 1. The comparison is case-sensitive, so "start" also gives 1, and changing the
    // button's wording would change what is sent.
    QCOMPARE(counterStartValue("Start"), 2);
    QCOMPARE(counterStartValue("Stop"), 1);
    QCOMPARE(counterStartValue("start"), 1);
}

// The rows sit on both sides of each limit. A row that breaks several rules also fixes the order
// of the checks, because only one message comes back.
void TestP4Rules::basicChecks_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("aiPoll");
    QTest::addColumn<bool>("aiPollInUse");
    QTest::addColumn<QStringList>("passwords");   // empty: box unchecked; else old, new, confirm
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("mark");

    const QString report = "Report Interval Range" + kRange + "60-65535.";
    const QString six = "New Password: Please enter a 6-character password.";
    const QString oldSix = "Old Password: Please enter a 6-character password.";
    const int none = int(Mark::None);
    const int reportMark = int(Mark::ReportInterval);
    const int aiMark = int(Mark::AiPollInterval);
    QTest::newRow("report 59") << "59" << "02.00" << "30" << true << QStringList() << report << reportMark;
    QTest::newRow("report 60") << "60" << "02.00" << "30" << true << QStringList() << "" << none;
    QTest::newRow("report 65535") << "65535" << "02.00" << "30" << true << QStringList() << "" << none;
    QTest::newRow("report 65536") << "65536" << "02.00" << "30" << true << QStringList() << report << reportMark;
    QTest::newRow("report empty") << "" << "02.00" << "30" << true << QStringList() << report << reportMark;
    QTest::newRow("report 1+2") << "1+2" << "02.00" << "30" << true << QStringList() << report << reportMark;
    // Firmware 01.44 demands a poll strictly below the report interval: 60 against 60 fails and 60
    // against 61 passes. The same equal pair is accepted with firmware 02.00.
    QTest::newRow("firmware 1.x, poll equals report")
        << "60" << "01.44" << "60" << true << QStringList()
        << "The AI data polling interval should be less than the reporting interval." << aiMark;
    QTest::newRow("firmware 1.x, poll below report") << "61" << "01.44" << "60" << true << QStringList() << "" << none;
    QTest::newRow("firmware 2.0, poll equals report") << "60" << "02.00" << "60" << true << QStringList() << "" << none;
    // A poll that is not in use is not compared, even on a version below 2: 600 against a report
    // of 60 would fail otherwise.
    QTest::newRow("firmware 1.50 hides the poll") << "60" << "01.50" << "600" << false << QStringList() << "" << none;
    // The new passwords are too short as well, yet the old one is reported, so its length is
    // checked first. Password failures mark no field.
    QTest::newRow("old password of 5") << "600" << "02.00" << "30" << true << QStringList{"12345", "65", "65"}
                                       << oldSix << none;
    // Both new passwords have five characters and would also fail on length. The expected text
    // shows that the match is checked before the length.
    QTest::newRow("new passwords differ")
        << "600" << "02.00" << "30" << true << QStringList{"123456", "65432", "65431"}
        << "New Password and Confirm Password do not match." << none;
    QTest::newRow("new password of 5") << "600" << "02.00" << "30" << true
                                       << QStringList{"123456", "65432", "65432"} << six << none;
    // "65432 " has six characters with its blank, so the length rule passes and the character rule
    // is reached. The password must not be trimmed before this, or the length message would appear
    // instead.
    QTest::newRow("new password with a blank")
        << "600" << "02.00" << "30" << true << QStringList{"123456", "65432 ", "65432 "}
        << "New Password: A password holds no blank, no hyphen and no character the device cannot keep." << none;
    QTest::newRow("new password") << "600" << "02.00" << "30" << true
                                  << QStringList{"123456", "654321", "654321"} << "" << none;
}

void TestP4Rules::basicChecks()
{
    QFETCH(QString, report);
    QFETCH(QString, firmware);
    QFETCH(QString, aiPoll);
    QFETCH(bool, aiPollInUse);
    QFETCH(QStringList, passwords);
    QFETCH(QString, message);
    QFETCH(int, mark);
    BasicInput in = basic(report);
    in.firmware = firmware;
    in.aiPollInterval = {aiPoll, aiPollInUse};
    // An empty list leaves the change box at its default. A list that is not empty needs three
    // entries, as indexes 0 to 2 are read without a further test.
    if (!passwords.isEmpty()) {
        in.changePassword = true;
        in.oldPassword = passwords[0];
        in.newPassword = passwords[1];
        in.confirmPassword = passwords[2];
    }
    const std::optional<Failure> f = checkBasic(in);
    QCOMPARE(messageOf(f), message);
    // A passing input and a failure that belongs to no field both compare as Mark::None; the
    // message compared just above tells them apart.
    QCOMPARE(int(f ? f->mark : Mark::None), mark);
}

// Comparing the whole map also catches a key too many or too few, and keys count letter by letter.
// The blanks around id, description and interval show that these texts are trimmed: " 600 " is
// sent as "600".
void TestP4Rules::basicMapIsExact()
{
    BasicInput in = basic(" 600 ");
    in.deviceId = " RK44P4 ";
    in.description = " pump house ";
    in.outEn2 = true;
    in.keepPower = 2;
    const QVariantMap map = basicMap(in);
    const QVariantMap expected{{"oldPwd", ""},           {"newPwd", ""},          {"reNewPwd", ""},
                               {"deviecId", "RK44P4"},   {"description", "pump house"},
                               {"reportingInterval", "600"}, {"outEn1", 0},    {"outEn2", 1},
                               {"keepPower", 2},         {"setType", "basic"}};
    QCOMPARE(map, expected);
    // Equality of variants can convert between types, so equal maps do not prove how a value is
    // stored. The two type checks pin the enable flag as an int and the interval as a string.
    QCOMPARE(map.value("outEn1").userType(), int(QMetaType::Int));
    QCOMPARE(map.value("reportingInterval").userType(), int(QMetaType::QString));
}

// The range rows use a report interval of 9000, above the largest poll of 3600, so that the rule
// about the reporting interval cannot interfere with them.
void TestP4Rules::aiChecks_data()
{
    QTest::addColumn<QString>("poll");
    QTest::addColumn<bool>("pollShown");
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("power");
    QTest::addColumn<QString>("powerTime");
    QTest::addColumn<QString>("message");

    const QString range = "Data Polling Interval Range" + kRange + "5-3600.";
    const QString power = "Power Output Time Range" + kRange + "0-5000.";
    const QString below = "The data polling interval should be less than the reporting interval.";
    QTest::newRow("poll 4") << "4" << true << "9000" << false << "" << range;
    QTest::newRow("poll 5") << "5" << true << "9000" << false << "" << "";
    QTest::newRow("poll 3600") << "3600" << true << "9000" << false << "" << "";
    QTest::newRow("poll 3601") << "3601" << true << "9000" << false << "" << range;
    QTest::newRow("poll empty") << "" << true << "9000" << false << "" << range;
    QTest::newRow("poll equals report") << "600" << true << "600" << false << "" << below;
    // Hiding the poll switches off its range and the comparison with the report, so 0 and 900
    // pass. The text must still convert: "abc" gets the range message even while hidden.
    QTest::newRow("hidden poll out of range") << "0" << false << "600" << false << "" << "";
    QTest::newRow("hidden poll above report") << "900" << false << "600" << false << "" << "";
    QTest::newRow("hidden poll not a number") << "abc" << false << "600" << false << "" << range;
    QTest::newRow("power 5000") << "60" << true << "600" << true << "5000" << "";
    QTest::newRow("power 5001") << "60" << true << "600" << true << "5001" << power;
    QTest::newRow("power time empty") << "60" << true << "600" << true << "" << power;
    // With power off the time is not judged, so 6000 passes although the limit is 5000.
    QTest::newRow("power off, time 6000") << "60" << true << "600" << false << "6000" << "";
}

void TestP4Rules::aiChecks()
{
    QFETCH(QString, poll);
    QFETCH(bool, pollShown);
    QFETCH(QString, report);
    QFETCH(bool, power);
    QFETCH(QString, powerTime);
    QFETCH(QString, message);
    // The helper builds the poll as shown, so the row's own state has to be written after the
    // call.
    AiInput in = ai(poll, report);
    in.pollInterval.shown = pollShown;
    in.power = power;
    // The time's frame follows the power box.
    in.powerTime = {powerTime, power};
    QCOMPARE(messageOf(checkAi(in)), message);
}

// Enable flags turn from bool into 0 or 1, and the poll text "60" becomes a number, unlike the
// basic map, where the interval stays a string.
void TestP4Rules::aiMapIsExact()
{
    AiInput in = ai("60");
    in.ai1Enable = true;
    in.ai2Type = 1;
    // With the box off the map sends 0, not the 6000 left in the edit. A stale text therefore
    // never reaches the device through this input.
    in.powerTime = {"6000", false};
    const QVariantMap expected{{"ai1Enable", 1},           {"ai2Enable", 0},   {"ai1type", 0},
                               {"ai2type", 1},             {"dataCollectInterval", 60},
                               {"aiPowerTime", 0},         {"setType", "ai"}};
    QCOMPARE(aiMap(in), expected);
    // The same input with the box on sends the typed time as a number, which shows that the 0
    // before came from the box.
    in.power = true;
    in.powerTime = {"250", true};
    QCOMPARE(aiMap(in).value("aiPowerTime"), QVariant(250));
}

// The two pulls always differ within a row, so a map that mixed up the inputs would fail.
void TestP4Rules::gpioMapIsExact_data()
{
    QTest::addColumn<int>("pull1");
    QTest::addColumn<int>("pull2");
    QTest::addColumn<bool>("keep");
    QTest::newRow("pull up, pull down, keep") << 0 << 1 << true;
    QTest::newRow("pull down, pull up") << 1 << 0 << false;
}

// The combo index and the value sent are opposites: index 0, pull up, sends 1 and index 1, pull
// down, sends 0. Sending the index itself would reverse the pull.
void TestP4Rules::gpioMapIsExact()
{
    QFETCH(int, pull1);
    QFETCH(int, pull2);
    QFETCH(bool, keep);
    GpioInput in;
    in.gpio1Enable = true;
    in.gpio2Type = 2;
    in.gpio1PullIndex = pull1;
    in.gpio2PullIndex = pull2;
    in.keepLastValue = keep;
    const QVariantMap map = gpioMap(in);
    const QVariantMap expected{{"gpio1Enable", 1},          {"gpio2Enable", 0},       {"gpio1Type", 0},
                               {"gpio2Type", 2},            {"gpio1Pull", pull1 == 0 ? 1 : 0},
                               {"gpio2Pull", pull2 == 0 ? 1 : 0}, {"gpioKeepLastValue", keep},
                               {"setType", "gpio"}};
    QCOMPARE(map, expected);
    // This flag travels as a bool while the enable flags beside it are ints. Equality of the maps
    // could hide the difference, so the type is checked by itself.
    QCOMPARE(map.value("gpioKeepLastValue").userType(), int(QMetaType::Bool));
}

// Each row names one field and gives its text and visibility; the test puts them into an otherwise
// valid input. The field column is only a selector for the branches in serialChecks.
void TestP4Rules::serialChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("message");

    const QString exec = "Execution Interva Range" + kRange + "10-1000.";
    const QString resp = "Max Resp Time Range" + kRange + "10-1000.";
    const QString retry = "Max Retry Times Range" + kRange + "0-5.";
    const QString power = "Power Output Time Range" + kRange + "1-5000.";
    // The port message has an ASCII colon and two intervals, unlike its neighbours: 85 lies
    // between the limits but is refused.
    const QString port = "Port Range: 2-84,86-223.";
    const QString poll = "Data Polling Interval Range" + kRange + "0-86400.";
    const QString below = "The data polling interval should be less than the reporting interval.";
    QTest::newRow("execution 9") << "execution" << "9" << true << exec;
    QTest::newRow("execution 10") << "execution" << "10" << true << "";
    QTest::newRow("execution 1000") << "execution" << "1000" << true << "";
    QTest::newRow("execution 1001") << "execution" << "1001" << true << exec;
    QTest::newRow("execution empty") << "execution" << "" << true << exec;
    QTest::newRow("response 9") << "response" << "9" << true << resp;
    QTest::newRow("response 1000") << "response" << "1000" << true << "";
    QTest::newRow("response 1001") << "response" << "1001" << true << resp;
    QTest::newRow("retry 5") << "retry" << "5" << true << "";
    QTest::newRow("retry 6") << "retry" << "6" << true << retry;
    QTest::newRow("retry empty") << "retry" << "" << true << retry;
    // A hidden retry count escapes the range, so 99 passes, but not the conversion: the next row's
    // "x" still gives the range message.
    QTest::newRow("retry 99 hidden on RS232") << "retry" << "99" << false << "";
    QTest::newRow("retry hidden, not a number") << "retry" << "x" << false << retry;
    // The lower limit is 1 on this tab, where the AI tab's message starts at 0.
    QTest::newRow("power time 0") << "power" << "0" << true << power;
    QTest::newRow("power time 1") << "power" << "1" << true << "";
    QTest::newRow("power time 5000") << "power" << "5000" << true << "";
    QTest::newRow("power time 5001") << "power" << "5001" << true << power;
    QTest::newRow("power time hidden 0") << "power" << "0" << false << "";
    // The refused ports lie just outside the two intervals 2-84 and 86-223, plus the empty text.
    // The temporary name string may end with the statement, since newRow keeps its own copy.
    for (const char *p : {"1", "85", "224", ""})
        QTest::newRow(qPrintable(QString("port %1").arg(p))) << "port" << p << true << port;
    // The accepted ports are the four ends of the two intervals, so an end taken as exclusive
    // would show up here.
    for (const char *p : {"2", "84", "86", "223"})
        QTest::newRow(qPrintable(QString("port %1").arg(p))) << "port" << p << true << "";
    QTest::newRow("port 1 hidden") << "port" << "1" << false << "";
    QTest::newRow("poll 86400") << "poll" << "86400" << true << "";
    QTest::newRow("poll 86401") << "poll" << "86401" << true << poll;
    QTest::newRow("poll equal to report") << "poll" << "600" << true << below;
    QTest::newRow("poll hidden, empty") << "poll" << "" << false << poll;
}

void TestP4Rules::serialChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, shown);
    QFETCH(QString, message);
    SerialInput in = serial();
    // The report lies one above the largest poll, so 86400 passes both rules. A poll of 86401
    // breaks both and is expected to give the range message, which shows that the range is checked
    // before the comparison.
    in.reportInterval = "86401";
    if (field == "poll" && text == "600")
        in.reportInterval = "600";
    // The visibility comes from the row and not from the boxes set below. "power time hidden 0"
    // therefore runs with power on, and passes because the field is hidden.
    Field f{text, shown};
    if (field == "execution")
        in.executionInterval = f;
    else if (field == "response")
        in.responseTime = f;
    else if (field == "retry")
        in.retryCount = f;
    else if (field == "power")
        in.power = true, in.powerTime = f;
    else if (field == "port")
        in.bridge = true, in.bridgePort = f;
    else
        in.pollInterval = f;
    QCOMPARE(messageOf(checkSerialFields(in)), message);
}

// The input differs from the helper's in the places where the map converts something: a power time
// with the box off, a port with blanks around it and a bridge that is on.
void TestP4Rules::serialMapIsExact()
{
    SerialInput in = serial();
    in.powerTime = {"250", true};
    in.bridgePort = {" 12 ", true};
    in.bridge = true;
    // The cached channel rows go into channelData as they are. A row with arbitrary content is
    // enough to show that the map neither filters nor rebuilds them.
    const QVariantList rows{QVariantMap{{"num", 3}, {"name0", "Flow"}}};
    in.channelCache = rows;
    const QVariantMap expected{{"serialEnable", 1},
                               {"baudrate", "9600"},
                               {"databits", "8"},
                               {"stopbits", "1"},
                               {"parity", "0"},
                               {"dataCollectInterval", 60},
                               {"executionInterval", 30},
                               {"maxRespTime", 500},
                               {"maxRetryTime", 3},
                               {"channelData", rows},
                               {"serialPower", false},
                               {"serialPowerTime", 0},
                               {"serialRs485BridgeEnable", 1},
                               {"serialRs485BridgePort", "12"},
                               {"serialType", "RS485 (Modbus Master)"},
                               {"setType", "serial"}};
    const QVariantMap map = serialMap(in);
    QCOMPARE(map, expected);
    // Power is a bool while the bridge flag is expected as the int 1. Variant equality may accept
    // either type, so the bool is pinned separately.
    QCOMPARE(map.value("serialPower").userType(), int(QMetaType::Bool));
    // With power on the typed 250 is sent; with power off the map above held 0 although the edit
    // had the same text.
    in.power = true;
    QCOMPARE(serialMap(in).value("serialPowerTime"), QVariant(250));
}

// The marked column tells whether a cell is to be highlighted. A missing id fails without a mark,
// the other failures mark one cell.
void TestP4Rules::rowChecks_data()
{
    QTest::addColumn<int>("badRow");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("marked");
    QTest::newRow("no id") << 1 << "id" << "" << QString("Valid Range" + kRange + "1-8.") << false;
    QTest::newRow("empty name") << 2 << "name" << "" << QString("Only 0-9, a-z, A-Z, Chinese characters, hyphen (-), "
                                                            "uderscore (_) and blanks are allowed.") << true;
    QTest::newRow("slave 256") << 0 << "slave" << "256" << QString("Valid Range" + kRange + "0-255.") << true;
    QTest::newRow("slave 1+2") << 0 << "slave" << "1+2" << QString("Valid Range" + kRange + "0-255.") << true;
    QTest::newRow("address 65535") << 0 << "address" << "65535" << QString("Valid Range" + kRange + "0-65534.") << true;
    QTest::newRow("quantity 0") << 0 << "quantity" << "0" << QString("Valid Range" + kRange + "1-9.") << true;
    QTest::newRow("quantity 10") << 0 << "quantity" << "10" << QString("Valid Range" + kRange + "1-9.") << true;
    // Slave 255 is the upper limit and passes, so this row covers a table that has no failure at
    // all.
    QTest::newRow("all in range") << 0 << "slave" << "255" << QString() << false;
}

void TestP4Rules::rowChecks()
{
    QFETCH(int, badRow);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, marked);
    // Rows that are not filled below keep their default content. The "all in range" row passes
    // with them present, so defaults do not count as failures. Index 5 is written later, so
    // kChannelRows must be above 5.
    std::array<ChannelRowInput, kChannelRows> rows;
    for (int r = 0; r < 3; ++r)
        rows[size_t(r)] = goodRow(QString::number(r + 1));
    // A reference is needed here, since a copy would leave the array unchanged and the check would
    // see only good rows.
    ChannelRowInput &bad = rows[size_t(badRow)];
    if (field == "id") bad.id = text;
    if (field == "name") bad.name = text;
    if (field == "slave") bad.slaveId = text;
    if (field == "address") bad.address = text;
    if (field == "quantity") bad.quantity = text;
    // Rows out of use are not looked at, whatever they hold.
    rows[5] = {false, "", "", "999", "", ""};
    const RowCheck check = checkRows(rows);
    QCOMPARE(check.message, message);
    // The count is checked before the first mark is read, because reading the first element of an
    // empty list is not allowed.
    QCOMPARE(check.marks.size(), marked ? 1 : 0);
    if (marked)
        QCOMPARE(check.marks.first().row, badRow);
}

// The failing rows are ordered by the check that stops them. "no id" has a bad name and slave too
// but reports the id; "empty name" still has slave 300 but reports the name.
void TestP4Rules::fetchChecksAndMap_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("slave");
    QTest::addColumn<QString>("message");
    QTest::newRow("no id") << "" << "" << "300" << QString("Channel ID Valid Range" + kRange + "1-8.");
    QTest::newRow("empty name") << "3" << "" << "300"
                                << "Only 0-9, a-z, A-Z, Chinese characters, hyphen (-), uderscore (_) and blanks are allowed.";
    QTest::newRow("slave 300") << "3" << "Flow" << "300" << QString("Valid Range" + kRange + "0-255.");
    QTest::newRow("fetchable") << "3" << "Flow" << "7" << "";
}

void TestP4Rules::fetchChecksAndMap()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, slave);
    QFETCH(QString, message);
    FetchInput in;
    // Row, type code, sign and value differ from one another, so a value that lands under the
    // wrong key of the map is noticed.
    in.row = 2;
    in.fields = {true, id, name, slave, "40", "2"};
    in.typeCode = 7;
    in.sign = true;
    in.value = "1.5";
    in.deleteButton = "p4ChannelDel2_btn";
    const std::optional<FetchFailure> f = checkFetch(in);
    QCOMPARE(f ? f->message : QString(), message);
    // The map is compared only for an input that passed the checks. For the failing rows the test
    // ends here.
    if (!message.isEmpty())
        return;
    // The key "name" carries the channel id "3" and not the name "Flow", which does not appear in
    // the map. The sign becomes the string "1", while row and type code stay ints.
    const QVariantMap expected{{"readType", 4},   {"index", 2},     {"name", "3"},     {"slaveid", "7"},
                               {"addr", "40"},    {"quantity", "2"}, {"type", 7},      {"sign", "1"},
                               {"value", "1.5"}, {"frameid", "p4ChannelDel2_btn"}};
    QCOMPARE(fetchMap(in), expected);
}

// This main creates a QCoreApplication, so no display is needed. The moc output has to be included
// after the class, because a class with Q_OBJECT defined in a source file has its meta-object code
// compiled there.
QTEST_GUILESS_MAIN(TestP4Rules)
#include "tst_p4rules.moc"
