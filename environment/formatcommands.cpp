/*
 * Lays out the current program through the source tools and marks the places of errors in the
 * editor. The command goes from the options dialog (Pascal) to formatProgram() and then a compile,
 * in that order, because formatting uses the workbench's compiler tables and PCode store for
 * itself. Text crosses between the editor and the tools as Latin-1 bytes. Errors are marked from
 * the tables of the last compile, so both markers first compare the editor with the text
 * remembered in the memo.
 */
#include "formatcommands.h"

#include "autoformatdialog.h"
#include "errorplace.h"
#include "formatter.h"
#include "languages.h"
#include "sourceeditor.h"
#include "windowservices.h"
#include "workbench.h"

#include <QAction>
#include <QMenu>
#include <QTextCursor>
#include <QTextDocument>

namespace skelmar::environment {

namespace {

QString latin1Text(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

} // namespace

FormatCommands::FormatCommands(Workbench& bench, WindowServices& window, QObject* parent)
    : QObject(parent), bench_(bench), window_(window)
{
}

QAction* FormatCommands::addMenuItem(QMenu* edit)
{
    QAction* a = edit->addAction(QStringLiteral("Auto-&Format program"));
    a->setObjectName(QStringLiteral("autoFormatProgram"));
    a->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    connect(a, &QAction::triggered, this, [this] { autoFormatCommand(); });
    return a;
}

// One byte stands for one character, with "\n" between lines. The slot is not checked here; the
// callers in this class have done so.
std::string FormatCommands::editorText(int slot) const
{
    const QByteArray b = window_.editor(slot)->toPlainText().toLatin1();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

void FormatCommands::autoFormatCommand()
{
    const int s = bench_.currentSlot;
    // Slot 0 is refused here but accepted by formatProgram(), which other callers can use on it.
    if (!window_.idle() || s == 0)
        return;
    if (bench_.language() == Pascal) {
        AutoformatDialog d(bench_.settings, window_.editor(s)->document()->isModified(), window_.windowWidget());
        const int result = window_.runDialog(d);
        // Any other result leaves the settings as they were. Both Format and Apply store the
        // options, but Apply stops there, without touching the program.
        if (result != AutoformatDialog::Format && result != AutoformatDialog::Apply)
            return;
        d.store(bench_.settings);
        if (result == AutoformatDialog::Apply)
            return;
    } else if (!tools::canFormat(static_cast<compiler::Language>(bench_.language()))) {
        return;
    }
    // The compile follows whether or not the text changed, since the formatter has overwritten the
    // compiled code either way.
    formatProgram(false);
    window_.compile(true, false, true);
    window_.updateMenus();
}

bool FormatCommands::formatProgram(bool useBuiltInLayout)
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
    // No result from the formatter and an unchanged text are treated alike: the editor is left
    // alone, and no empty undo step arises.
    if (!formatted || *formatted == text)
        return false;
    // An edit of the whole text rather than a new document: the editor stays marked as modified
    // (the discard question still protects the program) and the highlighter keeps its state.
    QTextCursor c(window_.editor(s)->document());
    // Inserting over a selection removes and inserts as one edit, so a single undo brings back the
    // former text.
    c.select(QTextCursor::Document);
    c.insertText(latin1Text(*formatted));
    return true;
}

// The error's lexeme number is turned into line, column and length. If the text was edited since
// the compile, that place could lie on other words, so nothing is marked; the same holds when the
// lexeme has no place.
void FormatCommands::markCompileError(int slot)
{
    if (slot < 0 || slot >= SlotCount)
        return;
    const compiler::CompilerTables& t = bench_.tables;
    const auto place = tools::lexemePlace(t.currentLexemes(), t.text, t.errors.lexeme);
    if (place && editorText(slot) == bench_.memo.text)
        window_.editor(slot)->markError(place->line, place->column, place->length);
}

// Goes one step further than a compile error: the code location is first traced to the lexeme it
// came from, then to its place. Slot 0 is left out here.
void FormatCommands::markRuntimeError(int slot, int location)
{
    if (slot < 1 || slot >= SlotCount || editorText(slot) != bench_.memo.text)
        return;
    const compiler::CompilerTables& t = bench_.tables;
    const compiler::LexemeStore& lexemes = t.currentLexemes();
    if (const auto place = tools::lexemePlace(lexemes, t.text, tools::runtimeLexeme(lexemes, location)))
        window_.editor(slot)->markError(place->line, place->column, place->length);
}

} // namespace skelmar::environment
