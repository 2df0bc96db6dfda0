#pragma once

#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

namespace crv::ui {
class DateEdit;
class LookupCombo;
} // namespace crv::ui

/// "Management Stats Settings": every management-stats row (vcSysStats, no suite), shown
/// unscrambled. Privileged user only.
class TfrmVWYN171 : public TListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN171(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    /// Reads the rows, unscrambles them and fills the grid; the busy cursor shows meanwhile.
    bool BuildGrid() override;
    /// Add, or change and delete of the current row through gRecID; nothing without a row.
    void OpenMaintenance(int mode) override;

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// "Management Stats Settings": adds, changes or deletes one row; every value is stored
/// scrambled.
class TfrmVWYN171A : public TMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN171A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

    bool ExtractData() override;
    /// The checks, then every value scrambled for the statement.
    bool ValidateData() override;
    bool InsertRecord() override;
    bool UpdateRecord() override;


protected:
    void FormShow() override;
    void BeforeValidate() override;
    QString ColumnLiteral(const QString &column) const override;

private:
    crv::ui::LookupCombo *combo(const QString &name) const;
    /// Queues one statement with the password marked secret and runs it.
    bool runSaving(const QString &statement);

    crv::ui::DateEdit *edLogDate = nullptr;
    // Plain values after reading, scrambled values after validation.
    QString sLogCode;
    QString sLogField;
    QString sLogIndicator;
    QString sLogDate;
    QString sSvrCatCode;
};
