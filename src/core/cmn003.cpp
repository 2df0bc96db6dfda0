#include "core/cmn003.h"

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

TfrmCMN003::TfrmCMN003(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCMN003"));
    setWindowTitle(QStringLiteral("System Message"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(QIcon(MainImage(28)));
    setFixedSize(500, 169);

    edMessage = messageMemo(this, "edMessage", QRect(12, 12, 476, 105));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(388, 127, 100, 30);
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

void TfrmCMN003::showEvent(QShowEvent *event)
{
    edMessage->setPlainText(MemoText(QStringLiteral("\r") + xMessage));
    edMessage->selectAll();
    edMessage->setAlignment(Qt::AlignCenter);
    edMessage->moveCursor(QTextCursor::Start);
    if (xTimer > 0) {
        DisplayTimer1->setInterval(xTimer);
        DisplayTimer1->start();
    }
    QDialog::showEvent(event);
}
