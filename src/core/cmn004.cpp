#include "core/cmn004.h"

#include "core/StatusMessages.h"
#include "core/cmn001.h"

#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>

TfrmCMN004::TfrmCMN004(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCMN004"));
    setWindowTitle(QStringLiteral("System Prompt"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(QIcon(MainImage(101)));
    setFixedSize(542, 222);

    memTitle = DialogMemo(this, "memTitle", QRect(12, 12, 518, 36), true);
    memMessage = DialogMemo(this, "memMessage", QRect(12, 54, 518, 118));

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
    SetCentredMemoText(memTitle, xTitle);
    SetCentredMemoText(memMessage, QStringLiteral("\r") + xMessage);
    QDialog::showEvent(event);
}
