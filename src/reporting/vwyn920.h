#pragma once

#include <QDialog>
#include <QObject>

class QFrame;
class QPushButton;

namespace crv::ui {
class DataGrid;
class LabeledEdit;
class NavBar;
class OfficeStatusBar;
} // namespace crv::ui

/// "Select Customer": the customer master of the configuration database, searchable by name;
/// the chosen customer is handed back in xCustID and xName.
class TfrmVWYN920 : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmVWYN920(QWidget *parent = nullptr);

    int xCustID = 0;    ///< the chosen customer, 0 when none was chosen
    QString xName;      ///< its name

    crv::ui::DataGrid *Grid() const { return cxGrid1; }
    /// Reads the customers with a filter (" WHERE ..." or empty), ordered by name.
    bool BuildGrid(const QString &filter = QString());
    void dxSelectClick();
    /// Hides the grid's find panel, else the search panel, else closes.
    void dxExitClick();
    /// "Name" (F2): shows the search panel.
    void dxNameClick();
    /// "&Search": customers whose name holds the trimmed text anywhere.
    void btnSearchClick();
    void btnCancelClick();
    bool IsSearchVisible() const;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    crv::ui::DataGrid *cxGrid1 = nullptr;
    crv::ui::NavBar *dxNavBar1 = nullptr;
    crv::ui::OfficeStatusBar *StatusBar1 = nullptr;
    QFrame *pnlSearch = nullptr;
    crv::ui::LabeledEdit *edSearch = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnCancel = nullptr;
    bool m_shown = false;
    bool m_closing = false;
};

/// The customer number entry of the release-note forms: a button beside the number opens the
/// picker; leaving the number with 0 opens it first, then the name is looked up (LoadCustomer).
/// A number without a customer keeps the name as it was; 0 left there empties it.
class TCustomerEntry : public QObject
{
    Q_OBJECT

public:
    TCustomerEntry(crv::ui::LabeledEdit *number, crv::ui::LabeledEdit *name,
                   const QString &program, QWidget *owner);

    /// The button: the picker; a chosen customer fills number and name.
    void PickCustomer();
    /// Leaving the number.
    void NumberExit();
    int CustID() const;
    /// The number and the name as they now stand belong together (the row as read).
    void MarkShown();
    /// Whether the name shown is the shown number's: a number typed since the last pick,
    /// look-up or MarkShown() is looked up now, and one that names no customer empties the
    /// name and gives false.
    bool NameMatches();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LookUp();

    crv::ui::LabeledEdit *m_number;
    crv::ui::LabeledEdit *m_name;
    // The number text the name was last decided for, and whether it named a customer.
    QString m_matched;
    bool m_known = true;
    QString m_program;
    QWidget *m_owner;
};
