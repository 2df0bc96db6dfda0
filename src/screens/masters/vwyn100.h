#pragma once

#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

/// "Corvane Software Systems : Suite Master": every suite (vcSysSuite).
class TfrmVWYN100 : public TListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN100(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

protected:
    TMaintScreen *CreateMaintenance() override;
    /// Command 128 rebuilds the grid.
    void acGridRestoreExecute() override { BuildGrid(); }
};

/// "CORVANE Setup : Suite Master Maintenance": adds, changes or deletes one suite.
class TfrmVWYN100A : public TMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN100A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();
};
