#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace crv::ui {
class NavBar;
class OfficeStatusBar;
} // namespace crv::ui

/// The layouts of a dialog screen: a body row (content at the left, the navigation bar at the
/// right) above the status bar.
struct TDialogFrame
{
    QVBoxLayout *outer = nullptr;   ///< the window's layout, without margins
    QHBoxLayout *body = nullptr;    ///< the row the caller fills and adds to outer
};

/// Centres a window on another one (the "design position" of the suite's windows).
void CentreOn(QWidget *window, const QWidget *over);

/// Creates the window's layout and its body row (margins 8 but at the right, spacing 8).
TDialogFrame CreateDialogFrame(QWidget *window);

/// The navigation bar of a screen (dxNavBar1) with its "Options" group and the items
/// {component name, caption} in order.
crv::ui::NavBar *CreateOptionsNavBar(QWidget *parent,
                                     const QList<QPair<QString, QString>> &options);

/// The status bar of a screen (StatusBar1): panel 0 the screen code, panel 1 the title, which
/// is the message panel. With a help context, a help button comes between them (panel 1,
/// the title then panel 2): a click shows the program's help of that context.
crv::ui::OfficeStatusBar *CreateScreenStatusBar(QWidget *parent, const QString &code,
                                                const QString &title, int helpContext = 0);
