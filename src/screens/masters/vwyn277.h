#pragma once

#include "platform/sql/Connection.h"
#include "screens/masters/PlainScreens.h"

class QComboBox;
class QGridLayout;

namespace crv::ui {
class LabeledEdit;
} // namespace crv::ui

/// A company database chosen for the CSV template screens. It travels from screen to screen as
/// this one value; the password is held in memory only, never shown or written.
struct TCsvDatabase
{
    QString database;
    QString host;
    QString user;
    QString password;
    QString onAzure;

    bool isEmpty() const { return database.isEmpty(); }
};

/// The template whose fields a field list shows, with the database of the list that opened it.
struct TCsvTemplate
{
    QString code;
    QString name;
    QString linkedTable;
    TCsvDatabase db;
};

/// Opens connection (the screen's own) on the chosen database. On failure shows
/// "<code>.CorvaneConnect - Failed to connect to database [..]. Reason: .." in a message box
/// and returns false; the password never appears in the text.
bool ConnectTemplateDatabase(crv::sql::Connection &connection, const TCsvDatabase &db,
                             const QString &code);
/// The tables and views of a company database by name; false in ok on an error.
QStringList CatalogueTableNames(crv::sql::Connection &connection, bool *ok);
/// The columns of a table in their order; false in ok on an error.
QStringList CatalogueColumnNames(crv::sql::Connection &connection, const QString &table,
                                 bool *ok);
/// The "MS_Description" property of a column; empty when there is none or on an error.
QString CatalogueColumnDescription(crv::sql::Connection &connection, const QString &table,
                                   const QString &column);
/// An editable combo with its label in one row of a maintenance window's field grid; the row
/// widget (label and combo) is returned in rowWidget, to show or hide the pair.
QComboBox *AddCatalogueCombo(QWidget *panel, QGridLayout *layout, int row, int labelWidth,
                             const QString &name, const QString &label, QWidget **rowWidget);

/// "CSV Template Field Names": the fields of one template (vcCSVTemplateFields), opened by the
/// template list for its focused template.
class TfrmVWYN277 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN277(const TCsvTemplate &csvTemplate, QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    QString GridSql() const override;
    bool BuildGrid() override;
    const TCsvTemplate &Template() const { return m_template; }

protected:
    TMaintScreen *CreateMaintenance() override;

private:
    const TCsvTemplate m_template;
    crv::ui::LabeledEdit *edTemplate = nullptr;
    int sRecordCount = 0;
};

/// "CSV Template Field Name": adds, changes or deletes one field of a template. With a
/// database the column name is chosen from the linked table's columns.
class TfrmVWYN277A : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN277A(QWidget *parent = nullptr);

    QString xTemplateCode;
    QString xTableName;     ///< the template's linked table
    int xRowCount = 0;      ///< fields in the list when it opened
    TCsvDatabase xDatabase;

    /// The column combo's choice: the description becomes the column's description.
    void cmbColNameChange();

protected:
    void FormShow() override;
    bool ExtractData() override;
    QString ColumnLiteral(const QString &column) const override;
    bool LoadColumnNames();

private:
    crv::sql::Connection m_catalogue{QStringLiteral("VWYN277A")};
    QComboBox *cmbColName = nullptr;
    QWidget *m_colNameRow = nullptr;
    bool ComboShown() const;
};
