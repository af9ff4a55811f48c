// The byte formats of the NFC link, without a port: PN532 frames and
// answers, the tag message headers, the CRC, the image layout and the local
// responder's GET and SET tables.

#include "link/localresponder.h"
#include "link/nfcimage.h"
#include "link/nfcmessage.h"
#include "link/pn532frame.h"

#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace {

// Turns readable hex into bytes. QByteArray::fromHex skips characters that are not hex digits, so
// spaces only group a row for the eye: "00 00 FF" and "0000FF" give the same three bytes. An odd
// digit or a typing slip is not reported here; it shows up as a failed comparison.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Borrows the array's own buffer without copying. The pointer holds only while the array lives and
// is not modified; a temporary passed in the same call expression lives until that call returns,
// which is why u8(hex("...")) works as an argument.
const uint8_t *u8(const QByteArray &bytes)
{
    return reinterpret_cast<const uint8_t *>(bytes.constData());
}

// A reader answer frame with correct LCS and DCS around code and data.
QByteArray answerFrame(uint8_t code, const QByteArray &data)
{
    // LEN counts the body, which is D5, the code and the data, and LCS brings LEN to zero modulo
    // 256. For code 15 without data the body is D5 15, so LEN is 02 and LCS is FE. LEN is one
    // byte, so the body must stay below 256 bytes.
    QByteArray body;
    body.append(char(0xD5));
    body.append(char(code));
    body.append(data);
    QByteArray frame = hex("00 00 FF");
    frame.append(char(uint8_t(body.size())));
    frame.append(char(uint8_t(0x100 - body.size())));
    frame.append(body);
    uint8_t sum = 0;
    for (char c : body)
        sum = uint8_t(sum + uint8_t(c));
    // DCS brings the body's sum to zero modulo 256: D5 + 15 = EA, so DCS is 16. With the closing
    // zero a frame is nine bytes longer than its data, the figure the length checks in stopCounts
    // build on.
    frame.append(char(uint8_t(0x100 - sum)));
    frame.append('\0');
    return frame;
}

// Six bytes long. The tables put it before an answer and then address the answer's bytes as 6 + n,
// so a change in its length would move every corrupted byte in answerParse_data.
const QByteArray kAck = hex("00 00 FF 00 FF 00");

// A full image whose every byte is known: the information block and the
// parameter block hold distinct patterns.
struct SyntheticImage {
    // The buffer is sized once and changed only in place, so offsets into it stay valid. Every
    // instance starts with the same pattern, which lets a data function compute an expected reply
    // from one image while the test runs on another.
    QByteArray bytes = QByteArray(NFC_IMAGE_SIZE, '\0');
    SyntheticImage()
    {
        // The step 7 is odd, so any 256 neighbouring bytes are all different and a read that is
        // off by less than 256 bytes cannot pass by chance. The pattern repeats every 256 bytes:
        // offsets 0 and 256 both hold 03.
        for (int i = 0; i < NFC_IMAGE_SIZE; ++i)
            bytes[i] = char(uint8_t(i * 7 + 3));
    }
    uint8_t *image() { return reinterpret_cast<uint8_t *>(bytes.data()); }
    uint8_t *block() { return image() + NFC_PARAM_OFFSET; }
    NfcImageView view() { return {image(), block()}; }
    QByteArray blockBytes(int offset, int size) const { return bytes.mid(NFC_PARAM_OFFSET + offset, size); }
    QByteArray infoBytes(int offset, int size) const { return bytes.mid(offset, size); }
    // Writes a fixed-width field: the text, then zeros up to size. Longer text is cut, and text
    // that fills the field leaves no terminating zero, a case the channel name and part number
    // tests rely on. The offset counts from the parameter block, not from the image.
    void setText(int blockOffset, int size, const QByteArray &text)
    {
        for (int i = 0; i < size; ++i)
            bytes[NFC_PARAM_OFFSET + blockOffset + i] = i < text.size() ? text.at(i) : '\0';
    }
};

// Runs one GET and returns just the bytes the responder reports as written, so an unanswered
// request compares equal to an empty array. withInfo and withBlock pass a null pointer for that
// part of the image, as when it has not been read.
QByteArray get(SyntheticImage &img, const QByteArray &payload, const QString &product = QString(),
               bool withInfo = true, bool withBlock = true)
{
    uint8_t reply[LocalResponder::ReplyCapacity] = {};
    NfcImageView view{withInfo ? img.image() : nullptr, withBlock ? img.block() : nullptr};
    const int n = LocalResponder::readDeviceParams(view, product, u8(payload), payload.size(), reply);
    return QByteArray(reinterpret_cast<const char *>(reply), n);
}

// Runs one SET on both parts of the image and changes img in place. The tables expect 0 for a
// request that was taken and 1 for one that was refused; 0 does not promise that a byte changed,
// as responderSetRefused_data shows.
int set(SyntheticImage &img, const QByteArray &payload)
{
    return LocalResponder::writeDeviceParams(img.view(), u8(payload), payload.size());
}

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once per row;
// a slot without such a partner runs once. The tests that need an image build their own
// SyntheticImage, so no row sees another's writes and the order of the slots does not matter.
class TestNfcFormats : public QObject
{
    Q_OBJECT

private slots:
    void crc32_data();
    void crc32();
    void pn532Frames_data();
    void pn532Frames();
    void sramWriteFramePadsAndSums();
    void stopCounts();
    void answerParse_data();
    void answerParse();
    void commThru_data();
    void commThru();
    void requestHeader_data();
    void requestHeader();
    void replyHeader_data();
    void replyHeader();
    void chunkCount_data();
    void chunkCount();
    void imageFieldsLieInTheirArea();
    void imageCrc();
    void responderGet_data();
    void responderGet();
    void responderGetWithoutImage();
    void responderProductName();
    void responderSet_data();
    void responderSet();
    void responderSetRefused_data();
    void responderSetRefused();
    void registerWindowClamped();
    void regionName_data();
    void regionName();
    void partNumber_data();
    void partNumber();
    void login_data();
    void login();
};

void TestNfcFormats::crc32_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("len");
    QTest::addColumn<quint32>("crc");
    QTest::newRow("check string") << 0u << QByteArray("123456789") << 9 << 0x2DFD2D88u;
    // Seed 0 over zero bytes stays 0, because nothing is inverted at the start or the end.
    // imageCrc depends on this: an image of zeros already carries a matching CRC.
    QTest::newRow("zero block") << 0u << QByteArray(1024, '\0') << 1024 << 0u;
    // Length 0 gives 0 and drops the seed, while a negative length hands the seed back. The two
    // cases look alike but are told apart, so a single check for len <= 0 would break one of these
    // rows.
    QTest::newRow("empty") << 0x1234u << QByteArray("abc") << 0 << 0u;
    QTest::newRow("negative length keeps the seed") << 0x1234u << QByteArray("abc") << -1 << 0x1234u;
    // With the usual seed and final inversion it is the ordinary CRC-32.
    QTest::newRow("standard crc") << 0xFFFFFFFFu << QByteArray("123456789") << 9 << ~0xCBF43926u;
}

void TestNfcFormats::crc32()
{
    QFETCH(quint32, seed);
    QFETCH(QByteArray, data);
    QFETCH(int, len);
    QFETCH(quint32, crc);
    QCOMPARE(nfc_crc32(seed, u8(data), len), crc);
    // A null pointer gives 0 whatever the seed, even with a positive length.
    QCOMPARE(nfc_crc32(seed, nullptr, 5), 0u);
}

void TestNfcFormats::pn532Frames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("bytes");
    // The wake-up bytes 55 55 are followed by fourteen zeros, and the last two of them double as
    // the 00 00 before FF. That is why this frame seems to begin at FF, at index 16. Its checksum
    // closes the sum: D4 + 14 + 01 + 17 = 100.
    QTest::newRow("sam configuration") << Pn532::samConfigurationFrame()
        << hex("55 55 0000000000000000000000000000 FF 03 FD D4 14 01 17 00");
    QTest::newRow("in list passive target") << Pn532::inListPassiveTargetFrame()
        << hex("00 00 FF 04 FC D4 4A 01 00 E1 00");
    QTest::newRow("in release") << Pn532::inReleaseFrame() << hex("00 00 FF 03 FD D4 52 00 DA 00");
    QTest::newRow("status read") << Pn532::statusReadFrame() << hex("00 00 FF 05 FB D4 42 3A ED ED D6 00");
    QTest::newRow("sram read") << Pn532::sramReadFrame() << hex("00 00 FF 05 FB D4 42 3A F0 FF C1 00");
}

void TestNfcFormats::pn532Frames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, bytes);
    // Comparing as spaced hex makes a mismatch print as readable bytes rather than as raw
    // characters.
    QCOMPARE(frame.toHex(' '), bytes.toHex(' '));
}

void TestNfcFormats::sramWriteFramePadsAndSums()
{
    QCOMPARE(Pn532::samConfigurationFrame().size(), 24);
    QCOMPARE(Pn532::samConfigurationFrame().mid(16), hex("FF 03 FD D4 14 01 17 00"));

    const QByteArray ten = hex("01 02 03 04 05 06 07 08 09 0A");
    const QByteArray frame = Pn532::sramWriteFrame(u8(ten), ten.size());
    // The size is fixed whatever the message length: 3 start bytes, LEN and LCS, 5 command bytes,
    // 64 data bytes, DCS and a closing zero make 76. LEN is 45 hex, that is 69 = 5 + 64, so it
    // counts the padding too.
    QCOMPARE(frame.size(), 76);
    QCOMPARE(frame.left(10), hex("00 00 FF 45 BB D4 42 A6 F0 FF"));
    QCOMPARE(frame.mid(10, 10), ten);
    // The ten message bytes end at index 19, and the other 54 of the 64 must be zeros rather than
    // leftovers from a buffer.
    QCOMPARE(frame.mid(20, 54), QByteArray(54, '\0'));
    QCOMPARE(frame.at(75), '\0');
    uint8_t sum = 0;
    // Indexes 5 to 74 run from D4 through DCS, so a correct DCS makes the whole sum vanish modulo
    // 256. Starting at 3 would still give zero, since LEN and LCS cancel each other, but would
    // hide an error in how DCS is formed.
    for (int i = 5; i <= 74; ++i)
        sum = uint8_t(sum + uint8_t(frame.at(i)));
    QCOMPARE(sum, uint8_t(0));

    // Only 64 bytes of a longer message go out.
    const QByteArray big(100, char(0xAB));
    const QByteArray full = Pn532::sramWriteFrame(u8(big), big.size());
    QCOMPARE(full.size(), 76);
    QCOMPARE(full.mid(10, 64), QByteArray(64, char(0xAB)));
    // Traced: the five command bytes add up to 3AB and 64 times AB to 2AC0, so the low byte of the
    // total is 6B and DCS is 95. The 36 bytes beyond the first 64 must not enter the sum.
    QCOMPARE(uint8_t(full.at(74)), uint8_t(0x100 - ((0xD4 + 0x42 + 0xA6 + 0xF0 + 0xFF + 64 * 0xAB) & 0xFF)));
}

// Tries every possible byte value, so a count added to or dropped from the set fails here. Each
// sample below has 6 bytes of acknowledgement, 9 of framing and its data: 6 + 9 + 13 = 28 for a
// tag with a 7-byte UID, 6 + 9 + 65 = 80 for a status byte with a 64-byte block.
void TestNfcFormats::stopCounts()
{
    QList<int> stops;
    for (int c = 0; c < 256; ++c)
        if (Pn532::isStopCount(uint8_t(c)))
            stops << c;
    QCOMPARE(stops, (QList<int>{15, 16, 20, 24, 28, 80}));
    // The answers the driver waits for, acknowledgement included.
    QCOMPARE(kAck.size() + answerFrame(0x15, {}).size(), 15);
    QCOMPARE(kAck.size() + answerFrame(0x4B, hex("01 01 00 44 00 07 01 02 03 04 05 06 07")).size(), 28);
    QCOMPARE(kAck.size() + answerFrame(0x4B, hex("00")).size(), 16);
    QCOMPARE(kAck.size() + answerFrame(0x43, hex("00 01 02 29 04")).size(), 20);
    QCOMPARE(kAck.size() + answerFrame(0x43, QByteArray(65, '\0')).size(), 80);
}

void TestNfcFormats::answerParse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("targets");
    QTest::addColumn<QByteArray>("uid");

    const QByteArray sam = answerFrame(0x15, {});
    // In this data byte 0 is the number of targets, byte 5 the UID length and the UID starts at
    // byte 6. Here the length is 07 and seven bytes follow, so the UID is everything from 04 to
    // 66.
    const QByteArray uid7 = hex("01 01 00 44 00 07 04 11 22 33 44 55 66");
    QTest::newRow("ack and sam") << kAck + sam << true << 0x15 << QByteArray() << 0 << QByteArray();
    QTest::newRow("sam alone") << sam << true << 0x15 << QByteArray() << 0 << QByteArray();
    QTest::newRow("tag with 7-byte uid") << kAck + answerFrame(0x4B, uid7) << true << 0x4B << uid7 << 1
                                         << hex("04 11 22 33 44 55 66");
    const QByteArray uid4 = hex("01 01 00 04 08 04 A1 B2 C3 D4");
    QTest::newRow("tag with 4-byte uid") << answerFrame(0x4B, uid4) << true << 0x4B << uid4 << 1 << hex("A1 B2 C3 D4");
    // The length byte announces more than the answer carries.
    const QByteArray cutUid = hex("01 01 00 44 00 07 04 11 22");
    // The answer remains valid and still counts one target, but the UID comes back empty rather
    // than partial: length 07 is announced and only three bytes follow. The next row has just five
    // data bytes, so there is no length byte to read at all.
    QTest::newRow("uid cut short") << answerFrame(0x4B, cutUid) << true << 0x4B << cutUid << 1 << QByteArray();
    const QByteArray noLength = hex("01 01 00 44 00");
    QTest::newRow("uid length missing") << answerFrame(0x4B, noLength) << true << 0x4B << noLength << 1
                                        << QByteArray();
    QTest::newRow("no target") << kAck + answerFrame(0x4B, hex("00")) << true << 0x4B << hex("00") << 0 << QByteArray();
    QTest::newRow("comm thru") << answerFrame(0x43, hex("00 AA BB 29 CC")) << true << 0x43
                               << hex("00 AA BB 29 CC") << 0 << QByteArray();

    QByteArray badLcs = kAck + sam;
    // Indexes into the answer after the acknowledgement: 3 is LEN, 4 LCS, 5 the D5 byte, 6 the
    // code and, with no data, 7 is DCS. Each of the rows here spoils one of them; LCS was FE.
    badLcs[6 + 4] = char(0xFD);
    QTest::newRow("bad lcs") << badLcs << false << 0 << QByteArray() << 0 << QByteArray();
    QByteArray badTfi = kAck + sam;
    badTfi[6 + 5] = char(0xD4);
    QTest::newRow("bad tfi") << badTfi << false << 0 << QByteArray() << 0 << QByteArray();
    QByteArray badDcs = kAck + sam;
    badDcs[6 + 7] = char(0x17);
    QTest::newRow("bad dcs") << badDcs << false << 0 << QByteArray() << 0 << QByteArray();
    QByteArray badStart = sam;
    badStart[2] = char(0xFE);
    QTest::newRow("bad start code") << badStart << false << 0 << QByteArray() << 0 << QByteArray();
    // An acknowledgement must be followed directly by the answer. The parser does not search ahead
    // for the next start code, so one stray byte between the two makes the answer invalid.
    QTest::newRow("ack then garbage") << kAck + hex("01") + sam << false << 0 << QByteArray() << 0 << QByteArray();
    QTest::newRow("ack only") << kAck << false << 0 << QByteArray() << 0 << QByteArray();
    // The full exchange is 28 bytes; keeping 25 loses the last UID byte, DCS and the closing zero.
    // The header is intact, so only the check of LEN against the bytes that arrived can reject it.
    QTest::newRow("cut before dcs") << (kAck + answerFrame(0x4B, uid7)).left(25) << false << 0 << QByteArray() << 0
                                    << QByteArray();
    QTest::newRow("empty") << QByteArray() << false << 0 << QByteArray() << 0 << QByteArray();
    // LEN and LCS agree but announce more bytes than arrived.
    QTest::newRow("length beyond buffer") << hex("00 00 FF 40 C0 D5 43 00") << false << 0 << QByteArray() << 0
                                          << QByteArray();
}

void TestNfcFormats::answerParse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(int, code);
    QFETCH(QByteArray, data);
    QFETCH(int, targets);
    QFETCH(QByteArray, uid);
    const Pn532::Answer answer = Pn532::parseAnswer(u8(bytes), bytes.size());
    QCOMPARE(answer.valid, valid);
    // Code and data mean something only in a valid answer, so they are not compared otherwise. The
    // two helpers below are called in either case: for an invalid answer they must give no target
    // and an empty UID.
    if (valid) {
        QCOMPARE(int(answer.code), code);
        QCOMPARE(answer.data.toHex(' '), data.toHex(' '));
    }
    QCOMPARE(Pn532::targetCount(answer), targets);
    QCOMPARE(Pn532::targetUid(answer).toHex(' '), uid.toHex(' '));
}

void TestNfcFormats::commThru_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("good");
    QTest::addColumn<bool>("writeReady");
    QTest::addColumn<bool>("readReady");
    QTest::addColumn<bool>("hasBlock");
    // Byte 0 is the status and byte 3 the one that decides readiness. The rows fit a bit test:
    // writing needs both bits of 21 hex, and reading needs bit 08 as well. So 21 allows a write
    // only, while 09 and 20, which each lack one of the two bits, allow neither.
    QTest::newRow("ns 0x29") << hex("00 00 00 29 00") << true << true << true << false;
    QTest::newRow("ns 0x21") << hex("00 00 00 21 00") << true << true << false << false;
    QTest::newRow("ns 0x09") << hex("00 00 00 09 00") << true << false << false << false;
    QTest::newRow("ns 0x20") << hex("00 00 00 20 00") << true << false << false << false;
    QTest::newRow("ns 0xff") << hex("00 00 00 FF") << true << true << true << false;
    // Status 2 counts as good but makes nothing ready, although byte 3 is 29; status 1 is not good
    // at all. Readiness therefore needs status 0, not merely a good answer.
    QTest::newRow("status 2") << hex("02 00 00 29") << true << false << false << false;
    QTest::newRow("status 1") << hex("01 00 00 29") << false << false << false << false;
    // With three bytes in all there is no byte 3 to look at, so nothing is ready even though the
    // bytes present are 29.
    QTest::newRow("two data bytes") << hex("00 29 29") << true << false << false << false;
    // A status byte and 64 more make a block, and then byte 3 is content, not readiness: it is 29
    // here and both flags stay false. One byte fewer, as in the next row, and the same 29 is read
    // as readiness again.
    QTest::newRow("sram block") << (hex("00") + QByteArray(64, char(0x29))) << true << false << false << true;
    QTest::newRow("63 data bytes") << (hex("00") + QByteArray(63, char(0x29))) << true << true << true << false;
    QTest::newRow("nothing") << QByteArray() << false << false << false << false;
}

void TestNfcFormats::commThru()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, good);
    QFETCH(bool, writeReady);
    QFETCH(bool, readReady);
    QFETCH(bool, hasBlock);
    const Pn532::CommThru r = Pn532::parseCommThru(u8(data), data.size());
    QCOMPARE(r.good, good);
    QCOMPARE(r.writeReady, writeReady);
    QCOMPARE(r.readReady, readReady);
    QCOMPARE(r.hasBlock, hasBlock);
    // The block leaves out the status byte, so it starts at index 1 of the data.
    if (hasBlock)
        QCOMPARE(r.block, data.mid(1, 64));
}

void TestNfcFormats::requestHeader_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("start");  // the first 27 bytes; the rest is zero

    // The 27 bytes are two 4-byte tags, version, direction, command, a 4-byte length, 6 password
    // bytes, a 4-byte time and a 2-byte zone. Fields that are not set, such as the password of
    // this read, go out as zeros.
    NfcRequest read;
    read.direction = NFC_DIR_READ;
    read.command = NFC_CMD_READ_IMAGE;
    QTest::newRow("read image") << NfcMessage::requestHeader(read)
        << hex("4D 3C 2B 1A 78 56 34 12 01 01 05 00000000 000000000000 00000000 0000");

    NfcRequest write;
    write.direction = NFC_DIR_WRITE;
    write.command = NFC_CMD_WRITE_PARAMS;
    // Numbers travel low byte first: 1030 is 0406 hex and appears as 06 04 00 00.
    write.dataLength = 1030;
    write.password = "123456";
    QTest::newRow("write params") << NfcMessage::requestHeader(write)
        << hex("4D 3C 2B 1A 78 56 34 12 01 02 01 06040000 313233343536 00000000 0000");

    NfcRequest time;
    time.direction = NFC_DIR_WRITE;
    time.command = NFC_CMD_SET_TIME;
    time.password = "abcdefgh";  // cut to six
    time.hasTime = true;
    time.unixTime = 0x65A1B2C3;
    // A negative zone is sent as a 16-bit two's complement number: -35 is FFDD hex, on the wire DD
    // FF.
    time.zone = -35;
    QTest::newRow("set time") << NfcMessage::requestHeader(time)
        << hex("4D 3C 2B 1A 78 56 34 12 01 02 0C 00000000 616263646566 C3B2A165 DDFF");

    NfcRequest shortPassword;
    shortPassword.direction = NFC_DIR_WRITE;
    shortPassword.command = NFC_CMD_POWER_ON;
    shortPassword.password = "12";
    QTest::newRow("short password") << NfcMessage::requestHeader(shortPassword)
        << hex("4D 3C 2B 1A 78 56 34 12 01 02 02 00000000 313200000000 00000000 0000");
}

void TestNfcFormats::requestHeader()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, start);
    QCOMPARE(header.size(), NFC_HEADER_SIZE);
    QCOMPARE(header.left(27).toHex(' '), start.toHex(' '));
    // The reserved tail must be zeros up to the full header size, so no stale memory goes out with
    // a request.
    QCOMPARE(header.mid(27), QByteArray(NFC_HEADER_SIZE - 27, '\0'));
}

void TestNfcFormats::replyHeader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("ack");

    auto reply = [](uint8_t status, qint32 length) {
        QByteArray h(64, char(0xEE));  // the unused bytes are not looked at
        auto *p = reinterpret_cast<uchar *>(h.data());
        qToLittleEndian<quint32>(NFC_MSG_TAG1, p);
        qToLittleEndian<quint32>(NFC_MSG_TAG2, p + 4);
        p[8] = 1;
        p[9] = status;
        // The length starts at byte 10, which is not aligned for a 32-bit number. The Qt helper
        // copies it byte by byte, where a store through a cast pointer would not be portable.
        qToLittleEndian<qint32>(length, p + 10);
        return h;
    };
    QTest::newRow("ok with length") << reply(0, 1156) << true << 1156;
    QTest::newRow("ok empty") << reply(0, 0) << true << 0;
    // With status 0 the length is passed on as it stands, even when negative. Status 3 becomes -2,
    // another status -1, and in both cases the length in the header, 1030 here, is ignored.
    QTest::newRow("ok negative length") << reply(0, -5) << true << -5;
    QTest::newRow("rejected") << reply(3, 1030) << true << -2;
    QTest::newRow("other status") << reply(1, 1030) << true << -1;
    QByteArray badTag = reply(0, 10);
    badTag[0] = 0x4C;
    QTest::newRow("bad tag 1") << badTag << false << -1;
    QByteArray badTag2 = reply(0, 10);
    badTag2[7] = 0x13;
    QTest::newRow("bad tag 2") << badTag2 << false << -1;
    QByteArray badVersion = reply(0, 10);
    badVersion[8] = 2;
    QTest::newRow("bad version") << badVersion << false << -1;
    // One byte short of 64 is refused although every field that gets read lies in the first 14
    // bytes; a header counts only when it is complete.
    QTest::newRow("short") << reply(0, 10).left(63) << false << -1;
}

void TestNfcFormats::replyHeader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(int, ack);
    const NfcReply r = NfcMessage::parseReply(u8(bytes), bytes.size());
    QCOMPARE(r.valid, valid);
    QCOMPARE(NfcMessage::ackValue(r), ack);
}

void TestNfcFormats::chunkCount_data()
{
    QTest::addColumn<qint64>("len");
    QTest::addColumn<int>("chunks");
    QTest::newRow("none") << qint64(0) << 0;
    QTest::newRow("negative") << qint64(-3) << 0;
    QTest::newRow("one byte") << qint64(1) << 1;
    QTest::newRow("one block") << qint64(64) << 1;
    // The count is rounded up to whole 64-byte blocks: 1030 is 16 blocks and 6 bytes, so 17, and
    // 1156 is 18 blocks and 4 bytes, so 19. Zero and negative lengths need no block.
    QTest::newRow("parameter write") << qint64(1030) << 17;
    QTest::newRow("image read") << qint64(1156) << 19;
}

void TestNfcFormats::chunkCount()
{
    QFETCH(qint64, len);
    QFETCH(int, chunks);
    QCOMPARE(NfcMessage::chunkCount(len), chunks);
}

void TestNfcFormats::imageFieldsLieInTheirArea()
{
    const auto &fields = NfcImage::fields();
    QCOMPARE(fields.size(), int(NfcImage::FieldCount));
    for (int i = 0; i < fields.size(); ++i) {
        const NfcImage::FieldInfo &f = fields.at(i);
        // The table must list its fields in the order of the enum, so that an entry's position
        // equals its enum value. A field inserted in only one of the two places fails here.
        QCOMPARE(int(f.field), i);
        const int areaSize = f.area == NfcImage::Info ? NFC_INFO_SIZE : NFC_PARAM_SIZE;
        // Field offsets count from the start of their own area, so the bound is that area's size
        // and not the image's. The checks below add the area's start: 448 in the parameter block
        // is byte 128 + 448 = 576 of the image.
        QVERIFY2(f.offset >= 0 && f.size > 0 && f.offset + f.size <= areaSize, f.name);
    }
    QCOMPARE(NfcImage::imageOffset(NfcImage::field(NfcImage::CollectInterval)), 576);
    QCOMPARE(NfcImage::imageOffset(NfcImage::field(NfcImage::LoraRegion)), 128 + 973);
    QCOMPARE(NFC_WRITE_LENGTH, 1030);
    QCOMPARE(NFC_CRC_OFFSET, NFC_PARAM_OFFSET + NFC_PARAM_SIZE);
}

void TestNfcFormats::imageCrc()
{
    QByteArray image(NFC_IMAGE_SIZE, '\0');
    // p stays good through the writes below because image is never copied: with a single owner,
    // changing a byte does not move the buffer.
    auto *p = reinterpret_cast<uint8_t *>(image.data());
    QVERIFY(NfcImage::crcMatches(p));  // zero block, zero CRC

    image[NFC_PARAM_OFFSET + 448] = 0x3C;
    QVERIFY(!NfcImage::crcMatches(p));
    NfcImage::storeCrc(p);
    QVERIFY(NfcImage::crcMatches(p));
    QCOMPARE(NfcImage::storedCrc(p), nfc_crc32(0, p + 128, 1024));
    QVERIFY(NfcImage::storedCrc(p) != 0);
    // The information block and the trailing bytes are not covered.
    image[5] = 0x55;
    image[NFC_DEVICE_CMD_OFFSET] = 3;
    QVERIFY(NfcImage::crcMatches(p));
}

void TestNfcFormats::responderGet_data()
{
    // Used only to spell out expected replies; responderGet asks an image of its own with the same
    // pattern. Offsets given to blockBytes count from the parameter block, those given to
    // infoBytes from the start of the image.
    SyntheticImage img;
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("02") << hex("02") << img.blockBytes(148, 1);
    QTest::newRow("06 sensor settings") << hex("06") << img.blockBytes(512, 112);
    QTest::newRow("0b device time") << hex("0b") << img.infoBytes(32, 4);
    QTest::newRow("21 status data, range ignored") << hex("21 05 1E") << img.infoBytes(0, 32);
    QTest::newRow("28 report interval") << hex("28") << img.blockBytes(450, 2);
    QTest::newRow("29 collect interval") << hex("29") << img.blockBytes(448, 2);
    QTest::newRow("30 modbus settings") << hex("30") << img.blockBytes(556, 12);
    QTest::newRow("55 ai settings") << hex("55") << img.blockBytes(536, 4);
    QTest::newRow("58 output enable") << hex("58") << img.blockBytes(460, 2);
    QTest::newRow("5b power flag") << hex("5b") << img.blockBytes(151, 1);
    QTest::newRow("62 auto sleep") << hex("62") << img.blockBytes(452, 1);
    // Four bytes from three fields: byte 455, between the first and the second, is skipped, so one
    // read of four or five bytes from 454 would be wrong.
    QTest::newRow("63 filter") << hex("63")
        << img.blockBytes(454, 1) + img.blockBytes(456, 2) + img.blockBytes(458, 1);
    // The answer is a constant and not image content, which is why it also comes back when no
    // image is attached.
    QTest::newRow("70 protocol version") << hex("70") << hex("13");
    QTest::newRow("72 serial number") << hex("72") << img.blockBytes(10, 16);
    QTest::newRow("73 hardware") << hex("73") << img.blockBytes(27, 4);
    QTest::newRow("74 software") << hex("74") << img.blockBytes(32, 4);
    QByteArray readings;
    // Seven readings lie in 4-byte slots from byte 36, and only the first two bytes of each are
    // sent: 36 and 37, then 40 and 41, up to 60 and 61, 14 bytes in all.
    for (int i = 0; i < 7; ++i)
        readings += img.infoBytes(36 + 4 * i, 2);
    QTest::newRow("51 readings") << hex("51") << readings;

    // Serial-port record 1 starts at 360.
    const int rec = 360;
    // The reply follows its own field order, not the order of the offsets: the 32 bytes at +172
    // come before those at +30, and +40 comes before +35. It is 65 bytes long, and a receiver that
    // splits it by position depends on this order.
    const QByteArray uart = img.blockBytes(rec, 8) + img.blockBytes(rec + 8, 1) + img.blockBytes(rec + 12, 1)
        + img.blockBytes(rec + 16, 1) + img.blockBytes(rec + 20, 10) + img.blockBytes(rec + 172, 32)
        + img.blockBytes(rec + 30, 4) + img.blockBytes(rec + 40, 2) + img.blockBytes(rec + 35, 4)
        + img.blockBytes(rec + 42, 2);
    QTest::newRow("03 port 1") << hex("03 01") << uart;
    QTest::newRow("03 port 3") << hex("03 03") << QByteArray();
    QTest::newRow("03 without port") << hex("03") << QByteArray();

    // The 14 stored bytes are followed by three zeros that do not come from the image, so the
    // reply has 17 bytes.
    QTest::newRow("52 rule 1") << hex("52 01") << img.blockBytes(384, 14) + hex("00 00 00");
    QTest::newRow("52 rule 2") << hex("52 02") << QByteArray();
    // Each value sits at the start of a 4-byte slot and only its lowest byte is sent. The second
    // byte of the request picks the set, counted from 1; a number out of range, 3 here, yields an
    // empty reply.
    QTest::newRow("53 gpio 2") << hex("53 02")
        << img.blockBytes(524, 1) + img.blockBytes(528, 1) + img.blockBytes(532, 1);
    QTest::newRow("53 gpio 3") << hex("53 03") << QByteArray();
    QTest::newRow("54 ai 1") << hex("54 01") << img.blockBytes(540, 1) + img.blockBytes(544, 1);
    QTest::newRow("54 ai 2") << hex("54 02") << img.blockBytes(548, 1) + img.blockBytes(552, 1);
    QTest::newRow("54 ai 0") << hex("54 00") << QByteArray();
    QTest::newRow("2f channel 0") << hex("2f 00") << QByteArray();
    // The channel is written in hex: 11 is 17, one past the last channel, and 0 is just as invalid
    // because channels count from 1.
    QTest::newRow("2f channel 17") << hex("2f 11") << QByteArray();
    QTest::newRow("50 registers") << hex("50 10 04") << img.blockBytes(768 + 16, 4);
    // CD is register 205, and 768 + 205 = 973 is the LoRa region's byte. Registers are thus a
    // second way to reach fields that also have a place of their own in the block.
    QTest::newRow("50 register 205") << hex("50 CD 01") << img.blockBytes(973, 1);
    QTest::newRow("unknown id") << hex("99") << QByteArray();
}

void TestNfcFormats::responderGet()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, reply);
    SyntheticImage img;
    QCOMPARE(get(img, payload).toHex(' '), reply.toHex(' '));
}

void TestNfcFormats::responderGetWithoutImage()
{
    // Each part of the image is needed only by the requests that read it: 21 takes its bytes from
    // the information block and falls silent, while 29 reads the parameter block and still
    // answers.
    SyntheticImage img;
    // Only the parameter block attached (a failed tag detection does this).
    QCOMPARE(get(img, hex("21"), {}, false, true), QByteArray());
    QCOMPARE(get(img, hex("29"), {}, false, true), img.blockBytes(448, 2));
    QCOMPARE(get(img, hex("29"), {}, false, false), QByteArray());
    QCOMPARE(get(img, hex("75"), {}, false, false), QByteArray());
    QCOMPARE(get(img, hex("70"), {}, false, false), hex("13"));
    QCOMPARE(LocalResponder::writeDeviceParams({}, u8(hex("28 3C 00")), 3), 1);

    // Channel names: up to the first NUL, at most 16 characters.
    img.setText(568 + 12, 16, "CH1");
    // A channel record is 28 bytes, 12 of settings and 16 of name. The reply carries 3 + 1 + 4
    // settings bytes and then the name without its zero, so here it is 8 + 3 = 11 bytes long.
    QCOMPARE(get(img, hex("2f 01")),
             img.blockBytes(568, 3) + img.blockBytes(572, 1) + img.blockBytes(576, 4) + "CH1");
    const int ch16 = 568 + 28 * 15;
    img.setText(ch16 + 12, 16, "ABCDEFGHIJKLMNOP");
    // Channel 16 starts at 568 + 28 * 15 = 988. Its name fills all 16 characters with no zero to
    // stop at, so the length limit has to end it: 8 + 16 = 24 bytes.
    QCOMPARE(get(img, hex("2f 10")).size(), 24);
    QVERIFY(get(img, hex("2f 10")).endsWith("ABCDEFGHIJKLMNOP"));
}

void TestNfcFormats::responderProductName()
{
    SyntheticImage img;
    img.setText(0, 4, "SV10");
    QCOMPARE(get(img, hex("71")), QByteArray("SV10"));
    // A name of "0000" counts as not set, and the eight characters at 46 are used in its place.
    img.setText(0, 4, "0000");
    img.setText(46, 8, "HB123456");
    QCOMPARE(get(img, hex("71")), QByteArray("HB123456"));
}

void TestNfcFormats::responderSet_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QStringList>("changes");  // "blockOffset=hex", every byte that changes

    QTest::newRow("02") << hex("02 5A") << QStringList{"148=5A"};
    QTest::newRow("28 report interval 60") << hex("28 3C 00") << QStringList{"450=3C00"};
    QTest::newRow("28 takes two bytes of a 32-bit value") << hex("28 10 0E 01 00") << QStringList{"450=100E"};
    QTest::newRow("29 collect interval 120") << hex("29 78 00 00 00") << QStringList{"448=7800"};
    // The value is 0001003C hex, yet only 3C 00 is stored and the upper half is dropped. Bytes 450
    // and 451 hold the report interval, so storing all four would overwrite it.
    QTest::newRow("29 only the low 16 bits count") << hex("29 3C 00 01 00") << QStringList{"448=3C00"};
    // The literal is split because a hex escape takes in every hex digit that follows it; written
    // as one string, the zeros would become part of \x11. After the id come six bytes of old
    // password and six of new, 13 in all, and the new ones go to 141.
    QTest::newRow("11 new password") << QByteArray("\x11" "000000654321", 13)
                                     << QStringList{"141=" + QByteArray("654321").toHex()};
    QTest::newRow("52 rule 1") << (hex("52 01") + QByteArray(14, char(0x44)))
                               << QStringList{"384=" + QByteArray(14, char(0x44)).toHex()};
    // Storing is wider than reading: the second value fills four bytes and the third two, with
    // zeros above the byte given. The zeros matter because the pattern there would otherwise
    // survive. GET 53 sends back only the low bytes.
    QTest::newRow("53 gpio 2") << hex("53 02 0A 0B 0C") << QStringList{"524=0A", "528=0B000000", "532=0C00"};
    QTest::newRow("53 gpio 1") << hex("53 01 01 02 03") << QStringList{"512=01", "516=02000000", "520=0300"};
    QTest::newRow("54 ai 2") << hex("54 02 07 09") << QStringList{"548=07", "552=09000000"};
    QTest::newRow("55 ai settings") << hex("55 01 02 03 04") << QStringList{"536=01020304"};
    QTest::newRow("58 outputs") << hex("58 01 00") << QStringList{"460=0100"};
    QTest::newRow("62 auto sleep") << hex("62 05") << QStringList{"452=05"};
    QTest::newRow("63 filter") << hex("63 01 34 12 02") << QStringList{"454=01", "456=3412", "458=02"};
    QTest::newRow("50 registers") << hex("50 10 03 AA BB CC") << QStringList{"784=AABBCC"};
    QTest::newRow("06 sensor settings") << (hex("06") + QByteArray(112, char(0x61)))
                                        << QStringList{"512=" + QByteArray(112, char(0x61)).toHex()};
    // A short payload changes just the bytes it carries; the remaining 110 of the 112 keep their
    // old content.
    QTest::newRow("06 shorter settings") << hex("06 01 02") << QStringList{"512=0102"};
}

void TestNfcFormats::responderSet()
{
    QFETCH(QByteArray, payload);
    QFETCH(QStringList, changes);
    SyntheticImage img;
    SyntheticImage expected;
    for (const QString &change : changes) {
        const int offset = change.section('=', 0, 0).toInt();
        const QByteArray bytes = QByteArray::fromHex(change.section('=', 1).toLatin1());
        // The replacement is as long as what it replaces, so the image keeps its size and later
        // offsets stay right. "450=3C00" puts 3C at block byte 450 and 00 at 451.
        expected.bytes.replace(NFC_PARAM_OFFSET + offset, bytes.size(), bytes);
    }
    QCOMPARE(set(img, payload), 0);
    // The whole image is compared and not just the named bytes, so a stray write anywhere fails.
    // That includes the CRC: a SET leaves it as it was, and bringing it up to date is a separate
    // step, NfcImage::storeCrc.
    for (int i = 0; i < NFC_IMAGE_SIZE; ++i) {
        if (img.bytes.at(i) != expected.bytes.at(i))
            QFAIL(qPrintable(QString("image byte %1 (block %2) is %3, expected %4")
                                 .arg(i).arg(i - NFC_PARAM_OFFSET)
                                 .arg(uint8_t(img.bytes.at(i)), 2, 16, QChar('0'))
                                 .arg(uint8_t(expected.bytes.at(i)), 2, 16, QChar('0'))));
    }
}

void TestNfcFormats::responderSetRefused_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("result");
    QTest::newRow("29 one byte only") << hex("29 3B") << 1;
    QTest::newRow("unknown id") << hex("99 01") << 1;
    QTest::newRow("id 10") << hex("10 01") << 1;
    QTest::newRow("28 one byte only") << hex("28 3C") << 1;
    QTest::newRow("11 old password only") << QByteArray("\x11" "123456", 7) << 1;
    // An index that matches no rule, output or input is accepted with 0 and stores nothing, unlike
    // an unknown id or a payload that is too short, which give 1. A caller cannot tell from 0
    // alone that something was written.
    QTest::newRow("52 rule 2 selects nothing") << (hex("52 02") + QByteArray(14, 'x')) << 0;
    QTest::newRow("53 gpio 0 selects nothing") << hex("53 00 01 02 03") << 0;
    QTest::newRow("54 ai 3 selects nothing") << hex("54 03 01 02") << 0;
    QTest::newRow("empty") << QByteArray() << 1;
}

void TestNfcFormats::responderSetRefused()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, result);
    SyntheticImage img;
    const SyntheticImage before;
    QCOMPARE(set(img, payload), result);
    QCOMPARE(img.bytes, before.bytes);
}

void TestNfcFormats::registerWindowClamped()
{
    SyntheticImage img;
    // A window running past register 255 stops there; the CRC after the
    // block stays untouched.
    const QByteArray crcBefore = img.bytes.mid(NFC_CRC_OFFSET, 4);
    // FA is register 250 and ten values are given, but only 250 to 255 exist, so six are stored.
    // Register 255 is block byte 1023, the last one; the seventh value would land in the CRC.
    QCOMPARE(set(img, hex("50 FA 0A") + QByteArray(10, char(0x77))), 0);
    QCOMPARE(img.blockBytes(768 + 250, 6), QByteArray(6, char(0x77)));
    QCOMPARE(img.bytes.mid(NFC_CRC_OFFSET, 4), crcBefore);
    QCOMPARE(get(img, hex("50 FA 0A")), QByteArray(6, char(0x77)));
    QCOMPARE(get(img, hex("50 FF FF")).size(), 1);

    // A count beyond the data carried stores only the data.
    SyntheticImage other;
    const QByteArray next = other.blockBytes(768 + 12, 1);
    // The count says five and two bytes are there: registers 10 and 11 change, and 12 must keep
    // its pattern.
    QCOMPARE(set(other, hex("50 0A 05 01 02")), 0);
    QCOMPARE(other.blockBytes(768 + 10, 2), hex("01 02"));
    QCOMPARE(other.blockBytes(768 + 12, 1), next);
}

void TestNfcFormats::regionName_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("fieldBytes");  // block 69, 70, 72, 73, 74
    QTest::newRow("EU868") << QByteArray("EU868") << 4 << QByteArray("EU868");
    // US915 is the beginning of US915_HYBRID, so the longer name has to be tried first; the other
    // way round this text would give 7. Only the first five characters are stored, so the two
    // regions differ in the index alone.
    QTest::newRow("US915_HYBRID before US915") << QByteArray("US915_HYBRID") << 8 << QByteArray("US915");
    QTest::newRow("US915") << QByteArray("US915") << 7 << QByteArray("US915");
    QTest::newRow("RU864") << QByteArray("RU864") << 10 << QByteArray("RU864");
    QTest::newRow("CN470") << QByteArray("CN470") << 0 << QByteArray("CN470");
    // The region is found anywhere in the text, but what gets stored is the text's own first five
    // characters, not the part that matched.
    QTest::newRow("within a longer text") << QByteArray("xxAS923") << 2 << QByteArray("xxAS9");
    QTest::newRow("no region") << QByteArray("XX123") << -1 << QByteArray("XX123");
    // The explicit length 5 is needed because a plain literal would end at its first zero. Text
    // that is too short clears the rest of the field, so no characters of an earlier name remain.
    QTest::newRow("short text") << QByteArray("EU") << -1 << QByteArray("EU\0\0\0", 5);
}

void TestNfcFormats::regionName()
{
    QFETCH(QByteArray, text);
    QFETCH(int, index);
    QFETCH(QByteArray, fieldBytes);
    QCOMPARE(LocalResponder::regionIndex(text), index);

    SyntheticImage img;
    // The pattern leaves 30 at this byte, which is none of the indexes in the table. A text
    // without a region must keep it, and a wrongly written index would be noticed.
    const char before = img.bytes.at(NFC_PARAM_OFFSET + 973);
    QCOMPARE(set(img, hex("75") + text), 0);
    const uint8_t reg = uint8_t(img.bytes.at(NFC_PARAM_OFFSET + 973));
    QCOMPARE(int(reg), index >= 0 ? index : int(uint8_t(before)));
    const QByteArray stored = img.blockBytes(69, 2) + img.blockBytes(72, 3);
    QCOMPARE(stored, fieldBytes);
    // Byte 71 lies between the two stored pieces, two characters at 69 and three at 72, and must
    // be skipped; one copy of five bytes from 69 would fail here.
    QCOMPARE(img.blockBytes(71, 1), SyntheticImage().blockBytes(71, 1));
}

void TestNfcFormats::partNumber_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QStringList>("fields");  // "offset=text"
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("sv two fields") << "SV10" << QStringList{"92=AB", "101=CD"} << QByteArray("AB-CD");
    QTest::newRow("sv with region") << "SV10" << QStringList{"92=AB", "72=868"} << QByteArray("AB-868");
    // A dash goes in front of the region only when something precedes it, so the region alone has
    // none. The 9-byte fields differ: in the next row the second one brings its dash even though
    // the first is empty.
    QTest::newRow("sv region alone") << "SV10" << QStringList{"72=868"} << QByteArray("868");
    QTest::newRow("sv first field empty") << "SV10" << QStringList{"101=CD"} << QByteArray("-CD");
    QTest::newRow("sv all empty") << "SV10" << QStringList{} << QByteArray();
    // The text is limited to 25 characters: 9 + 1 + 9 + 1 leaves room for five of the third field,
    // and the fourth is dropped.
    QTest::newRow("sv full") << "SV10"
        << QStringList{"92=AAAAAAAAA", "101=BBBBBBBBB", "110=CCCCCCCCC", "119=DDDDDDDDD"}
        << QByteArray("AAAAAAAAA-BBBBBBBBB-CCCCC");
    // Here 69 and 72 are joined without a dash, and 64 follows after one. If 64 is empty its dash
    // remains, giving "EU-", but if both 69 and 72 are empty there is no dash. The later fields at
    // 77, 82 and 87 add a dash only when they hold text.
    QTest::newRow("other rule") << "HB20" << QStringList{"69=EU", "72=868", "64=0123"} << QByteArray("EU868-0123");
    QTest::newRow("other rule without 72") << "HB20" << QStringList{"69=EU", "64=0123"} << QByteArray("EU-0123");
    QTest::newRow("other rule empty 64") << "HB20" << QStringList{"69=EU"} << QByteArray("EU-");
    QTest::newRow("other rule only 64") << "HB20" << QStringList{"64=0123"} << QByteArray("0123");
    QTest::newRow("other rule extras") << "HB20" << QStringList{"64=0123", "82=X", "87=YZ"}
                                       << QByteArray("0123-X-YZ");
    QTest::newRow("other rule all empty") << "HB20" << QStringList{} << QByteArray();
    QTest::newRow("other rule cut at 25") << "HB20"
        << QStringList{"69=ABC", "72=DEFGH", "64=IJKLM", "77=NOPQR", "82=STUVW", "87=XYZ12"}
        << QByteArray("ABCDEFGH-IJKLM-NOPQR-STUV");
    QTest::newRow("full fields need no terminator") << "HB20" << QStringList{"69=ABC", "72=DEFGH", "77=NOPQR"}
        << QByteArray("ABCDEFGH--NOPQR");
    // A tag whose name holds neither family is read as the SV sensor it is
    // taken for: the HB rule made "868-" of this one's part number.
    const QStringList kd400 = {"92=EU868", "101=KD400", "72=868"};
    QTest::newRow("name without a family: the sv rule") << "KD400" << kd400 << QByteArray("EU868-KD400-868");
    QTest::newRow("digits alone: the sv rule") << "500" << kd400 << QByteArray("EU868-KD400-868");
    QTest::newRow("no name: the sv rule") << "" << kd400 << QByteArray("EU868-KD400-868");
}

void TestNfcFormats::partNumber()
{
    QFETCH(QString, product);
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, text);
    SyntheticImage img;
    // Offset and width of each text field that can enter a part number. They adjoin without gaps
    // from 64 to 127, so a field that is full runs straight into the next one and only its width
    // ends it.
    const int sizes[][2] = {{64, 5}, {69, 3}, {72, 5}, {77, 5}, {82, 5}, {87, 5},
                            {92, 9}, {101, 9}, {110, 9}, {119, 9}};
    // All fields are emptied first, since the image's pattern would otherwise count as text in
    // each field the row does not name.
    for (const auto &s : sizes)
        img.setText(s[0], s[1], {});
    for (const QString &f : fields) {
        const int offset = f.section('=', 0, 0).toInt();
        int size = 0;
        for (const auto &s : sizes)
            if (s[0] == offset)
                size = s[1];
        // Catches a row whose offset is not the start of a known field; with size 0 setText would
        // write nothing, and the row would test something other than it says.
        QVERIFY(size > 0);
        img.setText(offset, size, f.section('=', 1).toLatin1());
    }
    QCOMPARE(get(img, hex("75"), product), text);
}

void TestNfcFormats::login_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<bool>("match");
    QTest::newRow("same") << QByteArray("123456") << QByteArray("123456") << true;
    QTest::newRow("different") << QByteArray("123456") << QByteArray("123457") << false;
    QTest::newRow("shorter") << QByteArray("123456") << QByteArray("123") << false;
    // Only the first six characters are compared, the width of the stored field at 141.
    QTest::newRow("longer compares six") << QByteArray("123456") << QByteArray("1234567") << true;
    // The stored "abc" is padded with zeros, and the shorter input matches as if it were padded
    // the same way. "123" against "123456" fails for the same reason: its fourth place counts as
    // zero, not as 4.
    QTest::newRow("short stored password") << QByteArray("abc") << QByteArray("abc") << true;
    QTest::newRow("empty against set") << QByteArray("123456") << QByteArray() << false;
}

void TestNfcFormats::login()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, given);
    QFETCH(bool, match);
    SyntheticImage img;
    img.setText(141, 6, stored);
    QCOMPARE(LocalResponder::passwordMatches(img.block(), u8(given), given.size()), match);
    // Without a parameter block there is nothing to compare with, and the answer is no match,
    // whatever was given.
    QVERIFY(!LocalResponder::passwordMatches(nullptr, u8(given), given.size()));
}

QTEST_GUILESS_MAIN(TestNfcFormats)
#include "tst_nfcformats.moc"
