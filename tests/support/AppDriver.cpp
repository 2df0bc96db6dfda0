#include "AppDriver.h"

#include "ModalResponder.h"

#include "app/Dispatcher.h"
#include "app/Screen.h"
#include "core/Globals.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace crv::test {

AppDriver::AppDriver()
{
    ResetOpenForms();
}

AppDriver::~AppDriver()
{
    CloseScreens();
    if (m_main) {
        m_main->close();
        delete m_main.data();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ResetOpenForms();
}

TfrmMAIN000 *AppDriver::ShowMainWindow(TfrmMAIN000::TStartMode mode)
{
    if (m_main)
        return m_main;
    m_main = new TfrmMAIN000(nullptr, mode);
    m_main->resize(1200, 800);
    m_main->show();
    QCoreApplication::processEvents();
    return m_main;
}

Expectation &AppDriver::AnswerLogIn(Expectation &expectation, const QString &user,
                                    const QString &password)
{
    return expectation.fill(QStringLiteral("edUserCode"), user)
        .fill(QStringLiteral("edUserPswd"), password)
        .click(QStringLiteral("btnOK"));
}

bool AppDriver::StartAndLogIn(ModalResponder &modal, const QString &user,
                              const QString &password)
{
    ShowMainWindow(TfrmMAIN000::TStartMode::Manual);
    AnswerLogIn(modal.expect(QStringLiteral("TfrmVWYN999")), user, password);
    m_main->FormShow();
    return m_main && m_main->StartResult() == TfrmMAIN000::TStartResult::Started;
}

TScreen *AppDriver::Open(const QString &code, const QString &title)
{
    if (!m_main)
        return nullptr;
    m_main->OpenScreen(code, title.isEmpty() ? code : title);
    QCoreApplication::processEvents();
    return FindScreen(code);
}

TScreen *AppDriver::FindScreen(const QString &code) const
{
    if (!m_main)
        return nullptr;
    for (TScreen *screen : m_main->ChildScreens()) {
        if (screen->ScreenCode() == code)
            return screen;
    }
    for (TScreen *screen : m_main->WindowScreens()) {
        if (screen->ScreenCode() == code)
            return screen;
    }
    return nullptr;
}

bool AppDriver::ChooseMenu(const QString &itemName)
{
    QAction *action = m_main ? m_main->findChild<QAction *>(itemName) : nullptr;
    if (!action || !action->isVisible() || !action->isEnabled())
        return false;
    action->trigger();
    QCoreApplication::processEvents();
    return true;
}

void AppDriver::CloseScreens()
{
    if (!m_main)
        return;
    for (TScreen *screen : m_main->WindowScreens())
        screen->close();
    for (TScreen *screen : m_main->ChildScreens()) {
        if (QMdiSubWindow *window = screen->SubWindow())
            window->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void AppDriver::ResetOpenForms()
{
    gOpenForms.clear();
    gOpenFormCount = 0;
    gPendingFormTitle.clear();
}

} // namespace crv::test
