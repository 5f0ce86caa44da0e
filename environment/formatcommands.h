#pragma once
// The Edit menu's autoformatting, the formatter's use on loading, and the editor's mark of the
// place of an error. The layout itself is decided by the source tools (tools/formatter.h).

#include <QObject>

class QAction;
class QMenu;

namespace skelmar::environment {

class WindowServices;
class Workbench;

class FormatCommands : public QObject {
    Q_OBJECT
public:
    FormatCommands(Workbench& bench, WindowServices& window, QObject* parent);

    // "Auto-&Format program" (Ctrl+F) at the end of the Edit menu.
    QAction* addMenuItem(QMenu* edit);
    // The command: the options dialog first in Pascal, then the format and a compile.
    void autoFormatCommand();
    // Format(useBuiltInLayout): lays out the current slot's editor with the current language's
    // formatter, with the saved options (keeping the text replaced as the stored copy) or the
    // built-in layout. True when the text changed; the caller compiles again.
    bool formatProgram(bool useBuiltInLayout);
    // The place of the compile error just recorded, or of a run-time error, marked in the editor
    // of the slot whose text was compiled.
    void markCompileError(int slot);
    void markRuntimeError(int slot, int location);

private:
    std::string editorText(int slot) const;

    Workbench& bench_;
    WindowServices& window_;
};

} // namespace skelmar::environment
