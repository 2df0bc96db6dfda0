#include "core/cmn006.h"

#include "core/StatusMessages.h"
#include "core/cmn001.h"

#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

// Shared by the message and warning dialogs: centred text in a read-only memo.
QTextEdit *messageMemo(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *m = new QTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    m->setFocusPolicy(Qt::NoFocus);
    m->setAcceptRichText(false);
    m->setGeometry(geometry);
    QFont f = m->font();
    f.setBold(true);
    m->setFont(f);
    return m;
}

} // namespace

TfrmCMN006::TfrmCMN006(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCMN003"));
    setWindowTitle(QStringLiteral("System Warning"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(QIcon(MainImage(50)));
    setFixedSize(502, 214);

    memMessage = messageMemo(this, "memMessage", QRect(12, 12, 478, 150));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(390, 172, 100, 30);
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    DisplayTimer1 = new QTimer(this);
    DisplayTimer1->setObjectName(QStringLiteral("DisplayTimer1"));
    connect(DisplayTimer1, &QTimer::timeout, this, [this] {
        DisplayTimer1->stop();
        close();
    });
    btnClose->setFocus();
}

void TfrmCMN006::showEvent(QShowEvent *event)
{
    memMessage->setPlainText(MemoText(QStringLiteral("\r") + xWarning));
    memMessage->selectAll();
    memMessage->setAlignment(Qt::AlignCenter);
    memMessage->moveCursor(QTextCursor::Start);
    if (xTimer > 0) {
        DisplayTimer1->setInterval(xTimer);
        DisplayTimer1->start();
    }
    QDialog::showEvent(event);
}
