#include "screens/pattern/SystemCommands.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "platform/ui/LabeledEdit.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

namespace {

// The mask character of the suite's credential edits.
const QString MaskStyle = QStringLiteral("QLineEdit { lineedit-password-character: 35; }");

} // namespace

TSystemCommands::TSystemCommands(QWidget *window, const QList<QWidget *> &credentials,
                                 const QList<QWidget *> &alsoShown)
    : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("SystemCommands"));
    for (QWidget *w : credentials) {
        if (w)
            m_credentials.append(w);
    }
    for (QWidget *w : alsoShown) {
        if (w)
            m_alsoShown.append(w);
    }

    m_menu = new QMenu(window);
    m_menu->setObjectName(QStringLiteral("SystemMenu"));
    m_menu->addSeparator();
    m_acSystemMode = m_menu->addAction(QStringLiteral("System Mode"));
    m_acSystemMode->setObjectName(QStringLiteral("acSystemMode"));
    m_menu->addSeparator();
    m_acSystemView = m_menu->addAction(QStringLiteral("System View"));
    m_acSystemView->setObjectName(QStringLiteral("acSystemView"));
    connect(m_acSystemMode, &QAction::triggered, this,
            [this] { WindowMenuCommand(SystemModeCommand); });
    connect(m_acSystemView, &QAction::triggered, this,
            [this] { WindowMenuCommand(SystemViewCommand); });

    window->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(window, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (m_window)
            m_menu->popup(m_window->mapToGlobal(pos));
    });

    setMasked(true);
    setShown(false);
}

QLineEdit *TSystemCommands::lineEditOf(QWidget *widget)
{
    if (auto *edit = qobject_cast<crv::ui::LabeledEdit *>(widget))
        return edit->lineEdit();
    return qobject_cast<QLineEdit *>(widget);
}

void TSystemCommands::WindowMenuCommand(int command)
{
    // Checked here, not by hiding the items: the items are there for everybody.
    if (!gSettings.IsPrivileged(gLoginUser))
        return;
    if (command == SystemModeCommand)
        SystemCommand(QStringLiteral("SYS"));
    else if (command == SystemViewCommand)
        SystemCommand(QStringLiteral("VIEW"));
}

void TSystemCommands::SystemCommand(const QString &kind)
{
    if (m_credentials.isEmpty())
        return;
    if (kind == QLatin1String("SYS")) {
        setMasked(true);
        setShown(!CredentialsShown());
    } else if (kind == QLatin1String("VIEW")) {
        setMasked(!CredentialsMasked());
    }
}

void TSystemCommands::ShowCredentials()
{
    setShown(true);
}

bool TSystemCommands::CredentialsShown() const
{
    return !m_credentials.isEmpty() && m_credentials.first() && !m_credentials.first()->isHidden();
}

bool TSystemCommands::CredentialsMasked() const
{
    if (m_credentials.isEmpty() || !m_credentials.first())
        return false;
    const QLineEdit *edit = lineEditOf(m_credentials.first());
    return edit && edit->echoMode() == QLineEdit::Password;
}

void TSystemCommands::setMasked(bool masked)
{
    for (const QPointer<QWidget> &w : std::as_const(m_credentials)) {
        QLineEdit *edit = lineEditOf(w);
        if (!edit)
            continue;
        edit->setStyleSheet(MaskStyle);
        edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    }
}

void TSystemCommands::setShown(bool shown)
{
    for (const QPointer<QWidget> &w : std::as_const(m_credentials)) {
        if (w)
            w->setVisible(shown);
    }
    for (const QPointer<QWidget> &w : std::as_const(m_alsoShown)) {
        if (w)
            w->setVisible(shown);
    }
}
