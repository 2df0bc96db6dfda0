#include "core/cmn006.h"

TfrmCMN006::TfrmCMN006(QWidget *parent)
    : TTimedNoteDialog(parent, QStringLiteral("frmCMN006"), QStringLiteral("System Warning"), 50,
                       QSize(502, 214), "memMessage", QRect(12, 12, 478, 150),
                       QRect(390, 172, 100, 30))
{
    memMessage = m_memo;
}
