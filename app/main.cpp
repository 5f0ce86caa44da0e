// skelmar: the Skelmar Programming System's desktop environment.

#include "mainwindow.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    // Without a display Qt would stop with a message about its platform plugin; say plainly
    // what is missing instead.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "skelmar: no display: set DISPLAY (or run under xvfb-run) to start the window\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skelmar"));
    QStringList args = QApplication::arguments();
    // --run-and-quit FILE: open FILE, run it once and close, for measuring the window's overhead.
    const bool runAndQuit = args.size() > 2 && args.at(1) == QStringLiteral("--run-and-quit");
    if (runAndQuit)
        args.removeAt(1);
    skelmar::environment::MainWindow window(args.size() > 1 ? args.at(1) : QString());
    window.show();
    if (runAndQuit) {
        // After the first activation has opened FILE; bench/run subtracts the start-up time.
        QTimer::singleShot(300, &window, [&window] {
            window.runProgram();
            QApplication::exit(0);
        });
    }
    return QApplication::exec();
}
