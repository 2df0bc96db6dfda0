#pragma once

#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

/// "System Access Settings": the access codes of one module of the current suite
/// (vcSysAccess).
class TfrmVWYN050 : public TListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN050(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    /// Ctrl+A: a developer's comment naming the focused code goes to the clipboard.
    void acDevCommentExecute();
    QString ExportSql() const override;

protected:
    TMaintScreen *CreateMaintenance() override;
    void AfterMaintenance(int mode, int recId) override;
};

/// "Access Code Maintenance": adds, changes or deletes one access code; a new code takes the
/// module's next access number and moves the module's counter on.
class TfrmVWYN050A : public TMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN050A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

    /// The access number proposed for a new code: the module's counter + 1 (0 when the module
    /// row is missing or cannot be read).
    int GetAccessNo();

protected:
    void FormShow() override;
    QString ColumnLiteral(const QString &column) const override;
    QStringList ExtraStatements(int mode) const override;

private:
    int sModRecID = 0;
};
