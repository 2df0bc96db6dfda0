#pragma once

#include "screens/masters/PlainScreens.h"

/// "Corvane Cloud Upgrade Settings": the connections of the suite's upgrade downloads and
/// cloud uploads (vcUpgrade_Settings), one row per key type.
class TfrmVWYN260 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN260(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// "Corvane Cloud Upgrade Settings": adds, changes or deletes one connection row. The key type
/// is chosen on add and never changed; the upload key types belong to the privileged user.
class TfrmVWYN260A : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN260A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

    /// The key type of the row: the chosen radio's, else the stored one (empty on add).
    QString KeyType() const { return sKeyType; }
    /// True when the logged-in user may not change this row (a stored upload row).
    bool IsLocked() const { return m_locked; }

    bool ExtractData() override;
    void dxSaveClick() override;

protected:
    void FormShow() override;
    void BeforeValidate() override;
    QString ColumnLiteral(const QString &column) const override;

private:
    /// The four folder edits: disabled for "DOWNLOAD-LOCAL", enabled for every other type.
    void SetFolders(const QString &keyType);
    QString LockedText() const;

    QString sKeyType;
    bool m_locked = false;
};
