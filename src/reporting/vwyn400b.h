#pragma once

#include "platform/sql/Connection.h"
#include "screens/pattern/StoredFields.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QTabWidget;

namespace crv::ui {
class LabeledEdit;
class NavBar;
class OfficeStatusBar;
} // namespace crv::ui

/// "System Auto-Reports Master": the ten prompt fields of one auto-report definition, in view
/// mode until "Update"; a save stores them in the definition's row (or adds the row).
class TfrmVWYN400B : public QDialog
{
    Q_OBJECT

public:
    static constexpr int FieldCount = 10;

    explicit TfrmVWYN400B(QWidget *parent = nullptr);
    ~TfrmVWYN400B() override;

    QString xModCode;       ///< module code shown in the header ("RPT")
    QString xRepName;       ///< RepName of the definition
    int xRecID = 0;         ///< RecID of the definition (0: none, a save adds one)
    QString xDescription;   ///< the report's description
    bool xLocalDB = true;   ///< true: the common database; false: the cloud control database

    /// Loads the definition xRecID; false on an SQL error.
    bool ExtractData();
    /// View mode (true) or update mode (false).
    void SetViewMode(bool view);
    /// The save-time check of all ten fields; the last failing test of a field is shown.
    bool ValidateData();
    /// Queues the statement that stores the ten fields (update, or insert when missing).
    void SaveData();
    void dxUpdateClick();
    void dxSaveClick();
    void dxExitClick();
    void dxNextTabClick();
    void dxPreviousTabClick();

    bool UpdateMode() const { return sUpdateMode; }
    QString StatusText() const;
    QTabWidget *Pager() const { return pgMain; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TPromptField
    {
        crv::ui::LabeledEdit *edFieldName = nullptr;
        QComboBox *cmbFieldType = nullptr;
        QPlainTextEdit *memSQL = nullptr;
        QPlainTextEdit *memAnd = nullptr;
        QPlainTextEdit *memOrderBy = nullptr;
    };

    void FormShow();
    QWidget *CreateReportInfoPage();
    QGroupBox *CreateFieldGroup(int n);
    /// Applies a field's type to its memos (the type combo's change).
    void SetFieldEditing(int n);
    /// Which memos can be typed in, by mode and type: none in view mode; in update mode the
    /// three of a "C" field, and the values memo of every field unless valuesByType (a type
    /// change: the values memo follows the type as well).
    void ApplyFieldEditing(int n, bool valuesByType = false);
    /// The exit check of field n's values memo; true when it passed (or the field is no combo).
    bool memSQLExit(int n);
    QString TypeCode(int n) const;
    void ShowError(const QString &text);
    void ResetStatus();

    QString sFieldType[FieldCount];
    /// The control of field n showing one of its five columns (name, type, values, AND
    /// clause, ORDER BY).
    QWidget *PartField(int n, int part) const;

    /// The five columns of each field as read, by column name: what the user left untouched
    /// is written back as the row holds it.
    TStoredFields m_stored;
    /// The definition as read (empty for a new one): a save changes it only while it still
    /// holds that.
    TReadRow m_readRow;
    bool sUpdateMode = false;
    QList<TPromptField> m_fields;
    crv::sql::Query Query1;
    crv::ui::LabeledEdit *edReportName = nullptr;
    crv::ui::LabeledEdit *edModCode = nullptr;
    crv::ui::LabeledEdit *edDescription = nullptr;
    crv::ui::LabeledEdit *edDTODate = nullptr;
    crv::ui::LabeledEdit *edDTOTime = nullptr;
    crv::ui::LabeledEdit *edDTOUser = nullptr;
    crv::ui::LabeledEdit *edDTOMacID = nullptr;
    QLabel *lblMode = nullptr;
    QTabWidget *pgMain = nullptr;
    QList<QWidget *> m_infoPanels;
    crv::ui::NavBar *dxNavBar1 = nullptr;
    crv::ui::OfficeStatusBar *StatusBar1 = nullptr;
    QAction *m_acSave = nullptr;
    QAction *m_acUpdate = nullptr;
    QPointer<QPlainTextEdit> m_refocus;   ///< memo whose failed check takes the focus back
    bool m_shown = false;
    bool m_closing = false;
};
