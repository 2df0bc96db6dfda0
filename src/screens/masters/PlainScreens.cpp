/*
 * Supplies the common part of a family of list and maintenance screens: builders that fill the
 * specs and column lists, and two thin base classes that pass a spec on to the general list and
 * maintenance patterns. A screen builds its spec with the Plain... functions, and the constructor
 * puts the caption into a copy before the base class sees it. The maintenance base can also slip
 * an explanation in above the fields, and it gives derived screens helpers for lookup combos and
 * for reading stored columns ahead of the fields.
 */
#include "screens/masters/PlainScreens.h"

#include "core/Dialogs.h"
#include "core/Lookups.h"
#include "platform/ui/LookupCombo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

using crv::sql::SqlQuote;
using crv::ui::GridColumn;
using crv::ui::LookupCombo;

namespace {

QString TableErrorText(const QString &table)
{
    return QStringLiteral("SQL Error on Table: ") + table + QStringLiteral(" :-");
}

// Moves every item of the field grid one row down and puts the widget in the first row.
void PutAboveFields(QGridLayout *layout, QWidget *widget)
{
    // Position and alignment belong to the layout cell, not to the item, so they are noted before
    // takeAt removes the item.
    struct Placed
    {
        QLayoutItem *item;
        int row, column, rowSpan, columnSpan;
        Qt::Alignment alignment;
    };
    QList<Placed> placed;
    // Runs from the last item to the first because takeAt shifts the later indexes down; prepend
    // restores the original order.
    for (int i = layout->count() - 1; i >= 0; --i) {
        Placed p{};
        layout->getItemPosition(i, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
        p.alignment = layout->itemAt(i)->alignment();
        p.item = layout->takeAt(i);
        placed.prepend(p);
    }
    // The old stretch would now sit one row too high, so it is cleared here and set again below
    // the last field.
    const int rows = layout->rowCount();
    for (int r = 0; r < rows; ++r)
        layout->setRowStretch(r, 0);
    layout->addWidget(widget, 0, 0, 1, 3);
    int last = 0;
    for (const Placed &p : std::as_const(placed)) {
        layout->addItem(p.item, p.row + 1, p.column, p.rowSpan, p.columnSpan, p.alignment);
        // First free row under the item: one at row 9 with a span of 1 moves to row 10 and gives
        // 11.
        last = qMax(last, p.row + p.rowSpan + 1);
    }
    layout->setRowStretch(last, 1);
}

} // namespace

TListSpec PlainListSpec(const QString &code, const QString &panel, const QString &table,
                       const QString &orderBy, const QList<GridColumn> &columns)
{
    TListSpec s;
    s.code = code;
    s.title = panel;
    s.table = table;
    s.selectSql = QStringLiteral("SELECT * FROM %1 WITH (NOLOCK)").arg(table);
    // These tables are read without a suite condition.
    s.suiteWhere.clear();
    s.orderBy = orderBy;
    s.columns = columns;
    s.heightLess = 0;
    s.suiteCombo = false;
    s.gridKeyHandler = false;
    s.exitHidesFindPanel = false;
    s.activationFlags = QStringLiteral("NNNNNNNNNN");
    s.maintCentred = true;
    s.needsRow = true;
    s.gridErrorNo = QStringLiteral("999999");
    s.gridErrorText = TableErrorText(table);
    return s;
}

TMaintSpec PlainMaintSpec(const QString &code, const QString &panel, const QString &table)
{
    TMaintSpec s;
    s.code = code;
    s.title = panel;
    s.table = table;
    s.keyColoured = true;
    s.readErrorNo = QStringLiteral("999999");
    s.readErrorText = TableErrorText(table);
    return s;
}

TFieldDef Wide(TFieldDef def, int width)
{
    def.width = width;
    return def;
}

QList<GridColumn> PlainGridColumns(const QList<QPair<QString, QString>> &columns)
{
    QList<GridColumn> out;
    // RecID has to be in the grid even though it is hidden, because rows are found again by it.
    GridColumn recId;
    recId.field = QStringLiteral("RecID");
    recId.visible = false;
    out << recId;
    for (const auto &[field, caption] : columns) {
        GridColumn c;
        c.field = field;
        c.caption = caption;
        c.width = 110;
        out << c;
    }
    return out;
}

namespace {

// Takes the spec by value, so the caption goes into a copy that is ready before the base
// constructor runs.
template <typename Spec>
Spec withCaption(Spec spec, const QString &caption)
{
    spec.caption = caption;
    return spec;
}

} // namespace

TPlainListScreen::TPlainListScreen(const TListSpec &spec, const QString &caption, QWidget *parent)
    : TListScreen(withCaption(spec, caption), parent)
{
    // These lists serve no toolbar command.
    SetHandlesToolbarCommands(false);
}

TPlainMaintScreen::TPlainMaintScreen(const TMaintSpec &spec, const QString &caption,
                                   const QString &explanation, QWidget *parent)
    : TMaintScreen(withCaption(spec, caption), parent)
{
    if (explanation.isEmpty())
        return;
    auto *label = new QLabel(explanation, pnlMain);
    label->setObjectName(QStringLiteral("lblExplanation"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setMaximumWidth(520);
    PutAboveFields(FieldLayout(), label);
}

QComboBox *TPlainMaintScreen::Combo(const QString &field) const
{
    return qobject_cast<QComboBox *>(Field(field));
}

void TPlainMaintScreen::LoadLookup(const QString &field, const QString &tableCode,
                                  const QString &filter1, const QString &filter2)
{
    QComboBox *combo = Combo(field);
    slc_LoadCombo(tableCode, combo, QStringLiteral("N"), filter1, filter2);
    // Selects the first item, or -1 for no choice when nothing was loaded, so LookupCode and
    // LookupDescription follow the new list.
    if (auto *lookup = qobject_cast<LookupCombo *>(combo))
        lookup->selectIndex(lookup->count() > 0 ? 0 : -1);
}

QString TPlainMaintScreen::LookupCode(const QString &field) const
{
    const QComboBox *combo = Combo(field);
    return combo ? LookupCombo::itemCode(combo, combo->currentIndex()) : QString();
}

QString TPlainMaintScreen::LookupDescription(const QString &field) const
{
    const QComboBox *combo = Combo(field);
    return combo ? LookupCombo::itemDescription(combo, combo->currentIndex()) : QString();
}

void TPlainMaintScreen::OnUserChoice(const QString &field, std::function<void()> handler)
{
    if (QComboBox *combo = Combo(field)) {
        // The activated signal comes from user action only, so the selection LoadLookup makes in
        // code does not run the handler.
        connect(combo, &QComboBox::activated, this, [this, field, handler] {
            RunGuarded(Spec().code, field + QStringLiteral("Change"), handler);
        });
    }
}

QStringList TPlainMaintScreen::ReadColumns(const QStringList &columns)
{
    // Query1 is shared with the rest of the window, so it is closed before use and again at the
    // end.
    Query1.close();
    Query1.setSql(QStringLiteral("SELECT * FROM %1 WITH (NOLOCK) ").arg(Spec().table)
                  + QStringLiteral(" WHERE RecID = ") + SqlQuote(QString::number(xRecID)));
    QStringList values;
    // Values come back in the order asked for. With no row the list is empty, not filled with
    // blanks, so callers must check it before indexing.
    if (Query1.open() && !Query1.isEmpty()) {
        for (const QString &column : columns)
            values << Query1.field(column).toString();
    }
    Query1.close();
    return values;
}
