// GET and SET requests against a parameter image that is itself fuzzed, as
// a sensor's tag may hold anything: every id, index, register window and
// text field must stay inside the image, and a SET may change only the
// parameter block. The image sits in a buffer of exactly its size, so the
// sanitizer sees any byte read or written past it.
//
// Input: the NFC_IMAGE_SIZE image bytes (zeros where the input is shorter),
// then requests, each a length byte and that many bytes: a mode byte and the
// payload (id, arguments or data). Mode bit 0: SET, else GET; bit 1: the
// product name is a SV one; bits 2 and 3: the information or the parameter
// block is missing.
#include "link/localresponder.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool sameBytes(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b, int from, int to)
{
    return std::memcmp(a.data() + from, b.data() + from, size_t(to - from)) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 8192)
        return 0;
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    const size_t imageBytes = size < size_t(NFC_IMAGE_SIZE) ? size : size_t(NFC_IMAGE_SIZE);
    std::memcpy(image.data(), data, imageBytes);
    uint8_t *const block = image.data() + NFC_PARAM_OFFSET;
    const int blockEnd = NFC_PARAM_OFFSET + NFC_PARAM_SIZE;

    // Text fields of any content give bounded part numbers.
    if (LocalResponder::buildPartNumberSv(block).size() > LocalResponder::PartNumberMax
        || LocalResponder::buildPartNumber(block).size() > LocalResponder::PartNumberMax)
        std::abort();

    size_t at = imageBytes;
    while (at < size) {
        const int len = data[at];
        const size_t avail = size - at - 1;
        const int n = int(size_t(len) < avail ? size_t(len) : avail);
        const uint8_t *request = data + at + 1;
        at += 1 + size_t(n);
        if (n < 1)
            continue;
        const uint8_t mode = request[0];
        // The payload in a buffer of its own size.
        const std::vector<uint8_t> payload(request + 1, request + n);
        const uint8_t *p = payload.empty() ? nullptr : payload.data();
        const int plen = int(payload.size());
        const NfcImageView view{(mode & 4) ? nullptr : image.data(), (mode & 8) ? nullptr : block};

        LocalResponder::passwordMatches(view.block, p, plen);
        const std::vector<uint8_t> before = image;
        if (mode & 1) {
            const int result = LocalResponder::writeDeviceParams(view, p, plen);
            if (result != 0 && result != 1)
                std::abort();
            // A refused SET stores nothing; none stores outside the block.
            if (result == 1 && image != before)
                std::abort();
            if (!sameBytes(image, before, 0, NFC_PARAM_OFFSET)
                || !sameBytes(image, before, blockEnd, NFC_IMAGE_SIZE))
                std::abort();
            if (!view.block && image != before)
                std::abort();
        } else {
            std::vector<uint8_t> reply(LocalResponder::ReplyCapacity, 0);
            const QString product = (mode & 2) ? QStringLiteral("SV10") : QStringLiteral("HB20");
            const int r = LocalResponder::readDeviceParams(view, product, p, plen, reply.data());
            if (r < 0 || r > LocalResponder::ReplyCapacity)
                std::abort();
            if (image != before)
                std::abort();
        }
    }
    return 0;
}
