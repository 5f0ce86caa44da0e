// The Edit menu's autoformatting, the formatter's use on loading, and the editor's mark of the
// place of an error. The layout itself is decided by the source tools (tools/formatter.h).

#include "mainwindow.h"

#include "autoformatdialog.h"
#include "errorplace.h"
#include "formatter.h"
#include "languages.h"
#include "sourceeditor.h"

#include <QTextCursor>
#include <QTextDocument>

namespace skelmar::environment {

namespace {

QString latin1Text(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

} // namespace

void MainWindow::autoFormatCommand()
{
    const int s = bench_.currentSlot;
    if (!idle() || s == 0)
        return;
    if (bench_.language() == Pascal) {
        AutoformatDialog d(bench_.settings, editor(s)->document()->isModified(), this);
        const int result = dialogResult(d);
        if (result != AutoformatDialog::Format && result != AutoformatDialog::Apply)
            return;
        d.store(bench_.settings);
        if (result == AutoformatDialog::Apply)
            return;
    } else if (!tools::canFormat(static_cast<compiler::Language>(bench_.language()))) {
        return;
    }
    formatProgram(false);
    compile(true, false, true);
    updateMenus();
}

bool MainWindow::formatProgram(bool useBuiltInLayout)
{
    const int s = bench_.currentSlot;
    if (s < 0 || s >= SlotCount)
        return false;
    const std::string text = editorText(s);
    // The text it is about to replace goes into the stored copy, so that "Restore previous
    // version" brings it back.
    if (!useBuiltInLayout)
        bench_.progs[static_cast<size_t>(s)].storedCopy = text;
    const auto language = static_cast<compiler::Language>(bench_.language());
    const std::optional<std::string> formatted =
        tools::formatProgram(text, language, bench_.tables, bench_.settings, bench_.machine.pcode(),
                             tools::FormatOptions::choose(useBuiltInLayout, bench_.settings));
    // The silent compile overwrote the PCode store: the memo must not trust it.
    bench_.memo.result = false;
    if (!formatted || *formatted == text)
        return false;
    // An edit of the whole text rather than a new document: the editor stays marked as modified
    // (the discard question still protects the program) and the highlighter keeps its state.
    QTextCursor c(editor(s)->document());
    c.select(QTextCursor::Document);
    c.insertText(latin1Text(*formatted));
    return true;
}

void MainWindow::markCompileError(int slot)
{
    if (slot < 0 || slot >= SlotCount)
        return;
    const compiler::CompilerTables& t = bench_.tables;
    const auto place = tools::lexemePlace(t.currentLexemes(), t.text, t.errors.lexeme);
    if (place && editorText(slot) == bench_.memo.text)
        editor(slot)->markError(place->line, place->column, place->length);
}

void MainWindow::markRuntimeError(int slot, int location)
{
    if (slot < 1 || slot >= SlotCount || editorText(slot) != bench_.memo.text)
        return;
    const compiler::CompilerTables& t = bench_.tables;
    const compiler::LexemeStore& lexemes = t.currentLexemes();
    if (const auto place = tools::lexemePlace(lexemes, t.text, tools::runtimeLexeme(lexemes, location)))
        editor(slot)->markError(place->line, place->column, place->length);
}

} // namespace skelmar::environment
