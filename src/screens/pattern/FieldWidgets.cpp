#include "screens/pattern/FieldWidgets.h"

#include "screens/pattern/MaintScreen.h"
#include "platform/ui/CheckEdit.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DecimalEdit.h"
#include "platform/ui/FixedCombo.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/TimeEdit.h"
#include "core/CommonRoutines.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPair>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimeEdit>

#include <memory>

using crv::ui::CheckEdit;
using crv::ui::DateEdit;
using crv::ui::DecimalEdit;
using crv::ui::FixedCombo;
using crv::ui::LabeledEdit;
using crv::ui::LookupCombo;
using crv::ui::RadioGroup;

namespace {

const QString FieldTimeFormat = QStringLiteral("HH:mm:ss");

// Enter in a time edit moves on as Tab would.
class FieldTimeEnterFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        auto *edit = qobject_cast<QWidget *>(parent());
        if (!edit)
            return false;
        Q_UNUSED(watched)
        // The edit's own inner line edit follows it in the chain: skip the edit's children.
        QWidget *next = edit->nextInFocusChain();
        while (next && next != edit) {
            const bool inside = edit->isAncestorOf(next);
            if (!inside && next->isEnabled() && next->isVisibleTo(edit->window())
                && (next->focusPolicy() & Qt::TabFocus))
                break;
            next = next->nextInFocusChain();
        }
        if (next && next != edit)
            next->setFocus(Qt::TabFocusReason);
        return true;
    }
};

// Shows a stored time text; a text that is not a time shows 00:00:00.
void setFieldTime(QTimeEdit *edit, const QString &text)
{
    const QString t = text.trimmed();
    QTime time = QTime::fromString(t, FieldTimeFormat);
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("H:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("HH:mm"));
    edit->setTime(time.isValid() ? time : QTime(0, 0));
}

} // namespace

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
        // Fixed items stated in the field table; none is chosen until the user or the row
        // chooses one.
        for (const TFieldItem &item : def.items)
            combo->addLookupItem(item.code, item.text);
        combo->selectIndex(-1);
        widget = combo;
        break;
    }
    case TFieldDef::Kind::Combo: {
        auto *combo = new FixedCombo(parent);
        for (const TFieldItem &item : def.items)
            combo->addFixedItem(item.code, item.text, def.showCode);
        combo->setMinimumWidth(def.width > 0 ? def.width : 260);
        combo->setCode(def.initial);
        widget = combo;
        break;
    }
    case TFieldDef::Kind::Radio: {
        auto *group = new RadioGroup(parent);
        for (const TFieldItem &item : def.items)
            group->addButton(item.code.isEmpty() ? item.text : item.code, item.text, item.name);
        group->setValue(def.initial);
        widget = group;
        break;
    }
    case TFieldDef::Kind::Time: {
        auto *edit = new crv::ui::TimeEdit(parent);
        edit->setDisplayFormat(FieldTimeFormat);
        setFieldTime(edit, def.initial);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00"))
                            + 40);
        edit->installEventFilter(new FieldTimeEnterFilter(edit));
        widget = edit;
        break;
    }
    case TFieldDef::Kind::Memo: {
        auto *memo = new QPlainTextEdit(parent);
        memo->setTabChangesFocus(true);
        SetMemoValue(memo, def.initial);
        LimitMemoLength(memo, def.readOnly ? 0 : def.length);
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
        const int length = def.readOnly ? 0 : def.length;
        LabeledEdit *edit = nullptr;
        if (def.kind == TFieldDef::Kind::Decimal)
            edit = new DecimalEdit(def.label, length, def.decimals, parent);
        else if (def.kind == TFieldDef::Kind::Date)
            edit = new DateEdit(def.label, parent);
        else
            edit = new LabeledEdit(def.label, kind, length, parent);
        if (!def.mask.isEmpty())
            edit->lineEdit()->setInputMask(def.mask);
        if (def.align)
            edit->lineEdit()->setAlignment(def.align);
        edit->label()->setFixedWidth(FieldLabelWidth);
        if (!def.suffix.isEmpty())
            edit->setSuffix(def.suffix);
        if (def.kind == TFieldDef::Kind::Password)
            edit->lineEdit()->setEchoMode(QLineEdit::Password);
        // Room for the longest entry, within reason.
        const bool number = def.kind == TFieldDef::Kind::Digits
                            || def.kind == TFieldDef::Kind::Decimal
                            || def.kind == TFieldDef::Kind::Date;
        int chars = def.length > 0 ? qBound(4, def.length + 2, 42) : (number ? 12 : 30);
        if (def.readOnly)
            chars = qMax(chars, 14);   // a program-set value may exceed the typing limit
        const int width = def.width > 0
                              ? def.width
                              : edit->lineEdit()->fontMetrics().horizontalAdvance(QLatin1Char('W'))
                                        * chars * 3 / 4 + 12;
        edit->lineEdit()->setFixedWidth(width);
        SetFieldValue(edit, def.initial);
        if (def.readOnly) {
            edit->setReadOnly(true);
            edit->setTabStop(false);
            if (def.readOnlyColor >= 0)
                edit->setColor(crv::ui::colorFromWindows(def.readOnlyColor));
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
    if (auto *group = qobject_cast<RadioGroup *>(field)) {
        // The chosen button takes the focus, else the first.
        for (QWidget *b : group->buttons()) {
            if (static_cast<QAbstractButton *>(b)->isChecked())
                return b;
        }
        if (!group->buttons().isEmpty())
            return group->buttons().first();
    }
    return field;
}

bool FieldHasOwnLabel(const QWidget *field)
{
    return qobject_cast<const LabeledEdit *>(field) || qobject_cast<const CheckEdit *>(field);
}

QString FieldValue(const QWidget *field)
{
    if (auto *number = qobject_cast<const DecimalEdit *>(field))
        return number->value();
    if (auto *date = qobject_cast<const DateEdit *>(field))
        return date->value();
    if (auto *fixed = qobject_cast<const FixedCombo *>(field))
        return fixed->code();
    if (auto *group = qobject_cast<const RadioGroup *>(field))
        return group->value();
    if (auto *edit = qobject_cast<const LabeledEdit *>(field))
        return edit->text();
    if (auto *check = qobject_cast<const CheckEdit *>(field))
        return check->value();
    if (auto *combo = qobject_cast<const LookupCombo *>(field))
        return combo->value();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(field))
        return MemoValue(memo);
    if (auto *time = qobject_cast<const QTimeEdit *>(field))
        return time->time().toString(FieldTimeFormat);
    // A plain check box of a hand-built window: its state, so a tick set by the program
    // counts as a change.
    if (auto *box = qobject_cast<const QAbstractButton *>(field); box && box->isCheckable())
        return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    return {};
}

void SetFieldValue(QWidget *field, const QString &value)
{
    if (auto *number = qobject_cast<DecimalEdit *>(field))
        number->setValue(value);
    else if (auto *date = qobject_cast<DateEdit *>(field))
        date->setValue(value);
    else if (auto *fixed = qobject_cast<FixedCombo *>(field))
        fixed->setCode(value);
    else if (auto *group = qobject_cast<RadioGroup *>(field))
        group->setValue(value);
    else if (auto *edit = qobject_cast<LabeledEdit *>(field))
        edit->setText(value);
    else if (auto *check = qobject_cast<CheckEdit *>(field))
        check->setValue(value);
    else if (auto *combo = qobject_cast<LookupCombo *>(field))
        combo->keepCode(value);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(field))
        SetMemoValue(memo, value);
    else if (auto *time = qobject_cast<QTimeEdit *>(field))
        setFieldTime(time, value);
}

QString MemoValue(const QPlainTextEdit *memo)
{
    if (!memo)
        return {};
    QString text = memo->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void SetMemoValue(QPlainTextEdit *memo, const QString &value)
{
    if (!memo)
        return;
    QString text = value;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    memo->setPlainText(text);
}

int MemoStoredLength(const QString &plainText)
{
    return int(plainText.size() + plainText.count(QLatin1Char('\n')));
}

void LimitMemoLength(QPlainTextEdit *memo, int maxLength)
{
    if (!memo || maxLength <= 0)
        return;
    // Where the last change went in; the excess is cut from its end once the edit is done.
    auto added = std::make_shared<QPair<int, int>>(0, 0);
    QObject::connect(memo->document(), &QTextDocument::contentsChange, memo,
                     [added](int from, int, int charsAdded) { *added = {from, charsAdded}; });
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength, added] {
        const QString plain = memo->toPlainText();
        int excess = MemoStoredLength(plain) - maxLength;
        if (excess <= 0)
            return;
        const int from = qBound(0, added->first, int(plain.size()));
        int end = qBound(from, added->first + added->second, int(plain.size()));
        if (end == from) {  // nothing known of the change: cut at the end
            end = int(plain.size());
        }
        int start = end;
        while (start > 0 && excess > 0) {
            --start;
            excess -= plain.at(start) == QLatin1Char('\n') ? 2 : 1;
        }
        // Never half a character (a surrogate pair, a letter and its accents): the cut starts
        // where a whole one does.
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, plain);
        characters.setPosition(start);
        if (!characters.isAtBoundary())
            start = qMax(0, int(characters.toPreviousBoundary()));
        QTextCursor cursor(memo->document());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        memo->setTextCursor(cursor);
    });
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

void SetFieldColour(QWidget *field, int windowsColour)
{
    if (auto *edit = qobject_cast<LabeledEdit *>(field))
        edit->setColor(crv::ui::colorFromWindows(windowsColour));
}

bool DigitsBeyond(const QString &text, qint64 max)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const qlonglong value = t.toLongLong(&ok);
    return !ok || value > max;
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
