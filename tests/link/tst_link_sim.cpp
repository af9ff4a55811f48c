// The link against the cabled device simulator over real pseudo-terminals:
// login, every parameter id written and read back with its bytes on the
// wire, and the reply faults a real line shows.

#include "link/qdvp.h"
#include "link/timingpolicy.h"
#include "simulator.h"
#include "tests/support/testtime.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

using SetOp = std::function<int(qdvp &)>;
using GetOp = std::function<QString(qdvp &)>;   // "rc value"
// Test data columns and QFETCH carry their values through QVariant, so both function types have to
// be known to the meta type system before the tables below use them.
Q_DECLARE_METATYPE(SetOp)
Q_DECLARE_METATYPE(GetOp)

namespace {

// Spaces only group the digits for the reader and are taken out before decoding, so "0000a040
// 0000c841" gives eight bytes.
QByteArray hx(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Joins a call's return code and its decoded value into one string such as "0 86400". A single
// comparison then checks both, and a failed read shows its code in the test output.
QString rc(int r, const QString &value)
{
    return QString::number(r) + QLatin1Char(' ') + value;
}

// The digits come out in lower case with no separators. Expected payloads in the tables must
// therefore be written in lower case; their spaces are removed before the comparison.
QString hexOf(const QByteArray &b)
{
    return QString::fromLatin1(b.toHex());
}

// The password filled in here is the same one that connectTo() and the accepted login row pass to
// dvp_login().
SerialInfo settingsFor(const QString &path)
{
    SerialInfo s;
    s.portName = path;
    s.baudrate = 115200;
    s.databits = 8;
    s.parity = 0;
    s.stopbits = 1;
    s.password = QStringLiteral("123456");
    return s;
}

// Byte i is (i * 7 + seed) modulo 256. As 7 is odd, 256 bytes pass before the sequence repeats, so
// a shifted or swapped part of a block shows up in a comparison. With seed 4 the block starts 04
// 0b 12 19, which the 0x21 row relies on.
QByteArray pattern(int size, int seed)
{
    QByteArray b;
    for (int i = 0; i < size; ++i)
        b.append(char((i * 7 + seed) & 0xff));
    return b;
}

} // namespace

// Each data row gets a device and a link of its own, while the simulator and the set of covered
// ids last for the whole run. Timing is shared state too: a row may shorten a wait, and init()
// puts the reply wait back before the next one.
class TestLinkSim : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { Timing::reset(); }
    // Qt Test calls this before each data row, not just once per test function, so a reply wait
    // shortened by one row does not reach the next.
    void init();
    void cleanup();

    void login_data();
    void login();
    void setAndGetEveryId_data();
    void setAndGetEveryId();
    void readOnlyIds_data();
    void readOnlyIds();
    // Qt Test runs the slots in the order they are declared. This one must stay below
    // setAndGetEveryId() and readOnlyIds(), which fill coveredIds; placed above them, or run
    // alone, it would report ids as missing.
    void everyTableIdIsCovered();
    void captureExampleMatchesWhatTheDeviceTakes();
    void deviceClock();
    void powerOffIsNotAnswered();
    void replyFaults_data();
    void replyFaults();
    void repeatedAnswers_data();
    void repeatedAnswers();
    void oddAnswerAskedAgainWhole_data();
    void oddAnswerAskedAgainWhole();
    void certificateOf300Bytes();
    void productIdentity_data();
    void productIdentity();
    void overlongCommandTextNeverReachesTheDevice();

private:
    // Returns null when any step fails, so callers wrap it in QVERIFY. It also sets the device and
    // link members, and a link created before the failing step is left for cleanup() to delete.
    CabledDevice *connectTo(const QString &model);

    Simulator *sim = nullptr;
    // Handed out by the simulator and never deleted here; cleanup() just forgets the pointer.
    CabledDevice *device = nullptr;
    // Owned by the fixture. It is created in connectTo() or login() and deleted in cleanup(), so a
    // test that connects twice has to delete the first link itself.
    qdvp *link = nullptr;
    // Grows across rows as they connect. An id is entered before its checks run, so a row that
    // fails later still counts as covering it and is reported once, by its own failure.
    QSet<int> coveredIds;
};

// The scale shrinks the program's waits to a hundredth so that deadlines run out quickly. Waits
// set explicitly after it, such as the write wait, stand at the value given, because a slow
// machine could exceed the scaled one.
void TestLinkSim::initTestCase()
{
    Timing::reset();
    Timing::setScale(0.01);
    // A bound on a frame's bytes leaving, not a pause.
    Timing::set(Timing::LinkWriteWait, TestTime::ms(3000));
    // One simulator serves the whole run; the tests add their own devices to it.
    sim = new Simulator(this);
}

void TestLinkSim::init()
{
    // A bound on the simulator's answers: the wait ends with the answer.
    Timing::set(Timing::LinkReplyWait, TestTime::ms(2000));
}

void TestLinkSim::cleanup()
{
    // Deleting a null pointer does nothing, so this also suits a row that failed before it had a
    // link.
    delete link;
    // Must be cleared: if the next row's connectTo() fails before it creates a link, cleanup()
    // would otherwise delete the same object a second time.
    link = nullptr;
    device = nullptr;
}

// Brings a fresh device and link to the state most tests start from: port open, logged in, product
// name read, log empty.
CabledDevice *TestLinkSim::connectTo(const QString &model)
{
    device = sim->addCabledDevice(model);
    if (device == nullptr)
        return nullptr;
    link = new qdvp;
    // From here on a failure leaves link set, and cleanup() frees it.
    if (!link->initSerialPort(settingsFor(device->path())))
        return nullptr;
    const QByteArray pw("123456");
    if (link->dvp_login(reinterpret_cast<const uint8_t *>(pw.constData()), uint16_t(pw.size())) != 0)
        return nullptr;
    // The same setting is packed differently from model to model (0x30 and 0x52 below show it), so
    // the name is read before a test writes anything.
    QByteArray name;
    if (link->dvp_get_product_name(&name) != 0)
        return nullptr;
    // Login and name request are wiped from the log, so the first entry a test finds is its own
    // request. setAndGetEveryId() depends on that when it takes log.first() for the SET under
    // test.
    device->clearLog();
    return device;
}

// A refusal gives 1 whether the password is wrong or the device is told to refuse, while silence
// gives the timeout code. The two outcomes must stay distinct for the caller.
void TestLinkSim::login_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("result");
    QTest::newRow("accepted") << QByteArray("123456") << QString() << 0;
    QTest::newRow("wrong password") << QByteArray("000000") << QString() << 1;
    QTest::newRow("device refuses") << QByteArray("123456") << QString("refuse-login") << 1;
    QTest::newRow("silent device") << QByteArray("123456") << QString("silent@login") << int(DVP_ERR_TIMEOUT);
}

// Works without connectTo(), which would log in by itself and add a second login request to the
// count checked at the end.
void TestLinkSim::login()
{
    QFETCH(QByteArray, password);
    QFETCH(QString, fault);
    QFETCH(int, result);
    device = sim->addCabledDevice("RK4442");
    QVERIFY(device);
    // The fault has to be in place before the login goes out, since the login is the exchange it
    // spoils.
    if (!fault.isEmpty())
        QVERIFY(device->addFault(fault));
    link = new qdvp;
    QVERIFY(link->initSerialPort(settingsFor(device->path())));
    // Only the silent row sits through the entire wait, so it gets a short one. The other rows end
    // as soon as the answer is there and keep the generous bound from init().
    if (result == int(DVP_ERR_TIMEOUT))
        Timing::set(Timing::LinkReplyWait, 300);   // run out, not a bound
    QCOMPARE(link->dvp_login(reinterpret_cast<const uint8_t *>(password.constData()), uint16_t(password.size())),
             result);
    // Exactly one request in all rows: the link does not repeat a login by itself, neither after a
    // refusal nor after silence.
    QCOMPARE(device->requestCount(DVP_FRAME_LOGIN), 1);
}

// Every id with a SET: its payload on the wire, then the GET's decoded value.
void TestLinkSim::setAndGetEveryId_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("id");
    QTest::addColumn<SetOp>("set");
    QTest::addColumn<QString>("payload");   // SET payload after the id, hex; "*" = not pinned here
    QTest::addColumn<GetOp>("get");
    QTest::addColumn<QString>("value");

    // The columns are typed, so the literal model name is turned into a QString and the lambdas
    // arrive as SetOp and GetOp. Streaming a value of another type into a column makes Qt Test
    // abort.
    auto row = [](const char *name, const char *model, int id, SetOp s, const QString &p, GetOp g, const QString &v) {
        QTest::newRow(name) << QString(model) << id << s << p << g << v;
    };
    // Row for an id that holds a single byte: 3 is written, the payload is the byte 03, and "0 3"
    // must come back. The member pointers are captured by value because the row runs long after
    // this function has returned.
    auto byteId = [&](const char *name, int id, int (qdvp::*set)(uint8_t), int (qdvp::*get)(uint8_t *)) {
        row(name, "RK5277", id, [set](qdvp &l) { return (l.*set)(3); }, "03",
            [get](qdvp &l) {
                uint8_t v = 0;
                const int r = (l.*get)(&v);
                return rc(r, QString::number(v));
            },
            "0 3");
    };
    // Row for a 32-bit id. 86400 is 0x00015180 and travels with its low byte first, so the payload
    // is 80 51 01 00; a swapped byte order would fail on the wire check even if the read-back
    // swapped it again.
    auto u32Id = [&](const char *name, int id, int (qdvp::*set)(uint32_t), int (qdvp::*get)(uint32_t *)) {
        row(name, "RK5277", id, [set](qdvp &l) { return (l.*set)(86400); }, "80510100",
            [get](qdvp &l) {
                uint32_t v = 0;
                const int r = (l.*get)(&v);
                return rc(r, QString::number(v));
            },
            "0 86400");
    };
    // Row for a plain text id. The payload equals the text itself, with neither a length in front
    // nor a terminator behind. The text is captured by copy, since it must outlive this function.
    auto textId = [&](const char *name, int id, int (qdvp::*set)(const QByteArray &),
                      int (qdvp::*get)(QByteArray *), const QByteArray &text, const QString &expect) {
        row(name, "RK5277", id, [set, text](qdvp &l) { return (l.*set)(text); }, hexOf(text),
            [get](qdvp &l) {
                QByteArray t;
                const int r = (l.*get)(&t);
                return rc(r, QString::fromLatin1(t));
            },
            "0 " + expect);
    };

    // The expected payload after the id is empty, so the text passed in does not travel. With an
    // empty GetOp there is no read-back for this row.
    row("0x01 device name", "RK5277", 0x01, [](qdvp &l) { return l.dvp_set_device_name("ignored"); }, "", GetOp(), "");
    {
        // One configuration feeds both forms of 0x03. The text form carries the server as a host
        // name, the byte form as separate address bytes.
        UartConfig c;
        c.baudrate = 19200;
        c.databits = 8;
        c.stopbits = 1;
        c.parity = 2;
        c.enable = 1;
        c.keepAliveInterval = 60;
        c.packetLength = 512;
        // qstrncpy cuts at the size of the array and always terminates, so a longer sample text
        // could not run past the field.
        qstrncpy(c.registerString, "REG-01", sizeof c.registerString);
        qstrncpy(c.server1Text, "gw.example.test", sizeof c.server1Text);
        c.server1Port = 5020;
        c.server2Port = 5021;
        c.bridgeEnable = 1;
        c.bridgePort = 12;
        // The last argument selects the text form, and the reader reports it back as textForm 1.
        // In the expected string "821" is data bits 8, parity 2 and stop bits 1 written together,
        // and "1/12" is the bridge flag and its port.
        row("0x03 serial port, text form", "RK5777", 0x03, [c](qdvp &l) { return l.dvp_set_uartcfg(c, 1, true); },
            "*",
            [](qdvp &l) {
                UartConfig r;
                const int x = l.dvp_get_uartcfg(1, &r);
                return rc(x, QString("%1 %2%3%4 %5 %6 %7 %8:%9 %10 %11/%12 %13")
                                 .arg(r.baudrate).arg(r.databits).arg(r.parity).arg(r.stopbits).arg(r.enable)
                                 .arg(r.keepAliveInterval).arg(r.registerString).arg(r.server1Text).arg(r.server1Port)
                                 .arg(r.server2Port).arg(r.bridgeEnable).arg(r.bridgePort).arg(r.textForm));
            },
            "0 19200 821 1 60 REG-01 gw.example.test:5020 5021 1/12 1");
        // Only the first and last address bytes are set and checked, read back as "10.7". The port
        // number 5020 is carried over from the text configuration, and textForm must now read 0.
        UartConfig b = c;
        b.server1Bytes[0] = 10;
        b.server1Bytes[3] = 7;
        row("0x03 serial port, byte form", "RK5277", 0x03, [b](qdvp &l) { return l.dvp_set_uartcfg(b, 2, false); },
            "*",
            [](qdvp &l) {
                UartConfig r;
                const int x = l.dvp_get_uartcfg(2, &r);
                return rc(x, QString("%1 %2.%3 %4 %5").arg(r.baudrate).arg(r.server1Bytes[0]).arg(r.server1Bytes[3])
                                 .arg(r.server1Port).arg(r.textForm));
            },
            "0 19200 10.7 5020 0");
    }
    // The index comes first, then the enable byte, one more byte and three 32-bit masks with the
    // low byte first: 0x2200 becomes 00 22 00 00 and 0x330000 becomes 00 00 33 00.
    row("0x05 command head", "RK5277", 0x05,
        [](qdvp &l) { return l.dvp_set_command(3, {1, 0, 0x11, 0x2200, 0x330000}); },
        "03 01 00 11000000 00220000 00003300",
        [](qdvp &l) {
            CommandHead h;
            const int r = l.dvp_get_command(3, &h);
            return rc(r, QString("%1 %2 %3 %4").arg(h.enable).arg(h.allMask, 0, 16).arg(h.anyMask, 0, 16).arg(h.actionMask, 0, 16));
        },
        "0 1 11 2200 330000");
    // The link hands this block on as it is, so the same 112 bytes are expected on the wire and in
    // the read-back.
    const QByteArray sensorBlock = pattern(112, 3);
    row("0x06 sensor settings", "SV500", 0x06, [sensorBlock](qdvp &l) { return l.dvp_set_sensor_settings(sensorBlock); },
        hexOf(sensorBlock),
        [](qdvp &l) {
            QByteArray b;
            const int r = l.dvp_get_sensor_settings(&b);
            return rc(r, hexOf(b));
        },
        "0 " + hexOf(sensorBlock));
    // Command 2, condition 1, then the level byte and two 32-bit times, how long the state must
    // last before the lock time: 30 is 1e000000 and 600 (0x258) is 58020000.
    row("0x07 input condition", "RK5277", 0x07,
        [](qdvp &l) { return l.dvp_set_command_input_condition(2, 1, {3, 30, 600}); }, "02 01 03 1e000000 58020000",
        [](qdvp &l) {
            InputCondition c;
            const int r = l.dvp_get_command_input_condition(2, 1, &c);
            return rc(r, QString("%1 %2 %3").arg(c.level).arg(c.continueFor).arg(c.lockTime));
        },
        "0 3 30 600");
    // Two index bytes and the level are followed by four 32-bit numbers in the order delay,
    // duration, low, high. The five sample values are not all different, so the order of the
    // numbers is what the pinned bytes show best.
    row("0x08 output action", "RK5277", 0x08,
        [](qdvp &l) { return l.dvp_set_command_output_action(2, 2, {2, 5, 10, 1, 2}); },
        "02 02 02 05000000 0a000000 01000000 02000000",
        [](qdvp &l) {
            OutputAction a;
            const int r = l.dvp_get_command_output_action(2, 2, &a);
            return rc(r, QString("%1 %2 %3 %4 %5").arg(a.level).arg(a.delay).arg(a.duration).arg(a.low).arg(a.high));
        },
        "0 2 5 10 1 2");
    // A text with an index goes out as the index byte and the bare characters. The message text,
    // report number and control centre rows below follow the same layout.
    row("0x09 trigger text", "RK5277", 0x09,
        [](qdvp &l) { return l.dvp_set_command_trigger_text(4, "ALARM ON"); }, "04" + hexOf("ALARM ON"),
        [](qdvp &l) {
            QByteArray t;
            const int r = l.dvp_get_command_trigger_text(4, &t);
            return rc(r, QString::fromLatin1(t));
        },
        "0 ALARM ON");
    row("0x0a message text", "RK5277", 0x0a,
        [](qdvp &l) { return l.dvp_set_command_message_text(4, "Pump started"); }, "04" + hexOf("Pump started"),
        [](qdvp &l) {
            QByteArray t;
            const int r = l.dvp_get_command_message_text(4, &t);
            return rc(r, QString::fromLatin1(t));
        },
        "0 Pump started");
    // The year takes two bytes, low byte first: 2026 is 0x07ea, sent as ea 07. The 01 after the
    // index is the flag, which this row does not set itself and which reads back as 1.
    row("0x0c time condition", "RK5277", 0x0c,
        [](qdvp &l) {
            TimeCondition t;
            t.second = 0;
            t.minute = 30;
            t.hour = 6;
            t.day = 1;
            t.month = 2;
            t.year = 2026;
            t.weekday = 3;
            return l.dvp_set_command_time_condition(5, t);
        },
        "05 01 00 1e 06 01 02 ea07 03",
        [](qdvp &l) {
            TimeCondition t;
            const int r = l.dvp_get_command_time_condition(5, &t);
            return rc(r, QString("%1 %2:%3 %4.%5.%6 %7").arg(t.flag).arg(t.hour).arg(t.minute).arg(t.day).arg(t.month)
                             .arg(t.year).arg(t.weekday));
        },
        "0 1 6:30 1.2.2026 3");
    // Old and new password fill six bytes apiece, so the four-character new one is padded with two
    // zero bytes. The read-back is a login with the new password, which proves that the device
    // took it.
    row("0x11 password", "RK5277", 0x11, [](qdvp &l) { return l.dvp_set_password("123456", "6543"); },
        "313233343536 363534330000",
        [](qdvp &l) {
            const QByteArray pw("6543");
            return rc(l.dvp_login(reinterpret_cast<const uint8_t *>(pw.constData()), uint16_t(pw.size())), "login");
        },
        "0 login");
    byteId("0x12 network type", 0x12, &qdvp::dvp_set_network_type, &qdvp::dvp_get_network_type);
    textId("0x13 SMS centre", 0x13, &qdvp::dvp_set_sms_center_number, &qdvp::dvp_get_sms_center_number,
           "+4917000000001", "+4917000000001");
    textId("0x14 PIN", 0x14, &qdvp::dvp_set_pin_code, &qdvp::dvp_get_pin_code, "1234", "1234");
    byteId("0x15 application mode", 0x15, &qdvp::dvp_set_application_mode, &qdvp::dvp_get_application_mode);
    textId("0x16 USSD prefix", 0x16, &qdvp::dvp_set_ussd_prefix, &qdvp::dvp_get_ussd_prefix, "*100#", "*100#");
    u32Id("0x17 regular report time", 0x17, &qdvp::dvp_set_regular_report_time, &qdvp::dvp_get_regular_report_time);
    byteId("0x18 reply on success", 0x18, &qdvp::dvp_set_reply_control_success, &qdvp::dvp_get_reply_control_success);
    byteId("0x19 reply on failure", 0x19, &qdvp::dvp_set_reply_control_fail, &qdvp::dvp_get_reply_control_fail);
    byteId("0x1a any change report", 0x1a, &qdvp::dvp_set_any_change_report, &qdvp::dvp_get_any_change_report);
    byteId("0x1b SMS encoding", 0x1b, &qdvp::dvp_set_sms_encoding, &qdvp::dvp_get_sms_encoding);
    byteId("0x1c report by SMS", 0x1c, &qdvp::dvp_set_report_by_sms, &qdvp::dvp_get_report_by_sms);
    byteId("0x1d controlled by SMS", 0x1d, &qdvp::dvp_set_controlled_by_sms, &qdvp::dvp_get_controlled_by_sms);
    byteId("0x1e content format", 0x1e, &qdvp::dvp_set_content_format, &qdvp::dvp_get_content_format);
    // The sixth entry is addressed by its index byte; the characters follow without padding.
    row("0x1f report number", "RK5277", 0x1f, [](qdvp &l) { return l.dvp_set_report_number(6, "+3161234"); },
        "06" + hexOf("+3161234"),
        [](qdvp &l) {
            QByteArray t;
            const int r = l.dvp_get_report_number(6, &t);
            return rc(r, QString::fromLatin1(t));
        },
        "0 +3161234");
    row("0x20 control centre number", "RK5277", 0x20,
        [](qdvp &l) { return l.dvp_set_control_center_number(2, "+4420000"); }, "02" + hexOf("+4420000"),
        [](qdvp &l) {
            QByteArray t;
            const int r = l.dvp_get_control_center_number(2, &t);
            return rc(r, QString::fromLatin1(t));
        },
        "0 +4420000");
    textId("0x24 server address", 0x24, &qdvp::dvp_set_server_address, &qdvp::dvp_get_server_address,
           "mqtt.example.test", "mqtt.example.test");
    // The sample is cleared of zero bytes. With seed 1 the byte at i = 73 would be one, as 73 * 7
    // + 1 = 512, and an 'x' takes its place.
    const QByteArray ca = pattern(200, 1).replace('\0', 'x');
    // At 200 bytes this certificate is longer than the 128-byte blocks it is sent in, so the first
    // SET holds just a part of it and the payload is left open. The block sizes are pinned in
    // certificateOf300Bytes().
    row("0x25 CA certificate", "RK5277", 0x25, [ca](qdvp &l) { return l.dvp_set_ca_cert(ca); }, "*",
        [](qdvp &l) {
            QByteArray b;
            const int r = l.dvp_get_ca_cert(&b, 2048);
            return rc(r, hexOf(b));
        },
        "0 " + hexOf(ca));
    // 128 bytes fill exactly one block, so the whole certificate is in the first SET, behind block
    // number 00.
    const QByteArray cert = pattern(128, 2).replace('\0', 'y');
    row("0x26 client certificate", "RK5277", 0x26, [cert](qdvp &l) { return l.dvp_set_client_cert(cert); },
        "00" + hexOf(cert),
        [](qdvp &l) {
            QByteArray b;
            const int r = l.dvp_get_client_cert(&b, 256);
            return rc(r, hexOf(b));
        },
        "0 " + hexOf(cert));
    // A key shorter than a block goes in a single SET as well, again with the block number 00 in
    // front and no padding up to 128.
    const QByteArray key = QByteArray("-----KEY-----");
    row("0x27 client key", "RK5277", 0x27, [key](qdvp &l) { return l.dvp_set_client_key(key); }, "00" + hexOf(key),
        [](qdvp &l) {
            QByteArray b;
            const int r = l.dvp_get_client_key(&b, 256);
            return rc(r, QString::fromLatin1(b));
        },
        "0 -----KEY-----");
    u32Id("0x28 report interval", 0x28, &qdvp::dvp_set_report_interval, &qdvp::dvp_get_report_interval);
    u32Id("0x29 collect interval", 0x29, &qdvp::dvp_set_collect_interval, &qdvp::dvp_get_collect_interval);
    // An index byte and a 32-bit float with its low byte first: 20.5 is 0x41a40000, sent as 00 00
    // a4 41. The value is exact in binary, so its text form can be compared without a tolerance.
    row("0x2a analog scale high", "RK5277", 0x2a, [](qdvp &l) { return l.dvp_set_analog_scale_high(1, 20.5f); },
        "01 0000a441",
        [](qdvp &l) {
            float v = 0;
            const int r = l.dvp_get_analog_scale_high(1, &v);
            return rc(r, QString::number(double(v)));
        },
        "0 20.5");
    // The negative sample checks the sign bit: -4.25 is 0xc0880000, whose last byte on the wire is
    // c0.
    row("0x2b analog scale low", "RK5277", 0x2b, [](qdvp &l) { return l.dvp_set_analog_scale_low(2, -4.25f); },
        "02 000088c0",
        [](qdvp &l) {
            float v = 0;
            const int r = l.dvp_get_analog_scale_low(2, &v);
            return rc(r, QString::number(double(v)));
        },
        "0 -4.25");
    // Here the lock time (100, 64000000) comes before the continue time (5), the other way round
    // from 0x07 and 0x31. Copying the layout of either one would swap the two values.
    row("0x2c analog condition", "RK5277", 0x2c,
        [](qdvp &l) { return l.dvp_set_command_analog_condition(1, 1, {2, 100, 5, 12.5f, 4.0f}); },
        "01 01 02 64000000 05000000 00004841 00008040",
        [](qdvp &l) {
            AnalogCondition c;
            const int r = l.dvp_get_command_analog_condition(1, 1, &c);
            return rc(r, QString("%1 %2 %3 %4 %5").arg(c.status).arg(c.lockTime).arg(c.continueFor)
                             .arg(double(c.above)).arg(double(c.below)));
        },
        "0 2 100 5 12.5 4");
    u32Id("0x2e keep-alive interval", 0x2e, &qdvp::dvp_set_keepalive_interval, &qdvp::dvp_get_keepalive_interval);
    // After the index and five single bytes follows a 00 that this row does not set, then the
    // address with its low byte first (0x0203 is sent as 03 02). The name takes a fixed 16 bytes,
    // so the nine characters are followed by seven zeros.
    row("0x2f Modbus channel", "RK5277", 0x2f,
        [](qdvp &l) {
            ModbusChannel c;
            c.inUse = 1;
            c.slaveId = 17;
            c.quantity = 2;
            c.dataType = 7;
            c.isSigned = 1;
            c.address = 0x0203;
            qstrncpy(c.name, "Flow rate", sizeof c.name);
            return l.dvp_set_modbus_channel(c, 3);
        },
        "03 01 11 02 07 01 00 0302" + hexOf(QByteArray("Flow rate").leftJustified(16, '\0')),
        [](qdvp &l) {
            ModbusChannel c;
            const int r = l.dvp_get_modbus_channel(&c, 3);
            return rc(r, QString("%1 %2 %3 %4 %5 %6 %7").arg(c.inUse).arg(c.slaveId).arg(c.quantity).arg(c.dataType)
                             .arg(c.isSigned).arg(c.address, 0, 16).arg(c.name));
        },
        "0 1 17 2 7 1 203 Flow rate");
    // On this model the record is twelve bytes: five 16-bit numbers, low byte first (500 is f4
    // 01), and two single bytes for the bridge.
    row("0x30 Modbus settings, P4", "RK44-P4", 0x30,
        [](qdvp &l) { return l.dvp_set_modbus_settings({10, 500, 3, 60, 2, 1, 5}); },
        "0a00 f401 0300 3c00 0200 01 05",
        [](qdvp &l) {
            ModbusSettings m;
            const int r = l.dvp_get_modbus_settings(&m);
            return rc(r, QString("%1 %2 %3 %4 %5 %6 %7").arg(m.executionInterval).arg(m.maxResponseTime).arg(m.maxRetry)
                             .arg(m.pollInterval).arg(m.powerTime).arg(m.bridgeEnable).arg(m.bridgePort));
        },
        "0 10 500 3 60 2 1 5");
    // The same structure sent to a controller stops after the first three numbers, six bytes in
    // all. The poll interval of 60 is therefore not sent, and the reader gives 0 for it.
    row("0x30 Modbus settings, controller", "RK5277", 0x30,
        [](qdvp &l) { return l.dvp_set_modbus_settings({10, 500, 3, 60, 2, 1, 5}); }, "0a00 f401 0300",
        [](qdvp &l) {
            ModbusSettings m;
            const int r = l.dvp_get_modbus_settings(&m);
            return rc(r, QString("%1 %2 %3 %4").arg(m.executionInterval).arg(m.maxResponseTime).arg(m.maxRetry)
                             .arg(m.pollInterval));
        },
        "0 10 500 3 0");
    // Continue time before lock time here, unlike 0x2c. The limits are floats: 100 is 0x42c80000
    // and -1 is 0xbf800000, both sent with the low byte first.
    row("0x31 Modbus condition", "RK5277", 0x31,
        [](qdvp &l) { return l.dvp_set_command_modbus_condition(6, 8, {3, 7, 9, 100.0f, -1.0f}); },
        "06 08 03 07000000 09000000 0000c842 000080bf",
        [](qdvp &l) {
            ModbusCondition c;
            const int r = l.dvp_get_command_modbus_condition(6, 8, &c);
            return rc(r, QString("%1 %2 %3 %4 %5").arg(c.status).arg(c.continueFor).arg(c.lockTime)
                             .arg(double(c.above)).arg(double(c.below)));
        },
        "0 3 7 9 100 -1");
    // Three fields of 31 bytes, 93 in all, filled up with zeros. The read-back joined with bars
    // shows that the reader strips the padding from all three.
    row("0x33 APN", "RK5277", 0x33, [](qdvp &l) { return l.dvp_set_apn("internet.test", "user", "secret"); },
        hexOf(QByteArray("internet.test").leftJustified(31, '\0') + QByteArray("user").leftJustified(31, '\0')
              + QByteArray("secret").leftJustified(31, '\0')),
        [](qdvp &l) {
            QByteArray a, u, p;
            const int r = l.dvp_get_apn(&a, &u, &p);
            return rc(r, QString::fromLatin1(a + '|' + u + '|' + p));
        },
        "0 internet.test|user|secret");
    // Passed through as raw bytes like the sensor block, so payload and read-back are the same 176
    // bytes.
    const QByteArray mqtt = pattern(176, 5);
    row("0x35 MQTT settings", "RK5277", 0x35, [mqtt](qdvp &l) { return l.dvp_set_mqtt_settings(mqtt); }, hexOf(mqtt),
        [](qdvp &l) {
            QByteArray b;
            const int r = l.dvp_get_mqtt_settings(&b);
            return rc(r, hexOf(b));
        },
        "0 " + hexOf(mqtt));
    textId("0x36 description", 0x36, &qdvp::dvp_set_description, &qdvp::dvp_get_description, "Pump house north",
           "Pump house north");
    // At 274 bytes this block is longer than an 8-bit length could count, yet it is expected whole
    // in the first SET rather than split as certificates are.
    const QByteArray server = pattern(274, 9);
    row("0x37 server settings", "RK5277", 0x37, [server](qdvp &l) { return l.dvp_set_server_settings(server); },
        hexOf(server),
        [](qdvp &l) {
            QByteArray b;
            const int r = l.dvp_get_server_settings(&b);
            return rc(r, hexOf(b));
        },
        "0 " + hexOf(server));
    // Another raw block that the link neither splits nor changes, 134 bytes long.
    const QByteArray aliyun = pattern(134, 11);
    row("0x46 Aliyun settings", "RK5277", 0x46, [aliyun](qdvp &l) { return l.dvp_set_aliyun_settings(aliyun); },
        hexOf(aliyun),
        [](qdvp &l) {
            QByteArray b;
            const int r = l.dvp_get_aliyun_settings(&b);
            return rc(r, hexOf(b));
        },
        "0 " + hexOf(aliyun));
    // The payload names the first register (0x20) and the count (16, hence 10) before the sixteen
    // bytes, which are written unchanged.
    const QByteArray regs = hx("000102030405060708090a0b0c0d0e0f");
    row("0x50 LoRaWAN registers", "RK4442", 0x50,
        [regs](qdvp &l) {
            return l.dvp_set_lora_registers(reinterpret_cast<const uint8_t *>(regs.constData()), 0x20, 16);
        },
        "20 10 " + hexOf(regs),
        [](qdvp &l) {
            uint8_t buf[64] = {};
            const int r = l.dvp_get_lora_registers(0x20, 16, buf, sizeof buf);
            return rc(r, hexOf(QByteArray(reinterpret_cast<const char *>(buf), 16)));
        },
        "0 " + hexOf(regs));
    // The value is the first argument and the register the second. 0xa1b2c3d4 is stored from
    // register 0x40 upwards with its low byte first, and the read-back shows these raw registers,
    // not a number.
    row("0x50 LoRaWAN register u32", "RK4442", 0x50, [](qdvp &l) { return l.dvp_set_lora_register_u32(0xa1b2c3d4, 0x40); },
        "40 04 d4c3b2a1",
        [](qdvp &l) {
            uint8_t buf[8] = {};
            const int r = l.dvp_get_lora_registers(0x40, 4, buf, sizeof buf);
            return rc(r, hexOf(QByteArray(reinterpret_cast<const char *>(buf), 4)));
        },
        "0 d4c3b2a1");
    // The single-byte form uses the same layout as the block write, with a count of 01.
    row("0x50 LoRaWAN register u8", "RK4442", 0x50, [](qdvp &l) { return l.dvp_set_lora_register_u8(0x5a, 0x80); },
        "80 01 5a",
        [](qdvp &l) {
            uint8_t buf[4] = {};
            const int r = l.dvp_get_lora_registers(0x80, 1, buf, sizeof buf);
            return rc(r, QString::number(buf[0], 16));
        },
        "0 5a");
    // On the sensor the order is mode, greater, less, continue time, lock time, enable, then the
    // second pair. The limits are signed 16-bit numbers: 300 is 2c 01, -50 is ce ff and -100 is 9c
    // ff.
    row("0x52 threshold rule, sensor", "SV500", 0x52,
        [](qdvp &l) { return l.dvp_set_threshold_rule(1, {1, 300, -50, 10, 60, 1, 400, -100}); },
        "01 01 2c01 ceff 0a00 3c00 01 9001 9cff",
        [](qdvp &l) {
            ThresholdRule t;
            const int r = l.dvp_get_threshold_rule(1, &t);
            return rc(r, QString("%1 %2 %3 %4 %5 %6 %7 %8").arg(t.mode).arg(t.greater).arg(t.less).arg(t.continueTime)
                             .arg(t.lockTime).arg(t.enable).arg(t.greater2).arg(t.less2));
        },
        "0 1 300 -50 10 60 1 400 -100");
    // The same rule in another order: less goes before greater and the lock time before the
    // continue time. The enable byte and the second pair are not sent to this model, so the
    // read-back leaves them out.
    row("0x52 threshold rule, D4", "RK44-D4", 0x52,
        [](qdvp &l) { return l.dvp_set_threshold_rule(1, {1, 300, -50, 10, 60, 1, 400, -100}); },
        "01 01 ceff 2c01 3c00 0a00",
        [](qdvp &l) {
            ThresholdRule t;
            const int r = l.dvp_get_threshold_rule(1, &t);
            return rc(r, QString("%1 %2 %3 %4 %5").arg(t.mode).arg(t.greater).arg(t.less).arg(t.continueTime).arg(t.lockTime));
        },
        "0 1 300 -50 10 60");
    // The index is followed by one byte per field, in the order enable, type, pull, keepLast.
    row("0x53 GPIO config", "RK44-P4", 0x53, [](qdvp &l) { return l.dvp_set_gpio_config(2, {1, 2, 1, 1}); },
        "02 01 02 01 01",
        [](qdvp &l) {
            GpioConfig g;
            const int r = l.dvp_get_gpio_config(2, &g);
            return rc(r, QString("%1 %2 %3 %4").arg(g.enable).arg(g.type).arg(g.pull).arg(g.keepLast));
        },
        "0 1 2 1 1");
    row("0x54 AI config", "RK44-P4", 0x54, [](qdvp &l) { return l.dvp_set_ai_config(1, {1, 3}); }, "01 01 03",
        [](qdvp &l) {
            AiConfig a;
            const int r = l.dvp_get_ai_config(1, &a);
            return rc(r, QString("%1 %2").arg(a.enable).arg(a.type));
        },
        "0 1 3");
    // Two 16-bit numbers without an index; 600 is 0x0258, sent as 58 02.
    row("0x55 AI settings", "RK44-P4", 0x55, [](qdvp &l) { return l.dvp_set_ai_settings({600, 5}); }, "5802 0500",
        [](qdvp &l) {
            AiSettings a;
            const int r = l.dvp_get_ai_settings(&a);
            return rc(r, QString("%1 %2").arg(a.pollInterval).arg(a.powerTime));
        },
        "0 600 5");
    // Switching it on sends 02 00, so the flag is not a plain 1 and it fills two bytes.
    row("0x56 auto report", "RK44-D4", 0x56, [](qdvp &l) { return l.dvp_set_auto_report(true); }, "0200",
        [](qdvp &l) {
            bool on = false;
            const int r = l.dvp_get_auto_report(&on);
            return rc(r, on ? "on" : "off");
        },
        "0 on");
    // Both outputs travel in one payload. The variables start at 9, a value not expected back, so
    // a reader that leaves one untouched fails the row.
    row("0x58 output enable", "RK44-P4", 0x58, [](qdvp &l) { return l.dvp_set_output_enable(1, 0); }, "01 00",
        [](qdvp &l) {
            uint8_t a = 9, b = 9;
            const int r = l.dvp_get_output_enable(&a, &b);
            return rc(r, QString("%1 %2").arg(a).arg(b));
        },
        "0 1 0");
    // Only switching on fits this table. Switching off is not answered and has its own test,
    // powerOffIsNotAnswered().
    row("0x59 power on", "RK44-D4", 0x59, [](qdvp &l) { return l.dvp_set_power(1); }, "01",
        [](qdvp &l) {
            uint8_t v = 0;
            const int r = l.dvp_get_power_state(&v);
            return rc(r, QString::number(v));
        },
        "0 1");
    byteId("0x5a keep power", 0x5a, &qdvp::dvp_set_keep_power, &qdvp::dvp_get_keep_power);
    // The action is sent as a 32-bit number after the index. The read-back prints the state first
    // and the count second: started, with nothing counted yet. Both variables start at 9 so that
    // they must really be written.
    row("0x60 GPIO counter", "RK44-P4", 0x60, [](qdvp &l) { return l.dvp_set_gpio_counter(1, COUNTER_ACTION_START); },
        "01 02000000",
        [](qdvp &l) {
            uint32_t count = 9;
            uint8_t state = 9;
            const int r = l.dvp_get_gpio_counter(1, &count, &state);
            return rc(r, QString("%1 %2").arg(state).arg(count));
        },
        "0 1 0");
    // Each calibration value is a signed 16-bit number behind its own enable byte; -15 is f1 ff.
    row("0x61 temperature and humidity calibration", "SV500", 0x61,
        [](qdvp &l) { return l.dvp_set_temp_humi_calibration({1, -15, 1, 30}); }, "01 f1ff 01 1e00",
        [](qdvp &l) {
            TempHumiCalibration t;
            const int r = l.dvp_get_temp_humi_calibration(&t);
            return rc(r, QString("%1 %2 %3 %4").arg(t.tempEnable).arg(t.temp).arg(t.humiEnable).arg(t.humi));
        },
        "0 1 -15 1 30");
    byteId("0x62 screen auto sleep", 0x62, &qdvp::dvp_set_screen_auto_sleep, &qdvp::dvp_get_screen_auto_sleep);
    // The range is a 16-bit number (500 is f4 01) between two single bytes.
    row("0x63 abnormal filter", "SV500", 0x63, [](qdvp &l) { return l.dvp_set_abnormal_filter({1, 500, 3}); },
        "01 f401 03",
        [](qdvp &l) {
            AbnormalFilter a;
            const int r = l.dvp_get_abnormal_filter(&a);
            return rc(r, QString("%1 %2 %3").arg(a.enable).arg(a.range).arg(a.value));
        },
        "0 1 500 3");
    // Writing 0x75 sets the region, while reading it returns the part number, whose first section
    // names the region. The row compares just that section.
    row("0x75 region name", "RK4442", 0x75, [](qdvp &l) { return l.dvp_set_lora_region("EU868"); }, hexOf("EU868"),
        [](qdvp &l) {
            QByteArray t;
            const int r = l.dvp_get_part_number(&t);
            return rc(r, QString::fromLatin1(t).section('-', 0, 0));
        },
        "0 EU868");
}

// Checks a setting three ways: the bytes of the first SET, the device's verdict on what the link
// sent, and the value decoded from a later read. A mistake made alike in packing and unpacking is
// thus still caught by the pinned bytes.
void TestLinkSim::setAndGetEveryId()
{
    QFETCH(QString, model);
    QFETCH(int, id);
    QFETCH(SetOp, set);
    QFETCH(QString, payload);
    QFETCH(GetOp, get);
    QFETCH(QString, value);
    QVERIFY(connectTo(model));
    coveredIds.insert(id);

    QCOMPARE(set(*link), 0);
    // A copy taken before the read-back, so the loop below looks at the answers to the write
    // alone.
    const QList<SimLogEntry> log = device->log();
    QVERIFY(!log.isEmpty());
    const SimLogEntry first = log.first();
    QCOMPARE(int(first.type), int(DVP_FRAME_SET));
    // The payload of a log entry starts with the id, which is why the pinned bytes are compared
    // from position 1 onwards.
    QCOMPARE(int(uint8_t(first.payload.at(0))), id);
    if (payload != QLatin1String("*"))
        QCOMPARE(hexOf(first.payload.mid(1)), QString(payload).remove(' '));
    // The device accepted every SET it was sent.
    for (const SimLogEntry &e : log) {
        // The last byte of the device's answer to a SET is its verdict, 00 for taken. A setting
        // sent in several SETs has to pass for each of them.
        if (e.direction == SimLogEntry::Out)
            QCOMPARE(hexOf(e.payload.right(1)), QStringLiteral("00"));
    }
    // A device that restarts on a setting (a new application mode) is
    // read once it is back, and logged in again.
    QTRY_VERIFY_WITH_TIMEOUT(!device->isRestarting(), TestTime::ms(5000));
    // A restart drops the session. After 0x11 the device would expect the new password, so this
    // login with the usual one serves the rows that restart and not that one.
    if (!device->isLoggedIn()) {
        const QByteArray password("123456");
        QCOMPARE(link->dvp_login(reinterpret_cast<const uint8_t *>(password.constData()), uint16_t(password.size())), 0);
    }
    // An empty std::function must not be called, as it would throw; rows without a read-back stop
    // here.
    if (get)
        QCOMPARE(get(*link), value);
}

// Ids without a SET: the value the device holds, read and decoded.
void TestLinkSim::readOnlyIds_data()
{
    // The index column holds the bytes that select an entry of the id, such as an input number,
    // and is empty when there is none. The held column is what the device is given to answer with.
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QByteArray>("held");
    QTest::addColumn<GetOp>("get");
    QTest::addColumn<QString>("value");

    // The result is wrapped in GetOp explicitly, because the column takes that type and not a bare
    // lambda.
    auto byteGet = [](int (qdvp::*get)(uint8_t *)) {
        return GetOp([get](qdvp &l) {
            uint8_t v = 0;
            const int r = (l.*get)(&v);
            return rc(r, QString::number(v));
        });
    };
    QTest::newRow("0x0d GSM status") << "RK5277" << 0x0d << QByteArray() << hx("02") << byteGet(&qdvp::dvp_get_gsm_status) << "0 2";
    // Held as the byte 0x17, printed in decimal as 23.
    QTest::newRow("0x0e signal strength") << "RK5277" << 0x0e << QByteArray() << hx("17") << byteGet(&qdvp::dvp_get_signal_strength) << "0 23";
    // The value starts at 9, so a call that reports success without storing anything does not pass
    // as the expected 1.
    QTest::newRow("0x0f input status") << "RK5277" << 0x0f << hx("02") << hx("01")
                                      << GetOp([](qdvp &l) {
                                             uint8_t v = 9;
                                             const int r = l.dvp_get_input_status(2, &v);
                                             return rc(r, QString::number(v));
                                         })
                                      << "0 1";
    QTest::newRow("0x10 output status") << "RK44-P4" << 0x10 << hx("01") << hx("01")
                                       << GetOp([](qdvp &l) {
                                              uint8_t v = 9;
                                              const int r = l.dvp_get_output_status(1, &v);
                                              return rc(r, QString::number(v));
                                          })
                                       << "0 1";
    const QByteArray status = pattern(200, 4);
    // The same id is read twice. The full read gives 200 bytes and reports that length; the second
    // form gives 32. The expected 040b1219 are the first four bytes of pattern(200, 4).
    QTest::newRow("0x21 status data") << "RK5277" << 0x21 << QByteArray() << status
                                     << GetOp([](qdvp &l) {
                                            QByteArray d;
                                            uint8_t len = 0;
                                            const int r = l.dvp_get_status_data(&d, &len);
                                            QByteArray d32;
                                            l.dvp_get_status_data32(&d32);
                                            return rc(r, QString("%1 %2 %3").arg(len).arg(hexOf(d.left(4))).arg(d32.size()));
                                        })
                                     << "0 200 040b1219 32";
    // The device holds two floats, 5 (0x40a00000) and 25 (0x41c80000). The plain read returns the
    // first; the second call returns that one as the current and the other as the value.
    QTest::newRow("0x2d AI value") << "RK5277" << 0x2d << hx("01") << hx("0000a040 0000c841")
                                  << GetOp([](qdvp &l) {
                                         float v = 0, c = 0, v2 = 0;
                                         const int r = l.dvp_get_ai_value(1, &v);
                                         l.dvp_get_ai_value_current(1, &c, &v2);
                                         return rc(r, QString("%1 %2 %3").arg(double(v)).arg(double(c)).arg(double(v2)));
                                     })
                                  << "0 5 5 25";
    QTest::newRow("0x38 connection status") << "RK5277" << 0x38 << QByteArray() << hx("03")
                                           << byteGet(&qdvp::dvp_get_connection_status) << "0 3";
    const QByteArray readings = pattern(16, 6);
    // One held block of 16 bytes is read through three calls, which return 14, 16 and 8 bytes. The
    // content is compared for the 16-byte form.
    QTest::newRow("0x51 sensor data") << "SV500" << 0x51 << QByteArray() << readings
                                     << GetOp([](qdvp &l) {
                                            QByteArray a, b, c;
                                            const int r = l.dvp_get_sensor_data(&a);
                                            l.dvp_get_sensor_data16(&b);
                                            l.dvp_get_sensor_data8(&c);
                                            return rc(r, QString("%1 %2 %3 %4").arg(a.size()).arg(b.size()).arg(c.size()).arg(hexOf(b)));
                                        })
                                     << "0 14 16 8 " + hexOf(readings);
    // Nothing is held for this row; it sets up channel 1 itself and then reads it in two ways,
    // once by number and once with the channel description passed along. The return codes are
    // added, so a failure of either shows in the result.
    QTest::newRow("0x57 Modbus value, by channel") << "RK5277" << 0x57 << QByteArray() << QByteArray()
                                                  << GetOp([](qdvp &l) {
                                                         ModbusChannel c;
                                                         c.inUse = 1;
                                                         c.slaveId = 1;
                                                         c.quantity = 1;
                                                         c.dataType = 3;
                                                         c.address = 10;
                                                         qstrncpy(c.name, "Level", sizeof c.name);
                                                         l.dvp_set_modbus_channel(c, 1);
                                                         QByteArray d;
                                                         const int r = l.dvp_get_modbus_value(1, &d, 64);
                                                         QByteArray adhoc;
                                                         const int r2 = l.dvp_get_modbus_channel_value(1, c, &adhoc, 64);
                                                         return rc(r + r2, QString("%1 %2 %3 %4").arg(d.size() >= 4).arg(int(uint8_t(d.at(1))))
                                                                           .arg(adhoc.size()).arg(int(uint8_t(adhoc.at(1)))));
                                                     })
                                                  << "0 1 3 6 3";
    QTest::newRow("0x59 power state") << "RK44-D4" << 0x59 << QByteArray() << hx("01") << byteGet(&qdvp::dvp_get_power_state) << "0 1";
    QTest::newRow("0x70 protocol version") << "RK5277" << 0x70 << QByteArray() << hx("15")
                                          << byteGet(&qdvp::dvp_get_protocol_version) << "0 21";
    // The device holds the bare "5277". The getter returns it with RK in front, while
    // productNameText() gives it without.
    QTest::newRow("0x71 product name") << "RK5277" << 0x71 << QByteArray() << QByteArray("5277")
                                      << GetOp([](qdvp &l) {
                                             QByteArray n;
                                             const int r = l.dvp_get_product_name(&n);
                                             return rc(r, QString::fromLatin1(n) + " " + l.productNameText());
                                         })
                                      << "0 RK5277 5277";
    QTest::newRow("0x72 serial number") << "RK5277" << 0x72 << QByteArray() << QByteArray("RK52770C19090981")
                                       << GetOp([](qdvp &l) {
                                              QByteArray n;
                                              const int r = l.dvp_get_serial_number(&n);
                                              return rc(r, QString::fromLatin1(n));
                                          })
                                       << "0 RK52770C19090981";
    QTest::newRow("0x73 hardware version") << "RK5277" << 0x73 << QByteArray() << QByteArray("0102")
                                          << GetOp([](qdvp &l) {
                                                 QByteArray n;
                                                 const int r = l.dvp_get_hardware_version(&n);
                                                 return rc(r, QString::fromLatin1(n));
                                             })
                                          << "0 0102";
    // The getter returns the four raw characters, and softwareVersionText() puts a dot after the
    // first two: "0118" becomes "01.18".
    QTest::newRow("0x74 software version") << "RK5277" << 0x74 << QByteArray() << QByteArray("0118")
                                          << GetOp([](qdvp &l) {
                                                 QByteArray n;
                                                 const int r = l.dvp_get_product_swver(&n);
                                                 return rc(r, QString::fromLatin1(n) + " " + l.softwareVersionText());
                                             })
                                          << "0 0118 01.18";
    QTest::newRow("0x75 part number") << "RK4442" << 0x75 << QByteArray() << QByteArray("EU868-F400-0001")
                                     << GetOp([](qdvp &l) {
                                            QByteArray n;
                                            const int r = l.dvp_get_part_number(&n);
                                            return rc(r, QString::fromLatin1(n));
                                        })
                                     << "0 EU868-F400-0001";
}

// The held bytes are planted after connecting, so it is the read in the row that must fetch them
// and not something learned at login.
void TestLinkSim::readOnlyIds()
{
    QFETCH(QString, model);
    QFETCH(int, id);
    QFETCH(QByteArray, index);
    QFETCH(QByteArray, held);
    QFETCH(GetOp, get);
    QFETCH(QString, value);
    QVERIFY(connectTo(model));
    coveredIds.insert(id);
    // An empty held column leaves the device's own value in place, as the 0x57 row needs.
    if (!held.isEmpty())
        device->setParam(quint8(id), held, index);
    QCOMPARE(get(*link), value);
    // At least one request, not exactly one, since some rows read their id more than once. The
    // check proves that the value came over the line.
    QVERIFY(device->requestCount(DVP_FRAME_GET, id) >= 1);
}

// Holds the tables above to the program's own list of ids: an id added to ParameterIds::table()
// without a row here makes this test fail and names it.
void TestLinkSim::everyTableIdIsCovered()
{
    // 0x02 and 0x5b are answered only by the local responder; 0x0b has its own test.
    QSet<int> expected;
    for (const ParameterId &row : ParameterIds::table())
        expected.insert(row.id);
    expected.remove(0x02);
    expected.remove(0x5b);
    expected.remove(0x0b);
    QSet<int> missing = expected - coveredIds;
    // The message lists the missing ids in hexadecimal, the way the row names write them.
    QVERIFY2(missing.isEmpty(), qPrintable(QString("ids not exercised: %1").arg(
                                    [&] { QStringList s; for (int i : missing) s << QString::number(i, 16); return s.join(' '); }())));
}

// With sending off, the setter still builds its frame and reports success, and the frame ends up
// in the hex log. The same call is then sent for real and compared with the device's log.
void TestLinkSim::captureExampleMatchesWhatTheDeviceTakes()
{
    QVERIFY(connectTo("RK5277"));
    link->dvp_set_no_send(true);
    link->dvp_set_hex_log(true);
    QCOMPARE(link->dvp_set_any_change_report(1), 0);
    // The frame is seven bytes long, which matches its 07 00. Between the frame type 05 and the
    // closing 7e stand the id 1a and the value 01.
    QCOMPARE(link->dvp_take_hex_log(), QStringLiteral("\n7e0507001a017e"));
    link->dvp_set_no_send(false);
    // Checked after sending is switched back on but before anything else goes out, so a frame sent
    // in spite of the setting would be counted here.
    QCOMPARE(device->requestCount(DVP_FRAME_SET), 0);
    // The captured frame is exactly what the device takes when it is sent.
    QCOMPARE(link->dvp_set_any_change_report(1), 0);
    // A log line gives direction, frame type, id and payload. The payload repeats the id, hence
    // 1a01.
    QVERIFY(device->logLines().contains(QStringLiteral("in 05 1a 1a01")));
}

void TestLinkSim::deviceClock()
{
    // Controllers keep a calendar clock, sensors a Unix time with a zone.
    QVERIFY(connectTo("RK5277"));
    // The members run from the second up to the year, with the weekday last: 12:30:00 on 15 June
    // 2031.
    QCOMPARE(link->dvp_set_device_datetime({0, 30, 12, 15, 6, 2031, 7}), 0);
    DeviceDateTime d;
    QCOMPARE(link->dvp_get_device_datetime(&d), 0);
    QCOMPARE(int(d.year), 2031);
    QCOMPARE(int(d.month), 6);
    QCOMPARE(int(d.day), 15);
    QCOMPARE(int(d.hour), 12);
    // The device's clock runs on after it is set, so the next minute is accepted too.
    QVERIFY(d.minute == 30 || d.minute == 31);
    // connectTo() below overwrites the pointer, so the first link is freed here. It is also set to
    // null, because cleanup() would delete it again if the second connection failed before
    // creating a link.
    delete link;
    link = nullptr;

    QVERIFY(connectTo("SV500"));
    QCOMPARE(link->dvp_set_device_time({2000000000u, 55}), 0);
    DeviceTime t;
    QCOMPARE(link->dvp_get_device_time(&t), 0);
    // Ten seconds are allowed for the clock to run between the write and the read.
    QVERIFY(t.unixTime >= 2000000000u && t.unixTime < 2000000010u);
    // The zone is kept in tenths, so 55 stands for 5.5.
    QCOMPARE(int(t.zoneTenths), 55);
    coveredIds.insert(0x0b);
}

// Switching off counts as done once the frame is out, so the call returns 0 without waiting. That
// is why the result alone proves nothing, and the test goes on to look at the device.
void TestLinkSim::powerOffIsNotAnswered()
{
    QVERIFY(connectTo("RK44-D4"));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(link->dvp_set_power(0), 0);
    // A wait for an answer would have lasted the reply wait.
    QVERIFY(clock.elapsed() < Timing::ms(Timing::LinkReplyWait));
    // The call does not wait for the device, which may still be about to read the frame, so the
    // log is polled instead of checked once.
    QTRY_VERIFY(device->logLines().contains(QStringLiteral("in 05 59 5900")));
    QCOMPARE(device->param(0x59), hx("00"));
}

void TestLinkSim::replyFaults_data()
{
    // The arrived column tells a refusal from a missing answer. Both make the read return 1, but
    // only the refusal is an answer to the request.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("arrived");
    QTest::newRow("clean reply") << QString() << 0 << true;
    QTest::newRow("split reply") << QString("split-reply=40@get:0x28") << 0 << true;
    // The pause inside this frame is 150 ms, still within the reply wait, so the two parts must be
    // put together.
    QTest::newRow("split reply, long gap") << QString("split-reply=150@get:0x28") << 0 << true;
    QTest::newRow("silent device") << QString("silent@get:0x28") << 1 << false;
    // Each frame is judged alone: a stray byte or a second frame after the
    // answer does not spoil it.
    QTest::newRow("stray trailing byte") << QString("stray-byte@get:0x28") << 0 << true;
    // The result is a failure with no answer arrived, so this reply is treated like silence and
    // not like a refusal.
    QTest::newRow("0xF6 reply") << QString("reply-f6@get:0x28") << 1 << false;
    QTest::newRow("two replies in one read") << QString("concat-replies@get:0x28") << 0 << true;
    QTest::newRow("noise before the answer") << QString("garbage@get:0x28") << 1 << false;
    QTest::newRow("refused") << QString("refuse-get@0x28") << 1 << true;
    // Frames of another kind where the answer belongs: none is its answer.
    QTest::newRow("a login reply instead") << QString("reply-kind=0x81@get:0x28") << 1 << false;
    QTest::newRow("a SET reply taken instead") << QString("reply-kind=0x85@get:0x28") << 1 << false;
    // The answer after the link gave up: that read fails, the next takes its own.
    QTest::newRow("answered late") << QString("slow=900@get:0x28*1") << 1 << false;
}

void TestLinkSim::replyFaults()
{
    QFETCH(QString, fault);
    QFETCH(int, result);
    QFETCH(bool, arrived);
    QVERIFY(connectTo("RK5277"));
    // 10 27 00 00 is 0x2710 with the low byte first, that is 10000.
    device->setParam(0x28, hx("10270000"));
    if (!fault.isEmpty())
        QVERIFY(device->addFault(fault));
    // A read whose answer never comes runs its wait out: a short one.
    if (!arrived)
        Timing::set(Timing::LinkReplyWait, 300);
    // A value the device does not hold: after a failed read it must still be 77, which shows that
    // nothing from a rejected frame was stored.
    uint32_t interval = 77;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(link->dvp_get_report_interval(&interval), result);
    QCOMPARE(link->replyHasArrived(), arrived);
    QCOMPARE(interval, result == 0 ? 10000u : 77u);
    // A failure takes the scaled deadline, never the device's nine seconds.
    QVERIFY(clock.elapsed() < TestTime::ms(3000));

    if (fault.startsWith(QLatin1String("slow"))) {
        // The late answer is on the line before the next read goes out,
        // which takes its own answer all the same.
        QTRY_COMPARE(device->queuedWrites(), 0);
        // The held value changes from 10000 to 60 (0x3c) before the second read. If the link took
        // the late answer for the new one, it would return 10000.
        device->setParam(0x28, hx("3c000000"));
        Timing::set(Timing::LinkReplyWait, TestTime::ms(2000));
        QCOMPARE(link->dvp_get_report_interval(&interval), 0);
        QCOMPARE(interval, 60u);
    }
}

void TestLinkSim::repeatedAnswers_data()
{
    QTest::addColumn<int>("gapMs");   // silence between an answer and its repeat
    QTest::addColumn<bool>("paced");
    // Each silence is run with and without pacing, ten rows in all. At 0 ms the repeat follows the
    // answer directly.
    for (int gap : {0, 1, 5, 12, 20}) {
        QTest::addRow("%d ms, paced", gap) << gap << true;
        QTest::addRow("%d ms, at once", gap) << gap << false;
    }
}

namespace {

// The requests the device received, in turn: "get 50 d7" (a LoRaWAN
// register read, with its first register), "set 15", "get 15", "keepalive",
// "login".
QStringList requestsOf(const CabledDevice *device)
{
    // Turns the log into short words so that a whole exchange can be compared as one line or
    // matched against a pattern.
    QStringList out;
    for (const SimLogEntry &e : device->log()) {
        // The device's own answers are in the same log and are left out.
        if (e.direction != SimLogEntry::In)
            continue;
        // The order of the branches matters: the register read has to be tested before the general
        // GET, which would match it too and lose the register. Position 0 of the payload is the
        // id, so the register is at position 1 and the size is checked first.
        if (e.type == DVP_FRAME_LOGIN)
            out << QStringLiteral("login");
        else if (e.type == DVP_FRAME_KEEPALIVE)
            out << QStringLiteral("keepalive");
        else if (e.type == DVP_FRAME_GET && e.id == 0x50 && e.payload.size() > 1)
            out << QString::asprintf("get 50 %02x", quint8(e.payload.at(1)));
        else if (e.type == DVP_FRAME_GET || e.type == DVP_FRAME_SET)
            out << QString::asprintf("%s %02x", e.type == DVP_FRAME_GET ? "get" : "set", e.id);
        else
            out << QString::asprintf("type %02x", e.type);
    }
    return out;
}

} // namespace

// Two GETs of one register each, and two SETs, the first answer of each
// pair repeated by the line after a short silence, each pair one
// operation, round after round on one connection.
//
// The first repeat meets a line that never repeated, where each GET is
// asked once and each SET read back once: nothing else goes out while no
// stray shows. A repeat taken there as the next GET's answer cannot be told
// from it until that GET's own answer comes as a stray; by the next
// operation's start the line is known to repeat (the window then says so
// and no longer takes the last read for what the device holds).
//
// On a line that repeats, each value is asked until two answers in a row
// are alike (two to four asks), and a keep-alive, a login and a keep-alive
// put the line in step before a write's next SET and at the operation's
// end: an operation that settles certain took every answer as its
// request's own.
//
// On any line, the refused SET is never taken, and a SET said taken is
// held by the device (it was read back).
void TestLinkSim::repeatedAnswers()
{
    QFETCH(int, gapMs);
    QFETCH(bool, paced);
    QVERIFY(connectTo("RK4487"));
    device->setLinePacing(paced);
    // A frame under way is let finish as the program lets it, not within a
    // hundredth of that.
    Timing::set(Timing::LinkLineQuiet, Timing::table().at(Timing::LinkLineQuiet).defaultMs);
    // A repeat the simulator's thread comes to more than 5 ms past its time
    // (a loaded machine) is no repeat of this row's silence: it is dropped,
    // and the round tried again.
    device->setUnaskedLateness(5);
    // The two index bytes are the first register and the count: d7 is 215, and 02 covers 216 as
    // well. The two values differ, so an answer taken for the wrong register is noticed.
    device->setParam(0x50, hx("11 22"), hx("d7 02"));   // registers 215 and 216
    QCOMPARE(device->loraRegisters().mid(215, 2), hx("11 22"));
    // Each request in a group carries its trailing space, matching words joined by single blanks.
    // The anchors at both ends make any additional request a mismatch.
    const QRegularExpression pairedReads(
        QStringLiteral("^(get 50 d7 ){2,4}(get 50 d8 ){2,4}keepalive login keepalive$"));
    // Both SETs are followed by their own read-backs, also the refused one, and the line is put in
    // step after each.
    const QRegularExpression pairedWrites(QStringLiteral(
        "^set 12 (get 12 ){2,4}keepalive login keepalive set 1a (get 1a ){2,4}keepalive login keepalive$"));
    const QByteArray password("123456");

    // Until a round on a line known to repeat had both its repeats.
    for (int round = 1;; ++round) {
        // These counters run on over the rounds, so a round is judged by the difference from here.
        const int sentBefore = device->unaskedWritesSent();
        const int lateBefore = device->unaskedWritesDropped();
        device->clearLog();

        // The "*1" uses the fault up on one answer, so it is planted anew in each round.
        QVERIFY(device->addFault(QStringLiteral("repeat=%1@get:0x50*1").arg(gapMs)));
        link->beginOperation();
        // Recorded at the start, because the judgement may change while the operation runs. What
        // the link was bound to ask depends on what it knew when it began.
        const bool readsOnRepeatingLine = link->lineJudge().repeats();
        uint8_t first[320] = {};
        uint8_t second[320] = {};
        const int firstResult = link->dvp_get_lora_registers(215, 1, first, sizeof first);
        const int secondResult = link->dvp_get_lora_registers(216, 1, second, sizeof second);
        // True means that the operation is certain of its answers. The checks on values and
        // requests below are made stricter or looser by this result.
        const bool readCertain = link->settleOperation();
        // Taken after settling, so a stray that turned up while the operation settled is counted
        // as seen.
        const bool readsSawStray = link->lineJudge().repeats();
        // Without this condition the comparison could fail rightly: on a line not yet known to
        // repeat, the repeated answer for register 215 may have been taken for that of 216.
        if (readsSawStray && readCertain) {
            // Settled on a line seen to repeat: the answers are their
            // requests' own.
            QCOMPARE(firstResult, 0);
            QCOMPARE(int(first[0]), 0x11);
            QCOMPARE(secondResult, 0);
            QCOMPARE(int(second[0]), 0x22);
        }

        // The first SET taken and its answer repeated; the second refused.
        device->setParam(0x12, hx("01"));
        // Both ids go back to their starting values in each round. A value left from the round
        // before would make the SET look taken without being sent.
        device->setParam(0x1a, hx("00"));
        const int takenBefore = link->writesTaken();
        QVERIFY(device->addFault(QStringLiteral("repeat=%1@set:0x12*1").arg(gapMs)));
        QVERIFY(device->addFault(QStringLiteral("refuse-set@0x1a*1")));
        link->beginOperation();
        const bool writesOnRepeatingLine = link->lineJudge().repeats();
        const int typeResult = link->dvp_set_network_type(2);
        const int reportResult = link->dvp_set_any_change_report(1);
        // Counted before the operation settles, so it covers the two calls above and is compared
        // with what they returned.
        const int taken = link->writesTaken() - takenBefore;
        const bool writeCertain = link->settleOperation();
        const bool writesSawStray = link->lineJudge().repeats();
        // Never taken, whichever answer stood where its refusal belongs.
        QCOMPARE(reportResult, 1);
        QCOMPARE(device->param(0x1a), hx("00"));
        // Counted taken exactly when said taken, and then held.
        QCOMPARE(taken, typeResult == 0 ? 1 : 0);
        if (typeResult == 0)
            QCOMPARE(device->param(0x12), hx("02"));
        // A certain write cannot have reported a failure for the first SET, which the device did
        // take.
        if (writeCertain)
            QCOMPARE(typeResult, 0);

        // Once the repeats are out, the line is known to repeat at the next
        // operation's start.
        QTRY_COMPARE_WITH_TIMEOUT(device->queuedWrites(), 0, TestTime::ms(5000));
        const int sent = device->unaskedWritesSent() - sentBefore;
        const int late = device->unaskedWritesDropped() - lateBefore;
        // A round plants two repeats, one on a read and one on a write. Each is either sent or
        // dropped as late, so the sum must be 2.
        QCOMPARE(sent + late, 2);
        // With at least one repeat on the line, the link must come to know of it. The comma
        // expression begins an operation on each poll, since that is when the strays waiting on
        // the line are judged.
        if (sent > 0)
            QTRY_VERIFY_WITH_TIMEOUT((link->beginOperation(), link->lineJudge().repeats()), TestTime::ms(5000));

        // What went out: a login after it, answered, shows it all arrived.
        // The reads are what came before the first SET (which went out on
        // every line, its operation having read nothing).
        QCOMPARE(link->dvp_login(reinterpret_cast<const uint8_t *>(password.constData()), uint16_t(password.size())),
                 0);
        // The closing login is there to flush the line and is taken off, or the anchored patterns
        // would not match.
        QStringList requests = requestsOf(device);
        QCOMPARE(requests.takeLast(), QStringLiteral("login"));
        // The first SET divides the round into its reading and its writing part; without one there
        // is nothing to split.
        const int firstSet = requests.indexOf(QStringLiteral("set 12"));
        QVERIFY2(firstSet >= 0, qPrintable(requests.join(QLatin1Char(' '))));
        const QString reads = requests.mid(0, firstSet).join(QLatin1Char(' '));
        const QString writes = requests.mid(firstSet).join(QLatin1Char(' '));
        // Two cases are pinned. A line on which no stray was seen gets the plain requests; a line
        // known to repeat from the start gets the full pattern if the read was certain. When the
        // first stray appears midway, the requests depend on its moment and are not compared.
        if (!readsSawStray) {
            // No repeat seen yet: each asked once; the line put in step after
            // them only where an answer was owed (a GET that gave up on a
            // loaded machine) or its late answer came as a stray.
            QVERIFY2(reads == QStringLiteral("get 50 d7 get 50 d8")
                         || reads == QStringLiteral("get 50 d7 get 50 d8 keepalive login keepalive"),
                     qPrintable(reads));
        } else if (readCertain && readsOnRepeatingLine) {
            QVERIFY2(pairedReads.match(reads).hasMatch(), qPrintable(reads));
        }
        // The writes are judged in the same way, with one more case for a write that ended
        // uncertain although no stray had been seen.
        if (!writesSawStray && writeCertain) {
            // Read back once; the refusal is the SET's own, nothing after it.
            QCOMPARE(writes, QStringLiteral("set 12 get 12 set 1a"));
        } else if (!writesSawStray) {
            // The line's first copy (a read's late repeat, one register as
            // long as this value) stood in for the read-back: asked once
            // more, the device told otherwise, and the write could not tell;
            // nothing after it.
            QCOMPARE(writes, QStringLiteral("set 12 get 12 get 12"));
        } else if (writeCertain && writesOnRepeatingLine) {
            QVERIFY2(pairedWrites.match(writes).hasMatch(), qPrintable(writes));
        }

        // A round counts only if it began on a line known to repeat and lost none of its repeats.
        // A new link has not seen a repeat yet, so the first round normally serves to teach it.
        if (readsOnRepeatingLine && late == 0)
            break;
        // Ends the loop on a machine so loaded that the repeats keep coming late, instead of
        // trying for ever.
        QVERIFY2(round < 100, "the simulator came to the repeats late a hundred times");
    }
}

// A GET answered with no value of it (empty, one byte short, refused),
// asked again and answered whole: forgotten, the odd answer is neither told
// (no misfit or refusal left to name) nor checked again. The line then
// shows it repeats (an answer of a later GET sent twice): what the
// operation asked once on the clean line is asked again as it settles, and
// only the whole answer, the one it took, must come back; the operation is
// certain.
void TestLinkSim::oddAnswerAskedAgainWhole_data()
{
    QTest::addColumn<QString>("fault");
    // Rows differ in how the first answer is spoiled. The settings read here are four bytes long
    // (see the 0x55 row above), so a reply length of 3 is one byte short.
    QTest::newRow("answered empty") << "reply-length=0@get:0x55*1";
    QTest::newRow("one byte short") << "reply-length=3@get:0x55*1";
    QTest::newRow("refused") << "refuse-get@0x55*1";
}

void TestLinkSim::oddAnswerAskedAgainWhole()
{
    QFETCH(QString, fault);
    QVERIFY(connectTo("RK44-P4"));
    // A repeat the simulator's thread comes to more than 5 ms past its time
    // (a loaded machine) is dropped, and the round tried again.
    device->setUnaskedLateness(5);
    for (int round = 1;; ++round) {
        const int sentBefore = device->unaskedWritesSent();
        device->clearLog();
        // The fault applies to one request, so the first read of the round fails and the second
        // gets a whole answer.
        QVERIFY(device->addFault(fault));
        link->beginOperation();
        // The scenario needs a clean line at the start. On one already known to repeat, the link
        // would ask more than once from the beginning and the count at the end would prove
        // nothing.
        QVERIFY2(!link->lineJudge().repeats(), "the line repeated before the row began");
        AiSettings settings;
        QVERIFY(link->dvp_get_ai_settings(&settings) != 0);
        // An empty or short answer is noted as a misfit and a refused one as a refused GET; which
        // of them applies depends on the row.
        QVERIFY(link->hasAnswerMisfits() || link->hasRefusedGets());
        QCOMPARE(link->dvp_get_ai_settings(&settings), 0);
        QCOMPARE(int(settings.pollInterval), 60);
        // The argument is a list of ids as bytes, here the single id 0x55. Both kinds of note must
        // be gone afterwards.
        link->forgetOddAnswers(hx("55"));
        QVERIFY(!link->hasAnswerMisfits());
        QVERIFY(!link->hasRefusedGets());

        // The repeat is planted on a later GET of another id, so the line is still clean while
        // 0x55 is read.
        QVERIFY(device->addFault(QStringLiteral("repeat=0@get:0x36*1")));
        QByteArray description;
        QCOMPARE(link->dvp_get_description(&description), 0);
        QTRY_COMPARE_WITH_TIMEOUT(device->queuedWrites(), 0, TestTime::ms(5000));
        // An unchanged counter means that no repeat went out in this round, so there was nothing
        // for the link to notice.
        if (device->unaskedWritesSent() == sentBefore) {
            // The repeat came late and was dropped: a clean line again.
            QVERIFY2(round < 10, "no repeat reached the line in 10 rounds");
            // The operation is closed properly before the next round begins a new one, and on a
            // clean line it must be certain.
            QVERIFY(link->settleOperation(true));
            continue;
        }
        QVERIFY(link->settleOperation(true));
        // The premise: the line was seen to repeat, so what was asked once
        // was asked again.
        QVERIFY(link->lineJudge().repeats());
        // The spoiled read and the good one make two requests. A third shows that settling asked
        // again.
        QVERIFY2(requestsOf(device).count(QStringLiteral("get 55")) > 2, qPrintable(requestsOf(device).join(' ')));
        break;
    }
}

// 300 bytes do not fit in two blocks, so the certificate goes out as 128, 128 and 44 bytes with
// block numbers 0, 1 and 2, and the reader has to join them again.
void TestLinkSim::certificateOf300Bytes()
{
    QVERIFY(connectTo("RK5277"));
    QByteArray cert;
    // The alphabet does not fit evenly into a block: 128 is 4 * 26 + 24, so the second block
    // starts with 'Y'. Blocks joined in the wrong order would differ from the original.
    for (int i = 0; i < 300; ++i)
        cert.append(char('A' + i % 26));
    QCOMPARE(link->dvp_set_ca_cert(cert), 0);
    QStringList sets;
    for (const SimLogEntry &e : device->log()) {
        // Position 0 of the payload is the id and position 1 the block number, so the data is two
        // bytes shorter than the payload.
        if (e.direction == SimLogEntry::In)
            sets << QString("%1:%2").arg(uint8_t(e.payload.at(1))).arg(e.payload.size() - 2);
    }
    QCOMPARE(sets, QStringList({"0:128", "1:128", "2:44"}));
    QByteArray back;
    QCOMPARE(link->dvp_get_ca_cert(&back, 2048), 0);
    QCOMPARE(back, cert);
}

void TestLinkSim::productIdentity_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("rawName");     // held by the device; empty = the model's own
    QTest::addColumn<QByteArray>("partNumber");  // held by the device; empty = the model's own
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("version");
    // A part of "*" is not compared; the length limit in productIdentity() still applies to it.
    QTest::newRow("controller") << "RK4442" << QByteArray() << QByteArray() << "RK4442" << "*" << "01.26";
    QTest::newRow("SV sensor keeps its name") << "SV500" << QByteArray() << QByteArray() << "SV500" << "*" << "01.05";
    QTest::newRow("HB sensor keeps its name") << "HB407" << QByteArray() << QByteArray() << "HB407" << "*" << "01.12";
    // The nine characters are cut to the first five before RK is put in front, giving "RK12345".
    QTest::newRow("nine characters") << "RK5277" << QByteArray("123456789") << QByteArray() << "RK12345" << "*" << "01.18";
    // The held part number has 30 characters, and the first 25 end just after "0003".
    QTest::newRow("part number cut to 25") << "RK4442" << QByteArray() << QByteArray("EU868-F400-0001-0002-0003-0004")
                                           << "RK4442" << "EU868-F400-0001-0002-0003" << "01.26";
}

void TestLinkSim::productIdentity()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, rawName);
    QFETCH(QByteArray, partNumber);
    QFETCH(QString, shown);
    QFETCH(QString, part);
    QFETCH(QString, version);
    QVERIFY(connectTo(model));
    // connectTo() has read the name once already, so the new one takes effect with the read below.
    if (!rawName.isEmpty())
        device->setParam(0x71, rawName);
    if (!partNumber.isEmpty())
        device->setParam(0x75, partNumber);
    QByteArray name, pn, sw;
    QCOMPARE(link->dvp_get_product_name(&name), 0);
    QCOMPARE(QString::fromLatin1(name), shown);
    QCOMPARE(link->dvp_get_part_number(&pn), 0);
    if (part != QLatin1String("*"))
        QCOMPARE(QString::fromLatin1(pn), part);
    QVERIFY(pn.size() <= 25);
    QCOMPARE(link->dvp_get_product_swver(&sw), 0);
    // The text is made from the version just read, so the read has to come first.
    QCOMPARE(link->softwareVersionText(), version);
}

// A text that is too long is turned down by the link itself with 1. The limit is 253 characters:
// with the id and the index byte that makes a payload of 255.
void TestLinkSim::overlongCommandTextNeverReachesTheDevice()
{
    QVERIFY(connectTo("RK5277"));
    QCOMPARE(link->dvp_set_command_message_text(1, QByteArray(254, 'm')), 1);
    QCOMPARE(link->dvp_set_command_trigger_text(1, QByteArray(400, 't')), 1);
    // Nothing went before a request that the device answers.
    uint8_t version = 0;
    // Bytes arrive in the order they were sent, so once this request is answered, a SET sent
    // before it would already be in the count. Checking at once could miss a frame still on its
    // way.
    QCOMPARE(link->dvp_get_protocol_version(&version), 0);
    QCOMPARE(device->requestCount(DVP_FRAME_SET), 0);
    // The longest text that is accepted must also arrive uncut, so the device's stored value is
    // compared in full.
    QCOMPARE(link->dvp_set_command_message_text(1, QByteArray(253, 'm')), 0);
    QCOMPARE(device->param(0x0a, hx("01")), QByteArray(253, 'm'));
}

// Runs the tests with a QCoreApplication, so no display is needed, while the event loop that the
// polling checks use is still there.
QTEST_GUILESS_MAIN(TestLinkSim)
#include "tst_link_sim.moc"
