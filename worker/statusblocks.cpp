/*
 * Turns raw little-endian status replies into the display texts of GET_DEVICE_INFO. The status
 * read copies a reply into a fixed-size buffer and picks the decoder for the model; the decoders
 * take bytes at fixed positions through the small integer readers and format them as text. They
 * keep no state and cannot tell a failed read, so a cleared buffer decodes as zeros. The
 * controller decoder also replaces the output text that the caller has been building.
 */
#include "worker/statusblocks.h"

namespace StatusBlocks {

namespace {

// Low byte first: 0x34, 0x12 gives 0x1234. Reading byte by byte also allows odd offsets.
uint16_t u16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

int16_t s16(const uint8_t *p)
{
    return int16_t(u16(p));
}

int32_t s32(const uint8_t *p)
{
    // Each byte is widened to unsigned before the shift, since a top byte of 0x80 or more would
    // not fit a signed int.
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

QString dec(long long value)
{
    return QString::number(value);
}

// The texts of two channels (bit 0 first) or one channel, as the status block
// encodes them; values above 3 keep their two low bits.
QString channelLevels(uint8_t value, int digitalIoCount, bool trailingSlash)
{
    const QString tail = trailingSlash ? QStringLiteral("/") : QString();
    if (digitalIoCount == 4)
        return dec(value & 1) + QLatin1Char('/') + dec((value >> 1) & 1) + tail;
    return dec(value & 1) + tail;
}

} // namespace

QString levelWords(QString text)
{
    // Replaces every 0 and 1 in the text, so it suits single-digit levels only; "1 /-" becomes
    // "High /-".
    text.replace(QLatin1Char('0'), QLatin1String("Low"));
    text.replace(QLatin1Char('1'), QLatin1String("High"));
    return text;
}

QString hardwareVersion(const char chars[4])
{
    QString major = chars[0] == '0' ? QString(QLatin1Char(chars[1]))
                                    : QString(QLatin1Char(chars[0])) + QLatin1Char(chars[1]);
    // Only a trailing zero of the minor part is dropped: 1200 gives 12.0.
    QString minor = chars[3] == '0' ? QString(QLatin1Char(chars[2]))
                                    : QString(QLatin1Char(chars[2])) + QLatin1Char(chars[3]);
    return major + QLatin1Char('.') + minor;
}

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

void decodeController(const uint8_t block[controllerBufferSize], int digitalIoCount,
                      GET_DEVICE_INFO &gdi, QString &outputWork)
{
    // The byte is signed: 0xC4 reads as -60.
    gdi.rssi = dec(int8_t(block[5]));
    gdi.snr = dec(s16(block + 6));
    gdi.joinStatus = dec(block[8]);
    gdi.channel = dec(block[9]);
    gdi.datarate = dec(block[10]);
    gdi.rx2Datarate = dec(block[11]);
    gdi.str35 = dec(s32(block + 12));
    gdi.str36 = dec(int8_t(block[16]));
    gdi.str37 = dec(s32(block + 17));
    gdi.str38 = dec(s32(block + 21));
    gdi.str39 = dec(block[25]);
    gdi.str40 = dec(block[26]);
    gdi.uplinkCounter = dec(block[27]);
    gdi.downlinkCounter = dec(block[31]);
    gdi.powerStatus = QStringLiteral("1");
    // With any other channel count both texts stay as the caller had them. The trailing "/" is
    // what the caller cuts off afterwards: block[36] = 1 with four channels gives "1/0/", shown as
    // "High/Low".
    if (digitalIoCount == 2 || digitalIoCount == 4) {
        gdi.inputStatus = levelWords(channelLevels(block[35], digitalIoCount, false));
        outputWork = channelLevels(block[36], digitalIoCount, true);
    }
}

QString battery(uint8_t value)
{
    return value <= 100 ? dec(value) + QLatin1Char('%') : QString();
}

QString channelMask(const uint8_t block[blockSize])
{
    // The device supplies the count, so it is capped at (32 - 18) / 2 = 7 words; the seventh ends
    // on the block's last byte. A count of 0 gives an empty mask.
    const int words = qMin<int>(u16(block + 16), (blockSize - 18) / 2);
    QString mask;
    // Words 0x00ff, 0x0001 in block order come out as "000100ff".
    for (int k = words; k >= 1; --k)
        mask += QStringLiteral("%1").arg(u16(block + 16 + 2 * k), 4, 16, QLatin1Char('0'));
    return mask;
}

void decodeNodeBlock(const uint8_t block[blockSize], GET_DEVICE_INFO &gdi)
{
    gdi.battery = battery(block[0]);
    gdi.joinStatus = dec(block[1]);
    gdi.rssi = dec(int8_t(block[2]));
    gdi.snr = dec(s16(block + 4));
    gdi.uplinkCounter = dec(s32(block + 8));
    gdi.downlinkCounter = dec(s32(block + 12));
    gdi.channelMask = channelMask(block);
}

// Unlike the node block, byte 2 holds the power status here and the signal strength moves to byte
// 3.
void decodeSensorBlock(const uint8_t block[blockSize], GET_DEVICE_INFO &gdi)
{
    gdi.battery = battery(block[0]);
    gdi.joinStatus = dec(block[1]);
    gdi.powerStatus = dec(block[2]);
    gdi.rssi = dec(int8_t(block[3]));
    gdi.snr = dec(s16(block + 4));
    gdi.uplinkCounter = dec(s32(block + 8));
    gdi.downlinkCounter = dec(s32(block + 12));
    gdi.channelMask = channelMask(block);
}

void decodeNodeValues(const uint8_t values[nodeValuesSize], GET_DEVICE_INFO &gdi)
{
    // Signed tenths of a degree Celsius: 235 gives 23.5°C (74.3 °F).
    auto temperature = [](int16_t tenths) {
        const double c = tenths / 10.0;
        const double f = c * 9 / 5 + 32;
        return QStringLiteral("%1°C (%2 °F)").arg(general(c), general(f));
    };
    gdi.humidity = general(values[0] * 0.5) + QLatin1Char('%');
    gdi.temperature = temperature(s16(values + 2));
    gdi.str49 = general(values[4] * 0.5) + QLatin1Char('%');
    gdi.str48 = temperature(s16(values + 6));
}

void decodeShortValues(const uint8_t values[shortValuesSize], GET_DEVICE_INFO &gdi)
{
    const QString error = QStringLiteral("error");
    auto word = [values](int i) { return u16(values + 2 * i); };
    // The raw word 255 stands for an error, so the test runs on the word before any scaling.
    auto text = [&](int i, const QString &formatted) { return word(i) == 255 ? error : formatted; };
    // The first two words are signed so that readings below zero survive; the others are formatted
    // unsigned, up to 65535.
    const int w0 = s16(values);
    const int w1 = s16(values + 2);
    gdi.temperature = text(0, general(w0 / 10.0));
    gdi.humidity = text(1, general(w1 * 0.5));
    gdi.activity = text(2, dec(word(2)));
    gdi.illuminance = text(3, dec(word(3)));
    gdi.co2 = text(4, dec(word(4)));
    gdi.tvoc = text(6, dec(word(6)));
    gdi.barometric = text(5, general(word(5) / 10.0));
    // The same first word is written at several scales, whatever the model: 250 gives 125 here,
    // then 2.5, 0.25, 25 and 250.
    gdi.str66 = text(0, general(w0 * 0.5));
    gdi.str63 = text(0, general(w0 / 100.0));
    gdi.str64 = text(0, general(w0 / 1000.0));
    gdi.par = text(0, general(w0 / 10.0));
    gdi.conductivity = text(2, dec(word(2)));
    gdi.pressure = text(0, dec(w0));
}

void decodeLongValues(const uint8_t values[longValuesSize], GET_DEVICE_INFO &gdi)
{
    const QString error = QStringLiteral("error");
    const int32_t d0 = s32(values);
    const int32_t d1 = s32(values + 4);
    const int32_t d2 = s32(values + 8);
    // In this form the error mark is 65535, compared with the whole 32-bit value, and 255 is an
    // ordinary reading.
    auto text = [&](int32_t d, const QString &formatted) { return d == 65535 ? error : formatted; };
    gdi.temperature = text(d0, general(d0 / 10.0));
    gdi.humidity = text(d1, general(d1 * 0.5));
    gdi.activity = text(d2, dec(d2));
    // Illuminance comes from the first value here, not from a fourth one as in the short form;
    // co2, tvoc and barometric are left untouched.
    gdi.illuminance = text(d0, dec(d0));
    gdi.str66 = text(d0, general(d0 * 0.5));
    gdi.str63 = text(d0, general(d0 / 100.0));
    gdi.str64 = text(d0, general(d0 / 1000.0));
    gdi.par = text(d0, general(d0 / 10.0));
    gdi.conductivity = text(d2, dec(d2));
    gdi.pressure = text(d0, dec(d0));
}

} // namespace StatusBlocks
