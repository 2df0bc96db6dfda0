#pragma once

#include "app/Screen.h"
#include "platform/sql/Connection.h"

#include <QString>
#include <QSize>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class ResourceFileWriter;

namespace crv::ui {
class NavBar;
class OfficeStatusBar;
} // namespace crv::ui

/// "Resource Files": writes the ten resource files of the current suite in one run.
class TfrmVWYN250 : public TScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN250(QWidget *parent = nullptr);
    ~TfrmVWYN250() override;

    /// "Export" (F10): asks, then runs every ticked export.
    void dxExportClick();
    /// "Exit" (Esc).
    void dxExitClick();

    bool Export_vcSysSuite();
    bool Export_vcModules();
    bool Export_vcSysTxTp();
    bool Export_vcSysAccess();
    bool Export_vcSysParmControl();
    bool Export_vcSysSQLDrivers();
    bool Export_vcCSVTemplates();
    bool Export_vcDelMthd();
    bool Export_vcSysVATCodes();
    bool Export_vcLockAppTimers();

    /// The resource folder of the suite shown when the screen opened.
    QString Path() const { return sPath; }
    QString StatusText() const;
    /// The closing message shown whole in the window (a warning or failure); empty when the
    /// run went plainly or has not run.
    QString OutcomeText() const;
    QSize sizeHint() const override { return {560, 260}; }

protected:
    void FormClose() override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    /// One export: start message, the SELECT and file of each table, end message.
    bool runExport(const QStringList &tables, const QString &startMessage,
                   const QString &endMessage, const QString &routine);
    void showStatus(const QString &kind, const QString &text);
    /// A closing message: in the status panel, and whole in the window and the panel's tip.
    void showOutcome(const QString &kind, const QString &text);

    QString sPath;
    QString sTextFile;
    crv::sql::Query Query1;
    ResourceFileWriter *m_writer = nullptr;
    bool m_stopped = false;
    bool m_shown = false;

    QGroupBox *GroupBox1 = nullptr;
    QList<QCheckBox *> m_checks;
    crv::ui::NavBar *dxNavBar1 = nullptr;
    crv::ui::OfficeStatusBar *StatusBar1 = nullptr;
    QLabel *lblOutcome = nullptr;
};
