#include "screens/pattern/FieldWidgets.h"

#include "screens/pattern/MaintScreen.h"
#include "platform/ui/CheckEdit.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "core/CommonRoutines.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using crv::ui::CheckEdit;
using crv::ui::LabeledEdit;
using crv::ui::LookupCombo;

QWidget *CreateFieldWidget(const TFieldDef &def, QWidget *parent)
{
    QWidget *widget = nullptr;
    switch (def.kind) {
    case TFieldDef::Kind::Check: {
        auto *check = new CheckEdit(def.label, parent);
        check->setValue(def.initial);
        widget = check;
        break;
    }
    case TFieldDef::Kind::Lookup: {
        auto *combo = new LookupCombo(parent);
        combo->setMinimumWidth(def.width > 0 ? def.width : 260);
        widget = combo;
        break;
    }
    case TFieldDef::Kind::Memo: {
        auto *memo = new QPlainTextEdit(parent);
        memo->setTabChangesFocus(true);
        memo->setPlainText(def.initial);
        memo->setMinimumSize(def.width > 0 ? def.width : 320, 80);
        widget = memo;
        break;
    }
    default: {
        LabeledEdit::Kind kind = LabeledEdit::Kind::Text;
        if (def.kind == TFieldDef::Kind::Upper)
            kind = LabeledEdit::Kind::UpperCase;
        else if (def.kind == TFieldDef::Kind::Digits)
            kind = LabeledEdit::Kind::Digits;
        // A program-set value may be longer than what a user may type (suite codes).
        auto *edit = new LabeledEdit(def.label, kind, def.readOnly ? 0 : def.length, parent);
        edit->label()->setFixedWidth(FieldLabelWidth);
        if (!def.suffix.isEmpty())
            edit->setSuffix(def.suffix);
        if (def.kind == TFieldDef::Kind::Password)
            edit->lineEdit()->setEchoMode(QLineEdit::Password);
        // Room for the longest entry, within reason.
        int chars = def.length > 0 ? qBound(4, def.length + 2, 42)
                    : (def.kind == TFieldDef::Kind::Digits ? 10 : 30);
        if (def.readOnly)
            chars = qMax(chars, 14);   // a program-set value may exceed the typing limit
        const int width = def.width > 0
                              ? def.width
                              : edit->lineEdit()->fontMetrics().horizontalAdvance(QLatin1Char('W'))
                                        * chars * 3 / 4 + 12;
        edit->lineEdit()->setFixedWidth(width);
        edit->setText(def.initial);
        if (def.readOnly) {
            edit->setReadOnly(true);
            edit->setTabStop(false);
            edit->setColor(crv::ui::colorFromWindows(LabeledEdit::ReadOnlyColor));
        }
        widget = edit;
        break;
    }
    }
    widget->setObjectName(def.name);
    return widget;
}

QWidget *FieldInput(QWidget *field)
{
    if (auto *edit = qobject_cast<LabeledEdit *>(field))
        return edit->lineEdit();
    return field;
}

bool FieldHasOwnLabel(const QWidget *field)
{
    return qobject_cast<const LabeledEdit *>(field) || qobject_cast<const CheckEdit *>(field);
}

QString FieldValue(const QWidget *field)
{
    if (auto *edit = qobject_cast<const LabeledEdit *>(field))
        return edit->text();
    if (auto *check = qobject_cast<const CheckEdit *>(field))
        return check->value();
    if (auto *combo = qobject_cast<const LookupCombo *>(field))
        return combo->currentCode();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(field))
        return memo->toPlainText();
    return {};
}

void SetFieldValue(QWidget *field, const QString &value)
{
    if (auto *edit = qobject_cast<LabeledEdit *>(field))
        edit->setText(value);
    else if (auto *check = qobject_cast<CheckEdit *>(field))
        check->setValue(value);
    else if (auto *combo = qobject_cast<LookupCombo *>(field))
        combo->selectCode(value);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(field))
        memo->setPlainText(value);
}

void SetFieldLocked(QWidget *field, bool locked)
{
    if (auto *edit = qobject_cast<LabeledEdit *>(field)) {
        edit->setReadOnly(locked);
        edit->setTabStop(!locked);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(field)) {
        memo->setReadOnly(locked);
        memo->setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
    } else {
        field->setEnabled(!locked);
    }
}

QString ComboCode(const QComboBox *box)
{
    return box ? LookupCombo::itemCode(box, box->currentIndex()) : QString();
}

void ClearFieldLayout(QGridLayout *layout)
{
    if (!layout)
        return;
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
    for (int r = 0; r < layout->rowCount(); ++r)
        layout->setRowStretch(r, 0);
    for (int c = 0; c < layout->columnCount(); ++c) {
        layout->setColumnStretch(c, 0);
        layout->setColumnMinimumWidth(c, 0);
    }
}
