// A reply header comes from the sensor through the tag; its length field
// decides how many blocks are read, so it must never turn into an index.
#include "link/nfcmessage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int len = int(size > 4096 ? 4096 : size);
    const NfcReply reply = NfcMessage::parseReply(data, len);
    const int ack = NfcMessage::ackValue(reply);
    if (!reply.valid && ack != -1)
        std::abort();
    if (reply.valid && reply.status == NFC_STATUS_OK && ack != reply.length)
        std::abort();
    const int chunks = NfcMessage::chunkCount(ack);
    if (chunks < 0 || (ack > 0 && qint64(chunks) * NFC_CHUNK < ack))
        std::abort();
    // The CRC runs over whatever arrived.
    nfc_crc32(0, data, len);
    return 0;
}
