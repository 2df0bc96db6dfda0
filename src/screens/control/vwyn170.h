#pragma once

#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

namespace crv::ui {
class LookupCombo;
}

/// "Corvane : System Log Settings": every log setting row (vcSysLogs, no suite). Privileged
/// user only.
class TfrmVWYN170 : public TListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN170(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// "Corvane : System Log Settings": adds, changes or deletes one log setting.
class TfrmVWYN170A : public TMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN170A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

    bool ExtractData() override;

protected:
    void FormShow() override;
    void BeforeValidate() override;

private:
    crv::ui::LookupCombo *combo(const QString &name) const;

    QString sLogIndicator;  ///< code of the indicator combo's item
    QString sSvrCatCode;    ///< code of the category combo's item
};
