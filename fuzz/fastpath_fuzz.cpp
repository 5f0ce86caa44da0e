// The fast path against the exact interpreter on the same program and run settings: output,
// errors, trace, memory, cycle count, stacks and heap must all be the same. A difference aborts.

#include "fastpath_diff.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    skelmar::test::DiffBytes bytes(data, size);
    const skelmar::test::DiffCase c = skelmar::test::makeDiffCase(bytes);
    const std::string d = skelmar::test::runDiffCase(c);
    if (!d.empty()) {
        std::fprintf(stderr, "fast path differs: %s\nprogram:\n%s\n", d.c_str(), c.source.c_str());
        std::abort();
    }
    return 0;
}
