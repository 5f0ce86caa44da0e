#!/usr/bin/env python3
"""Prints a random program in the part of Skelmar Python that Python itself shares: integer
arithmetic that stays in 32 bits (division only of non-negative numbers), comparisons, if/else,
while and for loops over range(a, b, 1) and range(b, a, -1) whose variables the body leaves
alone, functions with a parameter, strings built with + and str, and ";" between statements.
`and` never has a call in its operands (Skelmar's `and` evaluates both sides).

usage: generate.py SEED COUNT   -- COUNT programs, each in its own function run<i>, called by main
"""

import random
import sys


class Program:
    def __init__(self, seed, prefix):
        self.r = random.Random(seed)
        self.prefix = prefix

    def pick(self, n):
        return self.r.randrange(n)

    def integer(self, d, names, functions):
        if d > 3:
            return str(self.pick(20))
        c = self.pick(9)
        if c == 0:
            return str(self.pick(100))
        if c == 1 and names:
            return self.r.choice(names)
        if c == 2:
            return "(%s + %s)" % (self.integer(d + 1, names, functions), self.integer(d + 1, names, functions))
        if c == 3:
            return "%s - %s" % (self.integer(d + 1, names, functions), self.integer(d + 1, names, functions))
        if c == 4:
            return "%s * %d" % (self.integer(d + 1, names, functions), self.pick(5))
        if c == 5:
            return "(abs(%s) // %d)" % (self.integer(d + 1, names, functions), 1 + self.pick(6))
        if c == 6 and functions:
            return "%s(%s)" % (self.r.choice(functions), self.integer(d + 1, names, functions))
        if c == 7:
            return "-%s" % self.integer(d + 1, names, functions)
        return str(self.pick(10))

    def condition(self, names, functions):
        ops = ["<", ">", "==", "<=", ">="]
        c = self.pick(4)
        compare = lambda fs: "%s %s %s" % (self.integer(1, names, fs), self.r.choice(ops), self.integer(1, names, fs))
        if c == 0:
            return "not (%s)" % compare(functions)
        if c == 1:
            return "(%s) and (%s)" % (compare([]), compare([]))
        return compare(functions)

    def block(self, indent, d, names, functions):
        lines = []
        for _ in range(1 + self.pick(4)):
            lines += self.statement(indent, d, names, functions)
        return lines

    def statement(self, indent, d, names, functions):
        sp = "  " * indent
        assignable = [n for n in names if n[0] not in "kw"]
        c = self.pick(10) if d < 3 else self.pick(3)
        if c <= 1:
            return [sp + "%s = %s" % (self.r.choice(assignable), self.integer(0, names, functions))]
        if c == 3:
            lines = [sp + "if %s:" % self.condition(names, functions)] + self.block(indent + 1, d + 1, names, functions)
            if self.pick(2):
                lines += [sp + "else:"] + self.block(indent + 1, d + 1, names, functions)
            return lines
        if c == 4:
            v = "k%d" % d
            a = self.pick(5)
            b = a + self.pick(6)
            head = "range(%d, %d, 1)" % (a, b) if self.pick(2) else "range(%d, %d, -1)" % (b, a)
            return [sp + "for %s in %s:" % (v, head)] + self.block(indent + 1, d + 1, names + [v], functions)
        if c == 5:
            v = "w%d" % d
            if v in names:
                return [sp + "pass"]
            return [sp + "%s = 0" % v, sp + "while %s < %d:" % (v, self.pick(5)), sp + "  %s = %s + 1" % (v, v)] + \
                self.block(indent + 1, d + 1, names + [v], functions)
        if c == 6:
            return [sp + "t = 'x' + str(%s)" % self.integer(0, names, functions), sp + "writeln(t + 'y')"]
        if c == 7:
            v = self.r.choice(assignable)
            return [sp + "%s = %s; writeln(str(%s))" % (v, self.integer(0, names, functions), v)]
        if c == 8:
            return [sp + "pass"]
        return [sp + "writeln(str(%s))" % self.integer(0, names, functions)]

    def text(self):
        lines = []
        functions = []
        for i in range(self.pick(3)):
            name = "%sf%d" % (self.prefix, i)
            lines.append("def %s(n):" % name)
            lines.append("  a = n + 1")
            lines += self.block(1, 1, ["n", "a"], functions)
            lines += ["  if a > 1000:", "    return 1000", "  return abs(a) // 3"]
            functions.append(name)
        lines.append("def %srun():" % self.prefix)
        lines.append("  x = 1; y = 2; z = 3")
        lines += self.block(1, 0, ["x", "y", "z"], functions)
        return "\n".join(lines) + "\n"


def main():
    seed, count = int(sys.argv[1]), int(sys.argv[2])
    out = []
    for i in range(count):
        out.append(Program(seed * 1000 + i, "p%d" % i).text())
    out.append("def main():\n" + "".join("  p%drun()\n" % i for i in range(count)))
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
