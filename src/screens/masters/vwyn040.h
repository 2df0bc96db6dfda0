#pragma once

#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

/// "System Modules": the modules of the current suite (vcModules).
class TfrmVWYN040 : public TListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN040(QWidget *parent = nullptr);

    /// The list screen's fixed facts (also the worked example of the pattern).
    static TListSpec MakeSpec();

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// "Module Maintenance": adds, changes or deletes one module.
class TfrmVWYN040A : public TMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN040A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

protected:
    void BeforeValidate() override;

private:
    // "Allow Module Swop" as it stands at the save, read by the Swop EXE Name rule.
    QString sSwop;
};
