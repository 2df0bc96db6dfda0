// The set-up log-in window: accounts of the settings file, Enter and focus rules, the period.

#include "support/ModalResponder.h"

#include "app/vwyn999.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "core/Settings.h"
#include "core/StatusMessages.h"
#include "platform/ui/OfficeStatusBar.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

// Drives the log-in window as a user would, through keys, clicks and focus changes, and reads the
// outcome from xReturn, gLoginUser, the dialog result and the status bar message. Accounts and the
// program version are set once for the run, while the user, the period and the server clock are
// reset before each test. The clock must be in place before the window is shown, because the
// period is taken from it. Tests then call showLogin(), which returns with the focus in the user
// code, and cleanup() deletes the window.
class tst_Login : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void showSetsStartVersionAndPeriod();
    void okButton_data();
    void okButton();
    void enterInPasswordLogsIn();
    void enterWithWrongPasswordStaysInPassword();
    void enterInUserCodeMovesToPassword();
    void leavingPasswordForCancelDoesNotLogIn();
    void tabFromPasswordTriesLogIn();
    void cancelAndCloseBox();
    void editsLimitAndMask();
    void serverDateFailureRefuses();

private:
    void showLogin();
    // Looks the field up by component name and gives null for an unknown name. It can be used only
    // after m_login has been created.
    QLineEdit *edit(const char *name) const
    {
        return m_login->findChild<QLineEdit *>(QLatin1String(name));
    }
    QPushButton *button(const char *name) const
    {
        return m_login->findChild<QPushButton *>(QLatin1String(name));
    }
    // Reads panel 1, which holds the program caption at first and is replaced by the error text
    // after a refused log-in.
    QString panelMessage() const
    {
        return StatusPanelMessage(
            m_login->findChild<crv::ui::OfficeStatusBar *>(QStringLiteral("StatusBar1")), 1);
    }

    TfrmVWYN999 *m_login = nullptr;
};

void tst_Login::initTestCase()
{
    gSettings.Clear();
    gSettings.AddAccount(QStringLiteral("SETUP"), QStringLiteral("1234"));
    gSettings.AddAccount(QStringLiteral("SUPER"), QStringLiteral("123456"));
    gSettings.privilegedUser = QStringLiteral("SUPER");
    gProgramVersion = QStringLiteral("1.00.00");
}

void tst_Login::cleanupTestCase()
{
    // The settings and the clock are global and would outlive this class. An empty function takes
    // the test clock out.
    gSettings.Clear();
    SetServerClock({});
}

void tst_Login::init()
{
    gLoginUser.clear();
    // Zeroed so that a later 202612 can only have been set by the window.
    gPeriod = 0;
    // A fixed clock keeps the expected period constant: the year 2026 and month 12 give 202612.
    SetServerClock([] { return QDateTime(QDate(2026, 12, 16), QTime(9, 30)); });
}

void tst_Login::cleanup()
{
    delete m_login;
    m_login = nullptr;
}

void tst_Login::showLogin()
{
    m_login = new TfrmVWYN999;
    m_login->show();
    QApplication::setActiveWindow(m_login);
    QVERIFY(QTest::qWaitForWindowActive(m_login));
    // Focus may arrive a little after activation, so this waits for it. Keys sent earlier could be
    // lost.
    QTRY_COMPARE(QApplication::focusWidget(), edit("edUserCode"));
}

void tst_Login::showSetsStartVersionAndPeriod()
{
    showLogin();
    QCOMPARE(m_login->windowTitle(), QStringLiteral("SetUp Log-In"));
    QCOMPARE(m_login->size(), QSize(461, 191));
    // xReturn holds START until the log-in ends in OK or CANCEL, so START later means that nothing
    // was decided.
    QCOMPARE(m_login->xReturn, QStringLiteral("START"));
    QCOMPARE(gPeriod, 202612);
    auto *bar = m_login->findChild<crv::ui::OfficeStatusBar *>(QStringLiteral("StatusBar1"));
    QCOMPARE(bar->panelText(0), QStringLiteral("VWYN999"));
    QCOMPARE(bar->panelText(1), QStringLiteral("Corvane System Configuration"));
    QCOMPARE(bar->panelText(2), QStringLiteral("Version : 1.00.00"));
    QCOMPARE(button("btnOK")->text(), QStringLiteral("OK"));
    QCOMPARE(button("btnCancel")->text(), QStringLiteral("&Cancel"));
}

// Message and focus are left blank in the successful rows, because they are checked only after a
// refusal.
void tst_Login::okButton_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("ordinary") << "SETUP" << "1234" << "OK" << "" << "";
    QTest::newRow("privileged") << "SUPER" << "123456" << "OK" << "" << "";
    // The code is turned into capitals while it is typed, so it matches the account SETUP.
    QTest::newRow("lower-case code") << "setup" << "1234" << "OK" << "" << "";
    QTest::newRow("blank password")
        << "SETUP" << "" << "START" << "Password Invalid" << "edUserPswd";
    // This password is valid, but for SUPER. It must be checked against the account entered and
    // not against all accounts.
    QTest::newRow("other account's password")
        << "SETUP" << "123456" << "START" << "Password Invalid" << "edUserPswd";
    QTest::newRow("unknown code")
        << "NOBODY" << "1234" << "START" << "User Code Invalid" << "edUserCode";
    // The user code is checked before the password: with both empty, the message and the focus
    // concern the code.
    QTest::newRow("empty code") << "" << "" << "START" << "User Code Invalid" << "edUserCode";
}

void tst_Login::okButton()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, result);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    showLogin();
    QTest::keyClicks(edit("edUserCode"), user);
    QCOMPARE(edit("edUserCode")->text(), user.toUpper());
    // Text set directly and a click made in code move no focus. Leaving the password field also
    // tries the log-in, so this keeps the test to the OK button alone.
    edit("edUserPswd")->setText(password);
    button("btnOK")->click();
    QCOMPARE(m_login->xReturn, result);
    if (result == QLatin1String("OK")) {
        QCOMPARE(gLoginUser, user.toUpper());
        QVERIFY(!m_login->isVisible());
        // Success hides the window with the accepted result, whereas a refusal keeps it open for
        // another try.
        QCOMPARE(m_login->result(), int(QDialog::Accepted));
    } else {
        QVERIFY(gLoginUser.isEmpty());
        QVERIFY(m_login->isVisible());
        QCOMPARE(panelMessage(), message);
        QCOMPARE(QApplication::focusWidget(), edit(qPrintable(focus)));
    }
}

void tst_Login::enterInPasswordLogsIn()
{
    showLogin();
    QTest::keyClicks(edit("edUserCode"), "SETUP");
    QTest::keyClick(edit("edUserCode"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), edit("edUserPswd"));
    QTest::keyClicks(edit("edUserPswd"), "1234");
    QTest::keyClick(edit("edUserPswd"), Qt::Key_Return);
    // Waits for the result, which need not be there as soon as the key press returns.
    QTRY_COMPARE(m_login->xReturn, QStringLiteral("OK"));
    QCOMPARE(gLoginUser, QStringLiteral("SETUP"));
}

void tst_Login::enterWithWrongPasswordStaysInPassword()
{
    showLogin();
    QTest::keyClicks(edit("edUserCode"), "SETUP");
    QTest::keyClick(edit("edUserCode"), Qt::Key_Return);
    QTest::keyClicks(edit("edUserPswd"), "9999");
    QTest::keyClick(edit("edUserPswd"), Qt::Key_Return);
    QTRY_COMPARE(panelMessage(), QStringLiteral("Password Invalid"));
    // Enter would normally move the focus on, so a refusal has to bring it back to the password.
    QTRY_COMPARE(QApplication::focusWidget(), edit("edUserPswd"));
    QCOMPARE(m_login->xReturn, QStringLiteral("START"));
    QVERIFY(m_login->isVisible());

    // Another try succeeds; there is no limit on tries.
    edit("edUserPswd")->clear();
    // The wrong text was cleared first, so the field now holds only the new password.
    QTest::keyClicks(edit("edUserPswd"), "1234");
    QTest::keyClick(edit("edUserPswd"), Qt::Key_Return);
    QTRY_COMPARE(m_login->xReturn, QStringLiteral("OK"));
}

void tst_Login::enterInUserCodeMovesToPassword()
{
    showLogin();
    // The user code is not checked on leaving it: Enter moves on even when it is empty.
    QTest::keyClick(edit("edUserCode"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), edit("edUserPswd"));
    // Enter with an empty password moves on to OK without trying the log-in.
    QTest::keyClick(edit("edUserPswd"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), button("btnOK"));
    // Gives a delayed log-in attempt time to show itself. Without the wait, the checks below could
    // pass too early.
    QTest::qWait(20);
    QCOMPARE(panelMessage(), QStringLiteral("Corvane System Configuration"));
    QCOMPARE(m_login->xReturn, QStringLiteral("START"));
}

void tst_Login::leavingPasswordForCancelDoesNotLogIn()
{
    showLogin();
    QTest::keyClicks(edit("edUserCode"), "SETUP");
    QTest::keyClick(edit("edUserCode"), Qt::Key_Return);
    // Code and password are both right, so an attempt made on leaving the field would succeed and
    // be noticed.
    QTest::keyClicks(edit("edUserPswd"), "1234");
    // The press takes the focus to Cancel before the click ends.
    QTest::mouseClick(button("btnCancel"), Qt::LeftButton);
    QTest::qWait(20);
    // The log-in must not get in first, although the focus left a filled password field.
    QCOMPARE(m_login->xReturn, QStringLiteral("CANCEL"));
    QVERIFY(gLoginUser.isEmpty());
    QVERIFY(!m_login->isVisible());
}

void tst_Login::tabFromPasswordTriesLogIn()
{
    showLogin();
    QTest::keyClicks(edit("edUserCode"), "SUPER");
    QTest::keyClick(edit("edUserCode"), Qt::Key_Tab);
    QTest::keyClicks(edit("edUserPswd"), "123456");
    // Tab out of a filled password field tries the log-in just as Enter does.
    QTest::keyClick(edit("edUserPswd"), Qt::Key_Tab);
    QTRY_COMPARE(m_login->xReturn, QStringLiteral("OK"));
    QCOMPARE(gLoginUser, QStringLiteral("SUPER"));
}

void tst_Login::cancelAndCloseBox()
{
    showLogin();
    button("btnCancel")->click();
    QCOMPARE(m_login->xReturn, QStringLiteral("CANCEL"));
    QCOMPARE(m_login->result(), int(QDialog::Rejected));
    // showLogin() overwrites the pointer, so the first window is deleted here. The second is left
    // to cleanup().
    delete m_login;

    showLogin();
    m_login->close();
    // The close box leaves START, unlike the button, which sets CANCEL. A caller must take
    // anything other than OK as no log-in.
    QCOMPARE(m_login->xReturn, QStringLiteral("START"));
    QVERIFY(gLoginUser.isEmpty());
}

void tst_Login::editsLimitAndMask()
{
    showLogin();
    // Thirteen letters are typed and the first ten are kept, in capitals.
    QTest::keyClicks(edit("edUserCode"), "abcdefghijklm");
    QCOMPARE(edit("edUserCode")->text(), QStringLiteral("ABCDEFGHIJ"));
    QLineEdit *password = edit("edUserPswd");
    QCOMPARE(password->maxLength(), 10);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // The mask character comes from the widget's style and not from a property of the edit, so it
    // is asked for through the style hint.
    QCOMPARE(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                          password),
             int('#'));
    QTest::keyClicks(password, "ab12");
    // Typed passwords become capitals too, so an account password with small letters could not be
    // matched by typing.
    QCOMPARE(password->text(), QStringLiteral("AB12"));
}

void tst_Login::serverDateFailureRefuses()
{
    SetServerClock([]() -> QDateTime { throw std::runtime_error("server clock unreadable"); });
    // showLogin() is not used here: it waits for the window to become active and take the focus,
    // while this window closes itself when the clock fails.
    m_login = new TfrmVWYN999;
    m_login->show();
    QTRY_VERIFY(!m_login->isVisible());
    // Only OK is ruled out. The rejected result below is the firm sign of refusal.
    QVERIFY(m_login->xReturn != QLatin1String("OK"));
    QCOMPARE(m_login->result(), int(QDialog::Rejected));
}

QTEST_MAIN(tst_Login)
#include "tst_login.moc"
