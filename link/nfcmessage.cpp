/*
 * Builds the 64-byte request header and decodes the reply header as little-endian fields at fixed
 * offsets, whatever the host's byte order. A received header goes through parseReply and then
 * ackValue, which folds validity, status and length into one int. The CRC routine stands apart,
 * working from a constant table filled during static initialisation.
 */
#include "nfcmessage.h"

#include <QtEndian>

#include <array>
#include <cstring>

namespace {

std::array<uint32_t, 256> makeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        // Eight shift steps reduce one byte value; 128, for example, shifts down to 1 in seven
        // steps and the eighth leaves 0xEDB88320.
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

const std::array<uint32_t, 256> kCrcTable = makeCrcTable();

} // namespace

namespace NfcMessage {

QByteArray requestHeader(const NfcRequest &request)
{
    uchar h[NFC_HEADER_SIZE] = {};
    qToLittleEndian<quint32>(NFC_MSG_TAG1, h + NFC_OFS_TAG1);
    qToLittleEndian<quint32>(NFC_MSG_TAG2, h + NFC_OFS_TAG2);
    h[NFC_OFS_VERSION] = NFC_MSG_VERSION;
    h[NFC_OFS_DIRECTION] = request.direction;
    h[NFC_OFS_COMMAND] = request.command;
    qToLittleEndian<quint32>(request.dataLength, h + NFC_OFS_DATA_LENGTH);
    // The sensor's passwords have six characters; a shorter one is padded
    // with zeros and a longer one cut, so it never reaches the time field.
    const int pw = qMin(request.password.size(), NFC_PASSWORD_SIZE);
    if (pw > 0)
        std::memcpy(h + NFC_OFS_PASSWORD, request.password.constData(), size_t(pw));
    if (request.hasTime) {
        qToLittleEndian<quint32>(request.unixTime, h + NFC_OFS_TIME);
        qToLittleEndian<qint16>(request.zone, h + NFC_OFS_ZONE);
    }
    return QByteArray(reinterpret_cast<const char *>(h), NFC_HEADER_SIZE);
}

NfcReply parseReply(const uint8_t *data, int len)
{
    NfcReply reply;
    if (!data || len < NFC_HEADER_SIZE)
        return reply;
    // Status and length are filled in even when this check fails, so valid must be tested before
    // they are used.
    reply.valid = qFromLittleEndian<quint32>(data + NFC_OFS_TAG1) == NFC_MSG_TAG1
        && qFromLittleEndian<quint32>(data + NFC_OFS_TAG2) == NFC_MSG_TAG2
        && data[NFC_OFS_VERSION] == NFC_MSG_VERSION;
    reply.status = data[NFC_OFS_STATUS];
    reply.length = qFromLittleEndian<qint32>(data + NFC_OFS_REPLY_LENGTH);
    return reply;
}

int ackValue(const NfcReply &reply)
{
    // Must come first: a default reply has status 0, which would otherwise pass as success with
    // length 0.
    if (!reply.valid)
        return -1;
    if (reply.status == NFC_STATUS_OK)
        return reply.length;
    if (reply.status == NFC_STATUS_REJECTED)
        return -2;
    return -1;
}

int chunkCount(qint64 len)
{
    if (len <= 0)
        return 0;
    // Rounds up: 64 bytes give 127 / 64 = 1 chunk, 65 give 128 / 64 = 2.
    return int((len + NFC_CHUNK - 1) / NFC_CHUNK);
}

} // namespace NfcMessage

uint32_t nfc_crc32(uint32_t seed, const uint8_t *data, int len)
{
    if (len < 0)
        return seed;
    if (!data || len == 0)
        return 0;
    // With no inversion at either end, a result passed back as seed continues the same CRC over
    // the next block.
    uint32_t crc = seed;
    for (int i = 0; i < len; ++i)
        crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}
