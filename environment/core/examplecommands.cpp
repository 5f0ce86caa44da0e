/*
 * Lays out built-in examples as editor text, sets up a slot for one, and exports the library as a
 * tree of files. The functions share the Workbench's settings, tables and PCode store, which
 * compiling overwrites; so exampleText() and exportLibrary() clear memo.result. The export
 * compiles each laid-out text again and then builds the file from those shared tables.
 */
#include "examplecommands.h"

#include "exportfile.h"
#include "files.h"
#include "languages.h"
#include "workbench.h"

namespace skelmar::environment {

std::string exampleText(Workbench& bench, int language, int k)
{
    const std::string source = tools::exampleSource(language, k);
    if (source.empty())
        return {};
    const std::string text = tools::builtInLayout(source, language, bench.tables, bench.settings, bench.machine.pcode());
    bench.memo.result = false; // the layout's compile overwrote the PCode store
    return text;
}

// Changes only the slot's fields and does not produce the text, which comes from exampleText(). s
// indexes progs directly, so it must be a valid slot.
void putExample(Workbench& bench, int s, int language, int k)
{
    Tprog& p = bench.progs[static_cast<size_t>(s)];
    p.name = tools::exampleName(language, k);
    p.example = k;
    p.language = language;
    bench.resetSlotFiles(s);
    p.saveLinked = p.pcodeLinked = p.imageLinked = true;
    if (bench.canvasSlot == s)
        bench.canvasSlot = 0;
}

LibraryExport exportLibrary(Workbench& bench, const std::string& homeDir, const std::string& date,
                            const std::string& time)
{
    LibraryExport report;
    const int savedLanguage = bench.settings.language;
    for (int language : {Pascal, Java, Basic, Python}) {
        const std::string folder = tools::exampleFolder(homeDir, language);
        // One language's failure is reported and the others are still exported.
        if (!makeDirectories(folder)) {
            report.messages.push_back(folder + " directory could not be created");
            continue;
        }
        // The setting and the symbol table have to change language together, before the examples
        // are laid out and compiled.
        bench.settings.language = language;
        bench.tables.symbols.useLanguage(static_cast<compiler::Language>(language));
        for (int g = 1; g <= tools::ExampleGroupCount; ++g) {
            const std::string sub = joinPath(folder, tools::groupFolderName(g));
            if (!makeDirectories(sub))
                continue;
            char letter = 'A';
            for (int k = tools::exampleGroup(g).first; k <= tools::exampleGroup(g).last; ++k) {
                const std::string text = exampleText(bench, language, k);
                if (text.empty())
                    continue;
                // The scratch slot's compile: no errors shown, nothing kept in the memo.
                bench.frontEnd(bench, text, language, false);
                ExportDetails d;
                d.name = tools::exampleName(language, k);
                d.author = LibraryAuthor;
                d.date = date;
                d.time = time;
                d.language = language;
                // programName, like the usage table and PCode below, is read from the shared
                // state, so nothing may compile between frontEnd() and the write.
                const std::string file =
                    joinPath(sub, std::string(1, letter) + "_" + bench.tables.errors.programName + ".skx");
                std::string error;
                if (writeFileBytes(file, exportFileBytes(d, bench.tables.usage, splitLines(text), bench.machine.pcode()),
                                   error))
                    report.written.push_back(file);
                else
                    report.messages.push_back(error);
                // Reached after a failed write too, but not for an example without text: if the
                // second is empty, the third gets B.
                ++letter;
            }
        }
    }
    // A skipped folder only continues the loop, so both halves of the language switch are undone
    // here in any case.
    bench.settings.language = savedLanguage;
    bench.tables.symbols.useLanguage(static_cast<compiler::Language>(savedLanguage));
    bench.memo.result = false; // the PCode store no longer holds the current program
    return report;
}

} // namespace skelmar::environment
