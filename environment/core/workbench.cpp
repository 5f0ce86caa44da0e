/*
 * Carries out the widget-free side of the main window's commands: it prepares program slots, works
 * out where their files go, decides whether a compile is due, and runs or exports the result.
 * Opening, creating or saving a program rewrites its slot's fields, and the directory mode
 * together with the slot's link flags settles which directories move along. A compile records its
 * text, language and options in the memo, fills the tables and the PCode store through the front
 * end, and may then save the PCode. Running and exporting use what that compile left behind, so
 * the compile has to come first.
 */
#include "workbench.h"

#include "frontends.h"
#include "files.h"
#include "languages.h"
#include "pcodefile.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <langinfo.h>
#include <locale.h>

namespace skelmar::environment {

namespace {

// An environment text (UTF-8) as the 8-bit code page; characters beyond it become "?".
std::string latin1FromUtf8(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // A sequence that would run past the end of the text also gives "?"; without this test the
        // loop below would read beyond it.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out += '?';
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
        // further bytes. The bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9, which fits one
        // output byte.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            ok = ok && (n & 0xC0) == 0x80;
            c = (c << 6) | (n & 0x3F);
        }
        // Step over one byte, not the whole sequence, so that a good character after a broken lead
        // byte is still read: C3 41 gives "?A".
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        out += c <= 0xFF ? static_cast<char>(c) : '?';
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// The current date or time in the user's locale's own format (LC_TIME, else the C one).
std::string localNow(nl_item format)
{
    const std::time_t t = std::time(nullptr);
    std::tm tm {};
    ::localtime_r(&t, &tm);
    // A separate locale object leaves the process-wide locale untouched. newlocale returns null
    // when the environment names a locale that is not installed; if the C locale fails too, the
    // zeroed buffer gives an empty text.
    locale_t loc = ::newlocale(LC_TIME_MASK, "", nullptr);
    if (loc == nullptr)
        loc = ::newlocale(LC_TIME_MASK, "C", nullptr);
    char buffer[128] = {};
    if (loc != nullptr) {
        ::strftime_l(buffer, sizeof buffer, ::nl_langinfo_l(format, loc), &tm, loc);
        ::freelocale(loc);
    }
    return latin1FromUtf8(buffer);
}

} // namespace

// Relies on the member order in the class: settings comes before machine, and machine and tables
// before stepper, because each is handed to the later one's initialiser. Slot 1 starts in use to
// match the initial currentSlot.
Workbench::Workbench(machine::Host& h) : host(h), machine(h, settings), frontEnd(compileProgram)
{
    for (int s = 0; s < SlotCount; ++s)
        initSlot(s);
    progs[1].inUse = true;
}

void Workbench::run()
{
    machine.hexDisplay = settings.pcodeHex;
    stepper.runStarts();
    machine.run(settings.traceOnRun);
    stepper.runEnded();
}

void Workbench::setPCodeHex(bool on)
{
    settings.pcodeHex = on;
    machine.hexDisplay = on;
}

void Workbench::refreshMemoryDisplay()
{
    compiler::refreshMemoryDisplay(machine, tables.symbols, hiddenMemory, memoryStack, memoryHeap);
}

void Workbench::initSlot(int s)
{
    progs[static_cast<size_t>(s)] = Tprog{};
}

void Workbench::resetSlotFiles(int s)
{
    Tprog& p = progs[static_cast<size_t>(s)];
    p.loadFile.clear();
    p.saveFile.clear();
    p.pcodeFile.clear();
    p.imageFile.clear();
    p.loadDir = p.saveDir = p.pcodeDir = p.imageDir = homeDir;
}

void Workbench::newProgram(int s)
{
    Tprog& p = progs[static_cast<size_t>(s)];
    p.name = "(new program)";
    p.storedCopy.clear();
    p.example = 0;
    p.language = language();
    resetSlotFiles(s);
    p.saveLinked = p.pcodeLinked = p.imageLinked = true;
    // The picture on the canvas no longer belongs to this slot's program, so pictureSlot falls
    // back to the current slot.
    if (canvasSlot == s)
        canvasSlot = 0;
}

void Workbench::putSkeleton(int s)
{
    Tprog& p = progs[static_cast<size_t>(s)];
    p.loadDir = homeDir;
    p.loadFile = "skeleton" + sourceExtension(language());
    // With no save name savePath returns an empty path, so the skeleton has no file to be saved to
    // without asking.
    p.saveFile.clear();
    p.pcodeFile = withExtension(p.loadFile, ".skc");
    p.imageFile = withExtension(p.loadFile, ".bmp");
    p.saveLinked = p.pcodeLinked = p.imageLinked = true;
    followLoadDirectory(p);
    p.name = "Skeleton program";
    p.example = -1;
    p.language = language();
    p.storedCopy.clear();
    if (canvasSlot == s)
        canvasSlot = 0;
}

void Workbench::openedFile(int s, const std::string& path, bool fromExampleFolder, const LoadedProgram& program)
{
    Tprog& p = progs[static_cast<size_t>(s)];
    p.saveLinked = p.pcodeLinked = p.imageLinked = true;
    if (fromExampleFolder) {
        // A later save asks for a name instead of writing into the example folders.
        resetSlotFiles(s);
    } else {
        p.loadDir = directoryOf(path);
        p.loadFile = fileNameOf(path);
        p.saveFile = withExtension(p.loadFile, sourceExtension(language()));
        p.pcodeFile = withExtension(p.loadFile, ".skc");
        p.imageFile = withExtension(p.loadFile, ".bmp");
        followLoadDirectory(p);
    }
    if (canvasSlot == s)
        canvasSlot = 0;
    p.name = program.hasName ? program.name : withExtension(p.loadFile, "");
    p.example = 0;
    p.language = language();
    p.storedCopy.clear();
}

// Call it after loadDir has its new value. In the Independent mode it changes nothing, so the
// three directories keep what the slot held before.
void Workbench::followLoadDirectory(Tprog& p) const
{
    if (follows(p.saveLinked))
        p.saveDir = p.loadDir;
    if (follows(p.pcodeLinked))
        p.pcodeDir = p.loadDir;
    if (follows(p.imageLinked))
        p.imageDir = p.loadDir;
}

bool Workbench::follows(bool linked) const
{
    const auto mode = static_cast<machine::DirectoryMode>(settings.directories);
    return mode == machine::DirectoryMode::Linked || (mode == machine::DirectoryMode::Flexible && linked);
}

std::string Workbench::directoryFor(int s, const std::string& dir) const
{
    if (!dir.empty())
        return dir;
    const Tprog& p = progs[static_cast<size_t>(s)];
    return p.loadDir.empty() ? homeDir : p.loadDir;
}

std::string Workbench::savePath(int s) const
{
    const Tprog& p = progs[static_cast<size_t>(s)];
    if (p.saveFile.empty())
        return {};
    return joinPath(directoryFor(s, p.saveDir), p.saveFile);
}

void Workbench::sourceSaved(int s, const std::string& path, bool renaming)
{
    Tprog& p = progs[static_cast<size_t>(s)];
    if (renaming) {
        p.loadFile.clear();
        p.saveDir = directoryOf(path);
        p.saveFile = fileNameOf(path);
        p.pcodeFile = withExtension(p.saveFile, ".skc");
        p.imageFile = withExtension(p.saveFile, ".bmp");
        // Compared before the next statement can move loadDir, so the flag tells whether the
        // program left the directory it was loaded from. In the Linked mode loadDir then moves
        // too, which keeps all four directories the same.
        p.saveLinked = sameDirectory(p.saveDir, p.loadDir);
        if (settings.directories == static_cast<int>(machine::DirectoryMode::Linked))
            p.loadDir = p.saveDir;
        p.name = p.saveFile;
    } else if (p.saveDir.empty()) {
        p.saveDir = directoryOf(path);
    }
    // After a save these follow saveDir, not loadDir. In the Flexible mode, a program loaded from
    // A and saved as a file in B gets saveLinked false, yet a still linked pcodeDir becomes B.
    if (follows(p.pcodeLinked))
        p.pcodeDir = p.saveDir;
    if (follows(p.imageLinked))
        p.imageDir = p.saveDir;
}

void Workbench::pcodeFileChosen(int s, const std::string& path)
{
    Tprog& p = progs[static_cast<size_t>(s)];
    p.pcodeDir = directoryOf(path);
    p.pcodeFile = fileNameOf(path);
    p.pcodeLinked = sameDirectory(p.pcodeDir, p.loadDir);
}

int Workbench::pictureSlot() const { return canvasSlot != 0 ? canvasSlot : currentSlot; }

void Workbench::pictureSaved(int s, const std::string& path)
{
    Tprog& p = progs[static_cast<size_t>(s)];
    p.imageDir = directoryOf(path);
    p.imageFile = fileNameOf(path);
    // The flag counts only in the Flexible mode, and setDirectoryMode sets it again on entering
    // that mode.
    if (settings.directories == static_cast<int>(machine::DirectoryMode::Flexible))
        p.imageLinked = sameDirectory(p.imageDir, p.loadDir);
}

void Workbench::setDirectoryMode(int mode)
{
    settings.directories = mode;
    // Only the flags change here; the directories themselves move at the next load or save that
    // follows them.
    if (mode == static_cast<int>(machine::DirectoryMode::Flexible))
        for (Tprog& p : progs)
            p.saveLinked = p.pcodeLinked = p.imageLinked = true;
}

ExportDetails Workbench::exportDetails(int s) const
{
    ExportDetails d;
    const Tprog& p = progs[static_cast<size_t>(s)];
    d.name = p.name.empty() || p.name == "(new program)" ? tables.errors.programName : p.name;
    const char* author = std::getenv("USERNAME");
    if (author == nullptr || author[0] == '\0')
        author = std::getenv("USER"); // what USERNAME is called outside Windows
    d.author = latin1FromUtf8(author ? author : "");
    d.date = localNow(D_FMT);
    d.time = localNow(T_FMT);
    // Taken from the memo, because the current language may have been switched since the compile.
    d.language = memo.language;
    return d;
}

bool Workbench::writeExport(const std::string& path, const ExportDetails& details, std::string& error)
{
    return writeFileBytes(path, exportFileBytes(details, tables.usage, memo.lines, machine.pcode()), error);
}

bool Workbench::compileNeeded(const std::string& text, bool force) const
{
    // A failed compile is always repeated, even for the same text. The analysis test works one
    // way: a memo with tables also serves a caller that does not want them, but not the reverse.
    return force || !memo.result || text != memo.text || language() != memo.language ||
           compiler::CompileOptions::from(settings) != memo.options || (analysisTables && !memo.analysis);
}

bool Workbench::compile(const std::string& text, bool force, bool allowPCodeSave, bool reportErrors, bool thenRun)
{
    if (currentSlot == 0)
        return false;
    // Reaching the return means the memo holds a success. The machine state is not touched and no
    // PCode is saved on this path, even with thenRun.
    if (!compileNeeded(text, force))
        return memo.result;

    memo.text = text;
    memo.lines = splitLines(text);
    if (text.empty()) {
        // Never leave the previous program's PCode looking compiled against an empty editor.
        memo.result = false;
        return false;
    }

    machine.setState(machine::Compiling);
    memo.language = language();
    memo.options = compiler::CompileOptions::from(settings);
    memo.referenceParams = settings.referenceParams;
    memo.analysis = analysisTables;
    // Must be set before the front end runs, as it tells the tables whether to keep the analysis.
    tables.analysis = analysisTables;
    host.busyCursor(true);

    memo.result = frontEnd(*this, text, language(), reportErrors);
    if (ui)
        ui->tablesFilled();

    if (memo.result && allowPCodeSave && settings.autoPCode)
        autoSavePCode();

    host.busyCursor(false);
    // Idle is set before events are processed, so a command handled there does not find the
    // machine still compiling.
    if (!(thenRun && memo.result)) {
        machine.setState(machine::Idle);
        host.processEvents();
    }
    return memo.result;
}

void Workbench::autoSavePCode()
{
    Tprog& p = progs[static_cast<size_t>(currentSlot)];
    std::string path;
    if (!p.pcodeFile.empty()) {
        path = joinPath(directoryFor(currentSlot, p.pcodeDir), p.pcodeFile);
    } else {
        // Without a window, or when the dialog is cancelled, nothing is written and the compile
        // still counts as successful.
        if (!ui || !ui->choosePCodeFile(p, path) || path.empty())
            return;
        pcodeFileChosen(currentSlot, path);
    }
    std::string error;
    if (!machine::writePCodeFile(path, machine.pcode(), error) && ui)
        ui->showMessage(error);
}

void Workbench::requestHalt()
{
    // A machine left in the compiling state by thenRun is not running yet, so a request at that
    // moment is dropped.
    if (machine.state == machine::Running)
        machine.setState(machine::HaltRequested);
}

Workbench::SlotChoice Workbench::chooseSlot(bool reuseNearlyEmpty, int currentTextLength) const
{
    // A text of at most two characters counts as nearly empty, so the current slot is refilled
    // without asking.
    if (reuseNearlyEmpty && currentSlot != 0 && currentTextLength <= 2)
        return {currentSlot, false, false};
    // Starts at 1 to pass over the scratch slot and takes the lowest free one: with 1 and 3 in use
    // it gives 2. The slot is not marked here; that is left to the caller.
    for (int s = 1; s < SlotCount; ++s)
        if (!progs[static_cast<size_t>(s)].inUse)
            return {s, true, false};
    return {currentSlot, false, true};
}

} // namespace skelmar::environment
