#pragma once

#include <QList>
#include <QString>

namespace crv::os {

/// One network adapter as the MAC address routines see it.
struct Adapter
{
    QString hardwareAddress; ///< "02:FC:00:00:00:01" as the system gives it
    bool up = false;
    bool running = false;
    bool loopback = false;
};

/// The network adapters of this machine.
QList<Adapter> adapters();
/// The adapters that count: up, running, not loopback, with a non-zero address.
QList<Adapter> usableAdapters(const QList<Adapter> &all);
/// "02:fc:00:00:00:01" -> "02-FC-00-00-00-01"; empty when it is not six bytes.
QString formatMac(const QString &hardwareAddress);
/// The computer (host) name.
QString computerName();

} // namespace crv::os
