#pragma once

#include "core/cmn003.h"

/// "System Warning" dialog.
class TfrmCMN006 : public TTimedNoteDialog
{
    Q_OBJECT
public:
    explicit TfrmCMN006(QWidget *parent = nullptr);

    QString xWarning;
    QTextEdit *memMessage;

protected:
    QString NoteText() const override { return xWarning; }
};
