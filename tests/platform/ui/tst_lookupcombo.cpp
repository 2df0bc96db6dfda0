#include "platform/ui/FixedCombo.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RadioGroup.h"

#include "core/CommonRoutines.h"

#include <QRadioButton>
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
    void storedChoiceInAnotherCase();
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

// A stored code that differs from a choice in letter case only chooses it ("t" is Text, "b"
// Branch); the exact code comes first; a code no choice has chooses none and is kept.
void TstLookupCombo::storedChoiceInAnotherCase()
{
    QComboBox types;
    types.addItems({"D - Date", "T - Text", "N - Numeric", "C - Combo"});
    QCOMPARE(LookupCombo::choiceIndex(&types, "t"), 1);
    QCOMPARE(LookupCombo::choiceIndex(&types, " c "), 3);
    QCOMPARE(LookupCombo::choiceIndex(&types, "x"), -1);
    QCOMPARE(LookupCombo::choiceIndex(&types, ""), -1);

    crv::ui::FixedCombo usage;
    usage.addFixedItem("s", "lower s");
    usage.addFixedItem("S", "SYSTEM PROCESS");
    usage.addFixedItem("N", "NUMBERING ONLY");
    usage.setCode("n");
    QCOMPARE(usage.currentIndex(), 2);
    QCOMPARE(usage.code(), QString("N"));
    usage.setCode("S");
    QCOMPARE(usage.currentIndex(), 1);
    usage.setCode("s");
    QCOMPARE(usage.currentIndex(), 0);
    usage.setCode("q");
    QCOMPARE(usage.currentIndex(), -1);
    QCOMPARE(usage.code(), QString("q"));

    crv::ui::RadioGroup type;
    QRadioButton *head = type.addButton("H", "Head Office", "rbDBTypeHQ");
    QRadioButton *branch = type.addButton("B", "Branch", "rbDBTypeBranch");
    type.setValue("b");
    QVERIFY(branch->isChecked());
    QCOMPARE(type.value(), QString("B"));
    type.setValue("h ");
    QVERIFY(head->isChecked());
    type.setValue("X");
    QVERIFY(!head->isChecked() && !branch->isChecked());
    QCOMPARE(type.value(), QString("X"));
}

QTEST_MAIN(TstLookupCombo)
#include "tst_lookupcombo.moc"
