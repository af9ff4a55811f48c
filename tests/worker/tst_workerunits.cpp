// Unit tests of the worker's conversions, capability flags and status-block
// decoding; no device involved.

#include "worker/dvpthread.h"
#include "worker/imageheader.h"
#include "worker/modelflags.h"
#include "worker/statusblocks.h"

#include <QtTest>

// Feeds literal input to the worker's helpers and decoders and compares what comes back with
// literal expectations. Qt Test runs a slot that has a "_data" partner once per row of that
// partner, and QFETCH picks the columns by name and type, so the two must change together. The
// status tests write raw bytes at fixed offsets of a block, decode it into a fresh GET_DEVICE_INFO
// and read the texts it then holds. Each test builds its own buffers and, where it needs one, its
// own dvpThread that is never started, so the order of the tests does not matter.
class TestWorkerUnits : public QObject
{
    Q_OBJECT

private slots:
    void supportModel_data();
    void supportModel();
    void productNameFlags_data();
    void productNameFlags();
    void productNameFamily_data();
    void productNameFamily();
    void stringToHex_data();
    void stringToHex();
    void stringToHexCutsAtCapacity();
    void hexAndBytesToString();
    void validIp_data();
    void validIp();
    void hardwareVersion_data();
    void hardwareVersion();
    void controllerLevels_data();
    void controllerLevels();
    void controllerLinkValues();
    void batteryText_data();
    void batteryText();
    void channelMask();
    void channelMaskKeepsInsideBlock();
    void nodeTemperature();
    void shortFormValues_data();
    void shortFormValues();
    void longFormValues();
    void requestMapOfEmptyList();
    void kindTableBounds_data();
    void kindTableBounds();
    void imageHeader_data();
    void imageHeader();
    void zoneTenths_data();
    void zoneTenths();
};

void TestWorkerUnits::supportModel_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("flags"); // ussd sms data aws elaws
    // The mask is read as hex, and the top three bits stand for the first three flags: 0xE000 is
    // 1110 in its highest digit, hence "11100".
    QTest::newRow("E000") << "E000" << "11100";
    QTest::newRow("xyz") << "xyz" << "00000";
    QTest::newRow("0400") << "0400" << "00001";
    QTest::newRow("1000") << "1000" << "00010";
    // Bit 11 lies between the bits of the last two flags, 0x1000 and 0x0400, and sets neither of
    // them.
    QTest::newRow("0800 is unused digit 4") << "0800" << "00000";
    QTest::newRow("FFFF") << "FFFF" << "11111";
    // The value needs 17 bits. A parse limited to 16 bits would fail and leave the flags at 0,
    // while here the low 16 bits still set all five.
    QTest::newRow("longer than 16 bits is not cut") << "1FFFF" << "11111";
}

void TestWorkerUnits::supportModel()
{
    QFETCH(QString, mask);
    QFETCH(QString, flags);
    dvpThread w;
    // Every call rewrites all five flags.
    w.supportUssd = w.supportSms = w.supportData = w.supportAws = w.supportElaws = true;
    // The flags start out true, so a row that expects 0 fails if the call leaves a flag untouched,
    // as it might for the unreadable mask "xyz".
    w.setSupportModel(mask);
    // A bool goes to QString::number as an int and gives "0" or "1"; the order of the terms must
    // match the order of the characters in the flags column.
    const QString got = QString::number(w.supportUssd) + QString::number(w.supportSms)
                        + QString::number(w.supportData) + QString::number(w.supportAws)
                        + QString::number(w.supportElaws);
    QCOMPARE(got, flags);
}

void TestWorkerUnits::productNameFlags_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("reportInterval");
    QTest::addColumn<bool>("series5");
    QTest::addColumn<bool>("aliyun");
    QTest::addColumn<bool>("analog");
    // The expected digitalIoCount: 4, 2, or 0 for a name without digital channels.
    QTest::addColumn<int>("io");
    QTest::newRow("RK4442") << "RK4442" << true << false << false << false << 4;
    QTest::newRow("RK5277") << "RK5277" << false << true << false << true << 2;
    QTest::newRow("RK4487") << "RK4487" << true << false << false << false << 2;
    QTest::newRow("RK4877") << "RK4877" << false << false << true << true << 2;
    QTest::newRow("RK44P4") << "RK44P4" << true << false << false << false << 0;
    // Character 2 of "SV500" is '5'.
    QTest::newRow("SV500") << "SV500" << true << true << false << false << 0;
    // An analog input is not tied to the RK names: this one expects it, without any digital
    // channel.
    QTest::newRow("HB407") << "HB407" << true << false << false << true << 0;
}

void TestWorkerUnits::productNameFlags()
{
    QFETCH(QString, name);
    QFETCH(bool, reportInterval);
    QFETCH(bool, series5);
    QFETCH(bool, aliyun);
    QFETCH(bool, analog);
    QFETCH(int, io);
    dvpThread w;
    // setProductNameFlags takes no argument and works from productName, so the name must be in
    // place before the call.
    w.productName = name;
    w.setProductNameFlags();
    QCOMPARE(w.hasReportInterval, reportInterval);
    QCOMPARE(w.isSeries5, series5);
    QCOMPARE(w.hasAliyun, aliyun);
    QCOMPARE(w.hasAnalogInput, analog);
    QCOMPARE(w.digitalIoCount, io);
}

void TestWorkerUnits::productNameFamily_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("family");
    QTest::addColumn<bool>("sensor");
    // The families travel as int, because a column of the enum's own type would first have to be
    // declared to Qt's meta-type system.
    const int none = int(ControllerFamily::None);
    QTest::newRow("RK5777") << "RK5777" << int(ControllerFamily::Analog) << false;
    QTest::newRow("RK4442") << "RK4442" << int(ControllerFamily::DigitalInput) << false;
    QTest::newRow("RK4487") << "RK4487" << int(ControllerFamily::SerialGateway) << false;
    QTest::newRow("RK44D4") << "RK44D4" << int(ControllerFamily::D4) << false;
    QTest::newRow("RK44P4") << "RK44P4" << int(ControllerFamily::P4) << false;
    QTest::newRow("SV500") << "SV500" << none << true;
    QTest::newRow("HB407") << "HB407" << none << true;
    // A tag naming its product "KD400" reads as "SVKD400": a sensor, though
    // its name holds the RK44-D4's code.
    QTest::newRow("sensor named KD400") << "SVKD400" << none << true;
    // A well-formed RK name with an unknown code has no family and is no sensor, so namesModel
    // must reject it just like the empty name.
    QTest::newRow("RK0000") << "RK0000" << none << false;
    QTest::newRow("empty") << "" << none << false;
}

void TestWorkerUnits::productNameFamily()
{
    QFETCH(QString, name);
    QFETCH(int, family);
    QFETCH(bool, sensor);
    QCOMPARE(int(controllerFamily(name)), family);
    QCOMPARE(isSensorName(name), sensor);
    // The last two predicates have no columns of their own; they are held to agree with the family
    // and the sensor flag. RK4442 starts with RK44 too, yet it is not a node, since its family is
    // neither D4 nor P4.
    QCOMPARE(isRk44Node(name), family == int(ControllerFamily::D4) || family == int(ControllerFamily::P4));
    QCOMPARE(namesModel(name), sensor || family != int(ControllerFamily::None));
}

void TestWorkerUnits::stringToHex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("forward");
    QTest::addColumn<QByteArray>("reverse");
    // Digits are paired from the left, so the odd one at the end becomes a byte of its own: "0a1"
    // gives 0a 01, not 00 a1.
    QTest::newRow("odd length") << "0a1" << QByteArray::fromHex("0a01") << QByteArray::fromHex("010a");
    // Reversing swaps whole bytes; the two digits within a byte keep their order.
    QTest::newRow("eui") << "0011aabb" << QByteArray::fromHex("0011aabb") << QByteArray::fromHex("bbaa1100");
    // A pair that is not hex still takes up its byte, as 0, so the bytes after it keep their
    // positions.
    QTest::newRow("not hex gives 0") << "zz12" << QByteArray::fromHex("0012") << QByteArray::fromHex("1200");
    // A general number parser would accept "-1"; here the pair counts as unreadable and gives 0.
    QTest::newRow("sign is not hex") << "-1ff" << QByteArray::fromHex("00ff") << QByteArray::fromHex("ff00");
    QTest::newRow("empty") << "" << QByteArray() << QByteArray();
}

void TestWorkerUnits::stringToHex()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, forward);
    QFETCH(QByteArray, reverse);
    uint8_t out[32];
    // The filler 0xee shows where writing stopped: the byte just after the expected result must
    // still hold it. For the empty text that is the very first byte.
    memset(out, 0xee, sizeof out);
    dvpThread::stringToHex(text, out, sizeof out);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), forward.size()), forward);
    QCOMPARE(int(out[forward.size()]), 0xee);
    memset(out, 0xee, sizeof out);
    // The reversing form also returns how many bytes it wrote. The buffer is refilled first, so
    // that nothing from the forward call can pass for its output.
    QCOMPARE(dvpThread::stringToHexReverse(text, out, sizeof out), reverse.size());
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), reverse.size()), reverse);
    QCOMPARE(int(out[reverse.size()]), 0xee);
}

void TestWorkerUnits::stringToHexCutsAtCapacity()
{
    uint8_t out[5];
    memset(out, 0xee, sizeof out);
    // 600 digits would make 300 bytes. With a capacity of 4 the call must return 4, the bytes
    // written and not the bytes asked for, and leave the fifth byte, the guard, alone.
    QCOMPARE(dvpThread::stringToHexReverse(QString(600, QLatin1Char('1')), out, 4), 4);
    QCOMPARE(int(out[4]), 0xee);
    memset(out, 0xee, sizeof out);
    // Eight bytes of text for a capacity of 4: the forward form keeps the first four and drops the
    // rest, so the guard ee follows 01020304.
    dvpThread::stringToHex(QStringLiteral("0102030405060708"), out, 4);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 5), QByteArray::fromHex("01020304ee"));
}

void TestWorkerUnits::hexAndBytesToString()
{
    const uint8_t bytes[] = {0x00, 0xab, 'A'};
    QCOMPARE(dvpThread::hexToString(bytes, 2), QStringLiteral("00ab"));
    QCOMPARE(dvpThread::hexToString(bytes, 0), QString());
    // A negative length gives an empty text, like zero, instead of running off the array.
    QCOMPARE(dvpThread::hexToString(bytes, -1), QString());
    // The bytes are taken as Latin-1, one character each, so 0xab survives although it is not
    // valid UTF-8 by itself. The expected literal is split in two because "\xabA" would read the A
    // as another hex digit of the escape.
    QCOMPARE(dvpThread::bytesToString(bytes + 1, 2), QString::fromLatin1("\xab" "A"));
    QCOMPARE(dvpThread::bytesToString(bytes, 0), QString());
}

void TestWorkerUnits::validIp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("192.168.1.1") << "192.168.1.1" << true;
    QTest::newRow("0.0.0.0") << "0.0.0.0" << true;
    QTest::newRow("255.255.255.255") << "255.255.255.255" << true;
    QTest::newRow("three parts") << "192.168.1" << false;
    QTest::newRow("five parts") << "1.2.3.4.5" << false;
    QTest::newRow("256") << "1.2.3.256" << false;
    QTest::newRow("negative") << "-1.0.0.0" << false;
    QTest::newRow("letters") << "a.b.c.d" << false;
    QTest::newRow("x.y.z.w") << "x.y.z.w" << false;
    // An empty part is an error, not a 0.
    QTest::newRow("empty part") << "1..2.3" << false;
    QTest::newRow("host name") << "example.com" << false;
    // As people write it: the same address.
    QTest::newRow("blank before a part") << "1.2.3. 4" << true;
    // Blanks are ignored at both ends of each part, but a blank between two digits, as in "19 2"
    // below, makes the address invalid.
    QTest::newRow("blanks around the dots") << " 192 . 168 .1. 10 " << true;
    QTest::newRow("leading zeros") << "192.168.001.010" << true;
    // The value of a part is limited, not its number of digits: 0192 is 192 and passes, while
    // 2560, also four digits, is over 255 and fails.
    QTest::newRow("four digits with a leading zero") << "0192.168.1.10" << true;
    QTest::newRow("blank between digits") << "19 2.168.1.1" << false;
    QTest::newRow("2560") << "1.2.3.2560" << false;
}

void TestWorkerUnits::validIp()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(dvpThread::isValidIp(text), valid);
}

void TestWorkerUnits::hardwareVersion_data()
{
    QTest::addColumn<QByteArray>("chars");
    QTest::addColumn<QString>("text");
    // The first two characters are the major number without its leading zero, the last two the
    // minor number without its trailing zero: 01 and 10 give "1.1".
    QTest::newRow("0110") << QByteArray("0110") << "1.1";
    // The zero in front of the minor digit stays, which keeps 0102 ("1.02") apart from 0120.
    QTest::newRow("0102") << QByteArray("0102") << "1.02";
    QTest::newRow("1234") << QByteArray("1234") << "12.34";
    QTest::newRow("2010") << QByteArray("2010") << "20.1";
    QTest::newRow("0210") << QByteArray("0210") << "2.1";
}

void TestWorkerUnits::hardwareVersion()
{
    QFETCH(QByteArray, chars);
    QFETCH(QString, text);
    QCOMPARE(StatusBlocks::hardwareVersion(chars.constData()), text);
}

void TestWorkerUnits::controllerLevels_data()
{
    QTest::addColumn<int>("io");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::addColumn<QString>("inputText");
    QTest::addColumn<QString>("outputWork");
    // Bit 0 is the first channel. Input 1 sets it alone, giving "High/Low"; output 2 sets bit 1
    // alone, giving "0/1/". The working text for outputs ends each level with a slash.
    QTest::newRow("4: input 1") << 4 << 1 << 2 << "High/Low" << "0/1/";
    QTest::newRow("4: both") << 4 << 3 << 0 << "High/High" << "0/0/";
    // A count of 2 means one input and one output, so bit 0 alone counts: 2 is binary 10 and reads
    // low, 3 is binary 11 and reads high.
    QTest::newRow("2: value 2 is low") << 2 << 2 << 1 << "Low" << "1/";
    QTest::newRow("2: value 3 is high") << 2 << 3 << 3 << "High" << "1/";
    // 6 is binary 110; its low two bits, 10, give Low then High. 5 is binary 101 and gives 1 then
    // 0.
    QTest::newRow("4: above 3 keeps two bits") << 4 << 6 << 5 << "Low/High" << "1/0/";
}

void TestWorkerUnits::controllerLevels()
{
    QFETCH(int, io);
    QFETCH(int, in);
    QFETCH(int, out);
    QFETCH(QString, inputText);
    QFETCH(QString, outputWork);
    uint8_t block[StatusBlocks::controllerBufferSize] = {};
    block[35] = uint8_t(in);
    block[36] = uint8_t(out);
    GET_DEVICE_INFO gdi;
    // Both texts start with content, so the comparison also shows that the block's levels replace
    // it and are not appended.
    gdi.inputStatus = QStringLiteral("from the input reads");
    QString work = QStringLiteral("1 /");
    StatusBlocks::decodeController(block, io, gdi, work);
    QCOMPARE(gdi.inputStatus, inputText);
    // The last slash is cut off before levelWords gets the text: "0/1/" becomes "0/1" and keeps
    // one separator, while "1/" becomes "1" and has none.
    QCOMPARE(work, outputWork);
    // What the status read then makes of the working text.
    QCOMPARE(StatusBlocks::levelWords(work.left(work.size() - 1)).count(QLatin1Char('/')),
             io == 4 ? 1 : 0);
}

void TestWorkerUnits::controllerLinkValues()
{
    uint8_t block[StatusBlocks::controllerBufferSize] = {};
    block[5] = 0xb0;             // -80
    // Fields of several bytes have the low byte first: f6 ff is 0xfff6, which is -10 as a signed
    // 16-bit value.
    block[6] = 0xf6; block[7] = 0xff;   // -10
    block[8] = 1;
    block[9] = 3;
    block[10] = 5;
    block[11] = 2;
    block[12] = 0x39; block[13] = 0x30; // 12345
    block[16] = 0xfe;            // -2
    block[17] = 0xff; block[18] = 0xff; block[19] = 0xff; block[20] = 0xff; // -1
    block[21] = 7;
    block[25] = 9;
    block[26] = 10;
    // The byte after the counter is set on purpose: a 16-bit read would give 200 + 256 = 456, and
    // a signed one -56.
    block[27] = 200; block[28] = 1; // an 8-bit field: 200
    block[31] = 42;
    GET_DEVICE_INFO gdi;
    QString work;
    // A channel count of 0 makes the decoder leave both level texts alone, which the last two
    // comparisons rely on.
    StatusBlocks::decodeController(block, 0, gdi, work);
    QCOMPARE(gdi.rssi, QStringLiteral("-80"));
    QCOMPARE(gdi.snr, QStringLiteral("-10"));
    QCOMPARE(gdi.joinStatus, QStringLiteral("1"));
    QCOMPARE(gdi.channel, QStringLiteral("3"));
    QCOMPARE(gdi.datarate, QStringLiteral("5"));
    QCOMPARE(gdi.rx2Datarate, QStringLiteral("2"));
    QCOMPARE(gdi.str35, QStringLiteral("12345"));
    QCOMPARE(gdi.str36, QStringLiteral("-2"));
    QCOMPARE(gdi.str37, QStringLiteral("-1"));
    QCOMPARE(gdi.str38, QStringLiteral("7"));
    QCOMPARE(gdi.str39, QStringLiteral("9"));
    QCOMPARE(gdi.str40, QStringLiteral("10"));
    QCOMPARE(gdi.uplinkCounter, QStringLiteral("200"));
    QCOMPARE(gdi.downlinkCounter, QStringLiteral("42"));
    QCOMPARE(gdi.powerStatus, QStringLiteral("1"));
    // No digital channels: the texts of the input and output reads stay.
    QCOMPARE(gdi.inputStatus, QString());
    QCOMPARE(work, QString());
}

void TestWorkerUnits::batteryText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("100") << 100 << "100%";
    // The first value past the full 100 gives an empty text rather than "101%".
    QTest::newRow("101") << 101 << "";
    QTest::newRow("0") << 0 << "0%";
}

void TestWorkerUnits::batteryText()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(StatusBlocks::battery(uint8_t(value)), text);
}

void TestWorkerUnits::channelMask()
{
    uint8_t block[StatusBlocks::blockSize] = {};
    // The number of 16-bit words, which follow from byte 18 on. They are printed last word first,
    // so 0x00ff and 0xff00 come out as "ff00" and then "00ff".
    block[16] = 2;
    block[18] = 0xff; block[19] = 0x00; // 0x00ff
    block[20] = 0x00; block[21] = 0xff; // 0xff00
    QCOMPARE(StatusBlocks::channelMask(block), QStringLiteral("ff0000ff"));
}

void TestWorkerUnits::channelMaskKeepsInsideBlock()
{
    uint8_t block[StatusBlocks::blockSize];
    memset(block, 0x11, sizeof block);
    // A count of 200 would reach 400 bytes past offset 18. The reader must stop at the end of the
    // block, after seven words (bytes 18 to 31), each read from the filler as "1111".
    block[16] = 200;
    block[17] = 0;
    QCOMPARE(StatusBlocks::channelMask(block), QString(7 * 4, QLatin1Char('1')));
}

void TestWorkerUnits::nodeTemperature()
{
    uint8_t values[StatusBlocks::nodeValuesSize] = {};
    // Humidity comes in half percents, temperature in signed tenths of a degree: 0xff97 is -105,
    // so -10.5 °C, and -10.5 * 1.8 + 32 = 13.1 °F.
    values[0] = 91;                        // 45.5 %
    values[2] = 0x97; values[3] = 0xff;    // -105 tenths
    values[4] = 100;
    values[6] = 250; values[7] = 0;        // 25.0
    GET_DEVICE_INFO gdi;
    StatusBlocks::decodeNodeValues(values, gdi);
    QCOMPARE(gdi.temperature, QStringLiteral("-10.5°C (13.1 °F)"));
    QCOMPARE(gdi.humidity, QStringLiteral("45.5%"));
    // A whole number loses its decimal: 250 tenths print as "25", not "25.0".
    QCOMPARE(gdi.str48, QStringLiteral("25°C (77 °F)"));
    QCOMPARE(gdi.str49, QStringLiteral("50%"));
}

void TestWorkerUnits::shortFormValues_data()
{
    // The first 16-bit word feeds two fields: the temperature takes it as tenths, the pressure as
    // it stands.
    QTest::addColumn<int>("w0");
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<QString>("pressure");
    QTest::newRow("254") << 254 << "25.4" << "254";
    // 255 marks an error, and the raw word is checked for it before scaling; otherwise the
    // temperature would read "25.5".
    QTest::newRow("255 is error") << 255 << "error" << "error";
    // The marker is compared with the whole word, so 0xffff is no error although its low byte is
    // 255; it is the signed value -1.
    QTest::newRow("0xffff is -1") << 0xffff << "-0.1" << "-1";
}

void TestWorkerUnits::shortFormValues()
{
    QFETCH(int, w0);
    QFETCH(QString, temperature);
    QFETCH(QString, pressure);
    uint8_t values[StatusBlocks::shortValuesSize] = {};
    values[0] = uint8_t(w0);
    values[1] = uint8_t(w0 >> 8);
    values[2] = 101;                     // humidity 50.5
    // Unlike the first word, this one is unsigned: the same bytes ff ff give 65535 here and -1
    // there.
    values[4] = 0xff; values[5] = 0xff;  // activity 65535 (unsigned)
    values[6] = 0x10; values[7] = 0x27;  // illuminance 10000
    values[8] = 0xff;                    // co2 255 -> error
    values[10] = 0xf9; values[11] = 0x27; // barometric 10233 -> 1023.3
    values[12] = 7;
    GET_DEVICE_INFO gdi;
    StatusBlocks::decodeShortValues(values, gdi);
    QCOMPARE(gdi.temperature, temperature);
    QCOMPARE(gdi.pressure, pressure);
    QCOMPARE(gdi.humidity, QStringLiteral("50.5"));
    QCOMPARE(gdi.activity, QStringLiteral("65535"));
    QCOMPARE(gdi.illuminance, QStringLiteral("10000"));
    QCOMPARE(gdi.co2, QStringLiteral("error"));
    QCOMPARE(gdi.barometric, QStringLiteral("1023.3"));
    QCOMPARE(gdi.tvoc, QStringLiteral("7"));
}

void TestWorkerUnits::longFormValues()
{
    uint8_t values[StatusBlocks::longValuesSize] = {};
    // In the long form the error marker is 65535, not 255. The values are signed 32-bit, copied in
    // the byte order of the machine that runs the test.
    const int32_t d0 = 123456, d1 = 65535, d2 = -4;
    memcpy(values, &d0, 4);
    memcpy(values + 4, &d1, 4);
    memcpy(values + 8, &d2, 4);
    GET_DEVICE_INFO gdi;
    StatusBlocks::decodeLongValues(values, gdi);
    QCOMPARE(gdi.temperature, QStringLiteral("12345.6"));
    QCOMPARE(gdi.humidity, QStringLiteral("error"));
    QCOMPARE(gdi.activity, QStringLiteral("-4"));
    // The first value appears three times at different scales: 123456 gives 12345.6 as
    // temperature, 123456 as illuminance and 123.456 in str64.
    QCOMPARE(gdi.illuminance, QStringLiteral("123456"));
    QCOMPARE(gdi.str64, QStringLiteral("123.456"));
    // The long form leaves these fields untouched, so they keep the empty text of a new
    // GET_DEVICE_INFO.
    QCOMPARE(gdi.co2, QString());
    QCOMPARE(gdi.tvoc, QString());
}

void TestWorkerUnits::requestMapOfEmptyList()
{
    // A request without arguments gives an empty map; the first element must not be fetched from
    // an empty list.
    QVERIFY(dvpThread::requestMap(QVariantList()).isEmpty());
    QVariantMap m;
    m.insert(QStringLiteral("password"), QStringLiteral("123456"));
    QCOMPARE(dvpThread::requestMap(QVariantList{m}).value(QStringLiteral("password")).toString(),
             QStringLiteral("123456"));
}

void TestWorkerUnits::kindTableBounds_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("hasHandler");
    // The kind arrives as a plain int, so a value outside the table, on either side, must give a
    // null handler and not index the table.
    QTest::newRow("-1") << -1 << false;
    QTest::newRow("29") << 29 << false;
    QTest::newRow("INT_MIN") << INT_MIN << false;
    QTest::newRow("5") << 5 << true;
    QTest::newRow("6") << 6 << true;
    QTest::newRow("7") << 7 << true;
}

void TestWorkerUnits::kindTableBounds()
{
    QFETCH(int, type);
    QFETCH(bool, hasHandler);
    QCOMPARE(dvpThread::handlerFor(type) != nullptr, hasHandler);
}

void TestWorkerUnits::imageHeader_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("sensorProduct");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<uint>("valueA");
    QTest::addColumn<uint>("valueB");
    QTest::addColumn<int>("headerLength");
    // Stored low byte first: the bytes 44 33 22 11 read back as 0x11223344.
    const QByteArray first = QByteArray::fromHex("44332211");
    const QByteArray words = QByteArray::fromHex("0a0000000b0000000c0000000d000000");
    // The first value takes 4 bytes and the tag 4, so A is at offset 8 and B at 12, and the header
    // ends at 16. The words 12 and 13 already lie behind it.
    QTest::newRow("controller tag") << (first + "RK44" + words + QByteArray(16, 'd')) << false << true
                                    << QByteArray("RK44") << 10u << 11u << 16;
    // An "HB" tag is 8 bytes long: A and B move to offsets 12 and 16.
    QTest::newRow("HB tag") << (first + QByteArray("HB40\0\0\0\0", 8) + words + QByteArray(12, 'd')) << true
                            << true << QByteArray("HB40\0\0\0\0", 8) << 10u << 11u << 32;
    // One byte short of the 16-byte header, as the next row is one short of the 32 bytes for a
    // sensor. The header length is expected even when parsing fails.
    QTest::newRow("15 bytes") << QByteArray(15, 'x') << false << false << QByteArray() << 0u << 0u << 16;
    QTest::newRow("31 bytes for a sensor") << QByteArray(31, 'x') << true << false << QByteArray() << 0u << 0u << 32;
    // A sensor tag in a 16-byte image would need bytes beyond it.
    QTest::newRow("SV tag in 16 bytes") << (first + "SV12" + QByteArray(8, '\0')) << false << false << QByteArray()
                                        << 0u << 0u << 16;
}

void TestWorkerUnits::imageHeader()
{
    QFETCH(QByteArray, image);
    QFETCH(bool, sensorProduct);
    QFETCH(bool, ok);
    QFETCH(QByteArray, tag);
    QFETCH(uint, valueA);
    QFETCH(uint, valueB);
    QFETCH(int, headerLength);
    ImageHeader header;
    QCOMPARE(ImageHeaders::parse(image, sensorProduct, header), ok);
    // The length follows the sensorProduct argument, not the tag: the SV row passes false and
    // expects 16. It is compared before the early return because it must hold for rejected images
    // too.
    QCOMPARE(header.headerLength, headerLength);
    if (!ok)
        return;
    QCOMPARE(header.first, 0x11223344u);
    QCOMPARE(header.tag, tag);
    QCOMPARE(header.valueA, valueA);
    QCOMPARE(header.valueB, valueB);
}

void TestWorkerUnits::zoneTenths_data()
{
    QTest::addColumn<int>("offsetSeconds");
    QTest::addColumn<int>("tenths");
    QTest::newRow("UTC+5:30") << 5 * 3600 + 1800 << 55;
    QTest::newRow("UTC-3:30") << -(3 * 3600 + 1800) << -35;
    // 20700 seconds are 57.5 tenths of an hour, cut to 57.
    QTest::newRow("UTC+5:45 truncates") << 5 * 3600 + 2700 << 57;
    // -2700 / 360 is -7.5 and becomes -7; rounding down would give -8.
    QTest::newRow("UTC-0:45 truncates toward zero") << -2700 << -7;
    QTest::newRow("UTC") << 0 << 0;
}

void TestWorkerUnits::zoneTenths()
{
    QFETCH(int, offsetSeconds);
    QFETCH(int, tenths);
    // A time with a fixed offset from UTC keeps the result independent of the time zone and
    // daylight saving of the machine that runs the test.
    const QDateTime at(QDate(2026, 6, 1), QTime(12, 0), Qt::OffsetFromUTC, offsetSeconds);
    QCOMPARE(dvpThread::zoneTenths(at), tenths);
}

// The main function it makes uses QCoreApplication, so the tests run without a display. The moc
// include after it is needed because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestWorkerUnits)
#include "tst_workerunits.moc"
