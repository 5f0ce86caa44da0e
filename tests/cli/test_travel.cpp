// skelmarc run --at and --step-back on the example programs of all three languages: the state
// written at a point equals a fresh run stopped there, and the backward pauses are the forward
// ones in reverse.

#include "skelmarc_process.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using skelmar::test::skelmarc;

struct Example {
    const char* language;
    int number;
    const char* input; // typed in
};

// GoogleTest finds this overload through the namespace of Example, so it has to stay beside the
// struct; a failing case is then reported as "pascal 10" and not as raw bytes.
void PrintTo(const Example& e, std::ostream* os) { *os << e.language << ' ' << e.number; }

class Travel : public ::testing::TestWithParam<Example> {
protected:
    // The example's source in a file of its own.
    QString source()
    {
        const Example& e = GetParam();
        const auto r = skelmarc({"example", e.language, QString::number(e.number)});
        // An ASSERT cannot be used in a function that returns a value, so a failure here is
        // recorded and the test still goes on with the file.
        EXPECT_EQ(r.status, 0) << r.err;
        const QString ext = QString(e.language) == "pascal" ? ".skp" : QString(e.language) == "basic" ? ".skb" : ".sky";
        const QString path = dir.filePath("program" + ext);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(r.out.data(), static_cast<qint64>(r.out.size()));
        return path;
    }
    QStringList common(const QString& file)
    {
        // The cycle limit has to stay the last item, because the fresh run in
        // StateAtACycleIsAFreshRunStoppedThere removes it and appends its own. Time and seed are
        // fixed since the tests compare separate runs with each other.
        return {"run", file, "--virtual-time", "--seed", "5", "--input", GetParam().input, "--max-cycles", "60000"};
    }
    std::string read(const QString& name)
    {
        // A file that cannot be opened reads as "(missing)", so comparing it with a file that was
        // written names the absence in the failure message.
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
    }
    QTemporaryDir dir;
};

// Keeps the lines that begin with "line " and drops other text on the error stream; rfind with
// position 0 can match only at the start.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("line ", 0) == 0)
            out.push_back(l);
    return out;
}

TEST_P(Travel, StateAtACycleIsAFreshRunStoppedThere)
{
    const QString file = source();
    // These points all lie below the limit of 60000 that the --at run keeps, so that limit cannot
    // stop it before the point is reached.
    for (int c : {150, 2500, 33333}) {
        SCOPED_TRACE(c);
        const QString n = QString::number(c);
        QStringList fresh = common(file);
        // Takes off "60000" but leaves "--max-cycles", so that n becomes its value: for c = 150
        // the list ends in "--max-cycles 150" before the file options follow.
        fresh.removeLast();
        fresh << n << "--memory" << dir.filePath("a.mem") << "--trace" << dir.filePath("a.tr") << "--set"
              << "TraceOnRun=+";
        QStringList back = common(file);
        back << "--at" << n << "--memory" << dir.filePath("b.mem") << "--trace" << dir.filePath("b.tr") << "--set"
             << "TraceOnRun=+";
        const auto a = skelmarc(fresh);
        const auto b = skelmarc(back);
        EXPECT_EQ(a.status, b.status);
        EXPECT_EQ(a.out, b.out);
        EXPECT_EQ(a.err, b.err);
        EXPECT_EQ(read("a.mem"), read("b.mem"));
        EXPECT_EQ(read("a.tr"), read("b.tr"));
    }
}

// --exact stops right after the instruction asked for: the trace holds exactly that many lines,
// the first ones of the trace to the line end after it.
TEST_P(Travel, ExactlyAtAnInstructionStopsInsideItsLine)
{
    const QString file = source();
    for (int c : {1001, 2502}) {
        SCOPED_TRACE(c);
        const QString n = QString::number(c);
        QStringList exact = common(file);
        exact << "--at" << n << "--exact" << "--trace" << dir.filePath("e.tr") << "--set" << "TraceOnRun=+";
        QStringList lineEnd = common(file);
        lineEnd << "--at" << n << "--trace" << dir.filePath("l.tr") << "--set" << "TraceOnRun=+";
        const auto e = skelmarc(exact);
        const auto l = skelmarc(lineEnd);
        EXPECT_EQ(e.status, l.status);
        const std::string atEnd = read("l.tr"), at = read("e.tr");
        const size_t lineCount = static_cast<size_t>(std::count(atEnd.begin(), atEnd.end(), '\n'));
        // A program may end before instruction c. With 1010 lines at the line end and c = 1001 the
        // exact trace has 1001 lines; with a program of 800 instructions both traces have 800.
        EXPECT_EQ(static_cast<size_t>(std::count(at.begin(), at.end(), '\n')), std::min<size_t>(lineCount, c));
        // The exact trace must be a prefix of the longer one; if it were longer than the other,
        // compare would also give a nonzero result.
        EXPECT_EQ(atEnd.compare(0, at.size(), at), 0);
    }
    QStringList alone = common(file);
    alone << "--exact";
    // --exact is only accepted along with --at, so by itself it must end in status 64.
    EXPECT_EQ(skelmarc(alone).status, 64);
}

TEST_P(Travel, StepBackWritesTheStepLinesInReverse)
{
    const QString file = source();
    QStringList forward = common(file);
    forward << "--step";
    QStringList backward = common(file);
    backward << "--step-back";
    const auto f = skelmarc(forward);
    const auto b = skelmarc(backward);
    std::vector<std::string> expected = lines(f.err);
    std::reverse(expected.begin(), expected.end());
    // Two empty lists would compare equal, so without this check the test could pass with no pause
    // seen at all.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(lines(b.err), expected);
    // Only the pauses run backwards; what the program itself writes must come out in its normal
    // order.
    EXPECT_EQ(f.out, b.out);
}

INSTANTIATE_TEST_SUITE_P(Examples, Travel,
                         ::testing::Values(Example{"pascal", 10, ""}, Example{"pascal", 18, ""},
                                           Example{"pascal", 22, "Ann\n7\n"}, Example{"pascal", 23, ""},
                                           Example{"basic", 8, ""}, Example{"basic", 20, ""},
                                           Example{"basic", 22, "Bo\n3\n"}, Example{"python", 18, ""},
                                           Example{"python", 16, "12:30\n"}, Example{"python", 23, ""}),
                         [](const auto& info) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores, hence "pascal10" without the blank that PrintTo
                             // writes.
                             return std::string(info.param.language) + std::to_string(info.param.number);
                         });

} // namespace
