#pragma once
// A Pascal fixture for the window's stepping and its memory display: fact(3) recursing down to
// fact(1); line 8 is the function's IF, line 11 the recursive call.

namespace skelmar::test {

inline constexpr const char* Recursion =
    "program rec;\n"
    "var r: integer;\n"
    "\n"
    "function fact(n: integer): integer;\n"
    "var here: string;\n"
    "begin\n"
    "  here := 'in';\n"
    "  if n <= 1 then\n"
    "    result := 1\n"
    "  else\n"
    "    result := n * fact(n - 1)\n"
    "end;\n"
    "\n"
    "begin\n"
    "  r := fact(3);\n"
    "  writeln(str(r))\n"
    "end.\n";

} // namespace skelmar::test
