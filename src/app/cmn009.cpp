#include "app/cmn009.h"

#include "core/Globals.h"
#include "platform/ui/NavBar.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmCMN009::TfrmCMN009(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCMN009"));
    setWindowTitle(QStringLiteral("Open Forms"));
    setFixedSize(561, 492);

    auto *main = new QHBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);

    auto *left = new QVBoxLayout;
    auto *text = new QLabel(
        QStringLiteral("Select a form from the list below to bring it to the front"), this);
    text->setObjectName(QStringLiteral("lblMain"));
    left->addWidget(text);

    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("grdMain"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Form Title"), QStringLiteral("Form Name"), QStringLiteral("No.")});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setColumnWidth(0, 240);
    m_grid->setColumnWidth(1, 100);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this,
            [this](int, int) { dxSelectFormClick(); });
    left->addWidget(m_grid, 1);
    main->addLayout(left, 1);

    auto *nav = new crv::ui::NavBar(this);
    nav->setObjectName(QStringLiteral("dxNavBar1"));
    nav->addGroup(QStringLiteral("dxNavBar1Group1"), QStringLiteral("Options"));
    nav->addItem(QStringLiteral("dxNavBar1Group1"), QStringLiteral("dxSelectForm"),
                 QStringLiteral("Select Form"));
    nav->addItem(QStringLiteral("dxNavBar1Group1"), QStringLiteral("dxExit"),
                 QStringLiteral("Exit"));
    nav->setFixedWidth(140);
    connect(nav, &crv::ui::NavBar::itemClicked, this, [this](const QString &name) {
        if (name == QLatin1String("dxSelectForm"))
            dxSelectFormClick();
        else if (name == QLatin1String("dxExit"))
            dxExitClick();
    });
    main->addWidget(nav);
}

void TfrmCMN009::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmCMN009::FormShow()
{
    xFormNo.clear();
    m_grid->clearContents();
    m_grid->setRowCount(int(gOpenForms.size()));
    for (int row = 0; row < gOpenForms.size(); ++row) {
        const TOpenForm &entry = gOpenForms.at(row);
        m_grid->setItem(row, 0, new QTableWidgetItem(entry.FormTitle));
        m_grid->setItem(row, 1, new QTableWidgetItem(entry.FormName));
        m_grid->setItem(row, 2, new QTableWidgetItem(QString::number(entry.FormNumber)));
    }
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, 0);
    m_grid->setFocus();
}

void TfrmCMN009::dxSelectFormClick()
{
    const int row = m_grid->currentRow();
    const QTableWidgetItem *item = row >= 0 ? m_grid->item(row, 2) : nullptr;
    xFormNo = item ? item->text() : QString();
    accept();
}

void TfrmCMN009::dxExitClick()
{
    reject();
}

void TfrmCMN009::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        dxSelectFormClick();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        dxExitClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
