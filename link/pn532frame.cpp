#include "pn532frame.h"

#include <cstring>

namespace Pn532 {

namespace {

const uint8_t kAck[6] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00};

// NS_REG bits: RF_LOCKED 0x20, SRAM_RF_READY 0x08, RF_FIELD_PRESENT 0x01.
constexpr uint8_t kWriteReadyMask = 0x21;
constexpr uint8_t kReadReadyMask = 0x29;

// FAST_WRITE of the SRAM, the part of the frame before the data.
const uint8_t kSramWriteHead[10] = {0x00, 0x00, 0xFF, 0x45, 0xBB, 0xD4, 0x42, 0xA6, 0xF0, 0xFF};

QByteArray bytes(std::initializer_list<uint8_t> list)
{
    QByteArray out;
    out.reserve(int(list.size()));
    for (uint8_t b : list)
        out.append(char(b));
    return out;
}

} // namespace

QByteArray samConfigurationFrame()
{
    // The reader sleeps until it sees 0x55 bytes and a long run of zeros; the
    // last two zeros double as the frame's preamble and start code.
    QByteArray frame = bytes({0x55, 0x55});
    frame.append(QByteArray(14, '\0'));
    frame.append(bytes({0xFF, 0x03, 0xFD, 0xD4, 0x14, 0x01, 0x17, 0x00}));
    return frame;
}

QByteArray inListPassiveTargetFrame()
{
    return bytes({0x00, 0x00, 0xFF, 0x04, 0xFC, 0xD4, 0x4A, 0x01, 0x00, 0xE1, 0x00});
}

QByteArray inReleaseFrame()
{
    return bytes({0x00, 0x00, 0xFF, 0x03, 0xFD, 0xD4, 0x52, 0x00, 0xDA, 0x00});
}

QByteArray statusReadFrame()
{
    return bytes({0x00, 0x00, 0xFF, 0x05, 0xFB, 0xD4, 0x42, 0x3A, 0xED, 0xED, 0xD6, 0x00});
}

QByteArray sramReadFrame()
{
    return bytes({0x00, 0x00, 0xFF, 0x05, 0xFB, 0xD4, 0x42, 0x3A, 0xF0, 0xFF, 0xC1, 0x00});
}

QByteArray sramWriteFrame(const uint8_t *data, int len)
{
    QByteArray frame(reinterpret_cast<const char *>(kSramWriteHead), sizeof kSramWriteHead);
    QByteArray block(SramBlockSize, '\0');
    const int n = data ? qBound(0, len, SramBlockSize) : 0;
    if (n > 0)
        std::memcpy(block.data(), data, size_t(n));
    frame.append(block);
    uint8_t sum = 0;
    for (int i = 5; i < frame.size(); ++i)  // TFI onwards
        sum = uint8_t(sum + uint8_t(frame.at(i)));
    frame.append(char(uint8_t(0x100 - sum)));
    frame.append('\0');
    return frame;
}

bool isStopCount(uint8_t count)
{
    switch (count) {
    case 15: case 16: case 20: case 24: case 28: case 80:
        return true;
    default:
        return false;
    }
}

Answer parseAnswer(const uint8_t *buf, int len)
{
    Answer answer;
    if (!buf || len <= 0)
        return answer;
    int at = 0;
    if (len >= int(sizeof kAck) && std::memcmp(buf, kAck, sizeof kAck) == 0) {
        at = int(sizeof kAck);
        if (len < at + 2 || buf[at] != 0x00 || buf[at + 1] != 0x00)
            return answer;
    }
    // 00 00 FF LEN LCS TFI, then LEN - 1 bytes (code and data), then DCS.
    if (len < at + 6 || buf[at] != 0x00 || buf[at + 1] != 0x00 || buf[at + 2] != 0xFF)
        return answer;
    const uint8_t frameLen = buf[at + 3];
    const uint8_t lcs = buf[at + 4];
    if (uint8_t(frameLen + lcs) != 0)
        return answer;
    const int tfi = at + 5;
    if (buf[tfi] != 0xD5)
        return answer;
    // TFI and the code are at least two bytes; the DCS follows LEN bytes on.
    if (frameLen < 2 || tfi + frameLen >= len)
        return answer;
    uint8_t sum = 0;
    for (int i = tfi; i <= tfi + frameLen; ++i)
        sum = uint8_t(sum + buf[i]);
    if (sum != 0)
        return answer;
    answer.valid = true;
    answer.code = buf[tfi + 1];
    answer.data = QByteArray(reinterpret_cast<const char *>(buf + tfi + 2), frameLen - 2);
    return answer;
}

bool isAnswer(const uint8_t *buf, int len, uint8_t code)
{
    const Answer answer = parseAnswer(buf, len);
    return answer.valid && answer.code == code;
}

CommThru parseCommThru(const uint8_t *data, int len)
{
    CommThru result;
    if (!data || len < 1)
        return result;
    const uint8_t status = data[0];
    if (status != 0) {
        // Only status 2 still counts as an answered exchange.
        result.good = status == 2;
        return result;
    }
    result.good = true;
    const uint8_t *payload = data + 1;
    const int n = len - 1;
    if (n >= SramBlockSize) {
        result.hasBlock = true;
        result.block = QByteArray(reinterpret_cast<const char *>(payload), SramBlockSize);
    } else if (n >= 3) {
        const uint8_t ns = payload[2];
        result.writeReady = (ns & kWriteReadyMask) == kWriteReadyMask;
        result.readReady = (ns & kReadReadyMask) == kReadReadyMask;
    }
    return result;
}

int targetCount(const Answer &answer)
{
    if (!answer.valid || answer.data.isEmpty())
        return 0;
    return uint8_t(answer.data.at(0));
}

QByteArray targetUid(const Answer &answer)
{
    // NbTg, Tg, SENS_RES (2), SEL_RES, NFCIDLength, NFCID1.
    constexpr int kLengthAt = 5;
    if (targetCount(answer) < 1 || answer.data.size() <= kLengthAt)
        return QByteArray();
    const int length = uint8_t(answer.data.at(kLengthAt));
    if (length == 0 || answer.data.size() < kLengthAt + 1 + length)
        return QByteArray();
    return answer.data.mid(kLengthAt + 1, length);
}

} // namespace Pn532
