// Window commands of the main window: opening a screen by its code or class, placing it,
// following the active screen, the open-forms dialog and closing every screen.
#include "app/main000.h"

#include "app/Dispatcher.h"
#include "app/Screen.h"
#include "app/cmn009.h"
#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "platform/ui/Modal.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QThread>

// ---- dispatcher ----------------------------------------------------------------------------

QList<TScreen *> TfrmMAIN000::ChildScreens() const
{
    QList<TScreen *> screens;
    // Creation order keeps the result stable while the user switches between screens; OpenScreen
    // and OpenChildForm take the first match in it.
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *window : windows) {
        auto *screen = qobject_cast<TScreen *>(window->widget());
        if (screen && !screen->IsClosing())
            screens.append(screen);
    }
    return screens;
}

QList<TScreen *> TfrmMAIN000::WindowScreens() const
{
    QList<TScreen *> screens;
    for (const QPointer<TScreen> &screen : m_windowScreens) {
        // The pointer turns null by itself when a screen is deleted, so dead entries are skipped
        // here. They leave the list only when CloseAllChildForms clears it.
        if (screen && !screen->IsClosing())
            screens.append(screen);
    }
    return screens;
}

TScreen *TfrmMAIN000::ActiveScreen() const
{
    QMdiSubWindow *window = m_mdiArea->activeSubWindow();
    auto *screen = window ? qobject_cast<TScreen *>(window->widget()) : nullptr;
    return screen && !screen->IsClosing() ? screen : nullptr;
}

int TfrmMAIN000::CentredLeftIn(const TScreen *screen) const
{
    // Integer division rounds toward zero, as the placement asks.
    return (width() - screen->FrameWidth()) / 2;
}

TScreen *TfrmMAIN000::AddScreen(TScreen *screen)
{
    // An MDI screen is wrapped in a sub-window that is deleted on closing and takes the screen
    // with it. The other kind becomes a top-level window owned by the main window and is tracked
    // in m_windowScreens.
    if (screen->IsMdiChild()) {
        QMdiSubWindow *window = m_mdiArea->addSubWindow(screen);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(screen->objectName() + QStringLiteral("_Frame"));
        window->setWindowIcon(windowIcon());
        window->adjustSize();
    } else {
        screen->setParent(this, Qt::Window);
        m_windowScreens.append(screen);
    }
    return screen;
}

void TfrmMAIN000::PlaceAndShow(TScreen *screen, int top, int left)
{
    // SetPosition takes left before top, the reverse of this method's own parameters.
    screen->SetPosition(left, top);
    screen->BringToFront();
    // No screen opens larger than the room the main window gives it.
    screen->FitIntoArea();
}

bool TfrmMAIN000::OpenScreen(const QString &code, const QString &title)
{
    // True means only that an open screen was brought to the front. False covers an unknown code,
    // a refused user and also a newly created screen.
    const ScreenEntry *entry = FindScreenEntry(code);
    if (!entry)
        return false;
    // These screens change how the whole suite runs; only the privileged user may open them,
    // whichever way the request comes.
    if (PrivilegedScreenCodes().contains(code) && !gSettings.IsPrivileged(gLoginUser))
        return false;

    for (TScreen *screen : ChildScreens()) {
        // The match is by class and not by code, so two codes registered with the same class share
        // one open screen.
        if (std::type_index(typeid(*screen)) == entry->type) {
            PlaceAndShow(screen, 10, CentredLeftIn(screen));
            return true;
        }
    }

    // The count and the title are set before create() so that code running while the screen is
    // built already sees the new values.
    gOpenFormCount = gOpenFormCount + 1;
    gPendingFormTitle = title;
    TScreen *screen = entry->create();
    if (screen->ScreenCode().isEmpty())
        screen->SetScreenCode(code);
    // Needed before AddScreen, which derives the frame's name from it: code VWYN030 gives
    // "frmVWYN030" and "frmVWYN030_Frame". A name the screen has set itself is kept.
    if (screen->objectName().isEmpty())
        screen->setObjectName(QStringLiteral("frm") + code);
    if (screen->windowTitle().isEmpty())
        screen->setWindowTitle(title);
    AddScreen(screen);
    screen->SetHint(QString::number(gOpenFormCount));
    PlaceAndShow(screen, 10, CentredLeftIn(screen));
    AddOpenForm(code);
    return false;
}

bool TfrmMAIN000::OpenChildForm(std::type_index type, const ScreenFactory &factory,
                                bool alwaysNew, const QString &placement)
{
    if (!alwaysNew) {
        for (TScreen *screen : ChildScreens()) {
            if (std::type_index(typeid(*screen)) != type)
                continue;
            // A screen shown again is centred vertically for placements "1" and "2", unlike a new
            // one. With a window height of 900 and a frame height of 600, "1" gives a top of 150 +
            // 10 = 160.
            int top = 5;
            int left = (width() - screen->FrameWidth()) / 2;
            if (placement == QLatin1String("1")) {
                top = (height() - screen->FrameHeight()) / 2 + 10;
                left += 10;
            } else if (placement == QLatin1String("2")) {
                top = (height() - screen->FrameHeight()) / 2 + 15;
                left += 20;
            }
            PlaceAndShow(screen, top, left);
            return true;
        }
    }

    gOpenFormCount = gOpenFormCount + 1;
    TScreen *screen = factory();
    AddScreen(screen);
    // New screens use fixed tops of 5, 50 or 80, whatever their height.
    int top = 5;
    int left = (width() - screen->FrameWidth()) / 2;
    if (placement == QLatin1String("1")) {
        top = 50;
        left += 20;
    } else if (placement == QLatin1String("2")) {
        top = 80;
        left += 20;
    }
    screen->SetHint(QString::number(gOpenFormCount));
    PlaceAndShow(screen, top, left);
    // No code is known here, so the object name is recorded; the factory has to set it.
    AddOpenForm(screen->objectName());
    return false;
}

void TfrmMAIN000::CloseAllChildForms()
{
    const QList<TScreen *> screens = ChildScreens();
    for (TScreen *screen : screens) {
        // Closing one screen may delete another from the list copied above, so the pointer is
        // guarded before use.
        QPointer<TScreen> guard(screen);
        if (QMdiSubWindow *window = guard ? guard->SubWindow() : nullptr)
            window->close();
        // The suite pauses after each screen so that its close handler's work settles.
        QThread::msleep(CloseAllPauseMs);
    }
    for (TScreen *screen : WindowScreens())
        screen->close();
    m_windowScreens.clear();
}

void TfrmMAIN000::SubWindowActivated(QMdiSubWindow *window)
{
    // The old screen is told first, before the new one is activated, and not at all if it is
    // already closing.
    if (m_activeScreen && m_activeScreen->SubWindow() != window && !m_activeScreen->IsClosing())
        m_activeScreen->FormDeactivate();
    auto *screen = window ? qobject_cast<TScreen *>(window->widget()) : nullptr;
    if (screen && screen->IsClosing())
        screen = nullptr;
    // Stops FormActivate from running again when the same screen is reported twice.
    if (screen == m_activeScreen)
        return;
    m_activeScreen = screen;
    if (screen)
        screen->FormActivate();
    else
        SetToolbarButtons(QStringLiteral("NNNNNNNNNN"));
}

void TfrmMAIN000::ShowOpenForms()
{
    QString formNo;
    {
        // The inner block destroys the dialog before the chosen screen is raised, so its answer is
        // copied out first.
        TfrmCMN009 dialog(this);
        dialog.move(CentredLeft(&dialog, 0), CentredTop(&dialog, 3));
        crv::ui::Modal::exec(&dialog);
        formNo = dialog.xFormNo;
    }
    if (formNo.trimmed().isEmpty())
        return;
    for (TScreen *screen : ChildScreens()) {
        // The hint holds the running number given at opening, which tells apart several screens of
        // one class.
        if (screen->Hint() == formNo) {
            PlaceAndShow(screen, 10, CentredLeftIn(screen));
            return;
        }
    }
}
