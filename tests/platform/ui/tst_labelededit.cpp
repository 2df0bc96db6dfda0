// Labelled edits and Y/N check boxes driven by keys: kinds, maximum length, suffix,
// Tab skipping and the read-only colour.
#include "platform/ui/CheckEdit.h"
#include "platform/ui/LabeledEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using crv::ui::CheckEdit;
using crv::ui::LabeledEdit;
using Kind = crv::ui::LabeledEdit::Kind;

class TestLabeledEdit : public QObject
{
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void setTextFollowsTheKind();
    void typingLimitKeepsTextSetByCode();
    void typingInsideAValue_data();
    void typingInsideAValue();
    void pastedLineBreakBecomesABlank_data();
    void pastedLineBreakBecomesABlank();
    void textSetByTheScreenShowsItsStart();
    void windowsColour_data();
    void windowsColour();
    void readOnlyAndTab();
    void keysReachTheParentOnce();
    void checkEdit();
    void destroyedWhileFocusedSignalsNothing();
};

namespace {

// A window that counts the keys its children leave to it, as a screen's key handler does.
class KeyCounter : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

} // namespace

void TestLabeledEdit::typing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("upper case") << int(Kind::UpperCase) << 3 << "stk" << "STK";
    QTest::newRow("upper case, one too many") << int(Kind::UpperCase) << 3 << "abcd" << "ABC";
    QTest::newRow("digits only") << int(Kind::Digits) << 0 << "1a2-3 .4" << "1234";
    QTest::newRow("text kept as typed") << int(Kind::Text) << 20 << "Stk.exe;'--" << "Stk.exe;'--";
    QTest::newRow("text cut at the limit") << int(Kind::Text) << 5 << "abcdefg" << "abcde";
}

void TestLabeledEdit::typing()
{
    QFETCH(int, kind);
    QFETCH(int, maxLength);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    LabeledEdit edit("Module Code", Kind(kind), maxLength);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    QVERIFY(edit.hasFocus()); // the focus is on the inner edit, and counts for the widget
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.text(), expected);
    QCOMPARE(edit.lineEdit()->text(), expected);
}

void TestLabeledEdit::setTextFollowsTheKind()
{
    // Text set by the program (a stored value) is shown as it is; typing is upper-cased.
    LabeledEdit edit("Module Name", Kind::UpperCase, 30);
    edit.setText("o'brien's");
    QCOMPARE(edit.text(), QString("o'brien's"));
    edit.lineEdit()->end(false);
    QTest::keyClicks(edit.lineEdit(), "x");
    QCOMPARE(edit.text(), QString("O'BRIEN'SX"));
    QCOMPARE(edit.label()->text(), QString("Module Name"));
    QCOMPARE(edit.maxLength(), 30);

    LabeledEdit timeout("Prog.Idle Timeout", Kind::Digits);
    timeout.setSuffix("  Minutes");
    timeout.setText("30");
    QCOMPARE(timeout.text(), QString("30"));
    QCOMPARE(timeout.suffix(), QString("  Minutes"));
    QVERIFY(!timeout.suffixLabel()->isHidden());
    QCOMPARE(timeout.maxLength(), 0);
}

void TestLabeledEdit::typingLimitKeepsTextSetByCode()
{
    // A screen sets "en-ZA" into an edit whose typing limit is 3: it shows whole, typing
    // cannot lengthen it, and once shortened the limit holds again.
    LabeledEdit edit("Language Culture Name", Kind::Text, 3);
    edit.setText("en-ZA");
    QCOMPARE(edit.text(), QString("en-ZA"));
    QCOMPARE(edit.maxLength(), 3);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    edit.lineEdit()->end(false);
    QTest::keyClicks(&edit, "X");
    QCOMPARE(edit.text(), QString("en-ZA"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, "XY");
    QCOMPARE(edit.text(), QString("enX"));
}

void TestLabeledEdit::typingInsideAValue_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("keys");
    QTest::newRow("text, middle") << int(Kind::Text) << 30 << " stock control " << 7 << "XY";
    QTest::newRow("upper case, lower keys") << int(Kind::UpperCase) << 10 << "ABCDEF" << 3
                                            << "xy";
    QTest::newRow("digits, a time showing 0") << int(Kind::Digits) << 0 << "0" << 0 << "12";
    QTest::newRow("digits, middle") << int(Kind::Digits) << 9 << "123456" << 2 << "78";
    QTest::newRow("at the limit") << int(Kind::Text) << 6 << "abcdef" << 3 << "XY";
    QTest::newRow("set longer than the limit") << int(Kind::Text) << 3 << "en-ZA" << 2 << "XY";
}

// Keys typed inside a value land at the cursor, Backspace and Delete work from there and
// Ctrl+Z undoes: as in a plain line edit given the same keys and limit.
void TestLabeledEdit::typingInsideAValue()
{
    QFETCH(int, kind);
    QFETCH(int, maxLength);
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(QString, keys);
    LabeledEdit edit("Name", Kind(kind), maxLength);
    edit.setText(start);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    edit.lineEdit()->setCursorPosition(cursor);
    QLineEdit plain;
    if (maxLength > 0)
        plain.setMaxLength(qMax(maxLength, int(start.size())));
    plain.setText(start);
    plain.setCursorPosition(cursor);
    const QString plainKeys = Kind(kind) == Kind::UpperCase ? keys.toUpper() : keys;

    QTest::keyClicks(edit.lineEdit(), keys.left(1));
    QTest::keyClicks(&plain, plainKeys.left(1));
    QCOMPARE(edit.lineEdit()->cursorPosition(), plain.cursorPosition());
    QTest::keyClicks(edit.lineEdit(), keys.mid(1));
    QTest::keyClicks(&plain, plainKeys.mid(1));
    QCOMPARE(edit.text(), plain.text());
    QCOMPARE(edit.lineEdit()->cursorPosition(), plain.cursorPosition());
    for (QWidget *w : {static_cast<QWidget *>(edit.lineEdit()), static_cast<QWidget *>(&plain)}) {
        QTest::keyClick(w, Qt::Key_Backspace);
        QTest::keyClick(w, Qt::Key_Backspace);
    }
    QCOMPARE(edit.text(), plain.text());
    for (QWidget *w : {static_cast<QWidget *>(edit.lineEdit()), static_cast<QWidget *>(&plain)})
        QTest::keyClick(w, Qt::Key_Delete);
    QCOMPARE(edit.text(), plain.text());
    QVERIFY(edit.lineEdit()->isUndoAvailable() == plain.isUndoAvailable());
    for (QWidget *w : {static_cast<QWidget *>(edit.lineEdit()), static_cast<QWidget *>(&plain)})
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit.text(), plain.text());
    QCOMPARE(edit.lineEdit()->cursorPosition(), plain.cursorPosition());
}

void TestLabeledEdit::pastedLineBreakBecomesABlank_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    QTest::newRow("LF") << int(Kind::Text) << 30 << "" << 0 << "First\nSecond"
                        << "First Second";
    QTest::newRow("CR LF inside") << int(Kind::Text) << 30 << "host0" << 4 << "1\r\nhost2\r\n"
                                  << "host1 host2 0";
    QTest::newRow("CR, upper case") << int(Kind::UpperCase) << 10 << "" << 0 << "ab\rcd"
                                    << "AB CD";
    QTest::newRow("cut at the limit") << int(Kind::Text) << 8 << "" << 0 << "user\r\nname"
                                      << "user nam";
}

// A single line holds what it shows: a pasted line break goes in as a blank.
void TestLabeledEdit::pastedLineBreakBecomesABlank()
{
    QFETCH(int, kind);
    QFETCH(int, maxLength);
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    LabeledEdit edit("User", Kind(kind), maxLength);
    edit.setText(start);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    edit.lineEdit()->setCursorPosition(cursor);
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(edit.lineEdit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), expected);
    // Dropped or inserted by a menu, the same.
    edit.setText(start);
    edit.lineEdit()->setCursorPosition(cursor);
    edit.lineEdit()->insert(pasted);
    QCOMPARE(edit.text(), expected);
}

void TestLabeledEdit::textSetByTheScreenShowsItsStart()
{
    // A key longer than its read-only edit shows from its first character.
    LabeledEdit edit("Payment Method", Kind::Text, 0);
    edit.setReadOnly(true);
    edit.lineEdit()->setFixedWidth(60);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setText("CASH-ON-DELIVERY-AND-MORE-TEXT-THAN-FITS");
    QCOMPARE(edit.lineEdit()->cursorPosition(), 0);
}

void TestLabeledEdit::windowsColour_data()
{
    QTest::addColumn<int>("windows");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("read-only cream") << LabeledEdit::ReadOnlyColor << QColor(0xFF, 0xFA, 0xE6);
    QTest::newRow("red") << 0x0000FF << QColor(Qt::red);
    QTest::newRow("blue") << 0xFF0000 << QColor(Qt::blue);
}

void TestLabeledEdit::windowsColour()
{
    QFETCH(int, windows);
    QFETCH(QColor, expected);
    QCOMPARE(crv::ui::colorFromWindows(windows), expected);
}

void TestLabeledEdit::readOnlyAndTab()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new LabeledEdit("Module Code", Kind::UpperCase, 3);
    auto *suite = new LabeledEdit("Sofware Suite", Kind::UpperCase, 3);
    auto *last = new LabeledEdit("Module Name", Kind::UpperCase, 30);
    suite->setObjectName("edSuite");
    layout->addWidget(first);
    layout->addWidget(suite);
    layout->addWidget(last);
    suite->setText("CRV");
    suite->setReadOnly(true);
    suite->setTabStop(false);
    suite->setColor(crv::ui::colorFromWindows(LabeledEdit::ReadOnlyColor));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QCOMPARE(suite->color(), QColor(0xFF, 0xFA, 0xE6));
    QCOMPARE(suite->lineEdit()->palette().color(QPalette::Base), QColor(0xFF, 0xFA, 0xE6));
    first->setFocus();
    QVERIFY(first->hasFocus());
    QTest::keyClick(first->lineEdit(), Qt::Key_Tab);
    QVERIFY(last->hasFocus()); // Tab passed over the read-only suite
    suite->setFocus();
    QTest::keyClicks(suite, "XY");
    QCOMPARE(suite->text(), QString("CRV"));
}

void TestLabeledEdit::keysReachTheParentOnce()
{
    for (const bool readOnly : {false, true}) {
        KeyCounter window;
        auto *layout = new QVBoxLayout(&window);
        auto *edit = new LabeledEdit("Module Code", Kind::UpperCase, 3);
        layout->addWidget(edit);
        edit->setReadOnly(readOnly);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTest::keyClick(edit->lineEdit(), Qt::Key_F10);
        QTest::keyClick(edit, Qt::Key_Escape);
        QTest::keyClicks(edit, "ab");
        // A read-only edit leaves letters to the window, as a plain read-only edit does.
        QList<int> expected{Qt::Key_F10, Qt::Key_Escape};
        if (readOnly)
            expected << Qt::Key_A << Qt::Key_B;
        QCOMPARE(window.keys, expected);
        QCOMPARE(edit->text(), readOnly ? QString() : QString("AB"));
        // Return in the edit is reported once and reaches the window once.
        int returns = 0;
        connect(edit, &LabeledEdit::returnPressed, &window, [&returns] { ++returns; });
        window.keys.clear();
        QTest::keyClick(edit->lineEdit(), Qt::Key_Return);
        QCOMPARE(returns, 1);
        QCOMPARE(window.keys, QList<int>{Qt::Key_Return});
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(returns, 2);
    }
}

void TestLabeledEdit::checkEdit()
{
    CheckEdit box("Display Module on Pop-Ups");
    QCOMPARE(box.value(), QString("N"));
    box.setValue("Y");
    QVERIFY(box.isChecked());
    QCOMPARE(box.value(), QString("Y"));
    for (const QString &other : {"N", "", "YES", " Y", "x", "T"}) {
        box.setValue(other);
        QVERIFY2(!box.isChecked(), qPrintable(other));
    }
    // A flag is read as the database compares text: case and trailing blanks ignored.
    for (const QString &yes : {"y", "Y ", "y  "}) {
        box.setValue("N");
        box.setValue(yes);
        QVERIFY2(box.isChecked(), qPrintable(yes));
        QCOMPARE(box.value(), QString("Y"));
    }
    box.setValue("N");
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Space);
    QCOMPARE(box.value(), QString("Y"));
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
    QCOMPARE(box.value(), QString("N"));
}

void TestLabeledEdit::destroyedWhileFocusedSignalsNothing()
{
    // A maintenance window closed with the cursor in a field: the field is destroyed while its
    // inner edit has the focus. Nothing may be signalled from the half-destroyed widget.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new LabeledEdit("Other", Kind::Text, 0, &window);
    auto *field = new LabeledEdit("Name", Kind::Text, 0, &window);
    layout->addWidget(other);
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QVERIFY(field->lineEdit()->hasFocus());
    QTest::keyClicks(field->lineEdit(), "abc");

    QObject receiver;
    int finishedWhileDying = 0;
    bool dying = false;
    connect(field, &LabeledEdit::editingFinished, &receiver, [&] {
        if (dying)
            ++finishedWhileDying;
    });
    dying = true;
    delete field;
    QCOMPARE(finishedWhileDying, 0);
    // The window goes on working.
    other->setFocus();
    QTest::keyClicks(other->lineEdit(), "x");
    QCOMPARE(other->text(), QString("x"));
}

QTEST_MAIN(TestLabeledEdit)
#include "tst_labelededit.moc"
