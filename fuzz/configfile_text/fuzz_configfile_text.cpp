// Feeds arbitrary bytes to the configuration file reader as a ".json" file
// the user chose would reach it, then plans the import of whatever it
// accepted for each device family, cabled and over the reader.

#include "configfilecheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ConfigFileCheck::run(data, size, ConfigFile::Text);
    return 0;
}
