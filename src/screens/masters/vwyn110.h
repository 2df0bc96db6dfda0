#pragma once

#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

class QTextEdit;
class QRadioButton;

namespace crv::ui {
class LookupCombo;
}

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
    QString ModCode() const { return sModCode; }

    QString GridSql() const override;
    /// Every module of the current suite, ordered by module and type.
    QString ExportSql() const override;
    /// The current suite changes; the module combo is filled again on its first item.
    void cmbSuiteChange() override;
    /// The chosen module's transaction types are shown.
    void cmbModulesChange();
    /// "System to DB." (F11): the sync window for "vcSysTxTp" and the current suite.
    void dxSYNCClick();

protected:
    TMaintScreen *CreateMaintenance() override;
    void FormShow() override;
    /// Command 128: the grid is read again.
    void acGridRestoreExecute() override;

private:
    void loadModules();

    crv::ui::LookupCombo *cmbModules = nullptr;
    QString sModCode;
};

/// "CORVANE Setup : Transaction Type Maintenance": adds, changes or deletes one transaction
/// type of a module.
class TfrmVWYN110A : public TMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN110A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

    QString xModCode;       ///< module of the row
    QString xModName;       ///< heading: module combo text + "  - [" + suite + "]"

    bool ExtractData() override;

protected:
    void FormShow() override;
    void BeforeValidate() override;
    QString ColumnLiteral(const QString &column) const override;
    QString InsertStatement() const override;
    QString UpdateStatement() const override;
    QString DeleteStatement() const override;

private:
    /// Enter in the numbering range saves.
    void edNumRangeKeyPress();

    QTextEdit *memModule = nullptr;
    QRadioButton *rbDebit = nullptr;
    QRadioButton *rbCredit = nullptr;

    // The entries carried into the statements (taken on save).
    QString sDrCr;
    QString sApplyTax;
    QString sAllowDiscount;
    QString sAllowGL;
    QString sTxTpType;
};
