// The formatters and highlighters on arbitrary text. The first byte chooses the language (Pascal,
// BASIC, Python, Java) and the options; the rest is the program. Formatting must never crash; a program that compiled must
// still compile once formatted, and formatting it again must change nothing. (A program with an
// error may change further: Python passes over characters it does not know, so a line of nothing
// else disappears, and with it a width the error depended on.)

#include "BasHighlighter.h"
#include "JavaHighlighter.h"
#include "PasHighlighter.h"
#include "PyHighlighter.h"
#include "compilertables.h"
#include "formatter.h"
#include "machine.h"
#include "settings.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Bench {
    skelmar::compiler::CompilerTables tables;
    skelmar::machine::Settings settings;
    std::unique_ptr<skelmar::machine::PCodeStore> pcode = std::make_unique<skelmar::machine::PCodeStore>();
};

void fail(const char* what, const std::string& a, const std::string& b)
{
    std::fprintf(stderr, "%s\n--- first\n%s\n--- second\n%s\n", what, a.c_str(), b.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Bench& b = *new Bench;
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    using skelmar::compiler::Language;
    const Language language = (choice & 3) == 1   ? Language::Basic
                              : (choice & 3) == 2 ? Language::Python
                              : (choice & 3) == 3 ? Language::Java
                                                  : Language::Pascal;

    skelmar::tools::FormatOptions o;
    o.commentMode = (choice >> 2) & 3;
    o.retainSpacing = (choice & 16) != 0;
    o.lowerCaseOther = (choice & 32) != 0;
    o.rightMargin = (choice & 64) ? 50 : 105;
    o.indentWordwrap = (choice & 128) == 0;

    bool compiled = false;
    const auto once = skelmar::tools::formatProgram(text, language, b.tables, b.settings, *b.pcode, o, &compiled);
    if (once) {
        bool again = false;
        const auto twice = skelmar::tools::formatProgram(*once, language, b.tables, b.settings, *b.pcode, o, &again);
        if (compiled && !again)
            fail(("formatted program does not compile: " + b.tables.errors.message).c_str(), text, *once);
        if (compiled && twice && *twice != *once)
            fail("formatting again changed the program", *once, *twice);
    }

    std::unique_ptr<skelmar::tools::Highlighter> h;
    switch (language) {
    case Language::Basic: h = std::make_unique<skelmar::tools::BasHighlighter>(); break;
    case Language::Python: h = std::make_unique<skelmar::tools::PyHighlighter>(); break;
    case Language::Java: h = std::make_unique<skelmar::tools::JavaHighlighter>(); break;
    default: h = std::make_unique<skelmar::tools::PasHighlighter>(); break;
    }
    std::vector<skelmar::tools::AttrRun> runs;
    int range = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        range = skelmar::tools::highlightLine(*h, std::string_view(text).substr(start, end - start), range, runs);
        start = end + 1;
    }
    return 0;
}
