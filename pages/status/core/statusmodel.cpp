/*
 * Turns one device status record into plain values the window can apply: a profile, menu bits,
 * view indexes, row visibility, shown texts and request arguments. At the centre is setUp(), which
 * reads the part number's feature mask first and the single characters of the product name after
 * it, so the name can add to what the mask said. statusFrames() works on the RecordSetup that
 * comes out of it, while lorawanView() reads a record directly. Nothing is remembered between
 * calls, and the tables are constant. Numeric text goes mostly through number(), whose 0 for
 * unreadable input decides how malformed fields turn out.
 */
#include "statusmodel.h"

#include "worker/modelflags.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace StatusModel {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("korvenaMain", text);
}

// Feature mask positions (from the left of the capability text) and the flag
// each one sets; the positions not listed carry nothing.
struct FeatureBit {
    int position;
    bool DeviceProfile::*flag;
};
// Positions count from the left, so position 8 is bit 7: the mask "0080" becomes
// "0000000010000000" and sets loraDevice alone.
const FeatureBit kFeatureBits[] = {
    {0, &DeviceProfile::ussdSupported},   {1, &DeviceProfile::smsSupported},
    {2, &DeviceProfile::dataSupported},   {3, &DeviceProfile::awsSupported},
    {4, &DeviceProfile::elussdSupported}, {5, &DeviceProfile::elawsSupported},
    {6, &DeviceProfile::azureSupported},  {8, &DeviceProfile::loraDevice},
};

// Region names and the band each stands for, replaced in this order; then
// the bands that share a plan.
const char *const kRegionBands[][2] = {
    {"EU868", "868"}, {"US915", "915"}, {"AU915", "915"}, {"CN470", "470"}, {"AS923", "915"},
    {"KR920", "915"}, {"EU433", "433"}, {"IN865", "868"}, {"RU864", "868"}, {"864", "868"},
    {"865", "868"},   {"923", "915"},   {"920", "915"},
};

// Character 3 of the model name and the network types it offers.
struct NetworkTypeRow {
    char code;
    QVector<DeviceProfile::NetworkType> items;
};
// The rows are static, so the returned reference stays valid after the call.
const NetworkTypeRow &networkTypeRow(QChar code)
{
    static const NetworkTypeRow rows[] = {
        {'7', {{QStringLiteral("2G"), 6}}},
        {'5',
         {{QStringLiteral("Auto"), 0},
          {QStringLiteral("3G First"), 3},
          {QStringLiteral("3G Only"), 4},
          {QStringLiteral("2G First"), 5},
          {QStringLiteral("2G Only"), 6}}},
        {'2',
         {{QStringLiteral("Auto"), 0},
          {QStringLiteral("4G First"), 1},
          {QStringLiteral("4G Only"), 2},
          {QStringLiteral("3G First"), 3},
          {QStringLiteral("3G Only"), 4},
          {QStringLiteral("2G First"), 5},
          {QStringLiteral("2G Only"), 6}}},
        {0, {}},
    };
    // The last row has code 0 and matches whatever reaches it, so it must stay last. A character
    // without a row of its own, or the null character of a short name, gets an empty list.
    for (const NetworkTypeRow &row : rows) {
        if (row.code == 0 || code == QLatin1Char(row.code))
            return row;
    }
    return rows[3];
}

// Only the ASCII digits count, so a hexadecimal group such as "00A0" is not taken for four digits
// and stays in a sensor's part number.
bool isFourDigits(const QString &group)
{
    if (group.size() != 4)
        return false;
    for (QChar c : group) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// "2.10" gives 2. An empty version, or one whose first section is not a plain number such as "V2",
// gives 0 and is therefore treated like firmware 1 by the power control rules in setUp().
int firmwareMajor(const QString &swver)
{
    return number(swver.section(QLatin1Char('.'), 0, 0));
}

} // namespace

const MenuFrame menuFrames[8] = {
    {StatusEntry, "status_frame"},       {GeneralEntry, "general_frame"},
    {LorawanEntry, "lorawan_frame"},     {DeviceSettingsEntry, "deviceSettings_frame"},
    {ChannelEntry, "channel_frame"},     {SettingEntry, "setting_frame"},
    {ApplicationEntry, "application_frame"}, {UpgradeEntry, "upgrade_frame"},
};

QStringList menuFrameNames(int entries)
{
    QStringList names;
    // The order of the names comes from the table and not from the bit values. Bits without a
    // table row are ignored, and a mask of 0 gives an empty list.
    for (const MenuFrame &f : menuFrames) {
        if (entries & f.entry)
            names.append(QLatin1String(f.frame));
    }
    return names;
}

QChar charAt(const QString &text, int i)
{
    return i >= 0 && i < text.size() ? text.at(i) : QChar();
}

// Surrounding blanks are accepted. Empty text and a value too large for an int fail the conversion
// and give 0 as well, so a caller cannot tell them from a real "0".
int number(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

QString capabilityText(const QString &maskGroup)
{
    bool ok = false;
    const qulonglong mask = maskGroup.toULongLong(&ok, 16);
    // Padding keeps the positions fixed: without it "0080" would be the 8 characters "10000000",
    // and its one set bit would be read at position 0 instead of 8.
    return QString::number(ok ? mask : 0, 2).rightJustified(16, QLatin1Char('0'));
}

void applyDeviceCapabilities(DeviceProfile &profile, const QString &flags)
{
    // Each listed flag is written whether the bit is set or not, so nothing of an earlier value
    // survives. A text that is too short yields null characters, which count as false.
    for (const FeatureBit &bit : kFeatureBits)
        profile.*bit.flag = charAt(flags, bit.position) == QLatin1Char('1');
}

QString sensorPartNumber(const QString &pn)
{
    QStringList kept;
    for (const QString &group : pn.split(QLatin1Char('-'))) {
        if (!isFourDigits(group))
            kept.append(group);
    }
    QString text = kept.join(QLatin1Char('-'));
    // The full names must come before the bare bands. If "865" were replaced first, "IN865" would
    // turn into "IN868", which no later row matches, and the prefix would remain.
    for (const auto &row : kRegionBands)
        text.replace(QLatin1String(row[0]), QLatin1String(row[1]));
    return text;
}

bool isSensor(const QString &productName)
{
    return isSensorName(productName);
}

DeviceProfile::ModelGroup modelGroup(const QString &productName)
{
    // The worker's table of model codes, which also decides whether a
    // status read's name is taken at all. The sensors come first: a tag
    // whose product name holds "D4" (one naming its product "KD400") is a
    // sensor, not an RK44-D4.
    if (isSensorName(productName))
        return DeviceProfile::SensorGroup;
    // Reached only when the sensor test has failed, so a name that fits both a sensor and a
    // controller family never gets a controller group.
    switch (controllerFamily(productName)) {
    case ControllerFamily::Analog:
        return DeviceProfile::AnalogGroup;
    case ControllerFamily::DigitalInput:
        return DeviceProfile::DigitalInputGroup;
    case ControllerFamily::SerialGateway:
        return DeviceProfile::SerialGatewayGroup;
    case ControllerFamily::D4:
        return DeviceProfile::D4Group;
    case ControllerFamily::P4:
        return DeviceProfile::P4Group;
    case ControllerFamily::None:
        break;
    }
    return DeviceProfile::NoGroup;
}

// Works in stages on a fresh profile: the part number's groups, then the two early exits for
// sensors and bare models, then the characters of the name, then the model group, which has the
// final say on menu and views. A field that no stage sets keeps its default and not the previous
// device's value.
RecordSetup setUp(const GET_DEVICE_INFO &record, const DeviceProfile &previous)
{
    RecordSetup s;
    DeviceProfile &p = s.profile;
    // No record says which mode a page showed last.
    p.currentApplicationMode = previous.currentApplicationMode;

    const QString &name = record.productName;
    const QStringList groups = record.pn.split(QLatin1Char('-'));
    const bool hasMask = !record.pn.isEmpty() && groups.size() >= 2;

    // Without a feature mask the menu starts with the Upgrade entry, so a name that fits no model
    // group still offers that page. The group cases below add Upgrade in either situation.
    int menu = hasMask ? 0 : UpgradeEntry;
    p.oemVersion = QStringLiteral("0000");
    if (hasMask) {
        s.capabilityApplied = true;
        s.capabilityText = capabilityText(groups.at(1));
        applyDeviceCapabilities(p, s.capabilityText);
        // A part number with just two groups leaves counterInput at its default, since there is no
        // third group to judge by.
        if (groups.size() > 2)
            p.counterInput = groups.at(2) != QLatin1String("0000");
        // The fifth group is the one tested: "868-0080-0000-0000-0001" sets oemVersion to "0001"
        // and removes both LoRaWAN tabs. With four groups or fewer it remains "0000".
        if (groups.size() >= 5 && groups.at(4) == QLatin1String("0001")) {
            p.oemVersion = QStringLiteral("0001");
            s.removeLorawanAdvancedTab = true;
            s.removeLorawanChannelTab = true;
        }
    }

    // Sensors leave before the characters of the name are read, because those positions are rules
    // for controller names. loraDevice is set after the mask was applied, so it holds even if the
    // mask lacks that bit.
    if (isSensor(name)) {
        p.modelGroup = DeviceProfile::SensorGroup;
        p.loraDevice = true;
        s.sensor = true;
        s.sensorPn = sensorPartNumber(record.pn);
        s.statusView = 1;
        return s;
    }

    if (name.size() <= 2 || name.contains(QLatin1String("RK0000"))) {
        s.bareModel = true;
        s.menu = UpgradeEntry;
        // No model character has been read yet, so loraDevice can only come from the feature mask
        // here.
        s.statusView = p.loraDevice ? 1 : 0;
        return s;
    }

    // Single characters of the model code.
    const QChar family = charAt(name, 2);
    // With "RK4442" the four characters are 4, 4, 4 and 2: the Application entry is added,
    // loraDevice and loraModelCode are set, neither Modbus flag is, and ioVariant becomes 4. A
    // name that is too short gives null characters, which match none of the tests.
    const QChar network = charAt(name, 3);
    const QChar inputs = charAt(name, 4);
    const QChar outputs = charAt(name, 5);
    // Without a validator (the SMS family) the address fields take any text.
    p.hostNameAddresses = true;
    if (family == QLatin1Char('4')) {
        p.cloudModel = false;
        menu |= ApplicationEntry;
    } else if (family == QLatin1Char('5')) {
        p.cloudModel = true;
        p.deviceApplicationMode = record.applicationMode;
        // For this family, names are accepted as addresses only when int28 is above 18; 18 itself
        // still gives false.
        p.hostNameAddresses = record.int28 > 18;
    }
    if (network == QLatin1Char('4')) {
        p.loraDevice = true;
        p.loraModelCode = true;
    }
    else if (network == QLatin1Char('8'))
        p.aliyunModel = true;
    if (inputs == QLatin1Char('7'))
        p.analogModel = true;
    // The character 8 sets both flags, 5 only the first and 2 only the second.
    p.modbusModelA = inputs == QLatin1Char('5') || inputs == QLatin1Char('8');
    p.modbusModelB = inputs == QLatin1Char('2') || inputs == QLatin1Char('8');
    if (outputs == QLatin1Char('2'))
        p.ioVariant = 4;

    p.modelGroup = modelGroup(name);
    s.statusView = p.loraDevice ? 1 : 0;
    const int always = StatusEntry | GeneralEntry | SettingEntry | UpgradeEntry;
    switch (p.modelGroup) {
    case DeviceProfile::AnalogGroup:
        s.generalView = 0;
        s.statusView = 0;
        s.removeBackupResetTab = true;
        // Built anew rather than extended, so what the characters above added is dropped unless it
        // is named again here. For a LoRaWAN analog model the next lines then trade Application
        // for Lorawan.
        menu = (menu & UpgradeEntry) | always | (family == QLatin1Char('4') ? ApplicationEntry : 0);
        if (network == QLatin1Char('4')) {
            menu = (menu & ~ApplicationEntry) | LorawanEntry;
            s.statusView = 1;
        }
        p.analogLow1 = record.osl;
        p.analogHigh1 = record.osh;
        p.analogLow2 = record.osl2;
        p.analogHigh2 = record.osh2;
        break;
    case DeviceProfile::DigitalInputGroup:
        s.statusView = 0;
        s.generalView = 0;
        s.removeBackupResetTab = true;
        menu |= always;
        // The text is searched anywhere in the name, and the LoRaWAN flags are set again here so
        // that they do not depend on the character at position 3.
        if (name.contains(QLatin1String("4442"))) {
            p.loraDevice = true;
            p.loraModelCode = true;
            s.statusView = 1;
            menu = (menu & ~ApplicationEntry) | LorawanEntry;
        }
        break;
    case DeviceProfile::SerialGatewayGroup:
        s.statusView = 0;
        s.generalView = 1;
        s.removeBackupResetTab = true;
        menu = (menu & UpgradeEntry) | always | ChannelEntry;
        if (family == QLatin1Char('4')) {
            menu |= ApplicationEntry;
            s.statusView = 1;
        }
        // Comes after the family test on purpose: for a name with 4 at both positions, the
        // Application entry added just before is taken out again and Lorawan takes its place.
        if (network == QLatin1Char('4'))
            menu = (menu & ~ApplicationEntry) | LorawanEntry;
        break;
    case DeviceProfile::D4Group:
        // A name beginning "RK44" has already added the Application entry through its family
        // character. Rebuilding the menu drops it, and the result has exactly the four entries
        // named here.
        menu = (menu & UpgradeEntry) | StatusEntry | LorawanEntry | DeviceSettingsEntry | UpgradeEntry;
        s.generalView = 0;
        s.statusView = 1;
        // Exactly one of the two flags is set. Firmware "1.9" with oemVersion "0000" gives
        // forcePowerOn, while "2.0", or oemVersion "0001" with any firmware, gives powerControl.
        if (p.oemVersion == QLatin1String("0001") || firmwareMajor(record.swver) > 1)
            s.powerControl = true;
        else
            s.forcePowerOn = true;
        s.removeLorawanAdvancedTab = true;
        break;
    case DeviceProfile::P4Group:
        menu = (menu & UpgradeEntry) | StatusEntry | LorawanEntry | UpgradeEntry | GeneralEntry;
        // Unlike the D4 case, oemVersion plays no part: the major firmware version alone decides.
        if (firmwareMajor(record.swver) <= 1) {
            s.forcePowerOn = true;
        } else {
            s.powerControl = true;
            s.powerStateShown = true;
        }
        p.p4Rs232PowerSupported = groups.size() >= 3 && groups.at(2) == QLatin1String("0001");
        s.generalView = 2;
        s.statusView = 1;
        s.removeLorawanAdvancedTab = true;
        break;
    default:
        break;
    }
    s.menu = menu;

    p.networkTypes = networkTypeRow(network).items;
    // The shortened part number is searched, so once there are five groups or more, a region name
    // counts only within the first four.
    p.us915 = lorawanPartNumber(record.pn).contains(QLatin1String("US915"));
    p.modbusChannelTable = (p.modbusModelA || p.modbusModelB) && !isRk44Node(name);
    p.lorawanGateway = p.modelGroup == DeviceProfile::SerialGatewayGroup && network == QLatin1Char('4');
    s.readChannels = p.modbusChannelTable;
    return s;
}

QString styleSheet(ValueStyle style)
{
    switch (style) {
    case GreenStyle:
        return QStringLiteral("font-size:13px;font-family:\"Arial\";color: rgb(0, 100, 0);");
    case RedStyle:
        return QStringLiteral("font-size:13px;font-family:\"Arial\";color: rgb(255, 0, 0);");
    default:
        return QString();
    }
}

// The order matters: dataRateText() uses the reported rate as an index into this list, so an item
// that is moved or inserted would change the text of other rates.
QStringList dataRateItems(bool us915)
{
    if (us915)
        return {QStringLiteral("0-SF10"), QStringLiteral("1-SF9"), QStringLiteral("2-SF8"), QStringLiteral("3-SF7")};
    return {QStringLiteral("0-SF12"), QStringLiteral("1-SF11"), QStringLiteral("2-SF10"),
            QStringLiteral("3-SF9"),  QStringLiteral("4-SF8"),  QStringLiteral("5-SF7")};
}

QString dataRateText(const QStringList &rates, const QString &reported)
{
    bool ok = false;
    const int rate = reported.trimmed().toInt(&ok, 10);
    // The range test keeps the index inside the list. A reported "4" gives "4-SF8" from the
    // six-item list, but with the four US915 items it falls through and is shown as "4".
    if (ok && rate >= 0 && rate < rates.size())
        return rates.at(rate);
    // A rate the region's list does not name (an US915 device reports DR4 to
    // DR6 too) is still the device's: its number is shown rather than nothing.
    return reported.trimmed();
}

QString registrationText(const QString &gsmStatus)
{
    // Empty or unreadable text becomes 0 in number() and so reads as "OFF", not as an unknown
    // code.
    switch (number(gsmStatus)) {
    case 0:
        return tr("OFF");
    case 1:
        return tr("Not registered on network");
    case 2:
        return tr("Registered");
    default:
        return QString();
    }
}

// "868-0080-0000-0001-0001" gives "868-0080-0001": the fifth group is cut off and the third is
// left out as "0000". With only four groups, the "0000" would stay.
QString lorawanPartNumber(const QString &pn)
{
    const QStringList groups = pn.split(QLatin1Char('-'));
    if (groups.size() < 5)
        return pn;
    QStringList kept;
    for (int i = 0; i < 4; ++i) {
        if (groups.at(i) != QLatin1String("0000"))
            kept.append(groups.at(i));
    }
    return kept.join(QLatin1Char('-'));
}

QString powerButtonText(const QString &powerStatus)
{
    return number(powerStatus) != 0 ? tr("Power Off") : tr("Power On");
}

LorawanView lorawanView(const GET_DEVICE_INFO &r)
{
    LorawanView v;
    const QStringList groups = r.pn.split(QLatin1Char('-'));
    // Splitting an empty part number still gives one empty group, so index 0 exists; the model
    // text then ends in a hyphen.
    const QString group0 = groups.at(0);
    const DeviceProfile::ModelGroup group = modelGroup(r.productName);
    if (group == DeviceProfile::D4Group) {
        v.model = QStringLiteral("RK44-D4-") + group0;
    } else if (group == DeviceProfile::P4Group) {
        v.model = QStringLiteral("RK44-P4-") + group0;
        if (groups.size() >= 3 && groups.at(2) == QLatin1String("0001"))
            v.model += QStringLiteral("-DC");
    } else {
        v.model = r.productName + QLatin1Char('-') + group0;
    }
    v.partNumber = lorawanPartNumber(r.pn);
    v.dataRates = dataRateItems(v.partNumber.contains(QLatin1String("US915")));

    v.on = number(r.powerStatus) == 1;
    // Leaving here keeps values that the record may still carry out of the view while the device
    // is off. partNumber and dataRates are already filled, as they do not depend on power.
    if (!v.on) {
        const QString off = QStringLiteral("-");
        v.joinStatus = off;
        v.joinStyle = NoStyle;
        v.deviceState = tr("Off");
        v.deviceStateStyle = RedStyle;
        v.rssiSnr = v.channel = v.datarate = v.rx2Datarate = v.uplinkCounter = v.downlinkCounter = off;
        v.temperature = v.humidity = v.battery = v.channelMask = off;
        return v;
    }
    const bool joined = number(r.joinStatus) == 1;
    v.joinStatus = joined ? tr("Activate") : tr("De-Activate");
    v.joinStyle = joined ? GreenStyle : RedStyle;
    v.deviceState = tr("On");
    v.deviceStateStyle = GreenStyle;
    // In the caption's order: "RSSI/SNR".
    v.rssiSnr = r.rssi + QLatin1Char('/') + r.snr;
    v.channel = r.channel;
    v.datarate = dataRateText(v.dataRates, r.datarate);
    v.rx2Datarate = dataRateText(v.dataRates, r.rx2Datarate);
    v.uplinkCounter = r.uplinkCounter;
    v.downlinkCounter = r.downlinkCounter;
    v.temperature = r.temperature;
    v.humidity = r.humidity;
    v.battery = r.battery;
    v.channelMask = r.channelMask;
    return v;
}

} // namespace StatusModel

namespace StatusModel {

QVector<FrameVisibility> statusFrames(const RecordSetup &s, const QString &name)
{
    const DeviceProfile::ModelGroup group = s.profile.modelGroup;
    const bool d4 = group == DeviceProfile::D4Group;
    const bool p4 = group == DeviceProfile::P4Group;
    const bool node = d4 || p4;
    // The tests below combine the group with the character at position 3 of the name, and lora4442
    // goes by the text in the name instead. Each is false for a name without a model group, except
    // loraCode.
    const bool loraCode = charAt(name, 3) == QLatin1Char('4');
    const bool analog = group == DeviceProfile::AnalogGroup;
    const bool gateway = group == DeviceProfile::SerialGatewayGroup;
    const bool lora4442 = group == DeviceProfile::DigitalInputGroup && name.contains(QLatin1String("4442"));
    const bool analogLora = analog && loraCode;
    const bool gatewayLora = gateway && loraCode;

    // For a P4 node, battery and counterValue are shown, while temperature, humidity and the part
    // number row are not. For a LoRaWAN gateway, channelName_frame takes the place of
    // channelMask_frame. Add a row here for each frame whose visibility must be reset, since a
    // frame not listed is not covered by the result.
    return {
        // Sensor rows and the NFC clock.
        {"devEui_frame", false},
        {"activity_frame", false},
        {"soilMoisture_frame", false},
        {"luminance_frame", false},
        {"co2_frame", false},
        {"conductivity_frame", false},
        {"pressure_frame", false},
        {"tvoc_frame", false},
        {"barometric_frame", false},
        {"waterLevel_frame", false},
        {"distanceLevel_frame", false},
        {"par_frame", false},
        {"nfcDeviceTime_frame", false},
        // Power control of the RK44 nodes; the P4 also shows its state.
        {"nfcStatus_frame", s.powerControl},
        {"nfcDevStatus_frame", s.powerStateShown},
        // LoRaWAN rows.
        {"temperature_frame", d4 || (!loraCode && !p4)},
        {"humidity_frame", d4 || (!loraCode && !p4)},
        {"battery_frame", node || !loraCode},
        {"voltage_frame", !loraCode},
        {"counterValue_frame", p4},
        {"pnStatus_frame", !p4},
        {"channelMask_frame", !(analogLora || lora4442 || gatewayLora)},
        {"channelName_frame", gatewayLora || !(analogLora || lora4442 || node)},
        {"loraAnalog1_frame", analogLora || !(lora4442 || gatewayLora || node)},
        {"loraAnalog2_frame", analogLora || !(lora4442 || gatewayLora || node)},
        {"loraTimeValue_frame", !node},
        {"loraChannel_frame", !node},
        {"loraDatarate_frame", !node},
        {"loraRx2dr_frame", !node},
        {"frame_52", !node},
        {"frame_53", !node},
        // The controllers' grid.
        {"analog1_label", analog},
        {"analog1Status_label", analog},
        {"analog2_label", analog},
        {"analog2Status_label", analog},
        {"channelName_label", gateway},
        {"channelNameStatus_label", gateway},
    };
}

bool powerOnWanted(const QString &buttonText)
{
    // The match is case-sensitive, and "Power Off" does not contain "On", so the two captions
    // cannot be confused.
    return buttonText.contains(QLatin1String("On"));
}

QVariantList powerRequest(bool powerOn, bool nfc, const QString &password)
{
    QVariantMap map;
    map.insert(QStringLiteral("powerOn"), powerOn);
    // The key is left out altogether without NFC; it is not sent as an empty password.
    if (nfc)
        map.insert(QStringLiteral("password"), password);
    return {map};
}

QVariantList clockRequest(bool nfc, const QString &password, const QString &productName)
{
    QVariantMap map;
    if (nfc)
        map.insert(QStringLiteral("password"), password);
    else
        map.insert(QStringLiteral("productName"), productName);
    return {map};
}

QVariantList channelReadRequest()
{
    QVariantMap map;
    map.insert(QStringLiteral("closeWaitPage"), false);
    return {map};
}

} // namespace StatusModel
