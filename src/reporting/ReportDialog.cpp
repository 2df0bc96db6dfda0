/*
 * Builds the common frame of the report dialogs: a margin-free vertical layout with the status bar
 * at the bottom and room above it for what derived dialogs pass to AddContent.
 */
#include "reporting/ReportDialog.h"

#include "core/StatusMessages.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/pattern/ScreenFrame.h"
#include "screens/pattern/ScreenKeys.h"

#include <QKeyEvent>
#include <QVBoxLayout>

TReportDialog::TReportDialog(const QString &code, const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm") + code);
    setWindowTitle(caption);
    setModal(true);

    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    StatusBar1 = CreateScreenStatusBar(this, code, caption);
    // The bar goes in before any content, because AddContent inserts at count() - 1 and relies on
    // this item being there.
    m_outer->addWidget(StatusBar1);
}

TReportDialog::~TReportDialog() = default;

QString TReportDialog::StatusText() const
{
    return StatusPanelMessage(StatusBar1, 1);
}

// The status bar stays the last item of the frame whatever the content adds.
void TReportDialog::AddContent(QWidget *widget, int stretch)
{
    m_outer->insertWidget(m_outer->count() - 1, widget, stretch);
}

void TReportDialog::AddContent(QLayout *layout, int stretch)
{
    m_outer->insertLayout(m_outer->count() - 1, layout, stretch);
}

void TReportDialog::keyPressEvent(QKeyEvent *event)
{
    // Keys that HandleDialogKey leaves alone keep QDialog's behaviour, such as Escape rejecting
    // the dialog.
    if (!HandleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}
