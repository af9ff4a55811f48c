// Whatever a buggy program writes to the line, the simulated device must
// neither crash nor read past a buffer. Input: byte 0 picks the model, the
// rest arrives on the line, cut into writes at every 0xA5 byte. The first
// line of the input is also tried as a fault.

#include "cableddevice.h"

#include <cstddef>
#include <cstdint>

namespace {

class LineDevice : public CabledDevice {
public:
    using CabledDevice::CabledDevice;
    void receive(const QByteArray &bytes) { bytesReceived(bytes); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const QList<const SimModel *> &models = SimModels::all();
    LineDevice device(*models.at(int(data[0]) % models.size()), QStringLiteral("fuzz"));
    device.setRestartTime(0);

    SimFault fault;
    SimFault::parse(QString::fromLatin1(input.mid(1).split('\n').value(0)), &fault, nullptr);

    for (const QByteArray &piece : input.mid(1).split(char(0xA5)))
        device.receive(piece);
    device.param(0x21);
    device.param(0x0b);
    return 0;
}
