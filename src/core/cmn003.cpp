#include "core/cmn003.h"

#include "core/StatusMessages.h"
#include "core/cmn001.h"

#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

TTimedNoteDialog::TTimedNoteDialog(QWidget *parent, const QString &name, const QString &title,
                                   int image, const QSize &size, const char *memoName,
                                   const QRect &memoGeometry, const QRect &buttonGeometry)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(QIcon(MainImage(image)));
    setFixedSize(size);

    m_memo = DialogMemo(this, memoName, memoGeometry, true);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(buttonGeometry);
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

void TTimedNoteDialog::showEvent(QShowEvent *event)
{
    SetCentredMemoText(m_memo, QStringLiteral("\r") + NoteText());
    if (xTimer > 0) {
        DisplayTimer1->setInterval(xTimer);
        DisplayTimer1->start();
    }
    QDialog::showEvent(event);
}

TfrmCMN003::TfrmCMN003(QWidget *parent)
    : TTimedNoteDialog(parent, QStringLiteral("frmCMN003"), QStringLiteral("System Message"), 28,
                       QSize(500, 169), "edMessage", QRect(12, 12, 476, 105),
                       QRect(388, 127, 100, 30))
{
    edMessage = m_memo;
}
