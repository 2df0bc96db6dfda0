// The main window's furniture: the main menu (as data), the tool panel with the suite combo,
// the status bar, the pictures under the screens, and the toolbar commands.
#include "app/main000.h"

#include "app/Dispatcher.h"
#include "app/Screen.h"
#include "core/CommonRoutines.h"
#include "core/CurrentSuite.h"
#include "core/Globals.h"
#include "core/StatusMessages.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/OfficeStatusBar.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include <system_error>

namespace {

// The main menu as data: component name, caption, screen code, title, and the name of the
// item it stands under (empty for a top item). A caption of "-" is a separator.
struct TMenuDef
{
    // Doubles as the Qt object name of the item and as the key that other rows give in their
    // parent field, so it has to be unique. ShowPrivilegedItems also finds its actions by this
    // text, so a renamed row needs the same change in kPrivilegedItems.
    const char *name;
    const char *caption;
    // An empty code on a row with a parent makes a submenu instead of a clickable item. Z999_Exit1
    // is the one exception and is tested for by name.
    const char *code;
    const char *title;
    // Names a row that stands earlier in the table and opens a menu itself, because BuildMenu
    // looks it up among the menus made so far.
    const char *parent;
    // Used only for clickable items, as both tool tip and status tip; the other kinds of row
    // ignore it.
    const char *hint;
};

// BuildMenu walks these rows once from top to bottom, so their order is the order on screen, and a
// parent has to come before its children. For example, A0190_SoftwareUpgradeSettings1 must precede
// A0191_UpgradeSettings1, or the lookup of its menu would give a null pointer.
constexpr TMenuDef kMenu[] = {
    {"A0000_ControlData1", "&Control Data", "", "", "", ""},
    {"A0140_SystemImages1", "System &Images", "VWYN140", "System Images - Browse",
     "A0000_ControlData1", ""},
    {"A0150_ControlSettings1", "&Control Settings", "VWYN160", "Control Settings",
     "A0000_ControlData1", ""},
    {"A0170_SQLDriverDefinition1", "SQL &Driver Definition", "VWYN190", "SQL Driver Information",
     "A0000_ControlData1", ""},
    {"A0180_ExportResourceFiles1", "&Export Resource Files", "VWYN250", "Export Resource Files",
     "A0000_ControlData1", ""},
    {"A0190_SoftwareUpgradeSettings1", "Software &Upgrade Settings", "", "",
     "A0000_ControlData1", ""},
    {"A0191_UpgradeSettings1", "Upgrade Settings", "VWYN260", "WEB Update Settings",
     "A0190_SoftwareUpgradeSettings1", ""},
    {"A0192_DownloadedCABFiles1", "View Downloaded CAB Files List", "VWYN261",
     "Downloaded CAB FilesSettings", "A0190_SoftwareUpgradeSettings1", ""},
    {"A0193_SystemLogSetting1", "&System Log Setting", "VWYN170", "System Log Settings",
     "A0190_SoftwareUpgradeSettings1", ""},
    {"A0194_ManagementStats1", "Management Stats", "VWYN171", "Management Stats Settings",
     "A0190_SoftwareUpgradeSettings1", ""},
    {"B0000_MasterFiles1", "&Master Files", "", "", "", ""},
    {"B0100_ProgramVersions1", "Program &Versions", "VWYN070", "Program Version Control",
     "B0000_MasterFiles1", "VWYN070"},
    {"B0110_MainMenu1", "Main M&enu", "VWYN080", "Main Menu Maintenance", "B0000_MasterFiles1",
     ""},
    {"B0230_ProgramTerminationTimers1", "Program Termination Timers", "VWYN155",
     "Program Termination Timers", "B0000_MasterFiles1", ""},
    {"N1", "-", "", "", "B0000_MasterFiles1", ""},
    {"B0120_Suites1", "&Suites", "VWYN100", "System Suites", "B0000_MasterFiles1", ""},
    {"B0130_Modules1", "&Modules", "VWYN040", "System Modules Master File", "B0000_MasterFiles1",
     ""},
    {"B0140_TransactionTypes1", "&Transaction Types", "VWYN110", "Transaction Types Maintenance",
     "B0000_MasterFiles1", ""},
    {"B0150_SystemAccess1", "System &Access Codes", "VWYN050", "System Access Maintenance",
     "B0000_MasterFiles1", ""},
    {"B0160_ParameterControl1", "&Parameter Control", "VWYN060", "System Parameter Control",
     "B0000_MasterFiles1", ""},
    {"B0180_ServiceCategories1", "Service Cate&gories", "VWYN180", "Service Categories",
     "B0000_MasterFiles1", ""},
    {"B0220_VATMasterFiles1", "VAT Master Files", "", "", "B0000_MasterFiles1", ""},
    {"B022010_VATCodes1", "VAT Codes", "VWYN154", "VAT Code Maintenance",
     "B0220_VATMasterFiles1", ""},
    {"B022020_VAT201Definitions1", "VAT201 &Definitions", "VWYN150", "VAT201 Section Code",
     "B0220_VATMasterFiles1", ""},
    {"B0190_FNBStatementIntegration1", "&FNB Statement Integration", "", "",
     "B0000_MasterFiles1", ""},
    {"B019001_BankMaster1", "&Bank Master", "VWYN270", "FNB Statement Integration: Bank Master",
     "B0190_FNBStatementIntegration1", ""},
    {"B019002_BankCategories1", "Bank Categories", "VWYN271",
     "FNB Statement Integration: Bank Categories", "B0190_FNBStatementIntegration1", ""},
    {"B019003_BankCategories2", "Sub-Categories", "VWYN272",
     "FNB Statement Integration: Bank Sub-Categories", "B0190_FNBStatementIntegration1", ""},
    {"B019004_SourceSystem1", "Source System", "VWYN273",
     "FNB Statement Integration: Source System", "B0190_FNBStatementIntegration1", ""},
    {"B019005_SourceSystem2", "Source Txan.Types", "VWYN274",
     "FNB Statement Integration: Source TxTp", "B0190_FNBStatementIntegration1", ""},
    {"B019006_StatementHeader1", "Statement Header", "VWYN275",
     "FNB Statement Integration: Header", "B0190_FNBStatementIntegration1", ""},
    {"B019007_StatementHeader2", "Statement Details", "VWYN276",
     "FNB Statement Integration: Details", "B0190_FNBStatementIntegration1", ""},
    {"B0200_CSVTemplateDefinitions1", "&CSV Template Definitions", "VWYN278",
     "CSV Template Definitions", "B0000_MasterFiles1", ""},
    {"B0210_DeliveryMethods1", "&Delivery Methods", "VWYN300", "Delivery Methods",
     "B0000_MasterFiles1", ""},
    {"B0211_CurrencyCodes1", "Currency Codes", "VWYN200", "Currency Codes", "B0000_MasterFiles1",
     ""},
    {"B0212_CountryCodes1", "Country Codes", "VWYN201", "Country Codes", "B0000_MasterFiles1", ""},
    {"B0213_LanguageCodes1", "Language Codes", "VWYN202", "Language Codes", "B0000_MasterFiles1",
     ""},
    {"B0214_PaymentMethods1", "Payment Methods", "VWYN203", "Payment Methods",
     "B0000_MasterFiles1", ""},
    {"N2", "-", "", "", "B0000_MasterFiles1", ""},
    {"B0220_AutoReportFieldCriteria1", "Auto-Report Field Criteria", "VWYN400",
     "Auto-Report Field Criteria", "B0000_MasterFiles1", ""},
    {"C0000_Settings1", "&Settings", "", "", "", ""},
    {"C0100_DatabaseSettings1", "&Databases", "VWYN030", "Company/Database Settings",
     "C0000_Settings1", ""},
    {"C0110_ServicesSettings1", "&Services", "VWYN090", "Services Services", "C0000_Settings1",
     ""},
    {"C0120_UpgradesSettings1", "Upgrade Settings", "VWYN120A", "Upgrade Settings",
     "C0000_Settings1", ""},
    {"D000_TSUtilities1", "&TS Utilities", "", "", "", ""},
    {"D0010_TSUsers1", "TS Users", "VWYN500", "Terminal Server Users", "D000_TSUtilities1", ""},
    {"Z000_Exit1", "E&xit", "", "", "", ""},
    {"Z999_Exit1", "E&xit", "", "", "Z000_Exit1", ""},
};

// Menu items shown only to the privileged user.
const char *const kPrivilegedItems[] = {"A0150_ControlSettings1", "A0180_ExportResourceFiles1",
                                        "A0193_SystemLogSetting1", "A0194_ManagementStats1"};

// The ampersand counts as a character here although the menu bar does not draw it. "&Settings"
// becomes 4 + 9 + 15 = 28 characters, while "E&xit" becomes 4 + 5 + 10 = 19.
QString PaddedTopCaption(const QString &caption)
{
    // The top items carry blanks around their text so the bar reads as wide tabs.
    const int after = caption == QLatin1String("E&xit") ? 10 : 15;
    // The comparison above is with the raw caption, so changing the text of the exit item in kMenu
    // would also give it the wider padding.
    return QString(4, QLatin1Char(' ')) + caption + QString(after, QLatin1Char(' '));
}

// A screen that this build does not have is shown greyed rather than doing nothing.
void GreyItemsWithoutScreen(QMenu *menu)
{
    // The check runs each time the menu is about to open, not once while it is built, so it
    // follows the registry as it stands at that moment. The menu is also the context object, which
    // ends the connection when the menu is destroyed.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        for (QAction *item : menu->actions()) {
            // Only items that open a screen carry a code as their data. Separators, submenu heads
            // and the exit item yield an empty string here and keep their enabled state.
            const QString code = item->data().toString();
            if (!code.isEmpty())
                item->setEnabled(FindScreenEntry(code) != nullptr);
        }
    });
}

} // namespace

// ---- building ------------------------------------------------------------------------------

void TfrmMAIN000::BuildMenu()
{
    // Each kMenu row becomes one of four things, tested in this order: a top menu, a separator, a
    // submenu or a clickable action. The first three end their pass with continue, so the code at
    // the end of the loop handles actions only.
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu"));
    setMenuBar(bar);

    // Holds the menus created so far by row name, so that later rows can find their owner. It is
    // needed only during the build; the menus themselves belong to their Qt parents.
    QHash<QString, QMenu *> menus;
    for (const TMenuDef &def : kMenu) {
        const QString name = QLatin1String(def.name);
        const QString caption = QString::fromUtf8(def.caption);
        const QString parent = QLatin1String(def.parent);
        const QString code = QLatin1String(def.code);
        const QString title = QString::fromUtf8(def.title);

        // Top rows take this branch whatever their code is, so Z000_Exit1 becomes a menu on the
        // bar and the item that really closes the window is its child Z999_Exit1.
        if (parent.isEmpty()) {
            auto *menu = new QMenu(PaddedTopCaption(caption), bar);
            menu->setObjectName(name);
            // The action that stands for the menu gets the same name as the menu, so a search for
            // either type by the row's name succeeds.
            menu->menuAction()->setObjectName(name);
            GreyItemsWithoutScreen(menu);
            bar->addMenu(menu);
            menus.insert(name, menu);
            continue;
        }
        // This is used without a null check below, which relies on the table order: the parent row
        // must already have been inserted into menus.
        QMenu *owner = menus.value(parent);
        if (caption == QLatin1String("-")) {
            QAction *separator = owner->addSeparator();
            separator->setObjectName(name);
            continue;
        }
        // An empty code normally means that more rows hang below this one. Z999_Exit1 has no code
        // either but must stay clickable, so it is excluded by name. B0220_VATMasterFiles1, for
        // example, becomes a submenu here, and B022010_VATCodes1 then finds it as its owner.
        const bool isHead = code.isEmpty() && name != QLatin1String("Z999_Exit1");
        if (isHead) {
            auto *menu = new QMenu(caption, owner);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            GreyItemsWithoutScreen(menu);
            owner->addMenu(menu);
            menus.insert(name, menu);
            continue;
        }
        auto *action = new QAction(caption, owner);
        action->setObjectName(name);
        // The hint is a literal and never null, so looking at its first character is enough to
        // tell an empty one.
        if (def.hint[0] != '\0') {
            action->setToolTip(QLatin1String(def.hint));
            action->setStatusTip(QLatin1String(def.hint));
        }
        owner->addAction(action);
        // Hidden until a log-in shows them to the privileged user.
        for (const char *privileged : kPrivilegedItems) {
            // Hiding happens while the menu is built, so these items are invisible from the start
            // and stay so until ShowPrivilegedItems is called with true.
            if (name == QLatin1String(privileged))
                action->setVisible(false);
        }
        if (name == QLatin1String("Z999_Exit1")) {
            // Goes through QWidget::close, so the window's closeEvent runs just as it does when
            // the user closes the window from its frame.
            connect(action, &QAction::triggered, this, &QWidget::close);
        } else {
            // The stored code is what the greying handler reads when the menu opens. Without it
            // the item would stay enabled even if the registry had no screen for it.
            action->setData(code);
            // The lambda copies code and title, since both are locals of this loop pass and are
            // gone long before the item is clicked. The result of OpenScreen is ignored here.
            connect(action, &QAction::triggered, this,
                    [this, code, title] { OpenScreen(code, title); });
        }
    }
}

// Can be called repeatedly and in both directions, so a later log-in by another user can hide the
// items again. It changes visibility only; OpenScreen makes its own check of the user, so a hidden
// item is not the only barrier.
void TfrmMAIN000::ShowPrivilegedItems(bool privileged)
{
    for (const char *name : kPrivilegedItems) {
        // The search is recursive, which matters because the actions belong to their menus and not
        // directly to the window. A name that is not found is skipped.
        if (QAction *action = findChild<QAction *>(QLatin1String(name)))
            action->setVisible(privileged);
    }
}

// The button is created without a parent; it gets one when the caller adds it to the panel's
// layout, so each button made here must be added to one. The icon argument is a bare file name:
// "print" is loaded from ":/images/app/print.png".
QToolButton *TfrmMAIN000::AddToolButton(const QString &name, const QString &hint,
                                        const QString &icon)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    button->setIcon(QIcon(QStringLiteral(":/images/app/%1.png").arg(icon)));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setFixedSize(34, 34);
    // Clicking a tool button must not take the keyboard focus away from the field or grid the user
    // is working in.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The central widget and its vertical layout must exist before this is called, since the panel is
// created in the one and appended to the other at the end.
void TfrmMAIN000::BuildToolPanel()
{
    auto *panel = new QWidget(centralWidget());
    panel->setObjectName(QStringLiteral("pnlMenuBar"));
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(222, 227, 236));
    panel->setPalette(pal);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 3, 8, 3);
    row->setSpacing(2);

    m_btnMainPrint = AddToolButton(QStringLiteral("btnMainPrint"),
                                   QStringLiteral("Print Screen/Grid"), QStringLiteral("print"));
    m_btnMainGridCustom = AddToolButton(QStringLiteral("btnMainGridCustom"), QString(),
                                        QStringLiteral("gridcustom"));
    m_btnMainGridCustom->setProperty("HelpKeyword", QStringLiteral("Customise Grid Settings"));
    m_btnMainGridExcel = AddToolButton(QStringLiteral("btnMainGridExcel"),
                                       QStringLiteral("Export Grid to Excel"),
                                       QStringLiteral("gridexcel"));
    m_btnMainGridRestore = AddToolButton(QStringLiteral("btnMainGridRestore"),
                                         QStringLiteral("Restore Grid after Search"),
                                         QStringLiteral("gridrestore"));
    m_btnMainGridGroupBox = AddToolButton(QStringLiteral("btnMainGridGroupBox"),
                                          QStringLiteral("Enable/Disable Group Box"),
                                          QStringLiteral("gridgroup"));
    m_btnMainGridColSort = AddToolButton(QStringLiteral("btnMainGridColSort"),
                                         QStringLiteral("Enable/Disable Column Sorting"),
                                         QStringLiteral("gridcolsort"));
    // These are the buttons that SetToolbarButtons switches off before applying its flags. A
    // button left out of this list keeps its state when the active screen changes, as the form,
    // help and close buttons do.
    m_gridButtons = {m_btnMainPrint,        m_btnMainGridCustom,  m_btnMainGridExcel,
                     m_btnMainGridRestore,  m_btnMainGridGroupBox, m_btnMainGridColSort};

    // Pairs each button with the command text that SendToolbarCommand translates into a key code.
    // A new text has to be known to ToolbarCommandCode as well, because a code of zero is dropped
    // without a message.
    const QList<QPair<QToolButton *, QString>> commands = {
        {m_btnMainPrint, QStringLiteral("PRINT")},
        {m_btnMainGridCustom, QStringLiteral("GRIDCUSTOM")},
        {m_btnMainGridExcel, QStringLiteral("GRIDEXCEL")},
        {m_btnMainGridRestore, QStringLiteral("GRIDRESTORE")},
        {m_btnMainGridGroupBox, QStringLiteral("GRIDGROUP")},
        {m_btnMainGridColSort, QStringLiteral("GRIDCOLSORT")},
    };
    // The order of the pairs is also the order of the buttons from left to right.
    for (const auto &command : commands) {
        row->addWidget(command.first);
        const QString text = command.second;
        connect(command.first, &QToolButton::clicked, this,
                [this, text] { SendToolbarCommand(text); });
    }
    row->addSpacing(10);

    QToolButton *forms = AddToolButton(QStringLiteral("btnMainForms"),
                                       QStringLiteral("Show/Select an Open Form"),
                                       QStringLiteral("forms"));
    connect(forms, &QToolButton::clicked, this, &TfrmMAIN000::ShowOpenForms);
    QToolButton *tile = AddToolButton(QStringLiteral("btnMainTile"),
                                      QStringLiteral("Tile Open Forms"), QStringLiteral("tile"));
    // Tiling and cascading act on the MDI area only, so screens opened as ordinary windows stay
    // where they are.
    connect(tile, &QToolButton::clicked, this, [this] { m_mdiArea->tileSubWindows(); });
    QToolButton *cascade = AddToolButton(QStringLiteral("btnMainCascade"),
                                         QStringLiteral("Cascade Open Forms"),
                                         QStringLiteral("cascade"));
    connect(cascade, &QToolButton::clicked, this, [this] { m_mdiArea->cascadeSubWindows(); });
    row->addWidget(forms);
    row->addWidget(tile);
    row->addWidget(cascade);
    row->addSpacing(10);

    QToolButton *notes = AddToolButton(QStringLiteral("btnReleaseNotes"),
                                       QStringLiteral("Maintain Release Notes"),
                                       QStringLiteral("releasenotes"));
    // Goes through OpenScreen like a menu item, so an open screen is reused and the check for
    // privileged codes applies here too.
    connect(notes, &QToolButton::clicked, this, [this] {
        OpenScreen(QStringLiteral("VWYN290"), QStringLiteral("System Upgrades: Release Notes"));
    });
    QToolButton *help = AddToolButton(QStringLiteral("btnMainHelp"),
                                      QStringLiteral("Maintain Form Help fr Parameters and "
                                                     "Access Codes"),
                                      QStringLiteral("help"));
    connect(help, &QToolButton::clicked, this, [this] {
        OpenScreen(QStringLiteral("VWYN320"), QStringLiteral("System : Technical Help Notes"));
    });
    QToolButton *errors = AddToolButton(QStringLiteral("btnErrorMessages"),
                                        QStringLiteral("Maintain System Error Messages"),
                                        QStringLiteral("errormessages"));
    connect(errors, &QToolButton::clicked, this, [this] {
        OpenScreen(QStringLiteral("VWYN330"), QStringLiteral("System Error Messages"));
    });
    row->addWidget(notes);
    row->addWidget(help);
    row->addWidget(errors);
    // Greyed, as their menu items are, while this build has no screen for them.
    notes->setProperty("ScreenCode", QStringLiteral("VWYN290"));
    help->setProperty("ScreenCode", QStringLiteral("VWYN320"));
    errors->setProperty("ScreenCode", QStringLiteral("VWYN330"));
    // Unlike the menu items, which are checked at every opening, these buttons are checked once.
    // The registry therefore has to hold its entries before the tool panel is built, or the
    // buttons stay grey.
    for (QToolButton *button : {notes, help, errors})
        button->setEnabled(FindScreenEntry(button->property("ScreenCode").toString()));
    row->addSpacing(10);

    QToolButton *closeButton = AddToolButton(QStringLiteral("btnMainClose"),
                                             QStringLiteral("Exit from the System"),
                                             QStringLiteral("close"));
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);
    row->addWidget(closeButton);
    row->addSpacing(14);

    auto *suiteBox = new QGroupBox(panel);
    suiteBox->setObjectName(QStringLiteral("grpMainSuite"));
    auto *suiteRow = new QHBoxLayout(suiteBox);
    suiteRow->setContentsMargins(6, 2, 6, 2);
    auto *suiteLabel = new QLabel(QStringLiteral("Suite"), suiteBox);
    suiteLabel->setObjectName(QStringLiteral("lblMainSuite"));
    m_cmbMainSuite = new crv::ui::LookupCombo(suiteBox);
    m_cmbMainSuite->setObjectName(QStringLiteral("cmbMainSuite"));
    m_cmbMainSuite->setMaxVisibleItems(20);
    m_cmbMainSuite->setMinimumWidth(270);
    m_cmbMainSuite->setFocusPolicy(Qt::StrongFocus);
    // Only a choice by the user changes the suite; filling the combo does not.
    connect(m_cmbMainSuite, &QComboBox::activated, this, &TfrmMAIN000::cmbMainSuiteChange);
    // A suite chosen in a list (or another window) shows here too.
    connect(TCurrentSuite::Instance(), &TCurrentSuite::changed, this,
            [this](const QString &suite) {
        // This is the opposite direction to cmbMainSuiteChange: the shared suite value drives the
        // combo. QComboBox emits activated for a choice by the user and not for an index set from
        // code, which keeps the two directions apart.
        m_cmbMainSuite->selectIndex(ComboIndexOf(suite, m_cmbMainSuite, 1));
    });
    suiteRow->addWidget(suiteLabel);
    suiteRow->addWidget(m_cmbMainSuite);
    row->addWidget(suiteBox);
    row->addSpacing(10);

    m_companyStatusBar = new crv::ui::OfficeStatusBar(panel);
    m_companyStatusBar->setObjectName(QStringLiteral("CompanyStatusBar"));
    m_companyStatusBar->addPanel(crv::ui::PanelStyle::Text, -1,
                                 QStringLiteral("CORVANE System Setup and Initialisation"));
    // The bar and the caption give way on a small screen (1366 x 768 and less): the window
    // never needs more width than its buttons and the suite combo.
    m_companyStatusBar->setMinimumWidth(80);
    // The stretch of 1 gives this bar the width left over by the other widgets in the row, so it
    // is the part that grows and shrinks with the window.
    row->addWidget(m_companyStatusBar, 1);

    auto *caption = new QLabel(QStringLiteral("Corvane Set-Up"), panel);
    caption->setObjectName(QStringLiteral("lblMenuBar"));
    QFont big = caption->font();
    big.setPointSize(14);
    big.setBold(true);
    big.setItalic(true);
    caption->setFont(big);
    caption->setStyleSheet(QStringLiteral("color: #3a4f7a;"));
    // Without this the label would ask for the full width of its 14 point text as a minimum, and
    // that would widen the smallest size the whole window can take.
    caption->setMinimumWidth(1); // its full width when there is room, less when there is not
    row->addWidget(caption);

    // Widgets stack in the order they are added, so the order in which the build methods run
    // decides where the panel stands relative to the rest. The cast is unchecked and needs the
    // layout to be a QVBoxLayout.
    static_cast<QVBoxLayout *>(centralWidget()->layout())->addWidget(panel);
}

void TfrmMAIN000::BuildStatusBar()
{
    using crv::ui::PanelStyle;
    // The panels are addressed by the order in which they are added: the format calls below refer
    // to panels 0 and 1, the date and the time. Inserting a panel before them would shift those
    // numbers.
    m_statusBar = new crv::ui::OfficeStatusBar(centralWidget());
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->addPanel(PanelStyle::DateTime, 90);
    m_statusBar->setPanelDateTimeFormat(0, QStringLiteral("yyyy/MM/dd"));
    m_statusBar->addPanel(PanelStyle::DateTime, 80);
    m_statusBar->setPanelDateTimeFormat(1, QStringLiteral("hh:mm:ss"));
    m_statusBar->addPanel(PanelStyle::Text, 150, QStringLiteral("System Adminsitrator"));
    m_statusBar->addPanel(PanelStyle::Text, 170);
    m_statusBar->addPanel(PanelStyle::Text, 120);
    m_statusBar->addPanel(PanelStyle::Text, 200);
    m_statusBar->addPanel(PanelStyle::Text, -1, QStringLiteral("CORVANE : Software Setup Module"));
    // Comes after the last addPanel so that the bar is handed over with all seven panels in place.
    AttachStatusPanels(m_statusBar);
    static_cast<QVBoxLayout *>(centralWidget()->layout())->addWidget(m_statusBar);
}

void TfrmMAIN000::BuildPictures()
{
    // The pictures are children of the viewport, the widget on which the sub-windows are also
    // shown, so stacking order alone decides what covers what. The MDI area has to exist by now.
    QWidget *viewport = m_mdiArea->viewport();
    auto picture = [viewport](const QString &name, const QString &file) {
        auto *label = new QLabel(viewport);
        label->setObjectName(name);
        // Clicks pass through the picture to the viewport below instead of stopping at the label.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (!file.isEmpty()) {
            const QPixmap pixmap(QStringLiteral(":/images/app/%1.png").arg(file));
            label->setPixmap(pixmap);
            label->resize(pixmap.size());
        }
        label->show();
        // Each new picture goes beneath those made before it. With the calls below, the company
        // picture ends on top, then the logo, then the Corvane picture, and the main picture lies
        // at the very bottom, where it can fill the area without hiding the others.
        label->lower();
        return label;
    };
    // Pictures lie under the screens: created first and kept at the bottom of the viewport.
    m_imgCompany = picture(QStringLiteral("imgCompany"), QString());
    m_imgQTB = picture(QStringLiteral("imgQTB"), QStringLiteral("logo"));
    m_imgCorvane = picture(QStringLiteral("imgCorvane"), QStringLiteral("corvane"));
    m_imgMain = picture(QStringLiteral("imgMain"), QString());
    // FormPaint stretches this label to the size of the viewport, and scaled contents make the
    // picture follow. It also means the picture can arrive after the label has been sized.
    m_imgMain->setScaledContents(true);
    m_imgMain->lower();
    // From here on the viewport's events pass through this window's eventFilter first.
    viewport->installEventFilter(this);

    // The main picture (1600 x 1000) takes tens of milliseconds to decode, which the start-up
    // does not wait for: it is decoded on a worker thread meanwhile and laid in when ready.
    const auto load = [] { return QImage(QStringLiteral(":/images/app/main.png")); };
    // The conversion to QPixmap is kept apart from the loading because pixmaps belong to the GUI
    // thread, while a QImage may be decoded on any thread.
    const auto show = [this](const QImage &image) {
        m_imgMain->setPixmap(QPixmap::fromImage(image));
    };
    try {
        // The future is kept in a member on purpose: the destructor of a future returned by
        // std::async waits for the task, so a discarded one would block right here and the
        // start-up would wait for the decoding after all.
        m_mainPictureLoad = std::async(std::launch::async, [this, load, show] {
            const QImage image = load();
            // The queued call runs show in the window's own thread once its event loop gets to it.
            // The image is copied into the lambda, which is cheap because QImage shares its data.
            QMetaObject::invokeMethod(this, [show, image] { show(image); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error &) {
        show(load()); // no thread to be had
    }
}

void TfrmMAIN000::FormPaint()
{
    // BuildPictures sets this pointer last, so once it is not null the other three labels exist as
    // well. An earlier call does nothing.
    if (!m_imgMain)
        return;
    // Positions are measured from the viewport, not from the window. In an area of 1200 x 800 the
    // logo goes to (1010, 630) and the Corvane picture to (350, 110); a company picture 60 high
    // goes to (20, 640).
    const QSize area = m_mdiArea->viewport()->size();
    m_imgMain->setGeometry(0, 0, area.width(), area.height());
    m_imgQTB->move(area.width() - 190, area.height() - 170);
    m_imgCorvane->move(area.width() / 2 - 250, 110);
    m_imgCompany->move(20, area.height() - m_imgCompany->height() - 100);
}

void TfrmMAIN000::cmbMainSuiteChange()
{
    // Only the part that TextBefore takes from the row's text, with "-" as the separator, becomes
    // the current suite, so the format of the combo's rows matters here.
    SetCurrentSuite(TextBefore(m_cmbMainSuite->currentText(), QStringLiteral("-"),
                               QStringLiteral("Y")));
}

void TfrmMAIN000::SendToolbarCommand(const QString &command)
{
    const int code = ToolbarCommandCode(command);
    // Zero stands for a text without a key code, and such a command is ignored.
    if (code == 0)
        return;
    // Only the MDI area is asked. With no active screen, or one that is closing, the command is
    // dropped; a screen in an ordinary window does not receive it.
    TScreen *screen = ActiveScreen();
    if (screen && screen->HandlesToolbarCommands())
        screen->HandleToolbarCommand(code);
}

void TfrmMAIN000::SetToolbarButtons(const QString &flags)
{
    // A position past the end of the string counts as off, so a short or empty string is valid
    // input. Only a capital "Y" switches something on.
    auto flag = [&flags](int i) { return flags.size() > i && flags.at(i) == QLatin1Char('Y'); };
    // Everything goes off first, so the result depends on the flags alone and not on the screen
    // that was active before.
    for (QToolButton *button : std::as_const(m_gridButtons))
        button->setEnabled(false);
    if (flag(0))
        m_btnMainPrint->setEnabled(true);
    // The second flag covers the five grid buttons together: "NYN" enables all of them but leaves
    // Print off.
    if (flag(1)) {
        m_btnMainGridCustom->setEnabled(true);
        m_btnMainGridExcel->setEnabled(true);
        m_btnMainGridGroupBox->setEnabled(true);
        m_btnMainGridColSort->setEnabled(true);
        m_btnMainGridRestore->setEnabled(true);
    }
    // The third flag enables the Excel export by itself: "YNY" gives Print and Excel only. After a
    // second flag of "Y" it changes nothing.
    if (flag(2))
        m_btnMainGridExcel->setEnabled(true);
}

