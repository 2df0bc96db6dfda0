#pragma once

#include "screens/masters/PlainScreens.h"

#include <QList>

class QAction;
class TCustomerEntry;

namespace crv::ui {
class ImageView;
} // namespace crv::ui

/// "Release Note Details": adds, changes or deletes one task line of a release (vcSysUpgradeDet)
/// with its customer and picture.
class TfrmVWYN290B : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN290B(QWidget *parent = nullptr);

    int xReleaseID = 0; ///< the release number of the header

    crv::ui::ImageView *Image() const { return Image1; }
    bool ValidateData() override;
    /// Esc: "ABORT Changes ?"; Yes closes without saving.
    void dxExitClick() override;
    /// F5: a picture file becomes the line's image (written at once for a saved line, after
    /// the insert for a new one).
    void dxUploadImageClick();
    /// F7: removes the line's image after the prompt.
    void dxClearImageClick();
    /// F9: the image at full size.
    void dxViewImageClick();

protected:
    void FormShow() override;
    bool ExtractData() override;
    bool InsertRecord() override;
    QString ColumnLiteral(const QString &column) const override;

private:
    crv::ui::ImageView *Image1 = nullptr;
    TCustomerEntry *m_customer = nullptr;
    QList<QAction *> m_functions;
    int m_rowRecId = 0;  ///< RecID of the row read on opening
};
