// Generated programs of the part of the dialect Skelmar Java shares with Java itself, run through
// skelmarc and through the JDK's javac and java: the output must be the same. On the JDK side
// the two text natives, writeln and write, are stubbed as methods that print.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A program of static int fields, two helper methods and a main of loops, branches, a switch,
// string joins and output, drawn from a seed.
class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}

    // Call this once per Generator: callable_ stays true afterwards, and a second program would
    // let f1 and f2 call themselves. The helpers are written first and call nothing, so only main
    // reaches them and no generated program recurses.
    std::string program(const std::string& name)
    {
        std::ostringstream o;
        o << "class " << name << " {\n";
        o << "  static int g = " << pick(-50, 50) << ";\n";
        o << "  static String t = \"t\";\n";
        for (const char* f : {"f1", "f2"}) {
            o << "  static int " << f << "(int a, int b) {\n    int r = a;\n";
            vars_ = {"a", "b", "r", "g"};
            depth_ = 0;
            block(o, 2, 3);
            o << "    return r + " << expr(2) << ";\n  }\n";
        }
        o << "  public static void main(String[] args) {\n";
        o << "    int x = " << pick(-9, 9) << ", y = " << pick(0, 99) << ", z = 1;\n    String s = \"s\";\n";
        vars_ = {"x", "y", "z", "g"};
        callable_ = true;
        block(o, 2, 8);
        // Prints the final state, so a wrong value shows up even when no earlier statement printed
        // that variable.
        o << "    System.out.println(x + \" \" + y + \" \" + z + \" \" + g + \" \" + s + \" \" + t);\n";
        o << "  }\n";
        stubs_ = o.str();
        o << "}\n";
        return o.str();
    }

private:
    std::mt19937 rng_;
    std::vector<std::string> vars_;   // may be assigned
    std::vector<std::string> counters_; // loop counters: read only
    bool callable_ = false;
    int depth_ = 0;
    // Shared suffix for the i, n and d names; never reset, because Java refuses a local that
    // repeats the name of an enclosing one.
    int loop_ = 0;
    std::string stubs_;

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    const std::string& var() { return vars_[static_cast<size_t>(pick(0, static_cast<int>(vars_.size()) - 1))]; }
    std::string ind(int level) { return std::string(static_cast<size_t>(level) * 2, ' '); }

    std::string expr(int d)
    {
        // At depth 0 or below a leaf ends the recursion: a counter one time in four when one is in
        // scope, else a literal one time in three, else a variable.
        if (d <= 0) {
            if (!counters_.empty() && pick(0, 3) == 0)
                return counters_[static_cast<size_t>(pick(0, static_cast<int>(counters_.size()) - 1))];
            return pick(0, 2) == 0 ? std::to_string(pick(-20, 2000)) : var();
        }
        switch (pick(0, 11)) {
        case 0: return "(" + expr(d - 1) + " + " + expr(d - 1) + ")";
        case 1: return "(" + expr(d - 1) + " - " + expr(d - 1) + ")";
        case 2: return "(" + expr(d - 1) + " * " + expr(d - 1) + ")";
        // The divisor cannot be zero: a remainder by 7 lies in -6..6, so adding 8 gives 2..14.
        case 3: return "(" + expr(d - 1) + " / (" + expr(d - 1) + " % 7 + 8))";
        case 4: return "(" + expr(d - 1) + " % " + std::to_string(pick(1, 9)) + ")";
        // The remainder keeps the argument within -99999..99999, clear of the smallest int, whose
        // absolute value does not fit an int.
        case 5: return "Math.abs(" + expr(d - 1) + " % 100000)";
        case 6: return "Math.max(" + expr(d - 1) + ", " + expr(d - 1) + ")";
        case 7: return "(" + cond(d - 1) + " ? " + expr(d - 1) + " : " + expr(d - 1) + ")";
        case 8: return callable_ ? "f" + std::to_string(pick(1, 2)) + "(" + expr(d - 1) + ", " + expr(d - 1) + ")"
                                 : expr(d - 1);
        case 9: return "(\"ab\" + " + expr(d - 1) + ").length()";
        case 10: return "(int) \"hello world\".charAt(" + std::to_string(pick(0, 10)) + ")";
        default: return "-(" + expr(d - 1) + ")";
        }
    }

    std::string cond(int d)
    {
        static const char* rel[] = {"<", ">", "<=", ">=", "==", "!="};
        // 0 and 4 both land on the comparison, which is also forced once d runs out; its operands
        // are then leaves, because expr gets a negative depth.
        switch (d <= 0 ? 0 : pick(0, 4)) {
        case 1: return "!(" + cond(d - 1) + ")";
        case 2: return "(" + cond(d - 1) + " && " + cond(d - 1) + ")";
        case 3: return "(" + cond(d - 1) + " || " + cond(d - 1) + ")";
        default: return expr(d - 1) + " " + rel[pick(0, 5)] + " " + expr(d - 1);
        }
    }

    void block(std::ostringstream& o, int level, int count)
    {
        for (int i = 0; i < count; ++i)
            statement(o, level);
    }

    void statement(std::ostringstream& o, int level)
    {
        // depth_ counts the enclosing statements, so loops, branches and switches nest at most two
        // deep: a statement at depth 0 or 1 may be compound, one at depth 2 is simple.
        const int k = depth_ >= 2 ? pick(0, 3) : pick(0, 8);
        ++depth_;
        const std::string v = var();
        switch (k) {
        case 0: o << ind(level) << v << " = " << expr(2) << ";\n"; break;
        case 1: o << ind(level) << v << " += " << expr(1) << ";\n"; break;
        case 2: o << ind(level) << "writeln(\"" << v << "=\" + " << v << " + \" \" + (" << cond(1) << "));\n"; break;
        case 3:
            // Only main has s, so callable_ also tells whether s is in scope. The join is cut to
            // one character more than s had, up to 12: "s" with 15 appended gives "s15", cut to
            // "s1". The expression adds at least one character, so the cut never runs past the
            // end.
            if (callable_)
                o << ind(level) << "s = (s + " << expr(1) << ").substring(0, Math.min(12, (s + 1).length()));\n";
            else
                o << ind(level) << "write(String.valueOf(" << expr(1) << " % 10));\n";
            break;
        case 4:
            o << ind(level) << "if (" << cond(2) << ") {\n";
            block(o, level + 1, pick(1, 3));
            o << ind(level) << "} else {\n";
            block(o, level + 1, pick(1, 2));
            o << ind(level) << "}\n";
            break;
        case 5: {
            const std::string i = "i" + std::to_string(loop_++);
            // The counter goes only into counters_, never into vars_, so the body can read but not
            // assign it and the loop ends after its 1 to 6 rounds.
            o << ind(level) << "for (int " << i << " = 0; " << i << " < " << pick(1, 6) << "; " << i << "++) {\n";
            counters_.push_back(i);
            block(o, level + 1, pick(1, 3));
            counters_.pop_back();
            o << ind(level) << "}\n";
            break;
        }
        case 6: {
            const std::string n = "n" + std::to_string(loop_++);
            o << ind(level) << "int " << n << " = " << pick(0, 5) << ";\n";
            o << ind(level) << "while (" << n << " > 0) {\n" << ind(level + 1) << n << "--;\n";
            counters_.push_back(n);
            block(o, level + 1, pick(1, 2));
            counters_.pop_back();
            o << ind(level) << "}\n";
            break;
        }
        case 7:
            // Java's remainder keeps the sign of the dividend, so the selector lies in -3..3. For
            // 5 it is 1: v loses 3 and control falls through into case 2, which extends t. For -6
            // it is -2, which takes default.
            o << ind(level) << "switch ((" << expr(1) << ") % 4) {\n";
            o << ind(level) << "case 0: " << v << "++; break;\n";
            o << ind(level) << "case 1:\n" << ind(level) << "case -1: " << v << " -= 3;\n";
            o << ind(level) << "case 2: t = t + \"" << static_cast<char>('a' + pick(0, 25)) << "\"; break;\n";
            o << ind(level) << "default: " << v << " = " << v << " * 2 + 1;\n" << ind(level) << "}\n";
            break;
        default: {
            const std::string n = "d" + std::to_string(loop_++);
            o << ind(level) << "int " << n << " = " << pick(1, 4) << ";\n";
            o << ind(level) << "do {\n";
            counters_.push_back(n);
            block(o, level + 1, 1);
            counters_.pop_back();
            // The counter holds the loop to 1 to 4 rounds; the test on v can only end it earlier.
            o << ind(level + 1) << n << "--;\n" << ind(level) << "} while (" << n << " > 0 && " << v << " != 7);\n";
            break;
        }
        }
        --depth_;
    }
};

// Runs a shell command and returns its standard output; callers add 2>&1 to get the error text
// too. status becomes the exit code, or -1 when the pipe cannot be opened or the shell did not
// exit normally.
std::string run(const std::string& command, int& status)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    const int w = pclose(p);
    status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    return out;
}

bool haveJdk()
{
    int status = 0;
    run("javac -version 2>&1", status);
    return status == 0;
}

TEST(JavaDifferential, GeneratedProgramsPrintWhatJavaPrints)
{
    if (!haveJdk())
        GTEST_SKIP() << "no JDK (javac) on this machine: install default-jdk-headless to compare with Java";
    // The process id keeps concurrent runs out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("skelmar-java-diff-" + std::to_string(getpid()));
    fs::create_directories(dir);
    constexpr int Count = 24;
    std::ostringstream driver;
    driver << "public class Driver {\n  public static void main(String[] args) {\n";
    std::vector<std::string> sources;
    for (int k = 0; k < Count; ++k) {
        const std::string name = "P" + std::to_string(k);
        // Fixed seeds, 1000 to 1023, repeat the same programs from run to run of one build.
        Generator g(1000u + static_cast<unsigned>(k));
        std::string source = g.program(name);
        sources.push_back(source);
        std::ofstream(dir / (name + ".skj")) << source;
        // The JDK's copy: the text natives as methods that print.
        std::string jdk = source.substr(0, source.rfind('}'));
        // The last brace closes the class; it was cut off above so that the stubs land inside, and
        // is put back after them.
        jdk += "  static void writeln(String s) { System.out.print(s + \"\\n\"); }\n"
               "  static void write(String s) { System.out.print(s); }\n}\n";
        std::ofstream(dir / (name + ".java")) << jdk;
        // One JVM runs all the programs; the marker line lets the output be split again below.
        // Null will do for args, which no generated main reads.
        driver << "    System.out.print(\"--" << name << "\\n\");\n    " << name << ".main(null);\n";
    }
    driver << "  }\n}\n";
    std::ofstream(dir / "Driver.java") << driver.str();
    int status = 0;
    const std::string compiled = run("cd '" + dir.string() + "' && javac -d . *.java 2>&1", status);
    ASSERT_EQ(status, 0) << compiled;
    const std::string expected = run("cd '" + dir.string() + "' && timeout 60 java -cp . Driver 2>&1", status);
    ASSERT_EQ(status, 0) << expected;
    std::string actual;
    for (int k = 0; k < Count; ++k) {
        const std::string name = "P" + std::to_string(k);
        actual += "--" + name + "\n";
        actual += run(std::string(SKELMARC) + " run --max-cycles 50000000 '" + (dir / (name + ".skj")).string() + "' 2>&1",
                      status);
        EXPECT_EQ(status, 0) << name << ":\n" << sources[static_cast<size_t>(k)];
    }
    // Compared program by program, so that a difference names its program.
    size_t a = 0, e = 0;
    for (int k = 0; k < Count; ++k) {
        const std::string next = "--P" + std::to_string(k + 1) + "\n";
        // The newline in next keeps --P1 from matching --P10. The last program has no marker after
        // it and runs to the end of the text.
        const size_t a2 = k + 1 < Count ? actual.find(next) : actual.size();
        const size_t e2 = k + 1 < Count ? expected.find(next) : expected.size();
        EXPECT_EQ(actual.substr(a, a2 - a), expected.substr(e, e2 - e)) << sources[static_cast<size_t>(k)];
        a = a2;
        e = e2;
    }
    fs::remove_all(dir);
}

} // namespace
