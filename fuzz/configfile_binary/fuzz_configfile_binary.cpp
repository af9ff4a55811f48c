// Feeds arbitrary bytes to the configuration file reader as a ".dat" file
// (Qt's binary JSON, validated) the user chose would reach it, then plans
// the import of whatever it accepted for each device family.

#include "../configfile_text/configfilecheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ConfigFileCheck::run(data, size, ConfigFile::Binary);
    return 0;
}
