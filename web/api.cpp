// The browser edition's entry points: the same workbench, compilers, tools and machine as the
// desktop and skelmarc, called from JavaScript. Every answer is a JSON text in ASCII (bytes above
// 127 as \u00XX: the machine's text is one byte per character), so the page shows exactly the
// bytes the desktop would.
//
// Files go through the module's in-memory file system, so that reading a program, writing a
// compiled PCode file, an export file or a picture uses the desktop's own readers and writers
// and gives byte-identical files.

#include "webhost.h"

#include "canvas.h"
#include "examplecommands.h"
#include "examplelibrary.h"
#include "fileio.h"
#include "files.h"
#include "formatter.h"
#include "languages.h"
#include "memorydisplay.h"
#include "NativeTypes.h"
#include "pcodefile.h"
#include "runview.h"
#include "settings.h"
#include "workbench.h"
#include "BasHighlighter.h"
#include "JavaHighlighter.h"
#include "PasHighlighter.h"
#include "PyHighlighter.h"

#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

using skelmar::environment::Workbench;

namespace {

std::string json(std::string_view s)
{
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c > 126) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string jsonList(const std::vector<std::string>& items)
{
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? "," : "") + json(items[i]);
    return out + "]";
}

class WebUi : public skelmar::environment::WorkbenchUi {
public:
    void showErrorDialog(const skelmar::compiler::ErrorDialog& d) override
    {
        error = "{\"box\":" + json(d.errorBox) + ",\"caption\":" + json(d.caption) + ",\"excerpt\":" + json(d.excerpt) +
                ",\"line\":" + std::to_string(d.line) + ",\"from\":" + std::to_string(d.highlightStart) +
                ",\"to\":" + std::to_string(d.highlightEnd) + "}";
    }
    void showMessage(const std::string& text) override { error = "{\"box\":" + json(text) + ",\"line\":0}"; }
    std::string error; // JSON of the last report, empty when none
};

struct Session {
    skelmar::web::WebHost host;
    Workbench bench{host};
    WebUi ui;
    std::string text;
    Session()
    {
        bench.ui = &ui;
        host.machine = &bench.machine;
        host.stepper = &bench.stepper;
    }
};

Session& session()
{
    static Session* s = new Session; // lives as long as the module
    return *s;
}

std::string answer;
const char* reply(std::string s)
{
    answer = std::move(s);
    return answer.c_str();
}


std::unique_ptr<skelmar::tools::Highlighter> highlighterFor(int language)
{
    switch (language) {
    case 2:
        return std::make_unique<skelmar::tools::JavaHighlighter>();
    case 3:
        return std::make_unique<skelmar::tools::BasHighlighter>();
    case 4:
        return std::make_unique<skelmar::tools::PyHighlighter>();
    default:
        return std::make_unique<skelmar::tools::PasHighlighter>();
    }
}

} // namespace

namespace skelmar::web {

// The canvas as RGBA bytes for the page's ImageData; null when there is no canvas yet.
const unsigned char* canvasRgba(machine::Machine& m, int& width, int& height)
{
    static std::vector<unsigned char> rgba;
    const machine::Bitmap& bitmap = machine::canvasImage(m);
    if (bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0)
        return nullptr;
    width = bitmap.width();
    height = bitmap.height();
    rgba.resize(static_cast<size_t>(width) * height * 4);
    unsigned char* out = rgba.data();
    const uint32_t* in = bitmap.bits();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, out += 4) {
            const uint32_t p = *in++;
            out[0] = static_cast<unsigned char>(p >> 16);
            out[1] = static_cast<unsigned char>(p >> 8);
            out[2] = static_cast<unsigned char>(p);
            out[3] = 255;
        }
    }
    return rgba.data();
}

} // namespace skelmar::web

extern "C" {

// The text comes as bytes, one per character; the language 1 Pascal, 2 Java, 3 BASIC, 4 Python.
EMSCRIPTEN_KEEPALIVE const char* sk_compile(int language, const char* text)
{
    Session& s = session();
    s.ui.error.clear();
    s.bench.settings.language = language;
    s.text = text;
    const bool ok = s.bench.compile(s.text, true, false, true);
    return reply("{\"ok\":" + std::string(ok ? "true" : "false") + (s.ui.error.empty() ? "" : ",\"error\":" + s.ui.error) + "}");
}

// Every analysis table of the last compile: {name: {header, rows}}.
EMSCRIPTEN_KEEPALIVE const char* sk_tables()
{
    std::string out = "{";
    bool first = true;
    for (const auto& t : session().bench.tables.display.tables) {
        out += (first ? "" : ",") + json(t.name) + ":{\"header\":" + json(t.header) + ",\"rows\":" + jsonList(t.rows) + "}";
        first = false;
    }
    return reply(out + "}");
}

EMSCRIPTEN_KEEPALIVE const char* sk_set(const char* key, const char* value)
{
    return reply(json(skelmar::machine::assignSetting(session().bench.settings, key, value)));
}

// Breakpoints (source lines) and the first step for the next run: 0 none, 1 step line, 2 over.
EMSCRIPTEN_KEEPALIVE void sk_watch(const int* lines, int count, int step)
{
    auto& stepper = session().bench.stepper;
    stepper.setBreakpoints(std::vector<int>(lines, lines + count));
    if (step == 1)
        stepper.stepLine();
    else if (step == 2)
        stepper.stepOver();
}

// Runs what the last compile left in the PCode store; the page sees the run through the host.
EMSCRIPTEN_KEEPALIVE const char* sk_run(int haveSeed, unsigned seed, int virtualTime, double maxCycles)
{
    Session& s = session();
    auto& m = s.bench.machine;
    s.host.virtualTime = virtualTime != 0;
    if (haveSeed)
        m.seedRandom(seed);
    m.maxCycles = static_cast<uint64_t>(maxCycles);
    auto& stepper = s.bench.stepper;
    stepper.onPause = [&s](const skelmar::environment::Stepper::Stop& stop) {
        s.bench.machine.paused = true;
        const std::string values =
            skelmar::compiler::scopeValues(s.bench.machine, s.bench.tables.symbols, stop.subroutine);
        s.host.pauseAt(stop.sourceLine, values);
    };
    s.host.runStarts();
    s.bench.run();
    s.host.runEnds();
    using Stop = skelmar::machine::Machine::Stop;
    const char* reason = "normal";
    switch (m.stopReason) {
    case Stop::RuntimeError: reason = "error"; break;
    case Stop::Overflow: reason = "overflow"; break;
    case Stop::CycleLimit: reason = "cycles"; break;
    case Stop::Halted: reason = "halted"; break;
    case Stop::Normal: break;
    }
    std::string out = "{\"stop\":\"" + std::string(reason) + "\",\"cycles\":" + std::to_string(m.cycles);
    if (m.stopReason == Stop::RuntimeError) {
        auto d = skelmar::compiler::locateRuntimePosition(s.bench.tables.currentLexemes(), s.bench.tables.text, "",
                                                          m.errorLocation, m.errorText);
        out += ",\"error\":" + json(m.errorText) + ",\"excerpt\":" + json(d.excerpt) + ",\"line\":" + std::to_string(d.line);
    } else if (!m.errorText.empty()) {
        out += ",\"error\":" + json(m.errorText);
    }
    return reply(out + "}");
}

EMSCRIPTEN_KEEPALIVE const char* sk_trace()
{
    const auto& m = session().bench.machine;
    return reply("{\"heading\":" + json(m.traceHeading()) + ",\"lines\":" + jsonList(m.storedTrace().lines()) + "}");
}

EMSCRIPTEN_KEEPALIVE const char* sk_memory()
{
    const Workbench& b = session().bench;
    return reply(json(skelmar::compiler::memoryGridsText(b.memoryStack, b.memoryHeap)));
}

// ---- files, through the module's in-memory file system

// A program file the learner opened: its lines as the desktop reads them.
EMSCRIPTEN_KEEPALIVE const char* sk_read_program(const char* path)
{
    skelmar::environment::LoadedProgram p;
    std::string error;
    if (!skelmar::environment::readProgramFile(path, p, error))
        return reply("{\"error\":" + json(error) + "}");
    return reply("{\"text\":" + json(skelmar::environment::joinLines(p.lines)) + ",\"language\":" +
                 std::to_string(p.language) + ",\"name\":" + json(p.name) + "}");
}

// A compiled PCode file into the PCode store, ready to run.
EMSCRIPTEN_KEEPALIVE const char* sk_load_pcode(const char* path)
{
    std::string error;
    if (!skelmar::machine::readPCodeFile(path, session().bench.machine.pcode(), error))
        return reply("{\"error\":" + json(error) + "}");
    return reply("{}");
}

EMSCRIPTEN_KEEPALIVE const char* sk_write_pcode(const char* path)
{
    std::string error;
    if (!skelmar::machine::writePCodeFile(path, session().bench.machine.pcode(), error))
        return reply("{\"error\":" + json(error) + "}");
    return reply("{}");
}

EMSCRIPTEN_KEEPALIVE const char* sk_write_export(const char* path, const char* name)
{
    Session& s = session();
    auto details = s.bench.exportDetails(1);
    if (name && *name)
        details.name = name;
    std::string error;
    if (!s.bench.writeExport(path, details, error))
        return reply("{\"error\":" + json(error) + "}");
    return reply("{}");
}

EMSCRIPTEN_KEEPALIVE const char* sk_write_picture(const char* path)
{
    std::string error;
    if (!skelmar::environment::writePicture(skelmar::machine::canvasImage(session().bench.machine), path, error))
        return reply("{\"error\":" + json(error) + "}");
    return reply("{}");
}

// ---- what the editor needs (the page's own module instance)

// Quick help's command list: levels as bits (1 Simple, 2 Intermediate, 4 Advanced; 0 all), and
// whether the commands come in their function groups. Rows as the desktop's grid shows them; a
// group heading has only its name, in the Effect column.
EMSCRIPTEN_KEEPALIVE const char* sk_commands(int levels, int byGroup)
{
    namespace m = skelmar::machine;
    m::NativeListSelection selection;
    selection.allLevels = levels == 0;
    for (int i = 0; i < 3; ++i)
        selection.levels[static_cast<size_t>(i)] = (levels >> i) & 1;
    selection.byGroup = byGroup != 0;
    std::vector<std::string> rows;
    for (const m::NativeListRow& r : m::nativeCommandList(selection))
        rows.push_back(r.heading ? "||| " + r.effect + "|"
                                 : r.identifier + "|" + r.type + "|" + r.parameters + "|" + r.effect + "|" + r.pcode);
    std::string header;
    for (const char* c : m::NativeListColumns)
        header += (header.empty() ? "" : "|") + std::string(c);
    return reply("{\"header\":" + json(header) + ",\"rows\":" + jsonList(rows) + "}");
}

EMSCRIPTEN_KEEPALIVE const char* sk_skeleton(int language)
{
    return reply(json(skelmar::environment::skeletonText(language)));
}

// [[number, group, name], ...] of a language's examples.
EMSCRIPTEN_KEEPALIVE const char* sk_examples(int language)
{
    namespace lib = skelmar::tools;
    std::string out = "[";
    bool first = true;
    for (int k = 1; k <= lib::ExampleCount; ++k)
        if (lib::exampleAvailable(language, k)) {
            out += std::string(first ? "" : ",") + "[" + std::to_string(k) + "," + std::to_string(lib::exampleGroupOf(k)) +
                   "," + json(lib::exampleName(language, k)) + "," + json(lib::exampleGroup(lib::exampleGroupOf(k)).caption) + "]";
            first = false;
        }
    return reply(out + "]");
}

EMSCRIPTEN_KEEPALIVE const char* sk_example(int language, int k)
{
    Session& s = session();
    s.bench.settings.language = language;
    std::string text = skelmar::environment::exampleText(s.bench, language, k);
    for (char& c : text)
        if (c == '\r')
            c = '\n';
    return reply(json(text));
}

EMSCRIPTEN_KEEPALIVE const char* sk_format(int language, const char* text)
{
    Session& s = session();
    s.bench.settings.language = language;
    const auto options = skelmar::tools::FormatOptions::choose(false, s.bench.settings);
    const auto formatted = skelmar::tools::formatProgram(text, static_cast<skelmar::compiler::Language>(language),
                                                          s.bench.tables, s.bench.settings, s.bench.machine.pcode(), options);
    return reply(formatted ? json(*formatted) : "null");
}

// The colouring of a whole text: per line, [start, length, attribute, ...] with the attributes
// 0 comment, 1 default, 2 keyword, 3 string, 4 error.
EMSCRIPTEN_KEEPALIVE const char* sk_highlight(int language, const char* text)
{
    auto h = highlighterFor(language);
    std::string_view all(text);
    std::vector<skelmar::tools::AttrRun> runs;
    std::string out = "[";
    int range = 0;
    size_t from = 0;
    bool first = true;
    for (;;) {
        const size_t nl = all.find('\n', from);
        const std::string_view line = all.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
        range = skelmar::tools::highlightLine(*h, line, range, runs);
        out += first ? "[" : ",[";
        first = false;
        for (size_t i = 0; i < runs.size(); ++i)
            out += (i ? "," : "") + std::to_string(runs[i].start) + "," + std::to_string(runs[i].length) + "," +
                   std::to_string(static_cast<int>(runs[i].attr));
        out += "]";
        if (nl == std::string_view::npos)
            break;
        from = nl + 1;
    }
    return reply(out + "]");
}

} // extern "C"
