// The export file reader on arbitrary bytes.

#include "exportfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto text = skelmar::environment::readExportBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)text;
    return 0;
}
