// Every registered list screen's maintenance screen is built against the embedded schema of
// its database: a field or statement column the table lacks, a key field that is not a field
// or a column that nothing writes fails here.

#include "support/TestEnvironment.h"

#include "app/Screen.h"
#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

#include <QTest>

#include <memory>
#include <stdexcept>

class TestScreenSpecs : public QObject
{
    Q_OBJECT

private slots:
    void everyMaintenanceScreenFitsItsTable();
};

void TestScreenSpecs::everyMaintenanceScreenFitsItsTable()
{
    RegisterAllScreens();
    crv::test::TestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(env.createDatabase("CRVSPECS", crv::sql::SchemaKind::Company));
    QVERIFY(env.connectCompany("CRVSPECS"));
    QVERIFY(env.createDatabase("CRVCLOUD", crv::sql::SchemaKind::CloudControl));
    QVERIFY(env.connectRemote("CRVCLOUD"));
    gCurrentSuite = "CORVANE";

    QStringList faults;
    int checked = 0;
    for (const QString &code : RegisteredScreenCodes()) {
        std::unique_ptr<TScreen> screen(FindScreenEntry(code)->create());
        auto *list = dynamic_cast<TListScreen *>(screen.get());
        if (!list)
            continue;
        try {
            std::unique_ptr<TMaintScreen> maint(list->MakeMaintenance());
            if (!maint)
                continue;   // its second window is a child window, not a maintenance screen
            maint->xSuite = gCurrentSuite;
            maint->VerifyStatements();
            ++checked;
        } catch (const std::exception &e) {
            faults << code + QStringLiteral(": ") + QString::fromStdString(e.what());
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QVERIFY(checked > 0);
    qInfo("%d maintenance screens fit their tables", checked);
}

QTEST_MAIN(TestScreenSpecs)
#include "tst_screenspecs.moc"
