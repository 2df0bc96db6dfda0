#include "HostileInput.h"

#include "StoredRows.h"

#include "core/ResourceFiles.h"
#include "core/StatusMessages.h"
#include "platform/sql/Connection.h"
#include "platform/ui/OfficeStatusBar.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

namespace crv::test {

namespace {

bool isPlainAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

QString visible(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    return out;
}

} // namespace

QList<HostileValue> HostileValues(int maxLength)
{
    QList<HostileValue> values = {
        {QStringLiteral("single quote"), QStringLiteral("O'Brien's")},
        {QStringLiteral("two quotes"), QStringLiteral("''")},
        {QStringLiteral("double quote"), QStringLiteral("say \"hi\"")},
        {QStringLiteral("statement end"), QStringLiteral("A;DELETE FROM x")},
        {QStringLiteral("quote and comment"), QStringLiteral("x' --")},
        {QStringLiteral("line comment"), QStringLiteral("-- gone")},
        {QStringLiteral("block comment"), QStringLiteral("/* c */ z")},
        {QStringLiteral("pipe"), QStringLiteral("A|B|")},
        {QStringLiteral("CR LF"), QStringLiteral("L1\r\nL2")},
        {QStringLiteral("4-byte UTF-8"), QStringLiteral("G\U0001F600\U0001D11E")},
        {QStringLiteral("leading and trailing blanks"), QStringLiteral("  B  ")},
    };
    if (maxLength > 0) {
        QString longText;
        for (int i = 0; i <= maxLength; ++i)
            longText += QChar(u'A' + i % 26);
        values.append({QStringLiteral("maximum length + 1"), longText});
    }
    return values;
}

QString ExpectedEditText(const QString &typed, int maxLength, bool upperCase)
{
    // One line holds what it shows: a line break goes in as a blank.
    QString text = typed;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (upperCase)
        text = text.toUpper();
    if (maxLength > 0 && text.size() > maxLength)
        text.truncate(maxLength);
    return text;
}

QString ExpectedMemoText(const QString &typed, int maxLength)
{
    QString text = typed;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (maxLength <= 0)
        return text;
    QString cut;
    int stored = 0;
    for (QChar c : std::as_const(text)) {
        stored += c == QLatin1Char('\n') ? 2 : 1;
        if (stored > maxLength)
            break;
        cut += c;
    }
    return cut;
}

QWidget *FindLineEdit(QWidget *window, const QString &componentName)
{
    QWidget *widget = window->objectName() == componentName
                          ? window
                          : window->findChild<QWidget *>(componentName);
    if (!widget)
        return nullptr;
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget)
        || qobject_cast<QTextEdit *>(widget))
        return widget;
    if (auto *inner = widget->findChild<QLineEdit *>())
        return inner;
    if (auto *inner = widget->findChild<QPlainTextEdit *>())
        return inner;
    return widget;
}

void TypeIntoEdit(QWidget *edit, const QString &value)
{
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    if (isPlainAscii(value)) {
        QTest::keyClicks(edit, value);
        return;
    }
    // keyClicks handles ASCII only; a user pastes such text anyway.
    QApplication::clipboard()->setText(value);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

static QString editText(QWidget *edit)
{
    if (auto *line = qobject_cast<QLineEdit *>(edit))
        return line->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(edit))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<QTextEdit *>(edit))
        return rich->toPlainText();
    return {};
}

QStringList RunHostileInput(const HostileTarget &t)
{
    QStringList faults;
    if (!t.db || !t.openScreen) {
        faults << QStringLiteral("hostile input: no database or no way to open the screen");
        return faults;
    }
    for (const HostileValue &value : HostileValues(t.maxLength)) {
        QString error;
        QStringList columns;
        const auto before = KeyedRows(t.db, t.table, t.keyColumn, &columns, &error);
        if (!error.isEmpty()) {
            faults << QStringLiteral("%1: cannot read %2: %3").arg(value.name, t.table, error);
            continue;
        }
        QString shown;
        bool found = false;
        bool memo = false;
        bool refused = false;
        bool stayedOpen = false;
        QString message;
        t.openScreen([&](QWidget *screen) {
            QWidget *edit = FindLineEdit(screen, t.editName);
            if (!edit)
                return;
            found = true;
            memo = qobject_cast<QPlainTextEdit *>(edit) || qobject_cast<QTextEdit *>(edit);
            TypeIntoEdit(edit, value.text);
            shown = editText(edit);
            QTest::keyClick(screen, Qt::Key_F10);
            // A column the resource files export refuses what would break its file.
            refused = (t.refuses && t.refuses(shown))
                      || !ResourceBreakingChar(t.table, t.column, shown).isNull();
            if (refused && screen->isVisible()) {
                stayedOpen = true;
                if (auto *bar = screen->findChild<crv::ui::OfficeStatusBar *>("StatusBar1"))
                    message = StatusPanelMessage(bar, 1);
                QTest::keyClick(screen, Qt::Key_Escape);
            }
        });
        if (!found) {
            faults << QStringLiteral("%1: edit %2 not found").arg(value.name, t.editName);
            continue;
        }
        // A memo holds the line break of a pasted CR LF as one new line.
        const QString expected = memo ? ExpectedMemoText(value.text, t.maxLength)
                                      : ExpectedEditText(value.text, t.maxLength, t.upperCase);
        if (shown != expected) {
            faults << QStringLiteral("%1: the edit shows \"%2\", expected \"%3\"")
                          .arg(value.name, visible(shown), visible(expected));
        }
        const auto after = KeyedRows(t.db, t.table, t.keyColumn, nullptr, &error);
        if (after.size() != before.size())
            faults << QStringLiteral("%1: %2 rows before, %3 after")
                          .arg(value.name).arg(before.size()).arg(after.size());
        const QString key = QString::number(t.recId);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if ((refused || it.key() != key) && after.value(it.key()) != it.value())
                faults << QStringLiteral("%1: row %2 changed").arg(value.name, it.key());
        }
        if (refused) {
            if (!stayedOpen || message.isEmpty())
                faults << QStringLiteral("%1: \"%2\" was not refused with a message")
                              .arg(value.name, visible(shown));
            continue;
        }
        // The changed row: only the edit's column (and those the screen always writes anew).
        const QStringList rowBefore = before.value(key);
        const QStringList rowAfter = after.value(key);
        for (int c = 0; c < columns.size() && c < rowBefore.size(); ++c) {
            const QString &name = columns.at(c);
            if (name.compare(t.column, Qt::CaseInsensitive) == 0
                || t.changingColumns.contains(name, Qt::CaseInsensitive))
                continue;
            if (rowAfter.value(c) != rowBefore.at(c))
                faults << QStringLiteral("%1: column %2 of the row changed from \"%3\" to \"%4\"")
                              .arg(value.name, name, visible(rowBefore.at(c)),
                                   visible(rowAfter.value(c)));
        }
        crv::sql::Query row(t.db);
        row.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                       .arg(t.column, t.table, t.keyColumn, key));
        if (!row.open() || row.isEmpty()) {
            faults << QStringLiteral("%1: row %2 not found after save: %3")
                          .arg(value.name, key, row.lastError());
            continue;
        }
        QString stored = row.fieldStr(t.column);
        // A memo keeps its line breaks as CR LF, the form the suite's programs read.
        if (memo)
            shown.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        if (t.decode)
            stored = t.decode(stored);
        if (t.decode && t.decodeTrims)
            shown = shown.trimmed();
        if (stored != shown)
            faults << QStringLiteral("%1: stored \"%2\", the edit showed \"%3\"")
                          .arg(value.name, visible(stored), visible(shown));
    }
    return faults;
}

} // namespace crv::test
