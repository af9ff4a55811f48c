/*
 * Reads the fixed fields at the front of a firmware image, sizing the tag by its own text and the
 * header length by the connected product.
 */
#include "worker/imageheader.h"

#include "worker/modelflags.h"

namespace ImageHeaders {

namespace {

uint32_t u32At(const QByteArray &bytes, int offset)
{
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData()) + offset;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

int headerLengthFor(bool sensorProduct)
{
    return sensorProduct ? 32 : 16;
}

bool parse(const QByteArray &image, bool sensorProduct, ImageHeader &header)
{
    // After a failure only headerLength is set; the other fields hold their defaults.
    header = ImageHeader();
    header.headerLength = headerLengthFor(sensorProduct);
    if (image.size() < header.headerLength)
        return false;
    // The tag text runs from offset 4 to its first zero byte.
    int end = image.indexOf('\0', 4);
    if (end < 0)
        end = image.size();
    const QByteArray tagText = image.mid(4, end - 4);
    const bool sensorTag = isSensorName(QString::fromLatin1(tagText));
    const int tagSize = sensorTag ? 8 : 4;
    const int fieldsEnd = 4 + tagSize + 8;
    // A second size check is needed because the tag decides the length: a sensor tag needs 4 + 8 +
    // 8 = 20 bytes, more than the 16 already checked for other products.
    if (image.size() < fieldsEnd)
        return false;
    header.first = u32At(image, 0);
    header.tag = image.mid(4, tagSize);
    header.valueA = u32At(image, 4 + tagSize);
    header.valueB = u32At(image, 8 + tagSize);
    return true;
}

} // namespace ImageHeaders
