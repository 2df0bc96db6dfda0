#pragma once

#include "data/SqlBatch.h"
#include "platform/sql/Connection.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QAction;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;

namespace crv::ui {
class DataGrid;
class LabeledEdit;
class NavBar;
class OfficeStatusBar;
} // namespace crv::ui

/// "Corvane Setup : SYNC Data from Common to System Databases": copies common rows into the
/// company databases of a suite (the rows of vcSettings), one transaction per database.
///
/// Openers use Execute:
///
///     TfrmVWYN900::Execute(QStringLiteral("vcSysTxTp"), gCurrentSuite);            // tx types
///     TfrmVWYN900::Execute(QStringLiteral("AppSettings"), gCurrentSuite, recId);   // a service
class TfrmVWYN900 : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmVWYN900(QWidget *parent = nullptr);
    ~TfrmVWYN900() override;

    /// Creates the window for a source ("vcSysTxTp" or "AppSettings"), a suite and, for
    /// "AppSettings", the vcServices RecID; shows it through the modal seam and frees it.
    static int Execute(const QString &tableName, const QString &suite, int svrRecID = 0,
                       QWidget *parent = nullptr);

    QString xSuite;         ///< suite whose databases are listed (and tx types copied)
    int xSvrRecID = 0;      ///< "AppSettings": RecID of the vcServices row to copy

    /// The source named in the read-only "Table" edit (edTableName).
    void SetTableName(const QString &tableName);
    QString TableName() const;

    /// Lists the company databases of xSuite; false on an SQL error.
    bool BuildGrid();
    /// "Sync.Selected" (F5, double-click): the focused database, after a Yes to the prompt.
    void dxSyncSelectedClick();
    /// "Sync.ALL" (F10): every listed database in grid order.
    void dxSyncALLClick();
    /// Connects the vcSettings row's database, copies the source and disconnects; true when
    /// the rows reached it. LastReason() says why it did not.
    bool ProcessDB(int recId);
    /// Queues and runs the upserts of the suite's transaction types on the connected database.
    bool Process_SysTxTp();
    /// Runs the kept transaction types on the company database, one upsert a row.
    bool runTxTpUpserts();
    /// Queues and runs the upsert of the service's application settings.
    bool Process_SysAppSettings();
    /// Esc: closes the window (not while a sync runs).
    void dxExitClick();

    /// Why the last ProcessDB failed (empty after a success).
    QString LastReason() const { return m_lastReason; }
    /// True when the last ProcessDB could not reach its database.
    bool LastUnreachable() const { return m_unreachable; }
    /// "name - reason" of each database that failed in the last "Sync.ALL".
    QStringList LastFailures() const { return m_failures; }
    /// True while a sync runs (commands and close are disabled).
    bool IsRunning() const { return m_running; }

    /// Message panel text (panel 1) as shown.
    QString StatusText() const;
    crv::ui::DataGrid *Grid() const { return cxGrid1; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void FormShow();
    void setRunning(bool running);
    void showStatus(const QString &kind, const QString &text);

    crv::sql::Query Query1;
    QPlainTextEdit *memHeading = nullptr;
    QLabel *lblInfo = nullptr;
    crv::ui::LabeledEdit *edTableName = nullptr;
    crv::ui::LabeledEdit *edSuite = nullptr;
    crv::ui::DataGrid *cxGrid1 = nullptr;
    crv::ui::NavBar *dxNavBar1 = nullptr;
    crv::ui::OfficeStatusBar *StatusBar1 = nullptr;
    QAction *acExit = nullptr;
    QAction *acSyncSelected = nullptr;
    QAction *acSyncALL = nullptr;

    QString m_lastReason;
    QStringList m_failures;
    QStringList m_updated;      ///< databases the last "Sync.ALL" updated
    bool m_running = false;
    bool m_unreachable = false;
    bool m_shown = false;
    // The upserts last built and the rows they came from: databases of one run get the same.
    bool m_snapshot = false; // a "Sync.ALL" run reads the source rows once, for every database
    QStringList m_txTpColumns;
    QList<QVariantList> m_txTpRows;
    TSqlBatch m_txTpUpserts; // the upsert of every row, its values bound, built once
};
