#include "app/ScreenRegistry.h"
#include "app/main000.h"
#include "data/DataModules.h"
#include "platform/ui/Modal.h"
#include "reporting/ReportFunctions.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    // Start-up order: the report functions are registered before the application exists, the
    // main window is created, then the message loop shows it and runs its start-up sequence.
    // The data modules are process-wide objects that exist before any of this.
    RegisterReportFunctions();

    crv::ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("crvWYN"));
    QApplication::setApplicationDisplayName(QStringLiteral("CORVANE : Software Setup Module"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/app/crest.png")));

    RegisterAllScreens();

    auto *mainWindow = new TfrmMAIN000;
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(mainWindow, &TfrmMAIN000::Terminated, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    mainWindow->showMaximized();

    const int result = app.exec();
    CloseDataModules();
    return result;
}
