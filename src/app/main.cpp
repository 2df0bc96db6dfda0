#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CORVANE : Software Setup Module"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("CORVANE : System Setup & Control"));
    w.showMaximized();
    return app.exec();
}
