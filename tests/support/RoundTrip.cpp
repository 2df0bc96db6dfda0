#include "RoundTrip.h"

#include "HostileInput.h"

#include "platform/sql/Connection.h"
#include "platform/ui/CheckEdit.h"
#include "platform/ui/DecimalEdit.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RadioGroup.h"
#include "screens/pattern/MaintScreen.h"

#include <QDate>
#include <QLocale>
#include <QRadioButton>
#include <QTest>

namespace crv::test {

namespace {

using Kind = TFieldDef::Kind;

struct Table
{
    QStringList columns;
    QMap<QString, QStringList> rows;    ///< by key, every value as text
    QString error;
};

Table readTable(const RoundTripTarget &t)
{
    Table table;
    crv::sql::Query query(t.db);
    query.setSql(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(t.table, t.keyColumn));
    if (!query.open()) {
        table.error = query.lastError();
        return table;
    }
    table.columns = query.columns();
    const int key = query.columnIndex(t.keyColumn);
    for (const QVariantList &row : query.rows()) {
        QStringList texts;
        for (const QVariant &v : row)
            texts << (v.isNull() ? QStringLiteral("<NULL>") : v.toString());
        table.rows.insert(row.value(key).toString(), texts);
    }
    return table;
}

int columnIndex(const QStringList &columns, const QString &column)
{
    QString bare = column;
    bare.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(bare, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Stored and expected agree: the same text (blanks at the end aside), or the same number.
bool sameValue(const QString &stored, const QString &expected)
{
    if (stored.trimmed() == expected.trimmed())
        return true;
    bool a = false, b = false;
    const double x = stored.toDouble(&a);
    const double y = expected.toDouble(&b);
    return a && b && qFuzzyCompare(1.0 + x, 1.0 + y);
}

bool editable(const TMaintScreen *maint, const TFieldDef &def, const RoundTripTarget &t)
{
    if (def.column.isEmpty() || def.readOnly || def.name == maint->Spec().keyField
        || t.skipFields.contains(def.name))
        return false;
    QWidget *w = maint->Field(def.name);
    if (!w || !w->isEnabled() || !w->isVisible())
        return false;
    if (auto *edit = qobject_cast<crv::ui::LabeledEdit *>(w))
        return !edit->isReadOnly();
    return true;
}

// A value the field did not hold, as the field's value and as typed; empty when there is none.
struct NewValue
{
    QString value;
    QString typed;
};

NewValue makeValue(const TMaintScreen *maint, const TFieldDef &def, int n)
{
    QWidget *w = maint->Field(def.name);
    const QString current = maint->Text(def.name);
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        for (int k = 0; k < combo->count(); ++k) {
            const QString code = crv::ui::LookupCombo::itemCode(combo, (n + k) % combo->count());
            if (code != current)
                return {code, code};
        }
        return {};
    }
    if (auto *group = qobject_cast<crv::ui::RadioGroup *>(w)) {
        const QStringList values = group->values();
        for (int k = 0; k < values.size(); ++k) {
            const QString v = values.at((n + k) % values.size());
            if (v != current)
                return {v, v};
        }
        return {};
    }
    switch (def.kind) {
    case Kind::Check:
        return {current == QLatin1String("Y") ? "N" : "Y", {}};
    case Kind::Digits: {
        QString v = QString::number(def.length == 1 ? 1 + n % 9 : 10 + n);
        if (v.toLongLong() == current.toLongLong())
            v = QString::number(def.length == 1 ? (v.toInt() + 1) % 10 : v.toLongLong() + 1);
        return {v, v};
    }
    case Kind::Decimal: {
        const int places = qobject_cast<crv::ui::DecimalEdit *>(w)
                               ? static_cast<crv::ui::DecimalEdit *>(w)->decimals() : 2;
        double v = 10 + n + (places > 0 ? 0.25 : 0);
        if (crv::ui::PlainDecimalText(v, places) == current)
            v += 1;
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return {crv::ui::PlainDecimalText(v, places), locale.toString(v, 'f', places)};
    }
    case Kind::Date: {
        QDate d(2025, 1 + n % 12, 1 + n % 28);
        if (d.toString(QStringLiteral("yyyy/MM/dd")) == current)
            d = d.addDays(1);
        return {d.toString(QStringLiteral("yyyy/MM/dd")), d.toString(QStringLiteral("yyyyMMdd"))};
    }
    default: {
        QString v = QStringLiteral("RT") + QString::number(n);
        if (def.length > 0 && v.size() > def.length)
            v = v.right(def.length);
        if (v == current)
            v = QString(QChar(u'A' + n % 26)).repeated(qMax(1, qMin(3, def.length)));
        if (def.kind == Kind::Upper)
            v = v.toUpper();
        return {v, v};
    }
    }
}

// Puts a value into a field as a user does. False when the field cannot take it.
bool giveValue(TMaintScreen *maint, const TFieldDef &def, const NewValue &nv)
{
    QWidget *w = maint->Field(def.name);
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        for (int i = 0; i < combo->count(); ++i) {
            if (crv::ui::LookupCombo::itemCode(combo, i) == nv.value) {
                combo->setCurrentIndex(i);
                emit combo->activated(i);
                return true;
            }
        }
        return false;
    }
    if (auto *group = qobject_cast<crv::ui::RadioGroup *>(w)) {
        const int i = group->values().indexOf(nv.value);
        if (i < 0)
            return false;
        group->buttons().at(i)->click();
        return true;
    }
    if (auto *check = qobject_cast<QAbstractButton *>(w)) {
        if ((check->isChecked() ? "Y" : "N") != nv.value)
            check->click();
        return true;
    }
    QWidget *edit = FindLineEdit(maint, def.name);
    if (!edit)
        return false;
    TypeIntoEdit(edit, nv.typed.isEmpty() ? nv.value : nv.typed);
    return true;
}

NewValue overrideValue(const TMaintScreen *maint, const TFieldDef &def, const QString &value)
{
    Q_UNUSED(maint)
    if (def.kind == Kind::Decimal) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return {value, locale.toString(value.toDouble(), 'f', def.decimals)};
    }
    if (def.kind == Kind::Date)
        return {value, QString(value).remove(QLatin1Char('/'))};
    return {value, value};
}

} // namespace

QStringList RunRoundTrip(const RoundTripTarget &t)
{
    QStringList faults;
    if (!t.db || !t.openScreen)
        return {QStringLiteral("round trip: no database or no way to open the screen")};
    const QString key = QString::number(t.recId);
    int n = 1;

    // 1. Every editable field a distinct value, then save.
    QMap<QString, QString> expected;        // field -> value
    QMap<QString, QString> columnOf;        // field -> column
    bool saved = false;
    t.openScreen([&](QWidget *screen) {
        auto *maint = qobject_cast<TMaintScreen *>(screen);
        if (!maint)
            return;
        for (const TFieldDef &def : maint->Spec().fields) {
            if (!editable(maint, def, t))
                continue;
            const NewValue nv = t.values.contains(def.name)
                                    ? overrideValue(maint, def, t.values.value(def.name))
                                    : makeValue(maint, def, n++);
            if (nv.value.isNull())
                continue;   // nothing else to choose
            if (!giveValue(maint, def, nv) || maint->Text(def.name) != nv.value) {
                faults << QStringLiteral("%1: given \"%2\", shows \"%3\"")
                              .arg(def.name, nv.value, maint->Text(def.name));
                continue;
            }
            expected.insert(def.name, nv.value);
            columnOf.insert(def.name, def.column);
        }
        QTest::keyClick(screen, Qt::Key_F10);
        saved = !screen->isVisible();
        if (!saved) {
            faults << QStringLiteral("save refused: \"%1\"").arg(maint->StatusText());
            QTest::keyClick(screen, Qt::Key_Escape);
        }
    });
    if (!saved)
        return faults;
    if (expected.isEmpty())
        return {QStringLiteral("round trip: no editable field")};

    // 2. Every column holds its field's value.
    Table table = readTable(t);
    if (!table.error.isEmpty())
        return faults << QStringLiteral("cannot read %1: %2").arg(t.table, table.error);
    const QStringList row = table.rows.value(key);
    if (row.isEmpty())
        return faults << QStringLiteral("row %1 is gone after the save").arg(key);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const int c = columnIndex(table.columns, columnOf.value(it.key()));
        QString stored = c < 0 ? QStringLiteral("<no column>") : row.value(c);
        if (c >= 0 && t.decode)
            stored = t.decode(stored);
        if (!sameValue(stored, it.value()))
            faults << QStringLiteral("%1: column %2 holds \"%3\", the field had \"%4\"")
                          .arg(it.key(), columnOf.value(it.key()), stored, it.value());
    }

    // 3. Opened again, every field shows its value.
    t.openScreen([&](QWidget *screen) {
        auto *maint = qobject_cast<TMaintScreen *>(screen);
        for (auto it = expected.cbegin(); maint && it != expected.cend(); ++it) {
            if (!sameValue(maint->Text(it.key()), it.value()))
                faults << QStringLiteral("%1: shows \"%2\" when opened again, saved \"%3\"")
                              .arg(it.key(), maint->Text(it.key()), it.value());
        }
        QTest::keyClick(screen, Qt::Key_Escape);
    });

    // 4. One field alone: only its column of the row changes.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QString field = it.key();
        const Table before = readTable(t);
        NewValue given;
        bool done = false;
        t.openScreen([&](QWidget *screen) {
            auto *maint = qobject_cast<TMaintScreen *>(screen);
            if (!maint)
                return;
            for (const TFieldDef &def : maint->Spec().fields) {
                if (def.name != field)
                    continue;
                given = t.values.contains(field) ? NewValue{} : makeValue(maint, def, n++);
                if (!given.value.isNull() && giveValue(maint, def, given)) {
                    QTest::keyClick(screen, Qt::Key_F10);
                    done = !screen->isVisible();
                }
            }
            if (screen->isVisible()) {
                if (!given.value.isNull())
                    faults << QStringLiteral("%1 alone: save refused: \"%2\"")
                                  .arg(field, maint->StatusText());
                QTest::keyClick(screen, Qt::Key_Escape);
            }
        });
        if (!done)
            continue;
        const Table after = readTable(t);
        for (auto r = before.rows.cbegin(); r != before.rows.cend(); ++r) {
            if (r.key() != key && after.rows.value(r.key()) != r.value())
                faults << QStringLiteral("%1 alone: row %2 changed").arg(field, r.key());
        }
        if (after.rows.size() != before.rows.size())
            faults << QStringLiteral("%1 alone: %2 rows before, %3 after")
                          .arg(field).arg(before.rows.size()).arg(after.rows.size());
        const QStringList was = before.rows.value(key);
        const QStringList now = after.rows.value(key);
        const int own = columnIndex(before.columns, columnOf.value(field));
        for (int c = 0; c < before.columns.size(); ++c) {
            const QString &name = before.columns.at(c);
            if (t.changingColumns.contains(name, Qt::CaseInsensitive))
                continue;
            if (c == own) {
                const QString stored = t.decode ? t.decode(now.value(c)) : now.value(c);
                if (!sameValue(stored, given.value))
                    faults << QStringLiteral("%1 alone: column %2 holds \"%3\", given \"%4\"")
                                  .arg(field, name, stored, given.value);
            } else if (now.value(c) != was.value(c)) {
                faults << QStringLiteral("%1 alone: column %2 changed from \"%3\" to \"%4\"")
                              .arg(field, name, was.value(c), now.value(c));
            }
        }
    }
    return faults;
}

} // namespace crv::test
