// The simulated reader, tag and sensor driven in-process with a clock the
// test steps itself: frame handling, NS_REG pacing and the sensor's message
// protocol, byte for byte.

#include "nfcbench.h"
#include "nfcreaderdevice.h"
#include "sensormodel.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

using namespace nfcbench;

namespace {

// One reader with its tag, and a clock that only moves when told.
class Bench : public HostSide
{
public:
    // Ties the HostSide helpers to a device in the same process: exchange hands a frame straight
    // to receiveFromHost() and returns its output, so an answer is there as soon as the call ends.
    explicit Bench(const NfcReaderOptions &options = NfcReaderOptions())
        : dev(options)
    {
        dev.setClockSource([this] { return clock; });
        exchange = [this](const QByteArray &frame) { return dev.receiveFromHost(frame); };
        // One millisecond per failed poll, so the default 200 polls of waitFor() cover 200 ms of
        // simulated time without any real waiting.
        tick = [this] { clock += 1; };
    }

    // In milliseconds: adding 61000 in setTime() moves the sensor's clock on by 61 seconds.
    qint64 clock = 0;
    NfcReaderDevice dev;
};

// Six characters, which exactly fill the password field at bytes 15 to 20 of a request header.
const QByteArray kPassword("123456");

// Takes the image object and leaves the trailing command byte at its default of 1. The qualified
// call is needed, as the plain name would find this overload first and not the one in nfcbench.
QByteArray paramsForWrite(const SensorImage &image)
{
    return nfcbench::paramsForWrite(image.bytes());
}

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot named with _data first fills the
// rows for its namesake. Tests that need a reader make their own Bench, so faults, clock and image
// changes do not carry over from one test or row to the next.
class TestNfcEngine : public QObject
{
    Q_OBJECT

private slots:
    void crc32_data();
    void crc32();

    void wakeUpAndSamConfiguration();
    void checksumsVerified_data();
    void checksumsVerified();
    void splitFrameIsAssembled();
    void staleHalfFrameIsDropped();
    void probeCommands_data();
    void probeCommands();
    void unknownCommandGetsErrorFrame();
    void nackRepeatsLastAnswer();

    void detectionFindsNtag();
    void detectionWaitsForTag();
    void detectionWithRetriesAnswersNoTarget();
    void releaseAndReselect();
    void dataExchangeReadsAndWritesPages();

    void statusRegisterFollowsPassThrough();
    void sramRefusedWhileSensorOwnsIt();

    void readImage();
    void readParams();
    void badCrcFault();
    void writeParamsApplied();
    void writeParamsBadCrcRefused();
    void wrongPassword_data();
    void wrongPassword();
    void powerSwitch();
    void setTime();
    void factoryReset();
    void uplinksMoveTheLink();
    void joinStartsANewSession();
    void switchedOffSensorSendsNothing();
    void firmwareReassembled();
    void upgradeStartChecksPassword();
    void wrongFirstReplyLength();
    void hugeLengthEchoed_data();
    void hugeLengthEchoed();
    void noFinalReply();
    void noCommandReply_data();
    void noCommandReply();
    void slowPosting();
    void tagRemovedMidRead();
    void tagRemovedMidWrite();
    void removedTagComesBack();
    void silentReader();
    void faultNamesAreKnown();

    void modelsCarryTheirKeys_data();
    void modelsCarryTheirKeys();
};

// The rows pin down the special cases of the length: 0 gives 0 whatever the seed, while -1 hands
// the seed back. The usual check text gives 2DFD2D88 and not the familiar CBF43926, because
// neither the seed nor the result is inverted.
void TestNfcEngine::crc32_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("len");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("check value") << QByteArray("123456789") << 0u << 9 << 0x2DFD2D88u;
    // With seed 0 a zero byte leaves the register at 0, so the length of a run of zeros does not
    // show in the result.
    QTest::newRow("zeros") << QByteArray(1024, '\0') << 0u << 1024 << 0u;
    QTest::newRow("empty") << QByteArray("abc") << 0x1234u << 0 << 0u;
    QTest::newRow("negative length gives seed") << QByteArray("abc") << 0x1234u << -1 << 0x1234u;
}

void TestNfcEngine::crc32()
{
    QFETCH(QByteArray, data);
    QFETCH(quint32, seed);
    QFETCH(int, len);
    QFETCH(quint32, expected);
    QCOMPARE(SensorImage::crc32(seed, data.constData(), len), expected);
}

void TestNfcEngine::wakeUpAndSamConfiguration()
{
    Bench b;
    // The host's wake-up: 55 55, zeros, then SAMConfiguration mode 1.
    const QByteArray wake = QByteArray::fromHex("5555") + QByteArray(14, '\0')
        + QByteArray::fromHex("FF03FDD4141700").insert(5, '\x01');
    // 2 wake-up bytes, 14 zeros and 8 frame bytes. The last two zeros double as the 00 00 in front
    // of FF, and the inserted 01 completes the body D4 14 01, which DCS 17 brings to 0x100.
    QCOMPARE(wake.size(), 24);
    const QByteArray out = b.dev.receiveFromHost(wake);
    // The ACK, then a frame with the body D5 15: the answer code is the command code plus one, and
    // D5 + 15 + 16 is 0x100.
    QCOMPARE(out.toHex(), QByteArray("0000ff00ff000000ff02fed5151600"));
    QVERIFY(b.dev.samConfigured());
}

void TestNfcEngine::checksumsVerified_data()
{
    QTest::addColumn<int>("corruptAt");
    // hostFrame(4A 01 00): 00 00 FF 04 FC D4 4A 01 00 E1 00
    QTest::newRow("LCS") << 4;
    // These three rows keep LEN and LCS intact and break only the sum over the body and DCS.
    QTest::newRow("TFI") << 5;
    QTest::newRow("data") << 7;
    QTest::newRow("DCS") << 9;
}

void TestNfcEngine::checksumsVerified()
{
    QFETCH(int, corruptAt);
    Bench b;
    QByteArray bad = hostFrame(QByteArray::fromHex("4A0100"));
    QCOMPARE(bad.toHex(), QByteArray("0000ff04fcd44a0100e100"));
    // Flipping the lowest bit is enough: at index 4 it turns FC into FD, and 04 + FD is 0x101, no
    // longer 0 modulo 256.
    bad[corruptAt] = static_cast<char>(bad.at(corruptAt) ^ 0x01);
    QCOMPARE(b.dev.receiveFromHost(bad), QByteArray());
    QCOMPARE(b.dev.rejectedFrames(), 1);
    // A damaged frame gets no ACK, is counted as rejected and does not reach the request log.
    QVERIFY(b.dev.requestLog().isEmpty());
    // The reader is not thrown off: the next good frame is answered.
    QCOMPARE(b.command(QByteArray::fromHex("02")).toHex(), QByteArray("0332010607"));
}

void TestNfcEngine::splitFrameIsAssembled()
{
    Bench b;
    // The frame is 00 00 FF 02 FE D4 02 2A 00. The cuts fall after FF and after D4, so the reader
    // has to keep its state inside the header and inside the body.
    const QByteArray f = hostFrame(QByteArray::fromHex("02"));
    QCOMPARE(b.dev.receiveFromHost(f.left(3)), QByteArray());
    b.clock += 5;
    QCOMPARE(b.dev.receiveFromHost(f.mid(3, 3)), QByteArray());
    // The pauses add up to 10 ms and must stay below the receive time-out that
    // staleHalfFrameIsDropped() steps over with 500 ms.
    b.clock += 5;
    QCOMPARE(answerData(b.dev.receiveFromHost(f.mid(6))).toHex(), QByteArray("0332010607"));
}

void TestNfcEngine::staleHalfFrameIsDropped()
{
    Bench b;
    // Half a frame announcing many bytes, then silence, then a good frame:
    // the reader's receive time-out drops the half frame.
    b.dev.receiveFromHost(QByteArray::fromHex("0000FF40C0D44A"));
    // Only D4 4A of the 64 announced body bytes have come. Without a time-out the nine bytes of
    // the good frame would be swallowed as more of that body.
    b.clock += 500;
    QCOMPARE(answerData(b.dev.receiveFromHost(hostFrame(QByteArray::fromHex("02")))).toHex(),
             QByteArray("0332010607"));
}

// Requests and answers are hex text, and the answers start with the command code plus one.
void TestNfcEngine::probeCommands_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("GetFirmwareVersion") << QByteArray("02") << QByteArray("0332010607");
    QTest::newRow("Diagnose line test echoes") << QByteArray("00006c69626e6663")
                                               << QByteArray("01006c69626e6663");
    QTest::newRow("SetParameters") << QByteArray("1214") << QByteArray("13");
    QTest::newRow("RFConfiguration field") << QByteArray("320101") << QByteArray("33");
    QTest::newRow("RFConfiguration retries") << QByteArray("3205ff0102") << QByteArray("33");
    QTest::newRow("WriteRegister") << QByteArray("08630280") << QByteArray("09");
    // Both registers read 0 although the row above writes 80 to 6302, since every row runs on a
    // new Bench.
    QTest::newRow("ReadRegister of two") << QByteArray("0663026303") << QByteArray("070000");
    QTest::newRow("SAMConfiguration with time-out") << QByteArray("14011400") << QByteArray("15");
    QTest::newRow("InRelease") << QByteArray("5200") << QByteArray("5300");
}

void TestNfcEngine::probeCommands()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    Bench b;
    QCOMPARE(b.command(QByteArray::fromHex(request)).toHex(), answer);
}

void TestNfcEngine::unknownCommandGetsErrorFrame()
{
    Bench b;
    // A value written to a register is read back, and a command the reader
    // does not know gets the ACK and the error frame.
    b.command(QByteArray::fromHex("08633C7F"));
    QCOMPARE(b.command(QByteArray::fromHex("06633C")).toHex(), QByteArray("077f"));
    // The error frame has the one-byte body 7F and no D5, with DCS 81 making 0x100. answerData()
    // would turn it away, so the raw bytes from wire() are compared.
    QCOMPARE(b.wire(QByteArray::fromHex("FE")).toHex(), QByteArray("0000ff00ff000000ff01ff7f8100"));
}

void TestNfcEngine::nackRepeatsLastAnswer()
{
    Bench b;
    const QByteArray first = b.wire(QByteArray::fromHex("02"));
    // The repeated answer comes without a new ACK, so the first six bytes of the original output
    // are cut off before comparing.
    QCOMPARE(b.dev.receiveFromHost(QByteArray::fromHex("0000FFFF0000")), first.mid(6));
}

void TestNfcEngine::detectionFindsNtag()
{
    Bench b;
    b.command(QByteArray::fromHex("1401"));
    // ACK 6, framing 7 and a 15-byte body: D5, then 4B 01 01 00 44 00 07 and the seven UID bytes.
    const QByteArray out = b.wire(QByteArray::fromHex("4A0100"));
    // ACK and the answer total 28 bytes for a 7-byte UID.
    QCOMPARE(out.size(), 28);
    QCOMPARE(answerData(out).toHex(),
             (QByteArray("4b0101004400") + "07" + b.dev.tagUid().toHex()));
    QCOMPARE(b.dev.tagUid().size(), 7);
    QCOMPARE(static_cast<quint8>(b.dev.tagUid().at(0)), quint8(0x04));
    // A host naming the tag's UID, with the cascade tag, finds it too.
    QVERIFY(b.command(QByteArray::fromHex("4A0100") + QByteArray(1, '\x88') + b.dev.tagUid())
                .startsWith(QByteArray::fromHex("4B01")));
}

void TestNfcEngine::detectionWaitsForTag()
{
    NfcReaderOptions opts;
    opts.tagPresent = false;
    Bench b(opts);
    // The spy has to exist before the tag appears, because the late answer is emitted from within
    // setTagPresent().
    QSignalSpy later(&b.dev, &NfcReaderDevice::unsolicitedOutput);
    // No tag: only the ACK, and the reader keeps looking.
    QCOMPARE(b.wire(QByteArray::fromHex("4A0100")), ackFrame());
    b.dev.setTagPresent(true);
    QCOMPARE(later.count(), 1);
    const QByteArray answer = later.at(0).at(0).toByteArray();
    // The signal carries the answer frame alone, as the ACK went out when the command came.
    // Putting an ACK in front gives 28 bytes again and lets answerData() accept it.
    QCOMPARE(QByteArray(ackFrame() + answer).size(), 28);
    QVERIFY(answerData(ackFrame() + answer).startsWith(QByteArray::fromHex("4B0101")));

    // The host's ACK aborts a waiting detection: nothing comes later.
    b.dev.setTagPresent(false);
    QCOMPARE(b.wire(QByteArray::fromHex("4A0100")), ackFrame());
    b.dev.receiveFromHost(ackFrame());
    b.dev.setTagPresent(true);
    // Still the one answer from the first part; an aborted detection must not answer when the tag
    // returns.
    QCOMPARE(later.count(), 1);
}

void TestNfcEngine::detectionWithRetriesAnswersNoTarget()
{
    NfcReaderOptions opts;
    opts.tagPresent = false;
    Bench b(opts);
    // Limits the retries, so a detection without a tag ends with 4B 00 at once. With the default
    // setting it would stay open, as detectionWaitsForTag() shows.
    b.command(QByteArray::fromHex("3205FF0102"));
    QCOMPARE(b.command(QByteArray::fromHex("4A0100")).toHex(), QByteArray("4b00"));
    // Other modulations never find the type A tag.
    b.dev.setTagPresent(true);
    QCOMPARE(b.command(QByteArray::fromHex("4A0103")).toHex(), QByteArray("4b00"));
    QCOMPARE(b.command(QByteArray::fromHex("4A0101")).toHex(), QByteArray("4b00"));
}

void TestNfcEngine::releaseAndReselect()
{
    Bench b;
    QVERIFY(b.select());
    QCOMPARE(b.command(QByteArray::fromHex("5200")).toHex(), QByteArray("5300"));
    // Once released, the tag no longer takes part in an exchange and the status byte is 27. Only
    // another select() brings back status 00.
    QCOMPARE(b.command(QByteArray::fromHex("400130")).toHex(), QByteArray("4127"));
    QVERIFY(b.select());
    QCOMPARE(b.command(QByteArray::fromHex("40013000")).left(2).toHex(), QByteArray("4100"));
}

void TestNfcEngine::dataExchangeReadsAndWritesPages()
{
    Bench b;
    QVERIFY(b.select());
    const QByteArray uid = b.dev.tagUid();
    // A READ returns four pages of 4 bytes from the given page on, behind the answer code and the
    // status byte.
    const QByteArray page0 = b.command(QByteArray::fromHex("40013000"));
    QCOMPARE(page0.size(), 2 + 16);
    QCOMPARE(page0.mid(2, 3), uid.left(3));
    // Page 0 holds three UID bytes and their check byte, the XOR of 88 and those three. The other
    // four UID bytes follow in page 1, which begins at index 2 + 4 = 6 of the answer.
    QCOMPARE(static_cast<quint8>(page0.at(5)),
             quint8(0x88 ^ quint8(uid[0]) ^ quint8(uid[1]) ^ quint8(uid[2])));
    QCOMPARE(page0.mid(6, 4), uid.mid(3, 4));
    // Page 8 is written and then read back through a READ that starts there, so its four bytes
    // come first after code and status.
    QCOMPARE(b.command(QByteArray::fromHex("4001A20811223344")).toHex(), QByteArray("4100"));
    QCOMPARE(b.command(QByteArray::fromHex("40013008")).mid(2, 4).toHex(), QByteArray("11223344"));
    // The UID pages are not writable.
    QCOMPARE(b.command(QByteArray::fromHex("4001A20011223344")).toHex(), QByteArray("4114"));
    // A fast read of more pages than an answer frame holds overflows the
    // reader's buffer; 62 pages still fit.
    QCOMPARE(b.command(QByteArray::fromHex("42") + QByteArray::fromHex("3A00FF")).toHex(), QByteArray("4309"));
    // Pages 00 to 3D are 62 pages or 248 bytes; with D5, code and status the body is 251 bytes,
    // which the one-byte LEN can still express.
    QCOMPARE(b.command(QByteArray::fromHex("42") + QByteArray::fromHex("3A003D")).size(), 2 + 62 * 4);
    // GET_VERSION answers an NTAG I2C's eight bytes.
    QCOMPARE(b.command(QByteArray::fromHex("4260")).size(), 2 + 8);
}

void TestNfcEngine::statusRegisterFollowsPassThrough()
{
    Bench b;
    QVERIFY(b.select());
    // Idle: RF_LOCKED and RF_FIELD_PRESENT, the SRAM may be written.
    const QByteArray status = b.wire(QByteArray::fromHex("423AEDED"));
    // ACK 6, framing 7 and the body D5 43 00 with the four bytes of the register page.
    QCOMPARE(status.size(), 20);
    QCOMPARE(b.nsReg(), 0x21);
    QVERIFY(b.writeBlock(requestHeader(ReadDir, 5, 0)));
    // Written: the block belongs to the sensor until it has taken it. A
    // plain READ of the register page shows the same byte.
    QCOMPARE(b.nsReg() & 0x21, 0x01);
    const QByteArray page = b.thru(QByteArray::fromHex("30ED"));
    // Status and 16 data bytes. Page ED comes first, so the register sits at index 3, the same
    // place nsReg() reads it from.
    QCOMPARE(page.size(), 17);
    QCOMPARE(static_cast<quint8>(page.at(3)) & 0x21, 0x01);
    QCOMPARE(b.thru(QByteArray::fromHex("30F0")).toHex(), QByteArray("14"));
    b.clock += 1;
    // 0x08 joins 0x21 once the sensor has posted its reply; readBlock() waits for the same mask
    // before it fetches a block.
    QVERIFY(b.waitFor(0x29));
    // After the host has read the last SRAM page the flag falls again.
    const QByteArray sram = b.wire(QByteArray::fromHex("423AF0FF"));
    // ACK 6, framing 7 and a 67-byte body: D5, 43, the status and the 64 bytes of the block. This
    // read takes in the last page, which is what hands the SRAM back.
    QCOMPARE(sram.size(), 80);
    QVERIFY((b.nsReg() & 0x08) == 0);
}

void TestNfcEngine::sramRefusedWhileSensorOwnsIt()
{
    Bench b;
    QVERIFY(b.select());
    // Nothing steps the clock between this write and the next one, so the sensor still owns the
    // block when the second write comes.
    QVERIFY(b.writeBlock(requestHeader(ReadDir, 5, 0)));
    // A second write before the sensor took the first one is refused.
    QCOMPARE(b.thru(QByteArray::fromHex("A6F0FF") + QByteArray(64, 'x')).toHex(), QByteArray("14"));
    // A fast write that is not the whole SRAM block is refused as well.
    b.clock += 50;
    // F0 to F0 is one page of 4 bytes, where the block runs from F0 to FF: 16 pages, 64 bytes.
    QCOMPARE(b.thru(QByteArray::fromHex("A6F0F0") + QByteArray(4, 'x')).toHex(), QByteArray("14"));
}

void TestNfcEngine::readImage()
{
    Bench b;
    QVERIFY(b.select());
    QByteArray data;
    const Reply r = b.readMessage(5, &data);
    QVERIFY(r.valid);
    QCOMPARE(r.status, quint8(0));
    // 128 bytes of information, 1024 of parameters and 4 of CRC.
    QCOMPARE(r.length, 1156);
    QCOMPARE(data.size(), 1156);
    const SensorImage image = b.dev.image();
    QCOMPARE(data.mid(128, 1024), image.bytes().mid(128, 1024));
    // 0x480 is 1152, the first byte after the parameter block. The expected value comes from the
    // bit-by-bit CRC and not from the simulator's own.
    QCOMPARE(qFromLittleEndian<quint32>(data.constData() + 0x480), crc32Seed0(data.mid(128, 1024)));
    // The information block carries the sensor's clock.
    QCOMPARE(qFromLittleEndian<quint32>(data.constData() + 32), b.dev.sensorClock());
    // Reading took 19 data blocks after the header.
    const QList<NfcSensor::Message> log = b.dev.messageLog();
    // The log counts messages and not blocks: the request, its reply header and the data blocks
    // make a single entry.
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).command, quint8(5));
}

namespace {

constexpr int kRegisters = SensorImage::ParamOffset + SensorImage::BlockLoraRegisters;  // image offset

quint32 u32At(const QByteArray &b, int at)
{
    // No bounds are checked, so four bytes must lie at and after at.
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(b.constData() + at));
}

} // namespace

// An uplink moves the counters and the data rate in the image's LoRaWAN
// registers and the link in its status block, as the tag then reads them.
void TestNfcEngine::uplinksMoveTheLink()
{
    Bench b;
    // A copy of the bytes taken before the uplinks; the checks below compare it with the state
    // after three of them.
    const QByteArray before = b.dev.image().bytes();
    QVERIFY(before.at(kRegisters + 2) != 0);  // ADR on
    QVERIFY(b.dev.uplink());
    QVERIFY(b.dev.uplink());
    QVERIFY(b.dev.uplink());
    const SensorImage image = b.dev.image();
    const QByteArray after = image.bytes();
    // The two counters move at different rates: three uplinks add 3 here and only 1 to the counter
    // four bytes on.
    QCOMPARE(u32At(after, kRegisters + 248), u32At(before, kRegisters + 248) + 3);
    QCOMPARE(u32At(after, kRegisters + 252), u32At(before, kRegisters + 252) + 1);  // every other uplink
    // With ADR on, each uplink moves the data rate one step and wraps after 5: starting from 5,
    // three uplinks end at 2.
    QCOMPARE(int(after.at(kRegisters + 186)), (before.at(kRegisters + 186) + 3) % 6);
    QCOMPARE(u32At(after, 8), u32At(after, kRegisters + 248));  // the status block's counters
    QCOMPARE(u32At(after, 12), u32At(after, kRegisters + 252));
    QVERIFY(after.at(3) != before.at(3));                       // a fresh RSSI
    // The registers lie inside the parameter block, so its CRC has to be renewed with each uplink.
    QCOMPARE(image.storedCrc(), image.computedCrc());

    // The image read through the tag carries them.
    QVERIFY(b.select());
    QByteArray data;
    QVERIFY(b.readMessage(5, &data).valid);
    // Both counters at once, four bytes each.
    QCOMPARE(data.mid(kRegisters + 248, 8), after.mid(kRegisters + 248, 8));
    // Stops at byte 32, where the sensor's clock begins; that value depends on the time of the
    // read and is left out of the comparison.
    QCOMPARE(data.left(32), after.left(32));

    // With ADR off the data rate stays.
    b.dev.editImage([](SensorImage &i) { i.setLoraRegister(2, 0); });
    const char rate = b.dev.image().bytes().at(kRegisters + 186);
    QVERIFY(b.dev.uplink());
    QCOMPARE(b.dev.image().bytes().at(kRegisters + 186), rate);
}

void TestNfcEngine::joinStartsANewSession()
{
    Bench b;
    // Makes the counters differ from zero first, so the zeros after join() show a reset and not
    // the starting state.
    QVERIFY(b.dev.uplink());
    // Clears the joined flag, so that finding 1 there afterwards is the work of join().
    b.dev.editImage([](SensorImage &i) { i.setImageByte(SensorImage::InfoStatus + 1, 0); });
    const QByteArray before = b.dev.image().bytes();
    QVERIFY(b.dev.join());
    const SensorImage image = b.dev.image();
    const QByteArray after = image.bytes();
    QVERIFY(after.mid(kRegisters + 7, 4) != before.mid(kRegisters + 7, 4));    // device address
    QVERIFY(after.mid(kRegisters + 27, 16) != before.mid(kRegisters + 27, 16));  // network session key
    QVERIFY(after.mid(kRegisters + 43, 16) != before.mid(kRegisters + 43, 16));  // application session key
    // A join derives new session values but must leave this key as it was, so it is checked for
    // being equal where the fields above must differ.
    QCOMPARE(after.mid(kRegisters + 59, 16), before.mid(kRegisters + 59, 16));   // its own application key
    QCOMPARE(after.mid(kRegisters + 248, 8), QByteArray(8, '\0'));
    QCOMPARE(int(after.at(1)), 1);                                               // joined
    QCOMPARE(after.mid(8, 8), QByteArray(8, '\0'));
    QCOMPARE(image.storedCrc(), image.computedCrc());
    QVERIFY(b.dev.join());
    // A second join has to give another address again, compared with the first join's and not with
    // the starting one.
    QVERIFY(b.dev.image().bytes().mid(kRegisters + 7, 4) != after.mid(kRegisters + 7, 4));
}

// A sensor that is off has left its network: nothing moves.
void TestNfcEngine::switchedOffSensorSendsNothing()
{
    Bench b;
    b.dev.editImage([](SensorImage &i) { i.setPowerOn(false); });
    const QByteArray before = b.dev.image().bytes();
    QVERIFY(!b.dev.uplink());
    QVERIFY(!b.dev.join());
    // The whole image is compared, so a change to any counter, address, key or status byte would
    // show, and not only a wrong return value.
    QCOMPARE(b.dev.image().bytes(), before);
}

void TestNfcEngine::readParams()
{
    Bench b;
    QVERIFY(b.select());
    QByteArray data;
    const Reply r = b.readMessage(2, &data);
    // The parameters and their CRC without the 128-byte information block, so the data starts at
    // offset 0 and the CRC sits at 1024.
    QCOMPARE(r.length, 1028);
    QCOMPARE(data.left(1024), b.dev.image().paramBlock());
    QCOMPARE(qFromLittleEndian<quint32>(data.constData() + 1024), crc32Seed0(data.left(1024)));
    // An unknown read command is refused.
    QByteArray none;
    // A refusal has status 1, at which readMessage() stops before asking for a data block.
    QCOMPARE(b.readMessage(3, &none).status, quint8(1));
}

void TestNfcEngine::badCrcFault()
{
    Bench b;
    QVERIFY(b.dev.setFault(QStringLiteral("badCrc")));
    QVERIFY(b.select());
    QByteArray data;
    QCOMPARE(b.readMessage(5, &data).length, 1156);
    // The length still reads 1156, so a host notices the fault only by working out the CRC itself.
    QVERIFY(qFromLittleEndian<quint32>(data.constData() + 0x480) != crc32Seed0(data.mid(128, 1024)));
    // The sensor's own image is intact.
    QCOMPARE(b.dev.image().storedCrc(), crc32Seed0(b.dev.image().paramBlock()));
}

void TestNfcEngine::writeParamsApplied()
{
    Bench b;
    QVERIFY(b.select());
    // Starts from the device's own image, so the two intervals are the only parameters the write
    // changes.
    SensorImage edited = b.dev.image();
    edited.setBlockU16(SensorImage::BlockCollectInterval, 60);
    edited.setBlockU16(SensorImage::BlockReportInterval, 1200);
    const HostSide::WriteResult w = b.writeMessage(1, paramsForWrite(edited), kPassword);
    QVERIFY(w.first.valid);
    QCOMPARE(w.first.status, quint8(0));
    // The first reply echoes the announced length, here 1024 + 4 + 1 + 1. writeMessage() sends the
    // data only when the two agree.
    QCOMPARE(w.first.length, 1030);
    QVERIFY(w.finalSeen);
    QCOMPARE(w.final.status, quint8(0));
    QCOMPARE(w.final.length, 1030);
    QCOMPARE(b.dev.image().collectInterval(), quint16(60));
    QCOMPARE(b.dev.image().reportInterval(), quint16(1200));
    // The last of the 1030 bytes, which paramsForWrite() sets to 1 by default.
    QCOMPARE(b.dev.lastCommandByte(), 1);
    QCOMPARE(b.dev.messageLog().last().data.size(), 1030);
}

void TestNfcEngine::writeParamsBadCrcRefused()
{
    Bench b;
    QVERIFY(b.select());
    const SensorImage before = b.dev.image();
    SensorImage edited = before;
    edited.setBlockU16(SensorImage::BlockReportInterval, 1200);
    QByteArray data = paramsForWrite(edited);
    // Index 1024 is the first byte of the CRC, so the parameters themselves stay valid and the
    // refusal can come only from the check.
    data[1024] = static_cast<char>(data.at(1024) ^ 0x01);
    const HostSide::WriteResult w = b.writeMessage(1, data, kPassword);
    // The first reply judges the header alone. The bad CRC shows in the final reply, after all 17
    // data blocks have arrived.
    QCOMPARE(w.first.status, quint8(0));
    QVERIFY(w.finalSeen);
    QCOMPARE(w.final.status, quint8(1));
    // A refused write must leave the old parameters whole, the changed interval included.
    QCOMPARE(b.dev.image().paramBlock(), before.paramBlock());
}

void TestNfcEngine::wrongPassword_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("fault");
    QTest::addColumn<quint8>("status");
    QTest::newRow("right") << kPassword << false << quint8(0);
    QTest::newRow("wrong") << QByteArray("654321") << false << quint8(3);
    // Five characters leave the sixth password byte of the header at zero, so a matching beginning
    // is not enough.
    QTest::newRow("prefix only") << QByteArray("12345") << false << quint8(3);
    QTest::newRow("right but refused by fault") << kPassword << true << quint8(3);
}

void TestNfcEngine::wrongPassword()
{
    QFETCH(QByteArray, password);
    QFETCH(bool, fault);
    QFETCH(quint8, status);
    Bench b;
    if (fault)
        QVERIFY(b.dev.setFault(QStringLiteral("wrongPassword")));
    QVERIFY(b.select());
    QVERIFY(b.dev.powerOn());
    // A message without data has its whole outcome in the first reply, so there is no final one to
    // look at.
    const HostSide::WriteResult w = b.writeMessage(3, QByteArray(), password);
    QVERIFY(w.first.valid);
    QCOMPARE(w.first.status, status);
    // The sensor switches off only with status 0; any refusal leaves it on.
    QCOMPARE(b.dev.powerOn(), status != 0);
}

void TestNfcEngine::powerSwitch()
{
    Bench b;
    QVERIFY(b.select());
    QCOMPARE(b.writeMessage(3, QByteArray(), kPassword).first.status, quint8(0));
    QVERIFY(!b.dev.powerOn());
    // The switch is kept in the parameter block as well, so the flag changes and the CRC has to be
    // renewed along with it.
    QCOMPARE(b.dev.image().blockByte(SensorImage::BlockPower), quint8(0));
    QCOMPARE(b.dev.image().storedCrc(), crc32Seed0(b.dev.image().paramBlock()));
    QCOMPARE(b.writeMessage(2, QByteArray(), kPassword).first.status, quint8(0));
    QVERIFY(b.dev.powerOn());
    // The image read afterwards shows the flag.
    QByteArray data;
    b.readMessage(5, &data);
    // Byte 151 of the parameter block, which starts 128 bytes into the image, this time as the
    // host reads it through the tag.
    QCOMPARE(static_cast<quint8>(data.at(128 + 151)), quint8(1));
}

void TestNfcEngine::setTime()
{
    Bench b;
    QVERIFY(b.select());
    const quint32 t = 1767225600; // 2026-01-01 00:00:00 UTC
    // Time and zone travel in the header itself, at bytes 21 to 26, and the message has no data.
    QCOMPARE(b.writeMessage(12, QByteArray(), kPassword, t, 55).first.status, quint8(0));
    QCOMPARE(b.dev.sensorClock(), t);
    QCOMPARE(b.dev.sensorZone(), qint16(55));
    QCOMPARE(b.dev.timeSetCount(), 1);
    // The clock runs on from the time that was set. Polling adds some milliseconds as well, but
    // only whole seconds show, so the result is exactly t + 61.
    b.clock += 61000;
    QCOMPARE(b.dev.sensorClock(), t + 61);
    QByteArray data;
    b.readMessage(5, &data);
    QCOMPARE(qFromLittleEndian<quint32>(data.constData() + 32), t + 61);
}

void TestNfcEngine::factoryReset()
{
    Bench b;
    // Moves the interval away from its factory value, so that finding 600 afterwards shows the
    // reset took place.
    b.dev.editImage([](SensorImage &img) { img.setBlockU16(SensorImage::BlockReportInterval, 5); });
    const QString serial = b.dev.image().serialNumber();
    QVERIFY(b.select());
    QCOMPARE(b.writeMessage(7, QByteArray(), kPassword).first.status, quint8(0));
    QCOMPARE(b.dev.factoryResetCount(), 1);
    QCOMPARE(b.dev.image().reportInterval(), quint16(600));
    // The reset restores settings but must keep what identifies the device.
    QCOMPARE(b.dev.image().serialNumber(), serial);
}

void TestNfcEngine::firmwareReassembled()
{
    Bench b;
    QVERIFY(b.select());
    QByteArray image(1032, '\0');
    // Gives 03, 0A, 11 and so on. The pattern repeats only after 256 bytes, so a lost block or two
    // neighbouring ones in the wrong order show in the comparison.
    for (int i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 7 + 3);
    // The firmware comes in two messages, 32 bytes and then 1000, each acknowledged on its own.
    // The count stays 0 until the second one completes the 1032 bytes.
    HostSide::WriteResult w = b.writeMessage(4, image.left(32), kPassword);
    QCOMPARE(w.first.length, 32);
    QCOMPARE(w.final.status, quint8(0));
    QCOMPARE(b.dev.firmwareCount(), 0);
    w = b.writeMessage(4, image.mid(32), kPassword);
    QCOMPARE(w.first.length, 1000);
    QCOMPARE(w.final.status, quint8(0));
    QCOMPARE(b.dev.firmwareCount(), 1);
    QCOMPARE(b.dev.firmware(), image);
    // The digest is taken over the joined bytes, so it matches only if both parts were put
    // together in order.
    QCOMPARE(b.dev.firmwareDigest(), QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
}

void TestNfcEngine::upgradeStartChecksPassword()
{
    Bench b;
    QVERIFY(b.select());
    // Here the password travels in the data and the header carries none. Twelve bytes whose first
    // six are wrong are refused although the last six are right, and only the final reply can say
    // so, as the header alone gives no reason to refuse.
    HostSide::WriteResult w = b.writeMessage(8, QByteArray("000000") + kPassword, QByteArray());
    QCOMPARE(w.first.status, quint8(0));
    QCOMPARE(w.final.status, quint8(3));
    QVERIFY(!b.dev.upgradeArmed());
    w = b.writeMessage(8, kPassword + kPassword, QByteArray());
    QCOMPARE(w.final.status, quint8(0));
    QVERIFY(b.dev.upgradeArmed());
}

void TestNfcEngine::wrongFirstReplyLength()
{
    Bench b;
    QVERIFY(b.dev.setFault(QStringLiteral("wrongFirstReplyLength")));
    QVERIFY(b.select());
    const HostSide::WriteResult w = b.writeMessage(1, paramsForWrite(b.dev.image()), kPassword);
    QCOMPARE(w.first.status, quint8(0));
    // One less than the 1030 announced. writeMessage() sees the mismatch and returns before
    // sending a data block.
    QCOMPARE(w.first.length, 1029);
    // The sensor still waits for the data the host never sends; the next
    // reader cycle starts it afresh.
    QVERIFY(b.select());
    // With no data the announced length is 0 and the fault answers 1, so a wrong echo shows even
    // where nothing follows.
    QCOMPARE(b.writeMessage(3, QByteArray(), kPassword).first.length, 1);
    QVERIFY(b.select());
    QByteArray data;
    // The fault reaches read replies too and stays active over several messages: 1155 in place of
    // 1156.
    QCOMPARE(b.readMessage(5, &data).length, 1155);
}

// A header whose length has the top bit set is refused with the length
// echoed bit for bit, with or without the wrong-echo fault.
void TestNfcEngine::hugeLengthEchoed_data()
{
    QTest::addColumn<quint8>("command");
    QTest::addColumn<quint32>("length");
    QTest::addColumn<bool>("wrongEcho");
    QTest::newRow("firmware 0x80000000") << quint8(4) << 0x80000000u << false;
    // The fault normally changes the echoed length, so the rows with it check that a refused
    // length is left alone.
    QTest::newRow("firmware 0x80000000 wrong echo") << quint8(4) << 0x80000000u << true;
    QTest::newRow("params 0xFFFFFFFF wrong echo") << quint8(1) << 0xFFFFFFFFu << true;
    QTest::newRow("power 0x80000001 wrong echo") << quint8(3) << 0x80000001u << true;
}

void TestNfcEngine::hugeLengthEchoed()
{
    QFETCH(quint8, command);
    QFETCH(quint32, length);
    QFETCH(bool, wrongEcho);
    Bench b;
    if (wrongEcho)
        QVERIFY(b.dev.setFault(QStringLiteral("wrongFirstReplyLength")));
    QVERIFY(b.select());
    // The header is sent by hand because writeMessage() announces the size of real data and could
    // not claim such a length.
    QVERIFY(b.writeBlock(requestHeader(WriteDir, command, length, kPassword)));
    const Reply first = parseReply(b.readBlock());
    QVERIFY(first.valid);
    QCOMPARE(first.status, quint8(1));
    // Reply holds the length as signed, so 0x80000000 arrives as -2147483648 and is turned back
    // before comparing.
    QCOMPARE(quint32(first.length), length);
    // The sensor is idle again: a read that follows works.
    QVERIFY(b.select());
    QByteArray data;
    // The wrong echo is still switched on in three of the rows, which makes an ordinary read
    // announce one byte less.
    QCOMPARE(b.readMessage(5, &data).length, wrongEcho ? 1155 : 1156);
}

void TestNfcEngine::noFinalReply()
{
    Bench b;
    QVERIFY(b.dev.setFault(QStringLiteral("noFinalReply")));
    QVERIFY(b.select());
    SensorImage edited = b.dev.image();
    edited.setBlockU16(SensorImage::BlockReportInterval, 900);
    const HostSide::WriteResult w = b.writeMessage(1, paramsForWrite(edited), kPassword);
    QCOMPARE(w.first.status, quint8(0));
    // readBlock() has used up its 200 polls without seeing a block, so the host cannot tell from
    // this whether the write took effect.
    QVERIFY(!w.finalSeen);
    // The data arrived all the same.
    QCOMPARE(b.dev.image().reportInterval(), quint16(900));
    // -1 is no status the sensor sends; it marks a message whose final reply was never given.
    QCOMPARE(b.dev.messageLog().last().finalStatus, -1);
}

void TestNfcEngine::noCommandReply_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("power off") << 3;
    QTest::newRow("factory reset") << 7;
    QTest::newRow("clock") << 12;
}

// A message without data is acted on as its header comes, and never answered.
void TestNfcEngine::noCommandReply()
{
    QFETCH(int, command);
    Bench b;
    // Set to 5 so that only the factory reset row, which restores 600, changes it.
    b.dev.editImage([](SensorImage &img) { img.setBlockU16(SensorImage::BlockReportInterval, 5); });
    QVERIFY(b.dev.setFault(QStringLiteral("noCommandReply")));
    QVERIFY(b.select());
    const quint32 t = 1767225600;
    // Header and reply are handled one by one here, to show that no block at all is posted within
    // the 200 polls of readBlock().
    QVERIFY(b.writeBlock(requestHeader(WriteDir, quint8(command), 0, kPassword, t, 10)));
    QVERIFY(b.readBlock().isEmpty());
    // Each row expects its own effect and the absence of the other two, so a command that did more
    // than it should would be caught.
    QCOMPARE(b.dev.powerOn(), command != 3);
    QCOMPARE(b.dev.factoryResetCount(), command == 7 ? 1 : 0);
    QCOMPARE(b.dev.image().reportInterval(), quint16(command == 7 ? 600 : 5));
    QCOMPARE(b.dev.timeSetCount(), command == 12 ? 1 : 0);
    QCOMPARE(int(b.dev.messageLog().last().command), command);
    QVERIFY(b.dev.messageLog().last().unanswered);
    // A message with data still gets its answers, and the sensor is idle
    // for the next message.
    SensorImage edited = b.dev.image();
    // Built on the state the command left behind. In the power-off row this also shows that a
    // sensor that is switched off still takes parameters.
    edited.setBlockU16(SensorImage::BlockReportInterval, 900);
    const HostSide::WriteResult w = b.writeMessage(1, paramsForWrite(edited), kPassword);
    QCOMPARE(w.first.status, quint8(0));
    QVERIFY(w.finalSeen);
    QCOMPARE(w.final.status, quint8(0));
    QCOMPARE(b.dev.image().reportInterval(), quint16(900));
}

void TestNfcEngine::slowPosting()
{
    Bench b;
    // The timing is copied, changed in one value and set back, so the other delays stay as they
    // were.
    NfcSensor::Timing t = b.dev.sensorTiming();
    t.slowPostingMs = 400;
    b.dev.setSensorTiming(t);
    QVERIFY(b.dev.setFault(QStringLiteral("slowPosting")));
    QVERIFY(b.select());
    QVERIFY(b.writeBlock(requestHeader(ReadDir, 5, 0)));
    // A host that polls 100 times a millisecond apart gives up...
    QVERIFY(b.readBlock(100).isEmpty());
    // ...one that waits long enough gets the reply.
    const Reply r = parseReply(b.readBlock(400));
    // The 100 polls that failed count as well: together with up to 400 more they pass the delay of
    // 400 ms.
    QVERIFY(r.valid);
    QCOMPARE(r.length, 1156);
}

void TestNfcEngine::tagRemovedMidRead()
{
    Bench b;
    QVERIFY(b.dev.setFault(QStringLiteral("tagRemovedMidRead")));
    QVERIFY(b.select());
    QByteArray data;
    const Reply r = b.readMessage(5, &data);
    // The header arrived before the tag went, so it still announces the full length. A host has to
    // compare it with the size of the data.
    QCOMPARE(r.length, 1156);
    // One data block came through; the next readBlock() returned nothing, which ended the loop in
    // readMessage().
    QCOMPARE(data.size(), 64);
    QVERIFY(!b.dev.tagPresent());
    // Without the tag the status read times out and detection finds nothing.
    QCOMPARE(b.thru(QByteArray::fromHex("3AEDED")).toHex(), QByteArray("01"));
    QCOMPARE(b.wire(QByteArray::fromHex("4A0100")), ackFrame());
    // The fault was used up: with the tag back, a whole read works.
    b.dev.setTagPresent(true);
    QVERIFY(b.select());
    QCOMPARE(b.readMessage(5, &data).length, 1156);
    // readMessage() clears data first, so the 64 bytes of the broken read are not counted again.
    QCOMPARE(data.size(), 1156);
}

void TestNfcEngine::removedTagComesBack()
{
    NfcReaderOptions opts;
    // Brings the tag back by itself 5000 ms after its removal; without this option it stays away
    // until setTagPresent() is called.
    opts.tagReturnMs = 5000;
    opts.faults << QStringLiteral("tagRemovedMidRead");
    Bench b(opts);
    QSignalSpy later(&b.dev, &NfcReaderDevice::unsolicitedOutput);
    QVERIFY(b.select());
    QByteArray data;
    b.readMessage(5, &data);
    QVERIFY(!b.dev.tagPresent());
    // The host looks for the tag while it is away; the reader keeps looking.
    QCOMPARE(b.wire(QByteArray::fromHex("4A0100")), ackFrame());
    b.clock += 1000;
    // No frame arrives here, so service() has to be called for the device to notice that time has
    // passed. After 1000 ms the tag is not due yet.
    b.dev.service();
    QCOMPARE(later.count(), 0);
    QVERIFY(!b.dev.tagPresent());
    b.clock += 5000;
    b.dev.service();
    QVERIFY(b.dev.tagPresent());
    // The detection begun while the tag was away is answered now, without the host sending
    // anything.
    QCOMPARE(later.count(), 1);
    QVERIFY(answerData(ackFrame() + later.at(0).at(0).toByteArray()).startsWith(QByteArray::fromHex("4B0101")));
}

void TestNfcEngine::tagRemovedMidWrite()
{
    Bench b;
    QVERIFY(b.dev.setFault(QStringLiteral("tagRemovedMidWrite")));
    QVERIFY(b.select());
    const SensorImage before = b.dev.image();
    SensorImage edited = before;
    edited.setBlockU16(SensorImage::BlockReportInterval, 1800);
    // The header was accepted, so the tag is lost among the data blocks and the write ends early.
    const HostSide::WriteResult w = b.writeMessage(1, paramsForWrite(edited), kPassword);
    QCOMPARE(w.first.status, quint8(0));
    QVERIFY(!w.finalSeen);
    QVERIFY(!b.dev.tagPresent());
    // Parameters are taken over only from a complete message, so one cut short changes nothing.
    QCOMPARE(b.dev.image().paramBlock(), before.paramBlock());
}

void TestNfcEngine::silentReader()
{
    Bench b;
    QVERIFY(b.dev.setFault(QStringLiteral("silentReader")));
    // Not even an ACK comes back, unlike a detection without a tag, which is at least
    // acknowledged.
    QCOMPARE(b.dev.receiveFromHost(hostFrame(QByteArray::fromHex("1401"))), QByteArray());
    QCOMPARE(b.dev.receiveFromHost(hostFrame(QByteArray::fromHex("02"))), QByteArray());
    // The command was not carried out either, so the fault drops requests and does not merely hold
    // back answers.
    QVERIFY(!b.dev.samConfigured());
    QVERIFY(b.dev.setFault(QStringLiteral("silentReader"), false));
    QCOMPARE(b.command(QByteArray::fromHex("02")).toHex(), QByteArray("0332010607"));
}

void TestNfcEngine::faultNamesAreKnown()
{
    Bench b;
    // Switches on every listed fault at the same time; the names come from the device, so a new
    // one is covered without a change here.
    for (const QString &name : NfcReaderDevice::faultNames())
        QVERIFY2(b.dev.setFault(name), qPrintable(name));
    // Equal counts mean that no two names stand for the same fault.
    QCOMPARE(b.dev.activeFaults().size(), NfcReaderDevice::faultNames().size());
    QVERIFY(!b.dev.setFault(QStringLiteral("noSuchFault")));
    b.dev.clearFaults();
    QVERIFY(b.dev.activeFaults().isEmpty());
    // Arming the two tag-removal faults must not take the tag away by itself; that happens only
    // during a message.
    QVERIFY(b.dev.tagPresent());
}

// Each row names a model, the product name its image should hold and the key by which it should be
// recognised.
void TestNfcEngine::modelsCarryTheirKeys_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("productName");
    QTest::addColumn<QString>("key");
    QTest::newRow("soil") << "SV500-VF8" << "SV500" << "VF8";
    QTest::newRow("distance") << "SV500-WQN" << "SV500" << "WQN";
    QTest::newRow("liquid") << "SV500-FJR" << "SV500" << "FJR";
    QTest::newRow("par") << "SV500-PAR" << "SV500" << "PAR";
    QTest::newRow("co2") << "SV500-CO2" << "SV500" << "CO2";
    QTest::newRow("conductivity") << "SV500-TYW70" << "SV500" << "TYW70";
    QTest::newRow("pm25") << "SV500-PM25" << "SV500" << "PM25";
    QTest::newRow("temperature") << "SV800-KD400" << "SV800" << "KD400";
    QTest::newRow("illuminance") << "SV500-BXH" << "SV500" << "BXH";
    QTest::newRow("pressure") << "SV500-JJ" << "SV500" << "JJ";
    QTest::newRow("temperature humidity") << "SV800-D4" << "SV800" << "D4";
    QTest::newRow("hb400") << "HB400" << "HB400" << "HB400";
    QTest::newRow("hb407") << "HB407" << "HB407" << "HB407";
}

void TestNfcEngine::modelsCarryTheirKeys()
{
    QFETCH(QString, model);
    QFETCH(QString, productName);
    QFETCH(QString, key);
    const SensorModel *m = SensorModel::find(model);
    // find() gives a pointer, and this check ends the test before a null one would be dereferenced
    // below.
    QVERIFY(m);
    const SensorImage img(*m);
    QCOMPARE(img.productName(), productName);
    // Product name and part number as the image holds them; the key must be
    // found in "product-part number" and no key listed before it.
    QString pn;
    // The part number is laid out in two ways. In SV models it starts with a 9-byte field, takes
    // up to three more where they are not empty, and ends with a 5-byte one.
    if (productName.contains(QLatin1String("SV"))) {
        pn = QString::fromLatin1(img.blockText(SensorImage::BlockSv92, 9));
        for (int off : {int(SensorImage::BlockSv101), int(SensorImage::BlockSv110), int(SensorImage::BlockSv119)}) {
            const QByteArray f = img.blockText(off, 9);
            if (!f.isEmpty())
                pn += QLatin1Char('-') + QString::fromLatin1(f);
        }
        pn += QLatin1Char('-') + QString::fromLatin1(img.blockText(SensorImage::BlockPn72, 5));
    } else {
        // Here the first two fields, of 3 and 5 bytes, join without a dash. The four after them
        // each add one, even when the field is empty.
        pn = QString::fromLatin1(img.blockText(SensorImage::BlockPn69, 3) + img.blockText(SensorImage::BlockPn72, 5));
        for (int off : {int(SensorImage::BlockPn64), int(SensorImage::BlockPn77), int(SensorImage::BlockPn82),
                        int(SensorImage::BlockPn87)})
            pn += QLatin1Char('-') + QString::fromLatin1(img.blockText(off, 5));
    }
    QCOMPARE(pn, m->partNumber());
    const QString modelName = productName + QLatin1Char('-') + pn;
    // The order matters: KD400 contains D4, so D4 has to come last or the temperature model would
    // be taken for the temperature and humidity one.
    const QStringList keys = {"VF8", "WQN", "FJR", "PAR", "CO2", "TYW70", "PM25", "KD400",
                              "BXH", "JJ", "HB400", "HB407", "D4"};
    QString first;
    for (const QString &k : keys) {
        // The first match wins, so the key expected in the row must be found before any other that
        // the name happens to contain.
        if (modelName.contains(k)) {
            first = k;
            break;
        }
    }
    QCOMPARE(first, key);
    QCOMPARE(img.serialNumber().size(), 16);
    // A new image must already carry a valid CRC, without an edit having renewed it first.
    QCOMPARE(img.storedCrc(), crc32Seed0(img.paramBlock()));
    QVERIFY(img.powerOn());
    QCOMPARE(img.regionIndex(), quint8(4));
}

// Runs with a core application and no GUI, which is enough for a device driven in-process. The moc
// file is included after it because the class with Q_OBJECT is defined in a source file and not in
// a header.
QTEST_GUILESS_MAIN(TestNfcEngine)
#include "tst_nfcengine.moc"
