#include "platform/os/MachineFacts.h"

#include <QNetworkInterface>
#include <QStringList>
#include <QSysInfo>

namespace crv::os {

QList<Adapter> adapters()
{
    QList<Adapter> list;
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &nic : all) {
        Adapter a;
        a.hardwareAddress = nic.hardwareAddress();
        const auto flags = nic.flags();
        a.up = flags.testFlag(QNetworkInterface::IsUp);
        a.running = flags.testFlag(QNetworkInterface::IsRunning);
        a.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
        list.append(a);
    }
    return list;
}

QString formatMac(const QString &hardwareAddress)
{
    const QStringList parts = hardwareAddress.split(u':');
    if (parts.size() != 6)
        return QString();
    QStringList out;
    for (const QString &part : parts) {
        bool ok = false;
        const uint byte = part.toUInt(&ok, 16);
        if (!ok || byte > 255)
            return QString();
        out.append(QString::number(byte, 16).rightJustified(2, u'0').toUpper());
    }
    return out.join(u'-');
}

QList<Adapter> usableAdapters(const QList<Adapter> &all)
{
    QList<Adapter> list;
    for (const Adapter &a : all) {
        const QString mac = formatMac(a.hardwareAddress);
        if (a.up && a.running && !a.loopback && !mac.isEmpty() && mac != "00-00-00-00-00-00")
            list.append(a);
    }
    return list;
}

QString computerName()
{
    return QSysInfo::machineHostName();
}

} // namespace crv::os
