#pragma once

#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

namespace crv::ui {
class ImageView;
}

/// "System Images": the pictures of every suite (vcSysImages), with a "Loaded" tick for a
/// stored picture of more than 100 bytes. The suite combo does not filter the list: it only
/// chooses the suite of images added from now on (gCurrentSuite is left alone).
class TfrmVWYN140 : public TListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN140(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    /// The suite of images added from now on (the combo's code).
    QString Suite() const { return sSuite; }
    /// The chosen suite becomes sSuite; the grid stays as it is.
    void cmbSuiteChange() override;
    /// The list keeps a suite of its own, whatever the current suite becomes.
    void CurrentSuiteChanged() override {}

protected:
    TMaintScreen *CreateMaintenance() override;
    /// The suite read again from the combo.
    QString MaintenanceSuite() const override;
    void FormShow() override;

private:
    QString sSuite;
};

/// "Maintain System Images": adds, changes or deletes one image row and loads its picture
/// from a file. The picture is written by the row's RecID with a statement of its own, after
/// the row's statement committed.
class TfrmVWYN140A : public TMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN140A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

    bool InsertRecord() override;
    bool UpdateRecord() override;

    /// "Upload Image" (Ins): picks a file in gImagePath and shows its picture; nothing is
    /// written until Save.
    void dxUploadImageClick();
    /// "Clear Image" (Del): empties the picture; Save then stores an empty picture.
    void dxClearImageClick();

    crv::ui::ImageView *Image() const { return Image1; }

protected:
    void FormShow() override;
    /// The picture of the row read, and the list's suite shown.
    void RowRead(const crv::sql::Query &row) override;
    void BeforeValidate() override;
    QString ColumnLiteral(const QString &column) const override;

private:
    /// Writes the picture (empty when cleared) into the row xRecID; false when it failed.
    bool SaveImageBlob();
    /// Stays on the row just added, in change mode, so that F10 saves it again.
    void continueAsChange();

    crv::ui::ImageView *Image1 = nullptr;
    bool m_pictureCleared = false;
    /// The user uploaded or cleared the picture since the row was read.
    bool m_pictureChanged = false;
};
