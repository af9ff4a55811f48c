#pragma once

// What the window calls the value a parameter id reads, for a box about the
// device's answer to it (the device has no such value, or answered it at a
// length that no form of it has). The names are source texts of the
// translation context "dvpThread", in the pages' own words where a page
// names the value.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace ValueNames {

// The value a GET of the id with its argument bytes reads, translated: a
// value kept once per index names its index ("Report Number 3").
QString ofRead(uint8_t id, const QByteArray &args);

// The setting a byte of a sensor's parameter block (its offset in the
// block) belongs to, translated, in the pages' words: the most particular
// field of the image that holds it.
QString ofImage(int blockOffset);

} // namespace ValueNames
