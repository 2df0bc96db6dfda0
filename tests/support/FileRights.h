#pragma once

// Folder rights as an ordinary user meets them, also where the tests run as root: while an
// object lives, the calling thread works without the capabilities that let root pass by a
// folder's mode, so a folder of mode 000 refuses it as it refuses anyone else.

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class WithoutRootFileRights
{
public:
    WithoutRootFileRights()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_active = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutRootFileRights()
    {
        if (m_active)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutRootFileRights(const WithoutRootFileRights &) = delete;
    WithoutRootFileRights &operator=(const WithoutRootFileRights &) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

/// A folder nobody may open (mode 000) while the object lives; its mode comes back after.
class ClosedFolder
{
public:
    explicit ClosedFolder(const QString &folder)
        : m_folder(folder), m_before(QFile::permissions(folder))
    {
        QFile::setPermissions(m_folder, QFileDevice::Permissions());
    }
    ~ClosedFolder() { QFile::setPermissions(m_folder, m_before); }
    ClosedFolder(const ClosedFolder &) = delete;
    ClosedFolder &operator=(const ClosedFolder &) = delete;

private:
    QString m_folder;
    QFileDevice::Permissions m_before;
};
