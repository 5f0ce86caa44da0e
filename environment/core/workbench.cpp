#include "workbench.h"

#include "frontends.h"
#include "files.h"
#include "languages.h"
#include "pcodefile.h"

namespace skelmar::environment {

Workbench::Workbench(machine::Host& h) : host(h), machine(h, settings), frontEnd(compileProgram)
{
    for (int s = 0; s < SlotCount; ++s)
        initSlot(s);
    progs[1].inUse = true;
}

void Workbench::run()
{
    machine.run(settings.traceOnRun);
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

void Workbench::putSkeleton(int s)
{
    Tprog& p = progs[static_cast<size_t>(s)];
    p.loadDir = homeDir;
    p.loadFile = "skeleton" + sourceExtension(language());
    p.saveFile.clear();
    p.pcodeFile = withExtension(p.loadFile, ".skc");
    p.imageFile = withExtension(p.loadFile, ".bmp");
    // The three other directories follow the load directory in every mode but Independent.
    if (settings.directories != 0)
        p.saveDir = p.pcodeDir = p.imageDir = p.loadDir;
    p.name = "Skeleton program";
    p.example = -1;
    p.language = language();
    p.storedCopy.clear();
    if (canvasSlot == s)
        canvasSlot = 0;
}

bool Workbench::compileNeeded(const std::string& text, bool force) const
{
    const machine::Settings& s = settings;
    return force || !memo.result || text != memo.text || language() != memo.language ||
           s.defaultKeyBuffer != memo.defaultKeyBuffer || s.turtleGlobals != memo.turtleGlobals ||
           s.initializeLocals != memo.initializeLocals || s.returnStack != memo.returnStack ||
           s.memoryControlStack != memo.memoryControlStack || s.subroutineRegister != memo.subroutineRegister ||
           s.startCanv != memo.startCanv;
}

bool Workbench::compile(const std::string& text, bool force, bool allowPCodeSave, bool reportErrors, bool thenRun)
{
    if (currentSlot == 0)
        return false;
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
    memo.defaultKeyBuffer = settings.defaultKeyBuffer;
    memo.turtleGlobals = settings.turtleGlobals;
    memo.initializeLocals = settings.initializeLocals;
    memo.referenceParams = settings.referenceParams;
    memo.returnStack = settings.returnStack;
    memo.memoryControlStack = settings.memoryControlStack;
    memo.subroutineRegister = settings.subroutineRegister;
    memo.startCanv = settings.startCanv;
    host.busyCursor(true);

    memo.result = frontEnd(*this, text, language(), reportErrors);
    if (ui)
        ui->tablesFilled();

    if (memo.result && allowPCodeSave && settings.autoPCode)
        autoSavePCode();

    host.busyCursor(false);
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
        path = joinPath(p.pcodeDir, p.pcodeFile);
    } else {
        if (!ui || !ui->choosePCodeFile(p, path) || path.empty())
            return;
        p.pcodeDir = directoryOf(path);
        p.pcodeFile = fileNameOf(path);
    }
    std::string error;
    if (!machine::writePCodeFile(path, machine.pcode(), error) && ui)
        ui->showMessage(error);
}

void Workbench::requestHalt()
{
    if (machine.state == machine::Running)
        machine.setState(machine::HaltRequested);
}

Workbench::SlotChoice Workbench::chooseSlot(bool reuseNearlyEmpty, int currentTextLength) const
{
    if (reuseNearlyEmpty && currentSlot != 0 && currentTextLength <= 2)
        return {currentSlot, false, false};
    for (int s = 1; s < SlotCount; ++s)
        if (!progs[static_cast<size_t>(s)].inUse)
            return {s, true, false};
    return {currentSlot, false, true};
}

} // namespace skelmar::environment
