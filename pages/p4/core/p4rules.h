#pragma once

// The widget-free half of the RK44-P4 page: what its fields read as, the texts
// it shows for a record, the layouts its combos switch between, and its saves
// and the channel fetch as collect -> check -> request map over plain values.
//
// Every check names the field it marks and the message it shows. A check on a
// field runs only while that field is in view; a hidden numeric field is not
// range-checked, but a text that is not a number is never sent as 0 either:
// such a field fails with its range message wherever it stands.

#include "core/readbaseline.h"
#include "worker/records.h"
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <optional>

namespace P4Rules {

// Tabs of tabWidget_4, as the page read ("readIndex") and p4TabIndex name them.
enum Tab { AllTabs = -1, BasicTab = 0, SerialTab = 1, GpioTab = 2, AiTab = 3 };

// Items of a single-item read ("readType").
enum Item {
    Gpio1Level = 0,
    Gpio2Level = 1,
    Ai1Value = 2,
    Ai2Value = 3,
    ChannelValue = 4,
    CounterRead = 5,
    CounterStartStop = 6,
    CounterClear = 7,
};

constexpr int kChannelRows = 8;

// A field's text read as a base-10 integer; nothing when the text is empty,
// is not a number, or does not fit 64 bits (every device value fits).
std::optional<qint64> decimal(const QString &text);
// The same, 0 for a text that is not a number: for record values, which the
// device always sends as numbers.
qint64 decimalOr0(const QString &text);

// A GPIO level as shown: "——" for an empty status, otherwise every "0"
// becomes "Low" and then every "1" "High".
QString levelText(const QString &status);
// An analog value as shown: "——" when empty, otherwise the value and " mA"
// while the input's type combo stands on item 0 ("4-20 mA"), else " V".
QString analogText(const QString &value, int typeIndex);

// The channel type codes in the order of a row's type combo items.
const std::array<int, 12> &channelTypeCodes();
// The type combo item that carries the code; -1 when none does.
int channelTypeIndex(int code);

// What a row's sign box does when its type combo changes to a type code.
enum class SignRule { Unchecked, Checked, Free };
SignRule signRule(int typeCode);

// GPIO 2's frames for an item of p4GPIOType2_cbx; a frame that the item does
// not name keeps its state.
struct Gpio2Frames {
    bool pull = false;
    std::optional<bool> status;
    std::optional<bool> counterKeepLast;
    std::optional<bool> counterValue;
};
Gpio2Frames gpio2Frames(int index);

// The serial tab's layout for an item of p4SerialType_cbx (0 RS485, 1 RS232).
struct SerialLayout {
    bool powerFrame = false;
    bool channelGroup = false;
    bool timingFrames = false;       // execution interval, response time, retries, the bridge box
    bool bridgePortFrame = false;
    bool rs232SaveFrame = false;
    bool rs485SaveButton = false;
};
std::optional<SerialLayout> serialLayout(int index, bool rs232PowerSupported, bool bridgeChecked);

// The counter's start/stop button after a counter answer.
QString counterButtonText(const QString &counterState);
// ... and after a start/stop answer, which toggles what the button showed.
QString toggledCounterButtonText(const QString &shown);
// "start" of a start/stop request: 2 starts, 1 stops.
int counterStartValue(const QString &buttonText);

// ---- Messages ----
namespace Text {
QString reportRange();
QString aiPollBelowReport();
QString aiPollRange();
QString pollBelowReport();
QString aiPowerTimeRange();
QString serialPollRange();
QString executionRange();
QString responseRange();
QString retryRange();
QString serialPowerTimeRange();
QString bridgePortRange();
QString channelIdRange();
QString channelNameRule();
QString slaveIdRange();
QString addressRange();
QString quantityRange();
QString saveChannelIdRange();
QString aiPowerNotice();
} // namespace Text

// A field's text and whether the user can see it.
struct Field {
    QString text;
    bool shown = true;
    // The user changed it since the tab was read: only then do the tab's
    // ranges apply (an unchanged value goes back as the node holds it).
    bool changed = true;
};

// The fields a failed check marks (or none).
enum class Mark {
    None,
    ReportInterval,
    AiPollInterval,
    AiPowerTime,
    SerialPollInterval,
    ExecutionInterval,
    ResponseTime,
    RetryCount,
    SerialPowerTime,
    BridgePort,
};

struct Failure {
    Mark mark = Mark::None;
    QString message;
};

// ---- Basic tab ----
struct BasicInput {
    Field reportInterval;
    // The AI polling interval: shown means the field is in use on this
    // firmware (its frame is not hidden), whichever tab is current.
    Field aiPollInterval;
    QString firmware;            // swver of the last status record
    bool changePassword = false;
    QString oldPassword;
    QString newPassword;
    QString confirmPassword;
    QString deviceId;
    QString description;
    bool outEn1 = false;
    bool outEn2 = false;
    int keepPower = 0;
};
std::optional<Failure> checkBasic(const BasicInput &in);
QVariantMap basicMap(const BasicInput &in);

// ---- AI tab ----
struct AiInput {
    bool ai1Enable = false;
    bool ai2Enable = false;
    int ai1Type = 0;
    int ai2Type = 0;
    Field pollInterval;
    QString reportInterval;
    bool power = false;
    Field powerTime;
};
std::optional<Failure> checkAi(const AiInput &in);
QVariantMap aiMap(const AiInput &in);

// ---- GPIO tab ----
struct GpioInput {
    bool gpio1Enable = false;
    bool gpio2Enable = false;
    int gpio1Type = 0;
    int gpio2Type = 0;
    int gpio1PullIndex = 0;     // 0 "Pull Up", 1 "Pull Down"
    int gpio2PullIndex = 0;
    bool keepLastValue = false;
};
QVariantMap gpioMap(const GpioInput &in);

// ---- Serial tab ----
// One channel row as the save and the fetch check it.
struct ChannelRowInput {
    bool shown = false;          // the row is in use and in view
    QString id;                  // the id combo's current text
    QString name;
    QString slaveId;
    QString address;
    QString quantity;
};

// The row fields a row check marks.
enum class RowField { Name, SlaveId, Address, Quantity };
struct RowMark {
    int row = 0;                 // 0 .. 7
    RowField field = RowField::Name;
    bool operator==(const RowMark &o) const { return row == o.row && field == o.field; }
};

struct RowCheck {
    QVector<RowMark> marks;
    QString message;             // empty when every row passed
};
RowCheck checkRows(const std::array<ChannelRowInput, kChannelRows> &rows);

struct SerialInput {
    bool enable = false;
    QString type;                // p4SerialType_cbx's text
    QString baudRate;            // p4SerialBaudRate_cbx's text
    QString dataBits;            // item data as text
    QString stopBits;
    QString parity;
    Field pollInterval;
    QString reportInterval;
    Field executionInterval;
    Field responseTime;
    Field retryCount;
    bool power = false;
    Field powerTime;
    bool bridge = false;
    Field bridgePort;
    QVariantList channelCache;
};
std::optional<Failure> checkSerialFields(const SerialInput &in);
QVariantMap serialMap(const SerialInput &in);

// ---- What each tab read ----
// The request values of a P4 record for one tab (BasicTab .. AiTab), and the
// widgets the user sets each with. The serial tab's channel table goes back
// as read (the decimal places the page does not show included) until the
// user changes a row.
QVariantMap readValues(Tab tab, const GET_P4_GENGERAL_INFO &record);
const QVector<ReadBaseline::Source> &sources(Tab tab);

// ---- The export cache ----
// A save's map as the export cache keeps it: the configuration file never
// holds the device password, so the password keys stay, empty.
QVariantMap exportable(const QVariantMap &map);

// ---- Channel fetch ----
struct FetchInput {
    int row = 0;                 // 1 .. 8
    ChannelRowInput fields;
    int typeCode = 0;
    bool sign = false;
    QString value;
    QString deleteButton;        // object name of the row's Delete button
};
// The failure and the row field it marks (nothing for the id check).
struct FetchFailure {
    std::optional<RowField> mark;
    QString message;
};
std::optional<FetchFailure> checkFetch(const FetchInput &in);
QVariantMap fetchMap(const FetchInput &in);

} // namespace P4Rules
