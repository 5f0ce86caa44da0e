// Formatting and highlighting a Skelmar Pascal program of 5 000 lines: the whole format (silent
// compile and layout), the layout alone, highlighting every line with the Pascal line scanner,
// and what one edited line costs in an editor's document.

#include "PasHighlighter.h"
#include "compile.h"
#include "compilertables.h"
#include "formatter.h"
#include "machine.h"
#include "settings.h"
#include "sourceeditor.h"
#include "syntaxhighlighter.h"
#if __has_include("findbar.h")
#define SKELMAR_EDITOR_HELPS 1
#endif

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <string>
#include <vector>

namespace {

// 5 000 lines within the 10 000-lexeme and 1 000-comment limits: blocks of a comment, a compound
// statement and a blank line.
std::string program()
{
    std::string s = "program big;\r\nvar x: integer;\r\nbegin\r\n";
    for (int k = 0; k < 999; ++k)
        s += "  { step " + std::to_string(k) + " }\r\n  begin\r\n    x := x + 1\r\n  end;\r\n\r\n";
    s += "  x := 0\r\nend.\r\n";
    return s;
}

struct Bench {
    skelmar::compiler::CompilerTables tables;
    skelmar::machine::Settings settings;
    std::unique_ptr<skelmar::machine::PCodeStore> store = std::make_unique<skelmar::machine::PCodeStore>();
    const std::string text = program();
};

void FormatPascal5000Lines(benchmark::State& state)
{
    Bench b;
    const auto options = skelmar::tools::FormatOptions::builtInLayout();
    size_t size = 0;
    bool compiled = false;
    for (auto _ : state) {
        const auto out = skelmar::tools::formatProgram(b.text, skelmar::compiler::Language::Pascal, b.tables,
                                                        b.settings, *b.store, options, &compiled);
        size = out ? out->size() : 0;
    }
    if (!compiled)
        state.SkipWithError(b.tables.errors.message.c_str());
    state.counters["lines"] = static_cast<double>(b.tables.text.lineCount());
    state.counters["lexemes"] = b.tables.lexemes(skelmar::compiler::Language::Pascal).count;
    state.counters["chars out"] = static_cast<double>(size);
}
BENCHMARK(FormatPascal5000Lines)->Unit(benchmark::kMillisecond);

void LayOutPascal5000Lines(benchmark::State& state)
{
    Bench b;
    if (!skelmar::pascal::compilePascal(b.text, b.tables, b.settings, *b.store, false, nullptr))
        state.SkipWithError(b.tables.errors.message.c_str());
    const auto options = skelmar::tools::FormatOptions::builtInLayout();
    for (auto _ : state)
        benchmark::DoNotOptimize(skelmar::tools::layOut(skelmar::compiler::Language::Pascal, b.tables, options));
}
BENCHMARK(LayOutPascal5000Lines)->Unit(benchmark::kMillisecond);

std::vector<std::string> lines()
{
    std::vector<std::string> out;
    const std::string t = program();
    size_t start = 0;
    for (size_t i = t.find("\r\n"); i != std::string::npos; i = t.find("\r\n", start)) {
        out.push_back(t.substr(start, i - start));
        start = i + 2;
    }
    return out;
}

void HighlightPascal5000Lines(benchmark::State& state)
{
    const std::vector<std::string> text = lines();
    skelmar::tools::PasHighlighter h;
    std::vector<skelmar::tools::AttrRun> runs;
    for (auto _ : state) {
        int range = 0;
        for (const std::string& l : text)
            range = skelmar::tools::highlightLine(h, l, range, runs);
        benchmark::DoNotOptimize(range);
    }
    state.counters["lines"] = static_cast<double>(text.size());
}
BENCHMARK(HighlightPascal5000Lines)->Unit(benchmark::kMillisecond);

void HighlightOneLine(benchmark::State& state)
{
    skelmar::tools::PasHighlighter h;
    std::vector<skelmar::tools::AttrRun> runs;
    const std::string line = "    if (x > 3) and not done then writeln('x is ' + str(x)); { check }";
    for (auto _ : state)
        benchmark::DoNotOptimize(skelmar::tools::highlightLine(h, line, 0, runs));
}
BENCHMARK(HighlightOneLine)->Unit(benchmark::kMicrosecond);

// Typing one character into line 2500 of the editor's document and deleting it again, without
// (0) and with (1) the highlighter attached: the document's own work, and what re-highlighting
// adds to it.
void TypeIntoHighlightedDocument(benchmark::State& state)
{
    // The editor's own layout of the document: a document without a layout reports no changes.
    QTextDocument doc;
    doc.setDocumentLayout(new QPlainTextDocumentLayout(&doc));
    doc.setPlainText(QString::fromLatin1(program().c_str()));
    std::unique_ptr<skelmar::environment::SyntaxHighlighter> highlighter;
    if (state.range(0) != 0)
        highlighter = std::make_unique<skelmar::environment::SyntaxHighlighter>(&doc);
    QCoreApplication::processEvents(); // as the editor's event loop does once it is shown
    QTextCursor c(doc.findBlockByNumber(2500));
    c.movePosition(QTextCursor::EndOfBlock);
    const long before = highlighter ? highlighter->linesHighlighted() : 0;
    long edits = 0;
    for (auto _ : state) {
        c.insertText(QStringLiteral("x"));
        c.deletePreviousChar();
        edits += 2;
    }
    if (highlighter)
        state.counters["lines per edit"] = static_cast<double>(highlighter->linesHighlighted() - before) / edits;
}
BENCHMARK(TypeIntoHighlightedDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A key typed into the shown editor of the window (gutter, highlighter, and where the tree has
// them the current line, the bracket pair, auto-indent's key handling and the find bar's shading
// of every match on screen) and taken back with Backspace, each followed by the repaint: what
// the learner waits for at every key in a 5 000-line program. The cursor stands after a bracket,
// so the pair is looked up at every key. With (1) the find bar shades every "x" on screen.
void TypeIntoEditor(benchmark::State& state)
{
    skelmar::environment::SourceEditor editor;
    editor.resize(600, 800);
    editor.setPlainText(QString::fromLatin1(program().c_str()));
    editor.show();
#ifdef SKELMAR_EDITOR_HELPS
    if (state.range(0) != 0)
        editor.setHighlightedText(QStringLiteral("x"), {});
#endif
    QTextCursor c(editor.document()->findBlockByNumber(2500));
    c.movePosition(QTextCursor::EndOfBlock);
    c.insertText(QStringLiteral(" (a + b)"));
    editor.setTextCursor(c);
    editor.ensureCursorVisible();
    QCoreApplication::processEvents();
    auto key = [&](int k, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&editor, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&editor, &release);
        editor.viewport()->repaint();
    };
    for (auto _ : state) {
        key(Qt::Key_X, QStringLiteral("x"));
        key(Qt::Key_Backspace, QString());
    }
}
BENCHMARK(TypeIntoEditor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
