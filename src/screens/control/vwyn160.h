#pragma once

#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

namespace crv::ui {
class LookupCombo;
}

/// "Corvane Control Settings": the control rows (vcControl) of the suite chosen in the screen's
/// own combo; the global current suite is left alone. Privileged user only.
class TfrmVWYN160 : public TListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN160(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    /// The suite whose rows the grid shows.
    QString Suite() const { return sSuite; }

    QString GridSql() const override;
    /// The chosen suite becomes sSuite (not gCurrentSuite); the grid is rebuilt.
    void cmbSuiteChange() override;
    /// The list keeps a suite of its own, whatever the current suite becomes.
    void CurrentSuiteChanged() override {}

protected:
    TMaintScreen *CreateMaintenance() override;
    /// TfrmVWYN160A works on the screen's suite.
    QString MaintenanceSuite() const override;
    void FormShow() override;

private:
    QString sSuite;
};

/// "Corvane Control Settings": adds, changes or deletes one control row.
class TfrmVWYN160A : public TMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN160A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

    bool ExtractData() override;

protected:
    void FormShow() override;

private:
    crv::ui::LookupCombo *driverCombo() const;
};
