// The reader's answers come straight off the serial port: whatever bytes
// arrive must be parsed without reading outside them.
#include "link/pn532frame.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int len = int(size > 4096 ? 4096 : size);
    // The driver collects into buffers of 64 and 128 bytes; parse both cuts
    // and the whole input.
    for (int cut : {len < 64 ? len : 64, len < 128 ? len : 128, len}) {
        const Pn532::Answer answer = Pn532::parseAnswer(data, cut);
        if (!answer.valid)
            continue;
        // Code and data lie inside the input, after the frame header.
        if (answer.data.size() + 8 > cut)
            std::abort();
        Pn532::targetCount(answer);
        if (answer.code == Pn532::AnswerInCommunicateThru) {
            const auto *bytes = reinterpret_cast<const uint8_t *>(answer.data.constData());
            const Pn532::CommThru thru = Pn532::parseCommThru(bytes, answer.data.size());
            if (thru.hasBlock && thru.block.size() != Pn532::SramBlockSize)
                std::abort();
            if (thru.readReady && !thru.writeReady)
                std::abort();
        }
    }
    Pn532::isStopCount(uint8_t(size));
    return 0;
}
