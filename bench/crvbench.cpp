// crvbench: the performance figures of crvWYN, each against the engine's own floor.
//
//   crvbench run --work DIR [--runs N (5)] [--rows N] [--only P1,P2,...]
//                [--baseline PATH]   another build's crvbench, run in turn with this one (P1-P3)
//                --demo PATH --floor PATH --sqlfloor PATH --odbcfloor PATH
//
// The figures, what each measures, its goals and how it is run: the table figures() below
// (docs/performance.md, "The benchmark's figures", says how to add one).
//
// "run" generates seeded data, then measures every figure several times, each measured run
// in a fresh process of its own (crvbench p1|p2|p3|p4|sorts ...) next to its reference run in
// the same loop, and prints one line per figure: the median with the best and the worst run,
// the ratio to the references run by run, and the machine's load average before and after.
#include "BenchData.h"

#include "support/AppDriver.h"
#include "support/TdsServer.h"
#include "support/TestEnvironment.h"

#include "app/Screen.h"
#include "app/ScreenRegistry.h"
#include "app/main000.h"
#include "core/Globals.h"
#include "core/ResourceFiles.h"
#include "core/Settings.h"
#include "data/DataModules.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Schema.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Modal.h"
#include "reporting/ReportFunctions.h"
#include "screens/control/vwyn250.h"
#include "screens/control/vwyn900.h"
#include "screens/masters/vwyn200.h"
#include "screens/pattern/ListScreen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace {

constexpr quint32 kSeed = 20261216;
const char *const kSuite = "CORVANE";

// ---- process facts -------------------------------------------------------------------------

/// Private memory of the process: its anonymous pages, not the mapped database file nor the
/// shared libraries; read as it stands, nothing trimmed first.
qint64 anonBytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

/// Samples the private memory every 5 ms in a thread of its own, keeping the peak.
class PeakSampler
{
public:
    PeakSampler()
        : m_thread([this] {
            while (!m_stop.load()) {
                const qint64 now = anonBytes();
                qint64 seen = m_peak.load();
                while (now > seen && !m_peak.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        })
    {
    }
    ~PeakSampler()
    {
        m_stop = true;
        m_thread.join();
    }
    qint64 peak() const { return m_peak.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_peak{0};
    std::thread m_thread;
};

/// The longest time the event loop did not come round, seen by a timer that fires every
/// 2 ms: how long the window could not answer a key or a click.
class StallProbe : public QObject
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        restart();
        m_timer.start();
    }
    void restart()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
    }
    /// Also counts the time since the last round, should the loop be held right now.
    double longestMs() const
    {
        return std::max(m_longest, m_clock.nsecsElapsed() - m_last) / 1e6;
    }
    void note()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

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

/// With CRVBENCH_PERF_CTL and CRVBENCH_PERF_ACK naming the control and acknowledgement fifos
/// of "perf record -D -1 --control=fifo:CTL,ACK", perf samples only while one of these lives:
/// the measured section alone, without the start-up and the checks around it.
class PerfWindow
{
public:
    PerfWindow() { command("enable\n"); }
    ~PerfWindow() { command("disable\n"); }
    PerfWindow(const PerfWindow &) = delete;
    PerfWindow &operator=(const PerfWindow &) = delete;

private:
    static void command(const char *text)
    {
        const QByteArray control = qgetenv("CRVBENCH_PERF_CTL");
        const QByteArray ack = qgetenv("CRVBENCH_PERF_ACK");
        if (control.isEmpty() || ack.isEmpty())
            return;
        QFile out(QString::fromLocal8Bit(control));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            die(QStringLiteral("cannot write perf's control fifo ") + out.fileName());
        out.write(text);
        out.close();
        // perf answers "ack" once it has done it.
        QFile in(QString::fromLocal8Bit(ack));
        if (!in.open(QIODevice::ReadOnly))
            die(QStringLiteral("cannot read perf's acknowledgement fifo ") + in.fileName());
        in.readLine();
    }
};

/// Runs a figure's measured section, which perf samples alone when told to; its time in ms.
template <typename Section>
qint64 measuredMs(Section section)
{
    const PerfWindow profiled;
    QElapsedTimer timer;
    timer.start();
    section();
    return timer.elapsed();
}

/// The main window as the figures start from it: its picture, decoded on a worker thread,
/// laid in (else its memory and its decoding would count in the figure).
void waitForMainPicture(TfrmMAIN000 *window)
{
    const QLabel *picture = window->findChild<QLabel *>(QStringLiteral("imgMain"));
    if (picture && !QTest::qWaitFor([picture] { return !picture->pixmap().isNull(); }, 10000))
        die(QStringLiteral("the main window's picture never came"));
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

/// Runs the event loop until the condition holds (looked at every 2 ms) or the time is up.
void waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(2);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
}

struct FindFigures
{
    double stallMs = 0; ///< the longest the window could not answer meanwhile
    qint64 lastMs = 0;  ///< from the last key until the rows are shown
};

/// The find panel typed into a key at a time, 80 ms apart, as a user types. The rows are timed
/// from the last key, as the user waits for them: the work the key starts counts, however
/// much of it the pauses between the keys would have hidden.
FindFigures typeFind(crv::ui::DataGrid *grid, const QString &typed)
{
    grid->showFindPanel();
    QCoreApplication::processEvents();
    StallProbe probe;
    double keyMs = 0;
    QElapsedTimer settle;
    for (qsizetype k = 0; k < typed.size(); ++k) {
        const QChar ch = typed.at(k);
        const bool last = k + 1 == typed.size();
        QElapsedTimer keyTimer;
        keyTimer.start();
        if (last)
            settle.start();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(grid->findEdit(), &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(grid->findEdit(), &release);
        keyMs = std::max(keyMs, keyTimer.nsecsElapsed() / 1e6);
        probe.note();
        if (!last)
            waitUntil([] { return false; }, 80);
    }
    waitUntil([grid] { return !grid->isBusy(); }, 60000);
    FindFigures f;
    f.lastMs = settle.elapsed();
    f.stallMs = std::max(keyMs, probe.longestMs());
    if (grid->findText() != typed)
        die(QStringLiteral("the find holds \"%1\"").arg(grid->findText()));
    return f;
}

/// P1: the modules list opened through the dispatcher: its first rows painted, every row in
/// the grid, the longest stall of the window meanwhile and the private memory. Then P5 and
/// P6 on the open list: a sort on a text column, and the find typed key by key.
int childOpenList(const QString &host, int rows)
{
    RegisterAllScreens();
    crv::test::TestEnvironment env(host);
    if (!env.isValid())
        die(env.error());
    BenchModal modal;
    crv::test::AppDriver driver;
    waitForMainPicture(driver.ShowMainWindow(TfrmMAIN000::TStartMode::Manual));
    QCoreApplication::processEvents();
    const qint64 before = anonBytes();
    qint64 peak = 0;
    TListScreen *list = nullptr;
    crv::ui::DataGrid *grid = nullptr;
    QElapsedTimer timer;
    qint64 ms = 0, firstMs = -1;
    double stall = 0;
    {
        PeakSampler sampler;
        StallProbe probe;
        timer.start();
        // The first paint of a grid's rows, the list being found as it paints.
        struct Watch : QObject
        {
            std::function<void(QObject *)> seen;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (e->type() == QEvent::Paint && seen)
                    seen(o);
                return false;
            }
        } watch;
        watch.seen = [&](QObject *o) {
            if (firstMs >= 0)
                return;
            for (QObject *p = o; p; p = p->parent()) {
                if (auto *g = qobject_cast<crv::ui::DataGrid *>(p)) {
                    if (g->loadedRowCount() > 0 && o == g->view()->viewport())
                        firstMs = timer.elapsed();
                    return;
                }
            }
        };
        qApp->installEventFilter(&watch);
        list = dynamic_cast<TListScreen *>(
            driver.Open(QStringLiteral("VWYN040"), QStringLiteral("System Modules Master File")));
        if (!list)
            die(QStringLiteral("the modules list did not open"));
        grid = list->Grid();
        probe.restart();
        // The event loop as the program runs it: asleep until something arrives.
        waitUntil([grid] { return !grid->isLoading(); }, 300000);
        ms = timer.elapsed();
        stall = probe.longestMs();
        for (int i = 0; i < 20 && firstMs < 0; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        qApp->removeEventFilter(&watch);
        peak = sampler.peak();
    }
    if (grid->dataRowCount() != rows)
        die(QStringLiteral("the grid holds %1 rows").arg(grid->dataRowCount()));
    QCoreApplication::processEvents();
    const qint64 after = anonBytes();
    if (!modal.unexpected().isEmpty())
        die(QStringLiteral("unexpected dialog: ") + modal.unexpected().join(", "));

    // P5: a sort on the module name, a text column.
    QElapsedTimer sortTimer;
    sortTimer.start();
    grid->sortBy(QStringLiteral("ModName"), Qt::AscendingOrder);
    const qint64 sortMs = sortTimer.elapsed();
    if (grid->rowCount() != rows)
        die(QStringLiteral("the sorted grid shows %1 rows").arg(grid->rowCount()));
    QCoreApplication::processEvents();

    // P6: the find typed a key at a time, 80 ms apart, on the sorted list.
    const FindFigures find = typeFind(grid, QStringLiteral("ledger s"));
    const double findStall = find.stallMs;
    const qint64 findMs = find.lastMs;

    result(QStringLiteral("ms=%1 first=%2 stall=%3 anon=%4 peak=%5 table=%6 sort=%7 "
                          "findstall=%8 findlast=%9 found=%10")
               .arg(ms)
               .arg(firstMs)
               .arg(qRound64(stall))
               .arg(after - before)
               .arg(peak - before)
               .arg(grid->table().memoryBytes())
               .arg(sortMs)
               .arg(qRound64(findStall))
               .arg(findMs)
               .arg(grid->rowCount()));
    finish(0);
}

/// P5 on every kind of column: a grid of generated rows sorted on a text, a whole number, a
/// decimal and a date column, ascending then descending, as a header click sorts.
int childSorts(int rows)
{
    crv::ui::GridTable table(bench::sortFields());
    bench::makeSortRows(rows, kSeed, [&table](const QVariantList &row) { table.appendRow(row); });
    table.squeeze();
    crv::ui::DataGrid grid;
    grid.resize(800, 600);
    grid.setTable(std::move(table));
    grid.show();
    QCoreApplication::processEvents();
    QString line;
    for (const QString &field : bench::sortFields()) {
        qint64 worst = 0;
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            worst = std::max(worst, measuredMs([&] { grid.sortBy(field, order); }));
            QCoreApplication::processEvents();
        }
        if (grid.rowCount() != rows)
            die(QStringLiteral("the sorted grid shows %1 rows").arg(grid.rowCount()));
        line += QStringLiteral("%1=%2 ").arg(field.toLower()).arg(worst);
    }
    result(line.trimmed());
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
    waitForMainPicture(driver.ShowMainWindow(TfrmMAIN000::TStartMode::Manual));
    auto *screen = dynamic_cast<TfrmVWYN250 *>(
        driver.Open(QStringLiteral("VWYN250"), QStringLiteral("Resource Files")));
    if (!screen)
        die(QStringLiteral("the export screen did not open"));
    QCoreApplication::processEvents();

    const qint64 ms = measuredMs([&] { screen->dxExportClick(); });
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

    const qint64 ms = measuredMs([&] { window.dxSyncALLClick(); });
    if (!window.LastFailures().isEmpty())
        die(QStringLiteral("sync failures: ") + window.LastFailures().join("; "));
    if (!modal.unexpected().isEmpty())
        die(QStringLiteral("unexpected dialog: ") + modal.unexpected().join(", "));
    result(QStringLiteral("ms=%1").arg(ms));
    finish(0);
}

/// P7: "Populate Codes" of the currency, country or language list on an empty table of a new
/// embedded server, the prompt answered Yes; every locale of the machine's locale data.
int childImport(const QString &code)
{
    RegisterAllScreens();
    crv::test::TestEnvironment env;
    if (!env.isValid())
        die(env.error());
    gCurrentSuite = QLatin1String(kSuite);
    BenchModal modal;
    crv::test::AppDriver driver;
    waitForMainPicture(driver.ShowMainWindow(TfrmMAIN000::TStartMode::Manual));
    const QMap<QString, QString> titles{{QStringLiteral("VWYN200"), QStringLiteral("Currency Codes")},
                                        {QStringLiteral("VWYN201"), QStringLiteral("Country Codes")},
                                        {QStringLiteral("VWYN202"), QStringLiteral("Language Codes")}};
    auto *list = dynamic_cast<TCodeListScreen *>(driver.Open(code, titles.value(code)));
    if (!list)
        die(QStringLiteral("the list %1 did not open").arg(code));
    QCoreApplication::processEvents();

    const qint64 ms = measuredMs([&] { list->dxPopulateCodesClick(); });
    if (!modal.unexpected().isEmpty())
        die(QStringLiteral("unexpected dialog: ") + modal.unexpected().join(", "));
    if (!list->StatusText().contains(QLatin1String("importation complete")))
        die(QStringLiteral("import not complete: ") + list->StatusText());
    const QMap<QString, QString> tables{{QStringLiteral("VWYN200"), QStringLiteral("vcSysCurrencyMst")},
                                        {QStringLiteral("VWYN201"), QStringLiteral("vcSysCountryMst")},
                                        {QStringLiteral("VWYN202"), QStringLiteral("vcSysLanguageMst")}};
    const int rows = env.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tables.value(code)).toInt();
    result(QStringLiteral("ms=%1 rows=%2").arg(ms).arg(rows));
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

/// P8: the rows of the SQL Server read figure over the SQL Server path (the program's ODBC
/// layer through FreeTDS) from the test server at host, every cell read as a list reads it.
int childServerRead(const QString &host)
{
    crv::sql::TlsSettings tls;
    tls.encryption = crv::sql::TlsSettings::Encryption::Off;
    crv::sql::Connection::setTlsSettings(tls);
    crv::sql::Connection conn(QStringLiteral("bench"));
    qint64 rows = 0, touched = 0;
    timespec cpuStart{}, cpuEnd{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
    const qint64 ms = measuredMs([&] {
        if (!conn.open(QStringLiteral("Server=%1;Database=%2;User ID=u;Password=p;")
                           .arg(host, QLatin1String(bench::kServerRowsDatabase))))
            die(conn.lastError());
        using Type = crv::sql::RowView::Type;
        const bool read = conn.forEachRow(
            QLatin1String(bench::kServerRowsSql), {}, nullptr,
            [&](const crv::sql::RowView &row) {
                for (int c = 0; c < row.columnCount(); ++c) {
                    const crv::sql::RowView::Cell cell = row.cell(c);
                    if (cell.type == Type::Integer)
                        touched += cell.integer;
                    else if (cell.type == Type::Text)
                        touched += cell.text.size();
                    else if (cell.type == Type::Float)
                        touched += qint64(row.toDouble(c));
                }
                ++rows;
                return true;
            });
        if (!read)
            die(conn.lastError());
    });
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
    const qint64 cpu = (cpuEnd.tv_sec - cpuStart.tv_sec) * 1000
                       + (cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1000000;
    result(QStringLiteral("ms=%1 cpu=%2 rows=%3 touched=%4")
               .arg(ms)
               .arg(cpu)
               .arg(rows)
               .arg(touched & 0xFFFF));
    finish(0);
}

// ---- the runner ------------------------------------------------------------------------------

struct Options
{
    QString work;
    QString demo;
    QString floor;
    QString sqlfloor;
    QString odbcfloor;
    QString baseline; ///< another build's crvbench, measured in turn with this one
    QString sqlite3 = QStringLiteral("sqlite3");
    QString self;
    int runs = 5;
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

    /// The same child of the baseline build, when one was given (ms -1 otherwise).
    Run baselineChild(const QStringList &args)
    {
        return m_o.baseline.isEmpty() ? Run() : exec(m_o.baseline, args);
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

QString ratio(double ours, double ref)
{
    return QString::number(ref > 0 ? ours / ref : 0, 'f', 2) + QLatin1Char('x');
}

/// The runs of one figure: their median, best and worst.
struct Spread
{
    QList<double> values;

    double med() const { return median(values); }
    double min() const
    {
        return values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
    }
    double max() const
    {
        return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
    }
    /// A goal of at most limit is met when the median meets it and the worst run is within
    /// 10 % of it.
    bool meets(double limit) const
    {
        return !values.isEmpty() && med() <= limit && max() <= 1.1 * limit;
    }
    QString show(const std::function<QString(double)> &unit) const
    {
        return QStringLiteral("%1 (%2..%3)").arg(unit(med()), unit(min()), unit(max()));
    }
};

/// Run by run, ours divided by the reference of the same round.
Spread ratios(const QList<double> &ours, const QList<double> &refs)
{
    Spread s;
    for (qsizetype i = 0; i < ours.size() && i < refs.size(); ++i)
        s.values << (refs.at(i) > 0 ? ours.at(i) / refs.at(i) : 0);
    return s;
}

/// Run by run, ours less the reference of the same round.
Spread differences(const QList<double> &ours, const QList<double> &refs)
{
    Spread s;
    for (qsizetype i = 0; i < ours.size() && i < refs.size(); ++i)
        s.values << ours.at(i) - refs.at(i);
    return s;
}

/// The line of a figure measured in turn with a baseline build, when one was given.
void baselineLine(const QString &figure, const QList<double> &ours, const QList<double> &base);

QString times(double value)
{
    return QString::number(value, 'f', 2) + QLatin1Char('x');
}

/// The machine's load: the average over the last minute, and over five.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() >= 2 ? QString::fromLatin1(parts.at(0) + " (5 min " + parts.at(1) + ")")
                             : QStringLiteral("?");
}

/// A goal of one printed line: at most its limit, in the unit its text gives.
struct Goal
{
    const char *key;  ///< the line within its figure
    double limit;
    const char *text; ///< as printed, %1 the limit
    QString shown() const { return QString::fromLatin1(text).arg(limit); }
};

/// The goal of one line of a figure, from the table of figures.
const Goal &goal(const char *figure, const char *key);

/// The lines whose goal was missed, for the summary and the exit status.
QStringList &missedGoals()
{
    static QStringList missed;
    return missed;
}

/// One line of a figure: ours (median, best..worst), the references, the goal and whether it
/// is met.
void line(const QString &figure, const QString &ours, const QString &refs, const Goal &goal,
          bool met)
{
    if (!met)
        missedGoals() << figure.trimmed() + QStringLiteral(" (goal ") + goal.shown() + u')';
    say(QStringLiteral("%1 %2 | %3 | goal %4  %5")
            .arg(figure.leftJustified(38), ours.rightJustified(26), refs.leftJustified(44),
                 goal.shown(), met ? QStringLiteral("ok") : QStringLiteral("MISSED")));
}

/// Measures one group of figures, saying the machine's load before and after.
void measured(const QString &what, const std::function<void()> &measure)
{
    const QString before = loadAverage();
    measure();
    say(QStringLiteral("   (%1: load average %2 before, %3 after)").arg(what, before, loadAverage()));
}

QString ms(double value)
{
    return QString::number(qRound64(value)) + QStringLiteral(" ms");
}

/// The grid's SELECT as the engine runs it, for the references.
const char *const kGridSql = "SELECT * FROM vcModules WHERE Suite = 'CORVANE' ORDER BY ModCode";

/// The export's columns in its file's order and its ORDER BY, for the references: those of
/// the resource-file export itself.
QString exportSql()
{
    const ResourceTable *modules = FindResourceTable(QStringLiteral("vcModules"));
    if (!modules)
        stop(QStringLiteral("the resource-file export has no vcModules"));
    return QStringLiteral("SELECT %1 FROM vcModules WHERE Suite = '%2' ORDER BY %3")
        .arg(modules->columns.join(QStringLiteral(", ")), QLatin1String(kSuite),
             modules->orderBy);
}

/// The raw bytes of the listed rows: every column of vcModules as the schema has it, each value
/// as text, as the engine hands it out.
QString rawBytesSql()
{
    QString error;
    const QStringList columns = crv::sql::tableColumns(QStringLiteral("vcModules"), &error);
    if (columns.isEmpty())
        stop(error);
    QStringList lengths;
    for (const QString &column : columns)
        lengths << QStringLiteral("length(CAST(%1 AS BLOB))").arg(column);
    return QStringLiteral("SELECT sum(%1) FROM vcModules WHERE Suite = '%2'")
        .arg(lengths.join(QStringLiteral(" + ")), QLatin1String(kSuite));
}

QString pragmas()
{
    return QString::fromLatin1(crv::sql::Connection::embeddedSettings());
}

/// The copy of the P1/P2 database the sqlite3 shell reads (see makeReferenceCopy).
QString referenceOf(const Options &o)
{
    return o.work + QStringLiteral("/p1/reference.db");
}

void baselineLine(const QString &figure, const QList<double> &ours, const QList<double> &base)
{
    if (base.isEmpty())
        return;
    say(QStringLiteral("   (%1, baseline build: %2; this build to it run by run %3)")
            .arg(figure, Spread{base}.show(ms), ratios(ours, base).show(times)));
}

/// The P6 lines: the find typed on the open list, from the runs of P1.
void figureFind(const Spread &findLast, const Spread &findStall, double found)
{
    const Goal &last = goal("P6", "last");
    line(QStringLiteral("P6 find typed, rows shown after last key"), findLast.show(ms),
         QStringLiteral("%L1 rows found").arg(qRound64(found)), last, findLast.meets(last.limit));
    const Goal &stall = goal("P6", "stall");
    line(QStringLiteral("P6 find typed, longest block of the window"), findStall.show(ms),
         QString(), stall, findStall.meets(stall.limit));
}

void figureList(Runner &r, const Options &o, const QString &server, bool memoryToo,
                bool findOnly = false)
{
    const QString db = referenceOf(o);
    const QString raw = r.sqliteValue(db, rawBytesSql());
    const QStringList floorArgs{QStringLiteral("list"), db, pragmas(), QLatin1String(kGridSql)};
    r.exec(o.sqlite3, {db, QLatin1String(kGridSql)}, QProcess::nullDevice()); // warm the cache
    QMap<QString, QList<double>> v;
    QList<double> ref, floor, base;
    const QStringList childArgs{QStringLiteral("p1"), QStringLiteral("sqlite:") + server,
                                QString::number(o.rows)};
    for (int i = 0; i < o.runs; ++i) {
        if (!findOnly) {
            ref << r.exec(o.sqlite3, {db, QLatin1String(kGridSql)}, QProcess::nullDevice()).ms;
            floor << r.exec(o.sqlfloor, floorArgs).values.value(QStringLiteral("ms"));
        }
        const Run run = r.child(childArgs);
        for (auto it = run.values.cbegin(); it != run.values.cend(); ++it)
            v[it.key()] << double(it.value());
        if (!o.baseline.isEmpty() && !findOnly)
            base << r.baselineChild(childArgs).values.value(QStringLiteral("ms"));
    }
    auto spread = [&](const char *key) { return Spread{v.value(QLatin1String(key))}; };
    auto med = [&](const char *key) { return spread(key).med(); };
    // P6 alone: the list still opens (the find runs on it), but only its figures are told.
    if (findOnly) {
        figureFind(spread("findlast"), spread("findstall"), med("found"));
        return;
    }
    const Spread first = spread("first");
    const Goal &firstGoal = goal("P1", "first");
    line(QStringLiteral("P1 list, first rows painted"), first.show(ms), QString(), firstGoal,
         first.min() >= 0 && first.meets(firstGoal.limit));
    const Spread load = spread("ms");
    const Spread toFloor = ratios(load.values, floor);
    const Goal &loadGoal = goal("P1", "load");
    line(QStringLiteral("P1 list, %L1 rows all in the grid").arg(o.rows), load.show(ms),
         QStringLiteral("sqlite3 %1, C floor %2, ratio %3")
             .arg(ms(median(ref)), ms(median(floor)), toFloor.show(times)),
         loadGoal, toFloor.meets(loadGoal.limit));
    baselineLine(QStringLiteral("P1 all in the grid"), load.values, base);
    const Spread stall = spread("stall");
    const Goal &stallGoal = goal("P1", "stall");
    line(QStringLiteral("P1 list, longest stall while loading"), stall.show(ms), QString(),
         stallGoal, stall.meets(stallGoal.limit));
    if (memoryToo) {
        const double rawBytes = raw.toDouble();
        const Spread peak = spread("peak");
        const Goal &peakGoal = goal("P1", "peak");
        line(QStringLiteral("P1 list, private memory at its peak"), mb(peak.med()),
             QStringLiteral("raw rows %1 %2").arg(mb(rawBytes), ratio(peak.med(), rawBytes)),
             peakGoal, peak.meets(peakGoal.limit * rawBytes));
        const double held = med("anon");
        say(QStringLiteral("   (private memory once loaded %1 = %2 of the raw rows;"
                           " grid storage %3)")
                .arg(mb(held), ratio(held, rawBytes), mb(med("table"))));
    }
    const Spread sort = spread("sort");
    const Goal &sortGoal = goal("P5", "sort");
    line(QStringLiteral("P5 sort %L1 rows, text (module name)").arg(o.rows), sort.show(ms),
         QString(), sortGoal, sort.meets(sortGoal.limit));
    figureFind(spread("findlast"), spread("findstall"), med("found"));
}

/// P5 on every kind of column, in a grid of generated rows.
void figureSorts(Runner &r, const Options &o)
{
    QMap<QString, QList<double>> v;
    for (int i = 0; i < o.runs; ++i) {
        const Run run = r.child({QStringLiteral("sorts"), QString::number(o.rows)});
        for (auto it = run.values.cbegin(); it != run.values.cend(); ++it)
            v[it.key()] << double(it.value());
    }
    const std::pair<const char *, const char *> kinds[] = {
        {"modname", "text (words)"},
        {"qty", "whole numbers"},
        {"amount", "decimals"},
        {"day", "dates"},
    };
    for (const auto &[key, what] : kinds) {
        const Spread s{v.value(QLatin1String(key))};
        const Goal &sortGoal = goal("P5", "sort");
        line(QStringLiteral("P5 sort %L1 rows, %2").arg(o.rows).arg(QLatin1String(what)),
             s.show(ms), QStringLiteral("slower of ascending and descending"), sortGoal,
             s.meets(sortGoal.limit));
    }
}

void figureExport(Runner &r, const Options &o, const QString &server)
{
    const QString db = referenceOf(o);
    const QString refFile = o.work + QStringLiteral("/p2-sqlite3.txt");
    const QString sql = exportSql();
    const QStringList refArgs{QStringLiteral("-separator"), QStringLiteral("|"), db, sql};
    const QStringList floorArgs{QStringLiteral("export"), db, pragmas(), sql, refFile};
    r.exec(o.sqlite3, refArgs, refFile); // warm the cache
    QList<double> ours, ref, floor, base;
    qint64 lines = 0;
    const QStringList childArgs{QStringLiteral("p2"), QStringLiteral("sqlite:") + server};
    for (int i = 0; i < o.runs; ++i) {
        ref << r.exec(o.sqlite3, refArgs, refFile).ms;
        floor << r.exec(o.sqlfloor, floorArgs).values.value(QStringLiteral("ms"));
        const Run run = r.child(childArgs);
        ours << run.values.value(QStringLiteral("ms"));
        lines = run.values.value(QStringLiteral("lines"));
        if (!o.baseline.isEmpty()) {
            const Run before = r.baselineChild(childArgs);
            if (before.values.value(QStringLiteral("bytes")) != run.values.value(QStringLiteral("bytes")))
                stop(QStringLiteral("P2: the baseline build wrote another file size"));
            base << before.values.value(QStringLiteral("ms"));
        }
    }
    if (lines != o.rows)
        stop(QStringLiteral("P2: the resource file has %1 lines").arg(lines));
    QFile::remove(refFile);
    const Spread toFloor = ratios(ours, floor);
    const Goal &exportGoal = goal("P2", "export");
    line(QStringLiteral("P2 resource export, %L1 rows").arg(o.rows), Spread{ours}.show(ms),
         QStringLiteral("sqlite3 %1 %2, C floor %3, ratio %4")
             .arg(ms(median(ref)), ratio(median(ours), median(ref)), ms(median(floor)),
                  toFloor.show(times)),
         exportGoal, toFloor.meets(exportGoal.limit));
    baselineLine(QStringLiteral("P2"), ours, base);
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
    // The C floor reads the transaction types from a copy it can read without our text rule.
    const QString commonReference = o.work + QStringLiteral("/p3/common-reference.db");
    if (!bench::makeReferenceCopy(server + QStringLiteral("/CorvaneCommon.db"), commonReference,
                                  &error))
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
    // The C floor syncs copies of its own, in a folder of its own, so that both sides' copies
    // are made before either of the pair runs.
    const QString floorServer = o.work + QStringLiteral("/p3/floor");
    QDir().mkpath(floorServer);
    auto fresh = [&](const QString &from, const QString &folder) {
        for (int n = 1; n <= o.databases; ++n) {
            const QString file = folder + QLatin1Char('/') + bench::companyName(n)
                                 + QStringLiteral(".db");
            QFile::remove(file);
            if (!QFile::copy(from, file))
                stop(QStringLiteral("P3: cannot copy ") + from);
            // The copy is on the disk before the run: a run pays for its own writes only.
            QFile copied(file);
            if (!copied.open(QIODevice::ReadWrite) || ::fsync(copied.handle()) != 0)
                stop(QStringLiteral("P3: cannot flush ") + file);
        }
    };
    auto verify = [&](const char *who, const QString &folder) {
        const QString last = folder + QLatin1Char('/') + bench::companyName(o.databases)
                             + QStringLiteral(".db");
        // A plain count reads no key, so the shell counts the program's file too.
        const int count =
            r.sqliteValue(last, QStringLiteral("SELECT COUNT(*) FROM SYSTxTp NOT INDEXED")).toInt();
        if (count != o.types)
            stop(QStringLiteral("P3 %1: %2 rows in the last database").arg(QLatin1String(who)).arg(count));
    };
    QList<double> ours, ref, floor, base;
    const QStringList childArgs{QStringLiteral("p3"), QStringLiteral("sqlite:") + server,
                                QString::number(o.databases)};
    auto runFloor = [&] {
        floor << r.exec(o.sqlfloor, {QStringLiteral("sync"), commonReference, floorServer,
                                     QString::number(o.databases), pragmas()})
                     .values.value(QStringLiteral("ms"));
        verify("C floor", floorServer);
    };
    auto runOurs = [&] {
        ours << r.child(childArgs).values.value(QStringLiteral("ms"));
        verify("sync", server);
    };
    for (int i = 0; i < o.runs; ++i) {
        if (!o.baseline.isEmpty()) {
            fresh(templ, server);
            base << r.baselineChild(childArgs).values.value(QStringLiteral("ms"));
            verify("baseline sync", server);
        }
        fresh(reference, server);
        ref << r.exec(o.sqlite3, {QStringLiteral("-bail"), QStringLiteral(":memory:")}, QProcess::nullDevice(), script).ms;
        verify("sqlite3", server);
        // The program and its floor run back to back, the copies of both made beforehand, the
        // one first in one round and the other in the next: the ratio of a round compares two
        // runs a second apart, not runs with the copying and the shell's scripts between them.
        fresh(reference, floorServer);
        fresh(templ, server);
        if (i % 2 == 0) {
            runFloor();
            runOurs();
        } else {
            runOurs();
            runFloor();
        }
    }
    const Spread toFloor = ratios(ours, floor);
    const Goal &syncGoal = goal("P3", "sync");
    line(QStringLiteral("P3 sync %L1 types into %2 DBs").arg(o.types).arg(o.databases),
         Spread{ours}.show(ms),
         QStringLiteral("sqlite3 scripts %1 %2, C floor %3, ratio %4")
             .arg(ms(median(ref)), ratio(median(ours), median(ref)), ms(median(floor)),
                  toFloor.show(times)),
         syncGoal, toFloor.meets(syncGoal.limit));
    baselineLine(QStringLiteral("P3"), ours, base);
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
    // The log-in's password check is part of the start; its hash is timed here on its own,
    // in turn with the runs, because its time is the processor's (SHA instructions or not).
    const QString hash = TSettings::HashPassword(QStringLiteral("bench-password"));
    QList<double> ours, ref, check;
    for (int i = 0; i < o.runs; ++i) {
        ref << r.untilReady(o.floor, {}).ms;
        ours << r.untilReady(o.self, {QStringLiteral("p4")}, appEnv).ms;
        QElapsedTimer t;
        t.start();
        if (!TSettings::CheckPassword(QStringLiteral("bench-password"), hash))
            stop(QStringLiteral("P4: the password check failed"));
        check << double(t.nsecsElapsed()) / 1e6;
    }
    const Spread over = differences(ours, ref);
    const Goal &startGoal = goal("P4", "start");
    line(QStringLiteral("P4 start to usable main window"), Spread{ours}.show(ms),
         QStringLiteral("empty Qt window %1, over it %2").arg(ms(median(ref)), over.show(ms)),
         startGoal, over.meets(startGoal.limit));
    say(QStringLiteral("   (of it the log-in's password check, PBKDF2-SHA256 of %L1 rounds: %2)")
            .arg(TSettings::HashIterations())
            .arg(Spread{check}.show(ms)));
}

/// The rows of the SQL Server read figure: as many as the program's long lists hold.
constexpr int kServerRows = 100000;

void figureServerRead(Runner &r, const Options &o)
{
    const QString folder = o.work + QStringLiteral("/p8/server");
    QDir(o.work + QStringLiteral("/p8")).removeRecursively();
    QString error;
    if (!bench::makeServerRows(folder, kServerRows, kSeed, &error))
        stop(QStringLiteral("P8 data: ") + error);
    // One server for both sides, in this process: its work is the same for each.
    TdsServer tds(folder);
    tds.addSchema(QLatin1String(bench::kServerRowsSchema));
    if (!tds.start())
        stop(QStringLiteral("P8: the test server did not start"));
    const QString floorConnection =
        QStringLiteral("DRIVER={%1};SERVER=127.0.0.1;PORT=%2;DATABASE={%3};UID={u};PWD={p};"
                       "TDS_Version=7.4;ClientCharset=UTF-8;Encryption=off;APP={crvbench};")
            .arg(crv::sql::Connection::odbcDriver())
            .arg(tds.port())
            .arg(QLatin1String(bench::kServerRowsDatabase));
    const QStringList floorArgs{floorConnection, QLatin1String(bench::kServerRowsSql)};
    const QStringList childArgs{QStringLiteral("p8"), tds.host()};
    QList<double> oursCpu, floorCpu;
    auto check = [](const char *who, const Run &run, QList<double> *cpu) {
        if (run.values.value(QStringLiteral("rows")) != kServerRows)
            stop(QStringLiteral("P8 %1: %2 rows read")
                     .arg(QLatin1String(who))
                     .arg(run.values.value(QStringLiteral("rows"))));
        if (cpu)
            *cpu << double(run.values.value(QStringLiteral("cpu")));
        return double(run.values.value(QStringLiteral("ms")));
    };
    check("C floor", r.exec(o.odbcfloor, floorArgs), nullptr); // warm the cache
    QList<double> ours, floor;
    for (int i = 0; i < o.runs; ++i) {
        // The one first in one round and the other in the next.
        if (i % 2 == 0) {
            floor << check("C floor", r.exec(o.odbcfloor, floorArgs), &floorCpu);
            ours << check("crvbench", r.child(childArgs), &oursCpu);
        } else {
            ours << check("crvbench", r.child(childArgs), &oursCpu);
            floor << check("C floor", r.exec(o.odbcfloor, floorArgs), &floorCpu);
        }
    }
    QDir(o.work + QStringLiteral("/p8")).removeRecursively();
    const Spread toFloor = ratios(ours, floor);
    const Goal &readGoal = goal("P8", "read");
    // Met when the median and the worst run are both within it.
    line(QStringLiteral("P8 SQL Server read, %L1 rows x 8 columns").arg(kServerRows),
         Spread{ours}.show(ms),
         QStringLiteral("C ODBC floor %1, ratio %2").arg(ms(median(floor)), toFloor.show(times)),
         readGoal, !toFloor.values.isEmpty() && toFloor.max() <= readGoal.limit);
    // The server runs in this process: the readers' own processor time is the client's work
    // alone, which the wall time (mostly the test server's) hides.
    say(QStringLiteral("   (processor time of the reader: %1, of the C floor %2, ratio %3)")
            .arg(Spread{oursCpu}.show(ms), ms(median(floorCpu)),
                 ratios(oursCpu, floorCpu).show(times)));
}

void figureImports(Runner &r, const Options &o)
{
    const struct
    {
        const char *code, *what;
    } lists[] = {{"VWYN200", "currency"}, {"VWYN201", "country"}, {"VWYN202", "language"}};
    for (const auto &list : lists) {
        QList<double> ours;
        qint64 rows = 0;
        for (int i = 0; i < o.runs; ++i) {
            const Run run = r.child({QStringLiteral("p7"), QLatin1String(list.code)});
            ours << run.values.value(QStringLiteral("ms"));
            rows = run.values.value(QStringLiteral("rows"));
        }
        if (rows <= 0)
            stop(QStringLiteral("P7: the %1 import wrote no row").arg(QLatin1String(list.what)));
        const Spread spread{ours};
        const Goal &importGoal = goal("P7", "import");
        line(QStringLiteral("P7 import of the %1 codes, %L2 rows").arg(QLatin1String(list.what)).arg(rows),
             spread.show(ms), QStringLiteral("65,536 locale identifiers read"), importGoal,
             spread.meets(importGoal.limit));
    }
}

/// Every figure of the benchmark: its name (as --only takes it), what it measures, how it is
/// run, the goal of each line it prints, and the function that runs and prints it. The figures
/// run in this order; the figures on the generated modules list share one copy of it.
struct Figure
{
    const char *name;
    const char *measures;
    const char *howRun;
    QList<Goal> goals;
    bool onModules;         ///< runs on the generated modules list (P1's data)
    const char *printedBy;  ///< when that figure runs too, it prints this one's lines
    const char *alsoPrints; ///< the other figures whose lines this one prints
    void (*run)(Runner &r, const Options &o, const QString &modulesServer);
};

const QList<Figure> &figures()
{
    static const QList<Figure> table{
        {"P1", "the modules list opened from the menu: first rows painted, every row in the grid,"
               " the longest stall of the window, the private memory at its peak",
         "crvbench p1 SERVER ROWS, in turn with sqlite3 and the C floor reading the grid's"
         " SELECT",
         {{"first", 50, "<= %1 ms"},
          {"load", 1.15, "<= %1x C floor"},
          {"stall", 100, "<= %1 ms"},
          {"peak", 1.3, "<= %1x raw"}},
         true, nullptr, "P5, P6",
         [](Runner &r, const Options &o, const QString &server) {
             figureList(r, o, server, true);
         }},
        {"P6", "the find typed key by key on the sorted list: rows shown after the last key, the"
               " longest block of the window",
         "crvbench p1 SERVER ROWS (the list opened, only the find told)",
         {{"last", 300, "<= %1 ms"}, {"stall", 50, "<= %1 ms"}},
         true, "P1", nullptr,
         [](Runner &r, const Options &o, const QString &server) {
             figureList(r, o, server, false, true);
         }},
        {"P2", "the resource-file export of the modules list",
         "crvbench p2 SERVER, in turn with sqlite3 -separator '|' and the C floor",
         {{"export", 1.1, "<= %1x C floor"}},
         true, nullptr, nullptr,
         [](Runner &r, const Options &o, const QString &server) {
             figureExport(r, o, server);
         }},
        {"P5", "a sort of generated rows on a text, a whole number, a decimal and a date column"
               " (P1 also sorts its list on a text column)",
         "crvbench sorts ROWS, the slower of ascending and descending",
         {{"sort", 400, "<= %1 ms"}},
         false, nullptr, nullptr,
         [](Runner &r, const Options &o, const QString &) { figureSorts(r, o); }},
        {"P3", "the sync of the transaction types into every company database",
         "crvbench p3 SERVER DATABASES, in turn with sqlite3 scripts and the C floor",
         {{"sync", 1.25, "<= %1x C floor"}},
         false, nullptr, nullptr,
         [](Runner &r, const Options &o, const QString &) { figureSync(r, o); }},
        {"P4", "the start of the demo to a usable main window, the log-in answered",
         "crvbench p4 until it prints \"ready\", in turn with an empty Qt main window",
         {{"start", 200, "<= +%1 ms"}},
         false, nullptr, nullptr,
         [](Runner &r, const Options &o, const QString &) { figureStart(r, o); }},
        {"P7", "\"Populate Codes\" of the currency, country and language lists on empty tables",
         "crvbench p7 VWYN200|VWYN201|VWYN202",
         {{"import", 500, "<= %1 ms"}},
         false, nullptr, nullptr,
         [](Runner &r, const Options &o, const QString &) { figureImports(r, o); }},
        {"P8", "100,000 rows x 8 columns read over the SQL Server path (the program's ODBC layer"
               " through FreeTDS) from the TDS test server, every cell as a list reads it; met"
               " when the median and the worst run are both within the goal",
         "crvbench p8 HOST, in turn with the C ODBC fetch loop on the same server and rows",
         {{"read", 1.2, "<= %1x C floor"}},
         false, nullptr, nullptr,
         [](Runner &r, const Options &o, const QString &) { figureServerRead(r, o); }},
    };
    return table;
}

const Goal &goal(const char *figure, const char *key)
{
    for (const Figure &f : figures()) {
        if (qstrcmp(f.name, figure) != 0)
            continue;
        for (const Goal &g : f.goals)
            if (qstrcmp(g.key, key) == 0)
                return g;
    }
    stop(QStringLiteral("no goal %1 of %2").arg(QLatin1String(key), QLatin1String(figure)));
}

/// The figures' names as --only takes them: P1,P2,...
QString figureNames()
{
    QStringList names;
    for (const Figure &f : figures())
        names << QLatin1String(f.name);
    names.sort();
    return names.join(QLatin1Char(','));
}

int runAll(const Options &o)
{
    Runner r(o);
    QDir().mkpath(o.work);
    auto wanted = [&](const char *f) { return o.only.isEmpty() || o.only.contains(QLatin1String(f)); };
    auto runs = [&](const Figure &f) {
        return wanted(f.name) && !(f.printedBy && wanted(f.printedBy));
    };
    auto measure = [&](const Figure &f, const QString &server) {
        const QString what = f.alsoPrints ? QLatin1String(f.name) + QStringLiteral(", ")
                                                + QLatin1String(f.alsoPrints)
                                          : QLatin1String(f.name);
        measured(what, [&] { f.run(r, o, server); });
    };
    say(QStringLiteral("crvbench: median (best..worst) of %1 runs, each next to its references;"
                       " a goal is met when the median meets it and the worst run is within"
                       " 10 % of it")
            .arg(o.runs));
    say(QStringLiteral("crvbench: seed %1, %2, %3 cores")
            .arg(kSeed)
            .arg(r.sqliteValue(QStringLiteral(":memory:"),
                               QStringLiteral("SELECT 'sqlite3 ' || sqlite_version()")))
            .arg(std::thread::hardware_concurrency()));
    const auto onModules = [&](const Figure &f) { return f.onModules && runs(f); };
    if (std::any_of(figures().cbegin(), figures().cend(), onModules)) {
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
        for (const Figure &f : figures())
            if (onModules(f))
                measure(f, server);
        QDir(o.work + QStringLiteral("/p1")).removeRecursively();
    }
    for (const Figure &f : figures())
        if (!f.onModules && runs(f))
            measure(f, QString());
    // A missed goal fails the run, as any check does, after every figure was printed.
    if (!missedGoals().isEmpty()) {
        say(QStringLiteral("crvbench: %1 goal(s) MISSED: %2")
                .arg(missedGoals().size())
                .arg(missedGoals().join(QStringLiteral("; "))));
        return 1;
    }
    say(QStringLiteral("crvbench: every goal met"));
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
    if (mode == QLatin1String("p8")) {
        // crvbench p8 HOST
        QCoreApplication app(argc, argv);
        return childServerRead(app.arguments().value(2));
    }
    if (mode == QLatin1String("p7")) {
        // crvbench p7 VWYN200|VWYN201|VWYN202
        QApplication app(argc, argv);
        return childImport(app.arguments().value(2));
    }
    if (mode == QLatin1String("sorts")) {
        // crvbench sorts ROWS
        QApplication app(argc, argv);
        return childSorts(app.arguments().value(2).toInt());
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
        const QString usage =
            QStringLiteral("usage: crvbench run --work DIR --demo PATH --floor PATH"
                           " --sqlfloor PATH --odbcfloor PATH [--runs N] [--rows N] [--only %1]"
                           " [--sqlite3 PATH] [--baseline PATH]\n")
                .arg(figureNames());
        std::fputs(qPrintable(usage), stderr);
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
        else if (key == QLatin1String("--sqlfloor"))
            o.sqlfloor = value;
        else if (key == QLatin1String("--odbcfloor"))
            o.odbcfloor = value;
        else if (key == QLatin1String("--baseline"))
            o.baseline = value;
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
    if (o.work.isEmpty() || o.demo.isEmpty() || o.floor.isEmpty() || o.sqlfloor.isEmpty()
        || o.odbcfloor.isEmpty())
        stop(QStringLiteral("--work, --demo, --floor, --sqlfloor and --odbcfloor are needed"));
    return runAll(o);
}
