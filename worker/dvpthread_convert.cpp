// The worker's small conversions and the capability flags of a part number.

#include "worker/generalwrites.h"
#include "worker/dvpthread.h"
#include "worker/modelflags.h"
#include "link/dottedaddress.h"
#include "link/qdvp.h"

#include <QStringList>

#include <cctype>

namespace {

// Pieces of two hex digits (the last may be one); at most 256 bytes.
QByteArray hexPieces(const QString &text)
{
    // A piece with a character outside 0-9, a-f and A-F becomes 0 but still takes its place, so
    // the bytes after it keep their positions. "12G4F" gives 12, 00, 0F.
    QByteArray bytes;
    for (int i = 0; i < text.size() && bytes.size() < 256; i += 2) {
        const QString piece = text.mid(i, 2);
        bool hex = true;
        // The range test must come before isxdigit(), which is defined only for unsigned char
        // values and EOF.
        for (const QChar ch : piece)
            hex = hex && ch.unicode() < 128 && std::isxdigit(ch.unicode());
        bytes.append(char(hex ? piece.toInt(nullptr, 16) : 0));
    }
    return bytes;
}

} // namespace

QString dvpThread::bytesToString(const uint8_t *bytes, int len)
{
    // The length alone bounds the text: a zero byte inside it becomes a character and does not end
    // the string.
    if (!bytes || len <= 0)
        return QString();
    return QString::fromLatin1(reinterpret_cast<const char *>(bytes), len);
}

QString dvpThread::hexToString(const uint8_t *bytes, int len)
{
    if (!bytes || len <= 0)
        return QString();
    // Two lowercase digits for each byte, in order: 01 AB gives "01ab".
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), len).toHex());
}

void dvpThread::stringToHex(const QString &text, uint8_t *out, int capacity)
{
    // Bytes of out behind the last piece are left untouched, so a caller who needs them zero
    // clears them first.
    const QByteArray bytes = hexPieces(text);
    const int n = qMin(bytes.size(), capacity);
    for (int i = 0; i < n; ++i)
        out[i] = uint8_t(bytes.at(i));
}

int dvpThread::stringToHexReverse(const QString &text, uint8_t *out, int capacity)
{
    const QByteArray bytes = hexPieces(text);
    const int n = qMin(bytes.size(), capacity);
    // Counting back from the last piece, a short buffer keeps the end of the text: "0A0B0C" with
    // capacity 2 gives 0C, 0B.
    for (int i = 0; i < n; ++i)
        out[i] = uint8_t(bytes.at(bytes.size() - 1 - i));
    return n;
}

bool dvpThread::isValidIp(const QString &text)
{
    // The same reading as the address fields' encoder: leading zeros and
    // blanks around a part do not change the address.
    return DottedAddress::parse(text).has_value();
}

void dvpThread::setSupportModel(const QString &mask)
{
    bool ok = false;
    const qulonglong value = mask.toULongLong(&ok, 16);
    // Position 0 is the leftmost digit, 0x8000 in a 16-bit mask. "A000" becomes 1010000000000000
    // and turns on supportUssd and supportData alone. Text that is no hex number counts as 0, and
    // the zero fill keeps the positions read below inside the string.
    const QString bits = QString::number(ok ? value : 0, 2).rightJustified(16, QLatin1Char('0'));
    auto bit = [&bits](int position) { return bits.at(position) == QLatin1Char('1'); };
    supportUssd = bit(0);
    supportSms = bit(1);
    supportData = bit(2);
    supportAws = bit(3);
    supportElaws = bit(5);
}

void dvpThread::setProductNameFlags()
{
    const QString &name = productName;
    // Past the end of a short name this gives a null character, which matches none of the digits
    // tested below.
    auto at = [&name](int i) { return i < name.size() ? name.at(i) : QChar(); };
    const ModelFlags flags = modelFlags(name);

    // hasReportInterval and hasAliyun are only switched on here, and the other members keep their
    // value when no case matches, so the outcome also depends on what they held before the call.
    if (flags.reportInterval)
        hasReportInterval = true;
    if (flags.series5)
        isSeries5 = true;
    else if (at(2) == QLatin1Char('4'))
        isSeries5 = false;
    if (flags.aliyun)
        hasAliyun = true;
    // RK4442 has '4' at index 4 and '2' at index 5: no analog input and four digital lines.
    if (at(4) == QLatin1Char('7'))
        hasAnalogInput = true;
    else if (at(4) == QLatin1Char('4'))
        hasAnalogInput = false;
    if (at(5) == QLatin1Char('7'))
        digitalIoCount = 2;
    else if (at(5) == QLatin1Char('2'))
        digitalIoCount = 4;
}

GeneralWrites::Device dvpThread::writesDevice() const
{
    GeneralWrites::Device device;
    device.reportInterval = hasReportInterval;
    device.series5 = isSeries5;
    device.analogInput = hasAnalogInput;
    device.pollingInterval = GeneralWrites::pollingInterval(productName);
    device.sms = supportSms;
    return device;
}

int dvpThread::readProductName(QByteArray *name, QByteArray *carried)
{
    const int r = qdvp->dvp_get_product_name(name);
    if (carried)
        *carried = *name;
    // Runs after the copy to carried, which is therefore the name as the link gave it unless
    // replaced here. With an "RK" prefix removed and "SV" put in front, the name is cut to 7
    // bytes: "RK123456" becomes "SV12345".
    if (r == 0 && nfcSession && !isSensorName(QString::fromUtf8(*name))) {
        // The link names a controller "RK" + its raw name.
        const QByteArray raw = name->startsWith("RK") ? name->mid(2) : *name;
        *name = (QByteArray("SV") + raw).left(7);
        // What the tag says of itself, whole.
        if (carried)
            *carried = qdvp->productNameText().toUtf8();
    }
    return r;
}

QVariantMap dvpThread::requestMap(const QVariantList &list)
{
    return list.isEmpty() ? QVariantMap() : list.first().toMap();
}
