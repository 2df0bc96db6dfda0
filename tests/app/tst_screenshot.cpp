// Screenshots for reviewers (scripts/screenshot). Skipped unless CRV_SCREENSHOT_DIR is set:
// then it adds a throwaway account to the settings file of the configuration in the
// environment, starts the main window, logs in through the modal seam and writes
// main.png plus one PNG per screen code in CRV_SCREENSHOT_CODES (blank-separated).

#include "support/AppDriver.h"
#include "support/ModalResponder.h"

#include "app/Screen.h"
#include "app/main000.h"
#include "core/Settings.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>

class tst_Screenshot : public QObject
{
    Q_OBJECT

private slots:
    void capture();
};

void tst_Screenshot::capture()
{
    const QString folder = qEnvironmentVariable("CRV_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOT_DIR not set");
    QVERIFY(QDir().mkpath(folder));

    // A throwaway account with a password made here and never written out in clear.
    const QString user = QStringLiteral("SHOTUSER");
    QString password;
    for (int i = 0; i < 8; ++i)
        password += QChar('A' + QRandomGenerator::system()->bounded(26));
    TSettings settings;
    QString error;
    QVERIFY2(settings.Load(TSettings::DefaultPath(), &error), qPrintable(error));
    const QString privileged = settings.privilegedUser;
    settings.AddAccount(user, password);
    settings.privilegedUser = user;
    QVERIFY2(settings.Save(TSettings::DefaultPath(), &error), qPrintable(error));

    RegisterAllScreens();
    crv::test::AppDriver driver;
    crv::test::ModalResponder modal(20000);
    crv::test::AppDriver::AnswerLogIn(modal.expect(QStringLiteral("TfrmVWYN999")), user,
                                      password);
    TfrmMAIN000 *main = driver.ShowMainWindow(TfrmMAIN000::TStartMode::Manual);
    main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    main->showMaximized();
    main->FormShow();
    QCOMPARE(main->StartResult(), TfrmMAIN000::TStartResult::Started);
    QTest::qWait(800);
    QVERIFY(main->grab().save(folder + QStringLiteral("/main.png")));

    const QStringList codes = qEnvironmentVariable("CRV_SCREENSHOT_CODES")
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &code : codes) {
        if (!main->OpenScreen(code, code) && !driver.FindScreen(code)) {
            qWarning("%s: no screen is built for this code", qPrintable(code));
            continue;
        }
        QTest::qWait(1000);
        TScreen *screen = driver.FindScreen(code);
        QVERIFY(main->grab().save(folder + QStringLiteral("/main-%1.png").arg(code)));
        if (screen)
            QVERIFY(screen->Frame()->grab().save(folder + QStringLiteral("/%1.png").arg(code)));
        driver.CloseScreens();
    }

    // The account goes again.
    QVERIFY(settings.Load(TSettings::DefaultPath(), &error));
    settings.RemoveAccount(user);
    settings.privilegedUser = privileged;
    QVERIFY(settings.Save(TSettings::DefaultPath(), &error));
}

QTEST_MAIN(tst_Screenshot)
#include "tst_screenshot.moc"
