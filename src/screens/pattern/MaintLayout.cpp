#include "screens/pattern/MaintScreen.h"

#include "screens/pattern/FieldWidgets.h"
#include "platform/ui/CheckEdit.h"
#include "platform/ui/LabeledEdit.h"
#include "core/Dialogs.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

// How a maintenance screen places its fields: one a row in the main panel's grid, or in the
// group boxes, plain areas, pages and panels above the entries that the screen's field table
// names.

namespace {

// In a group a label is as wide as its text needs, and at least as the others.
void fitGroupLabel(QLabel *label, int labelWidth)
{
    const int need = label->fontMetrics().horizontalAdvance(label->text()) + 8;
    label->setFixedWidth(qMax(labelWidth, need));
}

} // namespace

void TMaintScreen::buildGroups()
{
    // The group boxes, pages and panels, each a column of lines of its own.
    QVBoxLayout *headers = nullptr;
    for (const TFieldGroup &g : m_spec.groups) {
        QWidget *widget = nullptr;
        switch (g.kind) {
        case TFieldGroup::Kind::Box:
            widget = new QGroupBox(g.caption, pnlMain);
            break;
        case TFieldGroup::Kind::Plain:
            widget = new QWidget(pnlMain);
            break;
        case TFieldGroup::Kind::Page:
            if (!m_pages) {
                m_pages = new QTabWidget(pnlMain);
                m_pages->setObjectName(m_spec.pagesName);
            }
            widget = new QWidget;
            m_pages->addTab(widget, g.caption);
            break;
        case TFieldGroup::Kind::Header: {
            // Above the main panel, which the delete look disables.
            if (!headers) {
                auto *column = new QWidget(this);
                headers = new QVBoxLayout(column);
                headers->setContentsMargins(0, 0, 0, 0);
                if (QLayoutItem *old = layout()->replaceWidget(pnlMain, column))
                    delete old;
                headers->addWidget(pnlMain, 1);
            }
            auto *panel = new QFrame(this);
            panel->setFrameShape(QFrame::StyledPanel);
            headers->insertWidget(headers->count() - 1, panel);
            widget = panel;
            break;
        }
        }
        widget->setObjectName(g.name);
        auto *column = new QVBoxLayout(widget);
        column->setSpacing(4);
        if (g.kind == TFieldGroup::Kind::Header)
            column->setContentsMargins(12, 12, 12, 12);
        else if (g.kind == TFieldGroup::Kind::Plain)
            column->setContentsMargins(0, 0, 0, 0);
        m_groups.insert(g.name, widget);
    }

    layoutMain();
    for (const TFieldGroup &g : m_spec.groups)
        layoutGroup(g);
}

QList<QList<const TFieldDef *>> TMaintScreen::fieldLines(const QString &container) const
{
    // One field a line, or several where fields sit beside the one before.
    QList<QList<const TFieldDef *>> lines;
    for (const TFieldDef &def : m_spec.fields) {
        if (def.group != container)
            continue;
        if (def.beside && !lines.isEmpty())
            lines.last() << &def;
        else
            lines.append({&def});
    }
    return lines;
}

QLabel *TMaintScreen::fieldLabel(const TFieldDef &def, int labelWidth, bool grouped)
{
    QWidget *widget = m_fields.value(def.name);
    auto fit = [&](QLabel *label) {
        if (grouped)
            fitGroupLabel(label, labelWidth);
        else
            label->setFixedWidth(labelWidth);
    };
    // In a group an empty label is none: the group's caption says what the field is.
    if (auto *edit = qobject_cast<crv::ui::LabeledEdit *>(widget)) {
        fit(edit->label());
        if (grouped && def.label.isEmpty())
            edit->label()->hide();
    }
    if (def.kind == TFieldDef::Kind::Check || FieldHasOwnLabel(widget)
        || (grouped && def.label.isEmpty()))
        return nullptr;
    // Labels are the suite's texts: "&" is shown, never a mnemonic.
    auto *label = new QLabel(QString(def.label).replace(u'&', QStringLiteral("&&")),
                             widget->parentWidget());
    label->setObjectName(QStringLiteral("lbl") + def.name.mid(2));
    fit(label);
    label->setBuddy(widget);
    return label;
}

QHBoxLayout *TMaintScreen::lineOf(const QList<const TFieldDef *> &line, int labelWidth,
                                  bool grouped)
{
    auto *across = new QHBoxLayout;
    for (const TFieldDef *def : line) {
        QWidget *widget = m_fields.value(def->name);
        if (def != line.first())
            across->addSpacing(10);
        if (QLabel *label = fieldLabel(*def, labelWidth, grouped))
            across->addWidget(label);
        across->addWidget(widget);
        m_lines.insert(def->name, across);
    }
    across->addStretch(1);
    return across;
}

QHBoxLayout *TMaintScreen::childGroups(const QString &container) const
{
    // In columns side by side, each column a stack.
    QMap<int, QVBoxLayout *> columns;
    QMap<int, int> stretch;
    for (const TFieldGroup &g : m_spec.groups) {
        if (g.parent != container || g.kind == TFieldGroup::Kind::Page
            || g.kind == TFieldGroup::Kind::Header)
            continue;
        QVBoxLayout *&column = columns[g.column];
        if (!column) {
            column = new QVBoxLayout;
            stretch.insert(g.column, columns.size() == 1 ? 1 : 0);
        }
        if (g.stretch >= 0)
            stretch.insert(g.column, g.stretch);
        column->addWidget(m_groups.value(g.name));
    }
    if (columns.isEmpty())
        return nullptr;
    auto *across = new QHBoxLayout;
    across->setSpacing(12);
    bool spare = false;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        it.value()->addStretch(1);
        across->addLayout(it.value(), stretch.value(it.key()));
        spare = spare || stretch.value(it.key()) > 0;
    }
    // No column takes what is spare: they keep their widths, at the left.
    if (!spare)
        across->addStretch(1);
    return across;
}

void TMaintScreen::layoutMain()
{
    // The main panel: a grid, labels in the first column, entries in the second.
    QGridLayout *grid = m_fieldLayout;
    const int labelWidth = m_spec.labelWidth;
    int row = 0;
    for (const QList<const TFieldDef *> &line : fieldLines(QString())) {
        if (line.size() > 1) {
            grid->addLayout(lineOf(line, labelWidth, false), row++, 0, 1, 3);
            continue;
        }
        const TFieldDef &def = *line.first();
        QWidget *widget = m_fields.value(def.name);
        QLabel *label = fieldLabel(def, labelWidth, false);
        if (def.kind == TFieldDef::Kind::Check) {
            grid->addWidget(widget, row, 1, 1, 2);
        } else if (!label) {
            grid->addWidget(widget, row, 0, 1, 3, Qt::AlignLeft);
        } else {
            grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
            grid->addWidget(widget, row, 1, 1, 2, Qt::AlignLeft);
        }
        ++row;
    }
    if (QHBoxLayout *groups = childGroups(QString()))
        grid->addLayout(groups, row++, 0, 1, 3);
    if (m_pages)
        grid->addWidget(m_pages, row, 0, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnMinimumWidth(0, labelWidth);
    grid->setColumnStretch(2, 1);
}

void TMaintScreen::layoutGroup(const TFieldGroup &group)
{
    // A group: its lines of fields, then its groups, then room to spare.
    auto *column = qobject_cast<QVBoxLayout *>(m_groups.value(group.name)->layout());
    const int labelWidth = group.labelWidth > 0 ? group.labelWidth : m_spec.labelWidth;
    for (const QList<const TFieldDef *> &line : fieldLines(group.name))
        column->addLayout(lineOf(line, labelWidth, true));
    if (QHBoxLayout *groups = childGroups(group.name))
        column->addLayout(groups);
    column->addStretch(1);
}

QHBoxLayout *TMaintScreen::FieldLine(const QString &name) const
{
    return m_lines.value(name);
}

void TMaintScreen::PlaceBeside(const QString &name, QWidget *widget)
{
    QHBoxLayout *line = FieldLine(name);
    if (!line)
        throw std::logic_error(QStringLiteral("%1: field %2 is in no group")
                                   .arg(m_spec.code, name).toStdString());
    line->insertWidget(line->indexOf(Field(name)) + 1, widget);
}


void TMaintScreen::AddToGroup(const QString &group, QWidget *widget, int at)
{
    auto *column = qobject_cast<QVBoxLayout *>(Group(group)->layout());
    // The group's last item is its spare room.
    column->insertWidget(at < 0 ? column->count() - 1 : at, widget, 0, Qt::AlignLeft);
}

void TMaintScreen::SetFieldLabel(const QString &name, const QString &text)
{
    QWidget *field = Field(name);
    if (auto *edit = qobject_cast<crv::ui::LabeledEdit *>(field)) {
        edit->setLabelText(text);
        fitGroupLabel(edit->label(), m_spec.labelWidth);
    } else if (auto *check = qobject_cast<crv::ui::CheckEdit *>(field)) {
        check->setText(text);
    }
}

void TMaintScreen::buildButtons()
{
    for (const TFieldButton &b : m_spec.buttons) {
        QAbstractButton *button = nullptr;
        if (b.tool) {
            button = new QToolButton;
        } else {
            auto *push = new QPushButton;
            push->setAutoDefault(false);
            button = push;
        }
        button->setObjectName(b.name);
        button->setText(b.caption);
        if (!b.toolTip.isEmpty())
            button->setToolTip(b.toolTip);
        if (b.width > 0)
            button->setFixedWidth(b.width);
        if (!b.beside.isEmpty())
            PlaceBeside(b.beside, button);
        else
            AddToGroup(b.group, button, b.at);
        m_buttons.insert(b.name, button);
        if (b.click)
            connect(button, &QAbstractButton::clicked, this, [this, name = b.name, run = b.click] {
                RunGuarded(m_spec.code, name + QStringLiteral("Click"), [this, run] { run(this); });
            });
    }
}
