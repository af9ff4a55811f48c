// The cabled device simulator, spoken to in raw bytes over a real
// pseudo-terminal: frames, login, parameters, silence, image reception,
// restart and every named fault.

#include "tests/support/ptyline.h"
#include "simframe.h"
#include "simulator.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, reinterpret_cast<uchar *>(b.data()));
    return b;
}

QByteArray textField(const QByteArray &text, int size)
{
    return text.leftJustified(size, '\0', true);
}

quint32 u32At(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(b.constData() + at));
}

// The counter a status block shows at a place, as wide as it is there.
quint32 counterAt(const QByteArray &b, int at, int bytes)
{
    return bytes == 1 ? quint8(b.at(at)) : u32At(b, at);
}

const QByteArray kBegin = QByteArrayLiteral("elvarona image begin@");
const QByteArray kEnd = QByteArrayLiteral("elvarona image end@");

} // namespace

class TestSimCabled : public QObject {
    Q_OBJECT

private slots:
    void modelsAreListed();
    void identityFields_data();
    void identityFields();
    void identityIsAnsweredAndKept();
    void everyModel_data();
    void everyModel();
    void loginAcceptedAndRefused_data();
    void loginAcceptedAndRefused();
    void protocolVersionAndIdentity_data();
    void protocolVersionAndIdentity();
    void statusBlockPerFamily_data();
    void statusBlockPerFamily();
    void setThenGet_data();
    void setThenGet();
    void keptInItsOwnForm_data();
    void keptInItsOwnForm();
    void thresholdRuleKeepsTailForD4();
    void answerLengths_data();
    void answerLengths();
    void channelRecords_data();
    void channelRecords();
    void channelRecordPaddedByAFault();
    void applicationModeRestarts_data();
    void applicationModeRestarts();
    void restartDelayKeepsTheHeldModeAnswered();
    void portTypeAnsweredBeforeTheReboot();
    void uplinkMovesTheLink_data();
    void uplinkMovesTheLink();
    void cellularControllerHasNoLorawanLink();
    void joinStartsANewSession_data();
    void joinStartsANewSession();
    void uplinksOnATimer();
    void loraRegistersBothLayouts_data();
    void loraRegistersBothLayouts();
    void regionSetChangesPartNumberAndIndex();
    void clockForms_data();
    void clockForms();
    void passwordChange();
    void certificateBlocks();
    void gpioCounterActions();
    void powerOffIsNotAnswered();
    void modbusValues();
    void unknownIdsAndBadValues();
    void loginRequired();
    void answersWithoutALoginWhenNotRequired();
    void noAnswerTo_data();
    void noAnswerTo();
    void framesByLengthNotByDelimiter();
    void receiveTimeoutCountsTheLinesSilence_data();
    void receiveTimeoutCountsTheLinesSilence();
    void frameSurvivesAStalledSimulator();
    void silenceIsTheLinesNotTheThreads_data();
    void silenceIsTheLinesNotTheThreads();
    void imageWithACutFrameIsRefused();
    void imageReception_data();
    void imageReception();
    void imageOutOfOrderIsRefused();
    void factoryResetAnswersThenRestarts();
    void faults_data();
    void faults();
    void faultCountRunsOut();
    void faultSkipFailsTheNth();
    void offSilencesEverythingFromItsRequest();
    void holdReplyGoesOutWithTheNext();
    void statusBlockFollowsLevels();
    void badFaultTextsAreRejected_data();
    void badFaultTextsAreRejected();
    void vanishAndComeBack();
    void vanishOnRequest();
    void unsolicitedBytes();
    void serialPortOpensAndReopens();
    void portIsAnnounced();
    void portsKeepTheirPlaceAcrossRuns();
    void linePacing();
    void writerBlocksAtLineRate();
    void wrongBaudHearsNothing();
    void requestLog();
    void commandLine();
    void commandLineUplinks();
};

void TestSimCabled::modelsAreListed()
{
    const QStringList keys = SimModels::keys();
    for (const char *k : {"RK4442", "RK5277", "RK4487", "RK5777", "RK44-P4", "RK44-D4", "SV500", "HB407"})
        QVERIFY2(keys.contains(QLatin1String(k)), k);
    // Every model code the program sets a window up for: analog, digital
    // inputs, serial gateways. The product name is the code; the family
    // follows the code's network character ('4': LoRaWAN radio).
    for (const char *code : {"5777", "5577", "5277", "4477", "5877", "4742", "4542", "4242", "5742", "5542", "5242",
                             "4442", "5842", "5787", "5587", "5287", "4487", "5887"}) {
        const SimModel *m = SimModels::find(QStringLiteral("RK") + QLatin1String(code));
        QVERIFY2(m, code);
        QCOMPARE(QByteArray(m->productName), QByteArray(code));
        QCOMPARE(m->family == SimFamily::LoraController, code[1] == '4');
        QCOMPARE(QByteArray(m->serialNumber).size(), 16);
    }
    QCOMPARE(SimModels::find(QStringLiteral("44d4"))->key, "RK44-D4");
    QCOMPARE(SimModels::find(QStringLiteral("sv"))->key, "SV500");
    QVERIFY(!SimModels::find(QStringLiteral("RK9999")));
}

void TestSimCabled::identityFields_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("rest");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QByteArray>("partNumber");
    QTest::newRow("firmware with a point") << QStringList{"firmware=01.05"} << true << QStringList{}
                                           << "firmware 01.05" << QByteArray();
    QTest::newRow("short major, alias") << QStringList{"sw=1.10"} << true << QStringList{} << "firmware 01.10"
                                        << QByteArray();
    QTest::newRow("four digits") << QStringList{"hardware=0200"} << true << QStringList{} << "hardware 02.00"
                                 << QByteArray();
    QTest::newRow("faults pass through in order")
        << QStringList{"silent@get:0x70*1", "serial=RK44D40F22059999", "slow=800@get:0x21"} << true
        << QStringList{"silent@get:0x70*1", "slow=800@get:0x21"} << "serial RK44D40F22059999" << QByteArray();
    QTest::newRow("oem into group 4 of a short part number")
        << QStringList{"pn=KR920-0000-D4", "oem=0001"} << true << QStringList{}
        << "pn KR920-0000-D4, oem 0001" << QByteArray("KR920-0000-D4-0000-0001");
    QTest::newRow("oem replaces group 4") << QStringList{"pn=X-0F-0000-Y-0000", "OEM=0001"} << true << QStringList{}
                                          << "pn X-0F-0000-Y-0000, oem 0001" << QByteArray("X-0F-0000-Y-0001");
    QTest::newRow("product") << QStringList{"product=4477"} << true << QStringList{} << "product 4477" << QByteArray();
    QTest::newRow("version of letters") << QStringList{"firmware=1.x"} << false << QStringList{} << "" << QByteArray();
    QTest::newRow("version too long") << QStringList{"firmware=101.5"} << false << QStringList{} << "" << QByteArray();
    QTest::newRow("three digits") << QStringList{"firmware=105"} << false << QStringList{} << "" << QByteArray();
    QTest::newRow("no value") << QStringList{"serial"} << false << QStringList{} << "" << QByteArray();
    QTest::newRow("empty value") << QStringList{"pn="} << false << QStringList{} << "" << QByteArray();
    QTest::newRow("oem of two groups") << QStringList{"oem=00-01"} << false << QStringList{} << "" << QByteArray();
}

void TestSimCabled::identityFields()
{
    QFETCH(QStringList, items);
    QFETCH(bool, ok);
    QFETCH(QStringList, rest);
    QFETCH(QString, summary);
    QFETCH(QByteArray, partNumber);
    SimIdentity id;
    QString error;
    bool taken = false;
    const QStringList left = id.take(items, &error, &taken);
    QCOMPARE(taken, ok);
    if (!ok) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QCOMPARE(left, rest);
    QCOMPARE(id.summary(), summary);
    if (!partNumber.isEmpty())
        QCOMPARE(id.effectivePartNumber(), partNumber);
}

// The identity reads answer the given fields and the model's others; a
// factory reset keeps them, and a later change leaves the settings alone.
void TestSimCabled::identityIsAnsweredAndKept()
{
    Simulator sim;
    SimIdentity id;
    QVERIFY(id.set(QStringLiteral("firmware"), QStringLiteral("01.05")));
    QVERIFY(id.set(QStringLiteral("oem"), QStringLiteral("0001")));
    QVERIFY(id.set(QStringLiteral("serial"), QStringLiteral("RK44D40F22059999")));
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK44-D4"), id);
    QVERIFY(d);
    QCOMPARE(d->name(), QStringLiteral("RK44-D4"));
    d->setRestartTime(0);
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    auto identityReads = [&line] {
        QStringList out;
        for (int param : {0x71, 0x72, 0x73, 0x74, 0x75})
            out.append(QString::fromLatin1(PtyLine::payloadOf(line.exchange(PtyLine::get(quint8(param))))));
        return out;
    };
    const QStringList expected = {"44D4", "RK44D40F22059999", "0110", "0105", "KR920-0000-D4-0000-0001"};
    QCOMPARE(identityReads(), expected);
    // The serial number is in the factory settings too (the RS485 register name).
    QVERIFY(d->param(0x03, hex("01")).contains("REG-RK44D40F22059999"));

    QCOMPARE(line.exchange(PtyLine::set(0x28, le32(777))), hex("7e850600007e"));
    QCOMPARE(line.exchange(hex("7e0705007e")), hex("7e8705007e"));
    QTRY_VERIFY(!d->isRestarting());
    line.readFor(10);
    // The restart ended the login.
    QVERIFY(line.logIn());
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x28))), le32(900));
    QCOMPARE(identityReads(), expected);

    SimIdentity later;
    QVERIFY(later.set(QStringLiteral("hw"), QStringLiteral("2.1")));
    QVERIFY(later.set(QStringLiteral("product"), QStringLiteral("44P4")));
    QCOMPARE(line.exchange(PtyLine::set(0x28, le32(778))), hex("7e850600007e"));
    d->setIdentity(later);
    QCOMPARE(identityReads(), (QStringList{"44P4", "RK44D40F22059999", "0201", "0105", "KR920-0000-D4-0000-0001"}));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x28))), le32(778));
    QCOMPARE(d->identity().hardware, QByteArray("0201"));
}

void TestSimCabled::everyModel_data()
{
    QTest::addColumn<QString>("model");
    for (const QString &m : SimModels::keys())
        QTest::newRow(qPrintable(m)) << m;
}

// One pass over everything a model must do: round trips of each layout kind,
// silence where the program reads no answer, an image, and a few faults.
void TestSimCabled::everyModel()
{
    QFETCH(QString, model);
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(model);
    QVERIFY(d);
    d->setRestartTime(0);
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    const QByteArray ok = hex("7e850600007e");

    // Round trips: a 32-bit value, a text field, an indexed record, a block,
    // the register space.
    QCOMPARE(line.exchange(PtyLine::set(0x28, le32(0x01020304))), ok);
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x28))), le32(0x01020304));
    QCOMPARE(line.exchange(PtyLine::set(0x36, "Site " + model.toLatin1())), ok);
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x36))), textField("Site " + model.toLatin1(), 32));
    QCOMPARE(line.exchange(PtyLine::set(0x52, hex("02") + hex("01c800ceff3c00780001"))), ok);
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x52, hex("02")))).left(10), hex("01c800ceff3c00780001"));
    const QByteArray aliyun = le32(1) + hex("3c00") + textField(model.toLatin1(), 128);
    QCOMPARE(line.exchange(PtyLine::set(0x46, aliyun)), ok);
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x46))), aliyun);
    QCOMPARE(line.exchange(PtyLine::set(0x50, hex("0b08") + hex("0102030405060708"))), ok);
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x50, hex("0b08")))), hex("0102030405060708"));

    // Silence on reboot and reload: the next answer on the line is that of
    // the login the reboot made necessary.
    line.write(hex("7e0205007e"));
    line.write(hex("7e1005007e"));
    QTRY_COMPARE(d->requestCount(0x10), 1);
    QTRY_VERIFY(!d->isRestarting());
    QVERIFY(line.logIn());

    // An image with the model's tag; the device takes chunks of any size.
    const bool sensor = d->model().family == SimFamily::Sensor;
    const int chunk = model.contains(QLatin1String("44")) || sensor ? 1000 : 128;
    QByteArray image;
    for (int i = 0; i < 3333; ++i)
        image.append(char(i * 7 + model.size()));
    QCOMPARE(line.exchange(PtyLine::frame(0x03, kBegin)), hex("7e830600007e"));
    const QByteArray tag = sensor ? QByteArray(d->model().productName).leftJustified(8, '\0') : QByteArray("RK44");
    QCOMPARE(line.exchange(PtyLine::frame(0x03, le32(1) + tag + le32(image.size()) + le32(0))), hex("7e830600007e"));
    for (int at = 0; at < image.size(); at += chunk)
        line.write(PtyLine::frame(0x03, image.mid(at, chunk)));
    QCOMPARE(line.exchange(PtyLine::frame(0x03, kEnd)), hex("7e830600007e"));
    QCOMPARE(d->imageDigest(), QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());

    // Faults.
    QTRY_VERIFY(!d->isRestarting());
    QVERIFY(d->addFault(QStringLiteral("refuse-login*1")));
    QCOMPARE(line.exchange(PtyLine::frame(0x01, "123456")), hex("7e810600017e"));
    QCOMPARE(line.exchange(PtyLine::frame(0x01, "123456")), hex("7e810600007e"));
    // The silent GET's answer would come before the next one's.
    QVERIFY(d->addFault(QStringLiteral("silent@get:0x70*1")));
    line.write(PtyLine::get(0x70));
    QTRY_VERIFY(d->faults().isEmpty());
    QVERIFY(d->addFault(QStringLiteral("reply-f6*1")));
    QCOMPARE(line.exchange(PtyLine::get(0x70)), hex("7ef605007e"));
    QVERIFY(d->addFault(QStringLiteral("split-reply=80*1")));
    line.write(PtyLine::get(0x70));
    // However a busy machine's reads fall, the halves make the whole answer
    // (the fault table sees the two writes apart).
    QByteArray halves;
    QTRY_VERIFY_WITH_TIMEOUT((halves += line.readFor(20), halves.size() >= 6), TestTime::ms(10000));
    QCOMPARE(halves.toHex(), line.exchange(PtyLine::get(0x70)).toHex());
}

void TestSimCabled::loginAcceptedAndRefused_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("reply");
    for (const QString &m : SimModels::keys()) {
        QTest::addRow("%s right", qPrintable(m)) << m << QByteArray("123456") << hex("7e810600007e");
        QTest::addRow("%s wrong", qPrintable(m)) << m << QByteArray("123457") << hex("7e8106000 17e");
        QTest::addRow("%s prefix", qPrintable(m)) << m << QByteArray("12345") << hex("7e810600017e");
        // Only the 6 characters of the password field count.
        QTest::addRow("%s longer", qPrintable(m)) << m << QByteArray("1234567") << hex("7e810600007e");
        QTest::addRow("%s empty", qPrintable(m)) << m << QByteArray() << hex("7e810600017e");
    }
}

void TestSimCabled::loginAcceptedAndRefused()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, reply);
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(model);
    QVERIFY(d);
    PtyLine line;
    QVERIFY(line.open(d->path()));
    QCOMPARE(line.exchange(PtyLine::frame(0x01, password)).toHex(), reply.toHex());
    // Only an accepted login unlocks the device.
    QCOMPARE(d->isLoggedIn(), reply == hex("7e810600007e"));
}

void TestSimCabled::protocolVersionAndIdentity_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<QByteArray>("partNumber");
    QTest::newRow("RK4442") << "RK4442" << 21 << QByteArray("4442") << QByteArray("EU868-6000-0000");
    QTest::newRow("RK4487") << "RK4487" << 22 << QByteArray("4487") << QByteArray("US915-4000-0001");
    QTest::newRow("RK5277") << "RK5277" << 16 << QByteArray("5277") << QByteArray("EU868-E000-0000");
    QTest::newRow("RK5777") << "RK5777" << 20 << QByteArray("5777") << QByteArray("AS923-F400-0001");
    QTest::newRow("RK44-P4") << "RK44-P4" << 5 << QByteArray("44P4") << QByteArray("EU868-0000-0001");
    QTest::newRow("RK44-D4") << "RK44-D4" << 4 << QByteArray("44D4") << QByteArray("KR920-0000-D4");
    QTest::newRow("SV500") << "SV500" << 19 << QByteArray("SV500") << QByteArray("EU868-0000-T01");
    QTest::newRow("HB407") << "HB407" << 19 << QByteArray("HB407") << QByteArray("IN865-0000-CO2");
}

void TestSimCabled::protocolVersionAndIdentity()
{
    QFETCH(QString, model);
    QFETCH(int, protocol);
    QFETCH(QByteArray, product);
    QFETCH(QByteArray, partNumber);
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(model);
    QVERIFY(d);
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    // The shortest GET: 7E 04 06 00 70 7E.
    QCOMPARE(line.exchange(hex("7e040600707e")), PtyLine::frame(0x84, QByteArray(1, char(protocol))));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x71))), product);
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x75))), partNumber);
    const QByteArray serial = PtyLine::payloadOf(line.exchange(PtyLine::get(0x72)));
    QCOMPARE(serial.size(), 16);
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x73))).size(), 4);
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x74))).size(), 4);
}

void TestSimCabled::statusBlockPerFamily_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("minimumSize");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("value");
    // Controller block: rssi (signed) at 5, inputs at 35.
    QTest::newRow("RK4442 rssi") << "RK4442" << 37 << 5 << int(quint8(qint8(-87)));
    QTest::newRow("RK4442 inputs") << "RK4442" << 37 << 35 << 1;
    QTest::newRow("RK4442 outputs") << "RK4442" << 37 << 36 << 2;
    // DTU link states at both address forms' positions.
    QTest::newRow("RK5277 link 1") << "RK5277" << 139 << 11 << 1;
    QTest::newRow("RK5777 link 1 text form") << "RK5777" << 139 << 71 << 1;
    // Node block: battery at 0, rssi at 2; sensor block: power at 2, rssi at 3.
    QTest::newRow("RK44-P4 battery") << "RK44-P4" << 32 << 0 << 87;
    QTest::newRow("RK44-D4 rssi") << "RK44-D4" << 32 << 2 << int(quint8(qint8(-93)));
    QTest::newRow("SV500 power") << "SV500" << 32 << 2 << 1;
    QTest::newRow("HB407 rssi") << "HB407" << 32 << 3 << int(quint8(qint8(-82)));
}

void TestSimCabled::statusBlockPerFamily()
{
    QFETCH(QString, model);
    QFETCH(int, minimumSize);
    QFETCH(int, position);
    QFETCH(int, value);
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(model);
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    // The ranged read (offset 5, count 30) and the plain read answer the same block.
    const QByteArray ranged = PtyLine::payloadOf(line.exchange(hex("7e04080021051e7e")));
    const QByteArray whole = PtyLine::payloadOf(line.exchange(PtyLine::get(0x21)));
    QCOMPARE(ranged, whole);
    QVERIFY(whole.size() >= minimumSize);
    QCOMPARE(int(quint8(whole.at(position))), value);
}

void TestSimCabled::setThenGet_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("answer");

    const QByteArray mqtt = QByteArray(2, '\1') + textField("broker.example.org", 64) + textField("client-7", 33)
                            + textField("user", 33) + textField("pw", 33) + QByteArray(1, '\0')
                            + hex("5b22") + le32(45) + le32(90);
    const QByteArray server = QByteArray(274, '\0').replace(0, 3, hex("010101")).replace(146, 9, QByteArray("10.1.2.3\0", 9));
    const QByteArray aliyun = le32(2) + hex("7800") + textField("cid", 32) + textField("pkey", 32)
                              + textField("secret", 64);
    const QByteArray uartBytes = le32(19200) + hex("08010200000100") + hex("3c00") + hex("1e00") + hex("0300")
                                 + hex("0004") + hex("3200") + textField("REG", 32) + hex("0a000001") + hex("5017")
                                 + hex("0a000002") + hex("5117");
    const QByteArray uartText = uartBytes.left(53) + textField("a.example", 64) + hex("5017")
                                + textField("b.example", 64) + hex("5117") + hex("010b");
    const QByteArray channel = hex("0103020301000a00") + textField("Level", 16);

    QTest::newRow("byte") << "RK5277" << 0x12 << QByteArray() << hex("07") << hex("07");
    QTest::newRow("32-bit") << "RK5277" << 0x28 << QByteArray() << le32(3600) << le32(3600);
    QTest::newRow("32-bit holding 7E") << "RK5277" << 0x2e << QByteArray() << hex("7e7e7e7e") << hex("7e7e7e7e");
    QTest::newRow("float indexed") << "RK5277" << 0x2a << hex("02") << hex("0000a040") << hex("0000a040");
    QTest::newRow("text field") << "RK5277" << 0x13 << QByteArray() << QByteArray("+4912345")
                                << textField("+4912345", 32);
    QTest::newRow("text field cut") << "RK5277" << 0x14 << QByteArray() << QByteArray("123456789")
                                    << QByteArray("12345678");
    QTest::newRow("indexed text") << "RK5277" << 0x1f << hex("03") << QByteArray("+15550100")
                                  << textField("+15550100", 16);
    QTest::newRow("whole text") << "RK5777" << 0x24 << QByteArray() << QByteArray("aws.example.com")
                                << QByteArray("aws.example.com");
    QTest::newRow("description") << "RK44-P4" << 0x36 << QByteArray() << QByteArray("Well 9")
                                 << textField("Well 9", 32);
    QTest::newRow("APN") << "RK5277" << 0x33 << QByteArray()
                         << textField("apn", 31) + textField("u", 31) + textField("p", 31)
                         << textField("apn", 31) + textField("u", 31) + textField("p", 31);
    QTest::newRow("MQTT block") << "RK5777" << 0x35 << QByteArray() << mqtt << mqtt;
    QTest::newRow("server block") << "RK5777" << 0x37 << QByteArray() << server << server;
    QTest::newRow("Aliyun block") << "RK5777" << 0x46 << QByteArray() << aliyun << aliyun;
    QTest::newRow("serial port byte form") << "RK5277" << 0x03 << hex("02") << uartBytes << uartBytes;
    QTest::newRow("serial port text form") << "RK5777" << 0x03 << hex("01") << uartText << uartText;
    // A device answers its own form, whatever form was set.
    QTest::newRow("serial port byte form to a text-form device") << "RK5777" << 0x03 << hex("01") << uartBytes
                                                                 << uartBytes.leftJustified(187, '\0');
    QTest::newRow("command head") << "RK4442" << 0x05 << hex("04") << hex("01001000000000000000020000") + hex("00")
                                  << hex("0100100000000000000002000000");
    QTest::newRow("input condition") << "RK4442" << 0x07 << hex("0302") << hex("020a00000014000000")
                                     << hex("020a00000014000000");
    QTest::newRow("output action") << "RK4442" << 0x08 << hex("0801") << hex("0201000000020000000300000004000000")
                                   << hex("0201000000020000000300000004000000");
    QTest::newRow("time condition") << "RK4442" << 0x0c << hex("05") << hex("01001e0c0f06ea0703")
                                    << hex("01001e0c0f06ea0703");
    QTest::newRow("analog condition") << "RK5277" << 0x2c << hex("0201") << hex("013c0000000a0000000000a0410000a040")
                                      << hex("013c0000000a0000000000a0410000a040");
    QTest::newRow("Modbus condition") << "RK5277" << 0x31 << hex("0104") << hex("010a0000003c0000000000c8420000a040")
                                      << hex("010a0000003c0000000000c8420000a040");
    QTest::newRow("trigger text") << "RK4442" << 0x09 << hex("02") << QByteArray("OPEN") << QByteArray("OPEN");
    QTest::newRow("message text") << "RK4442" << 0x0a << hex("02") << QByteArray("Door opened")
                                  << QByteArray("Door opened");
    QTest::newRow("Modbus channel") << "RK5277" << 0x2f << hex("03") << channel << channel.left(8 + 5);
    QTest::newRow("Modbus settings") << "RK5277" << 0x30 << QByteArray() << hex("0a00e8030500") << hex("0a00e8030500");
    QTest::newRow("Modbus settings P4") << "RK44-P4" << 0x30 << QByteArray() << hex("1e00f40103003c0005000109")
                                        << hex("1e00f40103003c0005000109");
    QTest::newRow("sensor block") << "SV500" << 0x06 << QByteArray() << QByteArray(112, '\x01')
                                  << QByteArray(112, '\x01');
    QTest::newRow("threshold rule") << "HB407" << 0x52 << hex("01") << hex("02c800ceff3c0078000164000000")
                                    << hex("02c800ceff3c0078000164000000");
    QTest::newRow("GPIO config") << "RK44-P4" << 0x53 << hex("02") << hex("00020101") << hex("00020101");
    QTest::newRow("AI config") << "RK44-P4" << 0x54 << hex("01") << hex("0101") << hex("0101");
    QTest::newRow("AI settings") << "RK44-P4" << 0x55 << QByteArray() << hex("78000a00") << hex("78000a00");
    QTest::newRow("auto report") << "RK44-D4" << 0x56 << QByteArray() << hex("0000") << hex("0000");
    QTest::newRow("output enable") << "RK44-P4" << 0x58 << QByteArray() << hex("0001") << hex("0001");
    QTest::newRow("keep power") << "RK44-P4" << 0x5a << QByteArray() << hex("01") << hex("01");
    QTest::newRow("calibration") << "RK44-D4" << 0x61 << QByteArray() << hex("01fbff010a00") << hex("01fbff010a00");
    QTest::newRow("screen sleep") << "HB407" << 0x62 << QByteArray() << hex("00") << hex("00");
    QTest::newRow("abnormal filter") << "HB407" << 0x63 << QByteArray() << hex("01640005") << hex("01640005");
    QTest::newRow("output level") << "RK5277" << 0x10 << hex("01") << hex("0100000000") << hex("01");
}

void TestSimCabled::setThenGet()
{
    QFETCH(QString, model);
    QFETCH(int, id);
    QFETCH(QByteArray, index);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, answer);
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(model);
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    QVERIFY(PtyLine::payloadOf(line.exchange(PtyLine::get(quint8(id), index))) != answer);
    QCOMPARE(line.exchange(PtyLine::set(quint8(id), index + data)).toHex(), hex("7e850600007e").toHex());
    const QByteArray reply = line.exchange(PtyLine::get(quint8(id), index));
    QCOMPARE(quint8(reply.at(1)), quint8(0x84));
    QCOMPARE(PtyLine::payloadOf(reply).toHex(), answer.toHex());
    QCOMPARE(d->param(quint8(id), index).toHex(), answer.toHex());
}

// A firmware that keeps what it is set in its own form (the own-form
// fault): a text without its trailing blanks, one NaN, no negative zero;
// anything else as set.
void TestSimCabled::keptInItsOwnForm_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("a text with trailing blanks") << 0x36 << QByteArray() << QByteArray("Site  ")
                                                 << textField("Site", 32);
    QTest::newRow("a whole text with a trailing blank") << 0x24 << QByteArray() << QByteArray("a.example ")
                                                        << QByteArray("a.example");
    QTest::newRow("a NaN of another form") << 0x2a << hex("01") << hex("0100c0ff") << hex("0000c07f");
    QTest::newRow("-0.0") << 0x2b << hex("02") << hex("00000080") << hex("00000000");
    QTest::newRow("a float kept as set") << 0x2b << hex("02") << hex("0000a040") << hex("0000a040");
    QTest::newRow("a number kept as set") << 0x28 << QByteArray() << le32(0x20202020) << le32(0x20202020);
}

void TestSimCabled::keptInItsOwnForm()
{
    QFETCH(int, id);
    QFETCH(QByteArray, index);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, answer);
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5777"));
    QVERIFY(d->addFault(QStringLiteral("own-form@%1").arg(id)));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    QCOMPARE(line.exchange(PtyLine::set(quint8(id), index + data)).toHex(), hex("7e850600007e").toHex());
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(quint8(id), index))).toHex(), answer.toHex());
}

void TestSimCabled::thresholdRuleKeepsTailForD4()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK44-D4"));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    const QByteArray before = d->param(0x52, hex("01"));
    // The D4 form: rule, mode, then bytes 1-8 only (11-byte payload with the id).
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x52, hex("01" "03" "0a00" "1400" "1e00" "2800")))),
             hex("00"));
    const QByteArray after = PtyLine::payloadOf(line.exchange(PtyLine::get(0x52, hex("01"))));
    QCOMPARE(after.size(), 14);
    QCOMPARE(after.left(9), hex("030a0014001e002800"));
    QCOMPARE(after.mid(9), before.mid(9));
}

void TestSimCabled::answerLengths_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<int>("length");

    // The serial-port block: byte form up to protocol 18, text form above.
    QTest::newRow("serial port, protocol 16") << "RK5277" << 0x03 << hex("01") << 65;
    QTest::newRow("serial port, protocol 20") << "RK5777" << 0x03 << hex("02") << 187;
    QTest::newRow("serial port, node") << "RK44-P4" << 0x03 << hex("01") << 65;
    QTest::newRow("Modbus settings") << "RK5277" << 0x30 << QByteArray() << 6;
    QTest::newRow("Modbus settings, P4") << "RK44-P4" << 0x30 << QByteArray() << 12;
    QTest::newRow("analog value and current") << "RK5277" << 0x2d << hex("01") << 8;
    QTest::newRow("analog value of a node") << "RK44-P4" << 0x2d << hex("01") << 4;
    QTest::newRow("threshold rule") << "RK44-D4" << 0x52 << hex("01") << 14;
    QTest::newRow("GPIO counter") << "RK44-P4" << 0x60 << hex("02") << 5;
    QTest::newRow("node sensor values") << "RK44-D4" << 0x51 << QByteArray() << 8;
    QTest::newRow("calendar clock") << "RK4442" << 0x0b << QByteArray() << 8;
    QTest::newRow("node status block") << "RK44-D4" << 0x21 << QByteArray() << 32;
    // A sensor on a cable answers as the other models: its intervals at
    // their 32-bit width, its clock in the time form.
    QTest::newRow("sensor report interval") << "HB407" << 0x28 << QByteArray() << 4;
    QTest::newRow("sensor channel") << "SV500" << 0x2f << hex("01") << 12;
}

// How long each answer is, on the line and through param().
void TestSimCabled::answerLengths()
{
    QFETCH(QString, model);
    QFETCH(int, id);
    QFETCH(QByteArray, index);
    QFETCH(int, length);
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(model);
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    const QByteArray reply = line.exchange(PtyLine::get(quint8(id), index));
    QCOMPARE(quint8(reply.size() > 1 ? reply.at(1) : 0), quint8(0x84));
    QCOMPARE(PtyLine::payloadOf(reply).size(), length);
    QCOMPARE(d->param(quint8(id), index).size(), length);
}

void TestSimCabled::channelRecords_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("nameField");  // the 16 bytes the SET carries
    QTest::addColumn<QByteArray>("answeredName");

    QTest::newRow("free channel, empty name") << "RK5277" << QByteArray(16, '\0') << QByteArray();
    QTest::newRow("a short name") << "RK5277" << textField("Flow", 16) << QByteArray("Flow");
    QTest::newRow("15 characters and the zero") << "RK4487" << textField("Pressure line 7", 16)
                                                << QByteArray("Pressure line 7");
    QTest::newRow("16 characters, no zero") << "RK44-P4" << QByteArray("pump station 01x")
                                            << QByteArray("pump station 01x");
    QTest::newRow("bytes behind the zero") << "RK5277" << textField(QByteArray("ab\0cdef", 7), 16) << QByteArray("ab");
    QTest::newRow("a sensor's channel") << "SV500" << textField("Level", 16) << QByteArray("Level");
}

// A channel record is answered as its 8 bytes and the name up to its first
// zero byte; the value reads keep working from the stored record.
void TestSimCabled::channelRecords()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, nameField);
    QFETCH(QByteArray, answeredName);
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(model);
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    const QByteArray head = hex("0105020301000c00");  // slave 5, 2 registers from 12, holding INT16, signed
    // The program's SET: channel, 8 bytes, a 16-byte name field (26 bytes with the id).
    QCOMPARE(line.exchange(PtyLine::set(0x2f, hex("04") + head + nameField)), hex("7e850600007e"));
    const QByteArray answer = PtyLine::payloadOf(line.exchange(PtyLine::get(0x2f, hex("04"))));
    QCOMPARE(answer.toHex(), (head + answeredName).toHex());
    QCOMPARE(d->param(0x2f, hex("04")), head + answeredName);
    if (d->model().family != SimFamily::Sensor) {
        const QByteArray value = PtyLine::payloadOf(line.exchange(PtyLine::get(0x57, hex("04"))));
        QCOMPARE(value.left(4), hex("01030002"));  // signed, type, decimals, quantity
        QCOMPARE(value.size(), 4 + 2 * 4);
    }
}

// The friendlier firmware that answers the whole 24-byte record.
void TestSimCabled::channelRecordPaddedByAFault()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5277"));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    // The factory channel 1 is "Flow": 12 bytes ...
    const QByteArray plain = PtyLine::payloadOf(line.exchange(PtyLine::get(0x2f, hex("01"))));
    QCOMPARE(plain.size(), 12);
    QCOMPARE(plain.mid(8), QByteArray("Flow"));
    // ... and 24, zero-padded, from the firmware that answers the field whole.
    QVERIFY(d->addFault(QStringLiteral("reply-length=24@get:0x2f")));
    const QByteArray whole = PtyLine::payloadOf(line.exchange(PtyLine::get(0x2f, hex("01"))));
    QCOMPARE(whole.toHex(), (plain + QByteArray(12, '\0')).toHex());
}

void TestSimCabled::applicationModeRestarts_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<bool>("restarts");
    // RK5277 holds mode 6 (MQTT), RK5777 mode 2 (TCP).
    QTest::newRow("another mode") << "RK5277" << hex("07") << true;
    QTest::newRow("another mode, protocol 20") << "RK5777" << hex("06") << true;
    QTest::newRow("the mode it holds") << "RK5277" << hex("06") << false;
}

// Another application mode is answered "taken", then the device restarts:
// deaf for the restart time, back locked, in the new mode.
void TestSimCabled::applicationModeRestarts()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, mode);
    QFETCH(bool, restarts);
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(model);
    d->setRestartTime(TestTime::ms(2000));
    PtyLine line;
    QVERIFY(line.open(d->path()));
    QCOMPARE(line.exchange(PtyLine::frame(0x01, "123456")), hex("7e810600007e"));
    QCOMPARE(line.exchange(PtyLine::set(0x15, mode)), hex("7e850600007e"));
    if (!restarts) {
        QVERIFY(!d->isRestarting());
        QVERIFY(d->isLoggedIn());
        QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x15))), mode);
        return;
    }
    QVERIFY(d->isRestarting());
    QVERIFY(!d->isLoggedIn());
    // A keep-alive heard while it restarts gets nothing: after the restart
    // the first answer on the line is the login's.
    line.write(hex("7e0605007e"));
    QTRY_COMPARE(d->requestCount(0x06), 1);
    QVERIFY(d->isRestarting());
    QTRY_VERIFY_WITH_TIMEOUT(!d->isRestarting(), TestTime::ms(5000));
    line.write(PtyLine::get(0x15));  // locked again: not answered either
    QCOMPARE(line.exchange(PtyLine::frame(0x01, "123456")), hex("7e810600007e"));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x15))), mode);
}

void TestSimCabled::restartDelayKeepsTheHeldModeAnswered()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5777"));
    d->setRestartDelay(TestTime::ms(1500));
    d->setRestartTime(TestTime::ms(1000));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    QCOMPARE(line.exchange(PtyLine::set(0x15, hex("06"))), hex("7e850600007e"));
    // Still answering, with the mode it held ...
    QVERIFY(!d->isRestarting());
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x15))), hex("02"));
    // ... until it restarts into the new one.
    QTRY_VERIFY_WITH_TIMEOUT(d->isRestarting(), TestTime::ms(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!d->isRestarting(), TestTime::ms(5000));
    QVERIFY(line.logIn());  // the restart ended the login
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x15))), hex("06"));
}

// The node's port type is a setting like the others: answered as set at
// once; the reboot the program sends after it puts the port to work.
void TestSimCabled::portTypeAnsweredBeforeTheReboot()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK44-P4"));
    d->setRestartTime(TestTime::ms(1000));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    QByteArray block = d->param(0x03, hex("01"));
    QCOMPARE(block.size(), 65);
    QCOMPARE(int(block.at(8)), 0);  // RS485
    block[8] = 1;                   // RS232
    QCOMPARE(line.exchange(PtyLine::set(0x03, hex("01") + block)), hex("7e850600007e"));
    QVERIFY(!d->isRestarting());
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x03, hex("01")))), block);
    line.write(hex("7e0205007e"));
    QTRY_VERIFY(d->isRestarting());
    QTRY_VERIFY_WITH_TIMEOUT(!d->isRestarting(), TestTime::ms(5000));
    QVERIFY(line.logIn());  // the reboot ended the login
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x03, hex("01")))), block);
}

void TestSimCabled::uplinkMovesTheLink_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("dataRate");      // its register
    QTest::addColumn<int>("statusRssi");    // where the status block shows the link
    QTest::addColumn<int>("statusUplinks");
    QTest::addColumn<int>("statusDownlinks");
    QTest::addColumn<int>("counterBytes");
    QTest::newRow("controller RK4442") << "RK4442" << 176 << 5 << 27 << 31 << 1;
    QTest::newRow("controller RK4477") << "RK4477" << 176 << 5 << 27 << 31 << 1;
    QTest::newRow("node RK44-D4") << "RK44-D4" << 186 << 2 << 8 << 12 << 4;
    QTest::newRow("node RK44-P4") << "RK44-P4" << 186 << 2 << 8 << 12 << 4;
    QTest::newRow("sensor on a cable") << "SV500" << 186 << 3 << 8 << 12 << 4;
}

void TestSimCabled::uplinkMovesTheLink()
{
    QFETCH(QString, model);
    QFETCH(int, dataRate);
    QFETCH(int, statusRssi);
    QFETCH(int, statusUplinks);
    QFETCH(int, statusDownlinks);
    QFETCH(int, counterBytes);
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(model);
    const QByteArray regs = d->loraRegisters();
    const quint32 up = u32At(regs, 248);
    const quint32 down = u32At(regs, 252);
    const QByteArray status = d->param(0x21);
    QVERIFY(regs.at(2) != 0);  // ADR on

    QVERIFY(d->uplink());
    QByteArray now = d->loraRegisters();
    QCOMPARE(u32At(now, 248), up + 1);
    QCOMPARE(u32At(now, 252), down);  // no downlink yet
    QVERIFY(now.at(dataRate) != regs.at(dataRate));
    QVERIFY(quint8(now.at(dataRate)) <= 5);
    QByteArray shown = d->param(0x21);
    QCOMPARE(counterAt(shown, statusUplinks, counterBytes), counterAt(now, 248, counterBytes));
    QVERIFY(shown.at(statusRssi) != status.at(statusRssi));

    QVERIFY(d->uplink());
    now = d->loraRegisters();
    QCOMPARE(u32At(now, 248), up + 2);
    QCOMPARE(u32At(now, 252), down + 1);  // every other uplink brings a downlink
    shown = d->param(0x21);
    QCOMPARE(counterAt(shown, statusDownlinks, counterBytes), counterAt(now, 252, counterBytes));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x50, hex("f808")))), le32(up + 2) + le32(down + 1));

    // With ADR off the data rate stays where the device was told.
    QCOMPARE(line.exchange(PtyLine::set(0x50, hex("020100"))), hex("7e850600007e"));
    const char rate = d->loraRegisters().at(dataRate);
    QVERIFY(d->uplink());
    QCOMPARE(d->loraRegisters().at(dataRate), rate);
    QCOMPARE(u32At(d->loraRegisters(), 248), up + 3);
}

void TestSimCabled::cellularControllerHasNoLorawanLink()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5277"));
    const QMap<QString, QByteArray> before = d->storedValues();
    const QByteArray status = d->param(0x21);
    QVERIFY(!d->uplink());
    QVERIFY(!d->join());
    QCOMPARE(d->storedValues(), before);
    QCOMPARE(d->param(0x21), status);
}

void TestSimCabled::joinStartsANewSession_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("statusJoin");
    QTest::addColumn<int>("statusUplinks");
    QTest::addColumn<int>("counterBytes");
    QTest::newRow("controller") << "RK4442" << 8 << 27 << 1;
    QTest::newRow("node") << "RK44-D4" << 1 << 8 << 4;
    QTest::newRow("sensor on a cable") << "HB407" << 1 << 8 << 4;
}

void TestSimCabled::joinStartsANewSession()
{
    QFETCH(QString, model);
    QFETCH(int, statusJoin);
    QFETCH(int, statusUplinks);
    QFETCH(int, counterBytes);
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(model);
    QVERIFY(d->uplink());
    QByteArray status = d->param(0x21);
    status[statusJoin] = 0;  // left the network
    d->setParam(0x21, status);
    const QByteArray before = d->loraRegisters();

    QVERIFY(d->join());
    const QByteArray after = d->loraRegisters();
    QVERIFY(after.mid(7, 4) != before.mid(7, 4));    // device address
    QVERIFY(after.mid(27, 16) != before.mid(27, 16));  // network session key
    QVERIFY(after.mid(43, 16) != before.mid(43, 16));  // application session key
    QCOMPARE(after.mid(59, 16), before.mid(59, 16));   // the application key is the device's own
    QCOMPARE(u32At(after, 248), 0u);
    QCOMPARE(u32At(after, 252), 0u);
    const QByteArray shown = d->param(0x21);
    QCOMPARE(int(shown.at(statusJoin)), 1);
    QCOMPARE(counterAt(shown, statusUplinks, counterBytes), 0u);
    // The register reads answer the new session.
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x50, hex("0704")))), after.mid(7, 4));
    // Each join is a session of its own.
    QVERIFY(d->join());
    QVERIFY(d->loraRegisters().mid(7, 4) != after.mid(7, 4));
}

void TestSimCabled::uplinksOnATimer()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK44-D4"));
    const quint32 up = u32At(d->loraRegisters(), 248);
    d->setUplinkEvery(5);
    QTRY_VERIFY(u32At(d->loraRegisters(), 248) >= up + 3);
    d->setUplinkEvery(0);
    // Stopped on the I/O thread before setUplinkEvery() returned: an event
    // that thread handles afterwards finds the counter where it was.
    const quint32 stopped = u32At(d->loraRegisters(), 248);
    quint32 later = 0;
    d->runOnIoThread([&] { later = u32At(d->loraRegisters(), 248); });
    QCOMPARE(later, stopped);
}

void TestSimCabled::loraRegistersBothLayouts_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("regionRegister");
    QTest::addColumn<int>("region");
    QTest::addColumn<int>("firstChannel");
    QTest::newRow("controller layout") << "RK4442" << 195 << 4 << 96;
    QTest::newRow("controller layout US915") << "RK4487" << 195 << 7 << 96;
    QTest::newRow("node layout") << "RK44-D4" << 205 << 5 << 106;
    QTest::newRow("sensor layout") << "HB407" << 205 << 6 << 106;
}

void TestSimCabled::loraRegistersBothLayouts()
{
    QFETCH(QString, model);
    QFETCH(int, regionRegister);
    QFETCH(int, region);
    QFETCH(int, firstChannel);
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(model);
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    // The hand-built range read: 7E 04 08 00 50 addr count 7E.
    const QByteArray block = PtyLine::payloadOf(line.exchange(hex("7e0408005000607e")));
    QCOMPARE(block.size(), 96);
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x50, QByteArray(1, char(regionRegister)) + hex("01")))),
             QByteArray(1, char(region)));
    const QByteArray slot = PtyLine::payloadOf(
        line.exchange(PtyLine::get(0x50, QByteArray(1, char(firstChannel)) + hex("05"))));
    QCOMPARE(quint8(slot.at(4)), quint8(0x50));
    QVERIFY(qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(slot.constData())) > 400000000u);

    // A write of 16 registers and a 4-byte counter, read back.
    const QByteArray key = hex("00112233445566778899aabbccddeeff");
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x50, hex("3b10") + key))), hex("00"));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x50, hex("f804") + le32(77)))), hex("00"));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x50, hex("3b10")))), key);
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x50, hex("f808")))).left(4), le32(77));
    QCOMPARE(d->loraRegisters().mid(59, 16), key);
    // Past the end of the space is refused.
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x50, hex("fe04") + le32(1)))), hex("01"));
}

void TestSimCabled::regionSetChangesPartNumberAndIndex()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK44-P4"));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x75, "US915"))), hex("00"));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x75))), QByteArray("US915-0000-0001"));
    QCOMPARE(int(quint8(d->loraRegisters().at(205))), 7);
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x75, "XX999"))), hex("01"));
    QCOMPARE(int(quint8(d->loraRegisters().at(205))), 7);
    // Found as a substring, the hybrid plan before its parent.
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x75, "US915_HYBRID"))), hex("00"));
    QCOMPARE(int(quint8(d->loraRegisters().at(205))), 8);
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x75))), QByteArray("US915_HYBRID-0000-0001"));
}

void TestSimCabled::clockForms_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("unixForm");
    QTest::newRow("controller calendar") << "RK5277" << false;
    QTest::newRow("node calendar") << "RK44-D4" << false;
    QTest::newRow("sensor Unix time") << "SV500" << true;
}

void TestSimCabled::clockForms()
{
    QFETCH(QString, model);
    QFETCH(bool, unixForm);
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(model);
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    const QDateTime target(QDate(2031, 3, 14), QTime(15, 9, 26), Qt::UTC);
    auto deviceTime = [&](const QByteArray &b) {
        if (unixForm) {
            return QDateTime::fromSecsSinceEpoch(qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(b.constData())),
                                                 Qt::UTC);
        }
        const int year = quint8(b.at(5)) | (quint8(b.at(6)) << 8);
        return QDateTime(QDate(year, quint8(b.at(4)), quint8(b.at(3))),
                         QTime(quint8(b.at(2)), quint8(b.at(1)), quint8(b.at(0))), Qt::UTC);
    };
    // The factory clock runs a little behind the host's.
    const QByteArray before = PtyLine::payloadOf(line.exchange(PtyLine::get(0x0b)));
    QCOMPARE(before.size(), unixForm ? 6 : 8);
    QVERIFY(qAbs(deviceTime(before).secsTo(QDateTime::currentDateTimeUtc()) - 95) <= 3);

    // Either form sets it; the device answers in its own form.
    const QByteArray calendar = hex("1a090f0e03ef0705");
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x0b, calendar))), hex("00"));
    QVERIFY(qAbs(deviceTime(PtyLine::payloadOf(line.exchange(PtyLine::get(0x0b)))).secsTo(target)) <= 2);
    const QByteArray unixTime = le32(quint32(target.toSecsSinceEpoch() + 3600)) + hex("1400");
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x0b, unixTime))), hex("00"));
    const QByteArray after = PtyLine::payloadOf(line.exchange(PtyLine::get(0x0b)));
    QVERIFY(qAbs(deviceTime(after).secsTo(target.addSecs(3600))) <= 2);
    if (unixForm)
        QCOMPARE(after.mid(4), hex("1400"));
    // A calendar with month 13 is refused.
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x0b, hex("1a090f0e0def0705")))), hex("01"));
}

void TestSimCabled::passwordChange()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5277"));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    // Old password wrong: refused, login unchanged.
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x11, QByteArray("000000") + "654321"))), hex("01"));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::frame(0x01, "123456"))), hex("00"));
    // A 4-character new password travels padded with zeros.
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x11, QByteArray("123456") + hex("616263640000")))),
             hex("00"));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::frame(0x01, "123456"))), hex("01"));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::frame(0x01, "abcd"))), hex("00"));
    QCOMPARE(d->password(), QByteArray("abcd"));
}

void TestSimCabled::certificateBlocks()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5777"));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    QByteArray pem;
    for (int i = 0; pem.size() < 300; ++i)
        pem += "MIIB" + QByteArray::number(i);
    pem.truncate(300);
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x26, hex("00") + pem.mid(0, 128)))), hex("00"));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x26, hex("01") + pem.mid(128, 128)))), hex("00"));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x26, hex("02") + pem.mid(256)))), hex("00"));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x26, hex("00")))), pem.mid(0, 128));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x26, hex("02")))), pem.mid(256));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x26, hex("03")))), QByteArray());
    // Erasing writes 128 zero bytes as block 0: the file starts again.
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x26, hex("00") + QByteArray(128, '\0')))), hex("00"));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x26, hex("00")))), QByteArray(128, '\0'));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x26, hex("01")))), QByteArray());
    // The other two files are separate.
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x25, hex("00")))), QByteArray());
}

void TestSimCabled::gpioCounterActions()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK44-P4"));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x60, hex("02")))), hex("01") + le32(1234));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x60, hex("02") + le32(1)))), hex("00"));  // stop
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x60, hex("02")))), hex("00") + le32(1234));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x60, hex("02") + le32(0)))), hex("00"));  // clear
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x60, hex("02") + le32(2)))), hex("00"));  // start
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x60, hex("02")))), hex("01") + le32(0));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x60, hex("02") + le32(9)))), hex("01"));
}

void TestSimCabled::powerOffIsNotAnswered()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK44-D4"));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x59))), hex("01"));
    // Exactly 7E 05 07 00 59 00 7E, and no answer: the next answer on the
    // line is the GET's that follows it.
    line.write(hex("7e05070059007e"));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x59))), hex("00"));
    QCOMPARE(line.exchange(hex("7e05070059017e")), hex("7e850600007e"));
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x59))), hex("01"));
}

void TestSimCabled::modbusValues()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5277"));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    // Channel 1 of the factory table: slave 1, 2 registers, holding INT16, unsigned.
    const QByteArray byChannel = PtyLine::payloadOf(line.exchange(PtyLine::get(0x57, hex("01"))));
    QCOMPARE(byChannel.size(), 4 + 2 * 4);
    QCOMPARE(byChannel.left(4), hex("00030002"));
    // The ad hoc form answers 6 bytes: signed, type, value.
    const QByteArray adHoc = PtyLine::payloadOf(line.exchange(PtyLine::get(0x57, hex("05" "07" "02" "6400" "02" "01"))));
    QCOMPARE(adHoc.size(), 6);
    QCOMPARE(adHoc.left(2), hex("0107"));
    // A value follows the channel definition: redefine channel 1 and its value moves.
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::set(0x2f, hex("01" "0109010201000500") + QByteArray(16, 'x')))),
             hex("00"));
    const QByteArray moved = PtyLine::payloadOf(line.exchange(PtyLine::get(0x57, hex("01"))));
    QCOMPARE(moved.left(4), hex("01020001"));
    QVERIFY(moved.mid(4, 4) != byChannel.mid(4, 4));
}

// The device as it is comes up locked.
void TestSimCabled::loginRequired()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK4442"));
    d->setRestartTime(30);
    QVERIFY(!d->isLoggedIn());
    PtyLine line;
    QVERIFY(line.open(d->path()));
    // Before a login nothing but a keep-alive is answered: the keep-alive's
    // answer is the first on the line.
    line.write(PtyLine::get(0x70));
    line.write(PtyLine::set(0x28, le32(1)));
    line.write(hex("7e0705007e"));
    QCOMPARE(line.exchange(hex("7e0605007e")), hex("7e8605007e"));
    QCOMPARE(d->requestCount(0x07), 1);
    QVERIFY(!d->isRestarting());
    QCOMPARE(line.exchange(PtyLine::frame(0x01, "654321")), hex("7e810600017e"));
    // Nor after a refused one: the next answer is the good login's.
    line.write(PtyLine::get(0x70));
    QCOMPARE(line.exchange(PtyLine::frame(0x01, "123456")), hex("7e810600007e"));
    QVERIFY(d->isLoggedIn());
    QCOMPARE(line.exchange(PtyLine::get(0x70)), hex("7e840600157e"));
    // Closing and reopening the port does not lock it; a restart does.
    line.close();
    QVERIFY(line.open(d->path()));
    QCOMPARE(line.exchange(PtyLine::get(0x70)), hex("7e840600157e"));
    line.write(hex("7e0205007e"));
    QTRY_VERIFY(!d->isLoggedIn());
    QTRY_VERIFY(!d->isRestarting());
    line.write(PtyLine::get(0x70));
    QCOMPARE(line.exchange(PtyLine::frame(0x01, "123456")), hex("7e810600007e"));
    QCOMPARE(line.exchange(PtyLine::get(0x70)), hex("7e840600157e"));
}

// The friendlier device: everything answered without a login, after a
// restart too.
void TestSimCabled::answersWithoutALoginWhenNotRequired()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK4442"));
    d->setLoginRequired(false);
    d->setRestartTime(30);
    PtyLine line;
    QVERIFY(line.open(d->path()));
    QCOMPARE(line.exchange(PtyLine::get(0x70)), hex("7e840600157e"));
    QCOMPARE(line.exchange(PtyLine::set(0x28, le32(1))), hex("7e850600007e"));
    QVERIFY(!d->isLoggedIn());
    line.write(hex("7e0205007e"));
    QTRY_COMPARE(d->requestCount(0x02), 1);
    QTRY_VERIFY(!d->isRestarting());
    QCOMPARE(line.exchange(PtyLine::get(0x28)), PtyLine::frame(0x84, le32(1)));
    QVERIFY(!d->isLoggedIn());
}

void TestSimCabled::unknownIdsAndBadValues()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK4442"));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    // A GET of an unknown id, or without its index, gets an empty answer.
    QCOMPARE(line.exchange(PtyLine::get(0x99)), hex("7e8405007e"));
    QCOMPARE(line.exchange(PtyLine::get(0x1f)), hex("7e8405007e"));
    // A SET of an unknown id is refused; identity is read-only.
    QCOMPARE(line.exchange(PtyLine::set(0x99, hex("01"))), hex("7e850600017e"));
    QCOMPARE(line.exchange(PtyLine::set(0x70, hex("01"))), hex("7e850600017e"));
    // SET 0x01 carries the id alone and answers success.
    QCOMPARE(line.exchange(hex("7e050600017e")), hex("7e850600007e"));
    // A sensor takes no data-collection interval under a minute; a controller does.
    PtyLine sensorLine;
    CabledDevice *sensor = sim.addCabledDevice(QStringLiteral("HB407"));
    QVERIFY(sensorLine.open(sensor->path()) && sensorLine.logIn());
    QCOMPARE(sensorLine.exchange(PtyLine::set(0x29, le32(59))), hex("7e850600017e"));
    QCOMPARE(sensorLine.exchange(PtyLine::set(0x29, le32(60))), hex("7e850600007e"));
    QCOMPARE(line.exchange(PtyLine::set(0x29, le32(10))), hex("7e850600007e"));
}

void TestSimCabled::noAnswerTo_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("reboot") << "RK4442" << hex("7e0205007e");
    QTest::newRow("LoRaWAN reload") << "RK4442" << hex("7e1005007e");
    QTest::newRow("power off") << "RK44-D4" << hex("7e050700590 07e");
    QTest::newRow("image data without begin") << "RK5277" << PtyLine::frame(0x03, QByteArray(128, 'a'));
    QTest::newRow("unknown type") << "RK5277" << hex("7e2205007e");
}

void TestSimCabled::noAnswerTo()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, request);
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(model);
    d->setRestartTime(0);
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    d->clearLog();  // the count is of the request alone
    line.write(request);
    QTRY_COMPARE(d->log().size(), 1);
    // No answer, and the device is still there afterwards: the next answer
    // on the line is the keep-alive's.
    QCOMPARE(line.exchange(hex("7e0605007e")), hex("7e8605007e"));
}

void TestSimCabled::framesByLengthNotByDelimiter()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5277"));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    // 0x7E inside the payload is data.
    QCOMPARE(line.exchange(PtyLine::set(0x28, hex("7e7e7e7e"))), hex("7e850600007e"));
    QCOMPARE(d->param(0x28), hex("7e7e7e7e"));
    // Noise before a request is skipped, two requests in one write get two answers,
    // a request split over two writes is put together.
    line.write(hex("00ff13") + PtyLine::get(0x70) + PtyLine::get(0x15));
    QCOMPARE(line.readFrame(), hex("7e84060010 7e"));
    QCOMPARE(line.readFrame(), hex("7e840600067e"));
    const QByteArray keepAlive = hex("7e0605007e");
    line.write(keepAlive.left(2));
    QCOMPARE(line.readFor(50), QByteArray());
    line.write(keepAlive.mid(2));
    QCOMPARE(line.readFrame(), hex("7e8605007e"));
    // A frame with a wrong closing byte is not taken: the next answer on the
    // line is the keep-alive's.
    line.write(hex("7e04060070ff"));
    QCOMPARE(line.exchange(keepAlive), hex("7e8605007e"));
}

void TestSimCabled::receiveTimeoutCountsTheLinesSilence_data()
{
    QTest::addColumn<qint64>("silenceMs");  // the line's silence inside the frame
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("cut");
    QTest::newRow("no silence") << qint64(0) << 1 << 0 << 0;
    QTest::newRow("silence up to the time-out") << qint64(200) << 1 << 0 << 0;
    // The start is dropped, and the rest up to its closing delimiter, which
    // might start a frame.
    QTest::newRow("longer silence") << qint64(201) << 0 << 1004 << 1;
}

void TestSimCabled::receiveTimeoutCountsTheLinesSilence()
{
    QFETCH(qint64, silenceMs);
    QFETCH(int, frames);
    QFETCH(int, skipped);
    QFETCH(int, cut);
    const QByteArray frame = PtyLine::frame(0x03, QByteArray(1000, '\x11'));
    SimFrame::Receiver receiver;
    QCOMPARE(receiver.feed(frame.left(500), 5000).size(), 0);
    QCOMPARE(receiver.feed(frame.mid(500), silenceMs).size(), frames);
    QCOMPARE(receiver.skippedBytes(), skipped);
    QCOMPARE(receiver.cutFrames(), cut);
}

void TestSimCabled::frameSurvivesAStalledSimulator()
{
    // A frame written whole waits in the pseudo-terminal while the device
    // takes it at line rate; a simulator thread kept from its core meanwhile
    // (a loaded machine) is no silence on the line, and the frame arrives
    // whole. The device's time-out is made short, so a short stall shows it.
    Simulator sim;
    sim.setLinePacing(true);
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5277"));
    d->setReceiveTimeout(20);
    PtyLine line;
    QVERIFY(line.open(d->path(), 9600) && line.logIn());
    QTRY_COMPARE(d->lineBaud(), 9600);
    QCOMPARE(line.exchange(PtyLine::frame(0x03, "elvarona image begin@"),
             TestTime::ms(3000)), hex("7e830600007e"));
    QCOMPARE(line.exchange(PtyLine::frame(0x03, le32(1) + "RK52" + le32(2) + le32(3)),
             TestTime::ms(3000)), hex("7e830600007e"));
    const QByteArray data(1000, '\x5a');
    line.write(PtyLine::frame(0x03, data));
    // At 9600 baud the frame takes about a second to come in.
    QTRY_VERIFY(d->partialFrameBytes() > 0);
    d->runOnIoThread([] { QThread::msleep(60); });
    QTRY_COMPARE_WITH_TIMEOUT(d->imageDataFrames(), 1, TestTime::ms(5000));
    QCOMPARE(d->receivedImage(), data);
    QCOMPARE(d->skippedBytes(), 0);
}

void TestSimCabled::silenceIsTheLinesNotTheThreads_data()
{
    QTest::addColumn<bool>("paced");
    QTest::addColumn<bool>("held");  // the simulator's thread kept from its core meanwhile
    QTest::addColumn<bool>("taken");
    // The rest reaches the line soon after the start, while the thread is
    // away for longer than the time-out: the line was never silent.
    QTest::newRow("thread held, rest soon after") << false << true << true;
    QTest::newRow("paced, thread held, rest soon after") << true << true << true;
    // The device watched the line stay silent past the time-out: the start
    // is dropped, and the rest is no frame.
    QTest::newRow("line silent, thread free") << false << false << false;
    QTest::newRow("paced, line silent, thread free") << true << false << false;
}

void TestSimCabled::silenceIsTheLinesNotTheThreads()
{
    QFETCH(bool, paced);
    QFETCH(bool, held);
    QFETCH(bool, taken);
    const int timeoutMs = 200;
    const int holdMs = 300;
    Simulator sim;
    sim.setLinePacing(paced);
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5277"));
    d->setReceiveTimeout(timeoutMs);
    PtyLine line;
    QVERIFY(line.open(d->path(), 9600) && line.logIn());
    QTRY_COMPARE(d->lineBaud(), 9600);
    const QByteArray request = PtyLine::get(0x70);
    QElapsedTimer sinceStart;
    sinceStart.start();
    line.write(request.left(3));
    QVERIFY(QTest::qWaitFor([d] { return d->partialFrameBytes() == 3; }, TestTime::ms(5000)));
    if (held) {
        QSemaphore holding;
        QMetaObject::invokeMethod(
            d, [&holding, holdMs] {
                holding.release();
                QThread::msleep(holdMs);
            },
            Qt::QueuedConnection);
        QVERIFY(holding.tryAcquire(1, TestTime::ms(5000)));
        line.write(request.mid(3));
        const qint64 apartMs = sinceStart.elapsed();
        if (apartMs >= timeoutMs)
            QSKIP(qPrintable(QStringLiteral("premise not met: the two writes were %1 ms apart, not within the "
                                            "device's receive time-out of %2 ms")
                                 .arg(apartMs)
                                 .arg(timeoutMs)));
    } else {
        QTRY_COMPARE(d->cutFrames(), 1);
        line.write(request.mid(3));
    }
    // A keep-alive behind it shows what the device made of the request.
    line.write(hex("7e0605007e"));
    if (taken)
        QCOMPARE(line.readFrame(TestTime::ms(3000)), hex("7e84060010 7e"));
    QCOMPARE(line.readFrame(TestTime::ms(3000)), hex("7e8605007e"));
    QCOMPARE(d->requestCount(SimFrame::Get, 0x70), taken ? 1 : 0);
    QCOMPARE(d->cutFrames(), taken ? 0 : 1);
}

void TestSimCabled::imageWithACutFrameIsRefused()
{
    // The host stops inside a data frame for longer than the device's
    // receive time-out: the device drops that frame, and refuses the end
    // marker instead of taking an image with a hole in it.
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5277"));
    d->setReceiveTimeout(20);
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    QCOMPARE(line.exchange(PtyLine::frame(0x03, "elvarona image begin@")), hex("7e830600007e"));
    QCOMPARE(line.exchange(PtyLine::frame(0x03, le32(1) + "RK52" + le32(2) + le32(3))), hex("7e830600007e"));
    line.write(PtyLine::frame(0x03, QByteArray(1000, '\x01')));
    QTRY_COMPARE(d->imageDataFrames(), 1);
    const QByteArray cutFrame = PtyLine::frame(0x03, QByteArray(1000, '\x02'));
    const int skippedBefore = d->skippedBytes();
    line.write(cutFrame.left(400));
    // The line's silence: longer than the device's time-out, which the
    // device sees run out: it drops the start it had.
    QTRY_COMPARE(d->cutFrames(), 1);
    QCOMPARE(d->skippedBytes() - skippedBefore, 400);
    line.write(cutFrame.mid(400));
    line.write(PtyLine::frame(0x03, QByteArray(1000, '\x03')));
    QTRY_COMPARE(d->imageDataFrames(), 2);
    QCOMPARE(line.exchange(PtyLine::frame(0x03, "elvarona image end@")), hex("7e830600017e"));
    QVERIFY(!d->imageComplete());
    QCOMPARE(d->receivedImage(), QByteArray(1000, '\x01') + QByteArray(1000, '\x03'));
}

void TestSimCabled::imageReception_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("tagSize");
    QTest::newRow("RK4442 1000-byte chunks") << "RK4442" << 1000 << 6500 << 4;
    QTest::newRow("RK5277 128-byte chunks, 30+ frames") << "RK5277" << 128 << 128 * 31 + 77 << 4;
    QTest::newRow("SV500 8-byte tag") << "SV500" << 1000 << 2048 << 8;
    QTest::newRow("RK44-D4 one short chunk") << "RK44-D4" << 128 << 1 << 4;
}

void TestSimCabled::imageReception()
{
    QFETCH(QString, model);
    QFETCH(int, chunk);
    QFETCH(int, size);
    QFETCH(int, tagSize);
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(model);
    d->setRestartTime(0);
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 131 + 7) ^ (i >> 8));
    image[size / 2] = '\x7e';

    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    // The begin frame is exactly 7E 03 1A 00, the marker, 7E.
    QCOMPARE(line.exchange(hex("7e031a00") + kBegin + hex("7e")), hex("7e830600007e"));
    // The host closes and reopens the port before the info frame.
    line.close();
    QVERIFY(line.open(d->path()) && line.logIn());
    const QByteArray tag = tagSize == 8 ? QByteArray("SV500\0\0\0", 8) : QByteArray("RK44", 4);
    QCOMPARE(line.exchange(PtyLine::frame(0x03, le32(0x20230901) + tag + le32(size) + le32(0xabcdef))),
             hex("7e830600007e"));
    int frames = 0;
    for (int at = 0; at < size; at += chunk) {
        line.write(PtyLine::frame(0x03, image.mid(at, chunk)));
        if (++frames % 30 == 0)
            QCOMPARE(line.exchange(hex("7e0605007e")), hex("7e8605007e"));
    }
    QCOMPARE(line.readFor(20), QByteArray());  // data frames are not answered
    QCOMPARE(line.exchange(hex("7e031800") + kEnd + hex("7e")), hex("7e830600007e"));
    QVERIFY(d->imageComplete());
    QCOMPARE(d->imageDataFrames(), frames);
    QCOMPARE(d->receivedImage().size(), size);
    QCOMPARE(d->imageDigest(), QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
    QCOMPARE(d->imageDigest(QCryptographicHash::Md5), QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex());
    const SimImageInfo info = d->imageInfo();
    QCOMPARE(info.first, 0x20230901u);
    QCOMPARE(info.tag, tag);
    QCOMPARE(info.valueA, quint32(size));
    QCOMPARE(info.valueB, 0xabcdefu);
}

void TestSimCabled::imageOutOfOrderIsRefused()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("SV500"));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    // End without begin, and a sensor given a 4-byte tag.
    QCOMPARE(line.exchange(PtyLine::frame(0x03, kEnd)), hex("7e830600017e"));
    QCOMPARE(line.exchange(PtyLine::frame(0x03, kBegin)), hex("7e830600007e"));
    QCOMPARE(line.exchange(PtyLine::frame(0x03, le32(1) + "SV50" + le32(2) + le32(3))), hex("7e830600017e"));
    QCOMPARE(line.exchange(PtyLine::frame(0x03, kEnd)), hex("7e830600017e"));
    QVERIFY(!d->imageComplete());
}

void TestSimCabled::factoryResetAnswersThenRestarts()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5277"));
    d->setRestartTime(500);
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    QCOMPARE(line.exchange(PtyLine::set(0x28, le32(42))), hex("7e850600007e"));
    QCOMPARE(line.exchange(PtyLine::set(0x11, QByteArray("123456") + QByteArray("777777"))), hex("7e850600007e"));
    QCOMPARE(line.exchange(hex("7e0705007e")), hex("7e8705007e"));
    QVERIFY(d->isRestarting());
    // Deaf while it restarts, then back with the factory value and the same password.
    QCOMPARE(line.exchange(hex("7e0605007e"), 100), QByteArray());
    QTRY_VERIFY(!d->isRestarting());
    line.readFor(10);
    // The restart ended the login: the password it kept logs in again.
    QCOMPARE(line.exchange(PtyLine::frame(0x01, "777777")), hex("7e810600007e"));
    QCOMPARE(line.exchange(PtyLine::get(0x28)), PtyLine::frame(0x84, le32(600)));
}

void TestSimCabled::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("onTheLine");  // all bytes seen within the window
    QTest::addColumn<int>("chunks");            // separate reads, -1 = not checked

    const QByteArray getVersion = PtyLine::get(0x70);
    const QByteArray version = hex("7e840600107e");
    QTest::newRow("refuse-login") << "refuse-login" << PtyLine::frame(0x01, "123456") << hex("7e810600017e") << 1;
    QTest::newRow("refuse-get of the id") << "refuse-get@0x70" << getVersion << hex("7e850600017e") << 1;
    QTest::newRow("refuse-get of another id") << "refuse-get@0x71" << getVersion << version << 1;
    QTest::newRow("refuse-set") << "refuse-set@0x28" << PtyLine::set(0x28, le32(5)) << hex("7e850600017e") << 1;
    QTest::newRow("silent always") << "silent" << getVersion << QByteArray() << 0;
    QTest::newRow("silent on the id") << "silent@get:0x70" << getVersion << QByteArray() << 0;
    QTest::newRow("silent on another request") << "silent@keepalive" << getVersion << version << 1;
    // A gap long enough that a reader slowed by a busy machine still wakes
    // between the two writes.
    QTest::newRow("split-reply") << "split-reply=1000" << getVersion << version << 2;
    QTest::newRow("concat-replies") << "concat-replies" << getVersion << version + version << 1;
    QTest::newRow("stray-byte") << "stray-byte" << getVersion << version + hex("00") << 1;
    QTest::newRow("reply-f6") << "reply-f6" << getVersion << hex("7ef605007e") << 1;
    QTest::newRow("garbage") << "garbage" << getVersion << hex("13a55aff0081c3") + version << 1;
    QTest::newRow("slow") << "slow=150" << getVersion << version << 1;
    QTest::newRow("repeat") << "repeat=30" << getVersion << version + version << -1;
    QTest::newRow("repeat in the same breath") << "repeat=0" << getVersion << version + version << -1;
    QTest::newRow("reply-kind, a login reply") << "reply-kind=0x81@get" << getVersion << hex("7e810600007e") << 1;
    QTest::newRow("reply-kind, a GET reply to a SET") << "reply-kind=0x84@set:0x28" << PtyLine::set(0x28, le32(5))
                                                      << hex("7e840600007e") << 1;
}

void TestSimCabled::faults()
{
    QFETCH(QString, fault);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, onTheLine);
    QFETCH(int, chunks);
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5277"));
    PtyLine line;
    QVERIFY(line.open(d->path()));
    // Logged in before the fault comes, so that the fault meets the row's
    // request and nothing but its answer is on the line; a row whose
    // request is the login meets the device locked.
    const bool loginRow = quint8(request.at(1)) == 0x01;
    QVERIFY(loginRow || line.logIn());
    QString error;
    QVERIFY2(d->addFault(fault, &error), qPrintable(error));
    QCOMPARE(d->faults(), QStringList{fault});
    // The device drops a repeat its thread comes to late (it would end a
    // longer silence than asked for); these rows ask only that it comes.
    if (fault.startsWith(QLatin1String("repeat")))
        d->setUnaskedLateness(TestTime::ms(10000));
    QElapsedTimer t;
    t.start();
    line.write(request);
    QList<QByteArray> got;
    if (fault.startsWith(QLatin1String("slow"))) {
        // Nothing yet while the device takes its time.
        QCOMPARE(line.readChunks(60), QList<QByteArray>());
    }
    got += line.readChunks(fault.startsWith(QLatin1String("slow"))    ? 400
                           : fault.startsWith(QLatin1String("split")) ? 2500
                                                                      : 200);
    QByteArray all;
    for (const QByteArray &c : got)
        all += c;
    // A loaded machine may run the device's answer, or its repeat, past the
    // window: what is expected is waited for however late it comes.
    QElapsedTimer late;
    late.start();
    while (all.size() < onTheLine.size() && late.elapsed() < TestTime::ms(10000)) {
        for (const QByteArray &c : line.readChunks(50)) {
            got += c;
            all += c;
        }
    }
    QCOMPARE(all.toHex(), onTheLine.toHex());
    if (chunks >= 0)
        QCOMPARE(got.size(), chunks);
    // The device logged the request either way.
    QCOMPARE(d->requestCount(quint8(request.at(1))), 1);
    // A request answered with a frame of another kind was not done.
    if (fault.startsWith(QLatin1String("reply-kind")) && quint8(request.at(1)) == 0x05)
        QVERIFY(d->param(0x28) != le32(5));
}

void TestSimCabled::faultCountRunsOut()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK4442"));
    QVERIFY(d->addFault(QStringLiteral("silent@keepalive*2")));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    const QByteArray keepAlive = hex("7e0605007e");
    // Other requests are answered meanwhile: each time the next answer on
    // the line is the GET's.
    line.write(keepAlive);
    QCOMPARE(line.exchange(PtyLine::get(0x70)), hex("7e840600157e"));
    line.write(keepAlive);
    QCOMPARE(line.exchange(PtyLine::get(0x70)), hex("7e840600157e"));
    QCOMPARE(line.exchange(keepAlive), hex("7e8605007e"));
    QCOMPARE(d->faults(), QStringList());
    d->addFault(QStringLiteral("refuse-login"));
    d->clearFaults();
    QCOMPARE(line.exchange(PtyLine::frame(0x01, "123456")), hex("7e810600007e"));
}

void TestSimCabled::faultSkipFailsTheNth()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5277"));
    QString error;
    QVERIFY(!d->addFault(QStringLiteral("refuse-set@0x28+x"), &error));
    QVERIFY(!d->addFault(QStringLiteral("refuse-set@0x28+-1"), &error));
    // The first SET of the id passes, the second is refused, then it is gone.
    QVERIFY2(d->addFault(QStringLiteral("refuse-set@0x28+1*1"), &error), qPrintable(error));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    const QByteArray setInterval = PtyLine::set(0x28, le32(5));
    QCOMPARE(line.exchange(PtyLine::set(0x29, le32(5))).toHex(), hex("7e850600007e").toHex());
    QCOMPARE(line.exchange(setInterval).toHex(), hex("7e850600007e").toHex());
    QCOMPARE(line.exchange(setInterval).toHex(), hex("7e850600017e").toHex());
    QCOMPARE(line.exchange(setInterval).toHex(), hex("7e850600007e").toHex());
    QCOMPARE(d->faults(), QStringList());
}

void TestSimCabled::offSilencesEverythingFromItsRequest()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK4442"));
    QString error;
    QVERIFY2(d->addFault(QStringLiteral("off@get+1"), &error), qPrintable(error));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    d->clearLog();  // the counts below are of what follows the login
    const QByteArray keepAlive = hex("7e0605007e");
    const QByteArray version = hex("7e840600157e");
    // The first GET passes, and what is not a GET is answered meanwhile.
    QCOMPARE(line.exchange(keepAlive).toHex(), hex("7e8605007e").toHex());
    QCOMPARE(line.exchange(PtyLine::get(0x70)).toHex(), version.toHex());
    QCOMPARE(line.exchange(keepAlive).toHex(), hex("7e8605007e").toHex());
    // From the second GET on nothing at all is answered, a login neither.
    QCOMPARE(line.exchange(PtyLine::get(0x70), 150), QByteArray());
    QCOMPARE(line.exchange(keepAlive, 150), QByteArray());
    QCOMPARE(line.exchange(PtyLine::frame(0x01, "123456"), 150), QByteArray());
    // It heard them all, and answers again once cleared.
    QTRY_COMPARE_WITH_TIMEOUT(d->requestCount(0x01), 1, TestTime::ms(5000));
    QCOMPARE(d->requestCount(0x04), 2);
    QCOMPARE(d->requestCount(0x06), 3);
    d->clearFaults();
    QCOMPARE(line.exchange(PtyLine::get(0x70)).toHex(), version.toHex());
}

void TestSimCabled::holdReplyGoesOutWithTheNext()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5277"));
    QVERIFY(d->addFault(QStringLiteral("hold-reply@get:0x70*1")));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    line.write(PtyLine::get(0x70));
    QCOMPARE(line.readChunks(80), QList<QByteArray>());
    line.write(hex("7e0605007e"));
    // Both answers in one read.
    QCOMPARE(line.readChunks(80), QList<QByteArray>{hex("7e84060010 7e") + hex("7e8605007e")});
    QCOMPARE(line.exchange(PtyLine::get(0x70)), hex("7e840600107e"));
}

void TestSimCabled::statusBlockFollowsLevels()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK4442"));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    d->setParam(0x0f, hex("01"), hex("02"));
    d->setParam(0x0f, hex("00"), hex("01"));
    QCOMPARE(line.exchange(PtyLine::set(0x10, hex("01" "01" "00000000"))), hex("7e850600007e"));
    const QByteArray block = PtyLine::payloadOf(line.exchange(hex("7e04080021051e7e")));
    QCOMPARE(int(block.at(35)), 2);
    QCOMPARE(int(block.at(36)), 3);
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x0f, hex("02")))), hex("01"));
}

void TestSimCabled::badFaultTextsAreRejected_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("unknown") << "explode";
    QTest::newRow("bad count") << "silent*0";
    QTest::newRow("bad request") << "silent@sideways";
    QTest::newRow("id on keepalive") << "silent@keepalive:3";
    QTest::newRow("bad id") << "refuse-get@0x1ff";
    QTest::newRow("bad value") << "slow=soon";
}

void TestSimCabled::badFaultTextsAreRejected()
{
    QFETCH(QString, fault);
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK4442"));
    QString error;
    QVERIFY(!d->addFault(fault, &error));
    QVERIFY(error.contains(fault));
    QCOMPARE(d->faults(), QStringList());
}

void TestSimCabled::vanishAndComeBack()
{
    QTemporaryDir ports;
    qputenv("KORVENA_PORTS_DIR", ports.path().toLocal8Bit());
    Simulator sim;
    qunsetenv("KORVENA_PORTS_DIR");
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK4487"));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    QCOMPARE(line.exchange(PtyLine::set(0x28, le32(1800))), hex("7e850600007e"));
    QCOMPARE(QDir(ports.path()).entryList({QStringLiteral("*.port")}).size(), 1);

    d->vanish();
    QVERIFY(!d->isPresent());
    QVERIFY(!QFile::exists(d->path()));
    QCOMPARE(QDir(ports.path()).entryList({QStringLiteral("*.port")}).size(), 0);
    line.write(hex("7e0605007e"));
    QCOMPARE(line.readFrame(100), QByteArray());
    line.close();

    d->comeBack();
    QVERIFY(d->isPresent());
    QCOMPARE(QDir(ports.path()).entryList({QStringLiteral("*.port")}).size(), 1);
    QVERIFY(line.open(d->path()) && line.logIn());
    // Same path, same settings.
    QCOMPARE(line.exchange(PtyLine::get(0x28)), PtyLine::frame(0x84, le32(1800)));
}

void TestSimCabled::vanishOnRequest()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK44-P4"));
    QVERIFY(d->addFault(QStringLiteral("vanish@get:0x21*1")));
    PtyLine line;
    QVERIFY(line.open(d->path()) && line.logIn());
    QCOMPARE(line.exchange(PtyLine::get(0x70)), hex("7e840600057e"));
    // Gone on the request, without an answer: nothing was on the line when
    // the port went.
    line.write(PtyLine::get(0x21));
    QTRY_VERIFY(!d->isPresent());
    QCOMPARE(line.readFor(100), QByteArray());
    QVERIFY(!QFile::exists(d->path()));
    line.close();
    d->comeBack();
    QVERIFY(line.open(d->path()) && line.logIn());
    QCOMPARE(PtyLine::payloadOf(line.exchange(PtyLine::get(0x21))).size(), 32);

    // With a time, it comes back by itself.
    QVERIFY(d->addFault(QStringLiteral("vanish=50@keepalive*1")));
    line.write(hex("7e0605007e"));
    QTRY_COMPARE(d->requestCount(0x06), 1);
    line.close();
    QTRY_VERIFY(d->isPresent() && QFile::exists(d->path()));
    QVERIFY(line.open(d->path()) && line.logIn());
    QCOMPARE(line.exchange(hex("7e0605007e")), hex("7e8605007e"));
}

void TestSimCabled::unsolicitedBytes()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK4442"));
    PtyLine line;
    QVERIFY(line.open(d->path()));
    d->sendRaw(hex("55aa7e"));
    QByteArray heard;
    QTRY_VERIFY((heard += line.readFor(10), heard.size() >= 3));
    QCOMPARE(heard, hex("55aa7e"));
    QCOMPARE(d->log().size(), 0);
}

void TestSimCabled::serialPortOpensAndReopens()
{
    // The way the program opens a port: QSerialPort by path, blocking waits on
    // the caller's thread while the simulator answers from its own.
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5277"));
    for (int round = 0; round < 2; ++round) {
        QSerialPort port;
        port.setPortName(d->path());
        port.setBaudRate(QSerialPort::Baud9600);
        QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
        port.write(PtyLine::frame(0x01, "123456"));
        QVERIFY(port.waitForBytesWritten(1000));
        QVERIFY(port.waitForReadyRead(2000));
        QCOMPARE(port.readAll(), hex("7e810600007e"));
        QCOMPARE(d->lineBaud(), 9600);
        port.close();
    }
}

void TestSimCabled::portIsAnnounced()
{
    QTemporaryDir ports;
    qputenv("KORVENA_PORTS_DIR", ports.path().toLocal8Bit());
    {
        Simulator sim;
        CabledDevice *a = sim.addCabledDevice(QStringLiteral("RK44-P4"));
        CabledDevice *b = sim.addCabledDevice(QStringLiteral("RK44-P4"));
        QVERIFY(a && b);
        QVERIFY(a->name() != b->name());
        QVERIFY(a->path() != b->path());
        // Short names, numbered when the model repeats; the links live beside
        // the announcements.
        QCOMPARE(a->name(), QStringLiteral("RK44-P4"));
        QCOMPARE(b->name(), QStringLiteral("RK44-P4-2"));
        QVERIFY(sim.ownsAnnounceDirectory());
        QCOMPARE(a->path(), QDir(ports.path()).filePath(QStringLiteral("RK44-P4")));
        const QStringList files = QDir(ports.path()).entryList({QStringLiteral("*.port")});
        QCOMPARE(files, (QStringList{"RK44-P4-2.port", "RK44-P4.port"}));
        QFile f(QDir(ports.path()).filePath(files.at(0)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY2(text.startsWith("name=RK44-P4-2\npath=" + b->path().toLocal8Bit() + "\n"), text.constData());
        QVERIFY(text.contains("description=Simulated RK44-P4"));
        // A second simulator on the same folder keeps its links elsewhere
        // and numbers its names past those announced.
        Simulator other;
        QVERIFY(!other.ownsAnnounceDirectory());
        CabledDevice *c = other.addCabledDevice(QStringLiteral("RK44-P4"));
        QVERIFY(c);
        QCOMPARE(c->name(), QStringLiteral("RK44-P4-3"));
        QVERIFY(!c->path().startsWith(ports.path()));
        QCOMPARE(QDir(ports.path()).entryList({QStringLiteral("*.port")}).size(), 3);
    }
    qunsetenv("KORVENA_PORTS_DIR");
    // Withdrawn when the simulator ends, links and lock gone with them.
    QCOMPARE(QDir(ports.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// The same names and paths on every run, also after a run that was killed
// and left its links and announcements behind.
void TestSimCabled::portsKeepTheirPlaceAcrossRuns()
{
    QTemporaryDir ports;
    qputenv("KORVENA_PORTS_DIR", ports.path().toLocal8Bit());
    QString path;
    {
        Simulator sim;
        CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK4442"));
        QVERIFY(d);
        path = d->path();
    }
    // What a killed run leaves: a dangling link and its announcement, and an
    // announcement of a port that is gone.
    const QDir dir(ports.path());
    QVERIFY(QFile::link(QStringLiteral("/dev/pts/no-such-terminal"), dir.filePath(QStringLiteral("RK4442"))));
    for (const char *name : {"RK4442", "NFC-SV500"}) {
        QFile f(dir.filePath(QLatin1String(name) + QStringLiteral(".port")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("name=" + QByteArray(name) + "\npath=" + dir.filePath(QLatin1String(name)).toLocal8Bit()
                + "\nmanufacturer=Korvena Sim\n");
    }
    // Another program's announcement stays.
    {
        QFile f(dir.filePath(QStringLiteral("COM4.port")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("name=COM4\npath=/dev/null\nmanufacturer=Maker\n");
    }
    {
        Simulator sim;
        CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK4442"));
        NfcSimPort *r = sim.addNfcReader();
        QVERIFY(d && r);
        QCOMPARE(d->name(), QStringLiteral("RK4442"));
        QCOMPARE(r->name(), QStringLiteral("NFC-SV500"));
        QCOMPARE(d->path(), path);
        PtyLine line;
        QVERIFY(line.open(d->path()));
        QCOMPARE(line.exchange(PtyLine::frame(0x01, "123456")), hex("7e810600007e"));
        QCOMPARE(dir.entryList({QStringLiteral("*.port")}),
                 (QStringList{"COM4.port", "NFC-SV500.port", "RK4442.port"}));
    }
    qunsetenv("KORVENA_PORTS_DIR");
    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"COM4.port"});
}

void TestSimCabled::linePacing()
{
    Simulator sim;
    sim.setLinePacing(true);
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5777"));
    QVERIFY(d->linePacing());
    PtyLine line;
    QVERIFY(line.open(d->path(), 9600) && line.logIn());
    QTRY_COMPARE(d->lineBaud(), 9600);
    // GET 0x37 answers 279 bytes; with the 6-byte request that is 2850 bits at
    // 9600 baud, so the answer cannot be complete before about 297 ms.
    QElapsedTimer t;
    t.start();
    const QByteArray reply = line.exchange(PtyLine::get(0x37), TestTime::ms(3000));
    QCOMPARE(reply.size(), 279);
    QVERIFY2(t.elapsed() >= 280, qPrintable(QString::number(t.elapsed())));

    // Requests queue on the line in: four 1005-byte image frames and a
    // keep-alive at 460800 baud take at least 87 ms to come in.
    QVERIFY(line.open(d->path(), 460800) && line.logIn());
    QTRY_COMPARE(d->lineBaud(), 460800);
    QCOMPARE(line.exchange(PtyLine::frame(0x03, "elvarona image begin@")), hex("7e830600007e"));
    QCOMPARE(line.exchange(PtyLine::frame(0x03, le32(1) + "RK57" + le32(2) + le32(3))), hex("7e830600007e"));
    QByteArray burst;
    for (int i = 0; i < 4; ++i)
        burst += PtyLine::frame(0x03, QByteArray(1000, char(i)));
    t.restart();
    line.write(burst + hex("7e0605007e"));
    QCOMPARE(line.readFrame(TestTime::ms(3000)), hex("7e8605007e"));
    QVERIFY2(t.elapsed() >= 80, qPrintable(QString::number(t.elapsed())));

    d->setLinePacing(false);
    t.restart();
    QCOMPARE(line.exchange(PtyLine::get(0x37), TestTime::ms(3000)).size(), 279);
    QVERIFY2(t.elapsed() < 280, qPrintable(QString::number(t.elapsed())));
}

void TestSimCabled::writerBlocksAtLineRate()
{
    Simulator sim;
    sim.setLinePacing(true);
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5777"));
    PtyLine line;
    QVERIFY(line.open(d->path(), 460800) && line.logIn());
    QTRY_COMPARE(d->lineBaud(), 460800);
    QCOMPARE(line.exchange(PtyLine::frame(0x03, "elvarona image begin@")), hex("7e830600007e"));
    QCOMPARE(line.exchange(PtyLine::frame(0x03, le32(1) + "RK57" + le32(2) + le32(3))), hex("7e830600007e"));
    // 128 image frames of 1005 bytes, written at once: the device takes them
    // at 46080 bytes a second, so once the pseudo-terminal's buffer (well
    // under 64 KiB) is full the write blocks until the line has carried the
    // rest. A lower bound only.
    QByteArray burst;
    for (int i = 0; i < 128; ++i)
        burst += PtyLine::frame(0x03, QByteArray(1000, char(i)));
    const qint64 beyondBuffer = burst.size() - 64 * 1024;
    QElapsedTimer t;
    t.start();
    line.write(burst);
    const qint64 writeNs = t.nsecsElapsed();
    QVERIFY2(writeNs >= beyondBuffer * 10 * 1000000000 / 460800, qPrintable(QString::number(writeNs)));
    // The keep-alive behind the burst is answered once every byte is in.
    line.write(hex("7e0605007e"));
    QCOMPARE(line.readFrame(TestTime::ms(10000)), hex("7e8605007e"));
    const qint64 allNs = t.nsecsElapsed();
    QVERIFY2(allNs >= qint64(burst.size() + 10) * 10 * 1000000000 / 460800, qPrintable(QString::number(allNs)));
    QCOMPARE(d->imageDataFrames(), 128);
}

void TestSimCabled::wrongBaudHearsNothing()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK5277"));
    d->setDeviceBaud(9600);
    PtyLine line;
    QVERIFY(line.open(d->path(), 19200));
    QTRY_COMPARE(d->lineBaud(), 19200);
    QCOMPARE(line.exchange(PtyLine::frame(0x01, "123456"), 100), QByteArray());
    QCOMPARE(d->log().size(), 0);
    QVERIFY(line.open(d->path(), 9600));
    QTRY_COMPARE(d->lineBaud(), 9600);
    QCOMPARE(line.exchange(PtyLine::frame(0x01, "123456")), hex("7e810600007e"));
}

void TestSimCabled::requestLog()
{
    Simulator sim;
    CabledDevice *d = sim.addCabledDevice(QStringLiteral("RK4442"));
    PtyLine line;
    QVERIFY(line.open(d->path()));
    line.exchange(PtyLine::frame(0x01, "123456"));
    line.exchange(PtyLine::get(0x70));
    line.exchange(PtyLine::set(0x15, hex("02")));
    line.write(hex("7e0205007e"));
    QTRY_COMPARE(d->requestCount(0x02), 1);
    QCOMPARE(d->logLines(), (QStringList{
                                 QStringLiteral("in 01 -- 313233343536"),
                                 QStringLiteral("out 81 -- 00"),
                                 QStringLiteral("in 04 70 70"),
                                 QStringLiteral("out 84 70 15"),
                                 QStringLiteral("in 05 15 1502"),
                                 QStringLiteral("out 85 15 00"),
                                 QStringLiteral("in 02 --"),
                             }));
    const QList<SimLogEntry> log = d->log();
    QCOMPARE(log.at(2).direction, SimLogEntry::In);
    QCOMPARE(log.at(2).type, quint8(0x04));
    QCOMPARE(log.at(2).id, 0x70);
    QCOMPARE(d->requestCount(0x04, 0x70), 1);
    QCOMPARE(d->requestCount(0x04, 0x71), 0);
    d->clearLog();
    QCOMPARE(d->log().size(), 0);
}

void TestSimCabled::commandLine()
{
    const QString program = QString::fromLocal8Bit(qgetenv("KORVENA_SIM"));
    if (program.isEmpty())
        QSKIP("KORVENA_SIM is not set");
    QProcess help;
    help.start(program, {QStringLiteral("--help")});
    QVERIFY(help.waitForFinished(10000));
    const QString text = QString::fromLocal8Bit(help.readAllStandardOutput());
    for (const QString &word : SimModels::keys())
        QVERIFY2(text.contains(word), qPrintable(word));
    for (const char *fault : {"refuse-login", "refuse-get", "silent", "split-reply", "concat-replies", "stray-byte",
                              "reply-f6", "slow", "garbage", "vanish", "hold-reply", "reply-kind", "repeat"})
        QVERIFY2(text.contains(QLatin1String(fault)), fault);

    QTemporaryDir ports;
    QProcess sim;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVENA_PORTS_DIR"), ports.path());
    sim.setProcessEnvironment(env);
    sim.start(program, {QStringLiteral("--device"), QStringLiteral("RK44-D4,firmware=01.05,refuse-set@0x28,oem=0001"),
                        QStringLiteral("--no-pacing")});
    QVERIFY(sim.waitForStarted());
    QTRY_VERIFY(sim.canReadLine());
    const QStringList fields = QString::fromLocal8Bit(sim.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QCOMPARE(fields.value(0), QStringLiteral("RK44-D4"));
    QTRY_COMPARE(QDir(ports.path()).entryList({QStringLiteral("*.port")}).size(), 1);
    PtyLine line;
    QVERIFY(line.open(fields.value(1)));
    // The command line's devices answer only after a login: the login's
    // answer is the first on the line.
    line.write(PtyLine::get(0x71));
    QCOMPARE(line.exchange(PtyLine::frame(0x01, "123456")), hex("7e810600007e"));
    QCOMPARE(line.exchange(PtyLine::get(0x71)), PtyLine::frame(0x84, "44D4"));
    QCOMPARE(line.exchange(PtyLine::get(0x74)), PtyLine::frame(0x84, "0105"));
    QCOMPARE(line.exchange(PtyLine::get(0x75)), PtyLine::frame(0x84, "KR920-0000-D4-0000-0001"));
    QCOMPARE(line.exchange(PtyLine::set(0x28, le32(5))), hex("7e850600017e"));
    // An identity field on standard input.
    sim.write("identity 0 serial=RK44D40F22050001\n");
    QTRY_COMPARE(line.exchange(PtyLine::get(0x72)), PtyLine::frame(0x84, "RK44D40F22050001"));
    // Commands on standard input.
    sim.write("fault 0 refuse-login\n");
    QTRY_COMPARE(line.exchange(PtyLine::frame(0x01, "123456")), hex("7e810600017e"));
    line.close();
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(QDir(ports.path()).entryList({QStringLiteral("*.port")}).size(), 0);
}

// The command line's uplinks: on a timer from the device option, and on
// standard input.
void TestSimCabled::commandLineUplinks()
{
    const QString program = QString::fromLocal8Bit(qgetenv("KORVENA_SIM"));
    if (program.isEmpty())
        QSKIP("KORVENA_SIM is not set");
    QTemporaryDir ports;
    QProcess sim;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVENA_PORTS_DIR"), ports.path());
    sim.setProcessEnvironment(env);
    sim.start(program, {QStringLiteral("--device"), QStringLiteral("RK4442,uplink-every=20"), QStringLiteral("--device"),
                        QStringLiteral("RK44-D4"), QStringLiteral("--no-pacing"), QStringLiteral("--no-login-required")});
    QVERIFY(sim.waitForStarted());
    QTRY_VERIFY(sim.canReadLine());
    const QString timed = QString::fromLocal8Bit(sim.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts).value(1);
    QTRY_VERIFY(sim.canReadLine());
    const QString manual = QString::fromLocal8Bit(sim.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts).value(1);
    PtyLine rk;
    QVERIFY(rk.open(timed));
    const quint32 first = u32At(PtyLine::payloadOf(rk.exchange(PtyLine::get(0x50, hex("f804")))), 0);
    QTRY_VERIFY(u32At(PtyLine::payloadOf(rk.exchange(PtyLine::get(0x50, hex("f804")))), 0) >= first + 2);

    PtyLine d4;
    QVERIFY(d4.open(manual));
    const QByteArray counters = PtyLine::payloadOf(d4.exchange(PtyLine::get(0x50, hex("f808"))));
    QCOMPARE(counters.size(), 8);
    sim.write("uplink 1\nuplink RK44-D4\n");
    QTRY_COMPARE(PtyLine::payloadOf(d4.exchange(PtyLine::get(0x50, hex("f808")))),
                 le32(u32At(counters, 0) + 2) + le32(u32At(counters, 4) + 1));
    sim.write("join 1\n");
    QTRY_COMPARE(PtyLine::payloadOf(d4.exchange(PtyLine::get(0x50, hex("f808")))), QByteArray(8, '\0'));
    rk.close();
    d4.close();
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(TestSimCabled)
#include "tst_simcabled.moc"
