#include "tests/support/devicesample.h"

#include <QStringList>

#include <cstring>

namespace DeviceSample {

namespace {

// Characters of one, two, three and four UTF-8 bytes.
const char32_t kUtf8Characters[] = {U'a', U'Z', U'7', U' ', U'-', U'\u00e9', U'\u00fc', U'\u6cf5', U'\u7ad9',
                                    U'\u4e00', U'\U0001F600'};
const char16_t kLatin1Characters[] = {u'a', u'Z', u'7', u' ', u'#', u'\u00e9', u'\u00fc', u'\u00ff', u'\u00a0'};

QByteArray littleEndian(quint64 raw, int width)
{
    QByteArray out(width, '\0');
    for (int i = 0; i < width && i < 8; ++i)
        out[i] = char((raw >> (8 * i)) & 0xff);
    return out;
}

// Bytes a device may hold that are no UTF-8: a text written in Latin-1 or a
// local 8-bit encoding, up to maxBytes, with no zero byte.
QByteArray eightBitText(int maxBytes, QRandomGenerator &random)
{
    static const char kLatin1[] = "Pumpe S\xfc" "d Stra\xdf" "e \xe9t\xe9 \xc5ngstr\xf6m";
    const bool full = random.bounded(2) == 0;
    const int length = full ? maxBytes : int(random.bounded(quint32(maxBytes + 1)));
    QByteArray out;
    for (int i = 0; i < length; ++i)
        out.append(kLatin1[random.bounded(quint32(sizeof kLatin1 - 1))]);
    // At least one byte no UTF-8 text starts or continues with this way.
    if (!out.isEmpty())
        out[int(random.bounded(quint32(out.size())))] = char(0xe9);
    return out;
}

// Host names as people keep them in a device: with letters beyond ASCII
// (the device holds their UTF-8 bytes), filling the field, or an address
// that is not complete.
QByteArray unusualHostName(int maxBytes, QRandomGenerator &random)
{
    switch (random.bounded(4)) {
    case 0:
        return QString::fromUtf8("b\u00fccher.example").toUtf8().left(maxBytes);
    case 1:
        return QString::fromUtf8("\u4f8b\u3048.jp").toUtf8().left(maxBytes);
    case 2:
        return QByteArray("10.1").left(maxBytes);
    default: {
        QByteArray name = "gateway-";
        while (name.size() < maxBytes)
            name.append(char('a' + random.bounded(26)));
        return name.left(maxBytes);
    }
    }
}

QString hostName(int maxBytes, QRandomGenerator &random)
{
    const int length = 1 + int(random.bounded(quint32(qMax(1, maxBytes))));
    QString name;
    for (int i = 0; i < length; ++i) {
        const char *alphabet = "abcdefghijklmnopqrstuvwxyz-.";
        name += QLatin1Char(alphabet[random.bounded(quint32(std::strlen(alphabet)))]);
    }
    // Digits and dots alone would have to be a whole address.
    name[0] = QLatin1Char('h');
    return name;
}

} // namespace

qint64 units(qint64 low, qint64 high, QRandomGenerator &random)
{
    switch (random.bounded(6)) {
    case 0:
        return low;
    case 1:
        return high;
    default:
        break;
    }
    const quint64 span = quint64(high) - quint64(low);
    if (span == ~quint64(0))
        return qint64(random.generate64());
    return qint64(quint64(low) + random.generate64() % (span + 1));
}

QString text(int maxBytes, DeviceField::Encoding encoding, QRandomGenerator &random)
{
    // Full to the last byte half of the time.
    const bool full = random.bounded(2) == 0;
    const int target = full ? maxBytes : int(random.bounded(quint32(maxBytes + 1)));
    QString out;
    int used = 0;
    for (int tries = 0; tries < 4 * maxBytes + 8 && used < target; ++tries) {
        QString c;
        int size = 0;
        if (encoding == DeviceField::Encoding::Latin1) {
            c = QChar(kLatin1Characters[random.bounded(quint32(std::size(kLatin1Characters)))]);
            size = 1;
        } else {
            const char32_t u = kUtf8Characters[random.bounded(quint32(std::size(kUtf8Characters)))];
            c = QString::fromUcs4(&u, 1);
            size = c.toUtf8().size();
        }
        if (used + size > target)
            continue;
        out += c;
        used += size;
    }
    return out;
}

QByteArray typedText(const DeviceField &field, QRandomGenerator &random)
{
    const QString t = text(field.bytes(), field.encoding(), random);
    return field.encoding() == DeviceField::Encoding::Latin1 ? t.toLatin1() : t.toUtf8();
}

QByteArray bytes(const DeviceField &field, QRandomGenerator &random)
{
    switch (field.kind()) {
    case DeviceField::Kind::Integer:
        return littleEndian(quint64(units(field.minimum(), field.maximum(), random)), field.bytes());
    case DeviceField::Kind::Float: {
        // What no number typed gives: erased flash (NaN), the infinities,
        // minus zero.
        const quint32 special[] = {0xffffffffu, 0x7f800000u, 0xff800000u, 0x80000000u, 0x7fc00001u};
        if (random.bounded(4) == 0)
            return littleEndian(special[random.bounded(quint32(std::size(special)))], 4);
        const float pool[] = {0.0f, -40.5f, 20.123f, 4.0051f, 65535.25f, -65535.0f, 1.0e-3f, 3.4e38f};
        float v = pool[random.bounded(quint32(std::size(pool)))];
        if (random.bounded(2) == 0)
            v = float(random.bounded(2000000.0) - 1000000.0) / 7.0f;
        quint32 raw = 0;
        std::memcpy(&raw, &v, sizeof raw);
        return littleEndian(raw, 4);
    }
    case DeviceField::Kind::Text: {
        // A text as the device may hold it: in another encoding than the
        // one the program writes, or filling its whole field (no zero byte
        // left), as well as a typed one.
        switch (random.bounded(4)) {
        case 0:
            return eightBitText(field.fieldBytes(), random);
        case 1: {
            const QString t = text(field.fieldBytes(), field.encoding(), random);
            return field.encoding() == DeviceField::Encoding::Latin1 ? t.toLatin1() : t.toUtf8();
        }
        default: {
            const QString t = text(field.bytes(), field.encoding(), random);
            return field.encoding() == DeviceField::Encoding::Latin1 ? t.toLatin1() : t.toUtf8();
        }
        }
    }
    case DeviceField::Kind::AddressText:
        if (random.bounded(3) == 0)
            return unusualHostName(field.fieldBytes(), random);
        if (random.bounded(2) == 0)
            return QStringLiteral("%1.%2.%3.%4")
                .arg(random.bounded(256))
                .arg(random.bounded(256))
                .arg(random.bounded(256))
                .arg(random.bounded(256))
                .toLatin1()
                .left(field.bytes());
        return hostName(field.bytes(), random).toLatin1();
    case DeviceField::Kind::Address4:
    case DeviceField::Kind::HexNumber:
    case DeviceField::Kind::HexBytes: {
        QByteArray out(field.bytes(), '\0');
        for (char &c : out)
            c = char(random.bounded(256));
        return out;
    }
    }
    return QByteArray();
}

} // namespace DeviceSample
