// GET and SET payloads against the parameter image: every id, index and
// register window must stay inside the image. The image sits in a buffer of
// exactly its size, so the sanitizer sees any byte written past it.
#include "link/localresponder.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int len = int(size > 400 ? 400 : size);
    std::vector<uint8_t> image(NFC_IMAGE_SIZE, 0);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i);
    const NfcImageView view{image.data(), image.data() + NFC_PARAM_OFFSET};
    const uint8_t *payload = data + 1;
    const int n = len - 1;
    // The first byte picks GET or SET and the product name's rule.
    if (data[0] & 1) {
        LocalResponder::writeDeviceParams(view, payload, n);
    } else {
        std::vector<uint8_t> reply(LocalResponder::ReplyCapacity, 0);
        const QString product = (data[0] & 2) ? QStringLiteral("SV10") : QStringLiteral("HB20");
        const int r = LocalResponder::readDeviceParams(view, product, payload, n, reply.data());
        if (r < 0 || r > LocalResponder::ReplyCapacity)
            std::abort();
    }
    return 0;
}
