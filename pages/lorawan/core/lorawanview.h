#pragma once

// What the LoRaWAN page shows of a LoRaWAN record, without a widget: the
// Basic and Advanced tabs' values, the LoRaWAN version items of a join type,
// and what a device profile changes on the page (data-rate items, the
// working-mode items, the rows the model does without).

#include "core/deviceprofile.h"
#include "worker/records.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace LorawanView {

// Which tabs a record fills (loraReadIndex).
enum ReadIndex { TabAll = -1, TabBasic = 0, TabChannel = 1, TabAdvanced = 2 };

// Decimal text as a number; text that is not one counts as 0.
int number(const QString &text);

// An SV or HB sensor: keys masked, a LoRaWAN version shown.
bool isSensor(const QString &productName);

// The mask a sensor's key fields show: 32 asterisks (the device address
// edit keeps 8 of them).
QString keyMask();

// The LoRaWAN version items of a join type index (0 OTAA, other ABP): text
// and the value the Basic save sends.
struct VersionItem {
    QString text;
    int value;
};
QVector<VersionItem> versionItems(int joinTypeIndex);

struct BasicView {
    QString devEui, appEui, appPort, rs232Port;
    int datarateIndex = 0;
    bool adr = false;
    QString appKey, networkId, devAddr, networkSessionKey, appSessionKey;
    bool regularConfirmed = false;
    bool alarmConfirmed = false;
    int joinTypeIndex = -1;        // 0 OTAA, 1 ABP; -1: the join type stays as it is
    QString workingModeText;       // "Class A" or "Class C"
    int cn470ModeIndex = -1;       // freCN470_cbx; -1: unchanged
    bool showVersion = false;      // sensors select the version item of value version
    int version = 0;
    // The device's own bytes of the rows whose widgets may not show them (a
    // list that lacks the value, a box that stands for 0 and 1 only, a
    // hidden row); nothing where the record left the field empty.
    std::optional<int> deviceWorkingMode, deviceAdr, deviceConfirmMode, deviceCn470Mode, deviceJoinType,
        deviceVersion;
};
// The Basic tab of a record; pnVariantCode "0001" shows the CN470 mode.
BasicView basicView(const GET_LORA_GENGERAL_INFO &record, bool sensor, const QString &pnVariantCode);

struct AdvancedView {
    QString txPower, receiveDelay1, receiveDelay2, joinDelay, joinTrials, retx, rx2Frequency, ackTimeout,
        dutyCycle, uplinkFrameCounter, downlinkFrameCounter;
    bool setRx2Datarate = false;   // false: rx2Datarate_cbx stays as it is
    int rx2DatarateIndex = 0;
    bool dutyCycleSwitch = false;
    std::optional<int> deviceDutyCycleSwitch;  // the device's own switch byte
    QString rx2Hz;                             // the device's RX2 frequency in Hz
};
AdvancedView advancedView(const GET_LORA_GENGERAL_INFO &record);

// The RX2 frequency field (Hz) in MHz, at most 6 significant digits.
QString rx2MegahertzText(const QString &rx2Fre);

// What a device profile sets on the LoRaWAN page (productName of the same
// status record decides the LoRaWAN-radio models that work in Class C only).
struct ProfileView {
    bool setDataRates = false;     // a LoRaWAN device: both data-rate combos get dataRates
    QStringList dataRates;
    bool classAOffered = true;     // loraWorkingMode_cbx offers "Class A"
    // Rows of the Basic tab, each shown or hidden; a row that does not apply
    // is left as it is. Every profile gives the same rows in the same order,
    // so that the page resolves their names once.
    struct Row {
        const char *name;
        bool visible;
        bool applies = true;
    };
    QVector<Row> rows;
};
ProfileView profileView(const DeviceProfile &profile, const QString &productName);

} // namespace LorawanView

namespace LorawanView {

// The line edits' normal look, and the look of a field a save refused.
inline constexpr char kNormalEditStyle[] =
    "QLineEdit\n{\n\tbackground-color:#ffffff;\n\tborder: 1px solid #a1a1a1;font-size:13px;font-family:'Arial'\n}"
    "\n\nQLineEdit:hover\n{\n\tborder: 1px solid rgb(58, 65, 70);\n}\nQLineEdit:focus\n{\n\t border: 1px solid "
    "rgb(94, 154, 234);\n}";
inline constexpr char kErrorEditStyle[] = "border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'";

} // namespace LorawanView
