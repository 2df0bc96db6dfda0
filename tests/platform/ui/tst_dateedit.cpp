// The date entry driven by keys: what can be typed, the empty date, Enter moving on inside a
// dialog, and the drop-down calendar.
#include "platform/ui/DateEdit.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using crv::ui::DateEdit;

class TestDateEdit : public QObject
{
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void enterMovesOnAndNeverClosesTheDialog();
    void calendarDropsDownAndPicks();
    void readOnlyHasNoCalendar();
    void halfDeletedDateIsNeverTheValue_data();
    void halfDeletedDateIsNeverTheValue();
};

// typed keys, value afterwards (after Enter), date or empty
void TestDateEdit::typing_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("date");
    QTest::newRow("full date") << "2026/12/31" << "2026/12/31" << "2026-12-31";
    QTest::newRow("digits only, the separators come by themselves") << "20261231"
                                                                      << "2026/12/31"
                                                                      << "2026-12-31";
    QTest::newRow("letters refused") << "2026a/12x/31" << "2026/12/31" << "2026-12-31";
    QTest::newRow("empty stays empty") << "" << "" << "";
    // Not a date: refused while it shows (isValid), and left, the edit shows again the value
    // it held, the one it writes.
    QTest::newRow("no such day: never the value") << "2026/02/30" << "" << "";
    QTest::newRow("at most ten characters") << "2026/12/3199" << "2026/12/31" << "2026-12-31";
}

void TestDateEdit::typing()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, date);
    QDialog window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new DateEdit("Date", &window);
    auto *next = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(next);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();
    QTest::keyClicks(edit->lineEdit(), keys);
    // While it shows digits that make no date, the screen may refuse it.
    QCOMPARE(edit->isValid(), keys.isEmpty() || !date.isEmpty());
    QTest::keyClick(edit->lineEdit(), Qt::Key_Return);
    QCOMPARE(edit->value(), shown);
    QCOMPARE(edit->date().isValid() ? edit->date().toString(Qt::ISODate) : QString(), date);
    QCOMPARE(edit->isValid(), true);
}

void TestDateEdit::enterMovesOnAndNeverClosesTheDialog()
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *first = new QLineEdit(&dialog);
    auto *edit = new DateEdit("Date", &dialog);
    auto *next = new QLineEdit(&dialog);
    next->setObjectName("next");
    auto *ok = new QPushButton("OK", &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(first);
    layout->addWidget(edit);
    layout->addWidget(next);
    layout->addWidget(ok);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    edit->setFocus();
    QVERIFY(edit->lineEdit()->hasFocus());
    QTest::keyClick(edit->lineEdit(), Qt::Key_Enter);
    QVERIFY(dialog.isVisible());
    QCOMPARE(QApplication::focusWidget(), next);
    // The calendar button never takes the focus on the way.
    QCOMPARE(edit->button()->focusPolicy(), Qt::NoFocus);
}

void TestDateEdit::calendarDropsDownAndPicks()
{
    QDialog window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new DateEdit("Date", &window);
    layout->addWidget(edit);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit->setValue("2026/12/31");
    edit->setFocus();
    QTest::keyClick(edit->lineEdit(), Qt::Key_Down, Qt::AltModifier);
    QVERIFY(edit->isCalendarVisible());
    QCOMPARE(edit->calendar()->selectedDate(), QDate(2026, 12, 31));
    // One day on with the arrow key, Enter picks it and closes the calendar.
    QWidget *days = QApplication::focusWidget();
    QVERIFY(days);
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return);
    QVERIFY(!edit->isCalendarVisible());
    QCOMPARE(edit->value(), QString("2027/01/01"));

    // An empty entry opens the calendar on today; the button opens it too.
    edit->clear();
    QTest::mouseClick(edit->button(), Qt::LeftButton);
    QVERIFY(edit->isCalendarVisible());
    QCOMPARE(edit->calendar()->selectedDate(), QDate::currentDate());
    edit->hideCalendar();
    QCOMPARE(edit->value(), QString());
}

void TestDateEdit::readOnlyHasNoCalendar()
{
    QDialog window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new DateEdit("Date", &window);
    layout->addWidget(edit);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit->setValue("2026/12/31");
    edit->setReadOnly(true);
    edit->setFocus();
    QTest::keyClick(edit->lineEdit(), Qt::Key_F4);
    QVERIFY(!edit->isCalendarVisible());
    QTest::mouseClick(edit->button(), Qt::LeftButton);
    QVERIFY(!edit->isCalendarVisible());
    QTest::keyClicks(edit->lineEdit(), "1");
    QCOMPARE(edit->value(), QString("2026/12/31"));
}

// stored date, keys, value while the keys are in, the date shown after leaving
void TestDateEdit::halfDeletedDateIsNeverTheValue_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("typed");   // digits typed after the keys
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shownAfter");
    const QList<int> intoTheMonth{Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                                  Qt::Key_Right, Qt::Key_Right, Qt::Key_Delete};
    QTest::newRow("a digit of the month deleted") << "2026/01/31" << intoTheMonth << ""
                                                  << "2026/01/31" << "2026/01/31";
    QTest::newRow("deleted and typed again: a new date")
        << "2026/01/31" << intoTheMonth << "0" << "2026/01/31" << "2026/01/31";
    QTest::newRow("the month made 02: no 31 February") << "2026/01/31" << QList<int>{
        Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
        Qt::Key_Right, Qt::Key_Right} << "2" << "2026/01/31" << "2026/01/31";
    QTest::newRow("all deleted: empty") << "2026/01/31"
                                        << QList<int>{Qt::Key_End, Qt::Key_Backspace,
                                                      Qt::Key_Backspace, Qt::Key_Backspace,
                                                      Qt::Key_Backspace, Qt::Key_Backspace,
                                                      Qt::Key_Backspace, Qt::Key_Backspace,
                                                      Qt::Key_Backspace}
                                        << "" << "" << "";
}

// Home, Right x5, Delete in "2026/01/31" leaves "2026/ 1/31" on the screen: that is no date,
// and the value stays the date the edit held; leaving the edit shows it again.
void TestDateEdit::halfDeletedDateIsNeverTheValue()
{
    QFETCH(QString, stored);
    QFETCH(QList<int>, keys);
    QFETCH(QString, typed);
    QFETCH(QString, value);
    QFETCH(QString, shownAfter);
    QDialog window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new DateEdit("Release Date", &window);
    auto *next = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(next);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit->setValue(stored);
    edit->setFocus();
    for (const int key : keys)
        QTest::keyClick(edit->lineEdit(), Qt::Key(key));
    QTest::keyClicks(edit->lineEdit(), typed);
    const bool whole = QDate::fromString(edit->text(), "yyyy/MM/dd").isValid();
    if (whole) {
        QCOMPARE(edit->value(), edit->text());
    } else {
        QCOMPARE(edit->value(), edit->text() == "//" ? QString() : value);
        QVERIFY(edit->text() == "//" || !edit->isValid());
    }
    QTest::keyClick(edit->lineEdit(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
    if (!whole)
        QCOMPARE(edit->value(), shownAfter);
    QVERIFY(edit->isValid());
    const QString shown = edit->text() == "//" ? QString() : edit->text();
    QCOMPARE(shown, edit->value());
}

QTEST_MAIN(TestDateEdit)
#include "tst_dateedit.moc"
