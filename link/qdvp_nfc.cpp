// The NFC tag message exchange: 64-byte request and reply headers through
// the tag's SRAM, the data part in 64-byte chunks, and the operations that
// build each command.

#include "qdvp.h"

#include "link/nfcimage.h"
#include "link/nfcmessage.h"
#include "link/settingsfile.h"
#include "link/timingpolicy.h"

#include <QtEndian>

#include <cstring>

namespace {

QByteArray passwordBytes(const uint8_t *password, int len)
{
    if (!password || len <= 0)
        return {};
    return QByteArray(reinterpret_cast<const char *>(password), len);
}

NfcRequest writeRequest(uint8_t command, uint32_t dataLength, const uint8_t *password, int passwordLength)
{
    NfcRequest request;
    request.direction = NFC_DIR_WRITE;
    request.command = command;
    request.dataLength = dataLength;
    request.password = passwordBytes(password, passwordLength);
    return request;
}

const uint8_t *bytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const uint8_t *>(bytes.constData());
}

} // namespace

int qdvp::finalReplyWaitMs()
{
    // Some sensors take longer to store a written block; the user can
    // stretch the wait in "config.ini".
    return SettingsFile().finalReplyWaitMs(Timing::ms(Timing::NfcFinalReplyWait));
}

int qdvp::nfc_read_message(const uint8_t *header, uint8_t *dst, int capacity, qint64 *announcedOut)
{
    if (announcedOut)
        *announcedOut = 0;
    uint8_t reply[NFC_HEADER_SIZE] = {};
    if (!header || !dst || ntag_write_sram(header, NFC_HEADER_SIZE) != 0
        || pn532_recv_data(reply, NFC_HEADER_SIZE) != 0) {
        nfcPause(Timing::NfcReadEndPause);
        return 1;
    }
    const NfcReply r = NfcMessage::parseReply(reply, NFC_HEADER_SIZE);
    if (!r.valid || r.status != NFC_STATUS_OK || r.length <= 0) {
        nfcPause(Timing::NfcReadEndPause);
        return 0;
    }
    // The sensor announces how much follows; more than the destination holds
    // is refused rather than written past its end.
    const qint64 announced = r.length;
    if (announced > capacity) {
        nfcPause(Timing::NfcReadEndPause);
        return 1;
    }
    if (announcedOut)
        *announcedOut = announced;
    const int chunks = NfcMessage::chunkCount(announced);
    uint8_t block[NFC_CHUNK];
    for (int i = 0; i < chunks; ++i) {
        if (pn532_recv_data(block, NFC_CHUNK) != 0) {
            nfcPause(Timing::NfcReadEndPause);
            return 1;
        }
        const int offset = i * NFC_CHUNK;
        const int n = int(qMin<qint64>(NFC_CHUNK, announced - offset));
        std::memcpy(dst + offset, block, size_t(n));
    }
    nfcPause(Timing::NfcReadEndPause);
    return 0;
}

int qdvp::readImageWith(uint8_t command, uint8_t *image, int offset)
{
    if (!image)
        return 1;
    NfcRequest request;
    request.direction = NFC_DIR_READ;
    request.command = command;
    const QByteArray header = NfcMessage::requestHeader(request);
    qint64 announced = 0;
    if (nfc_read_message(bytesOf(header), image + offset, NFC_IMAGE_SIZE - offset, &announced) != 0)
        return 1;
    // A refused or empty reply copied nothing. The buffer still holds an
    // earlier image (or zeros, whose CRC is 0 and so "matches"): passing it
    // off as this sensor's would show stale values and, on the next write,
    // send them to the sensor.
    if (announced <= 0)
        return 1;
    return NfcImage::crcMatches(image) ? 0 : 1;
}

int qdvp::nfc_read_image(uint8_t *image)
{
    return readImageWith(NFC_CMD_READ_IMAGE, image, 0);
}

int qdvp::nfc_read_params(uint8_t *image)
{
    return readImageWith(NFC_CMD_READ_PARAMS, image, NFC_PARAM_OFFSET);
}

int qdvp::deal_with_nfc_ack(const uint8_t *header)
{
    const int ack = NfcMessage::ackValue(NfcMessage::parseReply(header, NFC_HEADER_SIZE));
    if (ack == -1)
        sramLength = 0;
    return ack;
}

int qdvp::send_write_param_request_nfc(const uint8_t *header, const uint8_t *data)
{
    if (!header)
        return 1;
    const qint64 length = qFromLittleEndian<quint32>(header + NFC_OFS_DATA_LENGTH);
    if (length > 0 && !data)
        return 1;

    writeUnanswered = false;
    writeUntold = false;
    if (ntag_write_sram(header, NFC_HEADER_SIZE) != 0) {
        // A message without data is whole with its header: one that went
        // to the reader unanswered may be on the tag.
        writeUntold = length == 0 && sramBlockSent;
        return 1;
    }
    // A message without data is acted on as its header arrives.
    writeUnanswered = length == 0;
    nfcPause(Timing::NfcHeaderPause);
    uint8_t reply[NFC_HEADER_SIZE] = {};
    if (pn532_recv_data(reply, NFC_HEADER_SIZE) != 0)
        return 1;
    writeUnanswered = false;
    const int ack = deal_with_nfc_ack(reply);
    if (ack != length)
        return ack == -1 ? 1 : 3;  // 3: refused password, or another length echoed
    nfcPause(Timing::NfcFirstReplyPause);
    if (length == 0)
        return 0;

    nfcPause(Timing::NfcFirstChunkPause);
    uint32_t progress = 0;
    const int chunks = NfcMessage::chunkCount(length);
    for (int i = 0; i < chunks; ++i) {
        // The sensor stores every 32 chunks in its flash; give it time first.
        if (i % 32 == 0)
            nfcPause(Timing::NfcChunkPause);
        if (progressEnabled) {
            progress += NFC_CHUNK;
            emit getImageSize(progress);
        }
        const qint64 offset = qint64(i) * NFC_CHUNK;
        const int n = int(qMin<qint64>(NFC_CHUNK, length - offset));
        if (ntag_write_sram(data + offset, uint16_t(n)) != 0) {
            writeUntold = i == chunks - 1 && sramBlockSent;
            return 1;
        }
    }
    // The sensor has the whole data part and stores it before it answers.
    writeUnanswered = true;

    nfcPauseMs(Timing::NfcFinalReplyWait, finalReplyWaitMs());
    if (pn532_recv_data(reply, NFC_HEADER_SIZE) != 0)
        return 1;
    writeUnanswered = false;
    return deal_with_nfc_ack(reply) < 0 ? 1 : 0;
}

int qdvp::sendWriteCommand(const NfcRequest &request, const uint8_t *data)
{
    const QByteArray header = NfcMessage::requestHeader(request);
    return send_write_param_request_nfc(bytesOf(header), data);
}

int qdvp::nfc_write_params(uint8_t *image, int len, const uint8_t *password, int passwordLength)
{
    if (!image || len < 0 || len > NFC_WRITE_LENGTH)
        return 1;
    NfcImage::storeCrc(image);
    return sendWriteCommand(writeRequest(NFC_CMD_WRITE_PARAMS, uint32_t(len), password, passwordLength),
                            image + NFC_PARAM_OFFSET);
}

int qdvp::switchPower(bool on, const uint8_t *password, int len)
{
    const int r = sendWriteCommand(writeRequest(on ? NFC_CMD_POWER_ON : NFC_CMD_POWER_OFF, 0, password, len),
                                   nullptr);
    if (r == 0 && paramBlock)
        paramBlock[NfcImage::field(NfcImage::PowerFlag).offset] = on ? 1 : 0;
    return r;
}

int qdvp::nfc_power_on(const uint8_t *password, int len)
{
    return switchPower(true, password, len);
}

int qdvp::nfc_power_off(const uint8_t *password, int len)
{
    return switchPower(false, password, len);
}

int qdvp::nfc_factory_reset(const uint8_t *password, int len)
{
    return sendWriteCommand(writeRequest(NFC_CMD_FACTORY_RESET, 0, password, len), nullptr);
}

int qdvp::nfc_set_time(const uint8_t *password, int len, uint32_t unixTime, int16_t zone)
{
    NfcRequest request = writeRequest(NFC_CMD_SET_TIME, 0, password, len);
    request.hasTime = true;
    request.unixTime = unixTime;
    request.zone = zone;
    return sendWriteCommand(request, nullptr);
}

int qdvp::nfc_upgrade_start(const uint8_t *first, int firstLength, const uint8_t *second, int secondLength)
{
    // Two six-byte passwords, each zero-padded when shorter.
    uint8_t data[2 * NFC_PASSWORD_SIZE] = {};
    if (first)
        std::memcpy(data, first, size_t(qBound(0, firstLength, NFC_PASSWORD_SIZE)));
    if (second)
        std::memcpy(data + NFC_PASSWORD_SIZE, second, size_t(qBound(0, secondLength, NFC_PASSWORD_SIZE)));
    return sendWriteCommand(writeRequest(NFC_CMD_UPGRADE_START, sizeof data, nullptr, 0), data);
}

int qdvp::nfc_write_firmware(const uint8_t *image, uint32_t size, const uint8_t *password, int len)
{
    // The sensor takes the image's first 32 bytes (its header) as a message
    // of their own, then the rest.
    constexpr uint32_t kHead = 32;
    if (!image || size < kHead)
        return 1;
    const int first = sendWriteCommand(writeRequest(NFC_CMD_FIRMWARE, kHead, password, len), image);
    if (first != 0) {
        // Only the header went, unanswered or not: the sensor has no image
        // to act on.
        writeUnanswered = false;
        writeUntold = false;
        return first;
    }
    nfcPause(Timing::NfcFirmwarePause);
    progressEnabled = true;
    const int rest = sendWriteCommand(writeRequest(NFC_CMD_FIRMWARE, size - kHead, password, len), image + kHead);
    progressEnabled = false;
    return rest;
}
