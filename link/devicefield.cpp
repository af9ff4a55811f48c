/*
 * Converts one setting between three forms: the value a request carries, the bytes the device
 * stores and the text an edit shows. encode() picks a path by field kind, and that path either
 * yields complete bytes or refuses with a reason. decode() and heldValue() go the other way, the
 * first to readable values and the second to raw bytes where decoding a text or float could lose
 * something. The type of the value steers the result: a QByteArray given to a text field counts as
 * device bytes, a QString as typed text. The conversions keep no state beyond the field
 * description.
 */
#include "link/devicefield.h"

#include "link/dottedaddress.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A text beyond ASCII whose every character one byte of Latin-1 carries.
bool eightBit(const QString &text)
{
    bool beyondAscii = false;
    for (const QChar c : text) {
        // Half of a surrogate pair is above 0xff too, so a character outside the basic plane also
        // ends here.
        if (c.unicode() > 0xff)
            return false;
        beyondAscii = beyondAscii || c.unicode() >= 0x80;
    }
    return beyondAscii;
}

using Wide = __int128;

// Wraps a literal for the refusal messages; no translation is looked up.
QString tr(const char *text)
{
    return QString::fromLatin1(text);
}

// ASCII digits only. QChar::isDigit() would also take digits of other scripts, and exactDecimal()
// subtracts '0' from what passes here.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// A decimal text read exactly: sign, digits, an optional fraction and an
// optional exponent, as mantissa × 10^exponent. False for anything else, or
// for more significant digits than a 64-bit mantissa holds.
bool exactDecimal(const QString &text, Wide *mantissa, int *exponent)
{
    int i = 0;
    const int n = text.size();
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    Wide m = 0;
    int digits = 0;
    // Counted from the first nonzero digit, so leading zeros do not use up the limit of 30:
    // "0.005" has one significant digit.
    int significant = 0;
    int scale = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.') && !point) {
            point = true;
            continue;
        }
        if (!isDigit(c))
            break;
        ++digits;
        if (m != 0 || c != QLatin1Char('0'))
            ++significant;
        // Keeps m below 10^30, well inside a signed 128-bit integer, so the step below cannot
        // overflow.
        if (significant > 30)
            return false;
        m = m * 10 + (c.unicode() - '0');
        // Each digit after the point lowers the exponent by one: "12.50" becomes mantissa 1250
        // with exponent -2.
        if (point)
            --scale;
    }
    if (digits == 0)
        return false;
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        bool expNegative = false;
        if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
            expNegative = text.at(i) == QLatin1Char('-');
            ++i;
        }
        int e = 0;
        int expDigits = 0;
        for (; i < n && isDigit(text.at(i)); ++i, ++expDigits) {
            e = e * 10 + (text.at(i).unicode() - '0');
            // Stops e long before an int could overflow, however many exponent digits follow.
            if (e > 1000)
                return false;
        }
        if (expDigits == 0)
            return false;
        scale += expNegative ? -e : e;
    }
    // Whatever stopped the loops must be the end of the text. "12 kg" fails here, and so does
    // "1.2.3", whose second point ends the digit loop.
    if (i != n)
        return false;
    *mantissa = negative ? -m : m;
    *exponent = scale;
    return true;
}

Wide power10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

QString rangeText(qint64 low, qint64 high)
{
    return QStringLiteral("%1 - %2").arg(low).arg(high);
}

// Lets every caller pass a null why when only the verdict matters, as accepts() does. Nothing is
// written on success, so *why means something only after a refusal.
void say(QString *why, const QString &text)
{
    if (why)
        *why = text;
}

std::optional<qint64> notWhole(QString *why, const QString &text)
{
    say(why, tr("%1 is not a whole number of the device's units").arg(text));
    return std::nullopt;
}

// A unit whose fractions a decimal text writes exactly.
bool decimalScale(qint64 scale)
{
    // 1000 shrinks to 100, 10 and 1 and passes; 60 stops at 6 and fails. units() uses this to
    // decide whether a remainder may be a rounded decimal or must be refused.
    while (scale > 1 && scale % 10 == 0)
        scale /= 10;
    return scale == 1;
}

} // namespace

qint64 DeviceField::requestMinimum() const
{
    if (unitScale <= 1)
        return low;
    // The smallest whole request number whose units are not below low.
    const qint64 q = low / unitScale;
    // Division truncates toward zero, so only a positive low can end up too small: low 150 at
    // scale 100 gives q = 1, whose 100 units fall short, hence 2. For low -150, q = -1 is already
    // right.
    return q * unitScale < low ? q + 1 : q;
}

qint64 DeviceField::requestMaximum() const
{
    if (unitScale <= 1)
        return high;
    const qint64 q = high / unitScale;
    // The mirror case: truncation overshoots only for a negative high. High -150 at scale 100
    // gives q = -1, whose -100 units lie above the bound, hence -2; high 250 simply gives 2.
    return q * unitScale > high ? q - 1 : q;
}

// Each branch works out the device units in 128 bits, and the one bounds check at the end judges
// them all. An empty or missing value therefore counts as 0 but must still fit: a field bounded to
// 1 - 10 refuses it.
std::optional<qint64> DeviceField::units(const QVariant &value, QString *why) const
{
    Wide result = 0;
    const int type = int(value.type());
    if (!value.isValid() || value.isNull()) {
        result = 0;
    } else if (type == QMetaType::Bool) {
        result = value.toBool() ? unitScale : 0;
    } else if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Short
               || type == QMetaType::Long || type == QMetaType::SChar || type == QMetaType::Char) {
        result = Wide(value.toLongLong()) * unitScale;
    } else if (type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::UShort
               || type == QMetaType::ULong || type == QMetaType::UChar) {
        // Read unsigned so that a number above the signed 64-bit maximum stays positive and is
        // refused by the bounds, instead of wrapping to a negative one that might fit.
        result = Wide(value.toULongLong()) * unitScale;
    } else if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = value.toDouble();
        // The limit lies just below 2^53, up to which a double holds every whole number exactly.
        // NaN and the infinities must be turned away before the conversion to an integer.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e15) {
            say(why, tr("%1 is not a number the device holds").arg(value.toString()));
            return std::nullopt;
        }
        // A float that stands for a whole number of device units: the
        // product's rounding error, and nothing more ("1000.00001" minutes
        // is no whole number of milliseconds).
        const double product = d * double(unitScale);
        const double whole = std::round(product);
        // The tolerance grows with the number but is at least 1e-12, so it does not vanish near
        // zero. 1000.00001 at scale 60000 gives 60000000.6, which is 0.4 from a whole number
        // against an allowance of 0.00006.
        if (std::fabs(product - whole) > 1e-12 * std::max(1.0, std::fabs(whole))) {
            say(why, tr("%1 is not a whole number of the device's units").arg(value.toString()));
            return std::nullopt;
        }
        result = Wide(whole);
    } else {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            result = 0;
        } else {
            Wide mantissa = 0;
            int exponent = 0;
            if (!exactDecimal(text, &mantissa, &exponent)) {
                say(why, tr("\"%1\" is not a number").arg(text));
                return std::nullopt;
            }
            // Multiplied before any division so that the fraction survives: "0.5" at scale 100 is
            // mantissa 5, exponent -1, so 500 / 10 = 50 units.
            Wide scaled = mantissa * unitScale;
            if (exponent >= 0) {
                // A nonzero whole number times 10^21 is beyond any 64-bit bound, so it is reported
                // as out of range without computing the power.
                if (exponent > 20 && scaled != 0) {
                    say(why, tr("%1 is outside %2").arg(text, rangeText(requestMinimum(), requestMaximum())));
                    return std::nullopt;
                }
                scaled *= power10(exponent);
            } else {
                const int down = -exponent;
                // Past 30 places only zero is accepted, such as "0e-40"; for anything else the
                // power of ten is not computed.
                if (down > 30) {
                    if (scaled != 0) {
                        say(why, tr("%1 is not a whole number of the device's units").arg(text));
                        return std::nullopt;
                    }
                } else {
                    const Wide p = power10(down);
                    if (scaled % p != 0) {
                        // A unit that is no power of ten (minutes of
                        // seconds) has device units no decimal shows
                        // exactly: their closest double stands for them
                        // (20 s as "0.33333333333333331" minutes), and
                        // nothing further off, however few its decimals
                        // ("1000.00001" minutes is no whole number of
                        // milliseconds, nor "0.333333" minutes of seconds).
                        if (decimalScale(unitScale))
                            return notWhole(why, text);
                        const double d = text.toDouble();
                        const double product = d * double(unitScale);
                        const double whole = std::round(product);
                        // "0.33333333333333331" at scale 60 gives 20 within rounding and passes;
                        // "0.333333" gives 19.99998, off by 0.00002, and is refused.
                        if (std::fabs(product - whole) > 1e-12 * std::max(1.0, std::fabs(whole)))
                            return notWhole(why, text);
                        // Already in device units, so the division by p must not be applied to it
                        // as well.
                        scaled = Wide(whole);
                    } else {
                        scaled /= p;
                    }
                }
            }
            result = scaled;
        }
    }
    // Compared while still 128 bits wide, since narrowing first could wrap an outside value into
    // the range. The message speaks in request units: a maximum of 250 at scale 10 is reported as
    // 25.
    if (result < Wide(low) || result > Wide(high)) {
        say(why, tr("%1 is outside %2").arg(value.toString().trimmed(), rangeText(requestMinimum(), requestMaximum())));
        return std::nullopt;
    }
    return qint64(result);
}

std::optional<float> DeviceField::floatValue(const QVariant &value, QString *why) const
{
    double d = 0;
    const int type = int(value.type());
    if (!value.isValid() || value.isNull()) {
        d = 0;
    } else if (type == QMetaType::QString || type == QMetaType::QByteArray) {
        const QString text = value.toString().trimmed();
        bool ok = true;
        d = text.isEmpty() ? 0.0 : text.toDouble(&ok);
        if (!ok) {
            say(why, tr("\"%1\" is not a number").arg(text));
            return std::nullopt;
        }
    } else {
        bool ok = false;
        d = value.toDouble(&ok);
        if (!ok) {
            say(why, tr("\"%1\" is not a number").arg(value.toString()));
            return std::nullopt;
        }
    }
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) {
        say(why, tr("%1 is not a number the device holds").arg(value.toString()));
        return std::nullopt;
    }
    // Rounds to a neighbouring float where the double has no exact one. 0.1 is such a case, and
    // floatText() shows the result as "0.10" again.
    return float(d);
}

std::optional<QByteArray> DeviceField::textBytes(const QString &text, QString *why) const
{
    // Refused without a reason, because the field's kind is at fault here and not the text.
    if (!isText())
        return std::nullopt;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A zero byte would end the text early on the device.
        if (c.unicode() == 0) {
            say(why, tr("the text holds a zero character"));
            return std::nullopt;
        }
        if (fieldKind == Kind::AddressText) {
            // Host names and addresses: visible ASCII, no blank.
            if (c.unicode() <= 0x20 || c.unicode() >= 0x7f) {
                say(why, tr("\"%1\" is not an address").arg(text));
                return std::nullopt;
            }
            continue;
        }
        // Everything but a zero character is accepted here, since toLatin1() below turns what
        // Latin-1 lacks into '?'.
        if (textEncoding == Encoding::Latin1Entered)
            continue;
        if (textEncoding == Encoding::Latin1) {
            if (c.unicode() > 0xff) {
                say(why, tr("the device cannot store \"%1\"").arg(c));
                return std::nullopt;
            }
        } else if (c.isSurrogate()) {
            // A pair is one character; a lone half has no UTF-8 form.
            const bool paired = c.isHighSurrogate() ? i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                                                    : i > 0 && text.at(i - 1).isHighSurrogate();
            // Each half looks at its own neighbour, so both a high half without a low one and a
            // low half without a high one are caught before toUtf8() could replace them.
            if (!paired) {
                say(why, tr("the text holds a broken character"));
                return std::nullopt;
            }
        }
    }
    if (fieldKind == Kind::AddressText) {
        // Digits and dots only: then it must be a whole IPv4 address.
        bool numeric = !text.isEmpty();
        for (const QChar c : text)
            numeric = numeric && (isDigit(c) || c == QLatin1Char('.'));
        // "10.0.0" is digits and dots only and is refused as incomplete, while "srv1.lan" passes
        // as a name. An empty text is not numeric, so it passes and clears the field.
        if (numeric && !DottedAddress::parse(text)) {
            say(why, tr("\"%1\" is not a complete address").arg(text));
            return std::nullopt;
        }
    }
    // What the user types goes in the field's encoding or not at all: a
    // device's 8-bit text goes back as its held bytes (heldBytes), never
    // because a typed text happens to be 8-bit.
    // (toLatin1() gives '?' for a character Latin-1 lacks, as entered.)
    const QByteArray bytes = isLatin1() ? text.toLatin1() : text.toUtf8();
    // Measured after encoding, because the limit is in bytes: "abécd" is five characters but six
    // bytes in UTF-8. The limit is the typed one, not the wider fieldBytes().
    if (bytes.size() > width) {
        say(why, tr("%1 bytes, the device holds %2").arg(bytes.size()).arg(width));
        return std::nullopt;
    }
    return bytes;
}

QVector<QByteArray> DeviceField::enteredForms(const QString &text, int heldBytes)
{
    QVector<QByteArray> forms{text.toLatin1()};
    const QByteArray utf8 = text.toUtf8();
    // A pure ASCII text has the same bytes in both encodings and yields a single form, so nothing
    // is tried twice. Only this second form is measured against heldBytes.
    if (utf8 != forms.first() && utf8.size() <= heldBytes)
        forms.append(utf8);
    return forms;
}

std::optional<QByteArray> DeviceField::fileBytes(const QString &text) const
{
    if (fieldKind != Kind::Text || textEncoding != Encoding::Utf8)
        return std::nullopt;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() == 0)
            return std::nullopt;
        if (c.isSurrogate()) {
            const bool paired = c.isHighSurrogate() ? i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                                                    : i > 0 && text.at(i - 1).isHighSurrogate();
            if (!paired)
                return std::nullopt;
        }
    }
    // With a 4-byte field, "éééé" takes 8 bytes in UTF-8 and 4 in Latin-1, so the Latin-1 bytes
    // are returned. "ééééé" fits in neither form and comes back as its 10 UTF-8 bytes, leaving the
    // refusal to the caller's length check.
    const QByteArray utf8 = text.toUtf8();
    // A device text of 8-bit bytes that are not UTF-8 (a Latin-1 client
    // wrote it, perhaps filling the whole field) is exported as its Latin-1
    // characters; where only those bytes fit, they are what goes back.
    if (utf8.size() > fieldBytes() && eightBit(text) && text.size() <= fieldBytes())
        return text.toLatin1();
    return utf8;
}

bool DeviceField::keepsHeldEncoding(const QString &text, const QVariant &held)
{
    // Empty and pure ASCII bytes are valid UTF-8, so a text typed over them is encoded in the
    // ordinary way.
    if (int(held.type()) != QMetaType::QByteArray || validUtf8(held.toByteArray()))
        return false;
    for (const QChar c : text) {
        if (c.unicode() == 0 || c.unicode() > 0xff)
            return false;
    }
    return true;
}

std::optional<QByteArray> DeviceField::editedBytes(const QString &text, const QVariant &held, QString *why) const
{
    if (fieldKind != Kind::Text || textEncoding != Encoding::Utf8 || !keepsHeldEncoding(text, held))
        return textBytes(text, why);
    // Loses nothing: keepsHeldEncoding() has just checked that every character is within Latin-1
    // and none is zero.
    const QByteArray bytes = text.toLatin1();
    if (bytes.size() > width) {
        say(why, tr("%1 bytes, the device holds %2").arg(bytes.size()).arg(width));
        return std::nullopt;
    }
    return bytes;
}

std::optional<QByteArray> DeviceField::heldBytes(const QByteArray &bytes, QString *why) const
{
    if (!isText())
        return std::nullopt;
    // decode() and heldValue() stop at the first zero byte, so anything behind one would not be
    // read back.
    if (bytes.contains('\0')) {
        say(why, tr("the text holds a zero byte"));
        return std::nullopt;
    }
    // Measured against the whole field, not the typed limit, so that a text filling the field
    // without a terminator can be written back.
    if (bytes.size() > fieldBytes()) {
        say(why, tr("%1 bytes, the device holds %2").arg(bytes.size()).arg(fieldBytes()));
        return std::nullopt;
    }
    return bytes;
}

bool DeviceField::encode(const QVariant &value, QByteArray *out, QString *why) const
{
    // Bytes the device held go back as they are: a text whatever its
    // encoding, a float whatever it stands for.
    if (int(value.type()) == QMetaType::QByteArray) {
        const QByteArray held = value.toByteArray();
        if (isText()) {
            const std::optional<QByteArray> bytes = heldBytes(held, why);
            if (!bytes)
                return false;
            *out = *bytes;
            return true;
        }
        // Exactly four bytes count as a raw float, even if they happen to spell a number like
        // "1.50"; a number given as text should therefore be a QString. Other lengths fall through
        // to floatValue() and are read as text.
        if (fieldKind == Kind::Float && held.size() == 4) {
            *out = held;
            return true;
        }
    }
    switch (fieldKind) {
    case Kind::Integer: {
        const std::optional<qint64> v = units(value, why);
        if (!v)
            return false;
        QByteArray bytes(width, '\0');
        // The unsigned conversion gives two's complement, of which the low bytes are kept: -2 in
        // two bytes becomes fe ff, and 300 becomes 2c 01. units() has already checked the bounds,
        // so the bytes cut off carry nothing as long as those bounds suit the width.
        const quint64 raw = quint64(*v);
        for (int i = 0; i < width && i < 8; ++i)
            bytes[i] = char((raw >> (8 * i)) & 0xff);
        *out = bytes;
        return true;
    }
    case Kind::Float: {
        const std::optional<float> f = floatValue(value, why);
        if (!f)
            return false;
        quint32 raw = 0;
        static_assert(sizeof raw == sizeof(float), "float32");
        // Copies the bit pattern, not the number; the shifts below then set the byte order
        // independently of the host. 20.0 is 0x41a00000 and goes out as 00 00 a0 41.
        std::memcpy(&raw, &*f, sizeof raw);
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = char((raw >> (8 * i)) & 0xff);
        *out = bytes;
        return true;
    }
    case Kind::Text:
    case Kind::AddressText: {
        const std::optional<QByteArray> bytes = textBytes(value.toString(), why);
        if (!bytes)
            return false;
        *out = *bytes;
        return true;
    }
    case Kind::Address4: {
        // As people write it: leading zeros and blanks around the parts
        // are the same address.
        const QString text = value.toString();
        const std::optional<DottedAddress::Bytes> parts = DottedAddress::parse(text);
        if (!parts) {
            say(why, tr("\"%1\" is not a complete address").arg(text));
            return false;
        }
        *out = QByteArray(reinterpret_cast<const char *>(parts->data()), 4);
        return true;
    }
    case Kind::HexNumber: {
        const QString text = value.toString();
        int significant = 0;
        bool any = false;
        for (const QChar c : text) {
            if (!isHexDigit(c)) {
                say(why, tr("\"%1\" is not hexadecimal").arg(text));
                return false;
            }
            any = true;
            // Leading zeros do not count toward the limit: "0001ff" has three significant digits,
            // fits two bytes and is stored as ff 01.
            if (significant > 0 || c != QLatin1Char('0'))
                ++significant;
        }
        if (!any || significant > 2 * width) {
            say(why, any ? tr("%1 has more than %2 hex digits").arg(text).arg(2 * width)
                         : tr("no hexadecimal value"));
            return false;
        }
        // Drops the leading zeros, which could otherwise run to any length, but keeps one digit so
        // that "000" still parses as 0.
        const quint64 v = text.right(qMax(significant, 1)).toULongLong(nullptr, 16);
        QByteArray bytes(width, '\0');
        for (int i = 0; i < width && i < 8; ++i)
            bytes[i] = char((v >> (8 * i)) & 0xff);
        *out = bytes;
        return true;
    }
    case Kind::HexBytes: {
        const QString text = value.toString();
        // Checked in full beforehand because fromHex() skips characters that are not hex digits
        // and would return fewer bytes without any error.
        if (text.size() != 2 * width || !std::all_of(text.begin(), text.end(), isHexDigit)) {
            say(why, tr("\"%1\" is not %2 hex digits").arg(text).arg(2 * width));
            return false;
        }
        *out = QByteArray::fromHex(text.toLatin1());
        return true;
    }
    }
    return false;
}

bool DeviceField::accepts(const QVariant &value) const
{
    // Runs the real encoding and discards the bytes, so a page's verdict cannot differ from that
    // of the later write.
    QByteArray unused;
    return encode(value, &unused);
}

QVariant DeviceField::decode(const QByteArray &bytes) const
{
    // Reads zeros past the end, so a short answer from the device decodes without reading outside
    // the array.
    auto byteAt = [&bytes](int i) { return i < bytes.size() ? quint8(bytes.at(i)) : quint8(0); };
    switch (fieldKind) {
    case Kind::Integer: {
        const int n = qMin(width, 8);
        quint64 raw = 0;
        for (int i = 0; i < n; ++i)
            raw |= quint64(byteAt(i)) << (8 * i);
        // For a signed field narrower than eight bytes the top bit is then extended: fe ff in two
        // bytes is 0xfffe with bit 15 set, and filling the upper bits with ones gives -2.
        qint64 v = qint64(raw);
        // A field whose bounds go below zero holds two's complement.
        if (low < 0 && n < 8 && (raw >> (8 * n - 1)) & 1)
            v = qint64(raw | (~quint64(0) << (8 * n)));
        return requestText(v);
    }
    case Kind::Float: {
        quint32 raw = 0;
        for (int i = 0; i < 4; ++i)
            raw |= quint32(byteAt(i)) << (8 * i);
        float f = 0;
        std::memcpy(&f, &raw, sizeof f);
        return floatText(f);
    }
    case Kind::Text:
    case Kind::AddressText: {
        QByteArray text = bytes.left(width);
        const int end = text.indexOf('\0');
        if (end >= 0)
            text.truncate(end);
        if (isLatin1())
            return QString::fromLatin1(text);
        return QString::fromUtf8(text);
    }
    case Kind::Address4:
        return QStringLiteral("%1.%2.%3.%4").arg(byteAt(0)).arg(byteAt(1)).arg(byteAt(2)).arg(byteAt(3));
    case Kind::HexNumber: {
        QString text;
        // Goes from the last byte to the first, since the number is stored little-endian: ff 01
        // reads as "01ff". Every byte gives two digits, so the text has a fixed length.
        for (int i = width - 1; i >= 0; --i)
            text += QString::number(byteAt(i), 16).rightJustified(2, QLatin1Char('0'));
        return text;
    }
    case Kind::HexBytes: {
        // Padded to the full width because encode() accepts exactly 2 × width digits for this
        // kind.
        QByteArray in(width, '\0');
        for (int i = 0; i < width; ++i)
            in[i] = char(byteAt(i));
        return QString::fromLatin1(in.toHex());
    }
    }
    return QVariant();
}

QVariant DeviceField::heldValue(const QByteArray &bytes) const
{
    switch (fieldKind) {
    case Kind::Text:
    case Kind::AddressText: {
        // Cut at the field's full width, unlike decode(), because a held text may fill it. The
        // bytes stay undecoded, since fromUtf8() would replace invalid sequences and the original
        // could not be restored.
        QByteArray text = bytes.left(fieldBytes());
        const int end = text.indexOf('\0');
        if (end >= 0)
            text.truncate(end);
        return text;
    }
    case Kind::Float: {
        QByteArray raw = bytes.left(4);
        // Filled up to four bytes because encode() recognises a raw float by that exact size.
        if (raw.size() < 4)
            raw.append(QByteArray(4 - raw.size(), '\0'));
        return raw;
    }
    default:
        return decode(bytes);
    }
}

bool DeviceField::validUtf8(const QByteArray &bytes)
{
    const int n = bytes.size();
    int i = 0;
    while (i < n) {
        const quint8 b = quint8(bytes.at(i));
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The lead byte tells how many bytes follow and supplies the top bits of the code; least
        // is the smallest code that needs this length. c3 a9 gives 3 << 6 | 0x29 = 0xe9, which is
        // at least 0x80 and valid.
        int more = 0;
        quint32 code = 0;
        quint32 least = 0;
        if ((b & 0xe0) == 0xc0) {
            more = 1;
            code = b & 0x1f;
            least = 0x80;
        } else if ((b & 0xf0) == 0xe0) {
            more = 2;
            code = b & 0x0f;
            least = 0x800;
        } else if ((b & 0xf8) == 0xf0) {
            more = 3;
            code = b & 0x07;
            least = 0x10000;
        } else {
            // A continuation byte with no lead before it, or a lead of f8 and above.
            return false;
        }
        // The sequence is cut off by the end of the bytes. Testing this first keeps the loop below
        // inside the array.
        if (i + more >= n)
            return false;
        for (int k = 1; k <= more; ++k) {
            const quint8 c = quint8(bytes.at(i + k));
            if ((c & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (c & 0x3f);
        }
        // c0 80 would decode to 0, below its least of 0x80, and is refused as overlong.
        if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += more + 1;
    }
    return true;
}

QString DeviceField::shownText(const QVariant &value)
{
    if (int(value.type()) != QMetaType::QByteArray)
        return value.toString();
    const QByteArray bytes = value.toByteArray();
    // 61 e9 is not UTF-8, as e9 announces two more bytes, so it shows as "aé"; 61 c3 a9 is valid
    // and shows the same.
    return validUtf8(bytes) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

QString DeviceField::shown(const QVariant &value) const
{
    if (int(value.type()) == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        if (fieldKind == Kind::Float && bytes.size() == 4)
            return decode(bytes).toString();
        // Such a field does not try UTF-8 first: its bytes stand for one character each even where
        // they would form a valid sequence.
        if (isLatin1())
            return QString::fromLatin1(bytes);
        return shownText(value);
    }
    return value.toString();
}

QString DeviceField::requestText(qint64 deviceUnits) const
{
    if (unitScale <= 1)
        return QString::number(deviceUnits);
    // An exact decimal where the scale is a power of ten; otherwise the
    // shortest text of the closest double ("0.1" for 6 s in minutes, not
    // its seventeen digits), which units() takes back to the same device
    // units.
    qint64 p = 1;
    int decimals = 0;
    // Finds the first power of ten not below the scale: 100 for scale 100, with two decimals, but
    // also 100 for scale 60, where the mismatch leads to the double at the end.
    while (p < unitScale && decimals < 18) {
        p *= 10;
        ++decimals;
    }
    if (p == unitScale) {
        const bool negative = deviceUnits < 0;
        // Adding 1 before negating and again afterwards avoids negating the lowest 64-bit value,
        // whose positive counterpart does not fit in qint64.
        const quint64 magnitude = negative ? quint64(-(deviceUnits + 1)) + 1 : quint64(deviceUnits);
        QString whole = QString::number(magnitude / quint64(p));
        // The padding keeps the place value: 5 units at scale 100 must give "05" and so "0.05",
        // not "0.5". Trailing zeros then go, so 250 reads "2.5" and 200 reads "2" without a point.
        QString fraction = QString::number(magnitude % quint64(p)).rightJustified(decimals, QLatin1Char('0'));
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        // The sign is put in front separately because the whole part may be zero: -50 at scale 100
        // has to read "-0.5".
        QString text = (negative ? QStringLiteral("-") : QString()) + whole;
        if (!fraction.isEmpty())
            text += QLatin1Char('.') + fraction;
        return text;
    }
    return QString::number(double(deviceUnits) / double(unitScale), 'g', QLocale::FloatingPointShortest);
}

QString DeviceField::floatText(float value)
{
    // NaN would never compare equal to its own text below. floatValue() refuses these texts, so
    // such values go back to the device only as their held bytes.
    if (!std::isfinite(value))
        return QString::number(double(value));
    // Takes the first text that parses to the same float: 20 stops at "20.00", while 0.125 needs a
    // third decimal.
    for (int decimals = 2; decimals <= 12; ++decimals) {
        const QString text = QString::number(double(value), 'f', decimals);
        if (text.toFloat() == value)
            return text;
    }
    // Reached by values too small for twelve decimals, such as 1e-20. Nine significant digits are
    // enough to identify any single-precision float.
    return QString::number(double(value), 'g', 9);
}

namespace RequestFields {

const RequestField *firstMisfit(const QVariantMap &map, const QVector<const RequestField *> &rows, QString *why)
{
    // The order of rows decides which misfit is reported when there are several. encode() fills
    // *why for the row returned, and *why stays untouched when everything fits.
    for (const RequestField *row : rows) {
        // A value the request does not hold is not written: nothing to fit.
        if (!row || !map.contains(QLatin1String(row->key)))
            continue;
        QByteArray unused;
        if (!row->field.encode(map.value(QLatin1String(row->key)), &unused, why))
            return row;
    }
    return nullptr;
}

} // namespace RequestFields
