/*
 * Checks what the user entered on the four tabs and in a channel row, and builds the request maps
 * that go out for it. A caller runs the matching check first, where there is one, and builds the
 * map once it reports no failure. The map builders do not validate: a number field that cannot be
 * read simply becomes 0 there, so the order matters. In the other direction, readValues turns a
 * device record into a map under the same keys, and sources names the widgets behind them. Nothing
 * here keeps state between calls; the tables are constant.
 */
#include "pages/p4/core/p4rules.h"

#include "core/shellformat.h"
#include "pages/general/core/saverules.h"

#include <QCoreApplication>

namespace P4Rules {

namespace {

// The literal passed in is both the lookup key within this context and the text shown when no
// translation is found. The lookup runs on every call, so a message follows the language installed
// at that moment.
QString tr(const char *text)
{
    return QCoreApplication::translate("korvenaMain", text);
}

const QString kNoValue = QStringLiteral("\u2014\u2014");

// A numeric field: shown, it must convert and lie in range; hidden, it is
// not range-checked, but when its value is sent it must still convert.
bool numberFails(const Field &field, bool sent, int low, int high)
{
    // Unchanged, it goes back as the node holds it.
    if (!field.changed)
        return false;
    // An empty or non-numeric text gives no value here, which keeps it apart from a real 0.
    const std::optional<qint64> value = decimal(field.text);
    if (field.shown)
        return !value || *value < low || *value > high;
    // Out of view, only an unreadable text counts, because the map builder would turn it into 0.
    // With sent true, a hidden "99999" passes and a hidden "" fails; with sent false, both pass.
    return sent && !value;
}

// The variant holds an int 1 or 0, not a bool. A few map entries, such as gpioKeepLastValue and
// serialPower, bypass this and do carry a bool.
QVariant flag(bool on)
{
    return on ? 1 : 0;
}

} // namespace

std::optional<qint64> decimal(const QString &text)
{
    // Every value the node's fields hold (32-bit unsigned included).
    bool ok = false;
    // A failed conversion also returns 0, so only the ok flag tells "abc" from "0".
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// Drops the difference between "0" and an unreadable text. Where that matters, test with decimal
// or numberFails before calling this.
qint64 decimalOr0(const QString &text)
{
    return decimal(text).value_or(0);
}

// Works character by character, so "0" gives "Low" and "10" gives "HighLow". Neither inserted word
// contains a digit, so the second replacement cannot touch what the first one wrote.
QString levelText(const QString &status)
{
    if (status.isEmpty())
        return kNoValue;
    QString shown = status;
    shown.replace(QLatin1Char('0'), QStringLiteral("Low"));
    shown.replace(QLatin1Char('1'), QStringLiteral("High"));
    return shown;
}

QString analogText(const QString &value, int typeIndex)
{
    if (value.isEmpty())
        return kNoValue;
    // Every index other than 0 gets the volt unit, including -1 for a combo without a current
    // item.
    return value + (typeIndex == 0 ? QStringLiteral(" mA") : QStringLiteral(" V"));
}

const std::array<int, 12> &channelTypeCodes()
{
    // The position is the combo item and the value is the device's code. The two differ from
    // position 3 on: item 3 carries code 6 and item 5 carries code 3. Reordering the combo means
    // reordering this list with it.
    static const std::array<int, 12> codes{0, 1, 2, 6, 7, 3, 4, 5, 8, 9, 10, 11};
    return codes;
}

// The inverse of the table above: code 6 gives 3, code 5 gives 7, and a code such as 12 gives -1.
// Callers must handle -1 before using the result as a position.
int channelTypeIndex(int code)
{
    const std::array<int, 12> &codes = channelTypeCodes();
    for (int i = 0; i < int(codes.size()); ++i) {
        if (codes[i] == code)
            return i;
    }
    return -1;
}

// Takes a type code, not a combo position. Holding Register(Float) is code 5 but sits at item 7,
// so passing the item index would pick the wrong rule.
SignRule signRule(int typeCode)
{
    switch (typeCode) {
    case 0: // Coil
    case 1: // Discrete
        return SignRule::Unchecked;
    case 5: // Holding Register(Float)
    case 7: // Input Register(Float)
        return SignRule::Checked;
    default:
        return SignRule::Free;
    }
}

Gpio2Frames gpio2Frames(int index)
{
    Gpio2Frames f;
    switch (index) {
    case 0: // Digital Input2
        // The values follow the member order of Gpio2Frames: pull, status, counterKeepLast,
        // counterValue. Inserting or moving a member there changes what these three lines mean.
        f = {true, true, false, false};
        break;
    case 1: // Digital Output2
        f = {false, true, false, false};
        break;
    case 2: // Counter
        f = {false, false, true, true};
        break;
    default:
        // The three optional members stay empty, which tells the caller to leave those frames as
        // they are. Only the pull frame is hidden for an unknown item.
        f.pull = false;
        break;
    }
    return f;
}

// Members not set in a branch stay false, so switching to RS232 hides the channel group, the
// timing frames and the bridge port even when the bridge box is checked. RS485 shows the power
// frame regardless of rs232PowerSupported.
std::optional<SerialLayout> serialLayout(int index, bool rs232PowerSupported, bool bridgeChecked)
{
    SerialLayout l;
    if (index == 0) {
        l.powerFrame = true;
        l.channelGroup = true;
        l.timingFrames = true;
        l.bridgePortFrame = bridgeChecked;
        l.rs485SaveButton = true;
        return l;
    }
    if (index == 1) {
        l.powerFrame = rs232PowerSupported;
        l.rs232SaveFrame = true;
        return l;
    }
    // No layout is different from an all-false one: for an index such as -1 there is nothing to
    // apply, rather than everything to hide.
    return std::nullopt;
}

QString counterButtonText(const QString &counterState)
{
    // Only a state of 1 offers "Stop". An empty or unreadable state reads as 0 and offers "Start".
    return decimalOr0(counterState) == 1 ? QStringLiteral("Stop") : QStringLiteral("Start");
}

QString toggledCounterButtonText(const QString &shown)
{
    return shown.contains(QLatin1String("Start")) ? QStringLiteral("Stop") : QStringLiteral("Start");
}

// The button label names the action a click asks for, so it decides the request. The labels made
// above are deliberately plain literals outside tr: a translated one would no longer contain
// "Start" and would send 1.
int counterStartValue(const QString &buttonText)
{
    return buttonText.contains(QLatin1String("Start")) ? 2 : 1;
}

namespace Text {
QString reportRange() { return tr("Report Interval Range\uFF1A60-65535."); }
QString aiPollBelowReport() { return tr("The AI data polling interval should be less than the reporting interval."); }
QString aiPollRange() { return tr("Data Polling Interval Range\uFF1A5-3600."); }
QString pollBelowReport() { return tr("The data polling interval should be less than the reporting interval."); }
QString aiPowerTimeRange() { return tr("Power Output Time Range\uFF1A0-5000."); }
QString serialPollRange() { return tr("Data Polling Interval Range\uFF1A0-86400."); }
QString executionRange() { return tr("Execution Interva Range\uFF1A10-1000."); }
QString responseRange() { return tr("Max Resp Time Range\uFF1A10-1000."); }
QString retryRange() { return tr("Max Retry Times Range\uFF1A0-5."); }
QString serialPowerTimeRange() { return tr("Power Output Time Range\uFF1A1-5000."); }
QString bridgePortRange() { return tr("Port Range: 2-84,86-223."); }
QString channelIdRange() { return tr("Channel ID Valid Range\uFF1A1-8."); }
QString channelNameRule()
{
    return tr("Only 0-9, a-z, A-Z, Chinese characters, hyphen (-), uderscore (_) and blanks are allowed.");
}
QString slaveIdRange() { return tr("Valid Range\uFF1A0-255."); }
QString addressRange() { return tr("Valid Range\uFF1A0-65534."); }
QString quantityRange() { return tr("Valid Range\uFF1A1-9."); }
QString saveChannelIdRange() { return tr("Valid Range\uFF1A1-8."); }
QString aiPowerNotice() { return tr("Note: With this feature being enabled, the power consumption will increase."); }
} // namespace Text

// ---- Basic tab ----

std::optional<Failure> checkBasic(const BasicInput &in)
{
    // Parsed even when unchanged, because the comparison with the polling interval below needs it
    // when only that field was edited.
    const std::optional<qint64> report = decimal(in.reportInterval.text);
    if (in.reportInterval.changed && (!report || *report < 60 || *report > 65535))
        return Failure{Mark::ReportInterval, Text::reportRange()};
    // Older firmware polls the analog inputs within the reporting interval.
    // A polling field that this firmware hides is not in use and holds
    // nothing to compare.
    if (ShellFormat::swVerJudge(in.firmware, QStringLiteral("2.0")) == QLatin1String("<")
        && in.aiPollInterval.shown && (in.reportInterval.changed || in.aiPollInterval.changed)) {
        // The comparison is strict: 60 against 60 fails, 61 against 60 passes. If either text
        // cannot be read there is nothing to compare and the check moves on.
        const std::optional<qint64> poll = decimal(in.aiPollInterval.text);
        if (report && poll && !(*report > *poll))
            return Failure{Mark::AiPollInterval, Text::aiPollBelowReport()};
    }
    if (in.changePassword) {
        // The same rules as every password change of the window.
        const SaveRules::PasswordVerdict verdict =
            SaveRules::checkPasswordChange(in.oldPassword, in.newPassword, in.confirmPassword);
        // The password failure marks no field, and it is reached only when the intervals have
        // passed, so an interval message comes first.
        if (verdict != SaveRules::PasswordAccepted)
            return Failure{Mark::None, tr(SaveRules::passwordMessage(verdict))};
    }
    return std::nullopt;
}

QVariantMap basicMap(const BasicInput &in)
{
    // The reporting interval goes out as trimmed text here, whereas the AI and serial maps convert
    // their intervals to numbers.
    return {
        {QStringLiteral("oldPwd"), in.oldPassword},
        {QStringLiteral("newPwd"), in.newPassword},
        {QStringLiteral("reNewPwd"), in.confirmPassword},
        {QStringLiteral("deviecId"), in.deviceId.trimmed()},
        {QStringLiteral("description"), in.description.trimmed()},
        {QStringLiteral("reportingInterval"), in.reportInterval.text.trimmed()},
        {QStringLiteral("outEn1"), flag(in.outEn1)},
        {QStringLiteral("outEn2"), flag(in.outEn2)},
        {QStringLiteral("keepPower"), in.keepPower},
        {QStringLiteral("setType"), QStringLiteral("basic")},
    };
}

// ---- AI tab ----

std::optional<Failure> checkAi(const AiInput &in)
{
    if (numberFails(in.pollInterval, true, 5, 3600))
        return Failure{Mark::AiPollInterval, Text::aiPollRange()};
    // The range check above has already ensured a readable value of at least 5. An unreadable
    // reporting interval counts as 0, so it fails here instead of being skipped as in checkBasic.
    if (in.pollInterval.shown && in.pollInterval.changed
        && !(decimalOr0(in.reportInterval) > decimalOr0(in.pollInterval.text)))
        return Failure{Mark::AiPollInterval, Text::pollBelowReport()};
    // Without the power output the time is not sent (0 goes instead), and its
    // field is out of view.
    if (in.power && numberFails(in.powerTime, true, 0, 5000))
        return Failure{Mark::AiPowerTime, Text::aiPowerTimeRange()};
    return std::nullopt;
}

QVariantMap aiMap(const AiInput &in)
{
    // The polling interval uses the key dataCollectInterval, which the serial map uses too;
    // setType is what tells the two requests apart.
    return {
        {QStringLiteral("ai1Enable"), flag(in.ai1Enable)},
        {QStringLiteral("ai2Enable"), flag(in.ai2Enable)},
        {QStringLiteral("ai1type"), in.ai1Type},
        {QStringLiteral("ai2type"), in.ai2Type},
        {QStringLiteral("dataCollectInterval"), decimalOr0(in.pollInterval.text)},
        {QStringLiteral("aiPowerTime"), in.power ? decimalOr0(in.powerTime.text) : 0},
        {QStringLiteral("setType"), QStringLiteral("ai")},
    };
}

// ---- GPIO tab ----

QVariantMap gpioMap(const GpioInput &in)
{
    // The pull combos are turned round: item 0, "Pull Up", is sent as 1 and item 1, "Pull Down",
    // as 0.
    return {
        {QStringLiteral("gpio1Enable"), flag(in.gpio1Enable)},
        {QStringLiteral("gpio2Enable"), flag(in.gpio2Enable)},
        {QStringLiteral("gpio1Type"), in.gpio1Type},
        {QStringLiteral("gpio2Type"), in.gpio2Type},
        {QStringLiteral("gpio1Pull"), flag(in.gpio1PullIndex == 0)},
        {QStringLiteral("gpio2Pull"), flag(in.gpio2PullIndex == 0)},
        {QStringLiteral("gpioKeepLastValue"), in.keepLastValue},
        {QStringLiteral("setType"), QStringLiteral("gpio")},
    };
}

// ---- Serial tab ----

namespace {

// These values only label the pending failure inside checkRows; they do not rank it, since a later
// failure replaces an earlier one whatever its number.
enum RowFailure { NoRowFailure = 0, NameFailure = 1, SlaveFailure = 2, AddressFailure = 3, QuantityFailure = 4,
                  IdFailure = 6 };

// This helper and the two below are shared by the save and the fetch, so both keep the same
// inclusive limits. An unreadable or empty text fails as well.
bool slaveIdFails(const QString &text)
{
    const std::optional<qint64> v = decimal(text);
    return !v || *v < 0 || *v > 255;
}

bool addressFails(const QString &text)
{
    const std::optional<qint64> v = decimal(text);
    return !v || *v < 0 || *v > 65534;
}

bool quantityFails(const QString &text)
{
    const std::optional<qint64> v = decimal(text);
    return !v || *v < 1 || *v > 9;
}

} // namespace

// Goes through all rows and collects every mark, but shows a single message, that of the last
// failure found. An empty name in row 1 and slave id 300 in row 3 give two marks and the slave id
// message. Rows not shown are skipped.
RowCheck checkRows(const std::array<ChannelRowInput, kChannelRows> &rows)
{
    RowCheck check;
    int pending = NoRowFailure;
    for (int r = 0; r < kChannelRows; ++r) {
        const ChannelRowInput &row = rows[size_t(r)];
        if (!row.shown)
            continue;
        // A missing id adds no mark, since RowField has no member for it. Its message survives
        // only if no later test, in this row or a following one, fails.
        if (row.id.isEmpty())
            pending = IdFailure;
        if (row.name.isEmpty()) {
            check.marks.append({r, RowField::Name});
            pending = NameFailure;
        }
        if (slaveIdFails(row.slaveId)) {
            check.marks.append({r, RowField::SlaveId});
            pending = SlaveFailure;
        }
        if (addressFails(row.address)) {
            check.marks.append({r, RowField::Address});
            pending = AddressFailure;
        }
        if (quantityFails(row.quantity)) {
            check.marks.append({r, RowField::Quantity});
            pending = QuantityFailure;
        }
    }
    switch (pending) {
    case NameFailure: check.message = Text::channelNameRule(); break;
    case SlaveFailure: check.message = Text::slaveIdRange(); break;
    case AddressFailure: check.message = Text::addressRange(); break;
    case QuantityFailure: check.message = Text::quantityRange(); break;
    case IdFailure: check.message = Text::saveChannelIdRange(); break;
    default: break;
    }
    return check;
}

// Stops at the first failure, so the order of the tests decides which message the user sees. The
// channel rows are not covered here; checkRows handles them.
std::optional<Failure> checkSerialFields(const SerialInput &in)
{
    if (numberFails(in.pollInterval, true, 0, 86400))
        return Failure{Mark::SerialPollInterval, Text::serialPollRange()};
    // The upper limit of 86400 is not enough by itself: the value must also be strictly below the
    // reporting interval, so 60 against 60 fails.
    if (in.pollInterval.shown && in.pollInterval.changed
        && !(decimalOr0(in.pollInterval.text) < decimalOr0(in.reportInterval)))
        return Failure{Mark::SerialPollInterval, Text::pollBelowReport()};
    if (numberFails(in.executionInterval, true, 10, 1000))
        return Failure{Mark::ExecutionInterval, Text::executionRange()};
    if (numberFails(in.responseTime, true, 10, 1000))
        return Failure{Mark::ResponseTime, Text::responseRange()};
    if (numberFails(in.retryCount, true, 0, 5))
        return Failure{Mark::RetryCount, Text::retryRange()};
    // With the power output off, serialMap sends 0, so a hidden time may hold any text. A changed
    // time that is in view is still range-checked, even with the output off.
    if (numberFails(in.powerTime, in.power, 1, 5000))
        return Failure{Mark::SerialPowerTime, Text::serialPowerTimeRange()};
    if (in.bridgePort.shown && in.bridgePort.changed) {
        // Trimmed because serialMap sends the trimmed text. The allowed range has a hole at 85,
        // which numberFails cannot express, so the test is written out.
        const std::optional<qint64> port = decimal(in.bridgePort.text.trimmed());
        if (!port || *port < 2 || *port > 223 || *port == 85)
            return Failure{Mark::BridgePort, Text::bridgePortRange()};
    }
    return std::nullopt;
}

// The channel table goes in as the prepared cache, not built from the rows that checkRows saw, so
// the cache must be up to date before this call.
QVariantMap serialMap(const SerialInput &in)
{
    return {
        {QStringLiteral("serialEnable"), flag(in.enable)},
        {QStringLiteral("baudrate"), in.baudRate},
        {QStringLiteral("databits"), in.dataBits},
        {QStringLiteral("stopbits"), in.stopBits},
        {QStringLiteral("parity"), in.parity},
        {QStringLiteral("dataCollectInterval"), decimalOr0(in.pollInterval.text)},
        {QStringLiteral("executionInterval"), decimalOr0(in.executionInterval.text)},
        {QStringLiteral("maxRespTime"), decimalOr0(in.responseTime.text)},
        {QStringLiteral("maxRetryTime"), decimalOr0(in.retryCount.text)},
        {QStringLiteral("channelData"), in.channelCache},
        {QStringLiteral("serialPower"), in.power},
        {QStringLiteral("serialPowerTime"), in.power ? decimalOr0(in.powerTime.text) : 0},
        {QStringLiteral("serialRs485BridgeEnable"), flag(in.bridge)},
        {QStringLiteral("serialRs485BridgePort"), in.bridgePort.text.trimmed()},
        {QStringLiteral("serialType"), in.type},
        {QStringLiteral("setType"), QStringLiteral("serial")},
    };
}

// ---- What each tab read ----

QVariantMap readValues(Tab tab, const GET_P4_GENGERAL_INFO &r)
{
    QVariantMap m;
    // An empty record value leaves its key out of the map altogether, so a missing key means the
    // record gave no value. Entries inserted directly are present in any case.
    auto text = [&m](const char *key, const QString &value) {
        if (!value.isEmpty())
            m.insert(QLatin1String(key), value);
    };
    switch (tab) {
    case BasicTab:
        m.insert(QStringLiteral("description"), r.description);
        text("reportingInterval", r.reportingInterval);
        text("outEn1", r.outEn1);
        text("outEn2", r.outEn2);
        // The overlay comes after the inserts because it works on the map they have filled.
        text("keepPower", r.keepPower);
        // The description as the node holds it: its bytes.
        ReadBaseline::overlay(m, r.held);
        break;
    case AiTab:
        m.insert(QStringLiteral("ai1Enable"), r.ai1Enable);
        m.insert(QStringLiteral("ai2Enable"), r.ai2Enable);
        m.insert(QStringLiteral("ai1type"), r.ai1type);
        m.insert(QStringLiteral("ai2type"), r.ai2type);
        // The record has separate polling fields for the AI and serial tabs. Both end up under the
        // one key their request maps use, so the maps of two tabs must not be merged.
        text("dataCollectInterval", r.aiDataCollectInterval);
        text("aiPowerTime", r.aiPowerTime);
        break;
    case GpioTab:
        m.insert(QStringLiteral("gpio1Enable"), r.gpio1Enable);
        m.insert(QStringLiteral("gpio2Enable"), r.gpio2Enable);
        m.insert(QStringLiteral("gpio1Type"), r.gpio1Type);
        m.insert(QStringLiteral("gpio2Type"), r.gpio2Type);
        m.insert(QStringLiteral("gpio1Pull"), r.gpio1Pull);
        m.insert(QStringLiteral("gpio2Pull"), r.gpio2Pull);
        m.insert(QStringLiteral("gpioKeepLastValue"), r.gpioKeepLastValue);
        break;
    case SerialTab:
        m.insert(QStringLiteral("serialEnable"), r.serialEnable);
        m.insert(QStringLiteral("baudrate"), r.baudrate);
        m.insert(QStringLiteral("databits"), r.databits);
        m.insert(QStringLiteral("stopbits"), r.stopbits);
        m.insert(QStringLiteral("parity"), r.parity);
        text("dataCollectInterval", r.dataCollectInterval);
        text("executionInterval", r.executionInterval);
        text("maxRespTime", r.maxRespTime);
        text("maxRetryTime", r.maxRetryTime);
        m.insert(QStringLiteral("serialPower"), r.serialPower);
        text("serialPowerTime", r.serialPowerTime);
        m.insert(QStringLiteral("serialRs485BridgeEnable"), r.serialRs485BridgeEnable);
        text("serialRs485BridgePort", r.serialRs485BridgePort);
        m.insert(QStringLiteral("channelData"), r.channelData);
        break;
    case AllTabs:
        break;
    }
    return m;
}

// The tables are built once and returned by reference, which stays valid for the life of the
// program. The keys must match those of readValues for the same tab.
const QVector<ReadBaseline::Source> &sources(Tab tab)
{
    static const QVector<ReadBaseline::Source> basic = {
        {"description", {"p4Description_lineEdit"}},
        {"reportingInterval", {"p4ReportInterval_lineedit"}},
        {"outEn1", {"outEn1_cb"}},
        {"outEn2", {"outEn2_cb"}},
        {"keepPower", {"p4keepPower_cbx"}},
    };
    static const QVector<ReadBaseline::Source> ai = {
        {"ai1Enable", {"p4AIInput1Enable_cb"}},
        {"ai2Enable", {"p4AIInput2Enable_cb"}},
        {"ai1type", {"p4AIInput1Type_cbx"}},
        {"ai2type", {"p4AIInput2Type_cbx"}},
        {"dataCollectInterval", {"p4AIDataPolInterval_lineedit"}},
        // Without the power output no time goes.
        {"aiPowerTime", {"p4AIPowerTime_lineedit", "p4AIPower_cb"}},
    };
    static const QVector<ReadBaseline::Source> gpio = {
        {"gpio1Enable", {"p4GPIO1Enable_cb"}},
        {"gpio2Enable", {"p4GPIO2Enable_cb"}},
        {"gpio1Type", {"p4GPIOType1_cbx"}},
        {"gpio2Type", {"p4GPIOType2_cbx"}},
        {"gpio1Pull", {"p4GPIOPower1_cbx"}},
        {"gpio2Pull", {"p4GPIOPower2_cbx"}},
        {"gpioKeepLastValue", {"p4GPIOCounterKeepLast2_cb"}},
    };
    // channelData, which readValues also stores for this tab, has no widget listed here. The power
    // box appears twice, for its own value and for the time that depends on it.
    static const QVector<ReadBaseline::Source> serial = {
        {"serialEnable", {"p4SerialEnable_cb"}},
        {"baudrate", {"p4SerialBaudRate_cbx"}},
        {"databits", {"p4SerialDatabit_cbx"}},
        {"stopbits", {"p4SerialStopbit_cbx"}},
        {"parity", {"p4SerialParity_cbx"}},
        {"dataCollectInterval", {"p4SerialDataPollInterval_lineedit"}},
        {"executionInterval", {"p4SerialFrameInterval_lineedit"}},
        {"maxRespTime", {"p4MaxRespTime_lineedit"}},
        {"maxRetryTime", {"p4MaxRetryTimes_lineedit"}},
        {"serialPower", {"p4SerialPower_cb"}},
        {"serialPowerTime", {"p4SerialPowerTime_lineedit", "p4SerialPower_cb"}},
        {"serialRs485BridgeEnable", {"p4Rs485Bridge_cb"}},
        {"serialRs485BridgePort", {"p4Rs485BridgePort_lineedit"}},
    };
    // An empty static table, so that a tab without values can still return a valid reference.
    static const QVector<ReadBaseline::Source> none;
    switch (tab) {
    case BasicTab:
        return basic;
    case AiTab:
        return ai;
    case GpioTab:
        return gpio;
    case SerialTab:
        return serial;
    case AllTabs:
        break;
    }
    return none;
}

// ---- The export cache ----

QVariantMap exportable(const QVariantMap &map)
{
    QVariantMap kept = map;
    for (const char *key : {"oldPwd", "newPwd", "reNewPwd"}) {
        if (kept.contains(QLatin1String(key)))
            kept.insert(QLatin1String(key), QString());
    }
    return kept;
}

// ---- Channel fetch ----

std::optional<FetchFailure> checkFetch(const FetchInput &in)
{
    const ChannelRowInput &f = in.fields;
    if (!f.shown)
        return std::nullopt;
    if (f.id.isEmpty())
        return FetchFailure{std::nullopt, Text::channelIdRange()};
    if (f.name.isEmpty())
        return FetchFailure{RowField::Name, Text::channelNameRule()};
    if (slaveIdFails(f.slaveId))
        return FetchFailure{RowField::SlaveId, Text::slaveIdRange()};
    if (addressFails(f.address))
        return FetchFailure{RowField::Address, Text::addressRange()};
    if (quantityFails(f.quantity))
        return FetchFailure{RowField::Quantity, Text::quantityRange()};
    return std::nullopt;
}

QVariantMap fetchMap(const FetchInput &in)
{
    // The key "name" carries the channel id, not the name typed in the row, and "index" is the row
    // counted from 1. Slave id, address and quantity go as typed, and the sign goes as text "1" or
    // "0", unlike the int flags of the save maps.
    return {
        {QStringLiteral("readType"), int(ChannelValue)},
        {QStringLiteral("index"), in.row},
        {QStringLiteral("name"), in.fields.id},
        {QStringLiteral("slaveid"), in.fields.slaveId},
        {QStringLiteral("addr"), in.fields.address},
        {QStringLiteral("quantity"), in.fields.quantity},
        {QStringLiteral("type"), in.typeCode},
        {QStringLiteral("sign"), in.sign ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("value"), in.value},
        {QStringLiteral("frameid"), in.deleteButton},
    };
}

} // namespace P4Rules
