// The status record's classification without a window: the device profile,
// the menu, the views, the power control and the shown texts.

#include "pages/status/core/statusmodel.h"

#include <QtTest>

using namespace StatusModel;

namespace {

// Builds the input the tests share. Only the name, part number and firmware version vary; the
// other filled fields are fixed, so a difference between two rows comes from those three values.
GET_DEVICE_INFO record(const QString &name, const QString &pn, const QString &swver = QStringLiteral("01.00"))
{
    GET_DEVICE_INFO r;
    r.productName = name;
    r.pn = pn;
    r.swver = swver;
    r.applicationMode = CLOUD_MODE_MQTT;
    r.int28 = 20;
    r.osl = QStringLiteral("4.00");
    r.osh = QStringLiteral("20.00");
    return r;
}

// The flags of a profile that are set, by name, in a fixed order.
QString setFlags(const DeviceProfile &p)
{
    // The expected strings in the tables list the names in exactly this order, because the whole
    // joined text is compared. A new flag goes into this list and into every row that sets it.
    // "io4" is derived: it appears only when ioVariant is 4, so the starting value 2 prints
    // nothing.
    const std::pair<const char *, bool> flags[] = {
        {"lora", p.loraDevice},     {"cloud", p.cloudModel},   {"aliyun", p.aliyunModel},
        {"analog", p.analogModel},  {"modbusA", p.modbusModelA}, {"modbusB", p.modbusModelB},
        {"io4", p.ioVariant == 4},  {"p4Rs232", p.p4Rs232PowerSupported}, {"counter", p.counterInput},
        {"ussd", p.ussdSupported},  {"sms", p.smsSupported},   {"data", p.dataSupported},
        {"aws", p.awsSupported},    {"elussd", p.elussdSupported}, {"elaws", p.elawsSupported},
        {"azure", p.azureSupported},
    };
    QStringList names;
    for (const auto &f : flags) {
        if (f.second)
            names.append(QLatin1String(f.first));
    }
    return names.join(QLatin1Char(' '));
}

// Joins the entries as text=code in list order, for example "2G First=5,2G Only=6", so one string
// comparison checks the texts, the codes and their order. An empty list gives an empty string.
QString networkTypeTexts(const DeviceProfile &p)
{
    QStringList items;
    for (const DeviceProfile::NetworkType &t : p.networkTypes)
        items.append(QStringLiteral("%1=%2").arg(t.text).arg(t.code));
    return items.join(QLatin1Char(','));
}

} // namespace

// Qt Test runs the private slots as tests in declaration order. A slot ending in _data is not a
// test itself: it fills the table for the slot of the same name, which then runs once per row.
class TestStatusModel : public QObject
{
    Q_OBJECT

private slots:
    void classification_data();
    void classification();
    void powerControl_data();
    void powerControl();
    void nothingLeaksFromThePreviousDevice();
    void capabilityText_data();
    void capabilityText();
    void capabilitiesCountFromTheLeft();
    void sensorPartNumber_data();
    void sensorPartNumber();
    void cloudModes_data();
    void cloudModes();
    void lorawanView_data();
    void lorawanView();
    void registrationAndPowerTexts();
    void charAtIsBoundsSafe();
};

// Each row gives a model name, a part number and the expected setup. Two patterns run through the
// rows: the second part number group is the feature mask, and "counter" is missing exactly where
// the third group is 0000, so a part number without a third group has it. The OEM code is the
// fifth group, and "0000" stands in when there is none.
void TestStatusModel::classification_data()
{
    // The values of a row are streamed in the order of these columns, and QFETCH finds them by
    // name and type. Adding or moving a column means changing every row to match.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pn");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("capability");
    QTest::addColumn<QString>("oem");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("networkTypes");
    QTest::addColumn<int>("statusView");
    QTest::addColumn<int>("generalView");
    QTest::addColumn<bool>("readChannels");

    // A null string compares equal to an empty one in QCOMPARE, so it matches the text of an empty
    // network type list.
    const QString none;
    // The fourth character of the name goes with the list in these rows: 7 has g2, 5 has g3 and 2
    // has g4, while 4, 8 and 0 have none. RK5577 therefore expects g3 and RK5242 expects g4.
    const QString g2 = QStringLiteral("2G=6");
    const QString g3 = QStringLiteral("Auto=0,3G First=3,3G Only=4,2G First=5,2G Only=6");
    const QString g4 = QStringLiteral("Auto=0,4G First=1,4G Only=2,3G First=3,3G Only=4,2G First=5,2G Only=6");
    const QString plain = QStringLiteral("status_frame,general_frame,setting_frame,upgrade_frame");

    // Mask 0000: every feature off.
    QTest::newRow("RK5777 mask 0000") << "RK5777" << "X-0000-0000-Y-0000" << "cloud analog" << "0000000000000000"
                                      << "0000" << int(DeviceProfile::AnalogGroup) << plain << g2 << 0 << 0 << false;
    // Mask FFFF: every feature on, the feature mask's LoRaWAN bit included.
    QTest::newRow("RK5777 mask FFFF")
        << "RK5777" << "X-FFFF-0001-Y-0000" << "lora cloud analog counter ussd sms data aws elussd elaws azure"
        << "1111111111111111" << "0000" << int(DeviceProfile::AnalogGroup) << plain << g2 << 0 << 0 << false;
    // Mask 0080: LoRaWAN only; the 4442 is a LoRaWAN digital-input model.
    QTest::newRow("RK4442 mask 0080")
        << "RK4442" << "A-0080-0000-B-0000" << "lora io4" << "0000000010000000" << "0000"
        << int(DeviceProfile::DigitalInputGroup)
        << "status_frame,general_frame,lorawan_frame,setting_frame,upgrade_frame" << none << 1 << 0 << false;
    // 0F is 0000000000001111 in bits, and none of those positions carries a feature. The "lora"
    // flag therefore comes from the model and not from the mask. The fifth group, 0001, is
    // reported as the OEM code and leaves the menu with its LoRaWAN entry.
    QTest::newRow("RK4477 OEM") << "RK4477" << "X-0F-0000-Y-0001" << "lora analog" << "0000000000001111" << "0001"
                                << int(DeviceProfile::AnalogGroup)
                                << "status_frame,general_frame,lorawan_frame,setting_frame,upgrade_frame" << none << 1
                                << 0 << false;
    // 2000 sets only position 2, counted from the left, which is "data". The Aliyun flag comes
    // from the model, as the cloud mode rows with mask 0000 also show.
    QTest::newRow("RK5877 Aliyun") << "RK5877" << "A-2000-0000-B-0000" << "cloud aliyun analog data"
                                   << "0010000000000000" << "0000" << int(DeviceProfile::AnalogGroup) << plain << none
                                   << 0 << 0 << false;
    // 6000 is 0110 in its first digit: positions 1 and 2, SMS and data. The part number stops
    // after four groups, so the OEM code falls back to "0000".
    QTest::newRow("RK5577") << "RK5577" << "A-6000-0000-B" << "cloud analog sms data" << "0110000000000000" << "0000"
                            << int(DeviceProfile::AnalogGroup) << plain << g3 << 0 << 0 << false;
    // 4000 sets position 1, SMS. The Application entry must stand between the setting and upgrade
    // entries, since the menu is compared as one ordered string.
    QTest::newRow("RK4742 SMS")
        << "RK4742" << "A-4000-0001-B-0000" << "io4 counter sms" << "0100000000000000" << "0000"
        << int(DeviceProfile::DigitalInputGroup)
        << "status_frame,general_frame,setting_frame,application_frame,upgrade_frame" << g2 << 0 << 0 << false;
    // 3000 is 0011 in its first digit: positions 2 and 3, data and AWS.
    QTest::newRow("RK5242") << "RK5242" << "A-3000-0000-B-0000" << "cloud io4 data aws" << "0011000000000000"
                            << "0000" << int(DeviceProfile::DigitalInputGroup) << plain << g4 << 0 << 0 << false;
    // 3200 is 0011 0010 in its first two digits: positions 2, 3 and 6, so data, AWS and Azure. A
    // serial gateway also gets the channel entry, general view 1 and a request to read the
    // channels.
    QTest::newRow("RK5587 gateway")
        << "RK5587" << "A-3200-0000-B-0000" << "cloud modbusA modbusB data aws azure" << "0011001000000000" << "0000"
        << int(DeviceProfile::SerialGatewayGroup)
        << "status_frame,general_frame,channel_frame,setting_frame,upgrade_frame" << g3 << 0 << 1 << true;
    // 0400 sets position 5, which is "elaws". The group, menu and views stay those of the RK5587,
    // so they follow the model and not the mask.
    QTest::newRow("RK5287 gateway")
        << "RK5287" << "A-0400-0000-B-0000" << "cloud modbusA modbusB elaws" << "0000010000000000" << "0000"
        << int(DeviceProfile::SerialGatewayGroup)
        << "status_frame,general_frame,channel_frame,setting_frame,upgrade_frame" << g4 << 0 << 1 << true;
    // Both traits combine: LoRaWAN adds its menu entry ahead of the channel entry and selects
    // status view 1, while the gateway side selects general view 1 and the channel read.
    QTest::newRow("RK4487 LoRaWAN gateway")
        << "RK4487" << "A-0080-0000-B-0000" << "lora modbusA modbusB" << "0000000010000000" << "0000"
        << int(DeviceProfile::SerialGatewayGroup)
        << "status_frame,general_frame,lorawan_frame,channel_frame,setting_frame,upgrade_frame" << none << 1 << 1
        << true;
    // This group has no general entry; deviceSettings_frame takes the place of setting_frame.
    QTest::newRow("RK44-D4") << "RK44-D4" << "D4X-0080-0000-0000-0000" << "lora" << "0000000010000000" << "0000"
                             << int(DeviceProfile::D4Group)
                             << "status_frame,lorawan_frame,deviceSettings_frame,upgrade_frame" << none << 1 << 0
                             << false;
    // 1F sets positions 11 to 15, which carry no feature, so "lora" again comes from the model.
    // Compared with the next row, the same model gains the RS232 power flag and the counter from
    // its part number alone.
    QTest::newRow("RK44-P4 DC") << "RK44-P4" << "AB-1F-0001" << "lora p4Rs232 counter" << "0000000000011111" << "0000"
                                << int(DeviceProfile::P4Group)
                                << "status_frame,general_frame,lorawan_frame,upgrade_frame" << none << 1 << 2 << false;
    QTest::newRow("RK44-P4") << "RK44-P4" << "AB-0080-0000-0000-0000" << "lora" << "0000000010000000" << "0000"
                             << int(DeviceProfile::P4Group) << "status_frame,general_frame,lorawan_frame,upgrade_frame"
                             << none << 1 << 2 << false;
    // Sensors: the region group is no hexadecimal number.
    QTest::newRow("SV sensor") << "SV500" << "X1-EU868-0000" << "lora" << "0000000000000000" << "0000"
                               << int(DeviceProfile::SensorGroup) << QString() << none << 1 << 0 << false;
    // With the mask in the second group and the region in the third, the mask is read: 4000 gives
    // SMS. The menu column stays empty because the test does not compare the menu of a sensor.
    QTest::newRow("HB sensor") << "HB407" << "H2-4000-US915-0001-0001" << "lora counter sms" << "0100000000000000"
                               << "0001" << int(DeviceProfile::SensorGroup) << QString() << none << 1 << 0 << false;
    // A two-group part number applies the mask; no group 2, no OEM code.
    QTest::newRow("two groups") << "RK5777" << "A-0080" << "lora cloud analog counter" << "0000000010000000" << "0000"
                                << int(DeviceProfile::AnalogGroup) << plain << g2 << 0 << 0 << false;
    // The mask applies even to a model in no group: 4000 still sets SMS, while the menu shrinks to
    // the upgrade entry.
    QTest::newRow("RK0000") << "RK0000" << "A-4000-0000-B-0000" << "sms" << "0100000000000000" << "0000"
                            << int(DeviceProfile::NoGroup) << "upgrade_frame" << none << 0 << 0 << false;
    // An empty part number has no mask group, so the capability text is empty and no mask counts
    // as applied. This differs from mask 0000, which is applied and gives sixteen zeros.
    QTest::newRow("two characters") << "RK" << "" << "counter" << "" << "0000" << int(DeviceProfile::NoGroup)
                                    << "upgrade_frame" << none << 0 << 0 << false;
    // Short names are read safely: "RK5" has no characters 3 to 5.
    QTest::newRow("short name") << "RK5" << "A" << "cloud counter" << "" << "0000" << int(DeviceProfile::NoGroup)
                                << "upgrade_frame" << none << 0 << 0 << false;
    // A model in no group: the Application entry only follows character 2.
    QTest::newRow("other RK4 model") << "RK4757" << "A-0000-0000-B-0000" << "modbusA" << "0000000000000000" << "0000"
                                     << int(DeviceProfile::NoGroup) << "application_frame" << g2 << 0 << 0 << true;
    // The menu is empty, yet the channels are still read: the Modbus flag alone is enough, without
    // the serial gateway group.
    QTest::newRow("other RK5 model") << "RK5722" << "A-0000-0000-B-0000" << "cloud modbusB io4" << "0000000000000000"
                                     << "0000" << int(DeviceProfile::NoGroup) << "" << g2 << 0 << 0 << true;
}

// Starts each row from a fresh profile, so the result depends on the record alone. Carrying over
// from an earlier device is tested separately.
void TestStatusModel::classification()
{
    QFETCH(QString, name);
    QFETCH(QString, pn);
    QFETCH(QString, flags);
    QFETCH(QString, capability);
    QFETCH(QString, oem);
    QFETCH(int, group);
    QFETCH(QString, menu);
    QFETCH(QString, networkTypes);
    QFETCH(int, statusView);
    QFETCH(int, generalView);
    QFETCH(bool, readChannels);

    const RecordSetup s = setUp(record(name, pn), DeviceProfile());
    QCOMPARE(setFlags(s.profile), flags);
    QCOMPARE(s.capabilityText, capability);
    // The flag and the text must agree: a mask was applied exactly when there is a text, even one
    // of sixteen zeros.
    QCOMPARE(s.capabilityApplied, !capability.isEmpty());
    QCOMPARE(s.profile.oemVersion, oem);
    QCOMPARE(int(s.profile.modelGroup), group);
    QCOMPARE(s.sensor, group == DeviceProfile::SensorGroup);
    // Sensor rows leave their menu column empty as a filler, so the menu is compared for the other
    // models only.
    if (!s.sensor)
        QCOMPARE(menuFrameNames(s.menu).join(QLatin1Char(',')), menu);
    QCOMPARE(networkTypeTexts(s.profile), networkTypes);
    QCOMPARE(s.statusView, statusView);
    QCOMPARE(s.generalView, generalView);
    QCOMPARE(s.readChannels, readChannels);
    // The same expected value is checked in two places: the setup's request to read the channels
    // and the profile's own table flag must not drift apart.
    QCOMPARE(s.profile.modbusChannelTable, readChannels);
    // Of these rows only the RK4487 is a serial gateway with LoRaWAN.
    QCOMPARE(s.profile.lorawanGateway, name == QLatin1String("RK4487"));
    // The OEM code takes the LoRaWAN Channel and Advanced tabs away.
    QCOMPARE(s.removeLorawanChannelTab, oem == QLatin1String("0001"));
    // The page resolves the status rows once and walks them by position:
    // every record gives the same rows in the same order.
    const QVector<FrameVisibility> rows = statusFrames(s, name);
    // A default setup with an empty name serves as the reference list. Only the row names and
    // their order are compared, since visibility may differ by record.
    const QVector<FrameVisibility> resolved = statusFrames(RecordSetup(), QString());
    // QCOMPARE returns from the test on failure, so the loop below indexes both lists only when
    // they are equally long.
    QCOMPARE(rows.size(), resolved.size());
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(QLatin1String(rows[i].name), QLatin1String(resolved[i].name));
}

// The control and the forced-on state exclude each other in these rows, and a model without power
// control has neither. The state display appears only for the P4 with the newer firmware.
void TestStatusModel::powerControl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pn");
    QTest::addColumn<QString>("swver");
    QTest::addColumn<bool>("powerControl");
    QTest::addColumn<bool>("stateShown");
    QTest::addColumn<bool>("forcedOn");

    QTest::newRow("D4 01.05") << "RK44-D4" << "D-0080-0000-0000-0000" << "01.05" << false << false << true;
    QTest::newRow("D4 02.00") << "RK44-D4" << "D-0080-0000-0000-0000" << "02.00" << true << false << false;
    // Same firmware as the first row, but the fifth group is the OEM code 0001. That alone brings
    // the power control back and drops the forced-on state.
    QTest::newRow("D4 01.05 OEM") << "RK44-D4" << "D-0080-0000-0000-0001" << "01.05" << true << false << false;
    QTest::newRow("P4 01.44") << "RK44-P4" << "P-0080-0001" << "01.44" << false << false << true;
    QTest::newRow("P4 01.45") << "RK44-P4" << "P-0080-0001" << "01.45" << false << false << true;
    // The P4 changes over somewhere above 01.45 and no later than 02.01. Unlike the D4 at 02.00,
    // it also shows the power state.
    QTest::newRow("P4 02.01") << "RK44-P4" << "P-0080-0001" << "02.01" << true << true << false;
    // A firmware version above all the others changes nothing here: the model decides first
    // whether the version matters.
    QTest::newRow("controller") << "RK4442" << "A-0080-0000-B-0000" << "03.00" << false << false << false;
}

void TestStatusModel::powerControl()
{
    QFETCH(QString, name);
    QFETCH(QString, pn);
    QFETCH(QString, swver);
    QFETCH(bool, powerControl);
    QFETCH(bool, stateShown);
    QFETCH(bool, forcedOn);

    const RecordSetup s = setUp(record(name, pn, swver), DeviceProfile());
    QCOMPARE(s.powerControl, powerControl);
    QCOMPARE(s.powerStateShown, stateShown);
    QCOMPARE(s.forcePowerOn, forcedOn);
}

void TestStatusModel::nothingLeaksFromThePreviousDevice()
{
    // A LoRaWAN serial gateway with every feature, an Aliyun analog model
    // with two outputs, then devices whose codes and masks address none of it.
    DeviceProfile previous = setUp(record(QStringLiteral("RK4487"), QStringLiteral("A-FFFF-0000-B-0001")),
                                   DeviceProfile()).profile;
    // The second setup starts from the first one's result, as when devices are swapped, so the old
    // profile has been through two models.
    previous = setUp(record(QStringLiteral("RK5872"), QStringLiteral("A-FFFF-0000-B-0001")), previous).profile;
    // Guards the test itself: if the old profile carried none of these values, the comparisons
    // below would pass without proving anything.
    QVERIFY(previous.aliyunModel && previous.ioVariant == 4 && previous.smsSupported);
    previous.currentApplicationMode = CLOUD_MODE_AWS;

    // The second and fourth devices have no mask group. Without a mask to overwrite them, the old
    // feature flags must be cleared by the setup itself.
    for (const auto &next : {std::make_pair("RK5777", "A-0000-0000-B-0000"), std::make_pair("RK0000", "A"),
                             std::make_pair("SV500", "X1-EU868-0000"), std::make_pair("RK5", "")}) {
        const GET_DEVICE_INFO r = record(QLatin1String(next.first), QLatin1String(next.second));
        DeviceProfile expected = setUp(r, DeviceProfile()).profile;
        // The mode last shown on a page is no part of any record.
        QCOMPARE(expected.currentApplicationMode, int(CLOUD_MODE_NONE));
        // This mode is the one value the setup must keep from the previous profile, so it is put
        // into the expected profile by hand before the two are compared as a whole.
        expected.currentApplicationMode = CLOUD_MODE_AWS;
        const DeviceProfile got = setUp(r, previous).profile;
        // The devices are looped over rather than given as table rows, so the message names the
        // one that failed.
        QVERIFY2(got == expected, next.first);
        QVERIFY(!got.aliyunModel);
        QCOMPARE(got.ioVariant, 2);
    }
    // A fresh profile has defined starting values.
    const DeviceProfile fresh;
    QCOMPARE(fresh.ioVariant, 2);
    QCOMPARE(fresh.deviceApplicationMode, int(CLOUD_MODE_NONE));
    QCOMPARE(fresh.currentApplicationMode, int(CLOUD_MODE_NONE));
}

// The mask is turned into binary text, highest bit first, padded with zeros to sixteen characters.
// 0080 thus has its 1 at position 8 from the left. Text that is not hexadecimal, or empty, counts
// as zero.
void TestStatusModel::capabilityText_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("text");
    QTest::newRow("0000") << "0000" << "0000000000000000";
    QTest::newRow("FFFF") << "FFFF" << "1111111111111111";
    QTest::newRow("0080") << "0080" << "0000000010000000";
    QTest::newRow("lower case") << "8001" << "1000000000000001";
    QTest::newRow("not hexadecimal") << "EU868" << "0000000000000000";
    QTest::newRow("empty") << "" << "0000000000000000";
    // Wider than four digits: the text grows and the weights shift.
    QTest::newRow("five digits") << "10000" << "10000000000000000";
}

void TestStatusModel::capabilityText()
{
    QFETCH(QString, group);
    QFETCH(QString, text);
    // The namespace must be written out: inside this slot the plain name would find the slot
    // itself, which hides the function.
    QCOMPARE(StatusModel::capabilityText(group), text);
}

// One profile goes through all four calls, so each call must also clear what the one before it
// set. "counter" stays in every result whatever the text, so it does not depend on the mask.
void TestStatusModel::capabilitiesCountFromTheLeft()
{
    DeviceProfile p;
    applyDeviceCapabilities(p, QStringLiteral("0000000010000000"));
    // The 1 stands at position 8, counted from zero, which is LoRaWAN.
    QCOMPARE(setFlags(p), QString("lora counter"));
    // Positions 7 and 9 to 15 carry nothing.
    applyDeviceCapabilities(p, QStringLiteral("0000000101111111"));
    QCOMPARE(setFlags(p), QString("counter"));
    // A wider mask: still read from the first character, so 0x10000 lands on USSD.
    applyDeviceCapabilities(p, StatusModel::capabilityText(QStringLiteral("10000")));
    QCOMPARE(setFlags(p), QString("counter ussd"));
    // Anything but '1' is false.
    applyDeviceCapabilities(p, QStringLiteral("x1"));
    // The x at position 0 switches USSD off again and the 1 at position 1 switches SMS on. The
    // text is only two characters long, and the missing positions count as false.
    QCOMPARE(setFlags(p), QString("counter sms"));
}

// Groups of exactly four decimal digits, such as 0000 or 0080, are dropped. Region groups shrink
// to one of two bands: EU868 and IN865 become 868, US915 and AS923 become 915. Other groups stay
// as they are.
void TestStatusModel::sensorPartNumber_data()
{
    QTest::addColumn<QString>("pn");
    QTest::addColumn<QString>("shown");
    QTest::newRow("EU868") << "X1-EU868-0000" << "X1-868";
    QTest::newRow("US915 with mask") << "SH-0080-US915-0001" << "SH-915";
    QTest::newRow("AS923") << "A-AS923" << "A-915";
    // 12345 has five digits and is kept; only four-digit groups are removed.
    QTest::newRow("IN865") << "A-IN865-12345" << "A-868-12345";
    QTest::newRow("bare band 923") << "A-923" << "A-915";
    QTest::newRow("three digits kept") << "A-123-B" << "A-123-B";
    // Four characters, but with letters among them, so this group does not count as a numeric one
    // and stays.
    QTest::newRow("hex group kept") << "A-00AF" << "A-00AF";
    QTest::newRow("empty") << "" << "";
}

void TestStatusModel::sensorPartNumber()
{
    QFETCH(QString, pn);
    QFETCH(QString, shown);
    QCOMPARE(StatusModel::sensorPartNumber(pn), shown);
}

// Each mode is written as text=code in the order offered, which is not the order of the codes. The
// two expected lists differ in one entry: Azure is offered to gateways only.
void TestStatusModel::cloudModes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("general");
    QTest::addColumn<QString>("gateway");
    QTest::newRow("FFFF") << "RK5587" << "FFFF" << "Elvarona Cloud=5,AWS=4,TCP=2,UDP=3,MQTT=6"
                          << "Elvarona Cloud=5,AWS=4,Azure IoT Hub=8,TCP=2,UDP=3,MQTT=6";
    QTest::newRow("FFFF Aliyun") << "RK5887" << "FFFF" << "Elvarona Cloud=5,AWS=4,TCP=2,UDP=3,MQTT=6,Aliyun=7"
                                 << "Elvarona Cloud=5,AWS=4,Azure IoT Hub=8,TCP=2,UDP=3,MQTT=6,Aliyun=7";
    QTest::newRow("0000") << "RK5587" << "0000" << "" << "";
    // Aliyun comes from the model, so it remains when the mask switches off everything else.
    QTest::newRow("0000 Aliyun") << "RK5887" << "0000" << "Aliyun=7" << "Aliyun=7";
    // 0200 sets position 6, Azure, which leaves the general list empty and the gateway list with
    // one entry.
    QTest::newRow("Azure only") << "RK5587" << "0200" << "" << "Azure IoT Hub=8";
}

void TestStatusModel::cloudModes()
{
    QFETCH(QString, name);
    QFETCH(QString, mask);
    QFETCH(QString, general);
    QFETCH(QString, gateway);
    const DeviceProfile p = setUp(record(name, QStringLiteral("A-%1-0000-B-0000").arg(mask)), DeviceProfile()).profile;
    auto join = [](const QVector<DeviceProfile::CloudMode> &modes) {
        QStringList items;
        for (const auto &m : modes)
            items.append(QStringLiteral("%1=%2").arg(m.text).arg(m.code));
        return items.join(QLatin1Char(','));
    };
    QCOMPARE(join(p.cloudModes(false)), general);
    QCOMPARE(join(p.cloudModes(true)), gateway);
}

// The model text adds the first part number group to the name. The shown part number leaves out
// groups of 0000 and the fifth group, so A-0080-0000-B-0000 becomes A-0080-B. A data rate is shown
// with its spreading factor only if it lies within the region's list.
void TestStatusModel::lorawanView_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pn");
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("join");
    QTest::addColumn<QString>("datarate");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("pnText");
    QTest::addColumn<int>("rates");
    QTest::addColumn<QString>("joinText");
    QTest::addColumn<int>("joinStyle");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("datarateText");

    // With the power off, the join status and data rates turn into "-" although the record holds
    // values. The model, part number and rate list are filled all the same.
    QTest::newRow("off") << "RK4442" << "A-0080-0000-B-0000" << "0" << "1" << "2" << "RK4442-A" << "A-0080-B" << 6 << "-"
                         << int(NoStyle) << "Off" << "-";
    QTest::newRow("on, joined") << "RK4442" << "A-0080-0000-B-0000" << "1" << "1" << "2" << "RK4442-A" << "A-0080-B" << 6
                                << "Activate" << int(GreenStyle) << "On" << "2-SF10";
    QTest::newRow("on, not joined") << "RK4442" << "A-0080-0000-B-0000" << "1" << "0" << "0" << "RK4442-A" << "A-0080-B"
                                    << 6 << "De-Activate" << int(RedStyle) << "On" << "0-SF12";
    // US915 has four rates, 0 to 3. Rate 7 lies outside the list and is shown as the bare number.
    QTest::newRow("US915 rate 7") << "RK4477" << "A-0080-US915-0000-0000" << "1" << "1" << "7" << "RK4477-A"
                                  << "A-0080-US915" << 4 << "Activate" << int(GreenStyle) << "On" << "7";
    // The region is recognised in the first group as well, and there it also ends up in the model
    // text.
    QTest::newRow("US915 rate 5") << "RK4487" << "US915-4000-0001-0000-0000" << "1" << "1" << "5" << "RK4487-US915"
                                  << "US915-4000-0001" << 4 << "Activate" << int(GreenStyle) << "On" << "5";
    // The other list has six rates, 0 to 5, so 6 is the first value past its end.
    QTest::newRow("EU868 rate 6") << "RK4442" << "A-0080-0000-B-0000" << "1" << "1" << "6" << "RK4442-A" << "A-0080-B"
                                  << 6 << "Activate" << int(GreenStyle) << "On" << "6";
    QTest::newRow("US915 rate 3") << "RK4477" << "A-0080-US915-0000-0000" << "1" << "1" << "3" << "RK4477-A"
                                  << "A-0080-US915" << 4 << "Activate" << int(GreenStyle) << "On" << "3-SF7";
    // Any 0000 group disappears, not just the trailing ones, and so does the OEM code 0001 in
    // fifth place. A power value of "x" counts as off.
    QTest::newRow("AB 0000 CD 0000") << "RK4442" << "AB-0000-CD-0000-0001" << "x" << "1" << "0" << "RK4442-AB"
                                     << "AB-CD" << 6 << "-" << int(NoStyle) << "Off" << "-";
    QTest::newRow("P4 DC") << "RK44-P4" << "AB-1F-0001" << "1" << "1" << "1" << "RK44-P4-AB-DC" << "AB-1F-0001" << 6
                           << "Activate" << int(GreenStyle) << "On" << "1-SF11";
    // Without the third group 0001 of the row above, the model text loses its "-DC".
    QTest::newRow("P4 two groups") << "RK44-P4" << "AB-1F" << "1" << "1" << "1" << "RK44-P4-AB" << "AB-1F" << 6
                                   << "Activate" << int(GreenStyle) << "On" << "1-SF11";
    QTest::newRow("D4") << "RK44-D4" << "D4X-0080-0001" << "1" << "1" << "1" << "RK44-D4-D4X" << "D4X-0080-0001" << 6
                        << "Activate" << int(GreenStyle) << "On" << "1-SF11";
}

void TestStatusModel::lorawanView()
{
    QFETCH(QString, name);
    QFETCH(QString, pn);
    QFETCH(QString, power);
    QFETCH(QString, join);
    QFETCH(QString, datarate);
    QFETCH(QString, model);
    QFETCH(QString, pnText);
    QFETCH(int, rates);
    QFETCH(QString, joinText);
    QFETCH(int, joinStyle);
    QFETCH(QString, state);
    QFETCH(QString, datarateText);

    GET_DEVICE_INFO r = record(name, pn);
    r.powerStatus = power;
    r.joinStatus = join;
    r.datarate = datarate;
    // Both rates get the same input, so one expected text checks that they are formatted alike.
    r.rx2Datarate = datarate;
    r.snr = QStringLiteral("-7");
    r.rssi = QStringLiteral("-90");
    r.battery = QStringLiteral("87%");
    const LorawanView v = StatusModel::lorawanView(r);
    QCOMPARE(v.model, model);
    QCOMPARE(v.partNumber, pnText);
    QCOMPARE(v.dataRates.size(), rates);
    QCOMPARE(v.joinStatus, joinText);
    QCOMPARE(int(v.joinStyle), joinStyle);
    QCOMPARE(v.deviceState, state);
    // This checks only that the style agrees with the on flag; whether the device should be on is
    // settled by the state text from the row.
    QCOMPARE(v.deviceStateStyle, v.on ? GreenStyle : RedStyle);
    QCOMPARE(v.datarate, datarateText);
    QCOMPARE(v.rx2Datarate, datarateText);
    // Under the caption "RSSI/SNR": the RSSI first.
    QCOMPARE(v.rssiSnr, v.on ? QStringLiteral("-90/-7") : QStringLiteral("-"));
    QCOMPARE(v.battery, v.on ? QStringLiteral("87%") : QStringLiteral("-"));
}

void TestStatusModel::registrationAndPowerTexts()
{
    QCOMPARE(registrationText(QStringLiteral("0")), QStringLiteral("OFF"));
    QCOMPARE(registrationText(QStringLiteral("1")), QStringLiteral("Not registered on network"));
    QCOMPARE(registrationText(QStringLiteral("2")), QStringLiteral("Registered"));
    // An unknown code gives a null string, which a caller can tell apart from a real text.
    QVERIFY(registrationText(QStringLiteral("5")).isNull());
    QCOMPARE(powerButtonText(QStringLiteral("0")), QStringLiteral("Power On"));
    // The label names the action and not the state. An unreadable state is treated like "0" and
    // offers Power On, while both "1" and "2" offer Power Off.
    QCOMPARE(powerButtonText(QStringLiteral("junk")), QStringLiteral("Power On"));
    QCOMPARE(powerButtonText(QStringLiteral("1")), QStringLiteral("Power Off"));
    QCOMPARE(powerButtonText(QStringLiteral("2")), QStringLiteral("Power Off"));
}

// Model names are classified by the character at a position, and a name may be too short. An index
// at or past the end, or below zero, must give a null character instead of reading outside the
// string.
void TestStatusModel::charAtIsBoundsSafe()
{
    QCOMPARE(charAt(QStringLiteral("RK5"), 2), QLatin1Char('5'));
    QVERIFY(charAt(QStringLiteral("RK5"), 3).isNull());
    QVERIFY(charAt(QString(), 0).isNull());
    QVERIFY(charAt(QStringLiteral("RK"), -1).isNull());
}

// Creates no application object, so the tested code has to work without an event loop or a window.
// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_APPLESS_MAIN(TestStatusModel)
#include "tst_statusmodel.moc"
