// The floor of the start-up figure: an empty Qt main window, shown maximised; "ready" is
// printed once the event loop has shown it, exactly as crvbench does for the program.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("CORVANE : System Setup & Control"));
    window.showMaximized();
    QTimer::singleShot(0, &app, [&app] {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        app.exit(0);
    });
    return app.exec();
}
