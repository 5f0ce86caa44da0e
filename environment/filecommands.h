#pragma once
// The File menu's program commands (new, skeleton, open, save, save as, export, close, the
// canvas picture, checking against a task) and the Compile menu's PCode file. What they do to a
// slot's fields and what they write is decided in the Workbench and the core's file code; here
// are the dialogs and the editor. It keeps the folder the learner last chose a file in.

#include "files.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace skelmar::environment {

class EditorCommands;
class WindowServices;
class Workbench;

class FileCommands : public QObject {
    Q_OBJECT
public:
    FileCommands(Workbench& bench, WindowServices& window, QObject* parent);
    // Told of every program opened or saved under a new name (the recent programs).
    void setEditorCommands(EditorCommands* editor) { editorCommands_ = editor; }

    // The File menu's items down to "Check against task..."; returns those enabled only while
    // the machine is idle.
    std::vector<QAction*> addMenuItems(QMenu* file);

    void newProgram();
    void skeletonProgram();
    void openProgram();
    // Loads a file into the current slot; an example folder's file keeps no file names, so that
    // a later save asks for one. False when nothing was loaded.
    bool openFile(const QString& path, bool fromExampleFolder = false);
    // A compiled PCode file loaded into the machine for RUN, in a slot of its own name with an
    // empty editor; false with a message when it cannot be read.
    bool loadCompiled(const QString& path);
    static bool isCompiledFile(const QString& path);
    // Whether a file chosen as a program source is not one (a compiled file, binary data); the
    // message naming it has been shown then.
    bool refusesAsSource(const QString& path);
    bool saveProgram();
    bool saveProgramAs();
    void exportProgram();
    void savePCode();
    void savePicture();
    void copyCanvas();

    // The file dialog of a kind, starting in `dir` with `name`; the chosen path, or nothing.
    std::optional<QString> fileDialog(FileKind kind, const std::string& dir, const std::string& name);

private:
    // Where a dialog for the learner's own files starts when the slot has no folder of its own.
    QString startFolder() const;
    bool writeSource(int slot, const std::string& path, bool renaming);

    Workbench& bench_;
    WindowServices& window_;
    EditorCommands* editorCommands_ = nullptr;
    QString lastFolder_; // the folder of the last file chosen in such a dialog
};

} // namespace skelmar::environment
