// The RK44-P4 node's GPIO, analog-input, counter and channel-value replies,
// as its pages' reads decode them. Input: a selector byte, then the reply.
// Decoders see the reply's own length; what they decode goes back out
// unchanged, since a page writes what it read.
#include "link/parameterids.h"
#include "worker/channeltable.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1024)
        return 0;
    const uint8_t selector = data[0];
    // The reply in a buffer of its own length.
    const std::vector<uint8_t> reply(data + 1, data + size);
    const uint8_t *buf = reply.empty() ? nullptr : reply.data();
    const int len = int(reply.size());

    const GpioConfig gpio = ParamCodec::decodeGpioConfig(buf, len);
    const QByteArray gpioOut = ParamCodec::encodeGpioConfig(gpio);
    const GpioConfig gpioBack =
        ParamCodec::decodeGpioConfig(reinterpret_cast<const uint8_t *>(gpioOut.constData()), gpioOut.size());
    if (gpioBack.enable != gpio.enable || gpioBack.type != gpio.type || gpioBack.pull != gpio.pull
        || gpioBack.keepLast != gpio.keepLast)
        std::abort();

    const AiConfig ai = ParamCodec::decodeAiConfig(buf, len);
    const QByteArray aiOut = ParamCodec::encodeAiConfig(ai);
    const AiConfig aiBack =
        ParamCodec::decodeAiConfig(reinterpret_cast<const uint8_t *>(aiOut.constData()), aiOut.size());
    if (aiBack.enable != ai.enable || aiBack.type != ai.type)
        std::abort();

    const AiSettings settings = ParamCodec::decodeAiSettings(buf, len);
    const QByteArray settingsOut = ParamCodec::encodeAiSettings(settings);
    const AiSettings settingsBack = ParamCodec::decodeAiSettings(
        reinterpret_cast<const uint8_t *>(settingsOut.constData()), settingsOut.size());
    if (settingsBack.pollInterval != settings.pollInterval || settingsBack.powerTime != settings.powerTime)
        std::abort();

    // Fixed-width values (AI value, counter) read from a reply buffer that
    // is at least their width, as the link hands it over.
    std::vector<uint8_t> padded(reply);
    padded.resize(reply.size() + 8, 0);
    const float value = ParamCodec::f32(padded.data());
    QString::asprintf("%.2f", double(value));
    ParamCodec::u32(padded.data() + 1);

    // A channel value: signed flag, data type, 32-bit raw value.
    if (len >= 6) {
        const uint32_t raw = uint32_t(buf[2]) | uint32_t(buf[3]) << 8 | uint32_t(buf[4]) << 16 | uint32_t(buf[5]) << 24;
        if (ChannelTable::rawValueText(buf[0], buf[1], raw).isEmpty())
            std::abort();
    }
    ChannelTable::scaledValues(QByteArray(reinterpret_cast<const char *>(buf), len));

    // A channel definition and its row on the node's serial page.
    const ModbusChannel def = ParamCodec::decodeModbusChannel(buf, len);
    if (strnlen(def.name, sizeof def.name) > MODBUS_CHANNEL_NAME)
        std::abort();
    const QVariantMap row = ChannelTable::rowMap(selector & 7, ChannelTable::FirstChannel + (selector >> 5),
                                                 def, (selector & 8) ? ChannelTable::DecimalPlaces::FromRow
                                                                     : ChannelTable::DecimalPlaces::Zero);
    if (row.isEmpty())
        std::abort();
    return 0;
}
