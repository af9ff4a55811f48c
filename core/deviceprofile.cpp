/*
 * Compares two profiles member by member and lists the cloud modes that a profile's feature flags
 * allow. Neither operation changes the profile, and the list is built afresh on each call.
 */
#include "deviceprofile.h"

#include <tuple>

namespace {

// Ties references, so nothing is copied. Equality rests on this list alone: a member added to the
// struct but not here would let two differing profiles compare equal.
auto fields(const DeviceProfile &p)
{
    return std::tie(p.modelGroup, p.loraDevice, p.loraModelCode, p.cloudModel, p.aliyunModel, p.analogModel, p.modbusModelA,
                    p.modbusModelB, p.ioVariant, p.oemVersion, p.p4Rs232PowerSupported, p.ussdSupported,
                    p.smsSupported, p.dataSupported, p.awsSupported, p.elussdSupported, p.elawsSupported,
                    p.azureSupported, p.analogLow1, p.analogHigh1, p.analogLow2, p.analogHigh2,
                    p.deviceApplicationMode, p.currentApplicationMode, p.hostNameAddresses, p.counterInput,
                    p.networkTypes, p.us915, p.modbusChannelTable, p.lorawanGateway);
}

} // namespace

bool DeviceProfile::operator==(const DeviceProfile &other) const
{
    return fields(*this) == fields(other);
}

QVector<DeviceProfile::CloudMode> DeviceProfile::cloudModes(bool gatewayTab) const
{
    QVector<CloudMode> modes;
    if (elawsSupported)
        modes.append({QStringLiteral("Elvarona Cloud"), CLOUD_MODE_IOT_CLOUD});
    if (awsSupported)
        modes.append({QStringLiteral("AWS"), CLOUD_MODE_AWS});
    // Needs both the feature and the tab: with gatewayTab false the item is left out whatever the
    // flag says.
    if (azureSupported && gatewayTab)
        modes.append({QStringLiteral("Azure IoT Hub"), CLOUD_MODE_AZURE});
    if (dataSupported) {
        modes.append({QStringLiteral("TCP"), CLOUD_MODE_TCP});
        modes.append({QStringLiteral("UDP"), CLOUD_MODE_UDP});
        modes.append({QStringLiteral("MQTT"), CLOUD_MODE_MQTT});
    }
    if (aliyunModel)
        modes.append({QStringLiteral("Aliyun"), CLOUD_MODE_ALIYUN});
    return modes;
}
