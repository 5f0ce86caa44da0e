#pragma once
// A PCode line as mnemonics and operands, for compiler tests: "LDIN 1 STVG 17"; LSTR as
// LSTR "text"; a value that is no instruction as #n.

#include "PCodeTypes.h"
#include "machine.h"

#include <sstream>
#include <string>

namespace skelmar::test {

inline std::string pcodeLineText(const machine::PCodeLine& l)
{
    std::ostringstream out;
    for (int p = 1; p <= l.count;) {
        if (p > 1)
            out << ' ';
        const int32_t code = l.values[static_cast<size_t>(p)];
        const machine::Tpc* t = code >= 0 && code < 256 ? &machine::pcodes[static_cast<size_t>(code)] : nullptr;
        if (!t || t->operands == -2) {
            out << '#' << code;
            ++p;
            continue;
        }
        out << t->mnemonic;
        ++p;
        if (t->operands == -1) {
            out << " \"";
            while (p <= l.count && l.values[static_cast<size_t>(p)] != 0)
                out << static_cast<char>(l.values[static_cast<size_t>(p++)]);
            out << '"';
            ++p;
            continue;
        }
        for (int i = 0; i < t->operands && p <= l.count; ++i)
            out << ' ' << l.values[static_cast<size_t>(p++)];
    }
    return out.str();
}

} // namespace skelmar::test
