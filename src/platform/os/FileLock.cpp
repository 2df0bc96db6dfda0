#include "platform/os/FileLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace crv::os {

namespace {
std::function<void()> g_beforeFileLock;
}

void FileLock::setBeforeLockHook(std::function<void()> hook)
{
    g_beforeFileLock = std::move(hook);
}

FileLock::FileLock(const QString &path) : m_path(path) {}

FileLock::~FileLock()
{
    unlock();
}

QString FileLock::lockPath(const QString &path)
{
    return path + QStringLiteral(".lock");
}

bool FileLock::lock(QString *error, int timeoutMs)
{
    auto fail = [this, error](const QString &reason) {
        if (error)
            *error = QStringLiteral("Cannot lock %1: %2")
                         .arg(QDir::toNativeSeparators(m_path), reason);
        return false;
    };
    if (isLocked())
        return true;
    const QByteArray name = QFile::encodeName(lockPath(m_path));
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            const int openError = errno;
            return fail(openError == ELOOP
                            ? QStringLiteral("%1 is a symbolic link")
                                  .arg(QDir::toNativeSeparators(lockPath(m_path)))
                            : QString::fromLocal8Bit(std::strerror(openError)));
        }
        if (g_beforeFileLock)
            g_beforeFileLock();
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder before us removes the file as it lets go: a lock on a file that is no
            // longer under this name holds off nobody.
            struct stat held {}, named {};
            if (::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0
                && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                m_fd = fd;
                return true;
            }
        } else if (errno != EWOULDBLOCK) {
            const int lockError = errno;
            ::close(fd);
            return fail(QString::fromLocal8Bit(std::strerror(lockError)));
        }
        ::close(fd);
        if (deadline.hasExpired())
            return fail(QStringLiteral("another program is changing it; try again"));
        QThread::msleep(20);
    }
}

void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so that no waiter locks the name in between.
    ::unlink(QFile::encodeName(lockPath(m_path)).constData());
    ::close(m_fd);
    m_fd = -1;
}

} // namespace crv::os
