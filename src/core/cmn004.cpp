#include "core/cmn004.h"

#include "core/StatusMessages.h"
#include "core/cmn001.h"

#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>

namespace {

QTextEdit *promptMemo(QWidget *parent, const char *name, const QRect &geometry, bool bold)
{
    auto *m = new QTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    m->setFocusPolicy(Qt::NoFocus);
    m->setAcceptRichText(false);
    m->setGeometry(geometry);
    QFont f = m->font();
    f.setBold(bold);
    m->setFont(f);
    return m;
}

} // namespace

TfrmCMN004::TfrmCMN004(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCMN004"));
    setWindowTitle(QStringLiteral("System Prompt"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(QIcon(MainImage(101)));
    setFixedSize(542, 222);

    memTitle = promptMemo(this, "memTitle", QRect(12, 12, 518, 36), true);
    memMessage = promptMemo(this, "memMessage", QRect(12, 54, 518, 118), false);

    btnYes = new QPushButton(QStringLiteral(" Yes"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnYes->setGeometry(314, 182, 100, 30);
    btnNo = new QPushButton(QStringLiteral(" No"), this);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    btnNo->setGeometry(430, 182, 100, 30);
    btnNo->setDefault(true);

    connect(btnYes, &QPushButton::clicked, this, [this] {
        xResult = true;
        close();
    });
    connect(btnNo, &QPushButton::clicked, this, [this] {
        xResult = false;
        close();
    });
    // Y and N answer from anywhere in the window.
    auto *keyYes = new QShortcut(QKeySequence(Qt::Key_Y), this);
    connect(keyYes, &QShortcut::activated, btnYes, &QPushButton::click);
    auto *keyNo = new QShortcut(QKeySequence(Qt::Key_N), this);
    connect(keyNo, &QShortcut::activated, btnNo, &QPushButton::click);
    btnNo->setFocus();
}

void TfrmCMN004::showEvent(QShowEvent *event)
{
    memTitle->setPlainText(MemoText(xTitle));
    memTitle->selectAll();
    memTitle->setAlignment(Qt::AlignCenter);
    memTitle->moveCursor(QTextCursor::Start);
    memMessage->setPlainText(MemoText(QStringLiteral("\r") + xMessage));
    memMessage->selectAll();
    memMessage->setAlignment(Qt::AlignCenter);
    memMessage->moveCursor(QTextCursor::Start);
    QDialog::showEvent(event);
}
