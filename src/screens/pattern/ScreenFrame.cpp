#include "screens/pattern/ScreenFrame.h"

#include "core/StatusMessages.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/pattern/ScreenHelp.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

void CentreOn(QWidget *window, const QWidget *over)
{
    const QRect g = over->frameGeometry();
    window->move(g.center() - QPoint(window->width() / 2, window->height() / 2));
}

TDialogFrame CreateDialogFrame(QWidget *window)
{
    TDialogFrame frame;
    frame.outer = new QVBoxLayout(window);
    frame.outer->setContentsMargins(0, 0, 0, 0);
    frame.outer->setSpacing(0);
    frame.body = new QHBoxLayout;
    frame.body->setContentsMargins(8, 8, 0, 8);
    frame.body->setSpacing(8);
    return frame;
}

crv::ui::NavBar *CreateOptionsNavBar(QWidget *parent,
                                     const QList<QPair<QString, QString>> &options)
{
    auto *bar = new crv::ui::NavBar(parent);
    bar->setObjectName(QStringLiteral("dxNavBar1"));
    bar->addGroup(QStringLiteral("dxOptions"), QStringLiteral("Options"));
    for (const auto &[name, caption] : options)
        bar->addItem(QStringLiteral("dxOptions"), name, caption);
    return bar;
}

crv::ui::OfficeStatusBar *CreateScreenStatusBar(QWidget *parent, const QString &code,
                                                const QString &title, int helpContext)
{
    auto *bar = new crv::ui::OfficeStatusBar(parent);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->addPanel(crv::ui::PanelStyle::Text, 80, code);
    if (helpContext > 0) {
        const int help = bar->addPanel(crv::ui::PanelStyle::Button, 30);
        bar->setPanelImage(help, QPixmap(QStringLiteral(":/images/app/help.png"))
                                     .scaled(16, 16, Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation));
        bar->setToolTip(QStringLiteral("Help"));
        QObject::connect(bar, &crv::ui::OfficeStatusBar::buttonClicked, parent,
                         [parent, help, helpContext](int panel) {
                             if (panel == help)
                                 ShowHelpContext(helpContext, parent);
                         });
    }
    bar->addPanel(crv::ui::PanelStyle::Html, -1, title);
    AttachStatusPanels(bar);
    return bar;
}
