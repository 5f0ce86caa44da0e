// skelmarc: the Skelmar compilers and machine without a window, for batch work and scripts.

#include "canvas.h"
#include "check/casechild.h"
#include "check/checkcommand.h"
#include "driver.h"
#include "examplecommands.h"
#include "fileio.h"
#include "files.h"
#include "formatter.h"
#include "gridtext.h"
#include "headless_host.h"
#include "languages.h"
#include "memorydisplay.h"
#include "optionsfile.h"
#include "pcodefile.h"
#include "runview.h"
#include "settings.h"
#include "stdoutput.h"
#include "travel.h"
#include "version.h"
#include "workbench.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using skelmar::cli::HeadlessHost;
using skelmar::environment::Workbench;
using skelmar::machine::Machine;

enum Exit {
    Ok = 0,
    CompileError = 1,
    RunError = 2,
    Stopped = 3,
    Usage = 64,
    FileError = 66,  // a file that cannot be read or is not what its name says
    Incomplete = 70, // an incomplete installation
    WriteError = 74, // a write that failed; nothing truncated or replaced
    Interrupted = 128,
};

// The usage text in pieces, so that `skelmarc COMMAND --help` can show its own part.
const char* const usageHead = "usage: skelmarc COMMAND FILE [options]      (skelmarc COMMAND --help for one command)\n\n";
const char* const runHelp =
    "  run FILE [options]\n"
    "                  compile a program (or load a .skc file) and run it; the output pane's\n"
    "                  text goes to standard output\n"
    "      --trace FILE       write the trace lines to FILE\n"
    "      --max-cycles N     stop after N instructions (exit status 3)\n"
    "      --seed N           repeatable random numbers\n"
    "      --virtual-time     waits return at once and advance a virtual clock\n"
    "      --input TEXT       characters typed into the key buffer (\\n types Return); standard\n"
    "                         input is typed in line by line when the program waits for input\n"
    "      --canvas OUT       save the final canvas as OUT.bmp or OUT.png\n"
    "      --memory FILE      write the memory display's grids as text to FILE\n"
    "      --break LINE       pause where source line LINE begins (repeatable)\n"
    "      --at CYCLE         record the run, then write the state at the first line end at or\n"
    "                         after CYCLE (output, --memory, --canvas, --trace), as --max-cycles\n"
    "                         would have stopped it\n"
    "      --exact            with --at: the state right after the CYCLE-th instruction, which\n"
    "                         may lie inside a line\n"
    "      --step-back        record the run, then step back from its end (or --at) to its start,\n"
    "                         one line per source line as --step writes them, last first\n"
    "      --step             pause where each source line begins\n"
    "      --step-over        the same, but a call runs to its return\n"
    "                         each pause writes \"line L: name=value, ...\" (the variables in\n"
    "                         scope) to standard error and the run goes on at once\n"
    "      --speed S          full, fast, slow or second (one line per second): the pause\n"
    "                         between source lines (with --virtual-time on the virtual clock)\n";
const char* const compileHelp =
    "  compile FILE [-o OUT.skc]\n"
    "                  compile only and write the compiled PCode file (default: FILE with the\n"
    "                  extension .skc)\n";
const char* const tableHelp =
    "  table NAME FILE compile, then print analysis table NAME (Lexemes, Comments, Variables,\n"
    "                  Subroutines, PCodeAD, PCodeAH, PCodeND, PCodeNH, Usage): its header line,\n"
    "                  then each row\n"
    "      --csv              print the table as its grid in the window shows it, in CSV, as\n"
    "                         the window's table printing writes it to a CSV file\n";
const char* const exportHelp =
    "  export FILE -o OUT.skx\n"
    "                  compile, then write the export/upload file: the program's name,\n"
    "                  author (USERNAME), date, time, language, command usage, text and PCode\n";
const char* const exampleHelp =
    "  example LANG N  print built-in example N (1-40) of pascal, basic, python or java as the window\n"
    "                  loads it\n"
    "  example LANG --list\n"
    "                  list the examples of a language: number|group|name\n";
const char* const formatHelp =
    "  format FILE [--builtin-layout]\n"
    "                  print the program as the autoformatter lays it out, with the saved\n"
    "                  autoformat options (--options, --set) or the built-in examples' layout;\n"
    "                  a program that does not compile is formatted up to its error's line\n"
    "                  and the error shown (exit status 1)\n";
const char* const commonHelp =
    "\n"
    "FILE is a program source (.skp Pascal, .skb BASIC, .sky Python, .skj Java), an export file (.skx)\n"
    "or, for run, a compiled PCode file (.skc); the language comes from the extension (for an\n"
    "export file from its header) unless --language is given. FILE - reads a program source\n"
    "from standard input (give --language). An option's value follows it or is joined to it\n"
    "(--seed 3, --seed=3); -- ends the options.\n"
    "\n"
    "options of every command:\n"
    "  --language L       pascal, basic, python or java, whatever the extension says\n"
    "  --options FILE.sko the settings of an options file, read as the window reads it\n"
    "  --set KEY=VALUE    any setting by its options-file key (several apply in order,\n"
    "                     after --options)\n"
    "  --version          print the version and exit\n"
    "\n"
    "exit status: 0 ran to its end, 1 compile error, 2 run-time error or overflow stop,\n"
    "3 stopped by --max-cycles or waiting for input that never comes, 64 wrong usage,\n"
    "66 a file that cannot be read or is not what its name says, 70 an incomplete\n"
    "installation, 74 a write that failed (the old file is left whole), 130/143 stopped by\n"
    "SIGINT/SIGTERM after writing out what the program wrote\n";

// The whole text, or the part of one command.
std::string usageFor(const std::string& command)
{
    std::string text = usageHead;
    const bool all = command.empty();
    if (all || command == "run")
        text += runHelp;
    if (all || command == "compile")
        text += compileHelp;
    if (all || command == "table")
        text += tableHelp;
    if (all || command == "export")
        text += exportHelp;
    if (all || command == "example")
        text += exampleHelp;
    if (all || command == "format")
        text += formatHelp;
    if (all || command == "check")
        text += skelmar::check::checkHelp;
    return text + commonHelp;
}

// A usage error is one line, and the way to the whole text.
int usage(const std::string& problem)
{
    std::cerr << "skelmarc: " << problem << "\nsee skelmarc --help\n";
    return Usage;
}

// The name a message gives FILE: "-" is the program read from standard input.
std::string shownName(const std::string& file)
{
    return file == "-" ? "standard input" : file;
}

std::string lowerExtension(const std::string& path)
{
    // A dot before the last slash belongs to a folder name: "v1.2/prog" has no extension, while
    // "v1.2/Prog.SKC" gives ".skc". Both kinds of slash are recognised.
    const auto slash = path.find_last_of("/\\");
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string e = path.substr(dot);
    // std::tolower is undefined for negative values, which a plain char can hold for bytes above
    // 127; the cast to unsigned char prevents that.
    for (char& c : e)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

struct Options {
    std::string command;
    std::string file;
    std::string table;
    std::string out;
    int language = 0; // 0: from the extension
    std::string trace, canvas, memory;
    std::string optionsFile;
    std::string input;
    bool haveInput = false;
    uint64_t maxCycles = 0;
    bool haveSeed = false;
    uint32_t seed = 0;
    bool virtualTime = false;
    bool list = false; // example --list
    bool builtinLayout = false;
    bool csv = false;
    std::vector<std::pair<std::string, std::string>> sets;
    std::vector<int> breakpoints;
    int step = 0; // 1 --step, 2 --step-over
    int speed = 0; // Stepper::Speed
    skelmar::cli::TravelRequest travel; // --at, --step-back

};

// Accepts decimal digits only, so a sign or a space is refused, and leaves v untouched on failure.
bool parseUnsigned(const std::string& s, uint64_t& v)
{
    // The largest number of 19 digits, 9999999999999999999, is below the 64-bit limit of
    // 18446744073709551615, so std::stoull cannot throw here. A text of 20 digits is refused even
    // when it begins with zeros.
    if (s.empty() || s.size() > 19 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    v = std::stoull(s);
    return true;
}

// Turns the text of --input into key characters, where Return is a carriage return. The shell
// argument ab\n, with a backslash and an n, becomes a, b and Return.
std::string unescapeInput(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (s[i] == '\\' && i + 1 < s.size()) {
            // Any other escaped character stands for itself, so two backslashes type one.
            const char n = s[++i];
            out += n == 'n' || n == 'r' ? '\r' : n == 't' ? '\t' : n;
        } else {
            // A real newline inside the argument types Return too.
            out += s[i] == '\n' ? '\r' : s[i];
        }
    }
    return out;
}

bool isCommand(const std::string& w)
{
    return w == "run" || w == "compile" || w == "table" || w == "export" || w == "format" || w == "example" ||
           w == "check";
}

int languageNumber(const std::string& l)
{
    return l == "pascal" ? 1 : l == "java" ? 2 : l == "basic" ? 3 : l == "python" ? 4 : 0;
}

int parse(int argc, char** argv, Options& o)
{
    // --help and --version win wherever they stand, so that a half-written command line still
    // shows how to finish it.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--")
            break;
        if (a == "--version") {
            std::cout << "skelmarc " SKELMAR_VERSION "\n";
            std::exit(Ok);
        }
        if (a == "--help" || a == "-h") {
            // The command, when one was named before or after the option.
            std::string command;
            for (int k = 1; k < argc && command.empty(); ++k)
                if (isCommand(argv[k]))
                    command = argv[k];
            std::cout << usageFor(command);
            std::exit(Ok);
        }
    }

    CLI::App app{"skelmarc"};
    app.set_help_flag();
    app.allow_extras(); // reported below as "unknown option", in our words
    app.positionals_at_end(false);
    std::vector<std::string> positional;
    app.add_option("words", positional);

    // Every option with a value is read as text and judged here, so that each complaint says
    // what the option needs; `what` is that complaint.
    struct Valued {
        const char* name;
        const char* what;
        bool repeats;
        std::vector<std::string> values;
    };
    Valued valued[] = {
        {"--trace", "--trace needs a file name", false, {}},
        {"--canvas", "--canvas needs a file name", false, {}},
        {"--memory", "--memory needs a file name", false, {}},
        {"--options", "--options needs a file name", false, {}},
        {"-o", "-o needs a file name", false, {}},
        {"--language", "--language takes pascal, basic, python or java", false, {}},
        {"--input", "--input needs a text", true, {}},
        {"--max-cycles", "--max-cycles needs a positive number", false, {}},
        {"--seed", "--seed needs a number", false, {}},
        {"--break", "--break needs a source line number", true, {}},
        {"--at", "--at needs a cycle count", false, {}},
        {"--speed", "--speed takes full, fast, slow or second", false, {}},
        {"--set", "--set needs KEY=VALUE", true, {}},
    };
    for (Valued& v : valued) {
        // One value each time the option is given: a second word is the next positional.
        app.add_option(v.name, v.values)
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
    bool stepBack = false, step = false, stepOver = false, exact = false;
    app.add_flag("--list", o.list);
    app.add_flag("--exact", exact);
    app.add_flag("--step-back", stepBack);
    app.add_flag("--step", step);
    app.add_flag("--step-over", stepOver);
    app.add_flag("--virtual-time", o.virtualTime);
    app.add_flag("--builtin-layout", o.builtinLayout);
    app.add_flag("--csv", o.csv);

    std::vector<std::string> args;
    for (int i = argc - 1; i >= 1; --i)
        args.emplace_back(argv[i]);
    try {
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        // A value missing at the end of the line, or a flag given one.
        const std::string message = e.what();
        for (const Valued& v : valued) {
            const std::string name = v.name;
            if (message.compare(0, name.size() + 1, name + ":") == 0 ||
                message.find(" " + name + ":") != std::string::npos)
                return usage(v.what);
        }
        return usage(message);
    }
    bool optionsEnded = false; // after "--" every word is a file or a name
    for (const std::string& extra : app.remaining()) {
        if (extra == "--" && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && extra.size() > 1 && extra[0] == '-')
            return usage("unknown option " + extra.substr(0, extra.find('=')));
        positional.push_back(extra);
    }
    auto value = [&](const char* name) -> const std::vector<std::string>& {
        for (const Valued& v : valued)
            if (std::string(v.name) == name)
                return v.values;
        std::abort();
    };
    auto last = [&](const char* name, std::string& out) {
        if (!value(name).empty())
            out = value(name).back();
    };
    last("--trace", o.trace);
    last("--canvas", o.canvas);
    last("--memory", o.memory);
    last("--options", o.optionsFile);
    last("-o", o.out);
    for (const Valued& v : valued)
        for (const std::string& s : v.values)
            if (s.empty() && std::string(v.name) != "--input")
                return usage(v.what);
    if (!value("--language").empty()) {
        o.language = languageNumber(value("--language").back());
        if (o.language == 0)
            return usage("--language takes pascal, basic, python or java");
    }
    for (const std::string& s : value("--input")) {
        o.input += unescapeInput(s);
        o.haveInput = true;
    }
    if (!value("--max-cycles").empty() &&
        (!parseUnsigned(value("--max-cycles").back(), o.maxCycles) || o.maxCycles == 0))
        return usage("--max-cycles needs a positive number");
    if (!value("--seed").empty()) {
        uint64_t s;
        if (!parseUnsigned(value("--seed").back(), s))
            return usage("--seed needs a number");
        o.seed = static_cast<uint32_t>(s);
        o.haveSeed = true;
    }
    for (const std::string& s : value("--break")) {
        uint64_t n;
        if (!parseUnsigned(s, n) || n == 0 || n > 1000000)
            return usage("--break needs a source line number");
        o.breakpoints.push_back(static_cast<int>(n));
    }
    if (!value("--at").empty()) {
        if (!parseUnsigned(value("--at").back(), o.travel.at))
            return usage("--at needs a cycle count");
        o.travel.haveAt = true;
    }
    o.travel.stepBack = stepBack;
    if (exact && !o.travel.haveAt)
        return usage("--exact goes with --at");
    o.travel.exact = exact;
    // The later of --step and --step-over wins, as each one given replaces the other.
    if (step || stepOver) {
        int lastStep = 0;
        for (int i = 1; i < argc; ++i)
            if (std::string(argv[i]) == "--step")
                lastStep = 1;
            else if (std::string(argv[i]) == "--step-over")
                lastStep = 2;
        o.step = lastStep ? lastStep : step ? 1 : 2;
    }
    if (!value("--speed").empty()) {
        static const char* const speeds[] = {"full", "fast", "slow", "second"};
        const auto* found = std::find(std::begin(speeds), std::end(speeds), value("--speed").back());
        if (found == std::end(speeds))
            return usage("--speed takes full, fast, slow or second");
        o.speed = static_cast<int>(found - std::begin(speeds));
    }
    for (const std::string& s : value("--set")) {
        if (s.find('=') == std::string::npos)
            return usage("--set needs KEY=VALUE");
        o.sets.emplace_back(s.substr(0, s.find('=')), s.substr(s.find('=') + 1));
    }
    // A picture in a format it cannot write would be a bitmap under a misleading name.
    if (!o.canvas.empty()) {
        const std::string ext = lowerExtension(o.canvas);
        if (ext != ".bmp" && ext != ".png")
            return usage(ext.empty() ? "--canvas writes .bmp or .png pictures; " + o.canvas + " has no extension"
                                     : "--canvas writes .bmp or .png pictures, not " + ext);
    }

    if (positional.empty())
        return usage("no command given");
    o.command = positional[0];
    if (o.command == "table") {
        if (positional.size() != 3)
            return usage("table takes a table name and one file");
        o.table = positional[1];
        o.file = positional[2];
    } else if (o.command == "example") {
        if (positional.size() != (o.list ? 2u : 3u))
            return usage("example takes a language and a number, or a language and --list");
        o.language = languageNumber(positional[1]);
        if (o.language == 0)
            return usage("example takes pascal, basic, python or java");
        if (!o.list)
            o.table = positional[2]; // the example's number
        return Ok;
    } else {
        if (o.command != "run" && o.command != "compile" && o.command != "export" && o.command != "format")
            return usage("unknown command " + o.command);
        if (positional.size() != 2)
            return usage(o.command + " takes one file");
        o.file = positional[1];
        if (o.command == "export" && o.out.empty())
            return usage("export needs -o OUT.skx");
    }
    if (o.file == "-") {
        if (o.language == 0)
            return usage("- reads the program from standard input: name its language with --language");
        if (o.command == "compile" && o.out.empty())
            return usage("compile - needs -o OUT.skc: a program from standard input has no name to give it");
    }
    return Ok;
}

// Compile errors as the window's one-line error box shows them, then the rebuilt line.
// A line naming the file comes first, so that a loop over a class's folder can tell which
// program failed.
class CliUi : public skelmar::environment::WorkbenchUi {
public:
    std::string file;
    void showErrorDialog(const skelmar::compiler::ErrorDialog& d) override
    {
        if (!file.empty())
            std::cerr << "skelmarc: " << shownName(file) << ": compile error\n";
        std::cerr << d.errorBox << '\n';
        if (!d.excerpt.empty())
            std::cerr << d.excerpt << (d.excerpt.back() == '\n' ? "" : "\n");
    }
    void showMessage(const std::string& text) override { std::cerr << text << '\n'; }
};

// The program a pipe gives for "-": read as a source file is, to its end.
bool readStandardInput(skelmar::environment::LoadedProgram& program, std::string& error)
{
    namespace env = skelmar::environment;
    std::string bytes;
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        bytes.append(buffer, n);
        if (bytes.size() > env::SourceReadLimit) {
            error = "longer than a program source may be (16 MiB)";
            return false;
        }
    }
    if (std::ferror(stdin)) {
        error = "cannot be read";
        return false;
    }
    std::string_view text(bytes);
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    program = env::LoadedProgram{};
    program.lines = env::splitLines(text);
    env::trimEmptyLines(program.lines);
    return true;
}

// One headless workbench with the command's settings applied.
struct Session {
    HeadlessHost host;
    // Declared after host because it is built with a reference to it; members are constructed in
    // the order of their declaration and destroyed in reverse.
    Workbench bench{host};
    CliUi ui;
    // Stays empty when a .skc file was loaded. runCommand and watchRun use that to tell that there
    // are no source lines to show.
    std::string text; // the program source, when FILE is one

    Session()
    {
        // The bench, the host and the refresh function now hold pointers into this object, so a
        // Session has to stay where it was made and must not be copied.
        bench.ui = &ui;
        // The host reads the machine's cycle count for its virtual clock and types into its key
        // buffer. Without this pointer the clock would move only with waits, and queued input
        // would never be typed.
        host.machine = &bench.machine;
        host.memoryRefresh = [this] { bench.refreshMemoryDisplay(); };
    }

    // The options file first, then each --set in turn.
    int applySettings(const Options& o)
    {
        if (!o.optionsFile.empty()) {
            std::string error;
            int recognised = 0;
            if (!skelmar::environment::readOptionsFile(o.optionsFile, bench.settings, error, &recognised)) {
                std::cerr << "skelmarc: " << error << '\n';
                return FileError;
            }
            // The reader passes over lines it does not know; a file without a single known one
            // was never an options file, and running on defaults would hide the mistake.
            if (recognised == 0) {
                std::cerr << "skelmarc: " << o.optionsFile << ": not an options file (no setting in it is known)\n";
                return FileError;
            }
        }
        for (const auto& [key, value] : o.sets) {
            const std::string problem = skelmar::machine::assignSetting(bench.settings, key, value);
            if (!problem.empty())
                return usage(problem);
        }
        return Ok;
    }

    // Loads FILE into the PCode store: reads a .skc file, or compiles a source (unless
    // `compileIt` is false).
    int load(const Options& o, bool allowCompiled, bool compileIt = true)
    {
        const std::string ext = lowerExtension(o.file);
        std::string error;
        ui.file = o.file;
        if (ext == ".skc" && allowCompiled && o.file != "-") {
            if (!skelmar::machine::readPCodeFile(o.file, bench.machine.pcode(), error)) {
                std::cerr << "skelmarc: " << error << '\n';
                return FileError;
            }
            return Ok;
        }
        // A source or an export file, read and put into slot 1 as the window opens it.
        int language = o.language ? o.language : skelmar::environment::languageOfExtension(o.file);
        if (language == 0)
            return usage(o.file + ": not a program source (.skp, .skb, .sky, .skj) or export file (.skx)" +
                         (allowCompiled ? " or compiled PCode file (.skc)" : ""));
        skelmar::environment::LoadedProgram program;
        std::string readError;
        if (o.file == "-") {
            if (!readStandardInput(program, readError)) {
                std::cerr << "skelmarc: standard input: " << readError << '\n';
                return FileError;
            }
        } else if (!skelmar::environment::readProgramFile(o.file, program, readError)) {
            std::cerr << "skelmarc: " << readError << '\n';
            return FileError;
        }
        if (program.lines.empty()) {
            std::cerr << "skelmarc: " << shownName(o.file)
                      << (program.isExport ? ": the export file holds no program text\n"
                                           : ": no program in the file (it is empty)\n");
            return FileError;
        }
        if (o.language == 0 && program.language != 0)
            language = program.language;
        bench.settings.language = language;
        bench.openedFile(1, o.file == "-" ? "stdin" : o.file, false, program);
        text = skelmar::environment::joinLines(program.lines);
        if (compileIt && !bench.compile(text, true, false, true))
            return CompileError;
        return Ok;
    }
};

int compileCommand(Options& o)
{
    Session s;
    s.bench.analysisTables = false;
    if (const int bad = s.applySettings(o))
        return bad;
    if (const int bad = s.load(o, false))
        return bad;
    std::string out = o.out;
    if (out.empty()) {
        const auto dot = o.file.rfind('.');
        out = (dot == std::string::npos ? o.file : o.file.substr(0, dot)) + ".skc";
    }
    std::string error;
    if (!skelmar::machine::writePCodeFile(out, s.bench.machine.pcode(), error)) {
        std::cerr << "skelmarc: " << error << '\n';
        return WriteError;
    }
    return Ok;
}

int exportCommand(Options& o)
{
    Session s;
    if (const int bad = s.applySettings(o))
        return bad;
    if (const int bad = s.load(o, false))
        return bad;
    std::string error;
    if (!s.bench.writeExport(o.out, s.bench.exportDetails(1), error)) {
        std::cerr << "skelmarc: " << error << '\n';
        return WriteError;
    }
    return Ok;
}

// The formatted program on standard output. As in the window, the program is compiled again
// after formatting, and an error is reported against the formatted text.
int formatCommand(Options& o)
{
    Session s;
    if (const int bad = s.applySettings(o))
        return bad;
    if (const int bad = s.load(o, false, false))
        return bad;
    Workbench& bench = s.bench;
    const auto language = static_cast<skelmar::compiler::Language>(bench.language());
    const auto options = skelmar::tools::FormatOptions::choose(o.builtinLayout, bench.settings);
    const std::optional<std::string> formatted =
        skelmar::tools::formatProgram(s.text, language, bench.tables, bench.settings, bench.machine.pcode(), options);
    const std::string& out = formatted ? *formatted : s.text;
    skelmar::cli::StdOutput& stdout_ = skelmar::cli::standardOutput();
    stdout_.write(out);
    if (!out.empty() && out.back() != '\n')
        stdout_.write("\n");
    stdout_.flush();
    return bench.compile(out, true, false, true) ? Ok : CompileError;
}

int tableCommand(Options& o)
{
    Session s;
    if (const int bad = s.applySettings(o))
        return bad;
    const int loaded = s.load(o, false);
    // Only a compile error lets the command go on. The function still returns loaded at its end,
    // so the table is printed and the exit status is 1.
    if (loaded != Ok && loaded != CompileError)
        return loaded;
    // The tables a failed compile wrote are still worth reading.
    const skelmar::compiler::Tdisplay* t = s.bench.tables.display.find(o.table);
    if (!t) {
        std::cerr << "skelmarc: no analysis table named " << o.table
                  << " (Lexemes, Comments, Variables, Subroutines, PCodeAD, PCodeAH, PCodeND, PCodeNH, Usage)\n";
        // The status is that of wrong usage, but only the table names are printed, not the whole
        // usage text.
        return Usage;
    }
    if (o.csv) {
        namespace env = skelmar::environment;
        if (const env::GridSpec* grid = env::gridForTable(o.table)) {
            std::cout << env::tableCsv(*t, *grid);
        } else {
            // A table no grid shows: its stored header gives the columns.
            const env::GridSpec own{t->name.c_str(), env::splitHeadings(t->header), "", ""};
            // The name inside the spec points into t, which belongs to the session's tables and
            // outlives this call.
            std::cout << env::tableCsv(*t, own);
        }
        return loaded;
    }
    std::cout << t->header << '\n';
    for (const std::string& row : t->rows)
        std::cout << row << '\n';
    return loaded;
}

// The example as LoadExample puts it into the editor, or the list of a language's examples.
int exampleCommand(Options& o)
{
    namespace env = skelmar::environment;
    namespace lib = skelmar::tools;
    // Listing needs no workbench, so no Session is made and --options and --set are not applied.
    // Examples that the language does not have are left out, so the numbers may have gaps.
    if (o.list) {
        for (int k = 1; k <= lib::ExampleCount; ++k)
            if (lib::exampleAvailable(o.language, k))
                std::cout << k << '|' << lib::exampleGroupOf(k) << '|' << lib::exampleName(o.language, k) << '\n';
        return Ok;
    }
    uint64_t k = 0;
    // The test for 0 and the upper limit come after parseUnsigned has succeeded, and before the
    // cast to int. The message names the limit in words of its own, so it has to be changed
    // together with ExampleCount.
    if (!parseUnsigned(o.table, k) || k < 1 || k > static_cast<uint64_t>(lib::ExampleCount))
        return usage("the example number must be 1 to 40");
    const int n = static_cast<int>(k);
    if (!lib::exampleAvailable(o.language, n)) {
        std::cerr << "skelmarc: Example \"" << lib::exampleName(o.language, n) << "\" is not yet available in "
                  << env::languageRow(o.language).name << '\n';
        return Usage;
    }
    Session s;
    if (const int bad = s.applySettings(o))
        return bad;
    // Set before the text is asked for, so that the bench and the example agree on the language.
    s.bench.settings.language = o.language;
    std::string text = env::exampleText(s.bench, o.language, n);
    // Carriage returns become newlines one for one, because a terminal would otherwise write each
    // line over the one before.
    for (char& c : text)
        if (c == '\r')
            c = '\n';
    std::cout << text;
    if (!text.empty() && text.back() != '\n')
        std::cout << '\n';
    return Ok;
}

// --break, --step, --step-over and --speed: each pause writes where the run is and what the
// variables in scope hold, then the run goes on.
int watchRun(const Options& o, Session& session)
{
    using skelmar::environment::Stepper;
    Stepper& stepper = session.bench.stepper;
    // A speed of 0 is full speed and needs no pauses. When nothing was asked for, the stepper is
    // left as it was and a .skc file runs without complaint.
    const bool watching = !o.breakpoints.empty() || o.step != 0 || o.speed != 0;
    if (!watching)
        return Ok;
    if (session.text.empty())
        return usage("--break, --step, --step-over and --speed need a program source: a compiled PCode file has "
                     "no source lines");
    stepper.setBreakpoints(o.breakpoints);
    stepper.setSpeed(static_cast<Stepper::Speed>(o.speed));
    stepper.keepStepping = true;
    // This is called once, before the run begins; keepStepping, set just above, is there for the
    // lines after the first.
    if (o.step == 1)
        stepper.stepLine();
    else if (o.step == 2)
        stepper.stepOver();
    // The function below is called during the run, after watchRun has returned. It refers to the
    // Workbench inside the caller's session, which is still alive then.
    const Workbench& bench = session.bench;
    stepper.onPause = [&bench](const Stepper::Stop& s) {
        const std::string values = skelmar::compiler::scopeValues(bench.machine, bench.tables.symbols, s.subroutine);
        std::string text = "line " + std::to_string(s.sourceLine) + ":";
        if (!values.empty())
            text += " " + values;
        text += '\n';
        // Written to standard error in one piece, apart from the program's own output.
        std::fwrite(text.data(), 1, text.size(), stderr);
    };
    return Ok;
}

// The source lines a PCode position belongs to, on stderr (nothing for a .skc file).
void sourceExcerpt(Session& session, int location, const std::string& message)
{
    if (session.text.empty())
        return;
    const auto& tables = session.bench.tables;
    auto d = skelmar::compiler::locateRuntimePosition(tables.currentLexemes(), tables.text, "", location, message);
    // The dialog's excerpt joins its lines with bare carriage returns; a terminal would write
    // each over the one before.
    std::replace(d.excerpt.begin(), d.excerpt.end(), '\r', '\n');
    if (!d.excerpt.empty())
        std::cerr << d.excerpt << (d.excerpt.back() == '\n' ? "" : "\n");
}

int runCommand(Options& o)
{
    Session session;
    HeadlessHost& host = session.host;
    Workbench& bench = session.bench;
    // Stepping and the memory display read the lexeme store and the symbol tables, never the
    // analysis tables.
    bench.analysisTables = false;
    // Only --memory reads the memory display's grids: without it a DUMP or the run's end need
    // not lay them out.
    if (o.memory.empty())
        host.memoryRefresh = nullptr;
    host.virtualTime = o.virtualTime;
    host.queueInput(o.input);
    if (const int bad = session.applySettings(o))
        return bad;
    if (const int bad = session.load(o, true))
        return bad;

    if (o.haveSeed)
        bench.machine.seedRandom(o.seed);
    bench.machine.maxCycles = o.maxCycles;
    if (const int bad = watchRun(o, session))
        return bad;
    // Asking for a trace turns tracing on; its lines go to the file as they are made.
    struct TraceFile : skelmar::machine::TraceSink {
        skelmar::fileio::Writer writer;
        // A line per instruction: copied into a fixed buffer, written out 64 KiB at a time.
        enum : size_t { Size = 1 << 16 };
        std::unique_ptr<char[]> pending = std::make_unique<char[]>(Size);
        size_t used = 0;
        void traceLine(std::string_view line) override
        {
            if (used + line.size() + 1 > Size)
                flush();
            if (line.size() + 1 > Size) {
                writer.write(line);
                writer.write("\n");
                return;
            }
            std::memcpy(pending.get() + used, line.data(), line.size());
            used += line.size();
            pending[used++] = '\n';
        }
        void flush()
        {
            writer.write(std::string_view(pending.get(), used));
            used = 0;
        }
    } trace;
    if (!o.trace.empty()) {
        std::string error;
        if (!trace.writer.open(o.trace, error)) {
            std::cerr << "skelmarc: " << o.trace << ": " << error << '\n';
            return WriteError;
        }
        bench.settings.traceOnRun = true;
        bench.machine.traceSink = &trace;
    }
    // A travelled run is recorded first and written as it stood at the point asked for: its
    // output and trace wait until then.
    skelmar::machine::TimeTravel travel;
    struct NoTrace : skelmar::machine::TraceSink {
        void traceLine(std::string_view) override {}
    } noTrace;
    if (o.travel.wanted()) {
        if (o.travel.stepBack && session.text.empty())
            return usage("--step-back needs a program source: a compiled PCode file has no source lines");
        skelmar::cli::travelBeforeRun(travel, bench);
        host.holdOutput = true;
        if (!o.trace.empty())
            bench.machine.traceSink = &noTrace;
    }
    HeadlessHost::catchSignals();
    bench.run();
    bench.machine.traceSink = nullptr;
    if (o.travel.wanted()) {
        host.holdOutput = false;
        skelmar::cli::travelAfterRun(travel, bench, o.travel, o.trace.empty() ? nullptr : &trace);
    }
    // What the program wrote last, before any message about how the run ended.
    host.flushOutput();

    int status = Ok;
    if (host.stoppedBySignal != 0) {
        // The run was stopped between two instructions; say where, as a run-time error would.
        const int sig = host.stoppedBySignal;
        std::cerr << "skelmarc: stopped by " << (sig == SIGINT ? "SIGINT" : "SIGTERM") << " at " << host.signalLine
                  << "." << host.signalPosition << " after " << bench.machine.cycles << " instructions\n";
        sourceExcerpt(session, host.signalLine * 1000 + host.signalPosition, "");
        status = Interrupted + sig;
    } else if (host.outputFailed) {
        std::cerr << "skelmarc: standard output: " << skelmar::cli::standardOutput().reason() << '\n';
        skelmar::cli::standardOutput().reported = true;
        status = WriteError;
    } else {
        switch (bench.machine.stopReason) {
        case Machine::Stop::RuntimeError:
            std::cerr << bench.machine.errorText << '\n';
            sourceExcerpt(session, bench.machine.errorLocation, bench.machine.errorText);
            status = RunError;
            break;
        case Machine::Stop::Overflow:
            status = RunError;
            break;
        case Machine::Stop::CycleLimit:
            std::cerr << "skelmarc: stopped after " << bench.machine.cycles << " instructions (--max-cycles)\n";
            status = Stopped;
            break;
        case Machine::Stop::Halted:
            if (!host.waitedFor.empty()) {
                std::cerr << "skelmarc: stopped while waiting for " << host.waitedFor << '\n';
                status = Stopped;
            }
            break;
        case Machine::Stop::Normal:
            break;
        }
    }

    // Each file is written whole or not at all; the first failure decides the status, and the
    // files after it are still tried.
    auto failed = [&status](const std::string& path, const std::string& error) {
        std::cerr << "skelmarc: " << path << ": " << error << '\n';
        if (status != WriteError && status < Interrupted)
            status = WriteError;
    };
    auto save = [&failed](const std::string& path, const std::string& bytes) {
        std::string error;
        if (!skelmar::fileio::writeFile(path, bytes, error))
            failed(path, error);
    };
    if (!o.trace.empty()) {
        std::string error;
        trace.flush();
        if (!trace.writer.commit(error))
            failed(o.trace, error);
    }
    if (!o.memory.empty()) {
        // As the last DUMP left them, or the run's end when there was none.
        save(o.memory, skelmar::compiler::memoryGridsText(bench.memoryStack, bench.memoryHeap));
    }
    if (!o.canvas.empty()) {
        std::string error;
        if (!skelmar::environment::writePicture(skelmar::machine::canvasImage(bench.machine), o.canvas, error)) {
            std::cerr << "skelmarc: " << error << '\n';
            if (status != WriteError && status < Interrupted)
                status = WriteError;
        }
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // Class checking has options of its own; check-case is the child each of its runs is.
    if (argc > 1 && (std::string(argv[1]) == "check" || std::string(argv[1]) == "check-case")) {
        return std::string(argv[1]) == "check" ? skelmar::check::checkCommand(argc - 1, argv + 1)
                                               : skelmar::check::caseChildMain(argc - 1, argv + 1);
    }
    Options o;
    if (const int bad = parse(argc, argv, o))
        return bad;
    int status = Usage;
    if (o.command == "run")
        status = runCommand(o);
    else if (o.command == "compile")
        status = compileCommand(o);
    else if (o.command == "table")
        status = tableCommand(o);
    else if (o.command == "export")
        status = exportCommand(o);
    else if (o.command == "example")
        status = exampleCommand(o);
    else if (o.command == "format")
        status = formatCommand(o);
    else
        return usage("unknown command " + o.command);
    // Standard output is a file like any other: a full disk or a closed pipe must not pass
    // for success.
    skelmar::cli::StdOutput& out = skelmar::cli::standardOutput();
    if (!out.finish()) {
        if (!out.reported)
            std::cerr << "skelmarc: standard output: " << out.reason() << '\n';
        if (status < Interrupted)
            status = WriteError;
    }
    return status;
}
