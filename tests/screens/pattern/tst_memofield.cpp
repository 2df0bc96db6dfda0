// A memo field's value: line breaks as CR LF (what the suite's programs read), read back in
// any form, and its maximum length counted as stored, whether typed or pasted.

#include "screens/pattern/FieldWidgets.h"
#include "screens/pattern/MaintScreen.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

class TestMemoField : public QObject
{
    Q_OBJECT

private slots:
    void lineBreaks_data();
    void lineBreaks();
    void maximumLength_data();
    void maximumLength();
    void unlimitedMemo();
    void longValueSetByTheProgram();
};

namespace {

std::unique_ptr<QWidget> makeMemo(int length)
{
    TFieldDef def{"memNotes", "Notes", TFieldDef::Kind::Memo, length, "", "Notes"};
    return std::unique_ptr<QWidget>(CreateFieldWidget(def, nullptr));
}

} // namespace

void TestMemoField::lineBreaks_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("value");
    QTest::newRow("CR LF") << "A\r\nB" << "A\nB" << "A\r\nB";
    QTest::newRow("LF") << "A\nB" << "A\nB" << "A\r\nB";
    QTest::newRow("CR") << "A\rB" << "A\nB" << "A\r\nB";
    QTest::newRow("blank line") << "A\r\n\r\nB\r\n" << "A\n\nB\n" << "A\r\n\r\nB\r\n";
    QTest::newRow("none") << "plain" << "plain" << "plain";
}

void TestMemoField::lineBreaks()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, value);
    auto memo = makeMemo(0);
    SetFieldValue(memo.get(), stored);
    QCOMPARE(static_cast<QPlainTextEdit *>(memo.get())->toPlainText(), shown);
    QCOMPARE(FieldValue(memo.get()), value);
}

void TestMemoField::maximumLength_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("value");
    // Limit 6: a line break counts two.
    QTest::newRow("typed to the end") << "" << 0 << "ABCDEFGH" << "ABCDEF";
    QTest::newRow("break counts two") << "AB" << 2 << "\r\nCDEF" << "AB\r\nCD";
    QTest::newRow("pasted in the middle") << "AEF" << 1 << "BCDXYZ" << "ABCDEF";
    QTest::newRow("break that does not fit") << "ABCDE" << 5 << "\r\nX" << "ABCDE";
    QTest::newRow("fits") << "AB" << 2 << "CD" << "ABCD";
    // Near the limit the paste is cut at its own end: what stood after the cursor stays.
    QTest::newRow("CR LF pasted before text") << "AB" << 1 << "X\r\nYZ" << "AX\r\nYB";
    QTest::newRow("CR LF first, text after") << "ABC" << 1 << "\r\n\r\nQ" << "A\r\nBC";
    // A surrogate pair goes whole or not at all.
    QTest::newRow("surrogate pair one place short")
        << "ABC" << 3 << QString::fromUtf8("DE\U0001F600") << "ABCDE";
    QTest::newRow("surrogate pair that fits") << "ABCD" << 4 << QString::fromUtf8("\U0001F600")
                                              << QString::fromUtf8("ABCD\U0001F600");
}

void TestMemoField::maximumLength()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, pasted);
    QFETCH(QString, value);
    auto widget = makeMemo(6);
    auto *memo = static_cast<QPlainTextEdit *>(widget.get());
    SetFieldValue(memo, before);
    QTextCursor c = memo->textCursor();
    c.setPosition(cursor);
    memo->setTextCursor(c);
    QApplication::clipboard()->setText(pasted);
    memo->paste();
    QCOMPARE(FieldValue(memo), value);
    // Typing at the end of a full memo adds nothing.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "QQQQQQQ");
    QVERIFY(MemoStoredLength(memo->toPlainText()) <= 6);
}

void TestMemoField::unlimitedMemo()
{
    auto widget = makeMemo(0);
    const QString text = QString(500, QLatin1Char('x')) + "\r\n" + QString(500, QLatin1Char('y'));
    QApplication::clipboard()->setText(text);
    static_cast<QPlainTextEdit *>(widget.get())->paste();
    QCOMPARE(FieldValue(widget.get()), text);
}

// A value set by the program over the limit is cut between whole characters: a release note
// of 2,047 letters and an emoji keeps the letters.
void TestMemoField::longValueSetByTheProgram()
{
    auto widget = makeMemo(2048);
    const QString letters(2047, QLatin1Char('a'));
    SetFieldValue(widget.get(), letters + QString::fromUtf8("\U0001F600"));
    QCOMPARE(FieldValue(widget.get()), letters);
    // Typed at the end: the emoji does not fit, a letter does.
    auto *memo = static_cast<QPlainTextEdit *>(widget.get());
    memo->moveCursor(QTextCursor::End);
    QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString::fromUtf8("\U0001F600"),
                        Qt::NoModifier);
    QCOMPARE(FieldValue(widget.get()), letters);
    QTest::keyClicks(memo, "bc");
    QCOMPARE(FieldValue(widget.get()), letters + "b");
}

QTEST_MAIN(TestMemoField)
#include "tst_memofield.moc"
