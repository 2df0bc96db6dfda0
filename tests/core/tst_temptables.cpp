// Temporary report tables: the statements built and what they do on an embedded cloud
// control database.

#include "support/ModalResponder.h"
#include "support/TestEnvironment.h"

#include "core/Globals.h"
#include "core/TempTables.h"
#include "data/DataModules.h"

#include <QTest>

#include <memory>

using crv::test::ModalResponder;

class TestTempTables : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noColumnsGivesRecIdAlone();
    void columnTexts_data();
    void columnTexts();
    void blanksTrimmedInCreateAndDrop();
    void createInsertAndReadBack();
    void lowerCaseCodeRefusedAlike();

private:
    static QString recIdColumn()
    {
        return "[RecID]" + QString(18, ' ') + "int IDENTITY(1, 1) NOT NULL, ";
    }
    std::unique_ptr<crv::test::TestEnvironment> m_env;
};

void TestTempTables::init()
{
    m_env = std::make_unique<crv::test::TestEnvironment>();
    QVERIFY2(m_env->isValid(), qPrintable(m_env->error()));
    QVERIFY(m_env->createDatabase(EmbeddedServer::ControlDb,
                                  crv::sql::SchemaKind::CloudControl));
    QVERIFY2(m_env->connectRemote(EmbeddedServer::ControlDb), qPrintable(m_env->error()));
}

void TestTempTables::cleanup()
{
    gData.CloseDB_Remote();
    m_env.reset();
}

void TestTempTables::noColumnsGivesRecIdAlone()
{
    ModalResponder modal;
    BeginTempTable("##tmp_T1_");
    QVERIFY(CreateTempTable());
    QCOMPARE(gTempTableSQL, "CREATE TABLE [dbo].[##tmp_T1_] (" + recIdColumn().trimmed()
                                .chopped(1) + ")");
    QVERIFY(modal.shown().isEmpty());
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM ##tmp_T1_", &gData.RemoteDB).toInt(), 0);
}

void TestTempTables::columnTexts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("C uses its size") << "C" << 30 << "nvarchar(30) NOT NULL ,";
    QTest::newRow("X ignores size") << "X" << 30 << "nvarchar(max) NOT NULL ,";
    QTest::newRow("F ignores size") << "F" << 9 << "float DEFAULT 0 NOT NULL, ";
    QTest::newRow("M ignores size") << "M" << 9 << "money DEFAULT 0 NOT NULL, ";
    QTest::newRow("I ignores size") << "I" << 9 << "int DEFAULT 0 NOT NULL, ";
    QTest::newRow("P ignores size") << "P" << 9 << "Image, ";
    QTest::newRow("lower case has no type") << "c" << 30 << "";
}

void TestTempTables::columnTexts()
{
    QFETCH(QString, code);
    QFETCH(int, size);
    QFETCH(QString, text);
    ModalResponder modal;
    BeginTempTable("##tmp_T2_");
    AddTempTableColumn("Col", code, size);
    QCOMPARE(gTempTableSQL, "CREATE TABLE [dbo].[##tmp_T2_] (" + recIdColumn() + "[Col]  " + text);
}

void TestTempTables::blanksTrimmedInCreateAndDrop()
{
    ModalResponder modal;
    BeginTempTable("  ##tmp_T3_  ");
    AddTempTableColumn("Name", "C", 10);
    QVERIFY(CreateTempTable());
    QVERIFY(gTempTableSQL.startsWith("CREATE TABLE [dbo].[##tmp_T3_] ("));
    QVERIFY(gTempTableSQL.endsWith("[Name]  nvarchar(10) NOT NULL )"));
    QVERIFY(m_env->exec("INSERT INTO ##tmp_T3_ (Name) VALUES ('a')", &gData.RemoteDB));
    // A blank-padded name drops the same table.
    QVERIFY(DropTempTable(" ##tmp_T3_ "));
    QVERIFY(!m_env->exec("SELECT * FROM ##tmp_T3_", &gData.RemoteDB));
    QVERIFY(modal.shown().isEmpty());
}

void TestTempTables::createInsertAndReadBack()
{
    ModalResponder modal;
    const QString name = TempTableName("VWYN290");
    for (int round = 0; round < 2; ++round) {
        // The second round drops the filled table and starts empty.
        BeginTempTable(name);
        AddTempTableColumn("ReleaseID", "I", 0);
        AddTempTableColumn("Version", "C", 20);
        AddTempTableColumn("Rate", "F", 0);
        AddTempTableColumn("Amount", "M", 0);
        AddTempTableColumn("Notes", "X", 0);
        AddTempTableColumn("Picture", "P", 0);
        QVERIFY(CreateTempTable());
        QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM " + name, &gData.RemoteDB).toInt(), 0);
        QVERIFY(m_env->exec("INSERT INTO " + name + " (ReleaseID, Version, Notes) VALUES"
                            " (12, N'1.2.3', N'line one\r\nline two')", &gData.RemoteDB));
    }
    crv::sql::Query q(&gData.RemoteDB);
    q.setSql("SELECT * FROM " + name + " WITH (NOLOCK)");
    QVERIFY2(q.open(), qPrintable(q.lastError()));
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldInt("RecID"), 1);
    QCOMPARE(q.fieldInt("ReleaseID"), 12);
    QCOMPARE(q.fieldStr("Version"), QString("1.2.3"));
    QCOMPARE(q.fieldDouble("Rate"), 0.0);
    QCOMPARE(q.fieldStr("Notes"), QString("line one\r\nline two"));
    QVERIFY(modal.shown().isEmpty());
}

void TestTempTables::lowerCaseCodeRefusedAlike()
{
    ModalResponder modal;
    modal.expect("QMessageBox").click("OK");
    BeginTempTable("##tmp_T4_");
    AddTempTableColumn("Good", "I", 0);
    AddTempTableColumn("Bad", "i", 0);
    QVERIFY(!CreateTempTable());
    QCOMPARE(modal.shown().size(), 1);
    QCOMPARE(modal.shown().at(0).title, QString("Error"));
    QCOMPARE(modal.shown().at(0).field("text"),
             QString("SQL Error\nColumn [Bad] of the temporary table has no type."));
    QVERIFY(!m_env->exec("SELECT * FROM ##tmp_T4_", &gData.RemoteDB));
}

QTEST_MAIN(TestTempTables)
#include "tst_temptables.moc"
