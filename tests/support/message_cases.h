#pragma once
// Compiler messages as parameterised test cases: a fixture, the exact message it gives (none: it
// compiles) and the line the message is reported on (0: unlocated).

#include "compiled_program.h"

#include <gtest/gtest.h>

#include <ostream>

namespace skelmar::test {

struct MessageCase {
    const char* source;
    const char* message;
    int line;
};

// A case that must compile has no message: a null pointer streamed is undefined (libc++ crashes).
inline void PrintTo(const MessageCase& c, std::ostream* os) { *os << (c.message ? c.message : "(no error)"); }

// Compiles the case with the front end's fixture: it compiles, or it gives exactly the message, at
// a lexeme on the line.
template <class Front>
void expectMessageAt(const MessageCase& c)
{
    Front p(c.source);
    if (!c.message) {
        EXPECT_TRUE(p.ok) << p.message();
        return;
    }
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.message(), c.message);
    const int n = p.errorLexeme();
    EXPECT_EQ(n >= 1 && n <= p.lexemes().count ? p.lexeme(n).line : 0, c.line) << "error lexeme " << n;
}

} // namespace skelmar::test
