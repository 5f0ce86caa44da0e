// skelmar: the Skelmar Programming System's desktop environment.

#include "mainwindow.h"
#include "runcontrol.h"
#include "version.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Options are answered here, before they could be taken for the name of a program file.
    if (argc >= 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0)) {
        std::printf("skelmar " SKELMAR_VERSION "\n");
        return 0;
    }
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("usage: skelmar [FILE]\n"
                    "  Opens the Skelmar Programming System's window. FILE, when given, is opened at start:\n"
                    "  a program (.skp Pascal, .skb BASIC, .sky Python, .skx export file) in an editor, or\n"
                    "  a compiled program (.skc) ready to run. A name without a folder is looked for in\n"
                    "  the current folder.\n"
                    "  --help     this text\n"
                    "  --version  the version\n");
        return 0;
    }
    if (argc >= 2 && argv[1][0] == '-' && argv[1][1] == '-' && std::strcmp(argv[1], "--run-and-quit") != 0) {
        std::fprintf(stderr, "skelmar: unknown option %s (see skelmar --help)\n", argv[1]);
        return 64;
    }
    // Without a display Qt would stop with a message about its platform plugin; say plainly
    // what is missing instead.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "skelmar: no display: set DISPLAY (or run under xvfb-run) to start the window\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skelmar"));
    QApplication::setApplicationVersion(QStringLiteral(SKELMAR_VERSION));
    // The desktop entry's name, so that the window is matched with its launcher and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("skelmar"));
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/skelmar-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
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
            window.runControl()->runProgram();
            QApplication::exit(0);
        });
    }
    return QApplication::exec();
}
