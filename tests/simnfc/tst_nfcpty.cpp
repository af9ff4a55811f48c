// The simulated NFC reader spoken to in raw bytes over a real
// pseudo-terminal: the frames exactly as the program sends them, the tag's
// pass-through pacing, the sensor's messages, every named fault, the port
// announcement, and an outside PN532 host (libnfc's nfc-list).

#include "nfcbench.h"
#include "tests/support/ptyline.h"
#include "simulator.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace nfcbench;

namespace {

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// The program's constant frames.
const QByteArray kWakeAndSam = hex("5555") + QByteArray(14, '\0') + hex("FF03FDD4140117") + QByteArray(1, '\0');
// After 0000FF come the length and its complement, which add up to 0x100 (04 + FC). D4 marks host
// to reader, and the check byte brings the sum from D4 onward to a multiple of 0x100: D4 + 4A + 01
// + 00 = 0x11F, so E1. A closing 00 ends the frame. Changing a byte in one of these constants
// means recomputing the check byte, and the length pair if the size changes.
const QByteArray kListTarget = hex("0000FF04FCD44A0100E100");
const QByteArray kRelease = hex("0000FF03FDD45200DA00");
// 42 passes the rest through to the tag. 3A is the tag's FAST_READ, followed by the first and last
// page, so ED ED reads a single page of four bytes.
const QByteArray kStatusRead = hex("0000FF05FBD4423AEDEDD600");
// Pages F0 to FF are 16 pages of 4 bytes, the 64-byte SRAM block through which messages pass in
// both directions.
const QByteArray kSramRead = hex("0000FF05FBD4423AF0FFC100");

// Builds the FAST_WRITE (A6) of one whole SRAM block, the counterpart of kSramRead.
QByteArray sramWrite(const QByteArray &block)
{
    // The length byte 0x45 in the frame is fixed at 69: five command bytes and 64 of data. The
    // block is therefore cut or padded with zeros to exactly 64; another size would make the
    // length byte wrong.
    QByteArray data = block.left(64);
    data.append(QByteArray(64 - data.size(), '\0'));
    QByteArray f = hex("0000FF45BBD442A6F0FF") + data;
    // The sum runs from D4 to the end of the data and leaves out the start bytes and the length
    // pair. The cast keeps the low byte, so a sum whose low byte is 0 gives a check byte of 0.
    f.append(static_cast<char>(0x100 - sum(hex("D442A6F0FF") + data)));
    f.append('\0');
    return f;
}

const QByteArray kPassword("123456");

// One simulator with one reader, and the test's end of its line.
struct Rig : HostSide
{
    // The exchange callback is set after both the reader and the line have come up, so a failure
    // at either step leaves it empty for ok() to notice. The callback captures this, which ties it
    // to the address of the Rig: do not copy or move one once it is built.
    explicit Rig(const NfcReaderOptions &options = NfcReaderOptions())
    {
        port = sim.addNfcReader(options);
        if (port && line.open(port->path(), 115200, PtyLine::Flush))
            exchange = [this](const QByteArray &frame) { return line.readerExchange(frame, 500); };
        // A host pauses between two status polls, as the program does.
        tick = [] { QTest::qSleep(1); };
    }
    // Test this before anything else. dev() dereferences port unchecked, and the HostSide helpers
    // need the exchange callback.
    bool ok() const { return port && exchange; }
    NfcReaderDevice &dev() { return *port->device(); }

    // Declared before the line so that it is destroyed after it: the test's end closes while the
    // simulated port still exists.
    Simulator sim;
    NfcSimPort *port = nullptr;
    PtyLine line;
};

} // namespace

// Qt Test runs the private slots as test functions and feeds a slot from the rows of its _data
// partner where there is one. The functions build their own simulator, so reader state does not
// carry over from one to the next or between rows.
class TestNfcPty : public QObject
{
    Q_OBJECT

private slots:
    void announcedAsUsbSerialReader();
    void programFramesAnsweredWithStopCounts();
    void checksumErrorsIgnored_data();
    void checksumErrorsIgnored();
    void noTagThenTagArrives();
    void silentReader();
    void readImageAsTheProgramDoes();
    void writeParamsAsTheProgramDoes_data();
    void writeParamsAsTheProgramDoes();
    void commandsWithoutData_data();
    void commandsWithoutData();
    void firmwareUpgrade();
    void exchangeFaults_data();
    void exchangeFaults();
    void tagRemovedMidExchange_data();
    void tagRemovedMidExchange();
    void removedTagComesBack();
    void nfcListSeesTheTag();
    void commandLineReader();
    void commandLineRejectsUnknownFault();
};

void TestNfcPty::announcedAsUsbSerialReader()
{
    QTemporaryDir dir;
    // Set before the Simulator is created, so that the announcement goes to the temporary
    // directory and the count of one file below is not disturbed by other ports.
    qputenv("KORVENA_PORTS_DIR", dir.path().toLocal8Bit());
    {
        // The inner scope ends the simulator's life while the temporary directory still exists,
        // which lets the last check see that the port file went away with it.
        Simulator sim;
        NfcReaderOptions opts;
        opts.model = QStringLiteral("HB407");
        NfcSimPort *port = sim.addNfcReader(opts);
        QVERIFY(port);
        QCOMPARE(port->name(), QStringLiteral("NFC-HB407"));
        const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.port")});
        QCOMPARE(files.size(), 1);
        QFile f(dir.filePath(files.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // The leading newline ties the match to the start of a line, so the key cannot be matched
        // in the middle of another one.
        QVERIFY2(text.contains(QStringLiteral("\ndescription=")) && text.contains(QStringLiteral("USB-SERIAL")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("name=NFC-HB407\n")));
        QVERIFY(text.contains(QStringLiteral("path=") + port->path()));
        // An unknown model must give a null port instead of a reader with some default model.
        QVERIFY(!sim.addNfcReader([] { NfcReaderOptions o; o.model = QStringLiteral("XX9"); return o; }()));
    }
    qunsetenv("KORVENA_PORTS_DIR");
    QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.port")}).isEmpty());
}

void TestNfcPty::programFramesAnsweredWithStopCounts()
{
    Rig rig;
    QVERIFY(rig.ok());
    // Each answer arrives whole with its ACK; the totals are the ones the
    // program's collector stops at.
    QCOMPARE(rig.line.readerExchange(kWakeAndSam).toHex(), QByteArray("0000ff00ff000000ff02fed5151600"));
    const QByteArray target = rig.line.readerExchange(kListTarget);
    // 28 is the 6-byte ACK plus a 22-byte answer: 7 bytes of framing, the D5 direction byte, and
    // 14 bytes of data. Those 14 are 4B, one target numbered 1, ATQA 0044, SAK 00, the UID length
    // 07 and the seven UID bytes.
    QCOMPARE(target.size(), 28);
    QCOMPARE(answerData(target).toHex(), QByteArray("4b0101004400") + "07" + rig.dev().tagUid().toHex());
    const QByteArray status = rig.line.readerExchange(kStatusRead);
    // 6 for the ACK, 7 of framing, D5, the pair 43 00, and the four bytes of the page make 20. The
    // same count gives 16 for the write, which returns no data, and 80 for the SRAM read with its
    // 64 bytes.
    QCOMPARE(status.size(), 20);
    QCOMPARE(answerData(status).toHex(), QByteArray("4300") + "00002100");
    const QByteArray write = rig.line.readerExchange(sramWrite(requestHeader(ReadDir, 5, 0)));
    QCOMPARE(write.size(), 16);
    QCOMPARE(answerData(write).toHex(), QByteArray("4300"));
    // The request has been written, but the sensor's reply has to be posted before the SRAM is
    // worth reading, so the status is polled in between.
    QVERIFY(rig.waitFor(0x29));
    const QByteArray read = rig.line.readerExchange(kSramRead);
    QCOMPARE(read.size(), 80);
    // The first two bytes are 43 and the exchange status; the sensor's own reply header starts
    // behind them.
    const Reply r = parseReply(answerData(read).mid(2));
    QVERIFY(r.valid);
    // 1156 is the length announced for the whole image: 128 bytes in front, then a parameter block
    // of 1024 bytes and its 4-byte CRC.
    QCOMPARE(r.length, 1156);
    QCOMPARE(rig.line.readerExchange(kRelease).toHex(), QByteArray("0000ff00ff000000ff03fdd55300d800"));

    const QStringList summaries = rig.dev().requestSummaries();
    QCOMPARE(summaries.first(), QStringLiteral("SAMConfiguration"));
    QVERIFY(summaries.contains(QStringLiteral("InCommunicateThru FAST_READ ED-ED")));
    QVERIFY(summaries.contains(QStringLiteral("InCommunicateThru FAST_WRITE F0-FF")));
    QCOMPARE(summaries.last(), QStringLiteral("InRelease"));
}

void TestNfcPty::checksumErrorsIgnored_data()
{
    QTest::addColumn<QByteArray>("frame");
    // The length pair 04 + FD makes 0x101 instead of 0x100.
    QTest::newRow("bad LCS") << hex("0000FF04FDD44A0100E100");
    QTest::newRow("bad DCS") << hex("0000FF04FCD44A0100E200");
    // The check byte is valid here (D5 + 4A + 01 = 0x120, so E0). The frame is wrong solely
    // because D5 is the reader's direction byte, which shows that the direction is tested apart
    // from the checksum.
    QTest::newRow("bad TFI") << hex("0000FF04FCD54A0100E000");
    QTest::newRow("wake-up with bad SAM DCS") << (hex("5555") + QByteArray(14, '\0') + hex("FF03FDD4140118") + QByteArray(1, '\0'));
}

void TestNfcPty::checksumErrorsIgnored()
{
    QFETCH(QByteArray, frame);
    Rig rig;
    QVERIFY(rig.ok());
    rig.line.write(frame);
    // A rejected frame gets no answer at all, not even an ACK.
    QCOMPARE(rig.line.readFor(100), QByteArray());
    QCOMPARE(rig.dev().rejectedFrames(), 1);
    QVERIFY(!rig.dev().samConfigured());
    // The same line then takes a good frame, so a rejected one must not leave the frame parser
    // stuck part-way.
    QCOMPARE(rig.line.readerExchange(kWakeAndSam).size(), 15);
    QVERIFY(rig.dev().samConfigured());
}

void TestNfcPty::noTagThenTagArrives()
{
    NfcReaderOptions opts;
    opts.faults << QStringLiteral("noTag");
    Rig rig(opts);
    QVERIFY(rig.ok());
    QCOMPARE(rig.line.readerExchange(kWakeAndSam).size(), 15);
    // A reader without a tag acknowledges the detection and keeps looking.
    rig.line.write(kListTarget);
    QCOMPARE(rig.line.readFor(150), ackFrame());
    // Clearing the fault brings the tag into the field. The detection sent above is still pending
    // and is answered without being sent again.
    QVERIFY(rig.dev().setFault(QStringLiteral("noTag"), false));
    const QByteArray late = rig.line.readFor(300);
    // The ACK was already read, so 28 - 6 = 22 bytes remain. It is put back in front on the next
    // line because answerData() is given the ACK and answer together in this file.
    QCOMPARE(late.size(), 22);
    QVERIFY(answerData(ackFrame() + late).startsWith(hex("4B0101")));
    // Without a tag the tag commands time out.
    rig.dev().setTagPresent(false);
    QCOMPARE(answerData(rig.line.readerExchange(kStatusRead)).toHex(), QByteArray("4301"));
}

void TestNfcPty::silentReader()
{
    NfcReaderOptions opts;
    opts.faults << QStringLiteral("silentReader");
    Rig rig(opts);
    QVERIFY(rig.ok());
    rig.line.write(kWakeAndSam);
    rig.line.write(kListTarget);
    QCOMPARE(rig.line.readFor(200), QByteArray());
    // The frames must not reach the request log either: the silent reader does not merely hold
    // back its answers.
    QVERIFY(rig.dev().requestLog().isEmpty());
}

void TestNfcPty::readImageAsTheProgramDoes()
{
    NfcReaderOptions opts;
    opts.model = QStringLiteral("SV500-VF8");
    Rig rig(opts);
    QVERIFY(rig.ok());
    QVERIFY(rig.select());
    QByteArray image;
    const Reply r = rig.readMessage(5, &image);
    QVERIFY(r.valid);
    QCOMPARE(r.status, quint8(0));
    QCOMPARE(image.size(), 1156);
    // 0x480 is 1152, that is 128 + 1024: the CRC sits directly behind the block it covers and is
    // stored little-endian.
    QCOMPARE(qFromLittleEndian<quint32>(image.constData() + 0x480), crc32Seed0(image.mid(128, 1024)));
    // Identity as the image carries it: the product name in the long field
    // behind "0000", the serial number, the probe code of the part number.
    QCOMPARE(image.mid(128, 4), QByteArray("0000"));
    QCOMPARE(image.mid(128 + 46, 5), QByteArray("SV500"));
    QCOMPARE(image.mid(128 + 10, 16), rig.dev().image().serialNumber().toLatin1());
    QCOMPARE(image.mid(128 + 101, 3), QByteArray("VF8"));
    QCOMPARE(static_cast<quint8>(image.at(128 + 151)), quint8(1));
    QCOMPARE(static_cast<quint8>(image.at(128 + 768 + 205)), quint8(4));
    QByteArray params;
    // Message 2 returns the parameter block with its CRC (1024 + 4) without the 128 bytes in
    // front, so it must equal the tail of the image read by message 5.
    QCOMPARE(rig.readMessage(2, &params).length, 1028);
    QCOMPARE(params, image.mid(128, 1028));
}

void TestNfcPty::writeParamsAsTheProgramDoes_data()
{
    QTest::addColumn<bool>("breakCrc");
    QTest::addColumn<quint8>("finalStatus");
    QTest::newRow("matching CRC applied") << false << quint8(0);
    QTest::newRow("bad CRC refused") << true << quint8(1);
}

void TestNfcPty::writeParamsAsTheProgramDoes()
{
    QFETCH(bool, breakCrc);
    QFETCH(quint8, finalStatus);
    Rig rig;
    QVERIFY(rig.ok());
    QVERIFY(rig.select());
    QByteArray image;
    QCOMPARE(rig.readMessage(5, &image).length, 1156);
    // Brings the image to 1158 bytes, so that the part from 128 onward is 1030 long, the length
    // the sensor reports back for a parameter write.
    image.append(QByteArray(2, '\0'));
    // Report interval 900 s at block offset 450, collect interval 120 at 448.
    image.replace(128 + 450, 2, hex("8403")); // 900
    // Values are little-endian: 78 00 is 0x0078 = 120, as 84 03 above is 0x0384 = 900.
    image.replace(128 + 448, 2, hex("7800")); // 120
    QByteArray data = paramsForWrite(image, 3);
    // Offsets 1024 to 1027 of the write data hold the CRC, so flipping one bit at 1025 damages the
    // CRC and leaves the parameters intact.
    if (breakCrc)
        data[1025] = static_cast<char>(data.at(1025) ^ 0x40);
    QVERIFY(rig.select());
    const HostSide::WriteResult w = rig.writeMessage(1, data, kPassword);
    // The first reply answers the request header, before the data is sent, so it reports success
    // in both rows. The CRC can be judged once all data has arrived, and that verdict is in the
    // final reply.
    QCOMPARE(w.first.status, quint8(0));
    QCOMPARE(w.first.length, 1030);
    QVERIFY(w.finalSeen);
    QCOMPARE(w.final.status, finalStatus);
    // A refused write must leave the old intervals, 600 and 300, in place. The command byte 3
    // handed to paramsForWrite() then counts as not received, hence -1.
    QCOMPARE(rig.dev().image().reportInterval(), quint16(breakCrc ? 600 : 900));
    QCOMPARE(rig.dev().image().collectInterval(), quint16(breakCrc ? 300 : 120));
    QCOMPARE(rig.dev().lastCommandByte(), breakCrc ? -1 : 3);
    // 17 data chunks went through the SRAM after the header.
    QCOMPARE(rig.dev().messageLog().last().data.size(), 1030);
}

void TestNfcPty::commandsWithoutData_data()
{
    QTest::addColumn<quint8>("command");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<quint8>("status");
    QTest::newRow("power off") << quint8(3) << kPassword << quint8(0);
    QTest::newRow("power off, wrong password") << quint8(3) << QByteArray("111111") << quint8(3);
    QTest::newRow("set time") << quint8(12) << kPassword << quint8(0);
    QTest::newRow("set time, wrong password") << quint8(12) << QByteArray("12345x") << quint8(3);
    QTest::newRow("factory reset") << quint8(7) << kPassword << quint8(0);
}

void TestNfcPty::commandsWithoutData()
{
    QFETCH(quint8, command);
    QFETCH(QByteArray, password);
    QFETCH(quint8, status);
    Rig rig;
    QVERIFY(rig.ok());
    // Moves the report interval off its default of 600; otherwise the factory reset row would pass
    // even if the reset did nothing.
    rig.dev().editImage([](SensorImage &i) { i.setBlockU16(SensorImage::BlockReportInterval, 77); });
    QVERIFY(rig.select());
    const quint32 t = 1767225600;
    const HostSide::WriteResult w = rig.writeMessage(command, QByteArray(), password, t, -35);
    QVERIFY(w.first.valid);
    QCOMPARE(w.first.status, status);
    // With no data to follow, the first reply is the whole outcome and announces length 0.
    QCOMPARE(w.first.length, 0);
    const bool done = status == 0;
    switch (command) {
    case 3:
        QCOMPARE(rig.dev().powerOn(), !done);
        break;
    case 12:
        QCOMPARE(rig.dev().timeSetCount(), done ? 1 : 0);
        if (done) {
            // The sensor's clock keeps running after it is set, so one second may pass before it
            // is compared.
            QVERIFY(rig.dev().sensorClock() - t <= 1);
            QCOMPARE(rig.dev().sensorZone(), qint16(-35));
        }
        break;
    case 7:
        QCOMPARE(rig.dev().factoryResetCount(), 1);
        QCOMPARE(rig.dev().image().reportInterval(), quint16(600));
        break;
    }
}

void TestNfcPty::firmwareUpgrade()
{
    Rig rig;
    QVERIFY(rig.ok());
    QVERIFY(rig.select());
    // 4113 bytes are deliberately not a multiple of the 64-byte block. After the first 32 are
    // sent, 4081 remain: 63 full blocks and a last one of 49 bytes, whose padding must not end up
    // in the firmware.
    QByteArray fw(4096 + 17, '\0');
    // i * 31 alone would repeat every 256 bytes. Mixing in i >> 8 makes the 256-byte stretches
    // differ, so a lost, doubled or swapped block shows up in the comparison.
    for (int i = 0; i < fw.size(); ++i)
        fw[i] = static_cast<char>((i * 31) ^ (i >> 8));
    // Message 8 arms the upgrade and comes before the firmware. It carries the password twice as
    // data and leaves the password field empty.
    HostSide::WriteResult w = rig.writeMessage(8, kPassword + kPassword, QByteArray());
    QCOMPARE(w.final.status, quint8(0));
    QVERIFY(rig.dev().upgradeArmed());
    // The firmware goes in two messages of the same command, first 32 bytes and then the rest. The
    // count of 1 and the comparison with fw below show that the two parts are joined into one
    // upgrade.
    w = rig.writeMessage(4, fw.left(32), kPassword);
    QCOMPARE(w.final.status, quint8(0));
    w = rig.writeMessage(4, fw.mid(32), kPassword);
    QCOMPARE(w.first.length, fw.size() - 32);
    QCOMPARE(w.final.status, quint8(0));
    QCOMPARE(rig.dev().firmwareCount(), 1);
    QCOMPARE(rig.dev().firmware(), fw);
    QCOMPARE(rig.dev().firmwareDigest(), QCryptographicHash::hash(fw, QCryptographicHash::Sha256).toHex());
}

void TestNfcPty::exchangeFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("firstValid");
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<int>("firstLength");
    QTest::addColumn<bool>("finalSeen");
    QTest::newRow("wrongPassword") << "wrongPassword" << true << 3 << 1030 << false;
    // The data is 1030 bytes long, so an announced 1029 makes the host stop before the final
    // reply.
    QTest::newRow("wrongFirstReplyLength") << "wrongFirstReplyLength" << true << 0 << 1029 << false;
    QTest::newRow("noFinalReply") << "noFinalReply" << true << 0 << 1030 << false;
    // The first reply comes after three seconds: a host polling a few
    // hundred times without waiting gives up first.
    QTest::newRow("slowPosting") << "slowPosting" << false << -1 << 0 << false;
}

void TestNfcPty::exchangeFaults()
{
    QFETCH(QString, fault);
    QFETCH(bool, firstValid);
    QFETCH(int, firstStatus);
    QFETCH(int, firstLength);
    QFETCH(bool, finalSeen);
    NfcReaderOptions opts;
    opts.faults << fault;
    Rig rig(opts);
    QVERIFY(rig.ok());
    QVERIFY(rig.select());
    const HostSide::WriteResult w = rig.writeMessage(1, paramsForWrite(rig.dev().image().bytes()), kPassword);
    QCOMPARE(w.first.valid, firstValid);
    // The slowPosting row has no valid first reply, so its -1 and 0 are fillers that are not
    // compared.
    if (firstValid) {
        QCOMPARE(int(w.first.status), firstStatus);
        QCOMPARE(w.first.length, firstLength);
    }
    QCOMPARE(w.finalSeen, finalSeen);
    // The fault must still be active after it has struck, and no other fault may have been
    // switched on.
    QCOMPARE(rig.dev().activeFaults(), QStringList(fault));
}

void TestNfcPty::tagRemovedMidExchange_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("write");
    QTest::newRow("mid-read") << "tagRemovedMidRead" << false;
    QTest::newRow("mid-write") << "tagRemovedMidWrite" << true;
}

void TestNfcPty::tagRemovedMidExchange()
{
    QFETCH(QString, fault);
    QFETCH(bool, write);
    NfcReaderOptions opts;
    opts.faults << fault;
    Rig rig(opts);
    QVERIFY(rig.ok());
    QVERIFY(rig.select());
    const QByteArray before = rig.dev().image().paramBlock();
    if (write) {
        QByteArray image = rig.dev().image().bytes();
        // Changes the low byte of the report interval: 600 is 0x0258 and would become 0x0210 =
        // 528. Without a difference, the comparison with the old block could not tell a refused
        // write from an applied one.
        image[128 + 450] = 0x10;
        const HostSide::WriteResult w = rig.writeMessage(1, paramsForWrite(image), kPassword);
        QCOMPARE(w.first.status, quint8(0));
        QVERIFY(!w.finalSeen);
        QCOMPARE(rig.dev().image().paramBlock(), before);
    } else {
        QByteArray image;
        QCOMPARE(rig.readMessage(5, &image).length, 1156);
        // The reply header still announces 1156 bytes, but the tag leaves after the first SRAM
        // block, so 64 bytes are all that arrive.
        QCOMPARE(image.size(), 64);
    }
    QVERIFY(!rig.dev().tagPresent());
    // The status read now times out at the tag, and a new detection only
    // gets the ACK.
    QCOMPARE(answerData(rig.line.readerExchange(kStatusRead)).toHex(), QByteArray("4301"));
    rig.line.write(kListTarget);
    QCOMPARE(rig.line.readFor(100), ackFrame());
}

void TestNfcPty::removedTagComesBack()
{
    NfcReaderOptions opts;
    opts.faults << QStringLiteral("tagRemovedMidWrite");
    opts.tagReturnMs = 1500;
    Rig rig(opts);
    QVERIFY(rig.ok());
    QVERIFY(rig.select());
    // 200 bytes need four SRAM blocks (3 x 64 + 8), so there is a middle of the write at which the
    // tag can leave. The result is not looked at; the write serves to trigger the removal.
    rig.writeMessage(4, QByteArray(200, 'f'), kPassword);
    QVERIFY(!rig.dev().tagPresent());
    // A detection started while the tag is away is answered when it is back,
    // without anything more on the line.
    rig.line.write(kListTarget);
    // The wait of 5000 ms leaves ample room for the tag's return after 1500 ms.
    const QByteArray got = rig.line.readReaderAnswer(5000);
    QCOMPARE(got.size(), 28);
    QVERIFY(answerData(got).startsWith(hex("4B0101")));
    QVERIFY(rig.dev().tagPresent());
}

void TestNfcPty::nfcListSeesTheTag()
{
    const QString nfcList = QStandardPaths::findExecutable(QStringLiteral("nfc-list"));
    if (nfcList.isEmpty())
        QSKIP("nfc-list is not installed (Debian package libnfc-bin)");
    Simulator sim;
    NfcReaderOptions opts;
    opts.model = QStringLiteral("HB400");
    NfcSimPort *port = sim.addNfcReader(opts);
    QVERIFY(port);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Names the pseudo-terminal as the device to use. With both scans off below, libnfc does not
    // go looking for readers on the machine's real ports.
    env.insert(QStringLiteral("LIBNFC_DEFAULT_DEVICE"), QStringLiteral("pn532_uart:%1:115200").arg(port->path()));
    env.insert(QStringLiteral("LIBNFC_AUTO_SCAN"), QStringLiteral("false"));
    env.insert(QStringLiteral("LIBNFC_INTRUSIVE_SCAN"), QStringLiteral("false"));
    env.insert(QStringLiteral("LIBNFC_LOG_LEVEL"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(nfcList, QStringList());
    QVERIFY(p.waitForStarted(5000));
    // This wait does not run the test's event loop, so the simulated reader has to answer nfc-list
    // without help from this thread.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(2000);
        QFAIL("nfc-list did not finish");
    }
    const QString output = QString::fromLocal8Bit(p.readAll());
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(output.contains(QStringLiteral("1 ISO14443A passive target(s) found")), qPrintable(output));
    // nfc-list prints the UID as spaced hex bytes.
    QStringList uidBytes;
    // The cast selects the numeric form of arg(); a plain char would be inserted as a character.
    // Width 2 with a 0 as fill turns 0x04 into "04".
    for (char c : port->device()->tagUid())
        uidBytes << QStringLiteral("%1").arg(static_cast<quint8>(c), 2, 16, QLatin1Char('0'));
    // simplified() reduces runs of spaces and line breaks to one space, so the match does not
    // depend on how nfc-list aligns its columns.
    QVERIFY2(output.simplified().contains(QStringLiteral("UID (NFCID1): ") + uidBytes.join(QLatin1Char(' '))),
             qPrintable(output));
    QVERIFY2(output.simplified().contains(QStringLiteral("ATQA (SENS_RES): 00 44")), qPrintable(output));
    // It got there through the reader's own commands.
    QStringList seen;
    for (const Pn532Reader::Request &q : port->device()->requestLog())
        seen << Pn532Reader::commandName(q.command);
    QVERIFY(seen.contains(QStringLiteral("GetFirmwareVersion")));
    QVERIFY(seen.contains(QStringLiteral("InListPassiveTarget")));
}

namespace {

// Waits for the simulator's port file and returns its path= line's value.
QString waitForAnnouncedPath(const QString &dir, QProcess &sim)
{
    // Gives up after 200 rounds of 20 ms, about four seconds, or as soon as the simulator has
    // exited. An empty string tells the caller that no reader was announced.
    for (int i = 0; i < 200 && sim.state() == QProcess::Running; ++i) {
        for (const QString &name : QDir(dir).entryList({QStringLiteral("*.port")})) {
            QFile f(QDir(dir).filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            for (const QString &line : text.split(QLatin1Char('\n'))) {
                // The path counts only if the same reading of the file also shows the USB-SERIAL
                // text; otherwise the file is read again in the next round.
                if (line.startsWith(QLatin1String("path=")) && text.contains(QLatin1String("USB-SERIAL")))
                    return line.mid(5);
            }
        }
        QTest::qWait(20);
    }
    return QString();
}

// Sends a command to the simulator's standard input and gathers the output until the marker text
// has appeared. On a timeout it returns what has come so far, so the caller's own check fails with
// that text at hand.
QString commandOutput(QProcess &sim, const QByteArray &command, const QString &until)
{
    sim.readAllStandardOutput(); // what came before is not the answer
    sim.write(command);
    QString out;
    // The marker can arrive in the middle of a line, so the loop goes on until the output also
    // ends in a newline. It stops after 100 waits of at most 50 ms, about five seconds.
    for (int i = 0; i < 100 && !(out.contains(until) && out.endsWith(QLatin1Char('\n'))); ++i) {
        sim.waitForReadyRead(50);
        out += QString::fromLocal8Bit(sim.readAllStandardOutput());
    }
    return out;
}

} // namespace

void TestNfcPty::commandLineReader()
{
    const QString exe = QString::fromLocal8Bit(qgetenv("KORVENA_SIM"));
    if (exe.isEmpty())
        QSKIP("KORVENA_SIM is not set");
    QTemporaryDir dir;
    QProcess sim;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set for the child process alone; the test's own environment stays as it was.
    env.insert(QStringLiteral("KORVENA_PORTS_DIR"), dir.path());
    sim.setProcessEnvironment(env);
    sim.start(exe, {QStringLiteral("--nfc"), QStringLiteral("SV500-PAR,wrongPassword"), QStringLiteral("--no-pacing"),
                    QStringLiteral("--nfc-password"), QStringLiteral("654321")});
    QVERIFY(sim.waitForStarted(5000));
    const QString path = waitForAnnouncedPath(dir.path(), sim);
    QVERIFY2(!path.isEmpty(), "no NFC reader announced");

    PtyLine line;
    QVERIFY(line.open(path, 115200, PtyLine::Flush));
    HostSide host;
    host.exchange = [&line](const QByteArray &frame) { return line.readerExchange(frame, 500); };
    host.tick = [] { QTest::qSleep(1); };
    QVERIFY(host.select());
    // The password is the one given on the command line, so status 3 comes from the wrongPassword
    // fault and not from a mismatch.
    QCOMPARE(host.writeMessage(3, QByteArray(), "654321").first.status, quint8(3));

    QString out = commandOutput(sim, "sensor NFC-SV500\n", QStringLiteral(" zone "));
    QVERIFY2(out.contains(QStringLiteral("password 654321")) && out.contains(QStringLiteral("power on"))
                 && out.contains(QStringLiteral("faults wrongPassword")),
             qPrintable(out));
    // Both commands go in one write. The marker comes from the sensor command, so waiting for it
    // also means that the fault command ahead of it has been handled.
    commandOutput(sim, "fault NFC-SV500 wrongPassword off\nsensor NFC-SV500\n", QStringLiteral(" zone "));
    QVERIFY(host.select());
    // The very same message now succeeds, and the sensor's own report must then say that the power
    // is off.
    QCOMPARE(host.writeMessage(3, QByteArray(), "654321").first.status, quint8(0));
    out = commandOutput(sim, "sensor NFC-SV500\n", QStringLiteral(" zone "));
    QVERIFY2(out.contains(QStringLiteral("power off")), qPrintable(out));

    // A normal termination request lets the simulator clean up after itself, where a kill would
    // not. The listing below includes System and Hidden entries because QDir otherwise leaves out
    // broken symbolic links and dot files.
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    // Nothing is left behind: no announcement, no link, no lock.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestNfcPty::commandLineRejectsUnknownFault()
{
    const QString exe = QString::fromLocal8Bit(qgetenv("KORVENA_SIM"));
    if (exe.isEmpty())
        QSKIP("KORVENA_SIM is not set");
    QProcess sim;
    sim.start(exe, {QStringLiteral("--nfc"), QStringLiteral("HB400,noSuchFault")});
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitCode(), 2);
    // noFinalReply was not on the command line, so finding it in the error text shows that the
    // message lists the fault names that are accepted.
    QVERIFY(QString::fromLocal8Bit(sim.readAllStandardError()).contains(QStringLiteral("noFinalReply")));
}

// The guiless main sets up a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestNfcPty)
#include "tst_nfcpty.moc"
