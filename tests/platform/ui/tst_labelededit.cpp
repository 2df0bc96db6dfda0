// Labelled edits and Y/N check boxes driven by keys: kinds, maximum length, suffix,
// Tab skipping and the read-only colour.
#include "platform/ui/CheckEdit.h"
#include "platform/ui/LabeledEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTextBoundaryFinder>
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
    void pasteGoesInAsOneLine_data();
    void pasteGoesInAsOneLine();
    void limitKeepsWholeCharacters_data();
    void limitKeepsWholeCharacters();
    void upperCasePasteIsOneUndoStep();
    void pasteNearTheLimitKeepsTheTextAfterTheCursor_data();
    void pasteNearTheLimitKeepsTheTextAfterTheCursor();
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
    // The line end at the end of the paste (a copied line) goes; the one inside is a blank.
    QTest::newRow("CR LF inside") << int(Kind::Text) << 30 << "host0" << 4 << "1\r\nhost2\r\n"
                                  << "host1 host20";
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

namespace {

enum class PasteBy { CtrlV, ShiftInsert, Menu };

// Pastes the clipboard's text into a labelled edit as a user does.
void pasteInto(LabeledEdit *edit, const QString &text, PasteBy by)
{
    QApplication::clipboard()->setText(text);
    QLineEdit *line = edit->lineEdit();
    switch (by) {
    case PasteBy::CtrlV:
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        break;
    case PasteBy::ShiftInsert:
        QTest::keyClick(line, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case PasteBy::Menu: {
        const QPoint at(4, line->height() / 2);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, line->mapToGlobal(at));
        QApplication::sendEvent(line, &menuEvent);
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY2(menu, "no context menu");
        QAction *paste = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text().startsWith(QLineEdit::tr("&Paste")))
                paste = action;
        }
        QVERIFY2(paste, "no Paste in the context menu");
        paste->trigger();
        menu->close();
        break;
    }
    }
}

LabeledEdit *shownEdit(QWidget *window, Kind kind, int maxLength, const QString &start)
{
    auto *layout = new QVBoxLayout(window);
    auto *edit = new LabeledEdit("Field", kind, maxLength, window);
    layout->addWidget(edit);
    edit->setText(start);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    edit->setFocus();
    return edit;
}

} // namespace

// kind, limit, text and cursor before, pasted text, text after, password field
void TestLabeledEdit::pasteGoesInAsOneLine_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("password");
    QTest::newRow("a copied cell: its line end goes") << int(Kind::Text) << 30 << "" << 0
                                                      << "Bergsig\r\n" << "Bergsig" << false;
    QTest::newRow("password: inner breaks blanks, the last one goes")
        << int(Kind::Text) << 250 << "" << 0 << "ab\r\ncd\n" << "ab cd" << true;
    QTest::newRow("a number with its line end, into digits") << int(Kind::Digits) << 10 << "" << 0
                                                             << "5000\n" << "5000" << false;
    QTest::newRow("a number inside a number") << int(Kind::Digits) << 10 << "12" << 1
                                              << "50\r\n" << "1502" << false;
    QTest::newRow("upper case, two line ends at the end") << int(Kind::UpperCase) << 30 << "X" << 1
                                                          << "ab\rcd\r\n\n" << "XAB CD" << false;
    QTest::newRow("only a line end: nothing goes in") << int(Kind::Text) << 30 << "abc" << 1
                                                      << "\r\n" << "abc" << false;
    QTest::newRow("letters into digits: refused") << int(Kind::Digits) << 10 << "12" << 2
                                                  << "5a\n" << "12" << false;
}

// A paste goes in as the one line shows it, by Ctrl+V, Shift+Insert or the context menu alike;
// the caret ends after what went in and Ctrl+Z takes the paste back in one step.
void TestLabeledEdit::pasteGoesInAsOneLine()
{
    QFETCH(int, kind);
    QFETCH(int, maxLength);
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    QFETCH(bool, password);
    for (const PasteBy by : {PasteBy::CtrlV, PasteBy::ShiftInsert, PasteBy::Menu}) {
        QWidget window;
        LabeledEdit *edit = shownEdit(&window, Kind(kind), maxLength, start);
        QVERIFY(edit);
        if (password)
            edit->lineEdit()->setEchoMode(QLineEdit::Password);
        edit->lineEdit()->setCursorPosition(cursor);
        pasteInto(edit, pasted, by);
        QCOMPARE(edit->text(), expected);
        const int grown = int(expected.size() - start.size());
        QCOMPARE(edit->lineEdit()->cursorPosition(), cursor + grown);
        if (grown > 0 && !password) {
            QTest::keyClick(edit->lineEdit(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(edit->text(), start);
        }
    }
}

// kind, limit, text before (cursor at its end), what goes in and how, text after
void TestLabeledEdit::limitKeepsWholeCharacters_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("how");   // "type", "paste", "insert" (a drop)
    QTest::addColumn<QString>("expected");
    const QString face = QString::fromUtf8("\U0001F600");
    const QString eAcute = QString::fromUtf8("e\u0301");
    for (const char *how : {"type", "paste", "insert"}) {
        const QString h = QString::fromLatin1(how);
        QTest::addRow("%s: a surrogate pair one place short", how)
            << int(Kind::Text) << 5 << "" << "1234" + face << h << "1234";
        QTest::addRow("%s: a surrogate pair that fits", how)
            << int(Kind::Text) << 6 << "" << "1234" + face << h << "1234" + face;
        QTest::addRow("%s: a letter and its accent", how)
            << int(Kind::Text) << 5 << "abc" << "d" + eAcute << h << "abcd";
        QTest::addRow("%s: an upper-cased sharp s one place short", how)
            << int(Kind::UpperCase) << 5 << "CRV" << QString::fromUtf8("a\u00df") << h
            << "CRVA";
    }
    // Pasted words keep their start: the cut takes the end, never a letter inside.
    QTest::newRow("paste: upper-cased word at the limit")
        << int(Kind::UpperCase) << 10 << "CRV" << QString::fromUtf8("\u00dftra\u00dfe")
        << "paste" << "CRVSSTRASS";
    QTest::newRow("paste: the sharp s that does not fit goes whole")
        << int(Kind::UpperCase) << 9 << "CRV" << QString::fromUtf8("\u00dftra\u00dfe")
        << "paste" << "CRVSSTRA";
}

// A limit never keeps half a character: typed, pasted or dropped, what does not fit whole
// stays out.
void TestLabeledEdit::limitKeepsWholeCharacters()
{
    QFETCH(int, kind);
    QFETCH(int, maxLength);
    QFETCH(QString, start);
    QFETCH(QString, entered);
    QFETCH(QString, how);
    QFETCH(QString, expected);
    QWidget window;
    LabeledEdit *edit = shownEdit(&window, Kind(kind), maxLength, start);
    QVERIFY(edit);
    edit->lineEdit()->end(false);
    if (how == QLatin1String("paste")) {
        pasteInto(edit, entered, PasteBy::CtrlV);
    } else if (how == QLatin1String("insert")) {
        edit->lineEdit()->insert(entered);
    } else {
        // Key by key, as a keyboard sends them: a surrogate pair or an accent with its letter
        // comes as one key's text.
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, entered);
        qsizetype from = 0;
        for (qsizetype to = characters.toNextBoundary(); to > 0 && from < entered.size();
             to = characters.toNextBoundary()) {
            QTest::sendKeyEvent(QTest::Click, edit->lineEdit(), Qt::Key_unknown,
                                entered.mid(from, to - from), Qt::NoModifier);
            from = to;
        }
    }
    QCOMPARE(edit->text(), expected);
    for (const QChar c : edit->text())
        QVERIFY(!c.isSurrogate() || edit->text().contains(QString::fromUtf8("\U0001F600")));
}

// An upper-case edit takes a pasted "straße" as "STRASSE", the caret after it, and Ctrl+Z takes
// the paste back whole, without the typing before it; the same for a paste of several lines.
void TestLabeledEdit::upperCasePasteIsOneUndoStep()
{
    QWidget window;
    LabeledEdit *edit = shownEdit(&window, Kind::UpperCase, 30, "");
    QVERIFY(edit);
    QTest::keyClicks(edit->lineEdit(), "crv");
    pasteInto(edit, QString::fromUtf8("stra\u00dfe"), PasteBy::CtrlV);
    QCOMPARE(edit->text(), QString("CRVSTRASSE"));
    QCOMPARE(edit->lineEdit()->cursorPosition(), 10);
    QTest::keyClicks(edit->lineEdit(), "x");
    QCOMPARE(edit->text(), QString("CRVSTRASSEX"));
    QTest::keyClick(edit->lineEdit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString("CRVSTRASSE"));
    QTest::keyClick(edit->lineEdit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString("CRV"));
    QTest::keyClick(edit->lineEdit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString());
    // Over a selection, several lines: one step back to the text and its selection.
    edit->setText("ABCDEF");
    edit->lineEdit()->setSelection(2, 2);
    pasteInto(edit, "one\ntwo\n", PasteBy::CtrlV);
    QCOMPARE(edit->text(), QString("ABONE TWOEF"));
    QCOMPARE(edit->lineEdit()->cursorPosition(), 9);
    QTest::keyClick(edit->lineEdit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString("ABCDEF"));
    QCOMPARE(edit->lineEdit()->selectedText(), QString("CD"));
}

// limit, text, cursor, pasted text (with CR LF), text after
void TestLabeledEdit::pasteNearTheLimitKeepsTheTextAfterTheCursor_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    QTest::newRow("room for part of the first line") << 10 << "abcdef" << 2
                                                     << "XY\r\nZZZ\r\n" << "abXY Zcdef";
    QTest::newRow("room for the break only") << 9 << "abcdefgh" << 4 << "\r\n\r\nQ"
                                             << "abcd efgh";
    QTest::newRow("breaks before the cursor's place") << 12 << "0123456789" << 10
                                                      << "\r\nA\r\nB" << "0123456789 A";
    QTest::newRow("full: nothing goes in") << 6 << "abcdef" << 3 << "X\r\nY" << "abcdef";
}

// A paste of several lines near the limit is cut at its own end: the text after the cursor
// stays whole, in a one-line edit and in a memo alike.
void TestLabeledEdit::pasteNearTheLimitKeepsTheTextAfterTheCursor()
{
    QFETCH(int, maxLength);
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    QWidget window;
    LabeledEdit *edit = shownEdit(&window, Kind::Text, maxLength, start);
    QVERIFY(edit);
    edit->lineEdit()->setCursorPosition(cursor);
    pasteInto(edit, pasted, PasteBy::CtrlV);
    QCOMPARE(edit->text(), expected);
    QVERIFY(edit->text().endsWith(start.mid(cursor)));
    // Dropped (inserted by the program at the cursor): the same.
    edit->setText(start);
    edit->lineEdit()->setCursorPosition(cursor);
    edit->lineEdit()->insert(pasted);
    QCOMPARE(edit->text(), expected);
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
    for (const QString &other : {"N", "y", "", "YES", " Y", "x", "T", "y  "}) {
        box.setValue(other);
        QVERIFY2(!box.isChecked(), qPrintable(other));
    }
    // A flag is "Y", trailing blanks aside (a fixed-width column pads it).
    for (const QString &yes : {"Y", "Y ", "Y  "}) {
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
