#pragma once

#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace crv::ui {
class FixedCombo;
class LookupCombo;
} // namespace crv::ui

/// "System Parameter Control": the parameter definitions of one level (company, branch,
/// module or user) of the current suite (vcSysParmControl). A level is shown once "Load
/// Parameters" has run.
class TfrmVWYN060 : public TListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN060(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    /// "Load Parameters" (F10): lists the level and module chosen.
    void btnExtractClick();
    /// Ctrl+A: a developer's comment naming the focused parameter goes to the clipboard.
    void acDevCommentExecute();
    QString GridSql() const override;
    QString ExportSql() const override;
    void OpenMaintenance(int mode) override;
    /// A new current suite: its modules are loaded and a level must be extracted again.
    void CurrentSuiteChanged() override;

    bool Extracted() const { return lExtracted; }

protected:
    TMaintScreen *CreateMaintenance() override;
    void FormShow() override;
    void AfterMaintenance(int mode, int recId) override;

private:
    void LoadModules();
    void ParmTypeClicked();

    QRadioButton *rbCompany = nullptr;
    QRadioButton *rbBranch = nullptr;
    QRadioButton *rbModule = nullptr;
    QRadioButton *rbUser = nullptr;
    crv::ui::LookupCombo *cmbModules = nullptr;
    QString sParmType;
    QString sModCode;
    QString sModName;
    QString sDisplaySeq;
    bool lExtracted = false;
};

/// "System Parameter Control": adds, changes or deletes one parameter definition; a new one
/// takes the module's next number and moves the module's counter on.
class TfrmVWYN060A : public TMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN060A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

    QString xParmType;      ///< "C", "B", "M" or "U"
    QString xModCode;       ///< module code of "M" and "U" definitions
    QString xModule;        ///< module name shown
    QString xDisplaySeq;    ///< in: the row's display sequence; out: the one saved

    /// The number proposed for a new definition: the module's counter + 1 (0 without one).
    int GetNextParmNo();
    void dxSaveClick() override;
    void btnComboYesNoClick();
    void btncmbLoadClick();

protected:
    void FormShow() override;
    bool ExtractData() override;
    QString ColumnLiteral(const QString &column) const override;
    QStringList ExtraStatements(int mode) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cmbFieldTypeChange();
    void cmbRunSQLChange();

    QPushButton *btnComboYesNo = nullptr;
    QComboBox *cmbTest = nullptr;
    QPushButton *btncmbLoad = nullptr;
    QPlainTextEdit *memSQLNotes = nullptr;
    bool m_saving = false;
};
