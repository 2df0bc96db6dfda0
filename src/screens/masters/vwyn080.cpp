/*
 * Lists the vcMainMenu entries and edits one of them, with a numbered tile drawn for the entry's
 * image index. Showing the form loads the database names, lets the base class do its part, and
 * then sets the suite and the picture. The edImageIndex field is the only source of the picture:
 * the arrow buttons change the field first, and ShowPicture then draws from it. Choosing a suite
 * in the form also changes the current suite held outside it, which decides the modules offered.
 */
#include "screens/masters/vwyn080.h"

#include "core/CommonRoutines.h"
#include "core/CurrentSuite.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Lookups.h"
#include "data/DataModules.h"
#include "platform/ui/FixedCombo.h"
#include "screens/pattern/FieldWidgets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

using crv::ui::GridColumn;
using Kind = TFieldDef::Kind;

// ---- TfrmVWYN080 -------------------------------------------------------------------------------

TListSpec TfrmVWYN080::MakeSpec()
{
    TListSpec s;
    s.code = QStringLiteral("VWYN080");
    s.title = QStringLiteral("Main Menu Maintenance");
    s.table = QStringLiteral("vcMainMenu");
    s.selectSql = QStringLiteral("SELECT * FROM vcMainMenu WITH (NOLOCK) ");
    // Menu entries are not listed by suite: the suite condition is emptied here and the suite
    // combo is switched off below.
    s.suiteWhere.clear();
    s.orderBy = QStringLiteral(" ORDER BY DispSeq  ");
    s.heightLess = 0;
    s.suiteCombo = false;
    s.gridKeyHandler = false;
    s.exitHidesFindPanel = false;
    s.gridErrorNo = QStringLiteral("900021");
    s.gridErrorText = QStringLiteral("SQL Error on Table: vcMainMenu");
    s.size = {1010, 560};
    GridColumn hidden;
    hidden.visible = false;
    s.columns = {ListColumn(hidden, "RecID", "", 0),
                 ListColumn({}, "DispSeq", "Display", 70),
                 ListColumn({}, "MenuCode", "Module", 70),
                 ListColumn({}, "MenuTitle", "Menu Title", 200),
                 ListColumn({}, "DisplayName", "Display Name", 200),
                 ListColumn({}, "PgmName", "EXE Name", 120),
                 ListColumn({}, "DefDBName", "Default Log-In DB ", 180),
                 ListColumn({}, "ImageIndex", "Image Index", 90)};
    return s;
}

TfrmVWYN080::TfrmVWYN080(QWidget *parent) : TListScreen(MakeSpec(), parent)
{
}

TMaintScreen *TfrmVWYN080::CreateMaintenance()
{
    return new TfrmVWYN080A;
}

// ---- TfrmVWYN080A ------------------------------------------------------------------------------

QPixmap TfrmVWYN080A::MenuPicture(int index)
{
    // An index outside the set gives a null pixmap, which leaves the picture label empty.
    if (index < 0 || index >= PictureCount)
        return {};
    // Our own set: a rounded tile per entry, its hue and number telling them apart.
    QPixmap picture(32, 32);
    // A new pixmap has undefined contents, so it is cleared first; the corners outside the rounded
    // tile stay transparent.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplying before dividing keeps the integer arithmetic useful: index / PictureCount alone
    // would be 0 for every valid index, and all tiles would share one hue.
    const QColor colour = QColor::fromHsv((index * 360 / PictureCount) % 360, 160, 200);
    painter.setBrush(colour);
    painter.setPen(colour.darker(150));
    // The tile runs from 1.5 to 30.5, so its one-pixel outline covers 1 to 31 and is not cut off
    // at the edge of the 32-pixel picture.
    painter.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QString::number(index));
    return picture;
}

TMaintSpec TfrmVWYN080A::MakeSpec()
{
    TMaintSpec s;
    s.code = QStringLiteral("VWYN080A");
    s.title = QStringLiteral("Main Menu Options");
    s.caption = QStringLiteral("Menu Options");
    s.table = QStringLiteral("vcMainMenu");
    s.readErrorNo = QStringLiteral("900022");
    s.readErrorText = QStringLiteral("SQL Error on Table: vcMainMenu");
    s.deletePrompt = QStringLiteral("Press [F10] to DELETE");
    // An entry that breaks the rules below, such as one whose module code is no longer in the
    // suite, can still be deleted.
    s.validateOnDelete = false;
    // cmbSuite has no column: it only chooses whose modules cmbModules offers and is not saved.
    // cmbDefDB starts without items, and LoadDB adds them when the form is shown.
    s.fields = {
        {"edDispSeq", "Display Sequence", Kind::Digits, 9, "0", "DispSeq"},
        {"cmbSuite", "Select Suite", Kind::Lookup, 0, "", "", {}, false, "vcSysSuite"},
        {"cmbModules", "Module", Kind::Lookup, 0, "", "MenuCode", {}, false, "vcModules"},
        {"edMenuTitle", "Menu Title", Kind::Text, 50, "", "MenuTitle"},
        {"edPgmName", "Program Name", Kind::Text, 20, "", "PgmName"},
        {"edDisplayName", "Display Name", Kind::Text, 50, "", "DisplayName"},
        // Matched on the whole display name, which may hold " - " itself.
        TFieldDef{"cmbDefDB", "Default Database", Kind::Combo, 0, "", "DefDBName", {}, false, {},
                  300}
            .Items({}, false),
        // The launcher has a picture for each index up to the last.
        TFieldDef{"edImageIndex", "Image Index", Kind::Digits, 9, "0", "ImageIndex"}.Max(
            PictureCount - 1),
    };
    return s;
}

TfrmVWYN080A::TfrmVWYN080A(QWidget *parent) : TMaintScreen(MakeSpec(), parent)
{
    // The image index steps like a spin edit; its picture shows beside it.
    auto *side = new QHBoxLayout;
    for (const auto &[name, arrow, step] :
         {std::tuple{"btnImageIndexUp", Qt::UpArrow, 1},
          std::tuple{"btnImageIndexDown", Qt::DownArrow, -1}}) {
        auto *button = new QToolButton(pnlMain);
        button->setObjectName(QString::fromLatin1(name));
        button->setArrowType(arrow);
        // Clicking an arrow leaves the keyboard focus in the field where it was.
        button->setFocusPolicy(Qt::NoFocus);
        // The step is copied into the handler, since the loop's own variables are gone by the time
        // the button is clicked.
        connect(button, &QToolButton::clicked, this, [this, step = step] {
            RunGuarded(Spec().code, QStringLiteral("edImageIndexClick"),
                       [this, step] { StepImageIndex(step); });
        });
        side->addWidget(button);
    }
    Image1 = new QLabel(pnlMain);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(36, 36);
    Image1->setFrameShape(QFrame::StyledPanel);
    side->addWidget(Image1);
    side->addStretch(1);
    FieldLayout()->addLayout(side, FieldLayout()->rowCount(), 1, 1, 2);

    if (auto *suite = qobject_cast<QComboBox *>(Field(QStringLiteral("cmbSuite")))) {
        // The activated signal comes only from a choice by the user. FormShow can therefore set
        // the suite without running cmbSuiteChange, which would clear the module.
        connect(suite, &QComboBox::activated, this, [this] {
            RunGuarded(Spec().code, QStringLiteral("cmbSuiteChange"), [this] { cmbSuiteChange(); });
        });
    }
    // An empty field also converts to 0, so this rule covers a missing sequence as well; the
    // field's default of 0 has to be replaced.
    AddRule(QStringLiteral("edDispSeq"), QStringLiteral("The Display Sequence CANNOT be Zero"),
            [this] { return Text(QStringLiteral("edDispSeq")).toLongLong() == 0; });
    AddRequired(QStringLiteral("edPgmName"), QStringLiteral("Please Enter the Program Name"));
    // A stored code that is not a module of the suite chooses no item: the user must choose.
    AddRule(QStringLiteral("cmbModules"), QStringLiteral("Please Select the Module Code"), [this] {
        return qobject_cast<QComboBox *>(Field(QStringLiteral("cmbModules")))->currentIndex() < 0;
    });
    AddRequired(QStringLiteral("edMenuTitle"), QStringLiteral("Please Enter the Menu Title"));
}

void TfrmVWYN080A::FormShow()
{
    // The names must be in the combo before a stored DefDBName can be matched to one, so this
    // comes ahead of the base class's FormShow.
    LoadDB();
    TMaintScreen::FormShow();
    SetText(QStringLiteral("cmbSuite"), gCurrentSuite);
    // Function 1 starts with no module chosen, so the rule on cmbModules makes the user pick one
    // instead of accepting the first in the list.
    if (xFunction == 1)
        qobject_cast<QComboBox *>(Field(QStringLiteral("cmbModules")))->setCurrentIndex(-1);
    ShowPicture();
}

void TfrmVWYN080A::LoadDB()
{
    auto *combo = qobject_cast<crv::ui::FixedCombo *>(Field(QStringLiteral("cmbDefDB")));
    // The query object belongs to the shared data module, so it is closed before use and again on
    // both ways out.
    crv::sql::Query &query = cData.vcQuery1;
    query.close();
    query.setSql(QStringLiteral("SELECT DisplayName FROM vcSettings WITH (NOLOCK) ")
                 + QStringLiteral(" ORDER BY DisplaySeq"));
    // A failed read is reported but does not stop the form: it opens with no database names added.
    if (!query.open()) {
        ShowSystemError(QStringLiteral("888881"),
                        QStringLiteral("SQL Error Reading vcSettings") + QChar(13)
                            + query.lastError(),
                        Spec().code, QStringLiteral("LoadDB"));
        query.close();
        return;
    }
    for (; !query.eof(); query.next())
        combo->addFixedItem(QString(), query.field(QStringLiteral("DisplayName")).toString(),
                            false);
    query.close();
    combo->setCode(QString());
}

bool TfrmVWYN080A::ExtractData()
{
    const bool ok = TMaintScreen::ExtractData();
    // The read may have changed the image index, so the picture is redrawn whether or not it
    // succeeded; the base class's result is passed on unchanged.
    ShowPicture();
    return ok;
}

void TfrmVWYN080A::cmbSuiteChange()
{
    // The suite is switched first because slc_LoadCombo is not told which suite to load for. The
    // change is not undone when the form closes.
    SetCurrentSuite(ComboCode(qobject_cast<QComboBox *>(Field(QStringLiteral("cmbSuite")))));
    auto *modules = qobject_cast<QComboBox *>(Field(QStringLiteral("cmbModules")));
    slc_LoadCombo(QStringLiteral("vcModules"), modules, QStringLiteral("N"));
    // The earlier choice belonged to the other suite, so the module is left unchosen and the rule
    // on cmbModules asks for a new one.
    modules->setCurrentIndex(-1);
}

void TfrmVWYN080A::StepImageIndex(int step)
{
    // The spin edit runs over the pictures there are.
    const qlonglong index = std::clamp<qlonglong>(
        Text(QStringLiteral("edImageIndex")).toLongLong() + step, 0, PictureCount - 1);
    // ShowPicture reads the index from the field, so the field is set first. Stepping down from 0
    // gives -1, which is held at 0; a step up from the last picture stays there.
    SetText(QStringLiteral("edImageIndex"), QString::number(index));
    ShowPicture();
}

void TfrmVWYN080A::ShowPicture()
{
    Image1->clear();
    // An index that is empty or not a number converts to 0 and shows picture 0.
    Image1->setPixmap(MenuPicture(Text(QStringLiteral("edImageIndex")).toInt()));
    // The new picture is painted at once. User input is held back, so a second click on an arrow
    // cannot start another step inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
