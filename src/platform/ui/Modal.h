#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace crv::ui {

/// Receives every modal window the program opens; tests install one to answer dialogs.
class ModalHook
{
public:
    virtual ~ModalHook() = default;
    /// The dialog is on screen inside its modal loop; act on it (fill, click, close).
    virtual void shown(QDialog *dialog) = 0;
    /// The modal loop of the dialog ended with this result.
    virtual void finished(QDialog *dialog, int result) { Q_UNUSED(dialog) Q_UNUSED(result) }
    /// The dialog was still open when the deadline passed; it is rejected right after this.
    virtual void deadlineExpired(QDialog *dialog) { Q_UNUSED(dialog) }
    /// Milliseconds a dialog may stay open before it is closed by force.
    virtual int deadlineMs() const { return 5000; }
};

/// The one seam through which every modal window of the program is shown.
/// Production shows the dialog and waits for the user. With a hook installed (tests) the hook
/// answers the dialog; a dialog still open after the hook's deadline is rejected so nothing
/// hangs. On the offscreen platform without a hook a dialog is reported and rejected at once.
class Modal
{
public:
    /// Shows the dialog modally and returns its result (QDialog::exec semantics; the dialog is
    /// not deleted unless it has WA_DeleteOnClose).
    static int exec(QDialog *dialog);

    /// Installs a hook (nullptr removes it); returns the hook that was installed before.
    static ModalHook *setHook(ModalHook *hook);
    static ModalHook *hook();

    /// Runs pending events except user input, so a queued key or click never runs inside the
    /// handler that calls this (the suite's "process pending messages").
    static void processPendingEvents();

    /// Message box through the seam; returns the button chosen (NoButton when closed otherwise).
    static QMessageBox::StandardButton message(QMessageBox::Icon icon, QWidget *parent,
                                               const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons
                                               = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton
                                               = QMessageBox::NoButton);
    /// Yes/No question; true for Yes.
    static bool question(QWidget *parent, const QString &title, const QString &text);
    static void information(QWidget *parent, const QString &title, const QString &text);
    static void warning(QWidget *parent, const QString &title, const QString &text);
    static void critical(QWidget *parent, const QString &title, const QString &text);

    /// File pickers (non-native QFileDialog, objectName "OpenDialog" / "SaveDialog" /
    /// "DirectoryDialog"); an empty string when cancelled.
    static QString getOpenFileName(QWidget *parent, const QString &caption,
                                   const QString &dir = {}, const QString &filter = {});
    static QString getSaveFileName(QWidget *parent, const QString &caption,
                                   const QString &dir = {}, const QString &filter = {});
    static QString getExistingDirectory(QWidget *parent, const QString &caption,
                                        const QString &dir = {});

    /// Number of modal loops currently running (nested dialogs count each).
    static int depth();
};

/// Application object that catches what an event handler lets escape (last resort): the
/// exception is reported through the reporter and the program goes on.
class GuardedApplication : public QApplication
{
    Q_OBJECT
public:
    using Reporter = std::function<void(const QString &what)>;

    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    /// Replaces the reporter; the default shows a critical message box through Modal.
    static void setReporter(Reporter reporter);
    /// Reports an escaped exception text (used by notify; callable by other last-resort
    /// places such as timers run outside notify).
    static void report(const QString &what);
};

} // namespace crv::ui
