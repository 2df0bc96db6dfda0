/*
 * Shows a log-in dialog and decides whether the user gets in. The first show fixes the global
 * period from the server date and puts xReturn at "START". From then on a log-in is tried by the
 * OK button or by leaving a filled password field, and both paths end in btnOKClick. Success
 * stores the user code in gLoginUser and accepts the dialog; a refusal keeps it open with a
 * message in the status bar. The event filter on the two edits turns Enter into a focus move and
 * queues the try made on leaving.
 */
#include "app/vwyn999.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/StatusMessages.h"
#include "platform/ui/OfficeStatusBar.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>

#include <exception>

namespace {

// Masks typed passwords with "#" as the suite's log-in does.
class HashMaskStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QLineEdit *UpperCaseEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(10);
    // textEdited reports the user's edits but not setText, so the rewrite below does not call this
    // handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText moves the cursor to the end, so its place is saved first: typing "b" between
            // "A" and "C" gives "ABC" with the cursor still after the "B".
            const int cursor = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(cursor);
        }
    });
    return edit;
}

QLabel *Picture(QWidget *parent, const QString &name, const QString &file, const QRect &rect)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // A file that cannot be loaded gives a null pixmap and leaves the label empty, without an
    // error.
    label->setPixmap(QPixmap(file));
    label->setGeometry(rect);
    return label;
}

} // namespace

TfrmVWYN999::TfrmVWYN999(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVWYN999"));
    setWindowTitle(QStringLiteral("SetUp Log-In"));
    setFixedSize(461, 191);

    Picture(this, QStringLiteral("imgMain"), QStringLiteral(":/images/app/login.png"),
            QRect(16, 22, 96, 96));
    Picture(this, QStringLiteral("imgCorvane"), QStringLiteral(":/images/app/corvane_small.png"),
            QRect(128, 8, 200, 48));

    auto *lblUserCode = new QLabel(QStringLiteral("User Code"), this);
    lblUserCode->setObjectName(QStringLiteral("lblUserCode"));
    lblUserCode->setGeometry(130, 70, 75, 22);
    m_edUserCode = UpperCaseEdit(this, QStringLiteral("edUserCode"));
    m_edUserCode->setGeometry(210, 70, 120, 24);
    lblUserCode->setBuddy(m_edUserCode);

    auto *lblPassword = new QLabel(QStringLiteral("Password"), this);
    lblPassword->setObjectName(QStringLiteral("lblUserPswd"));
    lblPassword->setGeometry(130, 104, 75, 22);
    m_edUserPswd = UpperCaseEdit(this, QStringLiteral("edUserPswd"));
    m_edUserPswd->setGeometry(210, 104, 120, 24);
    m_edUserPswd->setEchoMode(QLineEdit::Password);
    auto *mask = new HashMaskStyle;
    // setStyle does not take ownership of a style, so the edit is made its parent and frees it.
    mask->setParent(m_edUserPswd);
    m_edUserPswd->setStyle(mask);
    lblPassword->setBuddy(m_edUserPswd);

    m_btnOK = new QPushButton(QStringLiteral("OK"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setGeometry(350, 68, 92, 28);
    m_btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setGeometry(350, 102, 92, 28);
    // Enter moves between the fields; it never presses a button by itself.
    for (QPushButton *button : {m_btnOK, m_btnCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmVWYN999::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmVWYN999::btnCancelClick);

    // This order is also the path of Enter, because eventFilter moves on with focusNextChild: user
    // code, password, OK, Cancel.
    setTabOrder(m_edUserCode, m_edUserPswd);
    setTabOrder(m_edUserPswd, m_btnOK);
    setTabOrder(m_btnOK, m_btnCancel);

    using crv::ui::PanelStyle;
    m_statusBar = new crv::ui::OfficeStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    // The order of the panels matters: btnOKClick writes its messages to panel 1 and FormShow the
    // version to panel 2.
    m_statusBar->addPanel(PanelStyle::Text, 70, QStringLiteral("VWYN999"));
    m_statusBar->addPanel(PanelStyle::Text, 230, QStringLiteral("Corvane System Configuration"));
    m_statusBar->addPanel(PanelStyle::Text, -1);
    const int barHeight = m_statusBar->sizeHint().height();
    m_statusBar->setGeometry(0, height() - barHeight, width(), barHeight);
    AttachStatusPanels(m_statusBar);

    m_edUserCode->installEventFilter(this);
    m_edUserPswd->installEventFilter(this);
    m_edUserCode->setFocus();
}

void TfrmVWYN999::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // Set before FormShow runs, so a later show neither repeats the set-up nor puts xReturn back
    // to "START", even when the first one failed.
    m_shown = true;
    try {
        FormShow();
    } catch (const std::exception &) {
        // The server date could not be read (already reported): the log-in counts as refused.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
    m_edUserCode->setFocus();
}

void TfrmVWYN999::FormShow()
{
    m_statusBar->setPanelText(2, QStringLiteral("Version : ") + gProgramVersion);
    // This can throw when the server date is unusable. xReturn is set only afterwards, so it is
    // not "START" in that case and edUserPswdExit stays inactive until the queued reject runs.
    PrepareLogin();
    xReturn = QStringLiteral("START");
}

void TfrmVWYN999::PrepareLogin()
{
    // The period is the server's year and month; the accounts are checked against their
    // salted hashes in the settings file when the user tries them.
    const QString today = CompactDate(ServerDateString(0));
    // The first six digits are the period: "2024/03/15" becomes "20240315" and then 202403.
    gPeriod = today.left(6).toInt();
}

void TfrmVWYN999::btnOKClick()
{
    // Clears the message of the previous try, so an old error does not stay beside a new result.
    ResetStatusPanel(m_statusBar, 1);
    const QString userCode = m_edUserCode->text();
    // Both refusals return with xReturn still "START", so the user can correct the field and try
    // again, by the button or by leaving the password.
    if (!gSettings.HasAccount(userCode)) {
        SetStatusMessage(QStringLiteral("Error"), QStringLiteral("User Code Invalid"), m_statusBar,
                         1);
        m_edUserCode->setFocus();
        return;
    }
    if (!gSettings.VerifyPassword(userCode, m_edUserPswd->text())) {
        SetStatusMessage(QStringLiteral("Error"), QStringLiteral("Password Invalid"), m_statusBar,
                         1);
        m_edUserPswd->setFocus();
        return;
    }
    // The user and the result are stored before accept, so both are in place when the dialog's
    // caller resumes.
    gLoginUser = userCode;
    xReturn = QStringLiteral("OK");
    accept();
}

void TfrmVWYN999::btnCancelClick()
{
    xReturn = QStringLiteral("CANCEL");
    reject();
}

// Runs from the event loop after the focus has moved. By then the dialog may be closed or have its
// result, and the first test drops such a late call. A password of blanks only is not tried here,
// though the OK button still submits it.
void TfrmVWYN999::edUserPswdExit()
{
    if (!isVisible() || xReturn != QLatin1String("START"))
        return;
    if (!m_edUserPswd->text().trimmed().isEmpty())
        btnOKClick();
}

bool TfrmVWYN999::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (watched == m_edUserCode || watched == m_edUserPswd)) {
            // Enter in the password moves the focus to OK; that move raises the FocusOut handled
            // below, which tries the log-in. Returning true keeps the key from the edit and the
            // dialog.
            focusNextChild();
            return true;
        }
    }
    if (watched == m_edUserPswd && event->type() == QEvent::FocusOut) {
        // Only a move to another control of this window tries the log-in, and never the move
        // to Cancel: leaving to cancel must not log in first.
        QWidget *next = QApplication::focusWidget();
        // The focus widget is already the new one here, and it is null when the whole application
        // loses the focus, so switching to another program tries nothing. Going back to the user
        // code does count as leaving.
        if (next && next != m_btnCancel && next != m_edUserPswd && isAncestorOf(next)) {
            // Queued so that the focus change is complete before btnOKClick moves the focus again
            // or closes the dialog.
            QTimer::singleShot(0, this, [this] {
                if (m_edUserPswd)
                    edUserPswdExit();
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}
