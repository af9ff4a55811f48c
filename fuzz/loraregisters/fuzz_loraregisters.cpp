// The LoRaWAN register record as the read fills it from the register image
// the device (or a sensor's tag) returned. Input: a flags byte (bit 0: the
// node layout), the 256 register bytes, then a bitmap of 32 bytes whose set
// bits mark registers that did not arrive (zeros where the input is short).
// A field is shown only when all its registers arrived, and a field shown
// and written back unchanged gives the registers it came from.
#include "worker/loraregisters.h"

#include <QVariant>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace LoraRegisters;

namespace {

// Forms whose read text is what the write takes back.
bool roundTrips(const Field &f)
{
    return (f.write == WriteForm::HexInOrder && f.read == ReadForm::HexBytes)
        || (f.write == WriteForm::Decimal && f.read == ReadForm::Decimal)
        || (f.write == WriteForm::JoinType && f.read == ReadForm::JoinType)
        || (f.write == WriteForm::HexReversed && f.read == ReadForm::Hex08)
        || (f.write == WriteForm::HexReversed && f.read == ReadForm::Hex04);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const LoraLayout layout = (data[0] & 1) ? LoraLayout::Node : LoraLayout::Controller;
    QByteArray image(RegisterCount, '\0');
    QByteArray valid(RegisterCount, '\1');
    const size_t imageBytes = std::min(size - 1, size_t(RegisterCount));
    std::memcpy(image.data(), data + 1, imageBytes);
    for (size_t i = 1 + RegisterCount; i < size && i < size_t(1 + RegisterCount + RegisterCount / 8); ++i)
        for (int bit = 0; bit < 8; ++bit)
            if (data[i] & (1 << bit))
                valid[int(i - 1 - RegisterCount) * 8 + bit] = '\0';

    GET_LORA_GENGERAL_INFO r;
    fillRecord(r, image, valid, layout);
    for (const Field &f : fields()) {
        const int at = address(f, layout);
        if (at < 0 || at + f.size > RegisterCount)
            std::abort();
        bool arrived = true;
        for (int i = at; i < at + f.size; ++i)
            arrived = arrived && valid.at(i);
        const QString &shown = r.*(f.member);
        if (shown.isEmpty() == arrived)
            std::abort();
        if (!arrived || !roundTrips(f))
            continue;
        const QByteArray written = encode(f, shown, layout);
        if (written != image.mid(at, f.size))
            std::abort();
    }
    // A record filled from a short image or mask stays empty.
    GET_LORA_GENGERAL_INFO shortRead;
    fillRecord(shortRead, image.left(int(imageBytes)), valid, layout);
    if (imageBytes < size_t(RegisterCount) && !shortRead.devEui.isEmpty())
        std::abort();
    return 0;
}
