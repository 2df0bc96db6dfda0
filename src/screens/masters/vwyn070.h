#pragma once

#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

/// "Program Version Control": the program versions of the current suite (vcVersions).
class TfrmVWYN070 : public TListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN070(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// "Program Version Maintenance": adds, changes or deletes one program's version.
class TfrmVWYN070A : public TMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN070A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

    /// The parts of a stored version: split on ".", else by position (2, 2 from the fourth
    /// character, the last 2).
    static QStringList SplitVersion(const QString &version);

protected:
    void FormShow() override;
    bool ExtractData() override;
    void BeforeValidate() override;
    QString ColumnLiteral(const QString &column) const override;

private:
    /// The preview: the three parts as whole numbers joined by ".".
    void ShowVersion();
    /// A part is a whole number from 0 to 99.
    bool PartValid(const QString &field) const;
    /// On change, no part differs from what the stored version gave it.
    bool PartsAsRead() const;

    QString m_storedVersion;    ///< the version as the row holds it
    QStringList m_readParts;    ///< the parts it showed when read
};
