// The configuration file keeps its format's types, whatever form the pages'
// maps held a value in: each row puts one value into a device object as a
// page or a device read leaves it, writes the file, and reads what the
// file holds. The files an earlier build of this program wrote
// (fixtures/5041bcc, one export of every model with a backup) hold every
// key in its type, and read back as device objects.

#include "pages/maintenance/core/configfile.h"
#include "pages/maintenance/core/configformat.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// The value at a "/"-separated path of a device object (list elements by
// position), set or read.
void setAt(QVariantMap &map, const QStringList &path, const QVariant &value)
{
    if (path.size() == 1) {
        map.insert(path.first(), value);
        return;
    }
    QVariant child = map.value(path.first());
    if (child.userType() == QMetaType::QVariantList) {
        QVariantList list = child.toList();
        QVariantMap element = list.value(path.at(1).toInt()).toMap();
        setAt(element, path.mid(2), value);
        list[path.at(1).toInt()] = element;
        map.insert(path.first(), list);
        return;
    }
    QVariantMap inner = child.toMap();
    setAt(inner, path.mid(1), value);
    map.insert(path.first(), inner);
}

QJsonValue jsonAt(const QJsonObject &object, const QStringList &path)
{
    QJsonValue v = object.value(path.first());
    for (const QString &step : path.mid(1))
        v = v.isArray() ? v.toArray().at(step.toInt()) : v.toObject().value(step);
    return v;
}

// The device object of a file's bytes, as JSON.
QJsonObject written(const QVariantMap &device)
{
    const QByteArray bytes = ConfigFile::encode(device, ConfigFile::Text);
    return QJsonDocument::fromJson(bytes).array().at(0).toObject();
}

QString fixtures()
{
    return QFINDTESTDATA("fixtures/5041bcc");
}

} // namespace

class TestConfigFormat : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheFormatsTypes_data();
    void keepsTheFormatsTypes();
    void deviceTextsAreKeptWhole_data();
    void deviceTextsAreKeptWhole();
    void mismatchesAreNamed();
    void filesOfTheEarlierBuild_data();
    void filesOfTheEarlierBuild();
};

void TestConfigFormat::keepsTheFormatsTypes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("held");   // as a page or a read holds it
    QTest::addColumn<QJsonValue>("file"); // as the file holds it

    // The issue's cases: what the pages held against the format.
    QTest::newRow("keep last value 1") << "44P4_gpio/gpioKeepLastValue" << QVariant(1) << QJsonValue(true);
    QTest::newRow("keep last value held as 111") << "44P4_gpio/gpioKeepLastValue" << QVariant(111)
                                                 << QJsonValue(true);
    QTest::newRow("serial power 0") << "44P4_serial/serialPower" << QVariant(0) << QJsonValue(false);
    QTest::newRow("baud rate a number") << "44P4_serial/baudrate" << QVariant(9600) << QJsonValue("9600");
    QTest::newRow("data bits a number") << "44P4_serial/databits" << QVariant(8) << QJsonValue("8");
    QTest::newRow("parity a number") << "44P4_serial/parity" << QVariant(2) << QJsonValue("2");
    QTest::newRow("D4 report interval a text") << "deviceSetting/reportingInterval" << QVariant("1200")
                                               << QJsonValue(1200);
    // 32-bit values whole, never through int.
    QTest::newRow("report interval 3000000000") << "deviceSetting/reportingInterval" << QVariant("3000000000")
                                                << QJsonValue(3000000000.0);
    QTest::newRow("P4 report interval a number") << "44P4_basic/reportingInterval" << QVariant(4294967295u)
                                                 << QJsonValue("4294967295");
    QTest::newRow("flag a text") << "44P4_basic/outEn1" << QVariant("1") << QJsonValue(1);
    QTest::newRow("auto report a boolean") << "deviceSetting/autoReport" << QVariant(true) << QJsonValue("1");
    QTest::newRow("switch held as a text") << "deviceSetting/screenAutoSleep" << QVariant("231")
                                           << QJsonValue(true);
    QTest::newRow("negative calibration text") << "deviceSetting/tempCalibration" << QVariant("-15")
                                               << QJsonValue(-15);
    QTest::newRow("fraction kept") << "deviceSetting/calibrationTempValue" << QVariant("12.5") << QJsonValue(12.5);
    QTest::newRow("calibration text a number") << "deviceSetting/calibrationCo2Value" << QVariant(-50)
                                               << QJsonValue("-50");
    QTest::newRow("version a text") << "lorawan_apply/loraBasic/loraVersion" << QVariant("2") << QJsonValue(2);
    QTest::newRow("class a number") << "lorawan_apply/loraBasic/workingMode" << QVariant(2) << QJsonValue("2");
    QTest::newRow("frequency a number") << "lorawan_apply/loraChannel/fre0" << QVariant(868100000u)
                                        << QJsonValue("868100000");
    QTest::newRow("fixed plan a number") << "lorawan_apply/loraChannel/fixedFre" << QVariant(0) << QJsonValue(false);
    // A threshold bound: the temperature group's number, or empty for none;
    // the other groups' texts.
    QTest::newRow("threshold bound empty") << "deviceSetting/thresholdGreater" << QVariant("") << QJsonValue("");
    QTest::newRow("threshold bound a number") << "deviceSetting/thresholdLess" << QVariant(-40) << QJsonValue(-40);
    QTest::newRow("threshold bound a text") << "deviceSetting/thresholdLess" << QVariant("400") << QJsonValue("400");
    QTest::newRow("Fahrenheit bound empty") << "deviceSetting/thresholdLess2" << QVariant("") << QJsonValue("");
    QTest::newRow("Fahrenheit bound a text") << "deviceSetting/thresholdLess2" << QVariant("-40") << QJsonValue(-40);
    // A row keeps the table's texts or the device's numbers.
    QTest::newRow("row slave id text") << "44P4_serial/channelData/0/slaveid0" << QVariant("7") << QJsonValue("7");
    QTest::newRow("row slave id number") << "44P4_serial/channelData/0/slaveid0" << QVariant(7) << QJsonValue(7);
    QTest::newRow("row type a text") << "44P4_serial/channelData/0/type0" << QVariant("3") << QJsonValue(3);
    // What has no form of the format's type stays as it is: an import names it.
    QTest::newRow("report interval not a number") << "deviceSetting/reportingInterval" << QVariant("soon")
                                                  << QJsonValue("soon");
    QTest::newRow("a key the format does not list") << "deviceSetting/humiCalibrationEnable" << QVariant("1")
                                                    << QJsonValue("1");
}

void TestConfigFormat::keepsTheFormatsTypes()
{
    QFETCH(QString, path);
    QFETCH(QVariant, held);
    QFETCH(QJsonValue, file);
    QVariantMap device{{"deviceName", "RK44-P4"}, {"pn", "EU868-0000"}};
    // Inner maps exist as the pages build them.
    device.insert("lorawan_apply", QVariantMap{{"loraBasic", QVariantMap()}, {"loraChannel", QVariantMap()}});
    device.insert("44P4_serial", QVariantMap{{"channelData", QVariantList{QVariantMap()}}});
    device.insert("deviceSetting", QVariantMap{{"thresholdGreater2", 800}});
    setAt(device, path.split('/'), held);
    const QJsonObject object = written(device);
    QCOMPARE(jsonAt(object, path.split('/')), file);
}

void TestConfigFormat::deviceTextsAreKeptWhole_data()
{
    QTest::addColumn<QVariant>("held");
    QTest::addColumn<QString>("file");
    QTest::newRow("typed text") << QVariant(QString::fromUtf8("Pumpe S\xc3\xbc" "d")) << QString::fromUtf8("Pumpe S\xc3\xbc" "d");
    QTest::newRow("UTF-8 bytes") << QVariant(QByteArray("Pumpe S\xc3\xbc" "d")) << QString::fromUtf8("Pumpe S\xc3\xbc" "d");
    QTest::newRow("Latin-1 bytes") << QVariant(QByteArray("Pumpe S\xfc" "d")) << QString::fromLatin1("Pumpe S\xfc" "d");
    QTest::newRow("32 bytes of e9") << QVariant(QByteArray(32, '\xe9')) << QString(32, QChar(0xe9));
    QTest::newRow("a cut UTF-8 character") << QVariant(QByteArray("ab\xc3")) << QString::fromLatin1("ab\xc3");
    QTest::newRow("a byte-order mark") << QVariant(QByteArray("\xef\xbb\xbfnode")) << QString::fromUtf8("\xef\xbb\xbfnode");
}

// A device's text travels as its bytes: valid UTF-8 as what it says,
// anything else byte by byte, so that no byte is lost or replaced.
void TestConfigFormat::deviceTextsAreKeptWhole()
{
    QFETCH(QVariant, held);
    QFETCH(QString, file);
    QVariantMap device{{"44P4_basic", QVariantMap{{"description", held}}},
                       {"lorawan_apply", QVariantMap{{"mystery", QVariantList{held}}}}};
    const QJsonObject object = written(device);
    QCOMPARE(object.value("44P4_basic").toObject().value("description").toString(), file);
    QCOMPARE(object.value("lorawan_apply").toObject().value("mystery").toArray().at(0).toString(), file);
}

void TestConfigFormat::mismatchesAreNamed()
{
    const QJsonObject object = QJsonDocument::fromJson(R"({
        "deviceName": "RK44-P4",
        "44P4_gpio": {"gpioKeepLastValue": 1, "gpio1Type": 0},
        "44P4_serial": {"baudrate": 9600, "channelData": [{"num": 1, "slaveid0": 7, "type0": "3"}, 5]},
        "deviceSetting": {"reportingInterval": "1200", "thresholdGreater2": "x", "thresholdGreater": ""},
        "lorawan_apply": {"loraBasic": {"datarate": "3"}, "loraChannel": []}
    })").object();
    QStringList found = ConfigFormat::mismatches(object);
    found.sort();
    QCOMPARE(found, (QStringList{"44P4_gpio/gpioKeepLastValue: number, not boolean",
                                 "44P4_serial/baudrate: number, not text",
                                 "44P4_serial/channelData/0/type0: text, not number",
                                 "44P4_serial/channelData/1: number, not object",
                                 "deviceSetting/reportingInterval: text, not number",
                                 "deviceSetting/thresholdGreater2: text, not number or empty text",
                                 "lorawan_apply/loraBasic/datarate: text, not number",
                                 "lorawan_apply/loraChannel: list, not object"}));
}

void TestConfigFormat::filesOfTheEarlierBuild_data()
{
    QTest::addColumn<QString>("name");
    const QStringList names = QDir(fixtures()).entryList({"*.json", "*.dat"}, QDir::Files, QDir::Name);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

// What the build of 5041bcc wrote: every key in its type, and a device
// object the reader takes, the same in text and in the binary form.
void TestConfigFormat::filesOfTheEarlierBuild()
{
    QFETCH(QString, name);
    QFile file(QDir(fixtures()).filePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVariantMap device;
    QString why;
    QVERIFY2(ConfigFile::readFile(file, &device, &why), qPrintable(why));
    QCOMPARE(ConfigFormat::mismatches(QJsonObject::fromVariantMap(device)), QStringList());
    QVERIFY(device.contains("lorawan_apply"));
    // Written again by this build, the file holds the same.
    QVariantMap again;
    QVERIFY(ConfigFile::decode(ConfigFile::encode(device, ConfigFile::Binary), ConfigFile::Binary, &again));
    QCOMPARE(QJsonObject::fromVariantMap(again), QJsonObject::fromVariantMap(device));
}

QTEST_GUILESS_MAIN(TestConfigFormat)
#include "tst_configformat.moc"
