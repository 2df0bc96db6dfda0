#pragma once

#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

/// "Corvane Setup : Transaction Types": the transaction types (vcSysTxTp) of one module of the
/// current suite, with their export to the resource file and their sync into the company
/// databases.
class TfrmVWYN110 : public TListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN110(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    /// The module whose transaction types are shown ("STK" when the screen opens).
    QString ModCode() const { return FilterCode(); }

    /// Every module of the current suite, ordered by module and type.
    QString ExportSql() const override;
    /// "System to DB." (F11): the sync window for "vcSysTxTp" and the current suite.
    void dxSYNCClick();

protected:
    TMaintScreen *CreateMaintenance() override;
    /// Command 128: the grid is read again.
    void acGridRestoreExecute() override { BuildGrid(); }
};

/// "CORVANE Setup : Transaction Type Maintenance": adds, changes or deletes one transaction
/// type of the list's module (xFilter) under the heading of module and suite (xHeading).
class TfrmVWYN110A : public TMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN110A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

protected:
    void BeforeValidate() override;
};
