#pragma once

#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

#include <QPixmap>

class QLabel;

/// "Main Menu Maintenance": the entries of the suite launcher's menu (vcMainMenu).
class TfrmVWYN080 : public TListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN080(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// "Main Menu Options": adds, changes or deletes one launcher entry.
class TfrmVWYN080A : public TMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN080A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

    /// Number of pictures of the launcher's picture list.
    static constexpr int PictureCount = 23;
    /// Picture index of the launcher's list, 32 x 32; an empty pixmap past the last one.
    static QPixmap MenuPicture(int index);

protected:
    void FormShow() override;
    bool ExtractData() override;
    /// The suite chosen here becomes the program's current suite; the modules follow it.
    void cmbSuiteChange();
    /// Fills the default-database combo with the company databases' display names.
    void LoadDB();
    /// Steps the image index by one and shows its picture.
    void StepImageIndex(int step);
    /// Shows the picture of the image index.
    void ShowPicture();

private:
    QLabel *Image1 = nullptr;
};
