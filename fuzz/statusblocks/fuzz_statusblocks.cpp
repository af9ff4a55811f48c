// The status read's model blocks and sensor values arrive from the device;
// each decoder gets a buffer of exactly its fixed size filled from the input
// (zeros past its end), so the sanitizer sees any read past it. Input: a
// byte giving the digital channel count, then the block bytes, shared by
// every decoder.
#include "worker/statusblocks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> sized(const uint8_t *data, size_t size, int want)
{
    std::vector<uint8_t> out(size_t(want), 0);
    std::memcpy(out.data(), data, std::min(size, size_t(want)));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int digitalIoCount = data[0] % 6;
    const uint8_t *bytes = data + 1;
    const size_t n = size - 1;

    GET_DEVICE_INFO gdi;
    QString outputWork;
    StatusBlocks::decodeController(sized(bytes, n, StatusBlocks::controllerBufferSize).data(), digitalIoCount,
                                   gdi, outputWork);
    if ((digitalIoCount == 2 || digitalIoCount == 4) && gdi.inputStatus.isEmpty())
        std::abort();

    const std::vector<uint8_t> block = sized(bytes, n, StatusBlocks::blockSize);
    StatusBlocks::decodeNodeBlock(block.data(), gdi);
    StatusBlocks::decodeSensorBlock(block.data(), gdi);
    // At most the seven mask words the block holds, four digits each.
    const QString mask = StatusBlocks::channelMask(block.data());
    if (mask.size() > 7 * 4 || mask.size() % 4)
        std::abort();

    StatusBlocks::decodeNodeValues(sized(bytes, n, StatusBlocks::nodeValuesSize).data(), gdi);
    StatusBlocks::decodeShortValues(sized(bytes, n, StatusBlocks::shortValuesSize).data(), gdi);
    StatusBlocks::decodeLongValues(sized(bytes, n, StatusBlocks::longValuesSize).data(), gdi);

    const std::vector<uint8_t> hw = sized(bytes, n, 4);
    StatusBlocks::hardwareVersion(reinterpret_cast<const char *>(hw.data()));
    const uint8_t level = n > 0 ? bytes[0] : data[0];
    if (StatusBlocks::battery(level).isEmpty() != (level > 100))
        std::abort();
    StatusBlocks::levelWords(QString::fromLatin1(reinterpret_cast<const char *>(bytes), int(std::min<size_t>(n, 64))));
    double d = 0;
    if (n >= sizeof d) {
        std::memcpy(&d, bytes, sizeof d);
        StatusBlocks::general(d);
    }
    return 0;
}
