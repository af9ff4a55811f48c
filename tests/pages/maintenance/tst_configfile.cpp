// The configuration file without a window: the name's ending, the device
// families, text and binary forms, what a written file holds (no password,
// masked LoRaWAN keys), the files refused, and the requests an import plays
// back.

#include "pages/maintenance/core/configfile.h"
#include "worker/records.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace ConfigFile;

namespace {

// Builds the stored LoRaWAN settings for both device fixtures. The five key and address fields
// hold real-looking values so writtenFileHoldsNoSecret can search for them, while appEui is
// expected to survive in the clear. channelModify is true even when the channel map passed in is
// empty; the tests use that mismatch to show that the flag written or sent follows the channel
// plan and not the stored switch.
QVariantMap loraApply(const QVariantMap &channel)
{
    return {{"basicModify", true},
            {"loraBasic", QVariantMap{{"deviceName", ""}, {"devEui", "70014C0655010C9A"}, {"appEui", "0000000000000001"},
                                      {"appKey", "2B96DC16D895EAC5D16AA9E46EF442DD"}, {"devAddr", "26011BDA"},
                                      {"networkSessionkey", "000102030405060708090A0B0C0D0E0F"},
                                      {"appSessionKey", "0F0E0D0C0B0A09080706050403020100"}, {"appPort", "2"},
                                      {"datarate", 3}, {"adrMode", "01"}, {"comfirmMode", "2"}}},
            {"channelModify", true},
            {"loraChannel", channel},
            {"advancedModify", false},
            {"loraAdvanced", QVariantMap()},
            {"deviceName", ""},
            {"frequenceName", "EU868"},
            {"frequenceIndex", 1},
            {"isBackup", "toRecoveryBackup"}};
}

// A full RK44-P4 read-out with the five maps that family needs. Its passwords sit in 44P4_basic,
// whereas a sensor keeps them in deviceSetting, so tests that look for them must choose the map by
// family.
QVariantMap p4Device()
{
    // A list of maps inside a map, so the round trip also covers nested rows. The field names
    // carry the row's index from zero while num counts from one: num 1 goes with name0, addr0 and
    // so on.
    const QVariantList rows{QVariantMap{{"num", 1}, {"name0", "Pump"}, {"slaveid0", 3}, {"addr0", 40001},
                                        {"quantity0", 2}, {"type0", 3}, {"sign0", 1}, {"value0", ""}}};
    return {{"deviceName", "RK44-P4"},
            {"pn", "EU868-0000-0001"},
            {"44P4_basic", QVariantMap{{"oldPwd", "123456"}, {"newPwd", "654321"}, {"reNewPwd", "654321"},
                                       {"deviecId", "Field 7"}, {"reportingInterval", "600"}, {"outEn1", 1},
                                       {"keepPower", 2}, {"setType", "basic"}}},
            {"44P4_ai", QVariantMap{{"ai1Enable", 1}, {"ai1type", 2}, {"dataCollectInterval", 60},
                                    {"aiPowerTime", 0}, {"setType", "ai"}}},
            {"44P4_gpio", QVariantMap{{"gpio1Enable", 1}, {"gpioKeepLastValue", true}, {"setType", "gpio"}}},
            {"44P4_serial", QVariantMap{{"serialEnable", 1}, {"baudrate", "9600"}, {"channelData", rows},
                                        {"serialPower", false}, {"setType", "serial"}}},
            {"lorawan_apply",
             loraApply({{"fre0", "868100000"}, {"channemMask", "00ff"}, {"fixedFre", false}})}};
}

// Serves the sensors and the RK44-D4 alike, as both store one deviceSetting map beside
// lorawan_apply. The channel map is left empty on purpose, which is the case where no channel may
// be changed. The negative calibration value and the empty threshold must come back from a file
// unchanged.
QVariantMap sensorDevice(const QString &name, const QString &pn)
{
    return {{"deviceName", name},
            {"pn", pn},
            {"deviceSetting", QVariantMap{{"productpn", name}, {"oldPwd", "123456"}, {"newPwd", "111111"},
                                          {"reNewPwd", "111111"}, {"reportingInterval", 600},
                                          {"calibrationTempValue", -15}, {"thresholdGreater", ""}}},
            {"lorawan_apply", loraApply(QVariantMap())}};
}

// Gives Qt's binary JSON for any document. The tests need it beside encode() to build binary input
// that encode() would not write, such as an object at the root.
QByteArray binaryOf(const QJsonDocument &document)
{
// toBinaryData() is deprecated in late Qt 5, so the warning is silenced around this one call and
// restored straight after; other deprecated calls in the file still warn.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
    return document.toBinaryData();
QT_WARNING_POP
}

// Passes a fixture through a JSON document, so that expected maps hold the value types JSON gives
// back instead of those the C++ initialisers chose. Compare against this, not the raw fixture,
// whenever the other side was read from a file.
QVariantMap normalised(const QVariantMap &map)
{
    return QJsonDocument::fromVariant(map).toVariant().toMap();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot named before that ending. The two are tied only by strings: a column name in
// addColumn must match the variable in QFETCH, and its type must match too. The class has no
// fields, so no test depends on another having run.
class TestConfigFile : public QObject
{
    Q_OBJECT

private slots:
    void endings_data();
    void endings();
    void families_data();
    void families();
    void textAndBinaryReadBackEqual_data();
    void textAndBinaryReadBackEqual();
    void writtenFileHoldsNoSecret_data();
    void writtenFileHoldsNoSecret();
    void failedWriteLeavesTheFile();
    void refused_data();
    void refused();
    void oversizedFileIsNotRead();
    void keyGivenTwice_data();
    void keyGivenTwice();
    void importRefusals_data();
    void importRefusals();
    void importRequests_data();
    void importRequests();
    void otherDeviceWords_data();
    void otherDeviceWords();
};

// Pins that the bare letters at the end decide the form, without a dot and with case counting:
// "backupjson" is text, "config.JSON" is nothing. Enum values travel as int, here and in the other
// tables, which spares registering the enums as metatypes.
void TestConfigFile::endings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("encoding");
    QTest::newRow("json") << "/tmp/a/backup.json" << int(Text);
    QTest::newRow("no dot") << "backupjson" << int(Text);
    QTest::newRow("dat") << "RK44-P4_2026-03-05.dat" << int(Binary);
    QTest::newRow("capitals") << "config.JSON" << int(NoEncoding);
    QTest::newRow("capital DAT") << "config.DAT" << int(NoEncoding);
    QTest::newRow("other") << "config.txt" << int(NoEncoding);
    QTest::newRow("json then more") << "config.json.bak" << int(NoEncoding);
}

void TestConfigFile::endings()
{
    QFETCH(QString, name);
    QFETCH(int, encoding);
    QCOMPARE(int(encodingOf(name)), encoding);
}

// Each row gives a product name, its family and the maps a file for it must hold, in the order in
// which importRequests expects them to be sent. The order of the name checks matters: "SVKD400"
// contains "D4" from its fourth character, so testing for D4 before the sensors would take that
// tag for an RK44-D4.
void TestConfigFile::families_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<int>("family");
    QTest::addColumn<QStringList>("maps");
    const QStringList p4{"44P4_basic", "44P4_ai", "44P4_gpio", "44P4_serial", "lorawan_apply"};
    const QStringList sensor{"deviceSetting", "lorawan_apply"};
    QTest::newRow("RK44-P4") << "RK44-P4" << int(P4) << p4;
    QTest::newRow("RK44-P4 as it reports itself") << "44P4" << int(P4) << p4;
    QTest::newRow("RK44-D4") << "RK44-D4" << int(D4) << sensor;
    QTest::newRow("RK44-D4 as it reports itself") << "44D4" << int(D4) << sensor;
    // The window's table of models: the sensors first, then D4 before P4.
    QTest::newRow("a tag naming its product KD400 is a sensor") << "SVKD400" << int(Sensor) << sensor;
    QTest::newRow("an SV800 with a KD400 probe") << "SV800" << int(Sensor) << sensor;
    // A name holding both marks settles which check wins: "D4P4" must come out as D4, with the
    // sensor-style maps and not the four 44P4 pages.
    QTest::newRow("D4 before P4") << "D4P4" << int(D4) << sensor;
    QTest::newRow("SV") << "SV500-VF8" << int(Sensor) << sensor;
    QTest::newRow("HB") << "HB400" << int(Sensor) << sensor;
    QTest::newRow("lower case") << "rk44-p4" << int(NoFamily) << QStringList();
    QTest::newRow("controller") << "RK5277" << int(NoFamily) << QStringList();
    QTest::newRow("no device read") << "" << int(NoFamily) << QStringList();
}

// Checks the two steps apart: the name to its family, then the family to its maps. For NoFamily
// the list must be empty.
void TestConfigFile::families()
{
    QFETCH(QString, product);
    QFETCH(int, family);
    QFETCH(QStringList, maps);
    QCOMPARE(int(familyOf(product)), family);
    QCOMPARE(requiredMaps(Family(family)), maps);
}

void TestConfigFile::textAndBinaryReadBackEqual_data()
{
    QTest::addColumn<QVariantMap>("device");
    QTest::newRow("RK44-P4") << p4Device();
    QTest::newRow("SV sensor") << sensorDevice("SV500-VF8", "EU868-VF8-0001");
}

// Encodes and decodes the same device in both forms and compares the results with each other as
// well as with the fixture, so a backup means the same whichever ending the user picks.
void TestConfigFile::textAndBinaryReadBackEqual()
{
    QFETCH(QVariantMap, device);
    QVariantMap fromText;
    QVariantMap fromBinary;
    // decode() reports success by its return value and fills the map through the pointer, so both
    // calls are verified before either map is compared.
    QVERIFY(decode(encode(device, Text), Text, &fromText));
    QVERIFY(decode(encode(device, Binary), Binary, &fromBinary));
    QCOMPARE(fromText, normalised(device));
    QCOMPARE(fromBinary, fromText);
    // Whole numbers are written without a fraction.
    QVERIFY(encode(device, Text).contains("\"frequenceIndex\": 1,"));
    // Each form is read only as itself.
    QVariantMap wrong{{"left", "over"}};
    // The map starts with a leftover entry, which shows that a failed decode empties its output. A
    // caller that overlooks the return value then holds no stale settings.
    QVERIFY(!decode(encode(device, Text), Binary, &wrong));
    QVERIFY(wrong.isEmpty());
}

// The channelModify column is what the written file must say, not what the fixture says. Both
// fixtures hold true, but the sensor has an empty channel plan, so its file must hold false. The
// name "svdat" again has no dot and still selects the binary form.
void TestConfigFile::writtenFileHoldsNoSecret_data()
{
    QTest::addColumn<QVariantMap>("device");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("channelModify");
    QTest::newRow("RK44-P4, text") << p4Device() << "p4.json" << true;
    QTest::newRow("RK44-P4, binary") << p4Device() << "p4.dat" << true;
    QTest::newRow("SV without channel plan, text") << sensorDevice("SV500", "EU868-0000-0001") << "sv.json" << false;
    QTest::newRow("SV without channel plan, binary") << sensorDevice("SV500", "EU868-0000-0001") << "svdat" << false;
}

// Checks the file twice: first as raw bytes, where no secret may appear in any place, then
// decoded, where the blanked and masked fields must still exist. The raw search would catch a
// secret left under an unexpected key, which the field checks would miss.
void TestConfigFile::writtenFileHoldsNoSecret()
{
    QFETCH(QVariantMap, device);
    QFETCH(QString, name);
    QFETCH(bool, channelModify);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeFile(path, device));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Plain byte search works for the binary form too, because Qt stores such ASCII text there as
    // single bytes. The list covers both fixtures, so for a given row some of these values were
    // not in the device to begin with. appEui is left out because it is meant to be written.
    for (const char *secret : {"123456", "654321", "111111", "70014C0655010C9A", "2B96DC16D895EAC5D16AA9E46EF442DD",
                               "26011BDA", "000102030405060708090A0B0C0D0E0F", "0F0E0D0C0B0A09080706050403020100"})
        QVERIFY2(!bytes.contains(secret), secret);

    QVariantMap back;
    QVERIFY(readFile(path, &back));
    // Only the RK44-P4 fixture has 44P4_basic; the sensor's passwords are in deviceSetting.
    const QString passwordMap = device.contains("44P4_basic") ? "44P4_basic" : "deviceSetting";
    for (const char *key : {"oldPwd", "newPwd", "reNewPwd"}) {
        // The presence check is needed beside the comparison below it: a missing key would also
        // read as an empty string. The password keys must stay in the file with blank values.
        QVERIFY(back.value(passwordMap).toMap().contains(key));
        QCOMPARE(back.value(passwordMap).toMap().value(key).toString(), QString());
    }
    const QVariantMap basic = back.value("lorawan_apply").toMap().value("loraBasic").toMap();
    // One fixed mask replaces each value, so the 8 characters of devAddr and the 32 of appKey look
    // alike and the file does not give away their length.
    for (const char *key : {"devEui", "appKey", "devAddr", "networkSessionkey", "appSessionKey"})
        QCOMPARE(basic.value(key).toString(), QString("**********"));
    QCOMPARE(basic.value("appEui").toString(), QString("0000000000000001"));
    // Comes out false for the sensor although its map said true, because a file without a channel
    // plan must not ask for channels to be changed.
    QCOMPARE(back.value("lorawan_apply").toMap().value("channelModify").toBool(), channelModify);
    // Everything else as collected.
    QVariantMap rest = back;
    QVariantMap expected = normalised(device);
    // The two maps that writing alters were checked above, so they are dropped from both sides.
    // What is left must match exactly, which also catches a top-level entry added or lost by the
    // write.
    for (QVariantMap *m : {&rest, &expected}) {
        m->remove(passwordMap);
        m->remove("lorawan_apply");
    }
    QCOMPARE(rest, expected);
}

// A backup is replaced only by a whole new file: a write that cannot
// happen leaves the old one as it was.
void TestConfigFile::failedWriteLeavesTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("backup.json");
    QVERIFY(writeFile(path, p4Device()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The old content is kept in memory as the reference, and the file is closed before the writes
    // that must fail.
    const QByteArray before = file.readAll();
    file.close();
    // Without this an empty first write would let the final comparison succeed with nothing on
    // both sides.
    QVERIFY(!before.isEmpty());
    // A directory of that name where the new file should go.
    QVERIFY(!writeFile(dir.path(), p4Device()));
    // The parent folders do not exist, and writing must fail instead of creating them; the next
    // line confirms that none was left behind.
    QVERIFY(!writeFile(dir.filePath("missing/sub/backup.json"), p4Device()));
    QVERIFY(!QFile::exists(dir.filePath("missing")));
    // Opens the path anew, so the bytes compared are those on disk after both failed writes.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// Input that decode() must reject, for each form. The accepted shape is an array with an object in
// it, so a bare object, an empty array and an array of a string are each refused although they are
// valid JSON.
void TestConfigFile::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    const QByteArray binary = encode(sensorDevice("SV500", "A-B-C"), Binary);
    // Qt writes an object's keys in sorted order, so disorder has to be made by hand from a
    // well-formed file.
    QByteArray unsorted = encode(QVariantMap{{"key1", 1}, {"key2", 2}}, Binary);
    // The two keys' digits swapped: the object's keys are no longer sorted.
    const int first = unsorted.indexOf("key1");
    const int second = unsorted.indexOf("key2");
    // Confirms that both keys were found in the expected order before the bytes are changed; a
    // failed search gives -1, and the writes below would then go to the wrong place.
    QVERIFY(first > 0 && second > first);
    // Offset 3 is the digit of "key1". After both writes the object reads key2, key1. Only one
    // byte changes in each key, so lengths and offsets inside the file still hold, and the key
    // order is the one thing wrong with it.
    unsorted[first + 3] = '2';
    unsorted[second + 3] = '1';
    QTest::newRow("empty text") << QByteArray() << int(Text);
    QTest::newRow("empty binary") << QByteArray() << int(Binary);
    QTest::newRow("object root") << QByteArray("{\"deviceName\": \"RK44-P4\"}") << int(Text);
    QTest::newRow("empty array") << QByteArray("[]") << int(Text);
    QTest::newRow("array of a string") << QByteArray("[\"RK44-P4\"]") << int(Text);
    // The array in front is complete, so this row shows that anything but whitespace after the
    // document makes the whole file invalid.
    QTest::newRow("trailing garbage") << QByteArray("[{}] x") << int(Text);
    QTest::newRow("truncated text") << encode(p4Device(), Text).left(200) << int(Text);
    QTest::newRow("truncated binary") << binary.left(binary.size() - 9) << int(Binary);
    QTest::newRow("unsorted binary") << unsorted << int(Binary);
    QTest::newRow("text read as binary") << encode(p4Device(), Text) << int(Binary);
    // Built with binaryOf because encode() puts the device into an array; this is the binary twin
    // of the "object root" row.
    QTest::newRow("binary object root") << binaryOf(QJsonDocument::fromVariant(QVariantMap{{"a", 1}}))
                                        << int(Binary);
    // The bytes are a good text file. Only the encoding is unknown, so decode() must not guess the
    // form from the content.
    QTest::newRow("no ending") << encode(p4Device(), Text) << int(NoEncoding);
    QByteArray big = encode(p4Device(), Text);
    // Brings the size to exactly MaxFileSize + 1: the bytes already there plus (MaxFileSize - size
    // + 1). Trailing spaces are legal JSON, so the size is the only ground for refusing it.
    big.append(QByteArray(int(MaxFileSize) - big.size() + 1, ' '));
    QTest::newRow("oversized") << big << int(Text);
}

// As well as returning false, decode() must empty the map it was given, hence the leftover entry
// put in first.
void TestConfigFile::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QVariantMap device{{"left", "over"}};
    QVERIFY(!decode(bytes, Encoding(encoding), &device));
    QVERIFY(device.isEmpty());
}

// The document keeps the last of two values of one key in an object, and
// which the file means it does not say: the file is refused by the key's
// caption and place, in the text and the binary form alike. The same key in
// two objects, or a key's name inside a text, is no repeat.
void TestConfigFile::keyGivenTwice_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("why");  // empty: the file reads
    // A template with two gaps: %1 adds members to deviceSetting and %2 to loraBasic.
    // reportingInterval is already in both deviceSetting and lorawan_apply, so with both gaps
    // empty the text is the "one key in two objects" case, which must read.
    const QByteArray settings = "[{\"deviceName\": \"SV500\", \"deviceSetting\": {\"reportingInterval\": 600, "
                                "\"thresholdLock\": \"10\"%1}, \"lorawan_apply\": {\"loraBasic\": "
                                "{\"appPort\": \"85\"%2}, \"reportingInterval\": 1}}]";
    // Both gaps are filled by a single arg() call, which replaces them in one pass, so inserted
    // text is not searched for markers again.
    auto with = [&settings](const char *inSettings, const char *inBasic) {
        return QString::fromLatin1(settings).arg(QLatin1String(inSettings), QLatin1String(inBasic)).toUtf8();
    };
    // The wanted words give a caption where the key has one, then the path in quotes; "deviceName"
    // below has the path alone. List positions in a path count from zero while the caption counts
    // from one, so "channelData/1" is "channel row 2".
    const QString interval = "it gives Device Settings: Reporting Interval (\"deviceSetting/reportingInterval\") twice";
    const QString port = "it gives LoRaWAN Basic: Application Port (\"lorawan_apply/loraBasic/appPort\") twice";
    const QString name = "it gives \"deviceName\" twice";
    const QString row = "it gives Serial: channel row 2, Data Type (\"44P4_serial/channelData/1/type1\") twice";
    QTest::newRow("a sensor's report interval twice")
        << with(", \"reportingInterval\": 0", "") << int(Text) << interval;
    QTest::newRow("the same key spelled with an escape")
        << with(", \"reporting\\u0049nterval\": 0", "") << int(Text) << interval;
    // The space before the colon is legal JSON and must not hide the key.
    QTest::newRow("a LoRaWAN port twice") << with("", ", \"appPort\" : \"0\"") << int(Text) << port;
    QTest::newRow("the device's name twice")
        << QByteArray("[{\"deviceName\": \"SV500\", \"deviceName\": \"SV800\"}]") << int(Text) << name;
    QTest::newRow("a channel row's key twice")
        << QByteArray("[{\"44P4_serial\": {\"channelData\": [{\"num\": 1}, {\"num\": 2, \"type1\": 0, "
                      "\"type1\": 3}]}}]")
        << int(Text) << row;
    QTest::newRow("one key in two objects") << with("", "") << int(Text) << QString();
    // Here reportingInterval is a value and not a key, so a search for the quoted word alone would
    // refuse a good file.
    QTest::newRow("a key's name inside a text") << with(", \"description\": \"reportingInterval\"", "")
                                                << int(Text) << QString();

    // The binary form holds an object's keys in order, so two values of one
    // key stand side by side: refused in the same words. Qt writes no key
    // twice; each file is written with a second key that sorts right after
    // the first and has its length, whose bytes are then made the first's.
    auto twice = [](const QByteArray &text, const QByteArray &second, const QByteArray &first) {
        QByteArray bytes = binaryOf(QJsonDocument::fromJson(text));
        const int at = bytes.indexOf(second);
        if (at < 0 || bytes.indexOf(second, at + 1) >= 0)
            return QByteArray();
        return bytes.replace(at, second.size(), first);
    };
    QTest::newRow("a sensor's report interval twice, binary")
        << twice(with(", \"reportingIntervam\": 0", ""), "reportingIntervam", "reportingInterval") << int(Binary)
        << interval;
    QTest::newRow("a LoRaWAN port twice, binary")
        << twice(with("", ", \"appPoru\": \"0\""), "appPoru", "appPort") << int(Binary) << port;
    QTest::newRow("the device's name twice, binary")
        << twice("[{\"deviceName\": \"SV500\", \"deviceNamf\": \"SV800\"}]", "deviceNamf", "deviceName")
        << int(Binary) << name;
    QTest::newRow("a channel row's key twice, binary")
        << twice("[{\"44P4_serial\": {\"channelData\": [{\"num\": 1}, {\"num\": 2, \"type1\": 0, "
                 "\"type2\": 3}]}}]",
                 "type2", "type1")
        << int(Binary) << row;
    QTest::newRow("one key in two objects, binary") << binaryOf(QJsonDocument::fromJson(with("", "")))
                                                    << int(Binary) << QString();
}

// An empty why means the file must read and nothing may be said. Otherwise decoding must fail with
// exactly that sentence, so the wording, captions and paths are all fixed by the table.
void TestConfigFile::keyGivenTwice()
{
    QFETCH(QByteArray, text);
    QFETCH(int, encoding);
    QFETCH(QString, why);
    QVERIFY(!text.isEmpty());
    QVariantMap device;
    QString said;
    QCOMPARE(decode(text, Encoding(encoding), &device, &said), why.isEmpty());
    QCOMPARE(said, why);
}

// The size limit seen through readFile() on a real file, where refused() tests it on bytes in
// memory.
void TestConfigFile::oversizedFileIsNotRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray valid = encode(p4Device(), Text);
    file.write(valid);
    // Adds MaxFileSize spaces to a valid document, so the file is over the limit by the document's
    // own length yet remains valid JSON. Reading the short version below from the same path shows
    // that the size alone made the difference.
    file.write(QByteArray(int(MaxFileSize), ' '));
    file.close();
    QVariantMap device;
    QVERIFY(!readFile(path, &device));
    // The same document at its own size is read.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(valid);
    file.close();
    QVERIFY(readFile(path, &device));
    QCOMPARE(device.value("deviceName").toString(), QString("RK44-P4"));
}

// Each row holds the file's device, then the connected device's product and part number, then the
// expected outcome. The refusals keep two sides apart: UnknownFamily is about the connected
// product, UnknownModel about the name in the file.
void TestConfigFile::importRefusals_data()
{
    QTest::addColumn<QVariantMap>("device");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("pn");
    QTest::addColumn<int>("refusal");

    QVariantMap noApply = p4Device();
    noApply.remove("lorawan_apply");
    // The key is there but its value is a string, so checking only that deviceSetting exists would
    // not be enough; the row at the end expects MissingMap.
    QVariantMap stringMap = sensorDevice("SV500", "A-B-C");
    stringMap.insert("deviceSetting", "not a map");

    QTest::newRow("controller") << p4Device() << "RK5277" << "" << int(UnknownFamily);
    QTest::newRow("other model") << p4Device() << "RK44-D4" << "" << int(OtherModel);
    // A file's model is what its name says it is, by the window's table of
    // models: never a name found inside another.
    QTest::newRow("model inside a longer name") << sensorDevice("xxSV500-VF8", "A-B-C") << "SV500" << "A-B-D"
                                                << int(OtherModel);
    // The part numbers are equal here and in the next row, so it is the name alone that refuses
    // the file, whichever of the two names is the longer.
    QTest::newRow("a longer model's name") << sensorDevice("SV5000", "A-B-C") << "SV500" << "A-B-C"
                                           << int(OtherModel);
    QTest::newRow("a shorter model's name") << sensorDevice("SV500", "A-B-C") << "SV5000" << "A-B-C"
                                            << int(OtherModel);
    // The file's name goes on after a hyphen with region and variant, and still counts as SV500.
    // The part numbers differ only in their last part, which does not matter.
    QTest::newRow("the model name the window shows") << sensorDevice("SV500-EU868-VF8-868", "A-B-C") << "SV500"
                                                     << "A-B-D" << int(Accepted);
    // A tag naming its product "KD400" is read as "SVKD400": its own export,
    // and one an earlier build wrote with the whole model name.
    QTest::newRow("KD400 tag, its own export") << sensorDevice("SVKD400", "EU868-KD400-868") << "SVKD400"
                                               << "EU868-KD400-868" << int(Accepted);
    QTest::newRow("KD400 tag, the model name") << sensorDevice("SVKD400-868-KD400-868", "EU868-KD400-868")
                                               << "SVKD400" << "EU868-KD400-868" << int(Accepted);
    // A unit of the same model and part number whose tag calls the product
    // otherwise: the backup restores both ways.
    QTest::newRow("KD400 tag, an SV800's file of its part number")
        << sensorDevice("SV800", "EU868-KD400-868") << "SVKD400" << "EU868-KD400-868" << int(Accepted);
    QTest::newRow("SV800, a KD400 tag's file of its part number")
        << sensorDevice("SVKD400", "EU868-KD400-868") << "SV800" << "EU868-KD400-868" << int(Accepted);
    // The same pair of names as the row above, but the unit's part number is another one. The two
    // names stand for each other only when the part number bears it out.
    QTest::newRow("SV800, a KD400 tag's file of another part number")
        << sensorDevice("SVKD400", "EU868-KD400-868") << "SV800" << "EU868-VF8-868" << int(OtherModel);
    // An equal part number does not make other names interchangeable: SV500 and SV800 stay
    // different models.
    QTest::newRow("SV800, an SV500's file of its part number")
        << sensorDevice("SV500", "EU868-KD400-868") << "SV800" << "EU868-KD400-868" << int(OtherModel);
    QTest::newRow("KD400 tag, an HB400's file")
        << sensorDevice("HB400", "EU868-0000-868") << "SVKD400" << "EU868-KD400-868" << int(OtherModel);
    // "KD400" contains "D4", so this would slip through if the name were searched for that mark
    // without regard to the sensor prefix.
    QTest::newRow("KD400 tag, an RK44-D4 file") << sensorDevice("RK44-D4", "EU868-KD400-868") << "SVKD400"
                                                << "EU868-KD400-868" << int(OtherModel);
    // A product name that holds a hyphen, as the export writes it: the
    // unit's own backup, never cut at the hyphen; another model's name
    // that shares its first part is not it.
    QTest::newRow("a tag named RK44-D4, its own export") << sensorDevice("SVRK44-", "868-D4-868") << "SVRK44-"
                                                        << "868-D4-868" << int(Accepted);
    QTest::newRow("a cabled RK44-D4 named SV800-D, its own export")
        << sensorDevice("SV800-D", "915-D4") << "SV800-D" << "915-D4" << int(Accepted);
    // Cutting the connected name at its hyphen would leave SV800 and wrongly accept this file,
    // even more so as the part numbers match.
    QTest::newRow("a cabled RK44-D4 named SV800-D, an SV800's file")
        << sensorDevice("SV800", "915-D4") << "SV800-D" << "915-D4" << int(OtherModel);
    // The RK44 nodes are one model whatever form of their name.
    QVariantMap reported = p4Device();
    reported.insert("deviceName", "44P4");
    QTest::newRow("node name as reported, onto the shown one") << reported << "RK44-P4" << "" << int(Accepted);
    QTest::newRow("node name as shown, onto the reported one") << p4Device() << "44P4" << "" << int(Accepted);
    QVariantMap controller = p4Device();
    controller.insert("deviceName", "RK5277");
    QTest::newRow("a controller's file") << controller << "RK44-P4" << "" << int(UnknownModel);
    QVariantMap unnamed = p4Device();
    // A number where a name belongs. It must be treated as no known model, not turned into the
    // text "44".
    unnamed.insert("deviceName", 44);
    QTest::newRow("a name that is no text") << unnamed << "RK44-P4" << "" << int(UnknownModel);
    // Part numbers are compared part by part with the last one left out: A-B-C and A-B-D agree in
    // A and B. The two rows below fail on a different number of parts and on the case of the
    // middle part.
    QTest::newRow("part number, last part differs") << sensorDevice("SV500", "A-B-C") << "SV500" << "A-B-D"
                                                    << int(Accepted);
    QTest::newRow("part number, one part short") << sensorDevice("SV500", "A-B") << "SV500" << "A-B-C"
                                                 << int(OtherPartNumber);
    QTest::newRow("part number, case") << sensorDevice("SV500", "A-b-C") << "SV500" << "A-B-C"
                                       << int(OtherPartNumber);
    QTest::newRow("D4 has no part-number check") << sensorDevice("RK44-D4", "X") << "RK44-D4" << "A-B-C"
                                                 << int(Accepted);
    QTest::newRow("missing apply map") << noApply << "RK44-P4" << "" << int(MissingMap);
    QTest::newRow("settings not a map") << stringMap << "SV500" << "A-B-C" << int(MissingMap);
}

// A plan carries requests exactly when it is accepted, so a caller that sends whatever the plan
// holds sends nothing for a refused file.
void TestConfigFile::importRefusals()
{
    QFETCH(QVariantMap, device);
    QFETCH(QString, product);
    QFETCH(QString, pn);
    QFETCH(int, refusal);
    const Plan plan = importPlan(device, product, pn);
    QCOMPARE(int(plan.refusal), refusal);
    QCOMPARE(plan.requests.isEmpty(), refusal != Accepted);
}

// The kinds and maps columns run in parallel: entry i of one describes the same request as entry i
// of the other. The four P4 pages share one request kind, so only the maps column tells them
// apart. The test passes part number "A-B-C" for every row, so the sensor's file has to carry a
// matching one, while the RK44 rows are accepted without.
void TestConfigFile::importRequests_data()
{
    QTest::addColumn<QVariantMap>("device");
    QTest::addColumn<QString>("product");
    QTest::addColumn<bool>("nfc");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QStringList>("maps");

    const QList<int> p4{ACCESS_WRITE_P4_PAGE, ACCESS_WRITE_P4_PAGE, ACCESS_WRITE_P4_PAGE, ACCESS_WRITE_P4_PAGE,
                        ACCESS_WRITE_LORAWAN};
    const QList<int> sensor{ACCESS_WRITE_SENSOR_SETTINGS, ACCESS_WRITE_LORAWAN};
    QTest::newRow("RK44-P4") << p4Device() << "RK44-P4" << false << p4
                             << QStringList{"44P4_basic", "44P4_ai", "44P4_gpio", "44P4_serial", "lorawan_apply"};
    QTest::newRow("RK44-D4 on the cable") << sensorDevice("RK44-D4", "") << "RK44-D4" << false << sensor
                                          << QStringList{"deviceSetting", "lorawan_apply"};
    QTest::newRow("SV over the reader") << sensorDevice("SV500", "A-B-C") << "SV500" << true << sensor
                                        << QStringList{"deviceSetting", "lorawan_apply"};
    // A password change put in another map of the file is not replayed either.
    QVariantMap elsewhere = p4Device();
    // value().toMap() yields a copy, so the edited map has to be inserted again for the device to
    // change.
    QVariantMap ai = elsewhere.value("44P4_ai").toMap();
    // Makes the analogue page call itself the basic one, the page that normally carries a password
    // change. The passwords must still go out blank, so the blanking cannot depend on setType or
    // on the map's key.
    ai.insert("setType", "basic");
    ai.insert("oldPwd", "123456");
    ai.insert("newPwd", "000000");
    elsewhere.insert("44P4_ai", ai);
    QVariantMap apply = elsewhere.value("lorawan_apply").toMap();
    apply.insert("newPwd", "000000");
    elsewhere.insert("lorawan_apply", apply);
    QTest::newRow("RK44-P4, passwords in other maps") << elsewhere << "RK44-P4" << false << p4
                                                      << QStringList{"44P4_basic", "44P4_ai", "44P4_gpio",
                                                                     "44P4_serial", "lorawan_apply"};
    // A file cannot take a request out of the restore: a map that says
    // otherwise still goes as one.
    QVariantMap unmarked = sensorDevice("RK44-D4", "");
    // Stores restore as false in both maps. importRequests expects true in the request all the
    // same, so the mark is set by the plan and not taken from the file.
    for (const char *key : {"deviceSetting", "lorawan_apply"}) {
        QVariantMap map = unmarked.value(key).toMap();
        map.insert("restore", false);
        unmarked.insert(key, map);
    }
    QTest::newRow("RK44-D4, maps that say no restore") << unmarked << "RK44-D4" << false << sensor
                                                       << QStringList{"deviceSetting", "lorawan_apply"};
}

// The stored maps go out as stored, but never with a password change, and
// over the reader with the password typed; an empty channel plan changes no
// channel; every request is marked as a restore, so no save's check of what
// a page read stands in its way.
void TestConfigFile::importRequests()
{
    QFETCH(QVariantMap, device);
    QFETCH(QString, product);
    QFETCH(bool, nfc);
    QFETCH(QList<int>, kinds);
    QFETCH(QStringList, maps);
    const QString typed = QStringLiteral("246810");
    // A null pointer means no password was typed, as on the cable; a password is handed over only
    // for the reader.
    const Plan plan = importPlan(device, product, "A-B-C", nfc ? &typed : nullptr);
    QCOMPARE(int(plan.refusal), int(Accepted));
    QList<int> got;
    for (const Request &r : plan.requests)
        got << r.kind;
    // Also protects the loop below: kinds and maps have equal lengths in each row, so a match here
    // guarantees that at(i) is within range.
    QCOMPARE(got, kinds);
    for (int i = 0; i < maps.size(); ++i) {
        // Works on copies and takes out each field that may differ as it is checked, from the
        // request and from the stored map alike. Whatever is left must be equal at the end, so an
        // unexpected extra field in a request fails the test too.
        QVariantMap sent = plan.requests.at(i).map;
        QVariantMap stored = device.value(maps.at(i)).toMap();
        // Every request goes as a restore, whatever its switches say.
        QCOMPARE(sent.take("restore"), QVariant(true));
        stored.remove("restore");
        if (nfc) {
            QCOMPARE(sent.take("password").toString(), typed);
            // Only the LoRaWAN request, the last one, asks for the write to flash. Without the
            // reader neither this field nor the password is taken out, so the final comparison
            // would fail if a cable request held one.
            QCOMPARE(sent.take("writeToFlash").toBool(), maps.at(i) == "lorawan_apply");
        }
        for (const char *key : {"oldPwd", "newPwd", "reNewPwd"}) {
            // Password keys are neither added nor dropped: a map that had them keeps them with
            // empty values, and one without them stays without.
            QCOMPARE(sent.contains(key), stored.contains(key));
            QCOMPARE(sent.take(key).toString(), QString());
            stored.remove(key);
        }
        if (maps.at(i) == "lorawan_apply") {
            // Inside this block plan is a flag that hides the Plan above. It is false for the
            // sensor fixture, whose channel map is empty, although the stored channelModify is
            // true.
            const bool plan = !stored.value("loraChannel").toMap().isEmpty();
            QCOMPARE(sent.take("channelModify").toBool(), plan);
            stored.remove("channelModify");
            // The keys stay masked: a masked value is never written.
            const QVariantMap basic = sent.take("loraBasic").toMap();
            // The fixture holds the keys in the clear, so the mask seen here comes from importPlan
            // itself; it does not rely on the file having been masked when written.
            QCOMPARE(basic.value("devEui").toString(), QString("**********"));
            // The take() on stored is needed as well as the value it gives: it removes loraBasic
            // from that side, so the final comparison covers only the other fields.
            QCOMPARE(basic.value("appEui"), stored.take("loraBasic").toMap().value("appEui"));
        }
        QCOMPARE(sent, stored);
    }
}

// A file for another model, or for none this program restores, says what
// it is for by the name it carries.
void TestConfigFile::otherDeviceWords_data()
{
    // The name column is a QVariant so that one row can hold a number, which must be reported like
    // a missing name.
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("said");
    // The product arrives as "RK44D4" but is named "RK44-D4" in the sentence, so the words use the
    // shown form of a node's name whatever the device reported.
    QTest::newRow("another node") << QVariant("RK44-P4") << "RK44D4"
                                  << "This file is for an RK44-P4; this device is an RK44-D4.";
    // Both sides have part number A-B-C here, yet the file is refused, unlike the SV800 and
    // SVKD400 pair with a KD400 part number in importRefusals_data.
    QTest::newRow("another sensor") << QVariant("SV800") << "SVKD400"
                                    << "This file is for an SV800; this device is an SVKD400.";
    QTest::newRow("a controller") << QVariant("RK5277") << "RK44-P4"
                                  << "This file is for \"RK5277\", which is no model whose configuration a file "
                                     "restores; this device is an RK44-P4.";
    QTest::newRow("no name") << QVariant("") << "SV500" << "This file names no device; this device is an SV500.";
    QTest::newRow("a number") << QVariant(44) << "SV500" << "This file names no device; this device is an SV500.";
}

// Only the name is swapped in a sensor's device, so for the RK44-P4 row the P4 maps are absent as
// well. The refusal must still be about the model, which means the name is judged before the maps.
void TestConfigFile::otherDeviceWords()
{
    QFETCH(QVariant, name);
    QFETCH(QString, product);
    QFETCH(QString, said);
    QVariantMap device = sensorDevice("SV500", "A-B-C");
    device.insert("deviceName", name);
    const Refusal refusal = importPlan(device, product, "A-B-C").refusal;
    // otherDeviceText is asked about these two refusals only, so a row that is refused for another
    // reason stops here with a clearer failure.
    QVERIFY(refusal == OtherModel || refusal == UnknownModel);
    QCOMPARE(otherDeviceText(refusal, device, product, "A-B-C"), said);
}

// Supplies main() and runs the slots of the class. Since the Q_OBJECT class is defined in this
// source file and not in a header, its generated moc code has to be included below, after the
// class, or linking fails.
QTEST_MAIN(TestConfigFile)
#include "tst_configfile.moc"
