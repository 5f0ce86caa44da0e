/*
 * Turns a task and its verdicts into the reports: a table for the terminal, one learner's details,
 * CSV, JUnit XML, and an HTML page with its pictures. The first four come back as strings for the
 * caller to print or save, while writeHtmlReport writes into a folder itself. The terminal, CSV
 * and markup formats each have their own encoding helpers, and text from a learner has to go
 * through those of the format it is put into.
 */
#include "report.h"
#include "fileio.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

namespace skelmar::check {

namespace fs = std::filesystem;

namespace {

std::string pointsText(const Verdict& v)
{
    return std::to_string(v.points) + "/" + std::to_string(v.total);
}

// The separator goes in only once there is text before it, so "a" and "b" give "a; b" and an empty
// list gives an empty string.
std::string joined(const std::vector<std::string>& parts, const char* sep)
{
    std::string s;
    for (const std::string& p : parts)
        s += (s.empty() ? "" : sep) + p;
    return s;
}

// A learner's file name as the terminal may show it: control characters would move the cursor.
std::string printable(const std::string& s)
{
    std::string out;
    // Read as unsigned, because bytes above 127 could otherwise be negative and count as control
    // characters. Each byte gives one byte, so the length stays the same: an escape character
    // before "[2J" becomes "?[2J".
    for (unsigned char c : s)
        out += c < 32 || c == 127 ? '?' : static_cast<char>(c);
    return out;
}

// The same, keeping the line breaks of a message.
std::string printableLines(const std::string& s)
{
    std::string out;
    // Only the line feed gets through; a tab or a carriage return still becomes a question mark.
    for (unsigned char c : s)
        out += c == '\n' ? '\n' : c < 32 || c == 127 ? '?' : static_cast<char>(c);
    return out;
}

// The apostrophe is added before the quoting, so that it ends up inside the quotes: =1+1 becomes
// '=1+1, and =A1,B1 becomes "'=A1,B1".
std::string csvField(std::string s)
{
    // A cell a spreadsheet would take for a formula is kept as text.
    if (!s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@' || s[0] == '\t' || s[0] == '\r'))
        s = "'" + s;
    if (s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    // Quotes inside the field are doubled, as CSV readers expect: say "hi", then becomes "say
    // ""hi"", then".
    std::string q = "\"";
    for (char c : s)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// Text for XML and HTML: the five special characters escaped, and what XML 1.0 cannot carry
// (control characters, bytes that are not UTF-8) replaced.
std::string escape(const std::string& s, bool keepLineBreaks = true)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        // Callers pass false for attributes, headings and table cells, which should stay on one
        // line, and keep the breaks for longer text such as compile errors.
        case '\n': out += keepLineBreaks ? "\n" : " "; break;
        case '\t': out += ' '; break;
        default:
            if (c < 32 || c == 127)
                out += "?";
            else if (c < 128)
                out += static_cast<char>(c);
            else
                out += "&#" + std::to_string(c) + ";"; // programs are 8-bit Latin-1 text
        }
    }
    return out;
}

std::string caseLine(const CaseVerdict& c)
{
    std::string s = c.passed ? "pass" : "FAIL";
    s += "  " + c.name;
    // A run that did not end normally has its status spelled out behind the name.
    if (!c.ended)
        s += " (" + describeRun(c.runStatus) + ")";
    return s;
}

} // namespace

std::string terminalReport(const Task& task, std::vector<Verdict>& verdicts)
{
    // The heading is a row like the others, so it takes part in the column widths.
    std::vector<std::vector<std::string>> rows = {{"Learner", "Language", "Points", "Result", "What failed"}};
    int passed = 0;
    for (Verdict& v : verdicts) {
        passed += v.passed;
        rows.push_back({printable(v.submission.name), v.submission.language.empty() ? "-" : v.submission.language,
                        pointsText(v), v.passed ? "pass" : "FAIL", printable(joined(v.failures(), "; "))});
    }
    // Four widths for five columns: nothing stands to the right of the last one, so it needs no
    // padding.
    std::vector<size_t> width(4, 0);
    for (const auto& r : rows)
        for (size_t i = 0; i < 4; ++i)
            width[i] = std::max(width[i], r[i].size());
    std::ostringstream out;
    out << printable(task.title) << " (" << task.cases.size() << (task.cases.size() == 1 ? " case, " : " cases, ")
        << task.totalPoints() << " points)\n\n";
    for (const auto& r : rows) {
        std::string line;
        // Two blanks part the columns: in a column 8 wide, a text of 5 characters is followed by 5
        // blanks.
        for (size_t i = 0; i < 4; ++i)
            line += r[i] + std::string(width[i] - r[i].size() + 2, ' ');
        line += r[4];
        // With nothing in the last column the padding before it would be left at the end of the
        // line.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out << line << '\n';
    }
    out << '\n' << passed << " of " << verdicts.size() << (verdicts.size() == 1 ? " submission passes\n" : " submissions pass\n");
    return out.str();
}

std::string learnerReport(const Task& task, Verdict& v)
{
    std::ostringstream out;
    out << printable(task.title) << ": " << printable(v.submission.name) << " — " << pointsText(v) << " points, "
        << (v.passed ? "passes" : "does not pass") << "\n";
    // A submission with a problem of its own, such as a file that could not be read, has it named
    // before any case.
    if (!v.submission.problem.empty())
        out << "\n" << v.submission.problem << "\n";
    if (!v.compileError.empty())
        out << "\nDoes not compile:\n" << printableLines(v.compileError) << "\n";
    for (const CaseVerdict& c : v.cases) {
        out << "\n" << caseLine(c) << "\n";
        // The compile error already stands above, so it is not repeated for every case. Of other
        // messages only the first line is shown; without a line break find gives npos and substr
        // takes the whole text.
        if (!c.ended && !c.runMessage.empty() && c.runStatus != "compile")
            out << "    " << printable(c.runMessage.substr(0, c.runMessage.find('\n'))) << "\n";
        // The detail of a failed check is left out when the run did not end normally, as the line
        // above has already told what happened.
        for (const CheckResult& k : c.checks)
            out << "    " << (k.passed ? "pass" : "FAIL") << "  " << k.what << " (" << k.earned << "/" << k.points << ")"
                << (k.passed || !c.ended ? "" : ": " + printable(k.detail)) << "\n";
    }
    if (!v.constructs.empty()) {
        out << "\nConstructs\n";
        for (const CheckResult& k : v.constructs)
            out << "    " << (k.passed ? "pass" : "FAIL") << "  " << k.what << " (" << k.earned << "/" << k.points << ")"
                << (k.passed ? "" : ": " + printable(k.detail)) << "\n";
    }
    return out.str();
}

std::string csvReport(const Task& task, const std::vector<Verdict>& verdicts)
{
    // Rows are filled by position, so these columns must follow the order in which a verdict lists
    // its checks: output, canvas and colours for each case, then the constructs. A change to that
    // order has to be made on both sides.
    std::vector<std::string> head = {"learner", "language", "file", "points", "total", "result"};
    // One column per check, as the first verdict lists them (every verdict has the same ones).
    for (const Case& c : task.cases) {
        if (c.output.present)
            head.push_back(c.name + ": output");
        if (c.picture.present)
            head.push_back(c.name + ": canvas");
        // A case with an output check and two colours takes three columns.
        for (const ColourCheck& k : c.colours)
            head.push_back(c.name + ": colour " + k.name);
        // A case that compares neither output nor canvas still takes one column, for the run
        // itself.
        if (!c.output.present && !c.needsCanvas())
            head.push_back(c.name + ": ends normally");
    }
    for (const Construct& c : task.constructs)
        head.push_back((c.required ? "requires " : "forbids ") + c.name);
    head.push_back("what failed");
    std::string out;
    // Heading and data share this, so both get the same quoting and the CR LF line end usual in
    // CSV.
    auto row = [&](const std::vector<std::string>& fields) {
        std::string line;
        for (size_t i = 0; i < fields.size(); ++i)
            line += (i ? "," : "") + csvField(fields[i]);
        out += line + "\r\n";
    };
    row(head);
    for (const Verdict& cv : verdicts) {
        // The list is const; the copy gives failures a Verdict that is not.
        Verdict v = cv;
        std::vector<std::string> r = {v.submission.name, v.submission.language, v.submission.path,
                                      std::to_string(v.points), std::to_string(v.total), v.passed ? "pass" : "fail"};
        for (const CaseVerdict& c : v.cases)
            for (const CheckResult& k : c.checks)
                r.push_back(std::to_string(k.earned));
        for (const CheckResult& k : v.constructs)
            r.push_back(std::to_string(k.earned));
        r.push_back(joined(v.failures(), "; "));
        row(r);
    }
    return out;
}

std::string junitReport(const Task& task, std::vector<Verdict>& verdicts)
{
    int tests = 0, failures = 0;
    // The learners' suites are built before the outer element, whose opening tag needs the totals
    // of all of them. The cases of one learner are gathered apart for the same reason.
    std::ostringstream suites;
    for (Verdict& v : verdicts) {
        std::ostringstream cases;
        int t = 0, f = 0;
        // Counts each test as it writes it, so the numbers in the suite's tag agree with the
        // elements inside.
        auto testcase = [&](const std::string& name, bool passed, const std::string& message, const std::string& body) {
            ++t;
            cases << "    <testcase classname=\"" << escape(v.submission.name, false) << "\" name=\"" << escape(name, false)
                  << "\"";
            if (passed) {
                cases << "/>\n";
                return;
            }
            ++f;
            // The message is an attribute and goes on one line; the body is element text and keeps
            // its line breaks.
            cases << ">\n      <failure message=\"" << escape(message, false) << "\">" << escape(body)
                  << "</failure>\n    </testcase>\n";
        };
        // Each submission starts with one test for the program itself: a failed "read" when it has
        // a problem, otherwise "compile". With four checks, one of them failed, a program that
        // compiles gives tests="5" and failures="1".
        if (!v.submission.problem.empty())
            testcase("read", false, v.submission.problem, v.submission.path);
        else
            testcase("compile", v.compileError.empty(), "does not compile", v.compileError);
        // When the run broke off, the body carries its message, which tells more than the detail
        // of a check that had nothing to judge.
        for (const CaseVerdict& c : v.cases)
            for (const CheckResult& k : c.checks)
                testcase(c.name + ": " + k.what, k.passed, k.detail, c.ended ? k.detail : c.runMessage);
        for (const CheckResult& k : v.constructs)
            testcase(k.what, k.passed, k.detail, k.detail);
        tests += t;
        failures += f;
        suites << "  <testsuite name=\"" << escape(v.submission.name, false) << "\" tests=\"" << t << "\" failures=\""
               << f << "\" errors=\"0\">\n"
               << cases.str() << "  </testsuite>\n";
    }
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"" << escape(task.title, false)
        << "\" tests=\"" << tests << "\" failures=\"" << failures << "\">\n"
        << suites.str() << "</testsuites>\n";
    return out.str();
}

bool writeHtmlReport(const std::string& dir, const Task& task, std::vector<Verdict>& verdicts, std::string& error)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The result of create_directories is not used, since it is false for a folder that already
    // exists. The second test catches a path that names something other than a folder.
    if (ec || !fs::is_directory(dir, ec)) {
        error = dir + ": the report folder cannot be made";
        return false;
    }
    std::ostringstream h;
    // The policy lets the page use only images from its own place and the inline style. A script
    // or a file from elsewhere would not load unless it is changed here.
    h << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src 'self'; style-src 'unsafe-inline'\">\n"
         "<title>"
      << escape(task.title, false)
      << "</title>\n<style>\n"
         "body{font-family:sans-serif;margin:1.5em;color:#222}\n"
         "table{border-collapse:collapse;margin:.5em 0}\n"
         "td,th{border:1px solid #bbb;padding:.2em .5em;text-align:left;vertical-align:top}\n"
         ".pass{color:#176117}.fail{color:#a11}\n"
         "pre{background:#f4f4f4;padding:.5em;white-space:pre-wrap}\n"
         "figure{display:inline-block;margin:.3em}\n"
         "img{width:260px;border:1px solid #999;image-rendering:pixelated}\n"
         "section{border-top:2px solid #ccc;margin-top:1.5em}\n"
         "</style></head><body>\n<h1>"
      << escape(task.title, false) << "</h1>\n";
    int passed = 0;
    for (const Verdict& v : verdicts)
        passed += v.passed;
    // Names of the expected pictures already dealt with, shared by all learners.
    std::set<std::string> written;
    h << "<p>" << passed << " of " << verdicts.size() << " submissions pass; " << task.totalPoints()
      << " points in all.</p>\n<table><tr><th>Learner</th><th>Language</th><th>Points</th><th>Result</th><th>What "
         "failed</th></tr>\n";
    for (size_t i = 0; i < verdicts.size(); ++i) {
        Verdict& v = verdicts[i];
        // The link uses the learner's position, not the name, so two learners of the same name get
        // separate sections. The section's id below is made the same way.
        h << "<tr><td><a href=\"#l" << i << "\">" << escape(v.submission.name, false) << "</a></td><td>"
          << escape(v.submission.language, false) << "</td><td>" << pointsText(v) << "</td><td class=\""
          << (v.passed ? "pass\">pass" : "fail\">FAIL") << "</td><td>" << escape(joined(v.failures(), "; "), false)
          << "</td></tr>\n";
    }
    h << "</table>\n";
    for (size_t i = 0; i < verdicts.size(); ++i) {
        Verdict& v = verdicts[i];
        h << "<section id=\"l" << i << "\"><h2>" << escape(v.submission.name, false) << " <small>("
          << escape(v.submission.language.empty() ? "?" : v.submission.language, false) << ", " << pointsText(v)
          << " points)</small></h2>\n<p>" << escape(v.submission.path, false) << "</p>\n";
        if (!v.submission.problem.empty())
            h << "<p class=\"fail\">Not run: " << escape(v.submission.problem, false) << "</p>\n";
        if (!v.compileError.empty())
            h << "<h3>Compile error</h3>\n<pre>" << escape(v.compileError) << "</pre>\n";
        for (size_t c = 0; c < v.cases.size(); ++c) {
            CaseVerdict& cv = v.cases[c];
            h << "<h3 class=\"" << (cv.passed ? "pass" : "fail") << "\">" << escape(cv.name, false) << ": "
              << (cv.passed ? "pass" : "FAIL") << "</h3>\n";
            if (!cv.ended)
                h << "<p>" << escape(describeRun(cv.runStatus), false) << "</p>\n";
            if (!cv.ended && !cv.runMessage.empty() && cv.runStatus != "compile")
                h << "<pre>" << escape(cv.runMessage) << "</pre>\n";
            h << "<table><tr><th>Check</th><th>Points</th><th>Verdict</th></tr>\n";
            for (const CheckResult& k : cv.checks)
                h << "<tr><td>" << escape(k.what, false) << "</td><td>" << k.earned << "/" << k.points
                  << "</td><td class=\"" << (k.passed ? "pass\">pass" : "fail\">") << (k.passed ? "" : escape(k.detail, false))
                  << "</td></tr>\n";
            h << "</table>\n";
            // Lines count from 1, and 0 means that there is none to show. Either side may have run
            // out of lines first, which is said in words so that it does not look like an empty
            // line.
            if (cv.diffLine > 0)
                h << "<p>First differing output line, " << cv.diffLine << ":</p>\n<pre>expected: "
                  << (cv.expectedMissing ? "(no more lines)" : escape(cv.expectedLine)) << "\nwritten:  "
                  << (cv.actualMissing ? "(the output ended)" : escape(cv.actualLine)) << "</pre>\n";
            // Picture names are made from positions only: the third learner's first case gives
            // l2c0-canvas.png. A learner's name never becomes part of a file name.
            const std::string stem = "l" + std::to_string(i) + "c" + std::to_string(c);
            auto picture = [&](const Picture& p, const std::string& name, const char* caption) {
                // No figure is added for a picture that could not be written, so the page has no
                // broken image there.
                if (!writePng((fs::path(dir) / name).string(), p))
                    return;
                h << "<figure><img src=\"" << name << "\" alt=\"" << caption << "\"><figcaption>" << caption
                  << "</figcaption></figure>\n";
            };
            if (cv.haveCanvas)
                picture(cv.canvas, stem + "-canvas.png", "the canvas");
            if (cv.haveExpected) {
                // The same expected picture for every learner: written once.
                const std::string expected = "c" + std::to_string(c) + "-expected.png";
                // insert reports true only for a name not yet in the set. This relies on position
                // c being the same case in every verdict.
                if (written.insert(expected).second)
                    writePng((fs::path(dir) / expected).string(), cv.expected);
                h << "<figure><img src=\"" << expected << "\" alt=\"expected\"><figcaption>expected</figcaption></figure>\n";
                // Needs both pictures and at least one differing pixel; otherwise the map would
                // show nothing but the faded canvas.
                if (cv.haveCanvas && cv.differing > 0)
                    picture(differenceMap(cv.canvas, cv.expected), stem + "-differences.png",
                            "differing pixels in magenta");
            }
        }
        if (!v.constructs.empty()) {
            h << "<h3>Constructs</h3>\n<table><tr><th>Check</th><th>Points</th><th>Verdict</th></tr>\n";
            for (const CheckResult& k : v.constructs)
                h << "<tr><td>" << escape(k.what, false) << "</td><td>" << k.earned << "/" << k.points << "</td><td class=\""
                  << (k.passed ? "pass\">pass" : "fail\">") << (k.passed ? "" : escape(k.detail, false)) << "</td></tr>\n";
            h << "</table>\n";
        }
        h << "</section>\n";
    }
    h << "</body></html>\n";
    const std::string index = (fs::path(dir) / "index.html").string();
    std::string reason;
    // The page is written after its pictures, so an index.html written by this call refers to
    // files already dealt with.
    if (!fileio::writeFile(index, h.str(), reason)) {
        error = index + ": " + reason;
        return false;
    }
    return true;
}

} // namespace skelmar::check
