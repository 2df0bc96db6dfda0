#include "Refusals.h"

#include "AppDriver.h"
#include "HostileInput.h"
#include "ModalResponder.h"
#include "ScreenTest.h"

#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/sql/Connection.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QTest>

namespace crv::test {

namespace {

// What the screen tests read of a window.
struct Driver : ScreenTest
{
    using ScreenTest::TryInMode;
};

} // namespace

void AddRefusalColumns()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
}

void EnterValues(QWidget *window, const QStringList &entries)
{
    for (const QString &entry : entries) {
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        const QString value = entry.section(QLatin1Char('='), 1);
        QWidget *widget = window->findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(QStringLiteral("no field ") + name));
        if (auto *combo = qobject_cast<crv::ui::LookupCombo *>(widget)) {
            const int index = value.isEmpty() ? -1 : combo->indexOfCode(value);
            QVERIFY2(value.isEmpty() || index >= 0,
                     qPrintable(name + QStringLiteral(": no ") + value));
            combo->setCurrentIndex(index);
            if (index >= 0)
                emit combo->activated(index);
        } else if (auto *box = qobject_cast<QAbstractButton *>(widget); box && box->isCheckable()) {
            if (box->isChecked() != (value == QLatin1String("Y")))
                box->click();
        } else {
            TypeIntoEdit(FindLineEdit(window, name), value);
        }
    }
}

bool EscClosesTheListOnly(QWidget *window, const QString &comboName)
{
    auto *combo = window->findChild<QComboBox *>(comboName);
    if (!combo)
        return false;
    combo->setFocus();
    combo->showPopup();
    if (!QTest::qWaitFor([combo] { return combo->view()->isVisible(); }))
        return false;
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    return QTest::qWaitFor([combo] { return !combo->view()->isVisible(); })
           && window->isVisible();
}

QStringList RefusalFaults(const ScreenTest::SaveAttempt &attempt, const QString &message,
                          const QString &focus)
{
    if (!attempt.opened)
        return {QStringLiteral("the window did not open")};
    QStringList faults;
    if (!attempt.stillOpen)
        faults << QStringLiteral("the window closed (status \"%1\")").arg(attempt.status);
    if (attempt.status != message)
        faults << QStringLiteral("message \"%1\", not \"%2\"").arg(attempt.status, message);
    if (attempt.kind != QLatin1String("Error"))
        faults << QStringLiteral("message kind \"%1\", not \"Error\"").arg(attempt.kind);
    if (focus.isEmpty())
        faults << QStringLiteral("the row names no field for the focus (it is on \"%1\")")
                      .arg(attempt.focused);
    else if (attempt.focused != focus)
        faults << QStringLiteral("focus on \"%1\", not \"%2\"").arg(attempt.focused, focus);
    return faults;
}

QStringList TryRefusal(const std::function<ScreenTest::SaveAttempt()> &save,
                       const QString &message, const QString &focus, const QStringList &tables,
                       crv::sql::Connection *db)
{
    if (!db)
        db = &cData.CorvaneCommon;
    const StoredRows before = TableRows(db, tables);
    QStringList faults = RefusalFaults(save(), message, focus);
    const StoredRows after = TableRows(db, tables);
    if (!before.isRead() || !after.isRead())
        faults << QStringLiteral("the tables %1 could not be read: %2")
                      .arg(tables.join(QStringLiteral(", ")),
                           before.isRead() ? after.error() : before.error());
    else if (after != before)
        faults << QStringLiteral("rows changed:\n%1\nnow:\n%2").arg(before.text(), after.text());
    return faults;
}

QStringList RunRefusal(TListScreen *list, const QString &maintClass, const QString &table,
                       int recId, crv::sql::Connection *db)
{
    QFETCH(int, mode);
    QFETCH(QString, stored);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    if (!db)
        db = &cData.CorvaneCommon;
    if (!stored.isEmpty()
        && !db->exec(QStringLiteral("UPDATE %1 SET %2 WHERE RecID = %3").arg(table, stored)
                         .arg(recId)))
        return {QStringLiteral("the row would not take ") + stored};
    if (mode != 1 && !list->Grid()->locate(QStringLiteral("RecID"), recId))
        return {QStringLiteral("row %1 is not in the list").arg(recId)};
    const auto enter = [&entries](QDialog *d) { EnterValues(d, entries); };
    return TryRefusal([&] { return Driver::TryInMode(list, maintClass, mode, recId, enter); },
                      message, focus, {table}, db);
}

} // namespace crv::test
