#pragma once

// What the local responder makes of a GET or SET request when the link runs
// through the NFC reader: it answers from the sensor's parameter image and
// edits it, as the sensor itself would over a cable. Each id's reply and
// effect is a row of a table (getTable(), setTable()); the rows apply their
// offsets as the sensor lays them out, overlaps included.
//
// qdvp's request handlers call into this; it knows nothing of frames.

#include "nfcimage.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

// The image attached to the responder. Either part may be missing (null):
// the information block is the image start (NFC_INFO_SIZE bytes), the
// parameter block the NFC_PARAM_SIZE bytes from image offset 128.
struct NfcImageView {
    uint8_t *info = nullptr;
    uint8_t *block = nullptr;
};

namespace LocalResponder {

// A GET reply is at most this long (the reply buffer of the link).
constexpr int ReplyCapacity = 320;
// The part-number text holds at most this many characters.
constexpr int PartNumberMax = 25;
constexpr uint8_t ProtocolVersion = 0x13;
// The SET id that the sensor never answers.
constexpr uint8_t SilentSetId = 0x10;

// A run of bytes relative to a record (or to the area when not indexed).
struct Piece {
    int offset;
    int size;
};

enum class GetKind {
    Pieces,       // the pieces in order, from the (indexed) record
    Registers,    // [addr, count]: the LoRaWAN register window
    Constant,     // one fixed byte
    ProductName,  // the product name, or the long one when that is "0000"
    PartNumber,   // the part-number text
};

enum class GetTail {
    None,
    ZeroBytes,    // tailSize zero bytes
    ChannelName,  // the record's name up to its first NUL, at most 16 bytes
};

struct GetRow {
    uint8_t id;
    const char *name;
    GetKind kind;
    NfcImage::Area area;
    // Indexed rows take an index from the first argument byte; an index
    // outside [firstIndex, lastIndex] gets an empty reply.
    bool indexed;
    int base;
    int stride;
    int firstIndex;
    int lastIndex;
    QVector<Piece> pieces;
    GetTail tail;
    int tailSize;
};

// A SET piece: `size` data bytes from dataOffset go to the record's offset,
// zero-extended to `width` bytes (a byte stored as a 32-bit value).
struct SetPiece {
    int dataOffset;
    int offset;
    int size;
    int width;
};

enum class SetKind {
    Pieces,
    Registers,   // [addr, count, bytes]
    RegionName,  // the region name text
};

struct SetRow {
    uint8_t id;
    const char *name;
    SetKind kind;
    bool indexed;      // the first data byte selects the record
    int base;
    int stride;
    int firstIndex;
    int lastIndex;
    QVector<SetPiece> pieces;
    bool partial;      // shorter data writes what it has
    int minValue;      // > 0: the 16-bit value must reach it
};

const QVector<GetRow> &getTable();
const QVector<SetRow> &setTable();

// The reply bytes of a GET request (payload = id, arguments) written to
// reply (ReplyCapacity bytes); returns their number, 0 for an empty reply.
// productName is the link's raw product name (it picks the part-number rule:
// the HB sensors' for a name with "HB" and without "SV", the SV sensors' for
// every other tag).
int readDeviceParams(const NfcImageView &image, const QString &productName,
                     const uint8_t *payload, int len, uint8_t *reply);

// Applies a SET request (payload = id, data) to the image; returns the result
// byte of the reply: 0 stored (or an index that selects nothing), 1 refused.
int writeDeviceParams(const NfcImageView &image, const uint8_t *payload, int len);

// The two part-number rules over the parameter block; at most 25 characters.
QByteArray buildPartNumberSv(const uint8_t *block);
QByteArray buildPartNumber(const uint8_t *block);

// The region index of a region name text, first match in table order
// ("US915_HYBRID" is tried before "US915"); -1 when none matches.
int regionIndex(const QByteArray &text);
// The names in the order they are tried, with their index.
struct RegionName {
    const char *name;
    int index;
};
const QVector<RegionName> &regionNames();

// A login payload against the image password: equal as C strings over at
// most six characters. False without a parameter block.
bool passwordMatches(const uint8_t *block, const uint8_t *payload, int len);

} // namespace LocalResponder
