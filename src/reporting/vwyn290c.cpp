#include "reporting/vwyn290c.h"

#include "core/Dialogs.h"
#include "data/DataModules.h"
#include "platform/ui/ImageView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using crv::sql::SqlQuote;

TfrmVWYN290C::TfrmVWYN290C(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmVWYN290C"));
    setWindowTitle(QStringLiteral("View Image"));
    setModal(true);
    resize(900, 640);
    auto *layout = new QVBoxLayout(this);
    Image1 = new crv::ui::ImageView(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    layout->addWidget(Image1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmVWYN290C::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (xRecID == 0) {
        Image1->setPicture(xPicture);
        return;
    }
    crv::sql::Query q(&gData.RemoteDB);
    q.setSql(QStringLiteral("SELECT [images] \n FROM vcSysUpgradeDet WITH (NOLOCK) \n"
                            " WHERE [RecID] = ")
             + SqlQuote(QString::number(xRecID)));
    if (!q.open()) {
        ShowSystemError(QStringLiteral("999999"),
                        QStringLiteral("SQL Error on Table: vcSysUpgradeDet :-\r")
                            + q.lastError(),
                        QStringLiteral("VWYN290C"), QStringLiteral("FormShow"));
        return;
    }
    if (q.eof())
        return;
    const QVariant bytes = q.field(QStringLiteral("images"));
    if (!bytes.isNull() && !bytes.toByteArray().isEmpty())
        Image1->setPicture(bytes.toByteArray());
}
