#pragma once

#include "app/Screen.h"
#include "platform/sql/Connection.h"
#include "screens/pattern/ListScreen.h"
#include "screens/pattern/StoredFields.h"

#include <QMap>
#include <QSize>
#include <QString>

class QGridLayout;
class QGroupBox;
class QRadioButton;
class QTabWidget;

struct TFieldDef;

namespace crv::ui {
class NavBar;
class OfficeStatusBar;
} // namespace crv::ui

/// "Program Upgrade Settings": every row of vcUpgradeSettings (the table has no suite). Add,
/// Update and Delete open a new TfrmVWYN120 window each time; several may be open at once.
/// After a save in any of them the list rebuilds itself when it is next activated.
class TfrmVWYN120A : public TListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN120A(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    bool BuildGrid() override;
    /// Hands the request to a new maintenance window through gUpgradeFunction/gUpgradeRecID.
    void OpenMaintenance(int mode) override;
    /// Toolbar flags, then a rebuild when a maintenance window saved since the last build.
    void FormActivate() override;

protected:
    /// Not used: the maintenance window is a child window of its own, not a modal dialog.
    TMaintScreen *CreateMaintenance() override { return nullptr; }

private:
    int m_builtAtSave = -1;   ///< TfrmVWYN120::SaveCount() when the grid was last built
};

/// "Program Upgrade Settings": adds, changes or deletes one row of vcUpgradeSettings, as a
/// non-modal child window. The request (gUpgradeFunction, gUpgradeRecID) is read once when
/// the window is shown. The FTP and the network way keep their values in the same columns.
class TfrmVWYN120 : public TScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN120(QWidget *parent = nullptr);
    ~TfrmVWYN120() override;

    /// Number of saves made by any maintenance window so far (the list compares it).
    static int SaveCount();

    /// "Save" / "DELETE" (F10).
    void dxSaveClick();
    /// "Exit" (Esc).
    void dxExitClick();

    bool ExtractData();
    bool ValidateData();
    bool InsertRecord();
    bool UpdateRecord();
    bool DeleteRecord();

    int Function() const { return sFunction; }
    int RecID() const { return sRecID; }
    /// Text of an edit by component name.
    QString Text(const QString &name) const;
    void SetText(const QString &name, const QString &text);
    QString StatusText() const;
    QSize sizeHint() const override { return {720, 560}; }

protected:
    void FormClose() override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    /// Shows the page of the chosen way and hides the other page's tab.
    void rbChange();
    void showPage(bool network);
    void showStatus(const QString &kind, const QString &text);
    /// Fails with the message on panel 1 and the focus on the edit.
    bool refuse(const QString &edit, const QString &message);
    /// The port of the FTP page as written; false (with the message) when out of range.
    bool takePort();
    /// Queues one statement (the passwords marked secret) and runs it on the common database.
    /// rowWrite: the update or delete of the row read, which holds only while the row still
    /// holds every column as read (RowCheckMessage() says why it did not).
    bool runStatement(const QString &statement, bool rowWrite = false);
    /// Creates an edit of the field table in the next row of a group's grid.
    QWidget *addEdit(QGridLayout *grid, const TFieldDef &def);
    /// The literal an edit writes: what the row holds while the edit is untouched, else
    /// typed (the literal of what it shows).
    QString written(const QString &edit, const QString &typed, bool plain = false) const;

    int sFunction = 0;
    int sRecID = 0;
    QString sUpdCode;
    QString sFTPHost;
    QString sFTPPath;
    QString sFTPUser;
    QString sFTPPswd;
    QString sDownloadPath;
    QString sTempEXEPath;
    QString sOldEXEPath;
    int sFTPPort = 0;

    crv::sql::Query Query1;
    QGroupBox *grpUpdCode = nullptr;
    QRadioButton *rbFTP = nullptr;
    QRadioButton *rbNetwork = nullptr;
    QTabWidget *pgMain = nullptr;
    QWidget *pgPage0 = nullptr;
    QWidget *pgPage1 = nullptr;
    QGroupBox *grpFTP = nullptr;
    QGroupBox *grpLocal = nullptr;
    QGroupBox *grpNetwork = nullptr;
    crv::ui::NavBar *dxNavBar1 = nullptr;
    crv::ui::OfficeStatusBar *StatusBar1 = nullptr;
    QMap<QString, QWidget *> m_edits;
    TStoredFields m_stored;     ///< what each edit took from the row
    TReadRow m_readRow;         ///< the row as read, which a save must still find
    bool m_shown = false;
    bool m_closing = false;
};
