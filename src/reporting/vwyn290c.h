#pragma once

#include <QByteArray>
#include <QDialog>

namespace crv::ui {
class ImageView;
} // namespace crv::ui

/// "View Image": the picture of one task line at full size.
class TfrmVWYN290C : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmVWYN290C(QWidget *parent = nullptr);

    int xRecID = 0;         ///< the line; 0 shows xPicture
    QByteArray xPicture;    ///< the picture of a line not yet saved

    crv::ui::ImageView *Image() const { return Image1; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    crv::ui::ImageView *Image1 = nullptr;
    bool m_shown = false;
};
