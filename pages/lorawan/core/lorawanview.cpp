/*
 * Turns a LoRaWAN record's text fields and a device profile into plain values the page can put on
 * its widgets, keeping no state between calls. Fields with a choice behind them are read in two
 * ways: number() gives what a widget shows, with unreadable text as 0, while recorded() keeps the
 * device's own value and leaves it absent when the text is no number. basicView and advancedView
 * carry both side by side, so the page can notice a value its widgets cannot show.
 */
#include "lorawanview.h"

#include "worker/modelflags.h"

namespace LorawanView {

namespace {

const char kClassA[] = "Class A";
const char kClassC[] = "Class C";

// The models with a LoRaWAN radio whose module works in Class C only: the
// analog and serial-gateway controllers with model character 3 '4', and the
// RK4442.
bool classCOnly(const DeviceProfile &profile, const QString &productName)
{
    // The size test comes first because at(3) needs at least four characters; a shorter or empty
    // name counts as having no such character.
    const bool loraCode = productName.size() > 3 && productName.at(3) == QLatin1Char('4');
    switch (profile.modelGroup) {
    case DeviceProfile::AnalogGroup:
    case DeviceProfile::SerialGatewayGroup:
        return loraCode;
    case DeviceProfile::DigitalInputGroup:
        return productName.contains(QLatin1String("4442"));
    default:
        return false;
    }
}

} // namespace

namespace {

// Unlike number(), this keeps a missing value apart from a real zero: "" gives nothing, "0" gives
// 0.
std::optional<int> recorded(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

int number(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

bool isSensor(const QString &productName)
{
    return isSensorName(productName);
}

QString keyMask()
{
    return QString(32, QLatin1Char('*'));
}

QVector<VersionItem> versionItems(int joinTypeIndex)
{
    // The same label carries another value under another join type: "V1.0.3" is 2 here and 3 in
    // the list below. A version value therefore has to be looked up in the list of the record's
    // own join type.
    if (joinTypeIndex == 0)
        return {{QStringLiteral("V1.0.2"), 1}, {QStringLiteral("V1.0.3"), 2}, {QStringLiteral("V1.1.0"), 3}};
    return {{QStringLiteral("V1.0.2"), 1}, {QStringLiteral("V1.0.3"), 3}};
}

BasicView basicView(const GET_LORA_GENGERAL_INFO &r, bool sensor, const QString &pnVariantCode)
{
    BasicView v;
    v.devEui = r.devEui.toUpper();
    v.appEui = r.appEui.toUpper();
    v.appPort = r.appPort;
    v.datarateIndex = number(r.datarate);
    v.rs232Port = r.rs232Port;
    v.adr = number(r.adrMode) == 1;
    v.appKey = r.appKey;
    v.networkId = r.networkId;
    v.devAddr = r.devAddr;
    v.networkSessionKey = r.networkSessionkey;
    v.appSessionKey = r.appSessionKey;
    const int confirm = number(r.comfirmMode);
    // The confirm mode works as two bits: 1 is the alarm box, 2 the regular box. So 3 ticks both,
    // and 0 or an unreadable field ticks neither.
    v.regularConfirmed = confirm == 3 || confirm == 2;
    v.alarmConfirmed = confirm == 3 || confirm == 1;
    const int join = number(r.joinType);
    // An empty field counts as 0 and so selects OTAA; a readable number other than 0 and 1 gives
    // -1, which leaves the page's join type alone.
    v.joinTypeIndex = join == 0 || join == 1 ? join : -1;
    v.workingModeText = QLatin1String(number(r.workingMode) == 0 ? kClassA : kClassC);
    // The combo's items run against the device's numbers: mode 1 is item 0, and any other value,
    // an empty field included, is item 1. Without the variant the index stays -1.
    if (pnVariantCode == QLatin1String("0001"))
        v.cn470ModeIndex = number(r.linkwanFreMode) == 1 ? 0 : 1;
    v.deviceWorkingMode = recorded(r.workingMode);
    v.deviceAdr = recorded(r.adrMode);
    v.deviceConfirmMode = recorded(r.comfirmMode);
    v.deviceCn470Mode = recorded(r.linkwanFreMode);
    v.deviceJoinType = recorded(r.joinType);
    v.deviceVersion = recorded(r.loraVersion);
    // A sensor's keys and device address are replaced after the normal fill, so the record's text
    // for them does not reach the page. The network ID is left readable.
    if (sensor) {
        v.showVersion = true;
        v.version = number(r.loraVersion);
        v.appKey = v.devAddr = v.networkSessionKey = v.appSessionKey = keyMask();
    }
    return v;
}

QString rx2MegahertzText(const QString &rx2Fre)
{
    bool ok = false;
    const double hz = rx2Fre.toDouble(&ok);
    // Every 100 Hz step the device keeps, so that a save without edits sends
    // the same frequency back (six significant digits would drop the fourth
    // decimal of 869.5251).
    QString text = QString::number(qRound64((ok ? hz : 0.0) / 100) / 10000.0, 'f', 4);
    // The text has four decimals, so the trimming stops at the point at the latest: "868.1000"
    // becomes "868.1", "868.0000" becomes "868." and then "868", and an unreadable frequency ends
    // as "0".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

AdvancedView advancedView(const GET_LORA_GENGERAL_INFO &r)
{
    AdvancedView v;
    v.txPower = r.txPower;
    v.receiveDelay1 = r.receiveDelay1;
    v.receiveDelay2 = r.receiveDelay2;
    v.joinDelay = r.joinDelay1;
    v.joinTrials = r.joinTrials;
    v.retx = r.retx;
    v.rx2Frequency = rx2MegahertzText(r.rx2Fre);
    const int rx2Datarate = number(r.rx2Datarate);
    // A rate above 5 leaves the combo alone, but its number still travels in rx2DatarateIndex,
    // from where the page keeps it for an unedited save.
    v.setRx2Datarate = rx2Datarate <= 5;
    v.rx2DatarateIndex = rx2Datarate;
    v.ackTimeout = r.actTimeout;
    v.dutyCycleSwitch = number(r.dutyCycleSwitch) == 1;
    v.deviceDutyCycleSwitch = recorded(r.dutyCycleSwitch);
    v.rx2Hz = r.rx2Fre;
    v.dutyCycle = r.dutyCycle;
    v.uplinkFrameCounter = r.uplinkFrameCounter;
    v.downlinkFrameCounter = r.downlinkFrameCounter;
    return v;
}

ProfileView profileView(const DeviceProfile &profile, const QString &productName)
{
    ProfileView v;
    // Without a LoRaWAN device setDataRates stays false and the list empty, which tells the page
    // to leave its combos' items as they are.
    if (profile.loraDevice) {
        v.setDataRates = true;
        if (profile.us915)
            v.dataRates = QStringList{"0-SF10", "1-SF9", "2-SF8", "3-SF7"};
        else
            v.dataRates = QStringList{"0-SF12", "1-SF11", "2-SF10", "3-SF9", "4-SF8", "5-SF7"};
    }
    v.classAOffered = !classCOnly(profile, productName);

    const bool d4 = profile.modelGroup == DeviceProfile::D4Group;
    const bool p4 = profile.modelGroup == DeviceProfile::P4Group;
    v.rows = {
        // The CN470 frequency mode belongs to the part-number variant "0001".
        {"freCN470_frame", profile.oemVersion == QLatin1String("0001")},
        // A part number whose third group is "0000" has no working-mode choice.
        {"loraWorkingMode_frame", profile.counterInput && !d4},
        // The version row is the sensors' own; their status view shows it.
        {"loraVersion_frame", false},
        {"frame_56", !d4},
        {"loraRs232Port_frame", !d4},
        {"datarate_frame", !(d4 || p4)},
        // The network ID row otherwise follows the join type.
        {"networkId_frame", false, d4 || p4},
    };
    return v;
}

} // namespace LorawanView
