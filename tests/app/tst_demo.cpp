// The demo set-up as a new user meets it: crvWYN-demo in a data folder with a long path that
// holds a blank and letters beyond ASCII, then the program started through its log-in on what
// the demo made; and a demo run that fails at any step leaves nothing behind, keeps what was
// there before, and the next run succeeds and shows the new passwords.

#include "support/AppDriver.h"
#include "support/ModalResponder.h"

#include "app/main000.h"
#include "core/CloudControl.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "data/DataModules.h"
#include "platform/ui/OfficeStatusBar.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char *const kDatabases[] = {"CorvaneCommon", "CORVANEHQ", "CORVANEBR1", "CorvaneControl",
                                  "Corvane-CONFIG"};

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

/// A home of its own for the demo: the data folder (XDG_DATA_HOME/corvane) has a path of 200
/// characters with a blank and letters beyond ASCII; the machine configuration and the drive
/// root lie beside it.
class DemoHome
{
public:
    static constexpr int DataFolderLength = 200;

    DemoHome()
    {
        const QString start = m_root.path() + QStringLiteral("/Dätä Földer ");
        const int fill = DataFolderLength - int(start.size()) - int(qstrlen("/corvane"));
        m_dataHome = start + QString(fill, u'x');
        QDir().mkpath(m_dataHome); // the user's data home exists; the demo makes the rest
    }

    bool isValid() const { return m_root.isValid(); }
    QString root() const { return m_root.path(); }
    QString dataHome() const { return m_dataHome; }
    QString dataFolder() const { return m_dataHome + QStringLiteral("/corvane"); }
    QString server() const { return dataFolder() + QStringLiteral("/server"); }
    QString config() const { return root() + QStringLiteral("/Cönfig/MSHelp16.cnf"); }
    QString settings() const { return root() + QStringLiteral("/Cönfig/crvWYN.conf"); }
    QString drive() const { return root() + QStringLiteral("/Drïve"); }
    QString database(const char *name) const
    {
        return server() + u'/' + QLatin1String(name) + QStringLiteral(".db");
    }

    QList<QPair<QByteArray, QByteArray>> variables() const
    {
        return {{"CRVWYN_CONFIG", config().toUtf8()},
                {"XDG_DATA_HOME", dataHome().toUtf8()},
                {"CORVANE_DRIVE", drive().toUtf8()}};
    }

    struct Result
    {
        int code = -1;
        QString out;
        QString err;
    };

    /// Runs crvWYN-demo; failStep: its test hook (a step number or "last").
    Result run(const QString &failStep = QString()) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto &[name, value] : variables())
            env.insert(QString::fromLatin1(name), QString::fromUtf8(value));
        env.remove(QStringLiteral("CRVWYN_DEMO_FAIL_STEP"));
        if (!failStep.isEmpty())
            env.insert(QStringLiteral("CRVWYN_DEMO_FAIL_STEP"), failStep);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(CRV_DEMO_PROGRAM), {});
        Result r;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            r.err = QStringLiteral("crvWYN-demo did not end");
            return r;
        }
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    /// Every file and folder below the root (hidden ones too), with a hash of each file.
    QStringList listing() const
    {
        QStringList entries;
        QDirIterator it(root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = QDir(root()).relativeFilePath(path);
            entries << (it.fileInfo().isDir() ? name + u'/'
                                              : name + u' ' + QString::fromLatin1(fileHash(path).toHex()));
        }
        entries.sort();
        return entries;
    }

private:
    QTemporaryDir m_root;
    QString m_dataHome;
};

/// The ordinary account's password as the demo shows it (empty when not shown).
QString shownPassword(const QString &out)
{
    static const QRegularExpression re(QStringLiteral("SETUP\\s+password\\s+(\\S+)"));
    return re.match(out).captured(1);
}

/// Sets the process's variables for a start of the program and restores them afterwards.
class ProcessVariables
{
public:
    explicit ProcessVariables(const QList<QPair<QByteArray, QByteArray>> &variables)
    {
        for (const auto &[name, value] : variables) {
            m_saved.append({name, qEnvironmentVariableIsSet(name.constData())
                                      ? std::optional<QByteArray>(qgetenv(name.constData()))
                                      : std::nullopt});
            qputenv(name.constData(), value);
        }
    }
    ~ProcessVariables()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }

private:
    QList<QPair<QByteArray, std::optional<QByteArray>>> m_saved;
};

} // namespace

class tst_Demo : public QObject
{
    Q_OBJECT

private slots:
    void longDataFolderStartsThroughLogIn();
    void failedRunLeavesNothing_data();
    void failedRunLeavesNothing();
    void failedRunKeepsWhatWasThere();
};

void tst_Demo::longDataFolderStartsThroughLogIn()
{
    DemoHome home;
    QVERIFY(home.isValid());
    QCOMPARE(home.dataFolder().size(), DemoHome::DataFolderLength);
    QVERIFY(home.dataFolder().contains(u' ') && home.dataFolder().contains(u'ä'));

    const DemoHome::Result demo = home.run();
    QVERIFY2(demo.code == 0, qPrintable(demo.err));
    const QString password = shownPassword(demo.out);
    QVERIFY2(!password.isEmpty(), qPrintable(demo.out));

    // The program as scripts/run starts it on what the demo made, through the log-in.
    const ProcessVariables variables(home.variables());
    crv::test::AppDriver driver;
    crv::test::ModalResponder modal;
    QVERIFY(driver.StartAndLogIn(modal, QStringLiteral("SETUP"), password));
    QCOMPARE(gLoginUser, QStringLiteral("SETUP"));
    QCOMPARE(gExePath, home.dataFolder() + u'/');
    QVERIFY(cData.CorvaneCommon.isOpen());
    QCOMPARE(cData.CorvaneCommon.server(), QStringLiteral("sqlite:") + home.server());
    auto *bar = driver.Main()->findChild<crv::ui::OfficeStatusBar *>(QStringLiteral("StatusBar1"));
    QVERIFY(bar);
    QCOMPARE(bar->panelText(5), QStringLiteral("Database : CorvaneCommon"));

    // The cloud control database through the control row, as the cloud screens reach it.
    TCloudControlOptions options;
    options.program = QStringLiteral("VWYN190");
    TCloudServer cloud;
    QVERIFY(ConnectCloudControl(options, cloud));
    QVERIFY(cloud.sCloudHost.size() <= 50);
    QCOMPARE(gData.RemoteDB.server(), QStringLiteral("sqlite:") + home.server());
    QCOMPARE(gData.RemoteDB.databaseName(), QStringLiteral("CorvaneControl"));
    ReleaseCloudControl(nullptr);

    // A company database through its row.
    crv::sql::Query row(&cData.CorvaneCommon);
    row.setSql(QStringLiteral("SELECT [DBHost], [DBDBase], [DBUser], [DBPswd], [DBConnector]"
                              " FROM vcSettings WHERE [DBDBase] = N'CORVANEHQ'"));
    QVERIFY2(row.open(), qPrintable(row.lastError()));
    QCOMPARE(row.recordCount(), 1);
    QVERIFY(gData.ConnectDB_CRV(row.fieldStr("DBConnector"), row.fieldStr("DBHost"),
                                row.fieldStr("DBDBase"), row.fieldStr("DBUser"),
                                row.fieldStr("DBPswd"), QStringLiteral("N")));
    QCOMPARE(gData.Corvane.server(), QStringLiteral("sqlite:") + home.server());
    gData.Disconnect_CRV();
}

void tst_Demo::failedRunLeavesNothing_data()
{
    QTest::addColumn<QString>("failStep");
    QTest::addColumn<QString>("failure");

    // A first run in an empty home has eleven steps.
    QTest::newRow("the first step") << "1" << "step 1 of 11 failed: create the folders";
    QTest::newRow("the settings file") << "2" << "step 2 of 11 failed: write the settings file";
    QTest::newRow("a database") << "5" << "step 5 of 11 failed: create the database CORVANEBR1";
    QTest::newRow("the resource folder") << "8" << "step 8 of 11 failed: create the resource folder";
    QTest::newRow("moving the databases") << "9" << "step 9 of 11 failed: move the databases";
    QTest::newRow("the last step")
        << "last" << "step 11 of 11 failed: write the machine configuration file";
}

void tst_Demo::failedRunLeavesNothing()
{
    QFETCH(QString, failStep);
    QFETCH(QString, failure);
    DemoHome home;
    QVERIFY(home.isValid());
    const QStringList before = home.listing();

    const DemoHome::Result failed = home.run(failStep);
    QCOMPARE(failed.code, 1);
    QVERIFY2(failed.err.contains(failure), qPrintable(failed.err));
    QVERIFY2(failed.err.contains("nothing was set up") && failed.err.contains("run crvWYN-demo again"),
             qPrintable(failed.err));
    // No password that never took effect.
    QVERIFY2(shownPassword(failed.out).isEmpty(), qPrintable(failed.out));
    QCOMPARE(home.listing(), before);

    // The next run starts clean and shows the passwords of the accounts it wrote.
    const DemoHome::Result again = home.run();
    QVERIFY2(again.code == 0, qPrintable(again.err));
    const QString password = shownPassword(again.out);
    QVERIFY2(!password.isEmpty(), qPrintable(again.out));
    TSettings settings;
    QString error;
    QVERIFY2(settings.Load(home.settings(), &error), qPrintable(error));
    QVERIFY(settings.VerifyPassword(QStringLiteral("SETUP"), password));
    QVERIFY(QFileInfo(home.config()).isFile());
    for (const char *name : kDatabases)
        QVERIFY2(QFileInfo(home.database(name)).isFile(), name);
    QVERIFY(QFileInfo(home.drive() + QStringLiteral("/Corvane/DBMods/DBResources")).isDir());
    // Nothing of the scratch folders is left.
    for (const QString &entry : home.listing())
        QVERIFY2(!entry.contains(QStringLiteral(".crvWYN-demo-")), qPrintable(entry));
}

void tst_Demo::failedRunKeepsWhatWasThere()
{
    // A set-up that lost its machine configuration and a company database: a failed run
    // removes only what it made.
    DemoHome home;
    QVERIFY(home.isValid());
    const DemoHome::Result first = home.run();
    QVERIFY2(first.code == 0, qPrintable(first.err));
    QVERIFY(QFile::remove(home.config()));
    QVERIFY(QFile::remove(home.database("CORVANEHQ")));
    const QStringList before = home.listing();

    const DemoHome::Result failed = home.run(QStringLiteral("last"));
    QCOMPARE(failed.code, 1);
    QVERIFY2(failed.err.contains("step 5 of 5 failed: write the machine configuration file"),
             qPrintable(failed.err));
    QCOMPARE(home.listing(), before);

    const DemoHome::Result again = home.run();
    QVERIFY2(again.code == 0, qPrintable(again.err));
    QVERIFY2(again.out.contains("Settings file kept: ") && again.out.contains("--account CODE"),
             qPrintable(again.out));
    QVERIFY(again.out.contains("Database kept: CorvaneCommon"));
    QVERIFY(again.out.contains("Database created: CORVANEHQ"));
    QVERIFY(shownPassword(again.out).isEmpty());
    QVERIFY(QFileInfo(home.config()).isFile());
    QVERIFY(QFileInfo(home.database("CORVANEHQ")).isFile());
}

QTEST_MAIN(tst_Demo)
#include "tst_demo.moc"
