// The Java compile entry on arbitrary text; whatever compiles is also run for a bounded number
// of cycles.

#include "jcompile.h"
#include "fuzz_compile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return skelmar::fuzz::compileAndRun(data, size, skelmar::java::compileJava);
}
