// The cloud blocks (server, MQTT, Aliyun) come back from the device as they
// were stored, or as a buggy firmware leaves them; every length is possible.
// Input: a flags byte (bit 0: the text address form), then the block.
// Both record kinds read it; texts never run past their fields.
#include "worker/cloudsettings.h"
#include "worker/records.h"

#include <cstdint>
#include <cstdlib>

namespace {

void within(const QString &text, int width)
{
    // fromUtf8 gives at most one code unit per byte.
    if (text.size() > width)
        std::abort();
}

template <typename Record>
void readAll(Record &r, const QByteArray &block, bool textForm)
{
    CloudSettings::readServerBlock(r, block, textForm);
    within(r.customContent, ServerBlock::HeartbeatSize);
    within(r.responseContent, ServerBlock::ResponseSize);
    if (textForm) {
        within(r.serverAddr1, ServerBlock::AddressTextSize);
        within(r.serverAddr2, ServerBlock::AddressTextSize);
    }
    CloudSettings::readMqttBlock(r, block);
    within(r.brokerAddr, MqttBlock::BrokerSize);
    within(r.clientID, MqttBlock::ClientIdSize);
    within(r.mqttUsername, MqttBlock::UserNameSize);
    within(r.mqttPwd, MqttBlock::PasswordSize);
    CloudSettings::readAliyunBlock(r, block);
    within(r.aliyunClientID, AliyunBlock::ClientIdSize);
    within(r.aliyunProductKey, AliyunBlock::ProductKeySize);
    within(r.aliyunDeviceSecret, AliyunBlock::DeviceSecretSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1024)
        return 0;
    const bool textForm = data[0] & 1;
    QByteArray block(reinterpret_cast<const char *>(data + 1), int(size - 1));

    GET_GENGERAL_INFO general;
    GET_MUDBUS_GENGERAL_INFO gateway;
    readAll(general, block, textForm);
    readAll(gateway, block, textForm);
    // Both kinds read one block alike.
    if (general.serverAddr1 != gateway.serverAddr1 || general.mqttPwd != gateway.mqttPwd
        || general.aliyunDeviceSecret != gateway.aliyunDeviceSecret || general.serverPort2 != gateway.serverPort2)
        std::abort();

    // The link-state bytes and the raw accessors at any position.
    const uint8_t state = block.isEmpty() ? 0 : uint8_t(block.at(0));
    const auto links = CloudSettings::serverLinkStates(state);
    if ((state <= 3) == links.first.isEmpty())
        std::abort();
    CloudSettings::dtuLinkState(state);
    for (const auto &pos : {CloudSettings::dtuPositionsForSettings(textForm), CloudSettings::dtuPositionsForPoll()}) {
        CloudSettings::dtuLinkState(CloudSettings::byteAt(block, pos.link1));
        CloudSettings::dtuLinkState(CloudSettings::byteAt(block, pos.link2));
    }
    const int offset = int(int8_t(data[0])) * 3;
    const int width = state - 64;
    within(CloudSettings::deviceText(block, offset, width), width < 0 ? 0 : width);

    // A wiped buffer is left empty.
    CloudSettings::wipe(block);
    if (!block.isEmpty())
        std::abort();
    return 0;
}
