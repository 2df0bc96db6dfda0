#pragma once

#include "screens/masters/vwyn277.h"

/// "CSV Template Codes": the CSV import templates (vcCSVTemplateCodes). A company database
/// chosen with "Connect" offers its tables and columns to the maintenance windows.
class TfrmVWYN278 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN278(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    /// The database chosen last (empty until one is connected).
    const TCsvDatabase &SelectedDatabase() const { return m_db; }

    /// "Connect": the database selection, modally; its choice (or none) is taken over.
    void SelectDatabase();
    /// "Add" opens the selection first while no database is chosen, then the window anyway.
    void OpenMaintenance(int mode) override;
    /// "Template Fields" (Enter, double click): a new field list of the focused template.
    void dxFieldsClick();

protected:
    TMaintScreen *CreateMaintenance() override;
    void FormShow() override;

private:
    TCsvDatabase m_db;
};

/// "CSV Template Codes": adds, changes or deletes one template; deleting removes its fields
/// in the same transaction.
class TfrmVWYN278A : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN278A(QWidget *parent = nullptr);

    TCsvDatabase xDatabase;

protected:
    void FormShow() override;
    bool ExtractData() override;
    QString ColumnLiteral(const QString &column) const override;
    QStringList ExtraStatements(int mode) const override;
    bool LoadTableNames();

private:
    crv::sql::Connection m_catalogue{QStringLiteral("VWYN278A")};
    QComboBox *cmbTableName = nullptr;
    QWidget *m_tableRow = nullptr;
    QString sLinkedTable;   ///< the stored LinkedTable, kept while no database is connected
};

/// "Database selection": the company databases of the current suite (vcSettings); "Connect"
/// tries the focused one with this machine's credentials and, on success, chooses it.
class TfrmVWYN278B : public TPlainListScreen
{
    Q_OBJECT

public:
    /// chosen receives the database when "Connect" succeeds.
    explicit TfrmVWYN278B(TCsvDatabase *chosen, QWidget *parent = nullptr);

    void OpenMaintenance(int mode) override;
    void dxConnectClick();

protected:
    TMaintScreen *CreateMaintenance() override { return nullptr; }
    void FormShow() override;
    /// This machine's credentials (company and branch) for the database; false when none.
    bool GetDatabaseDetails(TCsvDatabase &db);

private:
    TCsvDatabase *m_chosen;
};
