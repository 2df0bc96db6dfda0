#pragma once

#include "platform/ui/Modal.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QDialog;

namespace crv::test {

/// What one dialog looked like when the responder met it.
struct ShownDialog
{
    QString className;      ///< e.g. "TfrmCMN001"
    QString objectName;
    QString title;          ///< window title
    /// Texts by objectName of labels, edits, memos, combos and check boxes (check boxes "Y"/"N");
    /// a message box's text is under "text".
    QMap<QString, QString> fields;
    int width = 0;
    int height = 0;
    int result = -1;        ///< what the modal loop returned (-1 while still open)
    bool expected = true;   ///< false when no expectation matched it

    QString field(const QString &name) const { return fields.value(name); }
    /// The message the dialog shows: a message box's text, the prompt's or the error
    /// window's message (trimmed of the blank lines they start with); empty when none.
    QString message() const;
};

class ModalResponder;

/// One expected dialog and what to do with it; actions run in the order they are added.
class Expectation
{
public:
    using Action = std::function<void(QDialog *)>;

    /// Sets a widget found by objectName: QLineEdit/QTextEdit/QPlainTextEdit text, QComboBox
    /// item (by text, else by index when an int is given), QCheckBox (bool), QSpinBox value.
    Expectation &fill(const QString &objectName, const QVariant &value);
    /// Clicks a button found by objectName, else by its text (trimmed, "&" ignored).
    Expectation &click(const QString &objectNameOrText);
    /// Sends a key to the dialog's focus widget (e.g. Qt::Key_Return, Qt::Key_Y).
    Expectation &key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    Expectation &accept();
    Expectation &reject();
    /// Closes the window as its close box would (close event).
    Expectation &closeBox();
    /// Any other action.
    Expectation &then(Action action);
    /// Answers every matching dialog instead of only the next one; never "missing" at the end.
    Expectation &repeatedly();
    /// The dialog must show this message (ShownDialog::message); another fails the test.
    Expectation &saying(const QString &message);

private:
    friend class ModalResponder;
    QString m_match;
    QList<Action> m_actions;
    QString m_message;
    bool m_checkMessage = false;
    bool m_repeat = false;
    int m_hits = 0;
};

/// Answers the dialogs a test expects. Install it on the stack of a test function:
///
///     crv::test::ModalResponder modal;
///     modal.expect("TfrmCMN004").click("btnYes");
///     ShowSystemPrompt(...);
///     QCOMPARE(modal.shown().size(), 1);
///
/// An expectation matches a dialog by class name (including base classes such as
/// "QMessageBox"), objectName or window title; the first pending match is used. A dialog that
/// matches nothing fails the test and is rejected; so does one still open at the deadline.
/// Expectations never met fail the test when the responder is destroyed (unless repeatedly()).
class ModalResponder : public crv::ui::ModalHook
{
public:
    explicit ModalResponder(int deadlineMs = 5000);
    ~ModalResponder() override;
    ModalResponder(const ModalResponder &) = delete;
    ModalResponder &operator=(const ModalResponder &) = delete;

    /// Expects a dialog by class name, objectName or title.
    Expectation &expect(const QString &match);
    /// Dialogs met so far, in the order they were shown.
    const QList<ShownDialog> &shown() const { return m_shown; }
    /// Dialogs of one class/objectName/title met so far.
    QList<ShownDialog> shown(const QString &match) const;
    /// Expectations not yet met (repeated ones excluded).
    int pending() const;
    /// Failures recorded (unexpected dialogs, deadlines, missing dialogs); also reported to QtTest.
    const QStringList &failures() const { return m_failures; }
    /// Forgets pending expectations without failing (for a test that changes course).
    void clearExpectations();

    /// Takes a snapshot of a dialog's texts (public for tests that inspect a dialog themselves).
    static ShownDialog snapshot(QDialog *dialog);
    /// True when the dialog's class (or a base class), objectName or title equals match.
    static bool matches(QDialog *dialog, const QString &match);

    void shown(QDialog *dialog) override;
    void finished(QDialog *dialog, int result) override;
    void deadlineExpired(QDialog *dialog) override;
    int deadlineMs() const override { return m_deadlineMs; }

private:
    void fail(const QString &text);

    QList<std::shared_ptr<Expectation>> m_expectations;
    QList<ShownDialog> m_shown;
    QMap<QDialog *, int> m_open;    // dialog -> index in m_shown
    QStringList m_failures;
    crv::ui::ModalHook *m_previous = nullptr;
    int m_deadlineMs;
};

/// Installs, for the whole test binary, a guard that fails the running test on any dialog
/// shown while no ModalResponder is alive. Including this header installs it.
bool installModalGuard();
inline const bool modalGuardInstalled = installModalGuard();

} // namespace crv::test
