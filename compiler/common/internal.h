#pragma once
// Internal consistency checks of the compilers. No program text can reach them: they are the
// compiler's own faults, so they leave the compilation through an exception that compile()
// catches and reports as an internal error, never through the error recorder's normal path.

#include <stdexcept>
#include <string>

namespace skelmar::compiler {

struct InternalError : std::logic_error {
    using std::logic_error::logic_error;
};

[[noreturn]] inline void internalError(const std::string& check)
{
    throw InternalError(check);
}

} // namespace skelmar::compiler
