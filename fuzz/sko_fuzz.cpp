// The options file reader on arbitrary bytes: whatever it reads, the settings stay usable.

#include "optionsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    skelmar::machine::Settings s;
    skelmar::environment::readOptionsText(std::string_view(reinterpret_cast<const char*>(data), size), s);
    skelmar::environment::applyPowerPolicy(s);
    if (s.language < 1 || s.language > 4 || s.stackSize < 80 || s.stackSize > 20000)
        __builtin_trap();
    return 0;
}
