#pragma once

#include "app/main000.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class TScreen;

namespace crv::test {

class Expectation;
class ModalResponder;

/// Drives the main window in tests: creates it (with or without its start-up sequence), logs
/// in through the modal seam, opens screens through the dispatcher and finds widgets by their
/// component names. Destroying the driver closes every screen and the main window and empties
/// the open-forms state.
class AppDriver
{
public:
    AppDriver();
    ~AppDriver();
    AppDriver(const AppDriver &) = delete;
    AppDriver &operator=(const AppDriver &) = delete;

    /// Creates and shows the main window. Manual (default): the start-up sequence does not run,
    /// for dispatcher tests; OnShow: it runs when the window is shown.
    TfrmMAIN000 *ShowMainWindow(TfrmMAIN000::TStartMode mode = TfrmMAIN000::TStartMode::Manual);
    /// The main window (nullptr before ShowMainWindow or after it was freed).
    TfrmMAIN000 *Main() const { return m_main; }

    /// Runs the start-up sequence with the log-in answered by user and password through modal;
    /// true when it ended started. Other dialogs the start-up shows must be expected by the
    /// caller beforehand.
    bool StartAndLogIn(ModalResponder &modal, const QString &user, const QString &password);
    /// Adds to an expectation of the log-in window: fill user code and password, click OK.
    static Expectation &AnswerLogIn(Expectation &expectation, const QString &user,
                                    const QString &password);

    /// Opens a screen through the dispatcher and returns it (the open one when it was open;
    /// nullptr when the code opened nothing).
    TScreen *Open(const QString &code, const QString &title = QString());
    /// The open screen with a code (MDI children first, then ordinary windows), or nullptr.
    TScreen *FindScreen(const QString &code) const;
    /// Triggers a main menu item by its component name; false when missing or hidden.
    bool ChooseMenu(const QString &itemName);

    /// Closes every screen at once (no pause) and processes the pending deletions.
    void CloseScreens();
    /// Empties gOpenForms, gOpenFormCount and gPendingFormTitle.
    static void ResetOpenForms();

    /// A widget of a window by component name (objectName), searched recursively.
    template<class T = QWidget>
    static T *Find(const QObject *root, const QString &name)
    {
        return root ? root->findChild<T *>(name) : nullptr;
    }

private:
    QPointer<TfrmMAIN000> m_main;
};

} // namespace crv::test
