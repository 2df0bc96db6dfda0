#include <QtTest>
#include <QSqlDatabase>

class TstSmoke : public QObject
{
    Q_OBJECT
private slots:
    void sqliteDriverPresent() { QVERIFY(QSqlDatabase::isDriverAvailable("QSQLITE")); }
};

QTEST_MAIN(TstSmoke)
#include "tst_smoke.moc"
