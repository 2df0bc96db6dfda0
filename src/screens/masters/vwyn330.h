#pragma once

#include "core/CloudControl.h"
#include "screens/masters/PlainScreens.h"

/// "Corvane Error Messages": the error-message catalogue of the cloud control database
/// (vcErrorMessages), every suite's messages in number order.
class TfrmVWYN330 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN330(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    void OpenMaintenance(int mode) override;

protected:
    TMaintScreen *CreateMaintenance() override;
    void FormShow() override;
    void FormClose() override;

private:
    TCloudServer sCloud;
};

/// "Error Messages": adds, changes or deletes one message of the catalogue.
class TfrmVWYN330A : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN330A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

    /// The number proposed for a new message: the suite's highest plus 1 (1 for a suite
    /// without messages), 0 after an error.
    int ProposedErrorNo();

protected:
    void FormShow() override;
    void RowRead(const crv::sql::Query &row) override;
    QString ColumnLiteral(const QString &column) const override;
};
