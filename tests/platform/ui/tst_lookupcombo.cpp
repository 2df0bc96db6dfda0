#include "platform/ui/LookupCombo.h"

#include "core/CommonRoutines.h"

#include <QSignalSpy>
#include <QtTest>

using crv::ui::LookupCombo;

class TstLookupCombo : public QObject
{
    Q_OBJECT
private slots:
    void itemsAndCodes();
    void programmaticSelectionIsSilent();
    void userChoiceArrivesThroughActivated();
};

void TstLookupCombo::itemsAndCodes()
{
    LookupCombo combo;
    combo.addItem(QStringLiteral("*ALL* - "));
    combo.addLookupItem(QStringLiteral("CORVANE"), QStringLiteral("Corvane Suite"));
    combo.addLookupItem(QStringLiteral("GL"), QStringLiteral("Ledger - main"));
    QCOMPARE(combo.itemText(1), QStringLiteral("CORVANE - Corvane Suite"));
    QCOMPARE(combo.codeAt(0), QStringLiteral("*ALL*"));
    QCOMPARE(combo.codeAt(2), QStringLiteral("GL"));
    QCOMPARE(combo.descriptionAt(2), QStringLiteral("Ledger - main"));
    QCOMPARE(combo.codeAt(9), QString());
    QCOMPARE(combo.indexOfCode(QStringLiteral(" GL ")), 2);
    QCOMPARE(combo.indexOfCode(QStringLiteral("gl")), -1);
    QVERIFY(!combo.selectCode(QStringLiteral("XX")));

    // A code that holds "-" itself is kept whole, in the combo and through ComboIndexOf.
    combo.addLookupItem(QStringLiteral("CARD-FEES"), QStringLiteral("Card fees"));
    QCOMPARE(combo.codeAt(3), QStringLiteral("CARD-FEES"));
    QCOMPARE(combo.descriptionAt(3), QStringLiteral("Card fees"));
    QCOMPARE(combo.indexOfCode(QStringLiteral("CARD-FEES")), 3);
    QCOMPARE(ComboIndexOf(QStringLiteral("CARD-FEES"), &combo, 1), 3);
    QCOMPARE(ComboIndexOf(QStringLiteral("CARD"), &combo, 1), -1);
    QCOMPARE(ComboIndexOf(QStringLiteral("*ALL*"), &combo, 1), 0);
}

void TstLookupCombo::programmaticSelectionIsSilent()
{
    LookupCombo combo;
    QSignalSpy activated(&combo, &QComboBox::activated);
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    combo.addLookupItem(QStringLiteral("A"), QStringLiteral("First"));
    combo.addLookupItem(QStringLiteral("B"), QStringLiteral("Second"));
    QVERIFY(combo.selectCode(QStringLiteral("B")));
    QCOMPARE(combo.currentCode(), QStringLiteral("B"));
    combo.selectIndex(0);
    combo.clearItems();
    QCOMPARE(combo.currentCode(), QString());
    QCOMPARE(activated.size(), 0);
    QCOMPARE(changed.size(), 0);
}

void TstLookupCombo::userChoiceArrivesThroughActivated()
{
    LookupCombo combo;
    combo.addLookupItem(QStringLiteral("A"), QStringLiteral("First"));
    combo.addLookupItem(QStringLiteral("B"), QStringLiteral("Second"));
    combo.selectIndex(0);
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    QSignalSpy activated(&combo, &QComboBox::activated);
    QTest::keyClick(&combo, Qt::Key_Down);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.first().first().toInt(), 1);
    QCOMPARE(combo.currentCode(), QStringLiteral("B"));
}

QTEST_MAIN(TstLookupCombo)
#include "tst_lookupcombo.moc"
