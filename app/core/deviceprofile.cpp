/*
 * Compares two device profiles through one tuple of references, without copying their values.
 */
#include "deviceprofile.h"

#include <tuple>

namespace {

auto fields(const DeviceProfile &p)
{
    // A member missing from this list takes no part in the comparison: profiles that differ only
    // there count as equal.
    return std::tie(p.modelGroup, p.loraDevice, p.cloudModel, p.aliyunModel, p.analogModel, p.modbusModelA,
                    p.modbusModelB, p.ioVariant, p.oemVersion, p.p4Rs232PowerSupported, p.ussdSupported,
                    p.smsSupported, p.dataSupported, p.awsSupported, p.elussdSupported, p.elawsSupported,
                    p.azureSupported, p.analogLow1, p.analogHigh1, p.analogLow2, p.analogHigh2,
                    p.deviceApplicationMode, p.currentApplicationMode);
}

} // namespace

bool DeviceProfile::operator==(const DeviceProfile &other) const
{
    return fields(*this) == fields(other);
}
