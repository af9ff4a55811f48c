#pragma once

// A strict reader of Qt's binary JSON form, the one QJsonDocument::toBinaryData
// writes. Qt's own reader trusts too much of what a file says about itself
// (crafted sizes crash it), so a file the user chose is read here instead:
// every size, offset, length and alignment is checked against the bytes
// before anything is read, and the document is built from what passed.
//
// The form, all words little-endian:
//   header     "qbjs", version 1 (32 bits)
//   container  size (32 bits, the container's own bytes), then a word whose
//              bit 0 marks an object and whose bits 1..31 count the elements,
//              then the offset of the element table; offsets within a
//              container count from its first byte. The table (one word per
//              element) follows the elements' data.
//   value      bits 0..2 type (null, bool, double, string, array, object),
//              bit 3 an inline integer (double) or a Latin-1 string, bit 4 a
//              Latin-1 key (objects only), bits 5..31 the payload: a bool, a
//              signed integer, or the offset of the value's data.
//   array      the table holds the values themselves.
//   object     the table holds offsets of entries: a value followed by its
//              key. Keys stand in strictly ascending order.
//   string     Latin-1: a 16-bit length and the bytes; otherwise a 32-bit
//              length and that many UTF-16 code units.
// Everything starts on a 4-byte boundary.

#include <QByteArray>
#include <QJsonDocument>
#include <QStringList>

namespace BinaryJson {

// Why bytes were refused, or NoError.
enum Error {
    NoError,
    TooShort,          // fewer bytes than a header and a root container
    NotBinaryJson,     // no "qbjs" tag
    UnknownVersion,    // a version other than 1
    SizeMismatch,      // the root's size is not what follows the header
    OutOfBounds,       // a size, offset or length reaches outside its container
    Misaligned,        // a size or offset off the 4-byte grid
    BadValue,          // an unknown type, stray flag bits or a number that is not finite
    UnsortedKeys,      // an object's keys not in ascending order
    RepeatedKey,       // an object giving one key twice (two equal keys side by side)
    Overlapping,       // more read than the bytes hold: data referred to more than once
    TooDeep,           // containers nested deeper than MaxDepth
};

// The deepest nesting read, the root counting as one. A configuration file
// nests a handful deep; the bound keeps the reader's recursion small.
constexpr int MaxDepth = 64;

// The document the bytes hold; a null document, with *error set when given,
// when anything in them is out of place. Bytes after the root are refused.
// For RepeatedKey, repeated (when given) holds the path of keys and list
// positions down to the key given twice, the root list's position left out
// as the text form's reader leaves it ("deviceSetting", "reportingInterval");
// it is emptied otherwise.
QJsonDocument read(const QByteArray &bytes, Error *error = nullptr, QStringList *repeated = nullptr);

} // namespace BinaryJson
