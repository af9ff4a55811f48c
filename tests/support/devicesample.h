#pragma once

// Values a device may hold, drawn at random within a description
// (link/devicefield.h): the widest numbers, the ends of a range, texts of
// several-byte characters that fill the field, addresses and hex values.
// What a test plants in a simulated device to show that the program brings
// such values back unchanged.

#include "link/devicefield.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace DeviceSample {

// The device's bytes of a value the field holds: integers little-endian in
// their width, texts their bytes without the zeros that pad their field
// (a text may be empty, fill its whole field, or be in an 8-bit encoding
// that is no UTF-8; a host name may hold letters beyond ASCII or be an
// incomplete address), floats any four bytes (NaN, the infinities and -0.0
// among them), the other kinds their fixed bytes.
QByteArray bytes(const DeviceField &field, QRandomGenerator &random);

// A text as a page types it: UTF-8 (or the field's Latin-1) within the
// typing limit, as the device's bytes.
QByteArray typedText(const DeviceField &field, QRandomGenerator &random);

// A whole number of device units within [low, high]: one of the ends about
// a third of the time, else anywhere between.
qint64 units(qint64 low, qint64 high, QRandomGenerator &random);

// A text of at most maxBytes bytes in the encoding (UTF-8 or Latin-1), with
// no zero character; often as long as the bytes allow.
QString text(int maxBytes, DeviceField::Encoding encoding, QRandomGenerator &random);

} // namespace DeviceSample
