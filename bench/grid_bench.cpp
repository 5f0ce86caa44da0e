// Filling the window's lexeme and trace grids with 10 000 rows: the model reset, the view's
// layout and the paint of the visible rows, which is what the learner waits for after a compile
// or a traced run. The window is on the offscreen platform, so painting is Qt's raster engine.

#include "analysistabs.h"
#include "gridmodels.h"
#include "gridtext.h"
#include "gridview.h"
#include "machine.h"
#include "pcode_asm.h"
#include "settings.h"
#include "workbench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <string>

namespace {

using namespace skelmar;

constexpr int Rows = 10000;

void show(environment::Grid& grid)
{
    grid.resize(560, 620);
    grid.show();
    QCoreApplication::processEvents();
}

// What the window does after a fill before the learner sees it: the view lays out the rows
// and paints the visible ones when the event loop runs next. Scrolling to the far end first
// makes sure that the whole height is known, not only the top.
void settle(environment::Grid& grid)
{
    grid.scrollToBottom();
    QCoreApplication::processEvents();
}

void FillLexemeGrid10000Rows(benchmark::State& state)
{
    compiler::TableStore store;
    store.selectTable("Lexemes", "Lex|Line|String|Type|Entry State|Exit State|Indent|Parse|PCref", true);
    for (int i = 1; i <= Rows; ++i)
        store.addRow(std::to_string(i) + "|" + std::to_string(i / 8 + 1) +
                     "|forward|identifier|SUB FW|SUB FW|3|E- Si- Ti- Fi- fii tii sii eii |" + std::to_string(i / 8) +
                     ".4");
    environment::StoreTableModel model(store, environment::lexemesGrid());
    environment::Grid grid(&model, "Lexemes");
    grid.setColumnWidths({40, 40, 100, 80, 100, 100, 45, 150, 60});
    show(grid);
    for (auto _ : state) {
        model.fill("Lexemes");
        settle(grid);
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(FillLexemeGrid10000Rows)->Unit(benchmark::kMillisecond);

void FillTraceGrid10000Rows(benchmark::State& state)
{
    test::RecordingHost host;
    machine::Settings settings;
    machine::Machine m(host, settings);
    // A traced run of exactly Rows instructions, as many lines.
    std::string src;
    for (int i = 0; i < Rows / 10; ++i)
        src += "LDIN 17 LDIN 5 PLUS LDIN 803 STVG 300 LDIN 2 MULT LDVG 300 PLUS STVG 301\n";
    test::assemble(m.pcode(), src);
    m.run(true);
    environment::TraceModel model(m);
    environment::Grid grid(&model, "Trace", environment::TraceFixedColumns);
    grid.setColumnWidths({56, 48, 40, 64, 40, 48, 34, 64, 64, 64});
    show(grid);
    for (auto _ : state) {
        model.fill();
        settle(grid);
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(FillTraceGrid10000Rows)->Unit(benchmark::kMillisecond);

// The memory display over nearly all of memory: 2 500 blocks of four rows, every separator row
// made thin.
void RefreshMemoryDisplay2500Blocks(benchmark::State& state)
{
    test::RecordingHost host;
    environment::Workbench bench(host);
    bench.machine.memoryHigh = 24999;
    for (int a = 0; a < 25000; ++a)
        bench.machine.memory[static_cast<size_t>(a - machine::MemoryLow)] = a % 128;
    QWidget window;
    environment::AnalysisTabs tabs(bench, {}, &window);
    tabs.memoryPage()->setParent(&window);
    window.resize(560, 700);
    tabs.memoryPage()->resize(560, 700);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        tabs.refreshMemory();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = tabs.stackGrid()->model()->rowCount();
}
BENCHMARK(RefreshMemoryDisplay2500Blocks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
