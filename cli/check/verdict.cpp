#include "verdict.h"

#include "NativeTypes.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace skelmar::check {

namespace {

std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Lines as the output pane shows them: a last line end adds no empty line.
std::vector<std::string> outputLines(std::string text, const OutputCheck& c)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::vector<std::string> lines = text.empty() ? std::vector<std::string>{} : split(text, '\n');
    for (std::string& l : lines) {
        if (c.ignoreTrailingSpaces)
            while (!l.empty() && (l.back() == ' ' || l.back() == '\t'))
                l.pop_back();
        if (c.ignoreCase)
            l = lower(l);
    }
    if (c.ignoreBlankLines)
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& l) {
                                       return l.find_first_not_of(" \t") == std::string::npos;
                                   }),
                    lines.end());
    return lines;
}

struct Use {
    std::string name;
    int count = 0;
    std::vector<int> lines;
    std::string group;
};

std::vector<Use> readUsage(const std::string& rows)
{
    std::vector<Use> out;
    std::string group;
    std::istringstream in(rows);
    std::string row;
    while (std::getline(in, row)) {
        const auto f = split(row, '|');
        if (f.size() >= 5 && f[0].empty() && f[1].empty()) {
            group = lower(f[4]);
            continue;
        }
        if (f.size() < 4 || f[0].empty())
            continue; // a TOTAL row
        Use u;
        u.name = lower(f[0]);
        u.count = std::atoi(f[2].c_str());
        std::istringstream ls(f[3]);
        int l;
        while (ls >> l)
            u.lines.push_back(l);
        u.group = group;
        out.push_back(u);
    }
    return out;
}

struct Sub {
    std::string declaration, name;
    int params = 0;
    int first = 0, last = 0;
};

std::vector<Sub> readSubroutines(const std::string& rows)
{
    std::vector<Sub> out;
    std::istringstream in(rows);
    std::string row;
    while (std::getline(in, row)) {
        const auto f = split(row, '|');
        if (f.size() < 6 || f[0] == "0")
            continue;
        Sub s;
        s.declaration = lower(f[1]);
        s.name = lower(f[2]);
        s.params = std::atoi(f[3].c_str());
        std::sscanf(f[5].c_str(), "%d to %d", &s.first, &s.last);
        out.push_back(s);
    }
    return out;
}

std::string shown(const std::string& s)
{
    return s.size() > 120 ? s.substr(0, 117) + "..." : s;
}

} // namespace

std::string describeRun(const std::string& status)
{
    if (status == "ok")
        return "ran to its end";
    if (status == "compile")
        return "does not compile";
    if (status == "runtime")
        return "run-time error";
    if (status == "overflow")
        return "overflow stop";
    if (status == "cycles")
        return "endless loop? the cycle budget ran out";
    if (status == "waiting")
        return "waited for input that never came";
    if (status == "time")
        return "endless loop? the time limit ran out";
    if (status == "memory")
        return "ran out of memory";
    if (status == "unreadable")
        return "not run";
    return "crashed";
}

OutputDiff compareOutput(const OutputCheck& check, const std::string& actual)
{
    OutputDiff d;
    const auto want = outputLines(check.expected, check);
    const auto got = outputLines(actual, check);
    // Shown as the program wrote them, not lowered.
    OutputCheck asWritten = check;
    asWritten.ignoreCase = false;
    const auto wantShown = outputLines(check.expected, asWritten);
    const auto gotShown = outputLines(actual, asWritten);
    const size_t n = std::max(want.size(), got.size());
    for (size_t i = 0; i < n; ++i) {
        if (i < want.size() && i < got.size() && want[i] == got[i])
            continue;
        d.same = false;
        d.line = static_cast<int>(i + 1);
        d.expectedMissing = i >= want.size();
        d.actualMissing = i >= got.size();
        if (!d.expectedMissing)
            d.expected = wantShown[i];
        if (!d.actualMissing)
            d.actual = gotShown[i];
        break;
    }
    return d;
}

bool usesConstruct(const std::string& name, const std::string& usageRows, const std::string& subroutineRows)
{
    const std::string n = lower(name);
    const auto uses = readUsage(usageRows);
    const auto subs = readSubroutines(subroutineRows);
    if (n == "subroutine")
        return !subs.empty();
    if (n == "user function")
        return std::any_of(subs.begin(), subs.end(), [](const Sub& s) { return s.declaration == "function"; });
    if (n == "procedure with parameter" || n == "function with parameter" || n == "subroutine with parameter") {
        const std::string kind = n.substr(0, n.find(' '));
        return std::any_of(subs.begin(), subs.end(), [&](const Sub& s) {
            return s.params > 0 && (kind == "subroutine" || s.declaration == kind);
        });
    }
    if (n == "recursion") {
        // A subroutine called from inside its own lines.
        for (const Sub& s : subs)
            for (const Use& u : uses)
                if (u.name == s.name && u.group == "subroutine calls")
                    for (int l : u.lines)
                        if (l >= s.first && l <= s.last)
                            return true;
        return false;
    }
    for (const Use& u : uses)
        if (u.count > 0 && (u.name == n || u.group == n || (n == "color" && u.name == "colour")))
            return true;
    // "procedure" and "function" are also what the Subroutines table declares, which is where
    // the dialects that do not record the keyword show them.
    if (n == "procedure" || n == "function")
        return std::any_of(subs.begin(), subs.end(), [&](const Sub& s) { return s.declaration == n; });
    return false;
}

std::vector<std::string> Verdict::failures()
{
    std::vector<std::string> out;
    if (!submission.problem.empty()) {
        out.push_back(submission.problem);
        return out;
    }
    if (!compileError.empty()) {
        out.push_back("does not compile");
        return out;
    }
    for (const CaseVerdict& c : cases) {
        if (c.passed)
            continue;
        std::string what;
        if (!c.ended)
            what = describeRun(c.runStatus);
        else
            for (const CheckResult& k : c.checks)
                if (!k.passed)
                    what += (what.empty() ? "" : ", ") + k.what;
        out.push_back(c.name + ": " + (what.empty() ? describeRun(c.runStatus) : what));
    }
    for (const CheckResult& k : constructs)
        if (!k.passed)
            out.push_back(k.what);
    return out;
}

Verdict judge(const Task& task, const Submission& s, const std::vector<RunResult>& runs)
{
    Verdict v;
    v.submission = s;
    v.total = task.totalPoints();
    bool compiled = s.problem.empty();
    std::string usage, subroutines;
    for (const RunResult& r : runs) {
        if (r.status == "compile" || r.status == "unreadable") {
            compiled = false;
            if (v.compileError.empty() && s.problem.empty())
                v.compileError = r.message.empty() ? describeRun(r.status) : r.message;
        }
        if (usage.empty() && !r.usage.empty()) {
            usage = r.usage;
            subroutines = r.subroutines;
        }
    }
    for (size_t i = 0; i < task.cases.size(); ++i) {
        const Case& c = task.cases[i];
        const RunResult& r = runs[i];
        CaseVerdict cv;
        cv.name = c.name;
        cv.runStatus = r.status;
        cv.runMessage = r.message;
        // A run that did not end as it should fails every check of the case; a case that may be
        // stopped by its cycle budget judges what was there by then.
        const bool ended = r.status == "ok" || (!c.mustEndNormally && r.status == "cycles");
        cv.ended = ended;
        const std::string notEnded = describeRun(r.status) + (r.message.empty() ? "" : ": " + r.message);
        auto add = [&](const std::string& what, int points, bool passed, const std::string& detail) {
            CheckResult k{what, passed && ended, points, passed && ended ? points : 0, ended ? detail : notEnded};
            if (k.passed)
                k.detail.clear();
            cv.checks.push_back(k);
        };
        if (c.output.present) {
            const OutputDiff d = compareOutput(c.output, r.output);
            std::string detail;
            if (!d.same) {
                cv.diffLine = d.line;
                cv.expectedLine = d.expected;
                cv.actualLine = d.actual;
                cv.expectedMissing = d.expectedMissing;
                cv.actualMissing = d.actualMissing;
                detail = "line " + std::to_string(d.line) + ": " +
                         (d.expectedMissing ? "expected no more lines"
                                            : "expected \"" + shown(d.expected) + "\"") +
                         ", " + (d.actualMissing ? "the output ended" : "got \"" + shown(d.actual) + "\"");
            }
            if (r.outputCut)
                detail += std::string(detail.empty() ? "" : "; ") + "the output was cut at 4 MB";
            add("output", c.output.points, d.same && !r.outputCut, detail);
        }
        if (c.needsCanvas()) {
            std::string error;
            cv.haveCanvas = !r.canvas.empty() && readPicture(r.canvas, cv.canvas, error);
            if (c.picture.present) {
                cv.haveExpected = readPicture(c.picture.path, cv.expected, error);
                std::string detail;
                bool ok = false;
                if (!cv.haveExpected) {
                    detail = error;
                } else if (!cv.haveCanvas) {
                    detail = "no canvas";
                } else if (cv.canvas.width != cv.expected.width || cv.canvas.height != cv.expected.height) {
                    cv.differing = differingPixels(cv.canvas, cv.expected);
                    detail = "the canvas is " + std::to_string(cv.canvas.width) + "x" + std::to_string(cv.canvas.height) +
                             ", expected " + std::to_string(cv.expected.width) + "x" + std::to_string(cv.expected.height);
                } else {
                    cv.differing = differingPixels(cv.canvas, cv.expected);
                    ok = cv.differing <= c.picture.tolerance;
                    if (!ok)
                        detail = std::to_string(cv.differing) + " pixels differ (" +
                                 std::to_string(c.picture.tolerance) + " allowed)";
                }
                add("canvas", c.picture.points, ok, detail);
            }
            for (const ColourCheck& k : c.colours) {
                const int64_t n = cv.haveCanvas ? pixelsOfColour(cv.canvas, k.rgb) : 0;
                add("colour " + k.name, k.points, n >= k.atLeast,
                    std::to_string(n) + " pixels of " + k.name + ", at least " + std::to_string(k.atLeast) + " expected");
            }
        }
        if (!c.output.present && !c.needsCanvas())
            add("ends normally", c.points, true, "");
        cv.passed = std::all_of(cv.checks.begin(), cv.checks.end(), [](const CheckResult& k) { return k.passed; });
        v.cases.push_back(std::move(cv));
    }
    for (const Construct& c : task.constructs) {
        CheckResult k;
        k.what = (c.required ? "requires " : "forbids ") + c.name;
        k.points = c.points;
        if (!compiled) {
            k.detail = "does not compile";
        } else {
            const bool uses = usesConstruct(c.name, usage, subroutines);
            k.passed = uses == c.required;
            if (!k.passed)
                k.detail = c.required ? "the program does not use " + c.name : "the program uses " + c.name;
        }
        k.earned = k.passed ? k.points : 0;
        v.constructs.push_back(k);
    }
    for (const CaseVerdict& c : v.cases)
        for (const CheckResult& k : c.checks)
            v.points += k.earned;
    for (const CheckResult& k : v.constructs)
        v.points += k.earned;
    v.passed = s.problem.empty() && compiled &&
               std::all_of(v.cases.begin(), v.cases.end(), [](const CaseVerdict& c) { return c.passed; }) &&
               std::all_of(v.constructs.begin(), v.constructs.end(), [](const CheckResult& k) { return k.passed; });
    return v;
}

} // namespace skelmar::check
