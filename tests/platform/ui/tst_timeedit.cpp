// The time edit of a field driven by the mouse and the keys: digits typed where the edit was
// clicked into, and every edit of the user told, even one that leaves the time as it was.
#include "platform/ui/TimeEdit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTime>
#include <QVBoxLayout>
#include <QtTest>

using crv::ui::TimeEdit;

class TestTimeEdit : public QObject
{
    Q_OBJECT

private slots:
    void clickedIntoTakesTypedDigits_data();
    void clickedIntoTakesTypedDigits();
    void everyEditIsTold();
};

namespace {

// Clicks into the edit's text where the caret of position at would stand.
void clickAt(QLineEdit *line, int at)
{
    const int y = line->height() / 2;
    int x = 0;
    while (x < line->width() && line->cursorPositionAt(QPoint(x, y)) != at)
        ++x;
    QVERIFY2(x < line->width(), "no place to click for that caret");
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, y));
}

} // namespace

// shown time, caret clicked to, digits typed, time afterwards
void TestTimeEdit::clickedIntoTakesTypedDigits_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("from the start") << "12:30:00" << 0 << "0945" << "09:45:00";
    QTest::newRow("inside the hours") << "12:30:00" << 1 << "0" << "10:30:00";
    QTest::newRow("at the end of the hours: the minutes") << "12:30:00" << 2 << "15"
                                                          << "12:15:00";
    QTest::newRow("into the seconds, to the end") << "12:30:00" << 6 << "4599" << "12:30:45";
    QTest::newRow("a first digit no minute starts with") << "12:30:00" << 3 << "7"
                                                         << "12:07:00";
    QTest::newRow("an hour that is none: refused") << "22:30:00" << 1 << "5" << "22:30:00";
    QTest::newRow("a first digit no hour starts with") << "12:30:00" << 0 << "3" << "03:30:00";
    QTest::newRow("all six digits") << "00:00:00" << 0 << "235959" << "23:59:59";
}

// Clicked into a time, typed digits replace the section's digits from the caret on.
void TestTimeEdit::clickedIntoTakesTypedDigits()
{
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new TimeEdit(&window);
    edit->setDisplayFormat("HH:mm:ss");
    edit->setTime(QTime::fromString(start, "HH:mm:ss"));
    layout->addWidget(edit);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QLineEdit *line = edit->findChild<QLineEdit *>();
    QVERIFY(line);
    clickAt(line, caret);
    QVERIFY(edit->hasFocus());
    QCOMPARE(line->cursorPosition(), caret);
    QVERIFY(!line->hasSelectedText());
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->time().toString("HH:mm:ss"), expected);
    QCOMPARE(line->text(), expected);
}

// A digit typed over the same digit is an edit too; so is a step. The program's own times
// are not.
void TestTimeEdit::everyEditIsTold()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new TimeEdit(&window);
    edit->setDisplayFormat("HH:mm:ss");
    layout->addWidget(edit);
    QSignalSpy edited(edit, &TimeEdit::timeEdited);
    edit->setTime(QTime(0, 0));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(edited.size(), 0);
    QLineEdit *line = edit->findChild<QLineEdit *>();
    clickAt(line, 0);
    QTest::keyClicks(edit, "000000");
    QCOMPARE(edit->time(), QTime(0, 0));
    QCOMPARE(edited.size(), 6);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(edit->time(), QTime(0, 0));
    QCOMPARE(edited.size(), 8);
    // Tabbed into (the hours chosen): typing there is told as well.
    edited.clear();
    edit->setTime(QTime(12, 0));
    line->selectAll();
    line->setSelection(0, 2);
    QTest::keyClicks(edit, "12");
    QVERIFY(edited.size() >= 1);
    QCOMPARE(edit->time(), QTime(12, 0));
}

QTEST_MAIN(TestTimeEdit)
#include "tst_timeedit.moc"
