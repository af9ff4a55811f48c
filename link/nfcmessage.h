#pragma once

// The message protocol that the PC and an NFC sensor speak through the tag's
// 64-byte SRAM: a request header, a reply header, and the data that follows
// in 64-byte chunks. Also the CRC-32 that guards the sensor's parameter block.
//
// These are plain functions over bytes; the exchanges that move the headers
// through the reader are members of qdvp.

#include <QByteArray>

#include <cstdint>

constexpr uint32_t NFC_MSG_TAG1 = 0x1A2B3C4D;
constexpr uint32_t NFC_MSG_TAG2 = 0x12345678;
constexpr uint8_t NFC_MSG_VERSION = 1;
constexpr int NFC_HEADER_SIZE = 64;
constexpr int NFC_CHUNK = 64;
constexpr int NFC_PASSWORD_SIZE = 6;

// Direction byte of a request header.
constexpr uint8_t NFC_DIR_READ = 1;   // the PC reads from the sensor
constexpr uint8_t NFC_DIR_WRITE = 2;  // the PC writes to the sensor

// Commands with NFC_DIR_READ.
constexpr uint8_t NFC_CMD_READ_PARAMS = 2;
constexpr uint8_t NFC_CMD_READ_IMAGE = 5;

// Commands with NFC_DIR_WRITE.
constexpr uint8_t NFC_CMD_WRITE_PARAMS = 1;
constexpr uint8_t NFC_CMD_POWER_ON = 2;
constexpr uint8_t NFC_CMD_POWER_OFF = 3;
constexpr uint8_t NFC_CMD_FIRMWARE = 4;
constexpr uint8_t NFC_CMD_FACTORY_RESET = 7;
constexpr uint8_t NFC_CMD_UPGRADE_START = 8;
constexpr uint8_t NFC_CMD_SET_TIME = 12;

// Status byte of a reply header.
constexpr uint8_t NFC_STATUS_OK = 0;
constexpr uint8_t NFC_STATUS_REJECTED = 3;  // the sensor refused the password

// Offsets inside the headers.
enum NfcHeaderOffset {
    NFC_OFS_TAG1 = 0,
    NFC_OFS_TAG2 = 4,
    NFC_OFS_VERSION = 8,
    NFC_OFS_DIRECTION = 9,      // request
    NFC_OFS_STATUS = 9,         // reply
    NFC_OFS_COMMAND = 10,       // request
    NFC_OFS_REPLY_LENGTH = 10,  // reply: signed 32-bit
    NFC_OFS_DATA_LENGTH = 11,   // request: unsigned 32-bit
    NFC_OFS_PASSWORD = 15,
    NFC_OFS_TIME = 21,
    NFC_OFS_ZONE = 25,
};

// What a request header carries. Every byte not set here goes out as zero.
struct NfcRequest {
    uint8_t direction = NFC_DIR_READ;
    uint8_t command = 0;
    uint32_t dataLength = 0;
    QByteArray password;   // placed inline when not empty; at most 6 bytes go out
    bool hasTime = false;  // NFC_CMD_SET_TIME only
    uint32_t unixTime = 0;
    int16_t zone = 0;      // tenths of an hour
};

// A reply header as the sensor sent it.
struct NfcReply {
    bool valid = false;  // both tags and the version match
    uint8_t status = 0;
    int32_t length = 0;
};

namespace NfcMessage {

// The 64-byte request header.
QByteArray requestHeader(const NfcRequest &request);

// Reads a reply header from the first 64 bytes of data. Fewer bytes than a
// header gives an invalid reply.
NfcReply parseReply(const uint8_t *data, int len);

// The reply check of the exchanges: for a valid header with status 0 its
// length, for status 3 -2, for anything else -1.
int ackValue(const NfcReply &reply);

// Number of 64-byte chunks that carry len data bytes.
int chunkCount(qint64 len);

} // namespace NfcMessage

// The reflected CRC-32 of IEEE 802.3 (polynomial 0xEDB88320) started from
// `seed` and returned without the final inversion, as the sensor computes it.
// Null data or len 0 give 0; a negative len gives the seed.
uint32_t nfc_crc32(uint32_t seed, const uint8_t *data, int len);
