// Two users on one row: another user's change or delete made between a maintenance window's
// read and its save (at the moment F10 writes) is never written over nor brought back. The
// window says what happened, writes nothing and stays open with what was typed; a change the
// window neither shows nor writes does not stop it. On the embedded engine and over the SQL
// Server path (ODBC, FreeTDS, the TDS test server), in change and delete mode.

#include "support/ModalResponder.h"
#include "support/RoundTrip.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"
#include "support/TdsServer.h"

#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/Modal.h"
#include "screens/pattern/MaintScreen.h"

#include <QDialog>
#include <QTest>

#include <memory>

using crv::test::ConcurrentWrite;
using crv::test::ModalResponder;
using Kind = TFieldDef::Kind;

namespace {

const char *const RaceTable =
    "CREATE TABLE tstRace (RecID int IDENTITY(1,1) NOT NULL PRIMARY KEY,"
    " Suite nvarchar(20) NOT NULL DEFAULT N'', Code nvarchar(6) NOT NULL DEFAULT N'',"
    " Name nvarchar(20) NOT NULL DEFAULT N'', Note nvarchar(10) NULL,"
    " Active nvarchar(1) NOT NULL DEFAULT N'', Cnt int NOT NULL DEFAULT 0,"
    " Other nvarchar(10) NULL)";

const QString &kChanged = crv::test::RowChangedText;
const QString &kGone = crv::test::RowGoneText;

TMaintSpec raceSpec()
{
    TMaintSpec s;
    s.code = "RACEA";
    s.title = "Race";
    s.table = "tstRace";
    s.keyField = "edCode";
    s.suiteColumn = "Suite";
    s.fields = {
        {"edCode", "Code", Kind::Upper, 6, "", "Code"},
        {"edName", "Name", Kind::Text, 20, "", "Name"},
        {"edNote", "Note", Kind::Text, 10, "", "Note"},
        {"chkActive", "Active", Kind::Check, 0, "Y", "Active"},
        {"edCnt", "Count", Kind::Digits, 9, "0", "Cnt"},
    };
    // Other: a column this window neither shows nor writes.
    return s;
}

} // namespace

class TestConcurrentSave : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void otherUsersWriteIsNotWrittenOver_data();
    void otherUsersWriteIsNotWrittenOver();
    void changeOfAColumnNotShownIsKept_data();
    void changeOfAColumnNotShownIsKept();
    void roundTripMeetsTheRaces();

private:
    /// Serves the common database as SQL Server (the TDS test server) when sqlServer.
    bool startEngine(bool sqlServer);
    int addRow(const QString &values);
    /// Every row of the table, by the file itself.
    crv::test::StoredRows rows() const;
    /// Opens the window in a mode on a row and runs act while it is shown.
    void open(int mode, int id, const std::function<void(TMaintScreen *)> &act);

    std::unique_ptr<TdsServer> m_tds;
    /// A second connection to the database file: the other user.
    std::unique_ptr<crv::sql::Connection> m_other;
};

void TestConcurrentSave::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite"), RaceTable}),
             qPrintable(StartError()));
    m_other = std::make_unique<crv::sql::Connection>("OtherUser");
    QVERIFY2(m_other->open(m_env->server()->connectionString(EmbeddedServer::CommonDb)),
             qPrintable(m_other->lastError()));
}

void TestConcurrentSave::cleanup()
{
    SetBeforeBatchHook({});
    m_other.reset();
    if (m_tds)
        cData.CloseDB_Common();
    m_tds.reset();
    Stop();
    crv::sql::Connection::setTlsSettings({});
}

bool TestConcurrentSave::startEngine(bool sqlServer)
{
    if (!sqlServer)
        return true;
    m_tds = std::make_unique<TdsServer>(m_env->server()->folder());
    m_tds->addSchema(RaceTable);
    if (!m_tds->start())
        return false;
    crv::sql::TlsSettings tls;
    tls.encryption = crv::sql::TlsSettings::Encryption::Off;
    crv::sql::Connection::setTlsSettings(tls);
    gCommonHost = m_tds->host();
    return cData.ConnectDB_Common()
           && cData.CorvaneCommon.engine() == crv::sql::Engine::SqlServer;
}

int TestConcurrentSave::addRow(const QString &values)
{
    if (!m_other->exec("INSERT INTO tstRace (Suite, Code, Name, Note, Active, Cnt, Other)"
                       " VALUES (" + values + ")"))
        return 0;
    QStringList columns;
    QList<QVariantList> rows;
    m_other->select("SELECT MAX(RecID) FROM tstRace", {}, columns, rows);
    return rows.value(0).value(0).toInt();
}

crv::test::StoredRows TestConcurrentSave::rows() const
{
    return crv::test::SelectedRows(m_other.get(),
                                   "SELECT RecID, Suite, Code, Name, Note, Active, Cnt, Other"
                                   " FROM tstRace ORDER BY RecID");
}

void TestConcurrentSave::open(int mode, int id, const std::function<void(TMaintScreen *)> &act)
{
    ModalResponder modal;
    modal.expect("RACEA").then([&](QDialog *d) {
        act(static_cast<TMaintScreen *>(d));
        if (d->isVisible())
            QTest::keyClick(d, Qt::Key_Escape);
    });
    auto *maint = new TMaintScreen(raceSpec());
    maint->setObjectName("RACEA");
    maint->xFunction = mode;
    maint->xRecID = id;
    maint->xSuite = "CORVANE";
    crv::ui::Modal::exec(maint);
    delete maint;
}

void TestConcurrentSave::otherUsersWriteIsNotWrittenOver_data()
{
    QTest::addColumn<bool>("sqlServer");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("note");      // Note as the row holds it when read
    QTest::addColumn<QString>("other");     // the other user's write, %1 the row
    QTest::addColumn<QString>("message");
    struct Write
    {
        const char *what;
        const char *note;
        const char *sql;
    };
    const QList<Write> writes = {
        // Two users on one suite: the first renamed it, the second unticks a flag only.
        {"rename", "NULL", "UPDATE tstRace SET Name = N'Renamed' WHERE RecID = %1"},
        // The collation calls these equal; the users do not.
        {"letter case", "NULL", "UPDATE tstRace SET Name = N'crvpos' WHERE RecID = %1"},
        {"trailing blank", "NULL", "UPDATE tstRace SET Name = N'CRVPOS ' WHERE RecID = %1"},
        {"NULL given a value", "NULL", "UPDATE tstRace SET Note = N'' WHERE RecID = %1"},
        {"value made NULL", "N'n'", "UPDATE tstRace SET Note = NULL WHERE RecID = %1"},
        {"number", "NULL", "UPDATE tstRace SET Cnt = 6 WHERE RecID = %1"},
        {"key field", "NULL", "UPDATE tstRace SET Code = N'P2' WHERE RecID = %1"},
        {"delete", "NULL", "DELETE FROM tstRace WHERE RecID = %1"},
    };
    for (bool sqlServer : {false, true}) {
        for (int mode : {2, 3}) {
            for (const Write &w : writes) {
                const QString name = QString("%1, %2 mode, %3")
                                         .arg(sqlServer ? "SQL Server" : "embedded",
                                              mode == 2 ? "change" : "delete", w.what);
                QTest::newRow(qPrintable(name))
                    << sqlServer << mode << QString(w.note) << QString(w.sql)
                    << (QLatin1String(w.what) == QLatin1String("delete") ? kGone : kChanged);
            }
        }
    }
}

// The window reads the row when it opens; the other user writes at the moment F10 saves.
void TestConcurrentSave::otherUsersWriteIsNotWrittenOver()
{
    QFETCH(bool, sqlServer);
    QFETCH(int, mode);
    QFETCH(QString, note);
    QFETCH(QString, other);
    QFETCH(QString, message);
    QVERIFY(startEngine(sqlServer));
    const int id = addRow(QString("'CORVANE', 'P1', 'CRVPOS', %1, 'Y', 5, NULL").arg(note));
    QVERIFY(addRow("'CORVANE', 'P3', 'CRVPOS', NULL, 'Y', 5, NULL") > id);
    crv::test::StoredRows left;
    open(mode, id, [&](TMaintScreen *m) {
        if (mode == 2)
            QTest::mouseClick(m->Field("chkActive"), Qt::LeftButton, {}, QPoint(8, 8));
        ConcurrentWrite write(m_other.get(), {other.arg(id)}, [&] { left = rows(); });
        const SaveAttempt save = PressSave(m);
        QVERIFY(write.Ran());
        QVERIFY2(write.Error().isEmpty(), qPrintable(write.Error()));
        QVERIFY2(save.stillOpen, "the save went through");
        QCOMPARE(save.status, message);
        QCOMPARE(save.kind, QString("Error"));
        QVERIFY(!m->Saved());
        if (mode == 2)
            QCOMPARE(m->Text("chkActive"), QString("N"));
    });
    QCOMPARE(rows(), left);
    if (sqlServer) {
        // The count was read in the write's own batch.
        bool inBatch = false;
        for (const TdsServer::Request &r : m_tds->statements())
            inBatch = inBatch || (r.text.contains(QStringLiteral(" tstRace "))
                                  && r.text.contains(QStringLiteral("@@ROWCOUNT")));
        QVERIFY(inBatch);
    }
}

void TestConcurrentSave::changeOfAColumnNotShownIsKept_data()
{
    QTest::addColumn<bool>("sqlServer");
    QTest::newRow("embedded") << false;
    QTest::newRow("SQL Server") << true;
}

// What the window neither shows nor writes is no conflict: the save goes through and the
// other user's value stays. A save with no other user goes through with one round trip.
void TestConcurrentSave::changeOfAColumnNotShownIsKept()
{
    QFETCH(bool, sqlServer);
    QVERIFY(startEngine(sqlServer));
    const int id = addRow("'CORVANE', 'P1', 'CRVPOS', NULL, 'Y', 5, NULL");
    open(2, id, [&](TMaintScreen *m) {
        type(m, "edNote", "typed");
        ConcurrentWrite write(m_other.get(),
                              {QString("UPDATE tstRace SET Other = N'theirs' WHERE RecID = %1")
                                   .arg(id)});
        const SaveAttempt save = PressSave(m);
        QVERIFY(write.Ran());
        QVERIFY2(!save.stillOpen, qPrintable(save.status));
    });
    QCOMPARE(rows(), QString("%1|CORVANE|P1|CRVPOS|typed|Y|5|theirs").arg(id));
    // No look-up of the row before the write: the write itself tells.
    if (sqlServer) {
        for (const TdsServer::Request &r : m_tds->statements())
            QVERIFY2(!r.text.contains(QStringLiteral("COUNT(*)")), qPrintable(r.text));
    }
    open(2, id, [&](TMaintScreen *m) {
        type(m, "edName", "X");
        QVERIFY(!PressSave(m).stillOpen);
    });
    QCOMPARE(rows(), QString("%1|CORVANE|P1|X|typed|Y|5|theirs").arg(id));
}

// The shared round-trip check puts the window through the races as well, on both engines.
void TestConcurrentSave::roundTripMeetsTheRaces()
{
    for (bool sqlServer : {false, true}) {
        if (sqlServer)
            QVERIFY(startEngine(true));
        const int id = addRow("'CORVANE', 'P1', 'CRVPOS', N'n', 'Y', 5, NULL");
        crv::test::RoundTripTarget target;
        target.db = &cData.CorvaneCommon;
        target.table = "tstRace";
        target.recId = id;
        target.openInMode = [this](int mode, int recId,
                                   const std::function<void(QWidget *)> &act) {
            open(mode, recId, [&](TMaintScreen *m) { act(m); });
        };
        target.openScreen = [&target](const std::function<void(QWidget *)> &act) {
            target.openInMode(2, target.recId, act);
        };
        const QStringList faults = crv::test::RunRoundTrip(target);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
}

QTEST_MAIN(TestConcurrentSave)
#include "tst_concurrentsave.moc"
