// crvbench: the performance figures of crvWYN, each against the engine's own floor.
//
//   crvbench run --work DIR [--runs N (3)] [--rows N] [--only P1,P2,P3,P4] --demo PATH --floor PATH
//
// "run" generates seeded data, then measures every figure several times, each measured run
// in a fresh process of its own (crvbench p1|p2|p3|p4 ...) next to its reference run in the
// same loop, and prints one line per figure: medians and their ratio.
#include "BenchData.h"

#include "support/AppDriver.h"
#include "support/TestEnvironment.h"

#include "app/Screen.h"
#include "app/ScreenRegistry.h"
#include "app/main000.h"
#include "core/Globals.h"
#include "core/ResourceFiles.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Modal.h"
#include "reporting/ReportFunctions.h"
#include "screens/control/vwyn250.h"
#include "screens/control/vwyn900.h"
#include "screens/pattern/ListScreen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr quint32 kSeed = 20261216;
const char *const kSuite = "CORVANE";

// ---- process facts -------------------------------------------------------------------------

qint64 rssBytes()
{
    // Freed blocks kept by the allocator are not memory the grid holds.
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

qint64 peakRssBytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

void result(const QString &line)
{
    std::fputs(qPrintable(QStringLiteral("RESULT ") + line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

[[noreturn]] void finish(int code)
{
    // A measured child leaves at once: tearing down a million rows is not part of any figure,
    // and its temporary folder belongs to the parent, which removes it.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

[[noreturn]] void die(const QString &text)
{
    std::fputs(qPrintable(QStringLiteral("crvbench: ") + text + QLatin1Char('\n')), stderr);
    finish(1);
}

// ---- dialogs ---------------------------------------------------------------------------------

/// Answers the dialogs of the measured paths as a user would; any other dialog is a failure.
class BenchModal : public crv::ui::ModalHook
{
public:
    BenchModal(const QString &user = QString(), const QString &password = QString())
        : m_user(user), m_password(password)
    {
        m_previous = crv::ui::Modal::setHook(this);
    }
    ~BenchModal() override { crv::ui::Modal::setHook(m_previous); }

    void shown(QDialog *dialog) override
    {
        if (is(dialog, "TfrmVWYN999")) {
            set(dialog, QStringLiteral("edUserCode"), m_user);
            set(dialog, QStringLiteral("edUserPswd"), m_password);
            click(dialog, QStringLiteral("btnOK"));
        } else if (is(dialog, "TfrmCMN004")) {
            click(dialog, QStringLiteral("btnYes"));
        } else if (is(dialog, "TfrmCMN003")) {
            click(dialog, QStringLiteral("btnClose"));
        } else {
            m_unexpected << QString::fromLatin1(dialog->metaObject()->className()) + " \""
                                + dialog->windowTitle() + "\"";
            dialog->reject();
        }
    }
    int deadlineMs() const override { return 600000; }
    QStringList unexpected() const { return m_unexpected; }

private:
    static bool is(QDialog *dialog, const char *className)
    {
        for (const QMetaObject *m = dialog->metaObject(); m; m = m->superClass())
            if (qstrcmp(m->className(), className) == 0)
                return true;
        return false;
    }
    static void set(QDialog *dialog, const QString &name, const QString &text)
    {
        QWidget *w = dialog->findChild<QWidget *>(name);
        auto *edit = qobject_cast<QLineEdit *>(w);
        if (!edit && w)
            edit = w->findChild<QLineEdit *>();
        if (edit)
            edit->setText(text);
    }
    static void click(QDialog *dialog, const QString &name)
    {
        if (auto *button = dialog->findChild<QPushButton *>(name))
            button->click();
        else
            dialog->reject();
    }

    QString m_user;
    QString m_password;
    QStringList m_unexpected;
    crv::ui::ModalHook *m_previous = nullptr;
};

// ---- measured children ---------------------------------------------------------------------

/// P1: the modules list opened through the dispatcher until its grid holds every row.
int childOpenList(const QString &host, int rows)
{
    RegisterAllScreens();
    crv::test::TestEnvironment env(host);
    if (!env.isValid())
        die(env.error());
    BenchModal modal;
    crv::test::AppDriver driver;
    driver.ShowMainWindow(TfrmMAIN000::TStartMode::Manual);
    QCoreApplication::processEvents();
    const qint64 before = rssBytes();
    const qint64 peakBefore = peakRssBytes();

    QElapsedTimer timer;
    timer.start();
    auto *list = dynamic_cast<TListScreen *>(
        driver.Open(QStringLiteral("VWYN040"), QStringLiteral("System Modules Master File")));
    if (!list)
        die(QStringLiteral("the modules list did not open"));
    while (list->Grid()->dataRowCount() < rows && timer.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const qint64 ms = timer.elapsed();
    if (list->Grid()->dataRowCount() != rows)
        die(QStringLiteral("the grid holds %1 rows").arg(list->Grid()->dataRowCount()));
    QCoreApplication::processEvents();
    const qint64 after = rssBytes();
    if (!modal.unexpected().isEmpty())
        die(QStringLiteral("unexpected dialog: ") + modal.unexpected().join(", "));
    result(QStringLiteral("ms=%1 rss=%2 peak=%3 table=%4")
               .arg(ms)
               .arg(after - before)
               .arg(peakRssBytes() - peakBefore)
               .arg(list->Grid()->table().memoryBytes()));
    finish(0);
}

/// P2: the resource-file export screen, "Export" answered Yes.
int childExport(const QString &host)
{
    RegisterAllScreens();
    crv::test::TestEnvironment env(host);
    if (!env.isValid())
        die(env.error());
    QDir().mkpath(ResourceFileWriter::resourceRoot());
    // The export is offered to the privileged user only.
    gLoginUser = crv::test::TestEnvironment::AdminCode;
    gCurrentSuite = QLatin1String(kSuite);
    BenchModal modal;
    crv::test::AppDriver driver;
    driver.ShowMainWindow(TfrmMAIN000::TStartMode::Manual);
    auto *screen = dynamic_cast<TfrmVWYN250 *>(
        driver.Open(QStringLiteral("VWYN250"), QStringLiteral("Resource Files")));
    if (!screen)
        die(QStringLiteral("the export screen did not open"));
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    screen->dxExportClick();
    const qint64 ms = timer.elapsed();
    if (!modal.unexpected().isEmpty())
        die(QStringLiteral("unexpected dialog: ") + modal.unexpected().join(", "));
    if (!screen->StatusText().contains(QLatin1String("Resource Files Exported")))
        die(QStringLiteral("export not complete: ") + screen->StatusText());
    const QString file = ResourceFileWriter::resourceRoot() + QLatin1String(kSuite)
                         + QStringLiteral("/vcModules.TXT");
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        die(QStringLiteral("no file ") + file);
    qint64 lines = 0;
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(1 << 20);
        lines += chunk.count('\n');
    }
    result(QStringLiteral("ms=%1 bytes=%2 lines=%3").arg(ms).arg(f.size()).arg(lines));
    finish(0);
}

/// P3: the sync window, "Sync.ALL" of the transaction types into every listed database.
int childSync(const QString &host, int databases)
{
    RegisterAllScreens();
    crv::test::TestEnvironment env(host);
    if (!env.isValid())
        die(env.error());
    BenchModal modal;
    TfrmVWYN900 window;
    window.xSuite = QLatin1String(kSuite);
    window.SetTableName(QStringLiteral("vcSysTxTp"));
    window.show();
    QCoreApplication::processEvents();
    if (window.Grid()->rowCount() != databases)
        die(QStringLiteral("the sync window lists %1 databases").arg(window.Grid()->rowCount()));

    QElapsedTimer timer;
    timer.start();
    window.dxSyncALLClick();
    const qint64 ms = timer.elapsed();
    if (!window.LastFailures().isEmpty())
        die(QStringLiteral("sync failures: ") + window.LastFailures().join("; "));
    if (!modal.unexpected().isEmpty())
        die(QStringLiteral("unexpected dialog: ") + modal.unexpected().join(", "));
    result(QStringLiteral("ms=%1").arg(ms));
    finish(0);
}

/// P4: the program's own start-up (as main() does it), the log-in answered; "ready" once
/// the main window is usable.
int childStart(int argc, char *argv[])
{
    RegisterReportFunctions();
    crv::ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("crvWYN"));
    QApplication::setApplicationDisplayName(QStringLiteral("CORVANE : Software Setup Module"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/app/crest.png")));
    RegisterAllScreens();
    BenchModal modal(qEnvironmentVariable("CRVBENCH_USER"),
                     qEnvironmentVariable("CRVBENCH_PASSWORD"));

    auto *mainWindow = new TfrmMAIN000;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        using R = TfrmMAIN000::TStartResult;
        const R state = mainWindow->StartResult();
        if (state == R::NotRun || state == R::Running)
            return;
        if (state != R::Started || !modal.unexpected().isEmpty())
            die(QStringLiteral("start-up ended with %1 %2")
                    .arg(int(state))
                    .arg(modal.unexpected().join(", ")));
        std::fputs("ready\n", stdout);
        finish(0);
    });
    poll.start(0);
    mainWindow->showMaximized();
    return app.exec();
}

// ---- the runner ------------------------------------------------------------------------------

struct Options
{
    QString work;
    QString demo;
    QString floor;
    QString sqlite3 = QStringLiteral("sqlite3");
    QString self;
    int runs = 3;
    int rows = 1000000;
    int databases = 50;
    int types = 1000;
    QStringList only;
};

struct Run
{
    qint64 ms = -1;
    QMap<QString, qint64> values;
    QByteArray out;
};

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

void say(const QString &text)
{
    out() << text << Qt::endl;
}

[[noreturn]] void stop(const QString &text)
{
    out().flush();
    std::fputs(qPrintable(QStringLiteral("crvbench: ") + text + QLatin1Char('\n')), stderr);
    std::exit(1);
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

class Runner
{
public:
    explicit Runner(const Options &o) : m_o(o) {}

    /// Runs a program to its end; stdout goes to a file when given. The wall time is measured
    /// from start to exit.
    Run exec(const QString &program, const QStringList &args, const QString &stdoutFile = {},
             const QString &stdinFile = {}, const QStringList &env = {})
    {
        QProcess p;
        setUp(p, env);
        if (!stdoutFile.isEmpty())
            p.setStandardOutputFile(stdoutFile);
        if (!stdinFile.isEmpty())
            p.setStandardInputFile(stdinFile);
        QElapsedTimer t;
        t.start();
        p.start(program, args);
        if (!p.waitForStarted(30000))
            stop(program + QStringLiteral(": ") + p.errorString());
        p.waitForFinished(-1);
        Run r;
        r.ms = t.elapsed();
        r.out = p.readAllStandardOutput();
        check(p, program, args);
        parse(r);
        cleanTemp();
        return r;
    }

    /// Runs a program until it prints "ready"; the time to that line is measured.
    Run untilReady(const QString &program, const QStringList &args, const QStringList &env = {})
    {
        QProcess p;
        setUp(p, env);
        QElapsedTimer t;
        t.start();
        p.start(program, args);
        Run r;
        while (!r.out.contains("ready\n")) {
            if (!p.waitForReadyRead(60000))
                break;
            r.out += p.readAllStandardOutput();
        }
        r.ms = t.elapsed();
        p.waitForFinished(60000);
        if (!r.out.contains("ready\n"))
            stop(program + QStringLiteral(" never became ready: ")
                 + QString::fromLocal8Bit(r.out + p.readAllStandardError()));
        cleanTemp();
        return r;
    }

    Run child(const QStringList &args, const QStringList &env = {})
    {
        return exec(m_o.self, args, {}, {}, env);
    }

    /// Output of a sqlite3 query on a database file.
    QString sqliteValue(const QString &db, const QString &sql)
    {
        QProcess p;
        p.start(m_o.sqlite3, {db, sql});
        p.waitForFinished(-1);
        check(p, m_o.sqlite3, {db, sql});
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    QString temp() const { return m_o.work + QStringLiteral("/tmp"); }

private:
    void setUp(QProcess &p, const QStringList &env)
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("TMPDIR"), temp());
        for (const QString &pair : env)
            e.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        QDir().mkpath(temp());
    }
    void check(QProcess &p, const QString &program, const QStringList &args)
    {
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            stop(program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ")
                 + QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
    }
    static void parse(Run &r)
    {
        for (const QByteArray &line : r.out.split('\n')) {
            if (!line.startsWith("RESULT "))
                continue;
            for (const QByteArray &pair : line.mid(7).split(' ')) {
                const qsizetype eq = pair.indexOf('=');
                if (eq > 0)
                    r.values.insert(QString::fromLatin1(pair.left(eq)), pair.mid(eq + 1).toLongLong());
            }
        }
    }
    void cleanTemp() { QDir(temp()).removeRecursively(); }

    Options m_o;
};

QString mb(double bytes)
{
    return QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

void line(const QString &figure, const QString &ours, const QString &ref, double ratio,
          const QString &goal, bool met)
{
    say(QStringLiteral("%1 %2 | %3 | %4x  (goal %5)  %6")
            .arg(figure.leftJustified(34), ours.rightJustified(12), ref.leftJustified(22))
            .arg(QString::number(ratio, 'f', 2).rightJustified(5), goal,
                 met ? QStringLiteral("ok") : QStringLiteral("MISSED")));
}

QString ms(double value)
{
    return QString::number(qRound64(value)) + QStringLiteral(" ms");
}

/// The grid's SELECT as the engine runs it and the export's columns, for the references.
const char *const kGridSql = "SELECT * FROM vcModules WHERE Suite = 'CORVANE' ORDER BY ModCode";
const char *const kExportSql = "SELECT Suite, ModCode, ModName, AccessNo, MonthEnd, Display, Swop, "
                               "EXEName, ParamNo, TimeOut, ProcessGL FROM vcModules "
                               "WHERE Suite = 'CORVANE' ORDER BY ModCode";

/// The copy of the P1/P2 database the sqlite3 shell reads (see makeReferenceCopy).
QString referenceOf(const Options &o)
{
    return o.work + QStringLiteral("/p1/reference.db");
}

void figureList(Runner &r, const Options &o, const QString &server, bool memoryToo)
{
    const QString db = referenceOf(o);
    // The raw bytes of the rows: every value as text, as the engine hands it out.
    const QString raw = r.sqliteValue(
        db, QStringLiteral("SELECT sum(length(CAST(RecID AS BLOB)) + length(CAST(Suite AS BLOB))"
                           " + length(CAST(ModCode AS BLOB)) + length(CAST(ModName AS BLOB))"
                           " + length(CAST(MonthEnd AS BLOB)) + length(CAST(Display AS BLOB))"
                           " + length(CAST(Swop AS BLOB)) + length(CAST(AccessNo AS BLOB))"
                           " + length(CAST(ParamNo AS BLOB)) + length(CAST(EXEName AS BLOB))"
                           " + length(CAST(TimeOut AS BLOB)) + length(CAST(ProcessGL AS BLOB)))"
                           " FROM vcModules WHERE Suite = 'CORVANE'"));
    r.exec(o.sqlite3, {db, QLatin1String(kGridSql)}, QProcess::nullDevice()); // warm the cache
    QList<double> ours, ref, rss, peak, table;
    for (int i = 0; i < o.runs; ++i) {
        ref << r.exec(o.sqlite3, {db, QLatin1String(kGridSql)}, QProcess::nullDevice()).ms;
        const Run run = r.child({QStringLiteral("p1"), QStringLiteral("sqlite:") + server,
                                 QString::number(o.rows)});
        ours << run.values.value(QStringLiteral("ms"));
        rss << run.values.value(QStringLiteral("rss"));
        peak << run.values.value(QStringLiteral("peak"));
        table << run.values.value(QStringLiteral("table"));
    }
    const double t = median(ours), tr = median(ref);
    line(QStringLiteral("P1 open list, %L1 rows").arg(o.rows), ms(t),
         QStringLiteral("sqlite3 ") + ms(tr), t / tr, QStringLiteral("<= 2x"), t <= 2 * tr);
    if (!memoryToo)
        return;
    const double m = median(rss), rawBytes = raw.toDouble();
    line(QStringLiteral("P1 memory of the open list"), mb(m),
         QStringLiteral("raw rows ") + mb(rawBytes), m / rawBytes, QStringLiteral("<= 2x"),
         m <= 2 * rawBytes);
    say(QStringLiteral("   (grid storage %1, peak during the load %2 above the start)")
            .arg(mb(median(table)), mb(median(peak))));
}

void figureExport(Runner &r, const Options &o, const QString &server)
{
    const QString db = referenceOf(o);
    const QString refFile = o.work + QStringLiteral("/p2-sqlite3.txt");
    const QStringList refArgs{QStringLiteral("-separator"), QStringLiteral("|"), db,
                              QLatin1String(kExportSql)};
    r.exec(o.sqlite3, refArgs, refFile); // warm the cache
    QList<double> ours, ref;
    qint64 lines = 0;
    for (int i = 0; i < o.runs; ++i) {
        ref << r.exec(o.sqlite3, refArgs, refFile).ms;
        const Run run = r.child({QStringLiteral("p2"), QStringLiteral("sqlite:") + server});
        ours << run.values.value(QStringLiteral("ms"));
        lines = run.values.value(QStringLiteral("lines"));
    }
    if (lines != o.rows)
        stop(QStringLiteral("P2: the resource file has %1 lines").arg(lines));
    QFile::remove(refFile);
    const double t = median(ours), tr = median(ref);
    line(QStringLiteral("P2 resource export, %L1 rows").arg(o.rows), ms(t),
         QStringLiteral("sqlite3 ") + ms(tr), t / tr, QStringLiteral("<= 1.2x"), t <= 1.2 * tr);
}

void figureSync(Runner &r, const Options &o)
{
    const QString server = o.work + QStringLiteral("/p3/server");
    const QString templ = o.work + QStringLiteral("/p3/template/BENCHCO.db");
    QStringList upserts;
    QString error;
    QDir(o.work + QStringLiteral("/p3")).removeRecursively();
    if (!bench::makeSyncServer(server, QStringLiteral("sqlite:") + server, templ, o.databases,
                               o.types, kSeed, &upserts, &error))
        stop(QStringLiteral("P3 data: ") + error);
    const QString reference = o.work + QStringLiteral("/p3/reference.db");
    if (!bench::makeReferenceCopy(templ, reference, &error))
        stop(QStringLiteral("P3 reference data: ") + error);
    const QString script = o.work + QStringLiteral("/p3/upserts.sql");
    {
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly))
            stop(QStringLiteral("P3: cannot write ") + script);
        const QByteArray body = upserts.join(QLatin1Char('\n')).toUtf8();
        for (int n = 1; n <= o.databases; ++n) {
            f.write(".open '" + QFile::encodeName(server + QLatin1Char('/') + bench::companyName(n)
                                                   + QStringLiteral(".db"))
                    + "'\nBEGIN;\n");
            f.write(body);
            f.write("\nCOMMIT;\n");
        }
    }
    // Every run starts from empty company databases, so both sides do the same work.
    auto fresh = [&](const QString &from) {
        for (int n = 1; n <= o.databases; ++n) {
            const QString file = server + QLatin1Char('/') + bench::companyName(n)
                                 + QStringLiteral(".db");
            QFile::remove(file);
            if (!QFile::copy(from, file))
                stop(QStringLiteral("P3: cannot copy ") + from);
        }
    };
    auto verify = [&](const char *who) {
        const QString last = server + QLatin1Char('/') + bench::companyName(o.databases)
                             + QStringLiteral(".db");
        // A plain count reads no key, so the shell counts the program's file too.
        const int count =
            r.sqliteValue(last, QStringLiteral("SELECT COUNT(*) FROM SYSTxTp NOT INDEXED")).toInt();
        if (count != o.types)
            stop(QStringLiteral("P3 %1: %2 rows in the last database").arg(QLatin1String(who)).arg(count));
    };
    QList<double> ours, ref;
    for (int i = 0; i < o.runs; ++i) {
        fresh(reference);
        ref << r.exec(o.sqlite3, {QStringLiteral("-bail"), QStringLiteral(":memory:")}, QProcess::nullDevice(), script).ms;
        verify("sqlite3");
        fresh(templ);
        ours << r.child({QStringLiteral("p3"), QStringLiteral("sqlite:") + server,
                         QString::number(o.databases)})
                    .values.value(QStringLiteral("ms"));
        verify("sync");
    }
    const double t = median(ours), tr = median(ref);
    line(QStringLiteral("P3 sync %L1 types into %2 DBs").arg(o.types).arg(o.databases), ms(t),
         QStringLiteral("sqlite3 ") + ms(tr), t / tr, QStringLiteral("<= 1.5x"), t <= 1.5 * tr);
}

void figureStart(Runner &r, const Options &o)
{
    const QString base = o.work + QStringLiteral("/p4");
    QDir(base).removeRecursively();
    const QStringList env{QStringLiteral("CRVWYN_CONFIG=") + base + QStringLiteral("/config/MSHelp16.cnf"),
                          QStringLiteral("XDG_DATA_HOME=") + base + QStringLiteral("/data"),
                          QStringLiteral("XDG_CONFIG_HOME=") + base + QStringLiteral("/xdg"),
                          QStringLiteral("CORVANE_DRIVE=") + base + QStringLiteral("/drive")};
    QDir().mkpath(base + QStringLiteral("/drive"));
    const Run demo = r.exec(o.demo, {}, {}, {}, env);
    const QRegularExpression re(QStringLiteral("SETUP\\s+password\\s+(\\S+)"));
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(demo.out));
    if (!m.hasMatch())
        stop(QStringLiteral("P4: the demo set-up printed no password"));
    QStringList appEnv = env;
    appEnv << QStringLiteral("CRVBENCH_USER=SETUP")
           << QStringLiteral("CRVBENCH_PASSWORD=") + m.captured(1);
    r.untilReady(o.floor, {});
    r.untilReady(o.self, {QStringLiteral("p4")}, appEnv); // warm the cache
    QList<double> ours, ref;
    for (int i = 0; i < o.runs * 2; ++i) {
        ref << r.untilReady(o.floor, {}).ms;
        ours << r.untilReady(o.self, {QStringLiteral("p4")}, appEnv).ms;
    }
    const double t = median(ours), tr = median(ref);
    line(QStringLiteral("P4 start to usable main window"), ms(t),
         QStringLiteral("empty Qt window ") + ms(tr), t / tr,
         QStringLiteral("<= floor + 300 ms: +") + ms(t - tr), t - tr <= 300);
}

int runAll(const Options &o)
{
    Runner r(o);
    QDir().mkpath(o.work);
    auto wanted = [&](const char *f) { return o.only.isEmpty() || o.only.contains(QLatin1String(f)); };
    say(QStringLiteral("crvbench: median of %1 runs, seed %2, %3")
            .arg(o.runs)
            .arg(kSeed)
            .arg(r.sqliteValue(QStringLiteral(":memory:"), QStringLiteral("SELECT 'sqlite3 ' || sqlite_version()"))));
    if (wanted("P1") || wanted("P2")) {
        const QString server = o.work + QStringLiteral("/p1/server");
        QString error;
        QElapsedTimer t;
        t.start();
        if (!bench::makeModulesServer(server, o.rows, kSeed, &error))
            stop(QStringLiteral("P1 data: ") + error);
        if (!bench::makeReferenceCopy(server + QStringLiteral("/CorvaneCommon.db"),
                                      referenceOf(o), &error))
            stop(QStringLiteral("P1 reference data: ") + error);
        say(QStringLiteral("   (%L1 module rows generated in %2)").arg(o.rows).arg(ms(t.elapsed())));
        if (wanted("P1"))
            figureList(r, o, server, true);
        if (wanted("P2"))
            figureExport(r, o, server);
        QDir(o.work + QStringLiteral("/p1")).removeRecursively();
    }
    if (wanted("P3"))
        figureSync(r, o);
    if (wanted("P4"))
        figureStart(r, o);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("p4"))
        return childStart(argc, argv);
    if (mode == QLatin1String("p1") || mode == QLatin1String("p2") || mode == QLatin1String("p3")) {
        QApplication app(argc, argv);
        const QString host = app.arguments().value(2);
        if (mode == QLatin1String("p1"))
            return childOpenList(host, app.arguments().value(3).toInt());
        if (mode == QLatin1String("p2"))
            return childExport(host);
        return childSync(host, app.arguments().value(3).toInt());
    }
    if (mode == QLatin1String("gen")) {
        // The P1/P2 data alone, for profiling: crvbench gen FOLDER ROWS
        QCoreApplication app(argc, argv);
        QString error;
        if (!bench::makeModulesServer(app.arguments().value(2), app.arguments().value(3).toInt(),
                                      kSeed, &error))
            stop(error);
        return 0;
    }
    if (mode != QLatin1String("run")) {
        std::fputs("usage: crvbench run --work DIR --demo PATH --floor PATH [--runs N] [--rows N]"
                   " [--only P1,P2,P3,P4] [--sqlite3 PATH]\n",
                   stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);
    Options o;
    o.self = QCoreApplication::applicationFilePath();
    const QStringList args = app.arguments();
    for (int i = 2; i + 1 < args.size(); i += 2) {
        const QString key = args.at(i), value = args.at(i + 1);
        if (key == QLatin1String("--work"))
            o.work = QDir(value).absolutePath();
        else if (key == QLatin1String("--demo"))
            o.demo = value;
        else if (key == QLatin1String("--floor"))
            o.floor = value;
        else if (key == QLatin1String("--sqlite3"))
            o.sqlite3 = value;
        else if (key == QLatin1String("--runs"))
            o.runs = qMax(1, value.toInt());
        else if (key == QLatin1String("--rows"))
            o.rows = qMax(1, value.toInt());
        else if (key == QLatin1String("--only"))
            o.only = value.toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts);
        else
            stop(QStringLiteral("unknown option ") + key);
    }
    if (o.work.isEmpty() || o.demo.isEmpty() || o.floor.isEmpty())
        stop(QStringLiteral("--work, --demo and --floor are needed"));
    return runAll(o);
}
