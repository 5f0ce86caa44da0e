// Programs in the part of the language Skelmar Python shares with Python itself, run through
// skelmarc and through python3: the output must be the same. python3 gets the program with
// the two output commands defined and main called at the end, which Skelmar Python does
// itself.

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Runs the same source text through skelmarc and python3 in separate processes and compares what
// they write. The fixed programs here form one test each, and a further test asks a Python script
// for random ones. Both write the text to a temporary directory, once as it stands and once
// wrapped for python3, and are skipped where python3 is not installed. The last test needs only
// skelmarc and checks how its commands treat .sky files.
struct Program {
    const char* name;
    const char* source;
};

// GoogleTest finds this by argument lookup and uses it to show the parameter by name instead of as
// raw bytes.
void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

// New programs should stay where the two languages agree. Python integers have no upper limit and
// its // rounds down, so the programs here keep their numbers within 32 bits and divide only
// non-negative values. Remainders are spelled out: for n = 27, n - n // 2 * 2 is 27 - 26 = 1.
const Program Programs[] = {
    {"Arithmetic", R"(# arithmetic
def main():
  a = 17; b = 5
  writeln(str(a + b) + ' ' + str(a - b) + ' ' + str(a * b) + ' ' + str(a // b))
  writeln(str(-a + 3 * (b - 1)) + ' ' + str(2147483647 - a))
  c = a * a * a * a * a
  writeln(str(c // 1000) + ' ' + str(c - c // 7 * 7))
  if a > b:
    writeln('greater')
  else:
    writeln('not greater')
  if not (a == b):
    writeln('different')
  if (a >= 17) and (b <= 5):
    writeln('both')
  if (a < 0) or (b == 5):
    writeln('either')
)"},
    {"Loops", R"(# loops
def main():
  total = 0
  for i in range(1, 101, 1):
    total = total + i
  writeln(str(total))
  line = ''
  for i in range(10, 0, -1):
    line = line + str(i) + ' '
  writeln(line)
  n = 27
  steps = 0
  while n > 1:
    if n - n // 2 * 2 == 0:
      n = n // 2
    else:
      n = 3 * n + 1
    steps = steps + 1
  writeln(str(steps))
  count = 0
  for p in range(2, 200, 1):
    prime = 1
    d = 2
    while d * d <= p:
      if p - p // d * d == 0:
        prime = 0
      d = d + 1
    if prime == 1:
      count = count + 1
  writeln(str(count))
  for r in range(0, 4, 1):
    row = ''
    for c in range(0, r + 1, 1):
      row = row + '*'
    writeln(row)
)"},
    {"Recursion", R"(# recursion
def fib(n):
  if n < 2:
    return n
  return fib(n - 1) + fib(n - 2)

def gcd(a, b):
  if b == 0:
    return a
  else:
    return gcd(b, a - a // b * b)

def ackermann(m, n):
  if m == 0:
    return n + 1
  if n == 0:
    return ackermann(m - 1, 1)
  return ackermann(m - 1, ackermann(m, n - 1))

def moves(n, a, b, c):
  if n == 0:
    return 0
  return moves(n - 1, a, c, b) + 1 + moves(n - 1, c, b, a)

def main():
  writeln(str(fib(20)))
  writeln(str(gcd(1071, 462)))
  writeln(str(ackermann(2, 3)))
  writeln(str(moves(12, 'a', 'b', 'c')))
)"},
    {"Strings", R"(# strings
def repeat(s, n):
  out = ''
  for i in range(0, n, 1):
    out = out + s
  return out

def smaller(a, b):
  if a < b:
    return a
  return b

def main():
  writeln(repeat('ab', 3))
  writeln(smaller('pear', 'apple') + ' ' + smaller('fig', 'grape'))
  name = 'its'
  writeln(name + ' ' + str(12) + str(34))
  if 'abc' == 'ab' + 'c':
    writeln('equal')
  if 'b' > 'abc':
    writeln('later')
  write('no line end; ')
  write('then one')
  writeln('')
)"},
    {"Scopes", R"(# scopes
def counter(start):
  def step(by):
    nonlocal start
    start = start + by
  step(1); step(10)
  return start

def setup():
  global total, label
  total = 100
  label = 'total'

def add(n):
  global total
  total = total + n

def main():
  global total, label
  setup()
  for i in range(0, 5, 1):
    add(i)
  writeln(label + ' ' + str(total))
  writeln(str(counter(5)))
)"},
    {"ReturnsInLoopsAndBranches", R"(# returns
def find(limit):
  i = 1
  while i < 1000:
    if i * i > limit:
      return i
    i = i + 1
  return 0

def sign(x):
  if x > 0:
    return 'plus'
  else:
    if x < 0:
      return 'minus'
    else:
      return 'zero'

def first_even(a, b):
  for k in range(a, b, 1):
    if k // 2 * 2 == k:
      return k
  return -1

def main():
  writeln(str(find(50)) + ' ' + str(find(10000)))
  writeln(sign(3) + sign(-3) + sign(0))
  writeln(str(first_even(7, 20)) + ' ' + str(first_even(7, 8)))
)"},
};

const char* const Prelude = "def writeln(s):\n    print(s)\n\ndef write(s):\n    print(s, end='')\n\n";

// Blocks until the process ends and returns its standard output followed by its standard error, so
// a traceback or compile error shows up in the comparison and in the failure message. The order in
// which the two streams were written relative to each other is lost.
std::string runProcess(const QString& program, const QStringList& args, int& status)
{
    QProcess p;
    p.start(program, args);
    p.waitForStarted();
    // Gives the child end of file on its input, so that a program that reads does not wait for
    // text.
    p.closeWriteChannel();
    // The limit is in milliseconds, one minute, which is longer than Qt's default of 30 seconds.
    p.waitForFinished(60000);
    status = p.exitCode();
    return p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
}

class Differential : public testing::TestWithParam<Program> {};

TEST_P(Differential, SameOutputAsPython3)
{
    const QString python3 = QStandardPaths::findExecutable("python3");
    if (python3.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const Program& program = GetParam();
    QTemporaryDir dir;
    const std::string sky = dir.filePath("p.sky").toStdString();
    const std::string py = dir.filePath("p.py").toStdString();
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a process opens it.
    std::ofstream(sky) << program.source;
    std::ofstream(py) << Prelude << program.source << "\nmain()\n";

    int skyStatus = 0, pyStatus = 0;
    const std::string skyOut = runProcess(SKELMARC, {"run", QString::fromStdString(sky)}, skyStatus);
    const std::string pyOut = runProcess(python3, {QString::fromStdString(py)}, pyStatus);
    EXPECT_EQ(pyStatus, 0) << pyOut;
    EXPECT_EQ(skyStatus, 0) << skyOut;
    EXPECT_EQ(skyOut, pyOut);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, so each name in the table must keep to that.
INSTANTIATE_TEST_SUITE_P(Python, Differential, testing::ValuesIn(Programs),
                         [](const testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

// Random programs from generate.py (next to this file), 25 to a file, under three seeds.
TEST(PythonDifferential, GeneratedProgramsMatchPython3)
{
    const QString python3 = QStandardPaths::findExecutable("python3");
    if (python3.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    // Every seed reuses the same two file names; opening the stream truncates what the previous
    // seed left.
    for (int seed = 1; seed <= 3; ++seed) {
        int status = 0;
        const std::string program =
            runProcess(python3, {QStringLiteral(SKELMAR_PYTHON_TESTS "/generate.py"), QString::number(seed), "25"}, status);
        // Stops here if the generator failed, since program would then hold its error text and not
        // a program to compile.
        ASSERT_EQ(status, 0) << program;
        const std::string sky = dir.filePath("g.sky").toStdString();
        const std::string py = dir.filePath("g.py").toStdString();
        std::ofstream(sky) << program;
        std::ofstream(py) << Prelude << program << "\nmain()\n";
        int skyStatus = 0, pyStatus = 0;
        const std::string skyOut = runProcess(SKELMARC, {"run", QString::fromStdString(sky)}, skyStatus);
        const std::string pyOut = runProcess(python3, {QString::fromStdString(py)}, pyStatus);
        // A failing python3 run is caught by the comparison below, because its traceback becomes
        // part of pyOut.
        EXPECT_EQ(skyStatus, 0) << "seed " << seed << ": " << skyOut;
        EXPECT_EQ(skyOut, pyOut) << "seed " << seed;
    }
}

TEST(PythonCli, TakesSkyFilesForEveryCommand)
{
    QTemporaryDir dir;
    const std::string good = dir.filePath("good.sky").toStdString();
    const std::string bad = dir.filePath("bad.sky").toStdString();
    std::ofstream(good) << "# good\r\ndef main():\r\n  writeln('hi')\r\n";
    std::ofstream(bad) << "def main():\n  x = 'a' - 'b'\n";
    int status = 0;
    const std::string table = runProcess(SKELMARC, {"table", "Lexemes", QString::fromStdString(good)}, status);
    EXPECT_EQ(status, 0);
    // rfind with position 0 can match only at the start, so this checks the beginning of the table
    // and leaves the remaining columns and rows open.
    EXPECT_EQ(table.rfind("Lexeme|Line|String|Type|Entry State|Exit State|Indent|Parse|PCref\n1|2|def|def|", 0), 0u)
        << table;
    const std::string error = runProcess(SKELMARC, {"run", QString::fromStdString(bad)}, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(error.rfind("skelmarc: " + bad + ": compile error\nERROR  (code SynB19simple) in line 2:  Type error: \"-\" operator cannot be applied to String", 0),
              0u)
        << error;
}

} // namespace
