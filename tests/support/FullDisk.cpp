#include "support/FullDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

QString fillerPath(const QString &folder)
{
    return folder + QStringLiteral("/.filler");
}

} // namespace

FullDisk::FullDisk(qint64 bytes)
{
    if (!m_dir.isValid()) {
        m_reason = QStringLiteral("no temporary folder for the full-disk test");
        return;
    }
    if (::geteuid() != 0) {
        m_reason = QStringLiteral("full-disk test skipped: mounting a small tmpfs needs root");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                options.constData())
        != 0) {
        m_reason = QStringLiteral("full-disk test skipped: cannot mount a tmpfs (%1)")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

FullDisk::~FullDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool FullDisk::fill()
{
    if (!m_mounted)
        return false;
    const int fd = ::open(QFile::encodeName(fillerPath(m_dir.path())).constData(),
                          O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    // Big blocks first, then single bytes, until the file system refuses.
    static const char block[4096] = {};
    for (size_t size : {sizeof block, size_t(1)}) {
        while (::write(fd, block, size) == ssize_t(size)) {
        }
    }
    const int error = errno;
    ::close(fd);
    return error == ENOSPC;
}

void FullDisk::release()
{
    QFile::remove(fillerPath(m_dir.path()));
}
