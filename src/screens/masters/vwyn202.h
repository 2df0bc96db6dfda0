#pragma once

#include "screens/masters/vwyn200.h"

namespace crv::ui {
class LookupCombo;
}

/// "System Settings : Language Codes Maintenance": the languages and cultures of the current
/// suite.
class TfrmVWYN202 : public TCodeListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN202(QWidget *parent = nullptr);
    static TListSpec MakeSpec();

    bool ReadLocaleLanguage(quint32 lcid);
    bool UpsertLanguageCode(QString *error);

    // The locale in hand.
    QString sCode1;
    QString sCode2;
    QString sLanguageName;
    QString sNativeName;
    QString sCountryCode;
    QString sCultureCode;
    QString sAbbrName;
    QString sCultureName;

protected:
    TMaintScreen *CreateMaintenance() override;
    bool ReadLocale(quint32 lcid) override { return ReadLocaleLanguage(lcid); }
    bool UpsertLocale(QString *error) override { return UpsertLanguageCode(error); }
};

/// Adds, changes or deletes one language culture; "<Add New>" in the country combo adds a
/// country first.
class TfrmVWYN202A : public TCodeMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN202A(QWidget *parent = nullptr);
    static TMaintSpec MakeSpec();

    bool ExtractData() override;
    /// A country chosen by the user; "<Add New>" opens the country maintenance screen.
    void cmbCountryCodeChange();

    QString sCountryCode;   ///< country of the culture

protected:
    void FormShow() override;
    QString ColumnLiteral(const QString &column) const override;

private:
    crv::ui::LookupCombo *countryCombo() const;
    void loadCountries();
    QString cultureName() const;
};
