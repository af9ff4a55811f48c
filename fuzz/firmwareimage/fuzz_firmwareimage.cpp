// A firmware image file is whatever the user picks: its bytes are deciphered
// with the configured key and its header taken apart before anything goes to
// the device. Input: a flags byte, 17 key bytes, then the file.
//   bit 0: the connected product is a sensor (32-byte header, else 16);
//   bit 1: the key bytes are taken as the key text itself (any bytes), else
//          as the 16 characters of an image key whose text is derived.
#include "worker/aescipher.h"
#include "worker/imageheader.h"

#include <cstdint>
#include <cstdlib>

namespace {

void checkHeader(const QByteArray &image, bool sensorProduct)
{
    ImageHeader header;
    const bool ok = ImageHeaders::parse(image, sensorProduct, header);
    if (header.headerLength != ImageHeaders::headerLengthFor(sensorProduct))
        std::abort();
    if (!ok)
        return;
    // A parsed header lies wholly inside the image.
    if (image.size() < header.headerLength)
        std::abort();
    if (header.tag.size() != 4 && header.tag.size() != 8)
        std::abort();
    if (image.size() < 4 + header.tag.size() + 8)
        std::abort();
    if (header.tag != image.mid(4, header.tag.size()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 18)
        return 0;
    const uint8_t flags = data[0];
    const bool sensorProduct = flags & 1;
    const char *keyBytes = reinterpret_cast<const char *>(data + 1);
    const QByteArray keyText = (flags & 2) ? QByteArray(keyBytes, 17)
                                           : AesCipher::keyTextFromImageKey(QString::fromLatin1(keyBytes, 16));
    const int fileSize = int(size - 18 > 4096 ? 4096 : size - 18);
    const QByteArray file(reinterpret_cast<const char *>(data + 18), fileSize);

    AesCipher::Matrix key;
    const bool usable = AesCipher::keyMatrixFromText(keyText, key);
    const QByteArray image = AesCipher::cipherBytes(file, keyText, AesCipher::Decipher);
    if (!usable) {
        if (!image.isEmpty())
            std::abort();
    } else {
        // The length rounded up to whole blocks, and enciphering gives the
        // file back with the zero padding behind it.
        if (image.size() != (file.size() + 15) / 16 * 16)
            std::abort();
        const QByteArray back = AesCipher::cipherBytes(image, keyText, AesCipher::Encipher);
        if (back.size() != image.size() || back.left(file.size()) != file
            || back.mid(file.size()).count('\0') != back.size() - file.size())
            std::abort();
        // One block alone gives what the whole run gave for it.
        if (file.size() >= 16) {
            AesCipher::Matrix state;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    state[r][c] = uint8_t(file.at(4 * r + c));
            AesCipher::cipherBlock(state, key, AesCipher::Decipher);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    if (state[r][c] != uint8_t(image.at(4 * r + c)))
                        std::abort();
        }
    }

    // The upgrade reads the header from the deciphered image cut to the
    // file's length; the raw bytes go through the same parser.
    checkHeader(image.left(file.size()), sensorProduct);
    checkHeader(file, sensorProduct);
    AesCipher::isValidImageKey(QString::fromLatin1(keyBytes, 16));
    return 0;
}
