#pragma once

#include "screens/masters/vwyn200.h"

/// "System Settings : Country Codes Maintenance": the countries of the current suite.
class TfrmVWYN201 : public TCodeListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN201(QWidget *parent = nullptr);
    static TListSpec MakeSpec();

    bool ReadLocaleCountry(quint32 lcid);
    bool UpsertCountryCode(QString *error);

    // The locale in hand.
    QString sCode2;
    QString sCode3;
    QString sCountryName;
    QString sNative;
    QString sCurrency;
    QString sDialingCode;

protected:
    TMaintScreen *CreateMaintenance() override;
    bool ReadLocale(quint32 lcid) override { return ReadLocaleCountry(lcid); }
    bool UpsertLocale(QString *error) override { return UpsertCountryCode(error); }
};

/// Adds, changes or deletes one country; leaving the alpha-2 code proposes its numeric code.
class TfrmVWYN201A : public TCodeMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN201A(QWidget *parent = nullptr);
    static TMaintSpec MakeSpec();

    /// Leaving the alpha-2 code: the numeric code becomes that of the code, 0 when unknown.
    void edCode2Exit();

protected:
    void FormShow() override;
};
