// The compiled PCode reader on arbitrary bytes.

#include "pcodefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static skelmar::machine::PCodeStore store;
    std::string reason;
    if (skelmar::machine::decodePCode(reinterpret_cast<const char*>(data), size, store, reason)) {
        // Whatever decodes must encode back to the same bytes.
        if (skelmar::machine::encodePCode(store) != std::string(reinterpret_cast<const char*>(data), size))
            __builtin_trap();
    }
    return 0;
}
