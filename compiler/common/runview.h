#pragma once
// What a learner sees of a paused run, widget-free: which source line a PCode line belongs to,
// which subroutine's code it is, the variables in scope with their current values, and the
// chain of open activations. The window's stepping commands and `skelmarc run --step` both use
// it, so the two always agree.

#include "source.h"
#include "symbols.h"

#include "machine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace skelmar::compiler {

class SourceLines {
public:
    // Maps every PCode line of the store. A line belongs to the source line of the lexeme the
    // run-time locator finds for the position just before its first instruction (the first
    // lexeme whose PCode reference is at or after line * 1000), when that lexeme was reached
    // while this very line was being emitted, and the line lies in the code of the main program
    // or of a subroutine. Lines the compiler fills on its own (start-up code, entry code, the
    // jump at an ELSE, a loop's set-up) belong to no source line. With the PCode store, a line
    // that calls a subroutine belongs to the call's source line even where the call's lexemes
    // were stamped again on a later line (a call that is a loop's body: the statement's end is
    // stamped after the loop's closing code), so a step or a breakpoint stops before the call.
    void build(const LexemeStore& lexemes, const SymbolTables& symbols, int lastLine,
               const machine::PCodeStore* code = nullptr);
    void clear();

    // 0 when the line belongs to no source line.
    int sourceOf(int pcodeLine) const
    {
        return pcodeLine >= 1 && pcodeLine < static_cast<int>(source_.size()) ? source_[static_cast<size_t>(pcodeLine)] : 0;
    }
    // The source line of the line, or when it has none of the nearest line before it in the same
    // code (after it, when there is none before): where a run stands that is inside the
    // compiler's own lines.
    int nearestSource(int pcodeLine) const;
    // The innermost subroutine whose code holds the line (0 the main program), -1 none.
    int subroutineOf(int pcodeLine) const
    {
        return pcodeLine >= 1 && pcodeLine < static_cast<int>(owner_.size()) ? owner_[static_cast<size_t>(pcodeLine)] : -1;
    }

private:
    std::vector<int32_t> source_;
    std::vector<int16_t> owner_;
};

// Variables visible in subroutine s (its own, those of the subroutines it is nested in, and the
// globals), as numbers of the variable table in its order.
std::vector<int> variablesInScope(const SymbolTables& symbols, int s);

// The current value of variable v as the learner writes it: numbers in decimal, true/false,
// strings and characters in single quotes, arrays as [a, b, ...] (at most 20 elements a level).
// A local is read in the innermost activation of its subroutine, where the memory display labels
// it; empty when that subroutine has no open activation. An unassigned string shows as ?.
std::string variableValue(const machine::Machine& m, const SymbolTables& symbols, int v);

// "name=value, name=value, ..." for the variables in scope of subroutine s.
std::string scopeValues(const machine::Machine& m, const SymbolTables& symbols, int s);

// The subroutines of the open activations, outermost (the main program, 0) first, the one whose
// code is about to run (`pcodeLine`) last.
std::vector<int> callChain(const machine::Machine& m, const SourceLines& lines, int pcodeLine);

} // namespace skelmar::compiler
