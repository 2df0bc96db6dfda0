#pragma once

#include "core/StoredValue.h"

#include "platform/sql/Connection.h"
#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

#include <QDialog>
#include <QString>

class QRadioButton;

namespace crv::ui {
class DataGrid;
class LabeledEdit;
class LookupCombo;
class NavBar;
class OfficeStatusBar;
} // namespace crv::ui

/// "Company/Database Settings": the company databases of the current suite (vcSettings).
class TfrmVWYN030 : public TListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN030(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    /// Builds the grid and takes the host of its first row as gDefaultDBHost.
    bool BuildGrid() override;
    /// "Copy Database" (F5): the maintenance screen in mode 4 on the focused row.
    void dxCopyClick() { OpenMaintenance(4); }
    /// "Sub-Databases" (F7): the sub-database list of the focused row.
    void dxSubDatabasesClick();

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// The database user and password a company screen loaded. An edit left as loaded writes the
/// stored value back byte for byte (a user who may not see it cannot have changed it).
class TKeptCredentials
{
public:
    /// Remembers the stored DBUser and DBPswd of query's row and what edDBUser and edDBPswd
    /// of screen show right after loading them.
    void Load(const TMaintScreen *screen, const crv::sql::Query &query);
    /// The user to write for what edDBUser holds now.
    QString User(const TMaintScreen *screen) const;
    /// The password to write for what edDBPswd holds now.
    QString Password(const TMaintScreen *screen) const;

private:
    QString m_storedUser;
    QString m_storedPswd;
    QString m_loadedUser;
    QString m_loadedPswd;
    bool m_haveStored = false;
};

/// "Company Database : Maintenance": adds (1), changes (2), deletes (3) or copies (4) one
/// company database. A copy opens as an add that starts from the copied row.
class TfrmVWYN030A : public TMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN030A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

    /// Asks "DELETE Database Settings?"; Yes deletes the row and its sub-databases together.
    bool DeleteRecord() override;
    /// Leaving the database name on an add: an empty user and password get the defaults.
    void edDBDBaseExit();
    /// The window-menu commands: SystemModeCommand and SystemViewCommand.

protected:
    void FormShow() override;
    void BeforeValidate() override;
    /// The location pair, the combos' stored codes and the stored credentials.
    void RowRead(const crv::sql::Query &row) override;
    QString ColumnLiteral(const QString &column) const override;
    /// Delete: the sub-databases of the row in the same batch.
    QStringList ExtraStatements(int mode) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// The location pair's buttons in their group (the pair writes two columns).
    void buildLocation();

    // Location flags read from the row and written by the statements.
    QString sDBLocal;
    QString sDBOnAzure;
    // The pair as stored: left alone, it is written back as it stands.
    TStoredValue m_storedLocal;
    TStoredValue m_storedAzure;

    QRadioButton *rbDBLocal = nullptr;
    QRadioButton *rbDBOnAzure = nullptr;
    TKeptCredentials m_credentials;
};

/// "Sub-Database Maintenance": the sub-databases of one company database (modal).
class TfrmVWYN030C : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmVWYN030C(QWidget *parent = nullptr);
    ~TfrmVWYN030C() override;

    int xMainRecID = 0;
    QString xSuite;
    QString xDisplayName;
    QString xDefCO;
    QString xDefBranch;
    int xDisplaySeq = 0;

    /// Lists the sub-databases of xMainRecID; false on an SQL error.
    bool BuildGrid();
    /// Opens the sub-database maintenance in mode 1, 2 or 3.
    void OpenMaintenance(int mode);
    void dxAddClick() { OpenMaintenance(1); }
    void dxUpdateClick() { OpenMaintenance(2); }
    void dxDeleteClick() { OpenMaintenance(3); }
    void dxExitClick();

    crv::ui::DataGrid *Grid() const { return cxGrid1; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    crv::sql::Query Query1;
    crv::ui::LabeledEdit *edDisplayName = nullptr;
    crv::ui::LabeledEdit *edDisplaySeq = nullptr;
    crv::ui::LabeledEdit *edDefCO = nullptr;
    crv::ui::LabeledEdit *edDefBranch = nullptr;
    crv::ui::LabeledEdit *edSuite = nullptr;
    crv::ui::DataGrid *cxGrid1 = nullptr;
    crv::ui::NavBar *dxNavBar1 = nullptr;
    crv::ui::OfficeStatusBar *StatusBar1 = nullptr;
    bool m_shown = false;
};

/// "Sub-Databases": adds, changes or deletes one sub-database of a company database.
class TfrmVWYN030B : public TMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN030B(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

    int xMainRecID = 0;
    QString xDisplayName;
    QString xDefCO;
    QString xDefBranch;
    int xDisplaySeq = 0;

    bool ExtractData() override;
    bool InsertRecord() override;
    bool UpdateRecord() override;
    /// The window-menu commands: SystemModeCommand and SystemViewCommand.

protected:
    void FormShow() override;
    void BeforeValidate() override;
    QString ColumnLiteral(const QString &column) const override;

private:
    QString sModCode;
    QString sDBConnector;
    TKeptCredentials m_credentials;
};
