// The window's first paint: from constructing it to its first frame on screen, against a bare
// Qt main window of the same size. What the learner waits for on starting the system, less the
// process start and Qt's own start-up, which both windows share. The offscreen platform paints
// with Qt's raster engine, as the grid benchmark does.

#include "mainwindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>

namespace {

using namespace skelmar;

constexpr int Width = 1024;
constexpr int Height = 724;

// Shows the window and runs the event loop until its first frame is painted.
template <typename Window> void firstPaint(Window& w)
{
    w.resize(Width, Height);
    w.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(w.grab());
}

void FirstPaintBareWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QMainWindow w;
        firstPaint(w);
    }
}
BENCHMARK(FirstPaintBareWindow)->Unit(benchmark::kMillisecond);

void FirstPaintMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        environment::MainWindow w;
        firstPaint(w);
    }
}
BENCHMARK(FirstPaintMainWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No learner's or school's options: the window starts as it does on a fresh machine, and
    // what it keeps on closing stays in a folder of its own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path() + "/home"));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(config.path() + "/system"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
