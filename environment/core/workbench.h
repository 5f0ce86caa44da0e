#pragma once
// The one owner of what the main window holds for the life of the program: the settings, the
// Skelmar Machine with its PCode store and canvas, the compiler tables, the nine program slots
// and the compile memo. The main window owns one Workbench; the command-line tool and the tests
// own their own.
//
// Everything here is widget-free. What a command needs of the window beyond the machine's Host
// (the error dialog, a file dialog, the analysis grids) it asks through WorkbenchUi.

#include "compilertables.h"
#include "driver.h"
#include "emitter.h"
#include "exportfile.h"
#include "files.h"
#include "host.h"
#include "machine.h"
#include "memorydisplay.h"
#include "settings.h"
#include "stepper.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace skelmar::environment {

constexpr int SlotCount = 9; // slot 0 is the hidden scratch slot, 1..8 the editor tabs

// One program slot.
struct Tprog {
    bool inUse = false;
    std::string name;
    std::string storedCopy;
    int32_t example = 0; // built-in example 1..40, -1 for a skeleton, 0 otherwise
    int32_t language = 1;
    std::string loadDir, loadFile;
    std::string saveDir, saveFile;
    std::string pcodeDir, pcodeFile;
    std::string imageDir, imageFile;
    // Whether the save, PCode and picture directories follow loadDir in the Flexible mode; set
    // again whenever a program is put into the slot.
    bool saveLinked = true, pcodeLinked = true, imageLinked = true;
};

// What the last compile was made from, and how it went.
struct CompileMemo {
    std::string text;
    std::vector<std::string> lines; // the compiled text as lines (the export file writes them)
    bool result = false;
    int language = 0;
    compiler::CompileOptions options; // the settings the compiled code depends on
    bool referenceParams = false;     // kept, never compared
    bool analysis = true;             // whether the analysis tables were written
};

// What the compile flow asks of the window. Every answer has a harmless default, so a headless
// owner needs to implement only the error reporting.
class WorkbenchUi : public compiler::ErrorReporter {
public:
    // The analysis tables of the compile are ready to be shown.
    virtual void tablesFilled() {}
    // Asks for the file the compiled PCode is saved in automatically; false when cancelled.
    virtual bool choosePCodeFile(const Tprog& slot, std::string& path) { return false; }
};

class Workbench {
public:
    explicit Workbench(machine::Host& host);

    machine::Host& host;
    machine::Settings settings;
    machine::Machine machine;
    compiler::CompilerTables tables;
    // Steps, breakpoints and run speed; it watches a run only while it has something to do.
    Stepper stepper{machine, tables};

    std::array<Tprog, SlotCount> progs; // the program slots ("slots" is a Qt keyword)
    int currentSlot = 1; // 0 when no program is loaded
    int canvasSlot = 0;  // slot whose program last ran (its picture is on the canvas)
    CompileMemo memo;
    std::string homeDir;
    bool homeIsWritable = false;
    std::string optionsFile; // the learner's Default.sko when not the home directory's (settingspaths.h)
    WorkbenchUi* ui = nullptr;

    // The compile entry: compiles `text` in `language` into the PCode store and the tables and
    // tells whether no error was recorded. compileProgram unless a test puts its own here.
    using FrontEnd = std::function<bool(Workbench&, const std::string& text, int language, bool reportErrors)>;
    FrontEnd frontEnd;
    // Whether a compile writes the analysis tables (CompilerTables::analysis). The window and
    // every reader of the tables keep it on; `skelmarc run` and `compile` turn it off, as
    // nothing there reads them. A compile that left them out is made again once they are wanted.
    bool analysisTables = true;

    // The current language (1 Pascal, 2 Java, 3 BASIC, 4 Python); the options file records it.
    int language() const { return settings.language; }

    // Runs what the PCode store holds, with the trace-on-run setting.
    void run();

    // The PCode display mode (PCodeHex). The trace follows it too, from the instruction after
    // the change, so a learner who switches mid-run reads the same numbers in both.
    void setPCodeHex(bool on);

    // The Memory tab's grids as of the last refresh: a DUMP during the run, else the run's end
    // (whatever the host shows, and `skelmarc run --memory`, read them from here).
    compiler::MemoryGrid memoryStack, memoryHeap;
    bool hiddenMemory = false; // the grid starts at -100 instead of 0
    // Fills the grids from the machine now; the host calls it when the machine asks.
    void refreshMemoryDisplay();

    // Slot s as the window creates it: free, nameless, Pascal, no files.
    void initSlot(int s);
    // The slot's four directories become the home directory and its file names empty.
    void resetSlotFiles(int s);

    // ---- what putting a program into a slot, or saving it, does to the slot's fields (the
    // window fills the editor)

    // An empty "(new program)" in the current language.
    void newProgram(int s);
    // The skeleton of the current language (skeletonText()).
    void putSkeleton(int s);
    // A file opened into the slot; the current language is already the file's own.
    void openedFile(int s, const std::string& path, bool fromExampleFolder, const LoadedProgram& program);

    // Whether a directory with this link flag follows loadDir (or saveDir) in the current mode.
    bool follows(bool linked) const;
    // The save, PCode and picture directories that follow loadDir become loadDir.
    void followLoadDirectory(Tprog& p) const;
    // A directory to use for the slot: `dir`, or when it is empty the slot's loadDir, or the home
    // directory.
    std::string directoryFor(int s, const std::string& dir) const;
    // Where "Save program" writes without asking; empty when the slot has no save file yet.
    std::string savePath(int s) const;
    // After the source was written to `path`; `renaming` for "Save As".
    void sourceSaved(int s, const std::string& path, bool renaming);
    // The file the compiled PCode is saved in automatically was chosen.
    void pcodeFileChosen(int s, const std::string& path);
    // The slot whose picture a saved canvas is: the canvas slot, else the current slot (0: none).
    int pictureSlot() const;
    void pictureSaved(int s, const std::string& path);
    // Independent 0, Linked 1, Flexible 2; choosing Flexible links every directory again.
    void setDirectoryMode(int mode);

    // What the export details dialog starts with for slot s (after a compile): the slot name or
    // the program's declared name, USERNAME, today's date and the time, the compiled language.
    ExportDetails exportDetails(int s) const;
    // Writes the export file of the last compile: its text, its usage table and its PCode.
    bool writeExport(const std::string& path, const ExportDetails& details, std::string& error);

    // Whether the editor text `text` of the current slot must be compiled.
    bool compileNeeded(const std::string& text, bool force) const;

    // The compile decision: compiles the current slot's text when needed and returns whether
    // the program is compiled without error. With `thenRun` a successful compile leaves the
    // machine in the compiling state, so that nothing can start in between until the caller
    // has started the interpreter.
    bool compile(const std::string& text, bool force, bool allowPCodeSave, bool reportErrors, bool thenRun = false);

    // The halt request of the RUN button and the Halt command: only a running program is asked.
    void requestHalt();

    // Which slot a program about to be created or loaded goes into. `currentTextLength` is the
    // length of the current slot's editor text.
    struct SlotChoice {
        int slot = 0;            // the slot to fill
        bool newTab = false;     // a free slot: its tab is to be shown and made current
        bool askDiscard = false; // all eight are in use: the current program must be discarded
    };
    SlotChoice chooseSlot(bool reuseNearlyEmpty, int currentTextLength) const;

private:
    void autoSavePCode();
};

} // namespace skelmar::environment
