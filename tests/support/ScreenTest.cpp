#include "ScreenTest.h"

#include "ModalResponder.h"
#include "Refusals.h"

#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NavBar.h"
#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace crv::test {

QString ScreenTest::SuiteRow(const QString &suite, const QString &name)
{
    return QStringLiteral("INSERT INTO vcSysSuite (Suite, SuiteName, Active) VALUES (%1, %2, 'Y')")
        .arg(crv::sql::SqlQuote(suite), crv::sql::SqlQuote(name));
}

QString ScreenTest::DriverRow(const QString &driver, const QString &description)
{
    return QStringLiteral("INSERT INTO vcSysSQLDrivers (SQLDriver, Description) VALUES (%1, %2)")
        .arg(crv::sql::SqlQuote(driver), crv::sql::SqlQuote(description));
}

bool ScreenTest::StartEnvironment(const QStringList &setup, const QString &suite,
                                  const QString &loginUser)
{
    m_startError.clear();
    m_env = std::make_unique<TestEnvironment>();
    if (!m_env->isValid()) {
        m_startError = m_env->error();
        return false;
    }
    for (const QString &sql : setup) {
        if (!m_env->exec(sql)) {
            m_startError = QStringLiteral("set-up statement failed: ") + sql;
            return false;
        }
    }
    gCurrentSuite = suite;
    if (!loginUser.isEmpty())
        gLoginUser = loginUser;
    return true;
}

bool ScreenTest::StartCloudControl(std::unique_ptr<crv::sql::Connection> &cloud)
{
    if (!m_env->createDatabase(EmbeddedServer::ControlDb, crv::sql::SchemaKind::CloudControl)
        || !m_env->createDatabase(EmbeddedServer::ConfigDb,
                                  crv::sql::SchemaKind::Configuration)) {
        m_startError = QStringLiteral("the cloud control or configuration database was not made");
        return false;
    }
    if (!m_env->exec(QStringLiteral("INSERT INTO vcControl (Suite, Code, Details, DBConnector,"
                                    " DBUser, DBPswd, DBOnAzure) VALUES (%1, 'CLOUDSVR', %2,"
                                    " 'SQLOLEDB.1', 'cloud', 'pw', 'N')")
                         .arg(crv::sql::SqlQuote(gCurrentSuite),
                              crv::sql::SqlQuote(m_env->host())))) {
        m_startError = QStringLiteral("the CLOUDSVR control row was not written");
        return false;
    }
    cloud = std::make_unique<crv::sql::Connection>(QStringLiteral("TestCloud"));
    if (!cloud->open(m_env->server()->connectionString(EmbeddedServer::ControlDb))) {
        m_startError = cloud->lastError();
        return false;
    }
    return true;
}

void ScreenTest::ShowMainWindow()
{
    m_app = std::make_unique<AppDriver>();
    m_app->ShowMainWindow();
}

void ScreenTest::Stop()
{
    m_app.reset();
    m_env.reset();
}

QLineEdit *ScreenTest::edit(QWidget *window, const QString &name)
{
    return qobject_cast<QLineEdit *>(FindLineEdit(window, name));
}

void ScreenTest::type(QWidget *window, const QString &name, const QString &text)
{
    TypeIntoEdit(edit(window, name), text);
}

void ScreenTest::choose(QWidget *window, const QString &comboName, const QString &code)
{
    auto *combo = AppDriver::Find<crv::ui::LookupCombo>(window, comboName);
    QVERIFY2(combo, qPrintable(comboName));
    const int index = combo->indexOfCode(code);
    QVERIFY2(index >= 0, qPrintable(comboName + ": no " + code));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

QString ScreenTest::FocusedField(QWidget *window)
{
    QWidget *widget = window->focusWidget();
    while (widget && (widget->objectName().isEmpty()
                      || widget->objectName().startsWith(QLatin1String("qt_"))))
        widget = widget->parentWidget();
    return widget ? widget->objectName() : QString();
}

ScreenTest::SaveAttempt ScreenTest::PressSave(QDialog *maint)
{
    // The kind read below is the one the save gave, not one left from before.
    gStatusKind[1].clear();
    QTest::keyClick(maint, Qt::Key_F10);
    SaveAttempt attempt;
    attempt.opened = true;
    attempt.stillOpen = maint->isVisible();
    if (auto *screen = qobject_cast<TMaintScreen *>(maint))
        attempt.status = screen->StatusText();
    if (!attempt.status.isEmpty())
        attempt.kind = gStatusKind[1];
    attempt.focused = FocusedField(maint);
    return attempt;
}

ScreenTest::SaveAttempt ScreenTest::TryInMode(TListScreen *list, const QString &maintClass,
                                              int mode, int recId,
                                              const std::function<void(QDialog *)> &fill,
                                              const QString &beforeAdd)
{
    SaveAttempt attempt;
    OpenInMode(list, maintClass, mode, recId, [&](QDialog *d) {
        fill(d);
        attempt = PressSave(d);
        if (d->isVisible())
            QTest::keyClick(d, Qt::Key_Escape);
    }, beforeAdd);
    return attempt;
}

void ScreenTest::OpenInMode(TListScreen *list, const QString &maintClass, int mode, int recId,
                            const std::function<void(QDialog *)> &act, const QString &beforeAdd)
{
    QVERIFY2(mode == 1 || list->Grid()->locate(QStringLiteral("RecID"), recId),
             qPrintable(QStringLiteral("row %1 is not listed").arg(recId)));
    ModalResponder modal;
    if (mode == 1 && !beforeAdd.isEmpty())
        modal.expect(beforeAdd).then([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    modal.expect(maintClass).then(act);
    list->OpenMaintenance(mode);    // as Add, Update and Delete do
}

StoredRows ScreenTest::SelectedRows(const QString &select)
{
    return crv::test::SelectedRows(&cData.CorvaneCommon, select);
}

int ScreenTest::ListedRecId(TListScreen *list, const QString &column, const QString &key)
{
    if (!list->Grid()->locate(column, key))
        return 0;
    return list->Grid()->focusedValue(QStringLiteral("RecID")).toInt();
}

QString ScreenTest::ModeView(QDialog *maint)
{
    auto *panel = maint->findChild<QWidget *>(QStringLiteral("pnlMain"));
    auto *bar = maint->findChild<crv::ui::NavBar *>(QStringLiteral("dxNavBar1"));
    auto *screen = qobject_cast<TMaintScreen *>(maint);
    const QString state = !panel ? QStringLiteral("no panel")
                                 : panel->isEnabled() ? QStringLiteral("panel enabled")
                                                      : QStringLiteral("panel disabled");
    return state + '|' + (bar ? bar->itemCaption(QStringLiteral("dxSave")) : QString()) + '|'
           + (screen ? screen->StatusText() : QString());
}

void ScreenTest::AddHostileColumns()
{
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("upper");
}

HostileTarget ScreenTest::HostileRow(const QString &table, int recId)
{
    QFETCH(QString, editName);
    QFETCH(QString, column);
    QFETCH(int, maxLength);
    QFETCH(bool, upper);
    HostileTarget target;
    target.db = &cData.CorvaneCommon;
    target.table = table;
    target.column = column;
    target.recId = recId;
    target.editName = editName;
    target.maxLength = maxLength;
    target.upperCase = upper;
    return target;
}

QStringList ScreenTest::RunHostileInput(TListScreen *list, const QString &maintClass,
                                        HostileTarget target)
{
    const int recId = target.recId;
    target.openScreen = [list, maintClass, recId](const std::function<void(QWidget *)> &act) {
        OpenInMode(list, maintClass, 2, recId, [&](QDialog *d) { act(d); });
    };
    return crv::test::RunHostileInput(target);
}

QStringList ScreenTest::RunRoundTrip(TListScreen *list, const QString &maintClass,
                                     RoundTripTarget target, const QString &beforeAdd)
{
    if (!target.db)
        target.db = &cData.CorvaneCommon;
    const int recId = target.recId;
    target.openInMode = [list, maintClass, beforeAdd](
                            int mode, int id, const std::function<void(QWidget *)> &act) {
        OpenInMode(list, maintClass, mode, id, [&](QDialog *d) { act(d); }, beforeAdd);
    };
    target.openScreen = [open = target.openInMode, recId](
                            const std::function<void(QWidget *)> &act) { open(2, recId, act); };
    return crv::test::RunRoundTrip(target);
}

QString ScreenTest::ScreenshotFolder()
{
    QString folder = qEnvironmentVariable("CRV_SCREENSHOTS");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("CRV_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

bool ScreenTest::SaveScreenshot(QWidget *window, const QString &folder, const QString &file)
{
    return window && window->grab().save(QDir(folder).filePath(file));
}

} // namespace crv::test
