#pragma once

// The header of a deciphered firmware image (all values little-endian):
// offset 0 the first value, offset 4 the tag text (8 bytes when the tag
// names a sensor, "HB" or "SV", else 4), then values A and B. The data part
// starts after 32 bytes for a sensor product and after 16 bytes otherwise.

#include <QByteArray>

#include <cstdint>

struct ImageHeader {
    uint32_t first = 0;
    QByteArray tag;     // the tag bytes as the info frame carries them (4 or 8)
    uint32_t valueA = 0;
    uint32_t valueB = 0;
    int headerLength = 0;  // where the data part starts
};

namespace ImageHeaders {

// The header length for the connected product name.
int headerLengthFor(bool sensorProduct);

// False when the image is too short for its header or for the fields the
// tag calls for; nothing is read outside the image.
bool parse(const QByteArray &image, bool sensorProduct, ImageHeader &header);

} // namespace ImageHeaders
