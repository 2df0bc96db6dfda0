#include "RoundTrip.h"

#include "HostileInput.h"

#include "StoredRows.h"

#include "core/StatusMessages.h"
#include "data/DataModules.h"
#include "platform/sql/Connection.h"
#include "platform/ui/CheckEdit.h"
#include "platform/ui/DecimalEdit.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/OfficeStatusBar.h"
#include "platform/ui/RadioGroup.h"
#include "screens/pattern/FieldWidgets.h"
#include "screens/pattern/MaintScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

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
    table.rows = KeyedRows(t.db, t.table, t.keyColumn, &table.columns, &table.error);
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
            // "<Add New>" and the like are commands, not values.
            if (code != current && !code.startsWith(QLatin1Char('<')))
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
    case Kind::Time: {
        QTime time(1 + n % 22, n % 60, (2 * n + 1) % 60);
        if (time.toString(QStringLiteral("HH:mm:ss")) == current)
            time = time.addSecs(3600);
        return {time.toString(QStringLiteral("HH:mm:ss")), time.toString(QStringLiteral("HHmmss"))};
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
    if (auto *time = qobject_cast<QTimeEdit *>(w)) {
        // Typed from the hours on: each section moves on when full.
        time->setFocus();
        time->setSelectedSection(QDateTimeEdit::HourSection);
        QTest::keyClicks(time, nv.typed);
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


// ---- decoys, odd values and the passes that need other modes ------------------------------

// The SQL literal of a value read from the table (blobs are left out by the caller).
QString literalOf(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toString();
    default:
        return crv::sql::SqlQuoteN(v.toString());
    }
}

struct RawRow
{
    QStringList columns;
    QVariantList values;
    bool ok = false;
};

RawRow readRaw(const RoundTripTarget &t, const QString &key)
{
    RawRow row;
    crv::sql::Query query(t.db);
    query.setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = %3").arg(t.table, t.keyColumn, key));
    if (!query.open() || query.rows().isEmpty())
        return row;
    row.columns = query.columns();
    row.values = query.rows().first();
    row.ok = true;
    return row;
}

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

// A copy of the row under a new key, with some columns given; with alter, every other
// non-empty text takes another first letter, and with shift every other non-zero whole number
// is moved by it, so that unique keys do not stop it. The new key, or empty when the table
// would not take it.
QString insertCopy(const RoundTripTarget &t, const RawRow &row,
                   const QMap<QString, QString> &given, QChar alter, int shift = 0)
{
    QStringList names, values;
    for (int c = 0; c < row.columns.size(); ++c) {
        const QString &name = row.columns.at(c);
        const QVariant &v = row.values.at(c);
        if (name.compare(t.keyColumn, Qt::CaseInsensitive) == 0
            || v.typeId() == QMetaType::QByteArray)
            continue;
        names << name;
        QString value;
        bool found = false;
        for (auto g = given.cbegin(); g != given.cend(); ++g) {
            if (g.key().compare(name, Qt::CaseInsensitive) == 0) {
                value = crv::sql::SqlQuoteN(g.value());
                found = true;
            }
        }
        if (!found && !alter.isNull() && isText(v) && !v.toString().isEmpty()) {
            QString text = v.toString();
            text[0] = text.at(0) == alter ? QLatin1Char('Q') : alter;
            value = crv::sql::SqlQuoteN(text);
            found = true;
        }
        if (!found && shift != 0
            && (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            && v.toLongLong() != 0) {
            value = QString::number(v.toLongLong() + shift);
            found = true;
        }
        values << (found ? value : literalOf(v));
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(t.table, names.join(QStringLiteral(", ")),
                                 values.join(QStringLiteral(", ")));
    if (!t.db->exec(sql))
        return {};
    crv::sql::Query query(t.db);
    query.setSql(QStringLiteral("SELECT MAX(%1) FROM %2").arg(t.keyColumn, t.table));
    if (!query.open() || query.rows().isEmpty())
        return {};
    return query.rows().first().value(0).toString();
}

QString columnNamed(const QStringList &columns, const QStringList &names)
{
    for (const QString &name : names) {
        for (const QString &c : columns) {
            if (c.compare(name, Qt::CaseInsensitive) == 0)
                return c;
        }
    }
    return {};
}

// Rows the check adds beside the row under test, and what they held.
struct Decoys
{
    QMap<QString, QString> what;            ///< key -> "same suite", "another suite", ...
    QMap<QString, QStringList> rows;        ///< key -> values as text
};

Decoys makeDecoys(const RoundTripTarget &t, QStringList &faults)
{
    Decoys d;
    const RawRow row = readRaw(t, QString::number(t.recId));
    if (!row.ok) {
        faults << QStringLiteral("decoys: row %1 not found").arg(t.recId);
        return d;
    }
    QList<QChar> letters = {u'Z', u'Y', u'X'};
    int shift = 0;
    auto add = [&](const QString &what, const QMap<QString, QString> &given) {
        QString key = insertCopy(t, row, given, QChar());
        QChar letter;
        if (key.isEmpty()) {
            letter = letters.takeFirst();
            key = insertCopy(t, row, given, letter);
        }
        // A number unique over the table too (a session number).
        if (key.isEmpty())
            key = insertCopy(t, row, given, letter, ++shift);
        if (key.isEmpty())
            faults << QStringLiteral("decoys: the table took no row %1").arg(what);
        else
            d.what.insert(key, what);
    };
    add(QStringLiteral("of the same suite"), {});
    const QString suite = t.suiteColumn.isEmpty()
                              ? columnNamed(row.columns, {QStringLiteral("Suite")})
                              : t.suiteColumn;
    if (!suite.isEmpty())
        add(QStringLiteral("of another suite"), {{suite, QStringLiteral("DECOY")}});
    const QString user = t.userColumn.isEmpty()
                             ? columnNamed(row.columns, {QStringLiteral("UserCode"),
                                                         QStringLiteral("LogCode")})
                             : t.userColumn;
    if (!user.isEmpty())
        add(QStringLiteral("of another user"), {{user, QStringLiteral("DECOYUSR")}});
    const Table table = readTable(t);
    for (auto it = d.what.cbegin(); it != d.what.cend(); ++it)
        d.rows.insert(it.key(), table.rows.value(it.key()));
    return d;
}

void checkDecoys(const RoundTripTarget &t, const Decoys &d, const QString &pass,
                 QStringList &faults)
{
    const Table table = readTable(t);
    for (auto it = d.rows.cbegin(); it != d.rows.cend(); ++it) {
        if (!table.rows.contains(it.key()))
            faults << QStringLiteral("%1: the decoy row %2 is gone").arg(pass, d.what.value(it.key()));
        else if (table.rows.value(it.key()) != it.value())
            faults << QStringLiteral("%1: the decoy row %2 changed").arg(pass, d.what.value(it.key()));
    }
}

void removeRows(const RoundTripTarget &t, const QStringList &keys)
{
    for (const QString &key : keys)
        t.db->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(t.table, t.keyColumn, key));
}

// A field of the screen as the check met it in change mode.
using FieldInfo = RoundTripField;

// The entry control of a field in a pattern screen or a window of its own.
QWidget *fieldWidget(QWidget *screen, const QString &name)
{
    if (auto *maint = qobject_cast<TMaintScreen *>(screen))
        return maint->Field(name);
    return screen->findChild<QWidget *>(name);
}

// The message panel of a window.
QString statusOf(QWidget *screen)
{
    if (auto *maint = qobject_cast<TMaintScreen *>(screen))
        return maint->StatusText();
    auto *bar = screen->findChild<crv::ui::OfficeStatusBar *>(QStringLiteral("StatusBar1"));
    return bar ? StatusPanelMessage(bar, 1) : QStringLiteral("?");
}

// F10 on the window, as the target says a save is made; true when it went through.
bool pressSave(const RoundTripTarget &t, QWidget *screen)
{
    if (t.save)
        return t.save(screen);
    QTest::keyClick(screen, Qt::Key_F10);
    return !screen->isVisible();
}

// Stored values this field would never produce, as SQL literals; empty when there is none.
QStringList oddValues(const FieldInfo &f)
{
    auto missing = [&f](QStringList candidates) {
        for (const QString &c : candidates) {
            if (!f.codes.contains(c))
                return c;
        }
        return QString();
    };
    // An item's code in lower case, which the list does not hold as such.
    auto lowered = [&f] {
        for (const QString &c : f.codes) {
            if (c.toLower() != c && !f.codes.contains(c.toLower()))
                return c.toLower();
        }
        return QString();
    };
    QStringList odd;
    auto add = [&odd](const QString &v) {
        if (!v.isNull())
            odd << crv::sql::SqlQuoteN(v);
    };
    if (f.lookup) {
        add(missing({QStringLiteral("ZQX"), QStringLiteral("ZQY")}));
        add(lowered());
        return odd;
    }
    switch (f.kind) {
    case Kind::Combo:
    case Kind::Radio:
        add(missing({QStringLiteral("Q"), QStringLiteral("#")}));
        add(lowered());
        break;
    case Kind::Upper: {
        const QString mixed = QStringLiteral("Mixed Case Text Kept As Stored");
        add(f.length > 0 ? mixed.left(f.length).replace(0, 1, QStringLiteral("m")) : mixed);
        break;
    }
    case Kind::Text:
    case Kind::Password: {
        // At full length, with blanks at both ends.
        QString full = f.length > 0 ? QStringLiteral("Full").repeated(f.length).left(f.length)
                                    : QStringLiteral(" blanks ");
        if (full.size() >= 3) {
            full[0] = QLatin1Char(' ');
            full[full.size() - 1] = QLatin1Char(' ');
        }
        add(full);
        break;
    }
    case Kind::Memo:
        add(QStringLiteral("Odd\nbreak"));
        break;
    case Kind::Check:
        odd << QStringLiteral("N'y'") << QStringLiteral("N'x'") << QStringLiteral("N''")
            << QStringLiteral("NULL");
        break;
    case Kind::Time:
        add(QString(""));
        add(QStringLiteral("25:99"));
        break;
    case Kind::Date:
        add(QStringLiteral("2024-03-05"));
        add(QStringLiteral("05/03/2024"));
        break;
    case Kind::Decimal:
        add(QStringLiteral("7.125"));
        add(QStringLiteral("1.50"));
        break;
    case Kind::Digits:
        // Past any bound of the screen's own that the column does not have.
        add(QStringLiteral("2147483647"));
        break;
    default:
        break;
    }
    return odd;
}

bool setColumns(const RoundTripTarget &t, const QMap<QString, QString> &values)
{
    QStringList sets;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        sets << it.key() + QStringLiteral(" = ") + it.value();
    if (sets.isEmpty())
        return true;
    return t.db->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4")
                          .arg(t.table, sets.join(QStringLiteral(", ")), t.keyColumn)
                          .arg(t.recId));
}

// Opens the row in change mode and presses F10 with no edit; the status when the window
// stayed open, a null string when it closed. opened tells whether the window opened at all.
QString untouchedSave(const RoundTripTarget &t, bool *opened)
{
    QString refused;
    *opened = false;
    t.openInMode(2, t.recId, [&](QWidget *screen) {
        *opened = true;
        if (!pressSave(t, screen)) {
            refused = statusOf(screen);
            QTest::keyClick(screen, Qt::Key_Escape);
        }
    });
    return refused;
}

QStringList rowDifferences(const RoundTripTarget &t, const QStringList &columns,
                           const QStringList &was, const QStringList &now)
{
    QStringList changed;
    for (int c = 0; c < columns.size(); ++c) {
        if (t.changingColumns.contains(columns.at(c), Qt::CaseInsensitive))
            continue;
        if (was.value(c) != now.value(c))
            changed << QStringLiteral("%1 \"%2\" became \"%3\"")
                           .arg(columns.at(c), was.value(c), now.value(c));
    }
    return changed;
}

// The untouched pass. Says which fields' odd values it saved; a row it cannot read, or no
// odd value stored and saved, is a fault.
void untouchedPass(const RoundTripTarget &t, const QList<FieldInfo> &fields, QStringList &faults)
{
    const RawRow base = readRaw(t, QString::number(t.recId));
    if (!base.ok) {
        faults << QStringLiteral("untouched pass: row %1 of %2 cannot be read")
                      .arg(t.recId)
                      .arg(t.table);
        return;
    }
    QStringList savedWith;  // the fields (or columns) whose odd values went through a save
    // Round r gives each field its r-th odd value (fields with fewer stay as they are).
    QList<QMap<QString, QString>> rounds;  // column -> literal
    QMap<QString, QString> fieldOf;         // column -> field
    // A column as the table names it, however the screen or the test spells it.
    auto bare = [&base](const QString &column) {
        const int c = columnIndex(base.columns, column);
        return c < 0 ? column : base.columns.at(c);
    };
    for (const FieldInfo &f : fields) {
        QStringList values = oddValues(f);
        const QString column = bare(f.column);
        // A value the test gives replaces the made-up ones; an empty one leaves the column.
        for (auto it = t.oddValues.cbegin(); it != t.oddValues.cend(); ++it) {
            if (bare(it.key()) == column)
                values = it.value().isEmpty()
                             ? QStringList()
                             : QStringList{crv::sql::SqlQuoteN(it.value())};
        }
        for (int r = 0; r < values.size(); ++r) {
            if (rounds.size() <= r)
                rounds.append(QMap<QString, QString>());
            rounds[r].insert(column, values.at(r));
        }
        fieldOf.insert(column, f.name);
    }
    if (rounds.isEmpty())
        rounds.append(QMap<QString, QString>());
    // Columns the test gives that no field writes.
    for (auto it = t.oddValues.cbegin(); it != t.oddValues.cend(); ++it) {
        if (!it.value().isEmpty() && !fieldOf.contains(bare(it.key())))
            rounds[0].insert(bare(it.key()), crv::sql::SqlQuoteN(it.value()));
    }
    QMap<QString, QString> restore;
    for (const QMap<QString, QString> &odd : std::as_const(rounds)) {
        for (auto it = odd.cbegin(); it != odd.cend(); ++it) {
            const int c = columnIndex(base.columns, it.key());
            if (c >= 0)
                restore.insert(it.key(), literalOf(base.values.at(c)));
        }
    }
    // One save with every odd value of a round; where it is refused, each value alone.
    auto attempt = [&](const QMap<QString, QString> &values, const QString &what) {
        // A value the column cannot take (too long for it) is no test of the screen.
        if (!setColumns(t, values))
            return values.size() == 1;
        const Table before = readTable(t);
        bool opened = false;
        const QString refused = untouchedSave(t, &opened);
        const Table after = readTable(t);
        const QString key = QString::number(t.recId);
        if (!opened) {
            faults << QStringLiteral("untouched save with %1: the window did not open").arg(what);
            return true;
        }
        if (!before.rows.contains(key) || !after.rows.contains(key)) {
            faults << QStringLiteral("untouched save with %1: row %2 cannot be read: %3")
                          .arg(what, key, before.error.isEmpty() ? after.error : before.error);
            return true;
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const QString field = fieldOf.value(it.key(), it.key());
            if (!savedWith.contains(field))
                savedWith << field;
        }
        const QStringList changed = rowDifferences(t, before.columns, before.rows.value(key),
                                                   after.rows.value(key));
        if (!changed.isEmpty())
            faults << QStringLiteral("untouched save with %1: %2").arg(what, changed.join("; "));
        for (auto r = before.rows.cbegin(); r != before.rows.cend(); ++r) {
            if (r.key() != key && after.rows.value(r.key()) != r.value())
                faults << QStringLiteral("untouched save with %1: row %2 changed").arg(what, r.key());
        }
        if (refused.isNull())
            return true;
        if (values.size() == 1) {
            // Named by its field, or by its column.
            QString field = fieldOf.value(values.firstKey(), values.firstKey());
            if (!t.oddRefusals.contains(field))
                field = values.firstKey();
            if (!t.oddRefusals.contains(field))
                faults << QStringLiteral("untouched save with %1 refused: \"%2\"").arg(what, refused);
            else if (t.oddRefusals.value(field) != refused)
                faults << QStringLiteral("untouched save with %1 refused with \"%2\", not \"%3\"")
                              .arg(what, refused, t.oddRefusals.value(field));
        }
        return false;
    };
    for (int r = 0; r < rounds.size(); ++r) {
        const QMap<QString, QString> &odd = rounds.at(r);
        if (odd.isEmpty())
            continue;
        if (!attempt(odd, QStringLiteral("every odd value of round %1").arg(r + 1))) {
            setColumns(t, restore);
            for (auto it = odd.cbegin(); it != odd.cend(); ++it) {
                attempt({{it.key(), it.value()}},
                        QStringLiteral("%1 = %2").arg(it.key(), it.value()));
                setColumns(t, {{it.key(), restore.value(it.key())}});
            }
        }
        setColumns(t, restore);
    }
    qInfo().noquote() << QStringLiteral("untouched pass on %1: saved odd values of %2")
                             .arg(t.table, savedWith.isEmpty()
                                               ? QStringLiteral("no field")
                                               : savedWith.join(QStringLiteral(", ")));
    if (savedWith.isEmpty())
        faults << QStringLiteral("untouched pass: no odd value was stored and saved");
}

// The single-line fields a user types into (a time edit and the choices are no such field).
bool typedField(Kind kind)
{
    return kind == Kind::Text || kind == Kind::Upper || kind == Kind::Digits
           || kind == Kind::Password || kind == Kind::Decimal || kind == Kind::Date;
}

// The fields whose rules the reference below knows whole: one line, upper case, digits only,
// the limit (a decimal or a date edit has rules of its own).
bool plainRuleField(Kind kind)
{
    return kind == Kind::Text || kind == Kind::Upper || kind == Kind::Digits
           || kind == Kind::Password;
}

// The keys a user types into a field of a kind: lower-case letters into text, a letter among
// the digits of a number.
QString keysFor(Kind kind)
{
    switch (kind) {
    case Kind::Digits:
    case Kind::Date:
        return QStringLiteral("1x2");
    case Kind::Decimal:
        return QStringLiteral("12");
    default:
        return QStringLiteral("xy");
    }
}

// What typed keys put into a field of a kind, as the keys a plain edit is given to match it:
// upper case in an upper-case field, digits alone in a digits field (a masked field's own
// mask refuses the rest in the plain edit too).
QString keysAsTyped(Kind kind, const QString &keys)
{
    if (kind == Kind::Upper)
        return keys.toUpper();
    if (kind != Kind::Digits)
        return keys;
    QString digits;
    for (const QChar c : keys) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

// After keys typed inside a value: Backspace twice, Delete, Ctrl+Z.
void editInside(QWidget *edit)
{
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
}

// n keys, the pattern over and over.
QString keysOfLength(qsizetype n, const QString &pattern)
{
    QString keys;
    while (keys.size() < n)
        keys += pattern;
    return keys.left(n);
}

} // namespace

void PasteIntoField(TFieldDef::Kind kind, int limit, QString &text, int &cursor, QString pasted)
{
    // One line holds what it shows: a line end closing the paste goes, the others are blanks.
    if (pasted.endsWith(QLatin1String("\r\n")))
        pasted.chop(2);
    else if (pasted.endsWith(QLatin1Char('\n')) || pasted.endsWith(QLatin1Char('\r')))
        pasted.chop(1);
    pasted.replace(QLatin1String("\r\n"), QLatin1String(" "));
    pasted.replace(QLatin1Char('\r'), QLatin1Char(' '));
    pasted.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (kind == Kind::Upper)
        pasted = pasted.toUpper();
    // Cut to the room first, as the edit's limit cuts any insertion; then a digits field
    // refuses whole what is left when it is not all digits.
    if (limit > 0) {
        const qsizetype room = qMax<qsizetype>(0, limit - text.size());
        if (pasted.size() > room) {
            pasted.truncate(room);
            if (!pasted.isEmpty() && pasted.back().isHighSurrogate())
                pasted.chop(1);
        }
    }
    if (kind == Kind::Digits && keysAsTyped(kind, pasted) != pasted)
        return;     // refused whole
    text.insert(cursor, pasted);
    cursor += int(pasted.size());
}

namespace {

// The limit and paste cases of one field: keys typed past the limit, and pastes with line
// ends (inside, closing, at the limit) and a pair of surrogates at the limit, each from the
// same short value with the cursor inside it. The field's text and cursor after each must be
// those of its rules (PasteIntoField; a plain edit given the keys as the field takes them).
// One line per fault.
QStringList limitAndPasteCases(const FieldInfo &f, QLineEdit *edit)
{
    QStringList faults;
    const int limit = f.length;
    const bool digits = f.kind == Kind::Digits;
    const QString pattern = digits ? QStringLiteral("123456789") : QStringLiteral("abcdefghij");
    const QString base = keysOfLength(limit > 0 ? qMax(1, limit - 3) : 6, pattern);
    const int at = qMin(1, int(base.size()));
    auto compare = [&](const QString &what, const QString &text, int cursor) {
        if (edit->text() != text || edit->cursorPosition() != cursor)
            faults << QStringLiteral("%1, %2: shows \"%3\" (cursor at %4), its rules give"
                                     " \"%5\" (cursor at %6)")
                          .arg(f.name, what, edit->text())
                          .arg(edit->cursorPosition())
                          .arg(text)
                          .arg(cursor);
    };
    edit->setFocus(Qt::OtherFocusReason);
    if (limit > 0) {
        // Keys past the limit, lower case and letters among digits.
        QLineEdit plain;
        plain.setMaxLength(limit);
        TypeIntoEdit(edit, base);
        TypeIntoEdit(&plain, keysAsTyped(f.kind, base));
        const QString keys = keysOfLength(limit - base.size() + 2,
                                          digits ? QStringLiteral("9x8") : QStringLiteral("xyz"));
        edit->setCursorPosition(at);
        plain.setCursorPosition(at);
        QTest::keyClicks(edit, keys);
        QTest::keyClicks(&plain, keysAsTyped(f.kind, keys));
        compare(QStringLiteral("\"%1\" typed at %2 into \"%3\" (limit %4)")
                    .arg(keys).arg(at).arg(base).arg(limit),
                plain.text(), plain.cursorPosition());
    }
    // Pastes, each into the short value with the cursor inside it.
    const qsizetype room = limit > 0 ? limit - base.size() : 8;
    const QString fill = digits ? QStringLiteral("7") : QStringLiteral("p");
    QStringList pastes{fill + QStringLiteral("\r\n") + fill.repeated(room + 1),
                       fill.repeated(room) + QStringLiteral("\r\n"),
                       fill.repeated(qMax<qsizetype>(1, room - 1)) + QStringLiteral("\n"),
                       fill + QStringLiteral("\r") + fill + QStringLiteral("\r\n")};
    if (!digits)
        pastes << fill.repeated(qMax<qsizetype>(0, room - 1)) + QString::fromUtf8("\xF0\x9F\x98\x80");
    for (const QString &pasted : std::as_const(pastes)) {
        TypeIntoEdit(edit, base);
        edit->setCursorPosition(at);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QString text = keysAsTyped(f.kind, base);
        int cursor = at;
        PasteIntoField(f.kind, limit, text, cursor, pasted);
        QString shown = pasted;
        shown.replace(QLatin1String("\r"), QLatin1String("\\r"));
        shown.replace(QLatin1String("\n"), QLatin1String("\\n"));
        compare(QStringLiteral("\"%1\" pasted at %2 into \"%3\" (limit %4)")
                    .arg(shown).arg(at).arg(base).arg(limit),
                text, cursor);
    }
    return faults;
}

// The typing pass: in every single-line field the cursor goes inside the value (a value too
// short for an inside is typed first), keys are typed as a user does, the field must read as
// its rules give, and after F10 the row holds it; a field whose rules the reference knows
// also gets keys past its limit and pastes. Says which fields it drove; a pass that had
// fields to drive and drove none is a fault.
void typingPass(const RoundTripTarget &t, const QList<FieldInfo> &fields, QStringList &faults)
{
    const QString key = QString::number(t.recId);
    QStringList drove, left;
    for (const FieldInfo &f : fields) {
        if (!typedField(f.kind) || t.noTyping.contains(f.name) || t.values.contains(f.name))
            continue;
        QString expected;
        QString notDriven;
        bool done = false;
        bool saved = false;
        t.openScreen([&](QWidget *screen) {
            // A window left open by a field with nothing to type in is closed unsaved.
            const auto leave = qScopeGuard([screen] {
                if (screen->isVisible())
                    QTest::keyClick(screen, Qt::Key_Escape);
            });
            auto *field = qobject_cast<crv::ui::LabeledEdit *>(fieldWidget(screen, f.name));
            if (!field || !field->isEnabled() || field->isReadOnly()) {
                notDriven = !field ? QStringLiteral("no such edit")
                                   : QStringLiteral("disabled or read-only");
                return;
            }
            QLineEdit *edit = field->lineEdit();
            const bool ownRules = plainRuleField(f.kind) && edit->inputMask().isEmpty();
            edit->setFocus(Qt::OtherFocusReason);
            QString start = edit->text();
            // What a plain edit does with the same keys, limit and mask, given as the
            // field's rules take them.
            QLineEdit plain;
            plain.setInputMask(edit->inputMask());
            plain.setEchoMode(edit->echoMode());
            if (f.length > 0)
                plain.setMaxLength(qMax(f.length, int(start.size())));
            plain.setText(start);
            if (start.size() < 2) {
                // No inside to type in: a value of the field's own keys is typed first.
                if (!ownRules) {
                    notDriven = QStringLiteral("a value of %1 characters and no way to type"
                                               " another").arg(start.size());
                    return;
                }
                const QString keys = f.kind == Kind::Digits ? QStringLiteral("35")
                                                            : QStringLiteral("mn");
                TypeIntoEdit(edit, keys);
                TypeIntoEdit(&plain, keysAsTyped(f.kind, keys));
                start = plain.text();
                if (edit->text() != start)
                    faults << QStringLiteral("typing in %1: \"%2\" typed shows \"%3\", its rules"
                                             " give \"%4\"")
                                  .arg(f.name, keys, edit->text(), start);
            }
            const int at = int(start.size()) / 2;
            plain.setCursorPosition(at);
            edit->setCursorPosition(at);
            const QString keys = keysFor(f.kind);
            const QString what = QStringLiteral("typing in %1 (\"%2\" typed in \"%3\", cursor"
                                                " at %4)").arg(f.name, keys, start).arg(at);
            QTest::keyClicks(edit, keys);
            QTest::keyClicks(&plain, keysAsTyped(f.kind, keys));
            if (edit->text() != plain.text())
                faults << QStringLiteral("%1: shows \"%2\", its rules give \"%3\"")
                              .arg(what, edit->text(), plain.text());
            editInside(edit);
            editInside(&plain);
            if (edit->text() != plain.text())
                faults << QStringLiteral("%1, then Backspace twice, Delete and Ctrl+Z: shows"
                                         " \"%2\", its rules give \"%3\"")
                              .arg(what, edit->text(), plain.text());
            // A date made whole again is a rule of the screen's, not of typing; a masked
            // edit's Ctrl+Z empties it (as a plain one does), which a rule may refuse.
            done = true;
            if (f.kind == Kind::Date || edit->echoMode() != QLineEdit::Normal)
                return;
            expected = FieldValue(field);
            saved = pressSave(t, screen);
            if (!saved)
                faults << QStringLiteral("typing in %1: save refused: \"%2\"")
                              .arg(f.name, statusOf(screen));
        });
        if (!done) {
            left << QStringLiteral("%1 (%2)").arg(f.name, notDriven.isEmpty()
                                                              ? QStringLiteral("not typed")
                                                              : notDriven);
            continue;
        }
        drove << f.name;
        if (saved) {
            const Table table = readTable(t);
            const int c = columnIndex(table.columns, f.column);
            if (!table.error.isEmpty() || !table.rows.contains(key)) {
                faults << QStringLiteral("typing in %1: row %2 cannot be read after the save: %3")
                              .arg(f.name, key, table.error);
                continue;
            }
            QString stored = c < 0 ? QStringLiteral("<no column>") : table.rows.value(key).value(c);
            if (c >= 0 && t.decode)
                stored = t.decode(stored);
            if (!sameValue(stored, expected))
                faults << QStringLiteral("typing in %1: column %2 holds \"%3\", the field had"
                                         " \"%4\"")
                              .arg(f.name, f.column, stored, expected);
        }
        // Past the limit and pastes, left unsaved.
        t.openScreen([&](QWidget *screen) {
            const auto leave = qScopeGuard([screen] {
                if (screen->isVisible())
                    QTest::keyClick(screen, Qt::Key_Escape);
            });
            auto *field = qobject_cast<crv::ui::LabeledEdit *>(fieldWidget(screen, f.name));
            if (field && plainRuleField(f.kind) && field->lineEdit()->inputMask().isEmpty())
                faults << limitAndPasteCases(f, field->lineEdit());
        });
    }
    qInfo().noquote() << QStringLiteral("typing pass on %1: drove %2%3")
                             .arg(t.table, drove.isEmpty() ? QStringLiteral("no field")
                                                           : drove.join(QStringLiteral(", ")),
                                  left.isEmpty() ? QString()
                                                 : QStringLiteral("; left ")
                                                       + left.join(QStringLiteral(", ")));
    // A window with no single-line field has nothing for this pass; one whose fields were all
    // left has tested nothing.
    if (drove.isEmpty() && !left.isEmpty())
        faults << QStringLiteral("typing pass: drove no field (left %1)")
                      .arg(left.join(QStringLiteral(", ")));
}

// ---- another user's write between the window's read and its save ----------------------------

// The other user's change of a column a field shows, as an SQL literal: a text with a letter
// in another letter case (which the database's collation calls equal), a number moved by one.
// False when no field's column holds such a value.
bool otherUsersChange(const RawRow &row, const QList<FieldInfo> &fields, QString *column,
                      QString *literal)
{
    for (const FieldInfo &f : fields) {
        const int c = columnIndex(row.columns, f.column);
        if (c < 0)
            continue;
        const QVariant v = row.values.at(c);
        if (v.isNull())
            continue;
        QString changed;
        if (isText(v)) {
            changed = v.toString();
            for (QChar &ch : changed) {
                if (ch.toUpper() != ch.toLower()) {
                    ch = ch.isUpper() ? ch.toLower() : ch.toUpper();
                    break;
                }
            }
            if (changed == v.toString())
                continue;
            *literal = crv::sql::SqlQuoteN(changed);
        } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            *literal = QString::number(v.toLongLong() + 1);
        } else {
            continue;
        }
        *column = row.columns.at(c);
        return true;
    }
    return false;
}

// Puts a row another user deleted back as it was, under its own key, every value bound as read.
bool restoreRow(const RoundTripTarget &t, const RawRow &row)
{
    QStringList marks;
    for (int c = 0; c < row.columns.size(); ++c)
        marks << QStringLiteral("?");
    return t.db->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(t.table, row.columns.join(QStringLiteral(", ")),
                               marks.join(QStringLiteral(", "))),
                      row.values);
}

// An edit of one field as a user makes it (a check box clicked, a letter typed at the end of a
// text), for a window that writes nothing when left untouched; false when none could be made.
bool editOneField(QWidget *screen, const QList<FieldInfo> &fields)
{
    for (const FieldInfo &f : fields) {
        QWidget *w = fieldWidget(screen, f.name);
        if (!w || !w->isEnabled() || !w->isVisible())
            continue;
        if (f.kind == Kind::Check) {
            auto *box = qobject_cast<QAbstractButton *>(w);
            if (!box)
                box = w->findChild<QAbstractButton *>();
            if (!box)
                continue;
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            return true;
        }
        if (f.kind != Kind::Text && f.kind != Kind::Upper)
            continue;
        auto *edit = qobject_cast<QLineEdit *>(w);
        if (!edit)
            edit = w->findChild<QLineEdit *>();
        if (!edit || edit->isReadOnly() || (f.length > 0 && edit->text().size() >= f.length))
            continue;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, QStringLiteral("Q"));
        return true;
    }
    return false;
}

// Opens the row in a mode, has the other user write at the moment F10 saves, and checks that
// the window wrote nothing, stayed open and said why. A window that writes nothing when left
// untouched is given an edit first.
void race(const RoundTripTarget &t, const QList<FieldInfo> &fields, int mode, const QString &key,
          const QString &otherSql, const QString &message, const QString &what,
          QStringList &faults, const std::function<void()> &undo, bool edit = false)
{
    Table left; // the table as the other user left it
    ConcurrentWrite other(t.db, {otherSql}, [&t, &left] { left = readTable(t); });
    bool closed = false;
    bool edited = false;
    QString status;
    Table after;
    const auto act = [&](QWidget *screen) {
        edited = edit && editOneField(screen, fields);
        closed = pressSave(t, screen);
        after = readTable(t);
        // The other user's write is undone before the window closes, so that a list behind
        // it reads the row again.
        undo();
        if (!closed) {
            status = statusOf(screen);
            QTest::keyClick(screen, Qt::Key_Escape);
        }
    };
    if (mode == 2 && !t.openInMode)
        t.openScreen(act);
    else
        t.openInMode(mode, key.toInt(), act);
    if (!other.Ran() && closed && mode == 2 && !edit) {
        // Nothing was written: the untouched save had nothing to write. Once more, edited.
        race(t, fields, mode, key, otherSql, message, what, faults, undo, true);
        return;
    }
    if (edit && !edited) {
        faults << QStringLiteral("%1: an untouched save wrote nothing and no field could be"
                                 " edited").arg(what);
        return;
    }
    if (!other.Ran()) {
        faults << QStringLiteral("%1: the save never reached the database").arg(what);
        return;
    }
    if (!other.Error().isEmpty()) {
        faults << QStringLiteral("%1: the other user's write failed: %2").arg(what, other.Error());
        return;
    }
    if (closed)
        faults << QStringLiteral("%1: the save went through").arg(what);
    else if (status != message)
        faults << QStringLiteral("%1: the window said \"%2\", not \"%3\"").arg(what, status, message);
    if (after.rows != left.rows) {
        QStringList changed;
        for (auto r = left.rows.cbegin(); r != left.rows.cend(); ++r) {
            if (after.rows.value(r.key()) != r.value())
                changed << r.key();
        }
        for (auto r = after.rows.cbegin(); r != after.rows.cend(); ++r) {
            if (!left.rows.contains(r.key()))
                changed << r.key();
        }
        faults << QStringLiteral("%1: the window wrote over the other user's write (rows %2)")
                      .arg(what, changed.join(QStringLiteral(", ")));
    }
}

// 9. Another user changes or deletes the row between the window's read and its save.
void concurrentPass(const RoundTripTarget &t, const QList<FieldInfo> &fields, bool deletes,
                    QStringList &faults)
{
    const QString key = QString::number(t.recId);
    const RawRow row = readRaw(t, key);
    QString column, literal;
    if (!row.ok || !otherUsersChange(row, fields, &column, &literal)) {
        faults << QStringLiteral("concurrent change: no column of a field to change in row %1")
                      .arg(key);
        return;
    }
    const int c = columnIndex(row.columns, column);
    const QString change = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = %5")
                               .arg(t.table, column, literal, t.keyColumn, key);
    const QString restore = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = %5")
                                .arg(t.table, column, literalOf(row.values.at(c)), t.keyColumn,
                                     key);
    const QString changed = QStringLiteral("concurrent change of %1 to %2").arg(column, literal);
    const auto undoChange = [&t, &restore] { t.db->exec(restore); };
    race(t, fields, 2, key, change, RowChangedText, changed + QStringLiteral(" in change mode"),
         faults, undoChange);
    if (!t.openInMode)
        return;
    if (deletes)
        race(t, fields, 3, key, change, RowChangedText, changed + QStringLiteral(" in delete mode"),
             faults, undoChange);
    QString lost;
    const auto undoDelete = [&t, &row, &key, &lost] {
        if (!readRaw(t, key).ok && !restoreRow(t, row))
            lost = t.db->lastError();
    };
    for (int mode : {2, 3}) {
        if (mode == 3 && !deletes)
            continue;
        race(t, fields, mode, key,
             QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(t.table, t.keyColumn, key),
             RowGoneText,
             QStringLiteral("concurrent delete in %1 mode")
                 .arg(mode == 2 ? QStringLiteral("change") : QStringLiteral("delete")),
             faults, undoDelete);
        if (!lost.isNull()) {
            faults << QStringLiteral("concurrent delete: row %1 could not be put back: %2")
                          .arg(key, lost);
            return;
        }
    }
}

} // namespace

ConcurrentWrite::ConcurrentWrite(crv::sql::Connection *db, QStringList statements,
                                 std::function<void()> after)
{
    SetBeforeBatchHook([this, db, statements = std::move(statements),
                        after = std::move(after)](crv::sql::Connection &) {
        if (m_ran)
            return;
        m_ran = true;
        for (const QString &sql : statements) {
            if (!db->exec(sql)) {
                m_error = db->lastError();
                return;
            }
        }
        if (after)
            after();
    });
}

ConcurrentWrite::~ConcurrentWrite()
{
    SetBeforeBatchHook({});
}

QStringList RunRoundTrip(const RoundTripTarget &t)
{
    QStringList faults;
    if (!t.db || !t.openScreen)
        return {QStringLiteral("round trip: no database or no way to open the screen")};
    const QString key = QString::number(t.recId);
    int n = 1;
    const Decoys decoys = t.otherModes ? makeDecoys(t, faults) : Decoys();
    QList<FieldInfo> fields;    // the editable fields with a column, as met in change mode

    const QStringList rowAtStart = readTable(t).rows.value(key);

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
            FieldInfo info{def.name, def.column, def.kind, def.length, {}, false};
            QWidget *w = maint->Field(def.name);
            if (auto *combo = qobject_cast<QComboBox *>(w)) {
                for (int i = 0; i < combo->count(); ++i)
                    info.codes << crv::ui::LookupCombo::itemCode(combo, i);
                info.lookup = def.kind == Kind::Lookup;
            } else if (auto *group = qobject_cast<crv::ui::RadioGroup *>(w)) {
                info.codes = group->values();
            }
            fields << info;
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
        saved = pressSave(t, screen);
        if (!saved) {
            faults << QStringLiteral("save refused: \"%1\"").arg(maint->StatusText());
            QTest::keyClick(screen, Qt::Key_Escape);
        }
    });
    if (!saved || expected.isEmpty()) {
        removeRows(t, decoys.what.keys());
        return saved ? QStringList{QStringLiteral("round trip: no editable field")} : faults;
    }

    // 2. Every column holds its field's value.
    Table table = readTable(t);
    if (!table.error.isEmpty() || !table.rows.contains(key)) {
        removeRows(t, decoys.what.keys());
        return faults << (table.error.isEmpty()
                              ? QStringLiteral("row %1 is gone after the save").arg(key)
                              : QStringLiteral("cannot read %1: %2").arg(t.table, table.error));
    }
    const QStringList row = table.rows.value(key);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const int c = columnIndex(table.columns, columnOf.value(it.key()));
        QString stored = c < 0 ? QStringLiteral("<no column>") : row.value(c);
        if (c >= 0 && t.decode)
            stored = t.decode(stored);
        if (!sameValue(stored, it.value()))
            faults << QStringLiteral("%1: column %2 holds \"%3\", the field had \"%4\"")
                          .arg(it.key(), columnOf.value(it.key()), stored, it.value());
    }
    // ... and every column that no field was given kept its value (a picture, a counter).
    for (int c = 0; c < table.columns.size(); ++c) {
        const QString &name = table.columns.at(c);
        bool given = false;
        for (const QString &column : std::as_const(columnOf))
            given = given || columnIndex(table.columns, column) == c;
        if (!given && !t.changingColumns.contains(name, Qt::CaseInsensitive)
            && row.value(c) != rowAtStart.value(c))
            faults << QStringLiteral("column %1, given by no field, changed from \"%2\" to"
                                     " \"%3\"")
                          .arg(name, rowAtStart.value(c).left(40), row.value(c).left(40));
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
                if (!given.value.isNull() && giveValue(maint, def, given))
                    done = pressSave(t, screen);
            }
            if (!done) {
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
    // Typing inside a stored value lands where the cursor is.
    typingPass(t, fields, faults);
    checkDecoys(t, decoys, QStringLiteral("change"), faults);
    if (!t.otherModes) {
        concurrentPass(t, fields, false, faults);
        return faults;
    }
    if (!t.openInMode) {
        faults << QStringLiteral("add, untouched and delete passes: no way to open the screen"
                                 " in another mode (openInMode)");
        removeRows(t, decoys.what.keys());
        return faults;
    }

    // 5. Add: a new row holds every field's value, and no other row changed.
    QStringList added;
    {
        const Table before = readTable(t);
        QMap<QString, QString> given;       // field -> value
        QMap<QString, QString> givenColumn; // field -> column
        bool done = false;
        t.openInMode(1, 0, [&](QWidget *screen) {
            auto *maint = qobject_cast<TMaintScreen *>(screen);
            if (!maint)
                return;
            for (const TFieldDef &def : maint->Spec().fields) {
                // A field the add pass is told of is given whatever it is (a part of a
                // value that another column holds).
                const bool told = t.addValues.contains(def.name);
                if (!told && def.name != maint->Spec().keyField && !editable(maint, def, t))
                    continue;
                if (!told && (def.column.isEmpty() || def.readOnly
                              || t.skipFields.contains(def.name)
                              || !maint->Field(def.name)->isEnabled()))
                    continue;
                const QString wanted = t.addValues.value(def.name, t.values.value(def.name));
                const NewValue nv = !wanted.isNull() ? overrideValue(maint, def, wanted)
                                                     : makeValue(maint, def, n++);
                if (nv.value.isNull())
                    continue;
                if (!giveValue(maint, def, nv) || maint->Text(def.name) != nv.value) {
                    faults << QStringLiteral("add: %1 given \"%2\", shows \"%3\"")
                                  .arg(def.name, nv.value, maint->Text(def.name));
                    continue;
                }
                if (def.column.isEmpty())
                    continue;
                given.insert(def.name, nv.value);
                givenColumn.insert(def.name, def.column);
            }
            done = pressSave(t, screen);
            if (!done) {
                faults << QStringLiteral("add: save refused: \"%1\"").arg(maint->StatusText());
                QTest::keyClick(screen, Qt::Key_Escape);
            }
        });
        const Table after = readTable(t);
        for (auto r = after.rows.cbegin(); r != after.rows.cend(); ++r) {
            if (!before.rows.contains(r.key()))
                added << r.key();
        }
        if (done && added.size() != 1)
            faults << QStringLiteral("add: %1 new rows").arg(added.size());
        if (added.size() == 1) {
            const QStringList row = after.rows.value(added.first());
            for (auto it = given.cbegin(); it != given.cend(); ++it) {
                const int c = columnIndex(after.columns, givenColumn.value(it.key()));
                QString stored = c < 0 ? QStringLiteral("<no column>") : row.value(c);
                if (c >= 0 && t.decode)
                    stored = t.decode(stored);
                if (!sameValue(stored, it.value()))
                    faults << QStringLiteral("add: %1: column %2 holds \"%3\", the field had \"%4\"")
                                  .arg(it.key(), givenColumn.value(it.key()), stored, it.value());
            }
        }
        for (auto r = before.rows.cbegin(); r != before.rows.cend(); ++r) {
            if (after.rows.value(r.key()) != r.value())
                faults << QStringLiteral("add: row %1 changed").arg(r.key());
        }
        checkDecoys(t, decoys, QStringLiteral("add"), faults);
    }

    // 7. An untouched save keeps what the widgets would not make.
    untouchedPass(t, fields, faults);
    checkDecoys(t, decoys, QStringLiteral("untouched"), faults);

    // 9. Another user's change or delete between the read and the save is not written over.
    concurrentPass(t, fields, !t.noDelete, faults);
    checkDecoys(t, decoys, QStringLiteral("concurrent"), faults);

    // 8. Delete: the row goes, and it alone.
    if (!t.noDelete) {
        const Table before = readTable(t);
        t.openInMode(3, t.recId, [&](QWidget *screen) {
            if (!pressSave(t, screen)) {
                faults << QStringLiteral("delete: refused: \"%1\"").arg(statusOf(screen));
                QTest::keyClick(screen, Qt::Key_Escape);
            }
        });
        const Table after = readTable(t);
        if (after.rows.contains(key))
            faults << QStringLiteral("delete: row %1 is still there").arg(key);
        for (auto r = before.rows.cbegin(); r != before.rows.cend(); ++r) {
            if (r.key() != key && after.rows.value(r.key()) != r.value())
                faults << QStringLiteral("delete: row %1 changed or went").arg(r.key());
        }
        checkDecoys(t, decoys, QStringLiteral("delete"), faults);
    }
    removeRows(t, decoys.what.keys() + added);
    return faults;
}

QStringList RunEditPasses(const RoundTripTarget &target)
{
    if (!target.db || !target.openInMode || target.fields.isEmpty())
        return {QStringLiteral("edit passes: no database, no way to open the window or no"
                               " fields")};
    RoundTripTarget t = target;
    t.openScreen = [open = target.openInMode, id = target.recId](
                       const std::function<void(QWidget *)> &act) { open(2, id, act); };
    QStringList faults;
    typingPass(t, t.fields, faults);
    untouchedPass(t, t.fields, faults);
    if (!t.noRaces)
        concurrentPass(t, t.fields, false, faults);
    return faults;
}

} // namespace crv::test
