// The PN532 reader driver, the tag message exchange and the local responder
// of the link, against the simulated reader and sensor on a real
// pseudo-terminal.

#include "readerline.h"

#include "link/localresponder.h"
#include "link/nfcimage.h"
#include "link/nfcmessage.h"
#include "link/qdvp.h"
#include "link/timingpolicy.h"
#include "tests/support/testtime.h"
#include "worker/settingspath.h"

#include "simulator.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <vector>

namespace {

const QByteArray kPassword = "123456";

const uint8_t *u8(const QByteArray &bytes)
{
    return reinterpret_cast<const uint8_t *>(bytes.constData());
}

// A reader answer frame with correct checksums, acknowledgement first.
QByteArray ackAndAnswer(const QByteArray &codeAndData)
{
    QByteArray body = QByteArray(1, char(0xD5)) + codeAndData;
    QByteArray frame = QByteArray::fromHex("0000FF00FF000000FF");
    frame.append(char(uint8_t(body.size())));
    frame.append(char(uint8_t(0x100 - body.size())));
    frame.append(body);
    uint8_t sum = 0;
    for (char c : body)
        sum = uint8_t(sum + uint8_t(c));
    frame.append(char(uint8_t(0x100 - sum)));
    frame.append('\0');
    return frame;
}

// The waits of the message layer in a trace (the reader's own pauses vary
// with how often the tag had to be polled).
QList<int> messageWaits(const QVector<LinkWait> &trace)
{
    QList<int> waits;
    for (const LinkWait &w : trace)
        if (w.wait >= Timing::NfcReadEndPause && w.wait <= Timing::NfcFirmwarePause)
            waits << w.wait;
    return waits;
}

QByteArray slice(const std::vector<uint8_t> &bytes, int offset, int size)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()) + offset, size);
}

int countOf(const QVector<LinkWait> &trace, Timing::Wait wait)
{
    int n = 0;
    for (const LinkWait &w : trace)
        n += w.wait == wait ? 1 : 0;
    return n;
}

} // namespace

class TestNfcReader : public QObject
{
    Q_OBJECT

private:
    // One simulated reader on its own pseudo-terminal and a link with the
    // port open at 115200 8N1.
    struct Bench {
        Simulator sim;
        NfcReaderDevice *device = nullptr;
        ReaderLine *line = nullptr;  // only when the test reshapes the reader's output
        SimPort *port = nullptr;
        qdvp link;
        explicit Bench(const NfcReaderOptions &options = {}, bool reshaping = false)
        {
            SimPort *simPort = nullptr;
            if (reshaping) {
                line = new ReaderLine(options);
                if (!sim.addPort(line))
                    return;
                device = &line->reader;
                simPort = line;
            } else {
                NfcSimPort *nfc = sim.addNfcReader(options);
                if (!nfc)
                    return;
                device = nfc->device();
                simPort = nfc;
            }
            port = simPort;
            QSerialPort *port = link.serialPort();
            port->setPortName(simPort->path());
            port->setBaudRate(115200);
            port->open(QIODevice::ReadWrite);
        }
        bool ready() const { return device && link.serialPort()->isOpen(); }
        NfcReaderDevice &reader() { return *device; }
        // Reader set-up and tag detection, as every NFC operation begins.
        bool select() { return link.pn532_sam_configuration() == 0 && link.pn532_in_list_passive_target() == 0; }
        QStringList commandsSent() const
        {
            QStringList names;
            for (const Pn532Reader::Request &r : device->requestLog())
                names << Pn532Reader::commandName(r.command);
            return names;
        }
    };

    QTemporaryDir settingsDir;

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void detection_data();
    void detection();
    void releaseAfterFailedDetection_data();
    void releaseAfterFailedDetection();
    void readerSilentMidExchange();
    void noReader();
    void answerCollection_data();
    void answerCollection();
    void corruptAnswer_data();
    void corruptAnswer();
    void answerOfAnotherCommand_data();
    void answerOfAnotherCommand();
    void noiseThenRetry();
    void stickyFlagsCleared();

    void readImage();
    void readImageBadCrc();
    void refusedReadKeepsImageAndFails_data();
    void refusedReadKeepsImageAndFails();
    void readParams();
    void announcedLengthBeyondBuffer();
    void writeParams();
    void writeResults_data();
    void writeResults();
    void tagRemoved_data();
    void tagRemoved();
    void commandsWithoutData();
    void firmware();

    void waitSequence_data();
    void waitSequence();
    void finalReplyWaitSetting_data();
    void finalReplyWaitSetting();

    void responderAnswersFromImage();
    void responderEditsReachSensor();
    void responderLoginAndSilentSet();
    void responderSetResult_data();
    void responderSetResult();
    void responderRegionName();
};

void TestNfcReader::initTestCase()
{
    QVERIFY(settingsDir.isValid());
    qRegisterMetaType<uint32_t>("uint32_t");
    SettingsPath::setDirectory(settingsDir.path());
}

void TestNfcReader::init()
{
    Timing::reset();
    Timing::setScale(0.01);
    // A bound on the reader's answer, not a pause: generous, so a busy
    // machine does not turn a late answer into a missing one.
    Timing::set(Timing::ReaderReadWait, TestTime::ms(300));
    // So is the wait for the bytes written to the reader to leave.
    Timing::set(Timing::ReaderWriteWait, TestTime::ms(3000));
    QFile::remove(SettingsPath::filePath());
}

void TestNfcReader::cleanupTestCase()
{
    Timing::reset();
    SettingsPath::setDirectory(QString());
}

void TestNfcReader::detection_data()
{
    QTest::addColumn<bool>("tagPresent");
    QTest::addColumn<int>("result");
    QTest::newRow("tag with a 7-byte uid") << true << 0;
    QTest::newRow("no tag") << false << 1;
}

void TestNfcReader::detection()
{
    QFETCH(bool, tagPresent);
    QFETCH(int, result);
    NfcReaderOptions options;
    options.tagPresent = tagPresent;
    Bench bench(options);
    QVERIFY(bench.ready());
    QCOMPARE(bench.link.pn532_sam_configuration(), 0);
    QVERIFY(bench.link.isSamConfigured());
    QCOMPARE(bench.link.pn532_in_list_passive_target(), result);
    QCOMPARE(bench.link.isTargetPresent(), result == 0);
    QCOMPARE(bench.reader().tagUid().size(), 7);
    QCOMPARE(bench.commandsSent().contains(QStringLiteral("InRelease")), result != 0);
}

void TestNfcReader::releaseAfterFailedDetection_data()
{
    QTest::addColumn<QByteArray>("answer");  // the reader's InListPassiveTarget answer
    // Zero targets (16 bytes with the acknowledgement): a stop count, but no tag.
    QTest::newRow("zero targets") << QByteArray::fromHex("4B00");
    // A tag with a 4-byte UID: 25 bytes never reach a stop count.
    QTest::newRow("4-byte uid") << QByteArray::fromHex("4B01010004000804A1B2C3");
}

void TestNfcReader::releaseAfterFailedDetection()
{
    QFETCH(QByteArray, answer);
    Bench bench({}, true);
    QVERIFY(bench.ready());
    bench.line->reshape([answer](quint8 command, const QByteArray &out) {
        return command == 0x4A ? ackAndAnswer(answer) : out;
    });
    Timing::set(Timing::ReaderReadWait, 30);
    QCOMPARE(bench.link.pn532_sam_configuration(), 0);
    bench.link.setWaitTrace(true);
    QCOMPARE(bench.link.pn532_in_list_passive_target(), 1);
    QVERIFY(!bench.link.isTargetPresent());
    QCOMPARE(bench.commandsSent(), (QStringList{"SAMConfiguration", "InListPassiveTarget", "InRelease"}));
    // The reader confirmed the release: it is no longer configured, and the
    // release pause was taken.
    QVERIFY(!bench.link.isSamConfigured());
    const QVector<LinkWait> trace = bench.link.takeWaitTrace();
    QCOMPARE(countOf(trace, Timing::ReaderReleasePause), 1);
    QCOMPARE(countOf(trace, Timing::ReaderTagSettle), 0);
}

void TestNfcReader::noReader()
{
    NfcReaderOptions options;
    options.faults << QStringLiteral("silentReader");
    Bench bench(options);
    QVERIFY(bench.ready());
    Timing::set(Timing::ReaderReadWait, 20);
    QCOMPARE(bench.link.pn532_sam_configuration(), 1);
    QVERIFY(!bench.link.isSamConfigured());
    // Detection gives up too, and its release finds no reader either.
    QCOMPARE(bench.link.pn532_in_list_passive_target(), 1);
    QCOMPARE(bench.link.pn532_deinit(), 1);
}

void TestNfcReader::readerSilentMidExchange()
{
    // The reader stops answering after the tag was selected: the transfer
    // gives up at the first unanswered poll instead of polling on.
    Bench bench;
    QVERIFY(bench.ready());
    QVERIFY(bench.select());
    QVERIFY(bench.reader().setFault("silentReader"));
    Timing::set(Timing::ReaderReadWait, 20);
    bench.link.setWaitTrace(true);
    const QByteArray block(64, 'x');
    QCOMPARE(bench.link.ntag_write_sram(u8(block), 64), 1);
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    QCOMPARE(bench.link.pn532_recv_data(image.data(), 64), 1);
    QCOMPARE(bench.link.nfc_read_image(image.data()), 1);
    const QVector<LinkWait> trace = bench.link.takeWaitTrace();
    QCOMPARE(countOf(trace, Timing::TagWriteStep), 0);
    QCOMPARE(countOf(trace, Timing::TagReadStep), 0);
    QCOMPARE(countOf(trace, Timing::ReaderWritePause), 3);
}

void TestNfcReader::answerCollection_data()
{
    QTest::addColumn<int>("samSplit");   // where the SAMConfiguration answer (15 bytes) is cut
    QTest::addColumn<int>("sramSplit");  // where each SRAM block answer (80 bytes) is cut
    QTest::addColumn<int>("readResult");
    // Acknowledgement (6) and answer (9): counts 6, then 15.
    QTest::newRow("ack, then answer") << 6 << 40 << 0;
    QTest::newRow("in the middle of the answer") << 10 << 70 << 0;
    QTest::newRow("one byte, then the rest") << 1 << 1 << 0;
    QTest::newRow("in one piece") << 0 << 0 << 0;
    // Only the count decides: a first piece of 16 bytes is a complete
    // answer to the driver, which then finds it cut and fails the block.
    QTest::newRow("a piece that reaches a stop count") << 6 << 16 << 1;
}

void TestNfcReader::answerCollection()
{
    QFETCH(int, samSplit);
    QFETCH(int, sramSplit);
    QFETCH(int, readResult);
    Bench bench({}, true);
    QVERIFY(bench.ready());
    Timing::set(Timing::ReaderReadWait, 100);
    bench.line->splitAnswers(samSplit, 30);
    QCOMPARE(bench.link.pn532_sam_configuration(), 0);
    QVERIFY(bench.link.isSamConfigured());
    QCOMPARE(bench.link.pn532_in_list_passive_target(), 0);
    bench.line->splitAnswers(sramSplit, 30);
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    QCOMPARE(bench.link.nfc_read_image(image.data()), readResult);
    if (readResult == 0)
        QCOMPARE(slice(image, NFC_PARAM_OFFSET, 16), bench.reader().image().bytes().mid(NFC_PARAM_OFFSET, 16));
}

void TestNfcReader::corruptAnswer_data()
{
    QTest::addColumn<int>("offset");  // in the SAMConfiguration answer, after the acknowledgement
    QTest::addColumn<int>("result");
    QTest::newRow("bad lcs") << 4 << 1;
    QTest::newRow("bad tfi") << 5 << 1;
    QTest::newRow("bad dcs") << 7 << 1;
    QTest::newRow("bad start code") << 2 << 1;
    QTest::newRow("only the acknowledgement") << -1 << 1;
}

void TestNfcReader::corruptAnswer()
{
    QFETCH(int, offset);
    QFETCH(int, result);
    Bench bench({}, true);
    QVERIFY(bench.ready());
    Timing::set(Timing::ReaderReadWait, 20);
    bench.line->reshape([offset](quint8 command, const QByteArray &out) {
        if (command != 0x14)
            return out;
        if (offset < 0)
            return out.left(6);
        QByteArray bad = out;
        bad[6 + offset] = char(bad.at(6 + offset) ^ 0x01);
        return bad;
    });
    QCOMPARE(bench.link.pn532_sam_configuration(), result);
    QVERIFY(!bench.link.isSamConfigured());
}

void TestNfcReader::answerOfAnotherCommand_data()
{
    QTest::addColumn<int>("command");   // answered with a detection that lists no tag
    QTest::addColumn<bool>("configuredBefore");
    QTest::newRow("SAMConfiguration, the reader configured before") << 0x14 << true;
    QTest::newRow("InRelease, the reader not configured") << 0x52 << false;
}

// An answer of another command completes no exchange: a configuration or a
// release an earlier exchange reported does not stand in for it.
void TestNfcReader::answerOfAnotherCommand()
{
    QFETCH(int, command);
    QFETCH(bool, configuredBefore);
    Bench bench({}, true);
    QVERIFY(bench.ready());
    Timing::set(Timing::ReaderReadWait, 100);
    if (configuredBefore)
        QCOMPARE(bench.link.pn532_sam_configuration(), 0);
    QCOMPARE(bench.link.isSamConfigured(), configuredBefore);
    bench.line->reshape([command](quint8 c, const QByteArray &out) {
        return c == command ? ackAndAnswer(QByteArray::fromHex("4B00")) : out;
    });
    if (command == 0x14)
        QCOMPARE(bench.link.pn532_sam_configuration(), 1);
    else
        QCOMPARE(bench.link.pn532_deinit(), 1);
}

// Noise on the line garbles one answer: the reader's real answer comes
// after it and waits on the line. The next exchange starts without it.
void TestNfcReader::noiseThenRetry()
{
    Bench bench;
    QVERIFY(bench.ready());
    QVERIFY(bench.reader().setFault(QStringLiteral("lineNoise")));
    QCOMPARE(bench.link.pn532_sam_configuration(), 1);
    QVERIFY(!bench.reader().activeFaults().contains(QStringLiteral("lineNoise")));
    // The answer that came after the noise is on the line by now.
    QTRY_COMPARE(bench.port->queuedWrites(), 0);
    QVERIFY(bench.select());
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    QCOMPARE(bench.link.nfc_read_image(image.data()), 0);
    QCOMPARE(slice(image, NFC_PARAM_OFFSET, 16), bench.reader().image().bytes().mid(NFC_PARAM_OFFSET, 16));
}

void TestNfcReader::stickyFlagsCleared()
{
    // A good exchange must not make a later failed one look good: after an
    // SRAM read the tag leaves the field, and the next SRAM write has to
    // wait for readiness again and fail.
    Bench bench;
    QVERIFY(bench.ready());
    QVERIFY(bench.select());
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    QCOMPARE(bench.link.nfc_read_image(image.data()), 0);
    QVERIFY(bench.link.isCommThruOk());
    bench.reader().setTagPresent(false);
    const QByteArray block(64, 'x');
    QCOMPARE(bench.link.ntag_write_sram(u8(block), 64), 1);
    QCOMPARE(bench.link.pn532_recv_data(image.data(), 64), 1);
    QVERIFY(!bench.link.isCommThruOk());
}

void TestNfcReader::readImage()
{
    Bench bench;
    QVERIFY(bench.ready());
    bench.reader().editImage([](SensorImage &img) { img.setBlockU16(SensorImage::BlockReportInterval, 900); });
    QVERIFY(bench.select());
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    QCOMPARE(bench.link.nfc_read_image(image.data()), 0);
    const QByteArray sensor = bench.reader().image().bytes();
    // The information block carries the running clock; the rest is exact.
    QCOMPARE(slice(image, NFC_PARAM_OFFSET, NFC_PARAM_SIZE + 4), sensor.mid(NFC_PARAM_OFFSET, NFC_PARAM_SIZE + 4));
    QCOMPARE(slice(image, 0, 32), sensor.mid(0, 32));
    QCOMPARE(qFromLittleEndian<quint16>(image.data() + NFC_PARAM_OFFSET + 450), quint16(900));
    QVERIFY(NfcImage::crcMatches(image.data()));
}

void TestNfcReader::readImageBadCrc()
{
    NfcReaderOptions options;
    options.faults << QStringLiteral("badCrc");
    Bench bench(options);
    QVERIFY(bench.ready());
    QVERIFY(bench.select());
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    QCOMPARE(bench.link.nfc_read_image(image.data()), 1);
    // What arrived stays in the buffer.
    QCOMPARE(slice(image, NFC_PARAM_OFFSET, 4), bench.reader().image().bytes().mid(NFC_PARAM_OFFSET, 4));
}

void TestNfcReader::refusedReadKeepsImageAndFails_data()
{
    QTest::addColumn<bool>("wholeImage");
    QTest::newRow("image") << true;
    QTest::newRow("parameter block") << false;
}

void TestNfcReader::refusedReadKeepsImageAndFails()
{
    QFETCH(bool, wholeImage);
    Bench bench;
    QVERIFY(bench.ready());
    QVERIFY(bench.select());
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    QCOMPARE(bench.link.nfc_read_image(image.data()), 0);
    const std::vector<uint8_t> before = image;
    QVERIFY(bench.reader().setFault(QStringLiteral("refuseRead")));
    // The earlier image still carries a good CRC, yet this read brought
    // nothing: it fails, and the buffer stays as it was.
    const int r = wholeImage ? bench.link.nfc_read_image(image.data()) : bench.link.nfc_read_params(image.data());
    QCOMPARE(r, 1);
    QVERIFY(image == before);
}

void TestNfcReader::readParams()
{
    Bench bench;
    QVERIFY(bench.ready());
    QVERIFY(bench.select());
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0xEE);
    QCOMPARE(bench.link.nfc_read_params(image.data()), 0);
    QCOMPARE(slice(image, 0, NFC_INFO_SIZE), QByteArray(NFC_INFO_SIZE, char(0xEE)));
    QCOMPARE(slice(image, NFC_PARAM_OFFSET, NFC_PARAM_SIZE),
             bench.reader().image().bytes().mid(NFC_PARAM_OFFSET, NFC_PARAM_SIZE));
}

void TestNfcReader::announcedLengthBeyondBuffer()
{
    // The image (1156 bytes announced) into a buffer with room for 600: the
    // read is refused and nothing is written past the room.
    Bench bench;
    QVERIFY(bench.ready());
    QVERIFY(bench.select());
    NfcRequest request;
    request.direction = NFC_DIR_READ;
    request.command = NFC_CMD_READ_IMAGE;
    const QByteArray header = NfcMessage::requestHeader(request);
    std::vector<uint8_t> buffer(700, 0xEE);
    QCOMPARE(bench.link.nfc_read_message(u8(header), buffer.data(), 600), 1);
    QCOMPARE(slice(buffer, 600, 100), QByteArray(100, char(0xEE)));
}

void TestNfcReader::writeParams()
{
    Bench bench;
    QVERIFY(bench.ready());
    QVERIFY(bench.select());
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    uint8_t *p = image.data();
    QCOMPARE(bench.link.nfc_read_image(p), 0);
    qToLittleEndian<quint16>(60, p + NFC_PARAM_OFFSET + 450);
    p[NFC_RESERVED_OFFSET] = 0x5A;  // whatever it holds goes back unchanged
    p[NFC_DEVICE_CMD_OFFSET] = NFC_WRITE_PLAIN;
    QCOMPARE(bench.link.nfc_write_params(p, NFC_WRITE_LENGTH, u8(kPassword), 6), 0);

    // The sensor checked the CRC before it stored the block.
    const SensorImage sensor = bench.reader().image();
    QCOMPARE(sensor.reportInterval(), quint16(60));
    QCOMPARE(sensor.storedCrc(), sensor.computedCrc());
    QCOMPARE(sensor.storedCrc(), NfcImage::storedCrc(p));
    QCOMPARE(bench.reader().lastCommandByte(), int(NFC_WRITE_PLAIN));
    const NfcSensor::Message last = bench.reader().messageLog().last();
    QCOMPARE(last.length, quint32(NFC_WRITE_LENGTH));
    QCOMPARE(last.password, kPassword);
    QCOMPARE(last.finalStatus, 0);
    // Block, fresh CRC, the reserved byte as it stands and the command byte.
    QCOMPARE(last.data, slice(image, NFC_PARAM_OFFSET, NFC_WRITE_LENGTH));
    QCOMPARE(uint8_t(last.data.at(NFC_RESERVED_OFFSET - NFC_PARAM_OFFSET)), uint8_t(0x5A));
}

void TestNfcReader::writeResults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("breakCrc");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("dataSent");
    QTest::newRow("accepted") << QString() << false << 0 << true;
    QTest::newRow("wrong password") << "wrongPassword" << false << 3 << false;
    QTest::newRow("first reply with another length") << "wrongFirstReplyLength" << false << 3 << false;
    QTest::newRow("final reply missing") << "noFinalReply" << false << 1 << true;
    QTest::newRow("final reply failing") << QString() << true << 1 << true;
}

void TestNfcReader::writeResults()
{
    QFETCH(QString, fault);
    QFETCH(bool, breakCrc);
    QFETCH(int, result);
    QFETCH(bool, dataSent);
    Bench bench;
    QVERIFY(bench.ready());
    QVERIFY(bench.select());
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    uint8_t *p = image.data();
    QCOMPARE(bench.link.nfc_read_image(p), 0);
    if (!fault.isEmpty())
        QVERIFY(bench.reader().setFault(fault));
    const quint16 before = bench.reader().image().reportInterval();
    qToLittleEndian<quint16>(before + 1, p + NFC_PARAM_OFFSET + 450);
    int r = 0;
    if (breakCrc) {
        // The write exchange itself, with a CRC that does not match.
        NfcImage::storeCrc(p);
        p[NFC_CRC_OFFSET] ^= 0xFF;
        NfcRequest request;
        request.direction = NFC_DIR_WRITE;
        request.command = NFC_CMD_WRITE_PARAMS;
        request.dataLength = NFC_WRITE_LENGTH;
        request.password = kPassword;
        const QByteArray header = NfcMessage::requestHeader(request);
        r = bench.link.send_write_param_request_nfc(u8(header), p + NFC_PARAM_OFFSET);
    } else {
        r = bench.link.nfc_write_params(p, NFC_WRITE_LENGTH, u8(kPassword), 6);
    }
    QCOMPARE(r, result);
    const NfcSensor::Message last = bench.reader().messageLog().last();
    QCOMPARE(last.data.size(), dataSent ? NFC_WRITE_LENGTH : 0);
    QCOMPARE(bench.reader().image().reportInterval(), quint16(result == 0 || fault == "noFinalReply" ? before + 1 : before));
}

void TestNfcReader::tagRemoved_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("during a read") << "tagRemovedMidRead";
    QTest::newRow("during a write") << "tagRemovedMidWrite";
}

void TestNfcReader::tagRemoved()
{
    QFETCH(QString, fault);
    Bench bench;
    QVERIFY(bench.ready());
    QVERIFY(bench.select());
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    uint8_t *p = image.data();
    QCOMPARE(bench.link.nfc_read_image(p), 0);
    QVERIFY(bench.reader().setFault(fault));
    const int r = fault.endsWith("Read") ? bench.link.nfc_read_image(p)
                                         : bench.link.nfc_write_params(p, NFC_WRITE_LENGTH, u8(kPassword), 6);
    QCOMPARE(r, 1);
    QVERIFY(!bench.reader().tagPresent());
}

void TestNfcReader::commandsWithoutData()
{
    Bench bench;
    QVERIFY(bench.ready());
    QVERIFY(bench.select());
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    uint8_t *p = image.data();
    bench.link.nfc_map_param_image(p + NFC_PARAM_OFFSET);

    QCOMPARE(bench.link.nfc_power_off(u8(kPassword), 6), 0);
    QVERIFY(!bench.reader().powerOn());
    QCOMPARE(p[NFC_PARAM_OFFSET + 151], uint8_t(0));
    QCOMPARE(bench.link.nfc_power_on(u8(kPassword), 6), 0);
    QVERIFY(bench.reader().powerOn());
    QCOMPARE(p[NFC_PARAM_OFFSET + 151], uint8_t(1));

    QCOMPARE(bench.link.nfc_set_time(u8(kPassword), 6, 1700000000u, 55), 0);
    QCOMPARE(bench.reader().timeSetCount(), 1);
    QCOMPARE(bench.reader().sensorZone(), qint16(55));
    QVERIFY(bench.reader().sensorClock() >= 1700000000u);

    QCOMPARE(bench.link.nfc_factory_reset(u8(kPassword), 6), 0);
    QCOMPARE(bench.reader().factoryResetCount(), 1);

    QCOMPARE(bench.link.nfc_upgrade_start(u8(kPassword), 6, u8(kPassword), 6), 0);
    QVERIFY(bench.reader().upgradeArmed());

    // A refused power switch leaves the image's flag alone.
    QVERIFY(bench.reader().setFault("wrongPassword"));
    QCOMPARE(bench.link.nfc_power_off(u8(kPassword), 6), 3);
    QCOMPARE(p[NFC_PARAM_OFFSET + 151], uint8_t(1));
}

void TestNfcReader::firmware()
{
    Bench bench;
    QVERIFY(bench.ready());
    QVERIFY(bench.select());
    QByteArray fw(1032, '\0');
    for (int i = 0; i < fw.size(); ++i)
        fw[i] = char(i * 13);
    QSignalSpy progress(&bench.link, &qdvp::getImageSize);
    QCOMPARE(bench.link.nfc_upgrade_start(u8(kPassword), 6, u8(kPassword), 6), 0);
    QCOMPARE(bench.link.nfc_write_firmware(u8(fw), uint32_t(fw.size()), u8(kPassword), 6), 0);
    QCOMPARE(bench.reader().firmware(), fw);
    QList<uint> values;
    for (const QList<QVariant> &args : progress)
        values << args.at(0).toUInt();
    QList<uint> expected;
    for (uint v = 64; v <= 1024; v += 64)
        expected << v;
    QCOMPARE(values, expected);
}

void TestNfcReader::waitSequence_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QList<int>>("waits");
    using W = QList<int>;
    QTest::newRow("read image") << "read" << W{Timing::NfcReadEndPause};
    QTest::newRow("power on") << "power" << W{Timing::NfcHeaderPause, Timing::NfcFirstReplyPause};
    QTest::newRow("write params") << "write"
        << W{Timing::NfcHeaderPause, Timing::NfcFirstReplyPause, Timing::NfcFirstChunkPause,
             Timing::NfcChunkPause, Timing::NfcFinalReplyWait};
    QTest::newRow("firmware of 3000 bytes") << "firmware"
        << W{Timing::NfcHeaderPause, Timing::NfcFirstReplyPause, Timing::NfcFirstChunkPause,
             Timing::NfcChunkPause, Timing::NfcFinalReplyWait, Timing::NfcFirmwarePause,
             Timing::NfcHeaderPause, Timing::NfcFirstReplyPause, Timing::NfcFirstChunkPause,
             Timing::NfcChunkPause, Timing::NfcChunkPause, Timing::NfcFinalReplyWait};
}

void TestNfcReader::waitSequence()
{
    QFETCH(QString, operation);
    QFETCH(QList<int>, waits);
    Bench bench;
    QVERIFY(bench.ready());
    bench.link.setWaitTrace(true);
    QVERIFY(bench.select());
    QVector<LinkWait> trace = bench.link.takeWaitTrace();
    QCOMPARE(countOf(trace, Timing::ReaderTagSettle), 1);

    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    uint8_t *p = image.data();
    int r = -1;
    if (operation == "read") {
        r = bench.link.nfc_read_image(p);
    } else if (operation == "power") {
        r = bench.link.nfc_power_on(u8(kPassword), 6);
    } else if (operation == "write") {
        QCOMPARE(bench.link.nfc_read_image(p), 0);
        bench.link.takeWaitTrace();
        r = bench.link.nfc_write_params(p, NFC_WRITE_LENGTH, u8(kPassword), 6);
    } else {
        // 2968 bytes after the head: 47 chunks, a pause before chunks 0 and 32.
        QCOMPARE(bench.link.nfc_upgrade_start(u8(kPassword), 6, u8(kPassword), 6), 0);
        bench.link.takeWaitTrace();
        const QByteArray fw(3000, 'f');
        r = bench.link.nfc_write_firmware(u8(fw), 3000, u8(kPassword), 6);
    }
    QCOMPARE(r, 0);
    trace = bench.link.takeWaitTrace();
    QCOMPARE(messageWaits(trace), waits);
    // Every pause is the policy's, scaled as the test set it.
    for (const LinkWait &w : trace)
        QCOMPARE(w.ms, Timing::ms(w.wait));
    // The reader paused before each frame it was sent, and the tag was
    // polled in its own steps.
    QVERIFY(countOf(trace, Timing::ReaderWritePause) >= 2);
}

void TestNfcReader::finalReplyWaitSetting_data()
{
    QTest::addColumn<QVariant>("recvLastAck");
    QTest::addColumn<int>("waitMs");
    QTest::newRow("set") << QVariant(40) << 40;
    QTest::newRow("zero") << QVariant(0) << -1;
    QTest::newRow("missing") << QVariant() << -1;
    QTest::newRow("not a number") << QVariant("soon") << -1;
}

void TestNfcReader::finalReplyWaitSetting()
{
    QFETCH(QVariant, recvLastAck);
    QFETCH(int, waitMs);
    if (recvLastAck.isValid()) {
        QSettings settings(SettingsPath::filePath(), QSettings::IniFormat);
        settings.setValue("NFCDelay/recvLastAck", recvLastAck);
    }
    const int expected = waitMs >= 0 ? waitMs : Timing::ms(Timing::NfcFinalReplyWait);
    QCOMPARE(qdvp::finalReplyWaitMs(), expected);

    Bench bench;
    QVERIFY(bench.ready());
    QVERIFY(bench.select());
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    uint8_t *p = image.data();
    QCOMPARE(bench.link.nfc_read_image(p), 0);
    bench.link.setWaitTrace(true);
    QCOMPARE(bench.link.nfc_write_params(p, NFC_WRITE_LENGTH, u8(kPassword), 6), 0);
    const QVector<LinkWait> trace = bench.link.takeWaitTrace();
    int finalWait = -1;
    for (const LinkWait &w : trace)
        if (w.wait == Timing::NfcFinalReplyWait)
            finalWait = w.ms;
    QCOMPARE(finalWait, expected);
}

void TestNfcReader::responderAnswersFromImage()
{
    // Through the reader once, then every GET answered in loopback mode
    // from the image without touching the line.
    Bench bench;
    QVERIFY(bench.ready());
    bench.reader().editImage([](SensorImage &img) {
        img.setBlockU16(SensorImage::BlockCollectInterval, 300);
        img.setLoraRegister(10, 0xAB);
    });
    QVERIFY(bench.select());
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    uint8_t *p = image.data();
    QCOMPARE(bench.link.nfc_read_image(p), 0);
    bench.link.nfc_set_image_base(p);
    bench.link.nfc_map_param_image(p + NFC_PARAM_OFFSET);
    bench.link.dvp_set_mode(DVP_MODE_LOOPBACK);
    bench.reader().clearLogs();

    uint8_t reply[320] = {};
    const uint8_t get29[] = {0x29};
    QCOMPARE(bench.link.dvp_get_param(reply, sizeof reply, get29, 1), 0);
    QCOMPARE(qFromLittleEndian<quint16>(reply), quint16(300));
    const uint8_t getRegs[] = {0x50, 10, 1};
    QCOMPARE(bench.link.dvp_get_param(reply, sizeof reply, getRegs, 3), 0);
    QCOMPARE(reply[0], uint8_t(0xAB));
    const uint8_t getVersion[] = {0x70};
    QCOMPARE(bench.link.dvp_get_param(reply, sizeof reply, getVersion, 1), 0);
    QCOMPARE(bench.link.lastReplyLength(), uint16_t(1));
    QCOMPARE(reply[0], uint8_t(0x13));
    const uint8_t getSerial[] = {0x72};
    QCOMPARE(bench.link.dvp_get_param(reply, sizeof reply, getSerial, 1), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(reply), 16), slice(image, NFC_PARAM_OFFSET + 10, 16));
    QVERIFY(bench.reader().requestLog().isEmpty());
}

void TestNfcReader::responderEditsReachSensor()
{
    Bench bench;
    QVERIFY(bench.ready());
    QVERIFY(bench.select());
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    uint8_t *p = image.data();
    QCOMPARE(bench.link.nfc_read_image(p), 0);
    bench.link.nfc_set_image_base(p);
    bench.link.nfc_map_param_image(p + NFC_PARAM_OFFSET);
    bench.link.dvp_set_mode(DVP_MODE_LOOPBACK);

    // Report interval 60 lands at block 450 as 3C 00; the old CRC no longer fits.
    const uint8_t set28[] = {0x28, 0x3C, 0x00, 0x00, 0x00};
    QCOMPARE(bench.link.dvp_set_param(set28, sizeof set28), 0);
    QCOMPARE(bench.link.lastReplyResult(), 0u);
    QCOMPARE(slice(image, NFC_PARAM_OFFSET + 450, 2), QByteArray::fromHex("3C00"));
    QVERIFY(!NfcImage::crcMatches(p));
    // The tag holds any 16-bit collecting interval, one under a minute too.
    const uint8_t set29[] = {0x29, 59, 0};
    QCOMPARE(bench.link.dvp_set_param(set29, sizeof set29), 0);
    QCOMPARE(bench.link.lastReplyResult(), 0u);
    QCOMPARE(slice(image, NFC_PARAM_OFFSET + 448, 2), QByteArray::fromHex("3B00"));
    const uint8_t set29ok[] = {0x29, 60, 0};
    QCOMPARE(bench.link.dvp_set_param(set29ok, sizeof set29ok), 0);
    QCOMPARE(bench.link.lastReplyResult(), 0u);
    QCOMPARE(slice(image, 576, 2), QByteArray::fromHex("3C00"));

    QCOMPARE(bench.link.nfc_write_params(p, NFC_WRITE_LENGTH, u8(kPassword), 6), 0);
    QVERIFY(NfcImage::crcMatches(p));
    const SensorImage sensor = bench.reader().image();
    QCOMPARE(sensor.reportInterval(), quint16(60));
    QCOMPARE(sensor.collectInterval(), quint16(60));
    QCOMPARE(sensor.storedCrc(), NfcImage::storedCrc(p));
    // The data part is the image from the parameter block on, as it stands.
    QCOMPARE(bench.reader().messageLog().last().data, slice(image, NFC_PARAM_OFFSET, NFC_WRITE_LENGTH));
}

void TestNfcReader::responderLoginAndSilentSet()
{
    Bench bench;
    QVERIFY(bench.ready());
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    uint8_t *p = image.data();
    bench.link.dvp_set_mode(DVP_MODE_LOOPBACK);

    // Nothing attached yet: GETs get an empty reply, a login is refused.
    uint8_t reply[320] = {};
    const uint8_t get29[] = {0x29};
    QCOMPARE(bench.link.dvp_get_param(reply, sizeof reply, get29, 1), 0);
    QVERIFY(bench.link.replyHasArrived());
    QCOMPARE(bench.link.lastReplyLength(), uint16_t(0));
    QCOMPARE(bench.link.dvp_login(u8(kPassword), 6), 1);
    QCOMPARE(bench.link.lastReplyResult(), 1u);

    std::memcpy(p + NFC_PARAM_OFFSET + 141, kPassword.constData(), 6);
    bench.link.nfc_map_param_image(p + NFC_PARAM_OFFSET);
    const QByteArray wrong = "654321";
    QCOMPARE(bench.link.dvp_login(u8(wrong), 6), 1);
    QCOMPARE(bench.link.lastReplyResult(), 1u);
    QVERIFY(!bench.link.isLoggedIn());
    QCOMPARE(bench.link.dvp_login(u8(kPassword), 6), 0);
    QCOMPARE(bench.link.lastReplyResult(), 0u);
    QVERIFY(bench.link.isLoggedIn());

    const uint8_t set10[] = {0x10, 0x01};
    QCOMPARE(bench.link.dvp_set_param(set10, sizeof set10), 0);
    QVERIFY(!bench.link.replyHasArrived());
    QCOMPARE(bench.link.dvp_send_keepalive(), 0);
    QCOMPARE(bench.link.lastReplyType(), uint32_t(DVP_REPLY_KEEPALIVE));
}

void TestNfcReader::responderSetResult_data()
{
    QTest::addColumn<QByteArray>("payload");   // [id, data]
    QTest::addColumn<bool>("attached");        // the image attached to the responder
    QTest::addColumn<int>("result");           // of dvp_set_param

    QTest::newRow("reporting interval, taken") << QByteArray::fromHex("283c000000") << true << 0;
    QTest::newRow("threshold rule, taken") << QByteArray::fromHex("5201" + QByteArray(28, '7'))
                                           << true << 0;
    QTest::newRow("threshold rule of no record: nothing to store, taken")
        << QByteArray::fromHex("5202" + QByteArray(28, '7')) << true << 0;
    // The image has the sensor's Modbus settings to read, and no SET of them.
    QTest::newRow("an id the responder keeps no SET of") << QByteArray::fromHex("30000102030405060708090a0b")
                                                         << true << 1;
    QTest::newRow("threshold rule cut short") << QByteArray::fromHex("5201070707") << true << 1;
    QTest::newRow("AI settings cut short") << QByteArray::fromHex("5501") << true << 1;
    QTest::newRow("no image attached") << QByteArray::fromHex("283c000000") << false << 1;
}

void TestNfcReader::responderSetResult()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, attached);
    QFETCH(int, result);
    Bench bench;
    QVERIFY(bench.ready());
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0x5a);
    uint8_t *p = image.data();
    if (attached) {
        bench.link.nfc_set_image_base(p);
        bench.link.nfc_map_param_image(p + NFC_PARAM_OFFSET);
    }
    bench.link.dvp_set_mode(DVP_MODE_LOOPBACK);
    const std::vector<uint8_t> before = image;

    // The responder's result byte is the SET's result, as a device's is: a
    // refused SET fails, and the image keeps what it held.
    QCOMPARE(bench.link.dvp_set_param(u8(payload), uint16_t(payload.size())), result);
    QVERIFY(bench.link.replyHasArrived());
    QCOMPARE(int(bench.link.lastReplyResult()), result);
    if (result != 0)
        QVERIFY(image == before);
    else if (payload.at(0) == 0x28)
        QCOMPARE(slice(image, NFC_PARAM_OFFSET + 450, 2), QByteArray::fromHex("3c00"));
    // Nothing of it reached the reader.
    QVERIFY(bench.reader().requestLog().isEmpty());
}

void TestNfcReader::responderRegionName()
{
    Bench bench;
    QVERIFY(bench.ready());
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    uint8_t *p = image.data();
    bench.link.nfc_set_image_base(p);
    bench.link.nfc_map_param_image(p + NFC_PARAM_OFFSET);
    bench.link.dvp_set_mode(DVP_MODE_LOOPBACK);

    const QByteArray hybrid = QByteArray("\x75") + "US915_HYBRID";
    QCOMPARE(bench.link.dvp_set_param(u8(hybrid), uint16_t(hybrid.size())), 0);
    QCOMPARE(p[NFC_PARAM_OFFSET + 973], uint8_t(LORA_REGION_US915_HYBRID));
    const QByteArray us = QByteArray("\x75") + "US915";
    QCOMPARE(bench.link.dvp_set_param(u8(us), uint16_t(us.size())), 0);
    QCOMPARE(p[NFC_PARAM_OFFSET + 973], uint8_t(LORA_REGION_US915));

    // A tag that names no family is read by the SV sensors' rule, which
    // takes the region's band alone from 72 here.
    std::memcpy(p + NFC_PARAM_OFFSET + 64, "0123", 4);
    uint8_t reply[320] = {};
    const uint8_t get75[] = {0x75};
    QCOMPARE(bench.link.dvp_get_param(reply, sizeof reply, get75, 1), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(reply), bench.link.lastReplyLength()), QByteArray("915"));
    // An HB sensor's tag: the other rule, with the region written above at
    // 69 and 72.
    std::memcpy(p + NFC_PARAM_OFFSET, "HB40", 4);
    QByteArray name;
    QCOMPARE(bench.link.dvp_get_product_name(&name), 0);
    QCOMPARE(name, QByteArray("HB40"));
    QCOMPARE(bench.link.dvp_get_param(reply, sizeof reply, get75, 1), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(reply), bench.link.lastReplyLength()),
             QByteArray("US915-0123"));
    char text[26];
    bench.link.build_part_number(text);
    QCOMPARE(QByteArray(text), QByteArray("US915-0123"));
    bench.link.build_part_number_sv(text);
    QCOMPARE(QByteArray(text), QByteArray("915"));
}

QTEST_GUILESS_MAIN(TestNfcReader)
#include "tst_nfcreader.moc"
