#pragma once

// What the device holds for one value that a request writes: an integer of a
// width and sign (with narrower bounds where the device takes fewer values,
// and a unit the request's number is multiplied by), a 32-bit float, a text
// of so many bytes in the encoding the program reads it back with, a server
// address (four bytes, or a text), or a hexadecimal value (a number, or bytes
// in order).
//
// encode() is the one way from a request value to device bytes: a value that
// does not fit is refused, never cut, wrapped, rounded or re-encoded. The
// pages take their limits from the same description.
//
// A value the device holds travels as the device holds it: heldValue() turns
// a field's bytes into the request value a read keeps (a text as its bytes, a
// QByteArray; a float as its four bytes; the other kinds as decode() gives
// them), and encode() writes such a value back byte for byte, checked only
// against what the field can hold. A typed text (a QString) is encoded in the
// field's encoding; shownText() is what an edit shows of either.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <optional>

class DeviceField
{
public:
    enum class Kind : quint8 {
        Integer,    // little-endian, `bytes` wide; request number × scale = device units
        Float,      // IEEE 754 single precision, little-endian
        Text,       // at most `maxBytes` bytes of `encoding`; no zero byte inside
        Address4,   // IPv4 "a.b.c.d", four bytes, first part first
        AddressText,// a host name or a complete IPv4 address, at most `maxBytes`
        HexNumber,  // 1 to 2 × `bytes` hex digits: a number, little-endian
        HexBytes,   // exactly 2 × `bytes` hex digits: the bytes in text order
    };
    // Latin1Entered: the Latin-1 bytes of what a user enters where a device
    // already holds the text (a password): a character Latin-1 lacks goes
    // as '?', as the dialogs that ask for a device's password have always
    // sent it, so that whatever a device took from them can be entered. Its
    // UTF-8 bytes are the other form it may be held in (enteredForms()).
    enum class Encoding : quint8 { Utf8, Latin1, Latin1Entered };

    constexpr DeviceField() = default;

    // A whole number in `bytes` bytes, every value of the width.
    static constexpr DeviceField unsignedInt(int bytes, qint64 scale = 1)
    {
        return DeviceField(Kind::Integer, bytes, 0, widthMax(bytes), scale);
    }
    static constexpr DeviceField signedInt(int bytes, qint64 scale = 1)
    {
        return DeviceField(Kind::Integer, bytes, -widthMax(bytes) / 2 - 1, widthMax(bytes) / 2, scale);
    }
    // A whole number in `bytes` bytes that the device takes only from low to
    // high (device units).
    static constexpr DeviceField bounded(int bytes, qint64 low, qint64 high, qint64 scale = 1)
    {
        return DeviceField(Kind::Integer, bytes, low, high, scale);
    }
    static constexpr DeviceField float32() { return DeviceField(Kind::Float, 4, 0, 0, 1); }
    // A text of at most maxBytes bytes once encoded.
    static constexpr DeviceField text(int maxBytes, Encoding encoding)
    {
        DeviceField f(Kind::Text, maxBytes, 0, 0, 1);
        f.textEncoding = encoding;
        return f;
    }
    static constexpr DeviceField address4() { return DeviceField(Kind::Address4, 4, 0, 0, 1); }
    static constexpr DeviceField addressText(int maxBytes) { return DeviceField(Kind::AddressText, maxBytes, 0, 0, 1); }
    // A text (or text address) whose field on the device is fieldBytes wide,
    // more than a typed text may take: the device reads the field by its
    // width, so a text it holds may fill it without a zero byte, while a
    // typed one keeps room for its terminator.
    constexpr DeviceField inField(int fieldBytes) const
    {
        DeviceField f = *this;
        f.heldWidth = fieldBytes;
        return f;
    }
    static constexpr DeviceField hexNumber(int bytes) { return DeviceField(Kind::HexNumber, bytes, 0, 0, 1); }
    static constexpr DeviceField hexBytes(int bytes) { return DeviceField(Kind::HexBytes, bytes, 0, 0, 1); }

    constexpr Kind kind() const { return fieldKind; }
    constexpr bool isValid() const { return width > 0; }
    constexpr bool isInteger() const { return fieldKind == Kind::Integer; }
    constexpr bool isText() const { return fieldKind == Kind::Text || fieldKind == Kind::AddressText; }
    // Integers: bytes on the wire. Texts: the most bytes the text may take.
    constexpr int bytes() const { return width; }
    // Texts: the bytes of the device's field, the most a text it holds may
    // take (at least bytes()).
    constexpr int fieldBytes() const { return heldWidth > width ? heldWidth : width; }
    constexpr Encoding encoding() const { return fieldKind == Kind::Text ? textEncoding : Encoding::Utf8; }
    // One byte a character: Latin-1, or what is entered as Latin-1.
    constexpr bool isLatin1() const
    {
        return fieldKind == Kind::Text && (textEncoding == Encoding::Latin1 || textEncoding == Encoding::Latin1Entered);
    }
    // Integers: the device's bounds, in device units.
    constexpr qint64 minimum() const { return low; }
    constexpr qint64 maximum() const { return high; }
    // Device units per request unit.
    constexpr qint64 scale() const { return unitScale; }
    // The bounds in the request's (and the page's) units: the smallest and
    // the largest whole request number whose device units fit.
    qint64 requestMinimum() const;
    qint64 requestMaximum() const;

    // The device's bytes of a request value: integers and floats
    // little-endian in their width, texts and text addresses their bytes
    // without padding, the other kinds their fixed bytes. False (and *why
    // says what did not fit) when the value does not fit; *out is then left
    // as it was.
    bool encode(const QVariant &value, QByteArray *out, QString *why = nullptr) const;

    // Integers: the device units of a request value, when the value is a
    // number (an empty text or no value reads 0), value × scale is whole and
    // the result lies within the bounds.
    std::optional<qint64> units(const QVariant &value, QString *why = nullptr) const;
    // Floats: the value as the device's float, when it is a finite number
    // that a float holds.
    std::optional<float> floatValue(const QVariant &value, QString *why = nullptr) const;
    // Texts and text addresses: the encoded bytes, when every character is
    // one the encoding carries, none is a zero character, and they fit.
    // What the user types goes in the field's encoding or is refused, never
    // in another one.
    std::optional<QByteArray> textBytes(const QString &text, QString *why = nullptr) const;
    // The forms a text a user enters may be held in, where a device already
    // holds one in a field of heldBytes (a password, Encoding::Latin1Entered),
    // in the order they are tried: its Latin-1 bytes ('?' for a character
    // Latin-1 lacks), as the device's own protocol sends it; then its UTF-8
    // bytes where they are other bytes and fit the field, for another
    // program may have stored the text so ("abécd" as six bytes) while the
    // user types it as they know it. Which one the device holds only the
    // device can tell.
    static QVector<QByteArray> enteredForms(const QString &text, int heldBytes);
    // Texts in UTF-8: the bytes of a text from a file (an export of a
    // device), which stands for the device's own bytes: its UTF-8, to be
    // held against the field's whole width as a held text is (heldBytes);
    // its Latin-1 bytes only where no UTF-8 of it fits the field and those
    // do, which only a device's 8-bit text exported as its Latin-1
    // characters can cause. Nothing for a text no bytes stand for (a zero
    // character, a broken pair) or another kind of field: such a value is
    // judged as typed.
    std::optional<QByteArray> fileBytes(const QString &text) const;
    // Whether a text typed over one the device holds goes in the held
    // text's own 8-bit encoding: the held bytes (a QByteArray, as a read
    // keeps them) are not UTF-8, so an edit shows each as its Latin-1
    // character, and every character of the typed text has a Latin-1 byte.
    // An edit then leaves the held characters as the device keeps them,
    // and a text that fills the field can be changed in place.
    static bool keepsHeldEncoding(const QString &text, const QVariant &held);
    // Texts in UTF-8: the bytes of a text typed over held, its Latin-1
    // bytes where keepsHeldEncoding(), else textBytes(); at most bytes()
    // either way, as any typed text.
    std::optional<QByteArray> editedBytes(const QString &text, const QVariant &held, QString *why = nullptr) const;
    // Texts and text addresses: bytes the device held, as they are, when
    // they fit the field and hold no zero byte.
    std::optional<QByteArray> heldBytes(const QByteArray &bytes, QString *why = nullptr) const;
    // Whether a request value (a page's text) encodes.
    bool accepts(const QVariant &value) const;

    // The request value of the device's bytes, the inverse of encode(): a
    // value read this way and written back unchanged gives the same bytes.
    // Integers read signed when the bounds go below zero and unsigned
    // otherwise, as their exact request number (units over the scale);
    // floats as floatText(); texts up to their first zero byte (bytes the
    // field's width does not cover are not read); addresses and hex values
    // as their usual text. Missing bytes read as zeros.
    QVariant decode(const QByteArray &bytes) const;

    // The request value a read keeps of the device's bytes, which encode()
    // turns into the same bytes again whatever they hold: texts as their
    // bytes up to the first zero byte within the field (a QByteArray), floats
    // as their four bytes (a QByteArray: NaN, the infinities and -0.0
    // included), every other kind as decode() gives it.
    QVariant heldValue(const QByteArray &bytes) const;

    // What an edit shows of a text value: a typed text as it is; bytes the
    // device held decoded as UTF-8 when they are valid UTF-8, else each byte
    // as its Latin-1 character (so that a text written in another encoding
    // shows as what it is, rather than as replacement characters).
    static QString shownText(const QVariant &value);
    // Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates,
    // nothing past U+10FFFF).
    static bool validUtf8(const QByteArray &bytes);
    // What an edit shows of any value of this field: texts by shownText(),
    // a float's held bytes by floatText(), anything else as its text.
    QString shown(const QVariant &value) const;

    // The request number of device units, exactly: "8695250.5" for units
    // 869525050 at scale 100.
    QString requestText(qint64 units) const;
    // A device float as fixed-point text with at least two decimals ("20.00",
    // "-12.75") and as many more as it takes for the text to be the same
    // float again: a value shown this way and saved unedited is the device's
    // own.
    static QString floatText(float value);

private:
    constexpr DeviceField(Kind kind, int bytes, qint64 lowest, qint64 highest, qint64 scale)
        : fieldKind(kind), width(bytes), low(lowest), high(highest), unitScale(scale)
    {
    }
    // The largest unsigned value of a width (bytes below 8).
    static constexpr qint64 widthMax(int bytes) { return bytes >= 8 ? 0x7fffffffffffffffLL : (qint64(1) << (8 * bytes)) - 1; }

    Kind fieldKind = Kind::Integer;
    Encoding textEncoding = Encoding::Utf8;
    int width = 0;
    int heldWidth = 0;
    qint64 low = 0;
    qint64 high = 0;
    qint64 unitScale = 1;
};

// A value a request writes: its request-map key, the setting's name as the
// failure says it ("Set %1 failed."), and what the device holds.
struct RequestField
{
    const char *key;
    const char *setting;
    DeviceField field;
};

namespace RequestFields {

// The first of rows whose value in map does not fit, or null when all do.
// A key the map does not hold is not written, and fits.
const RequestField *firstMisfit(const QVariantMap &map, const QVector<const RequestField *> &rows,
                                QString *why = nullptr);

} // namespace RequestFields
