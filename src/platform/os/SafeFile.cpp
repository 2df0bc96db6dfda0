#include "platform/os/SafeFile.h"

#include <QDir>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace crv::os {

namespace {

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write %1: %2")
        .arg(QDir::toNativeSeparators(path),
             reason.isEmpty() ? QStringLiteral("unknown error") : reason);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A writer that followed a link would change a file outside the folder it was given (or create
// one where a dangling link points); the link is left as it is and the write refused.
const QString &linkReason()
{
    static const QString text = QStringLiteral("it is a symbolic link, and links are not written "
                                               "through; put the file itself in its place");
    return text;
}

// Qt's permission flags as a file mode (owner, group, others; the "user" flags are left out).
mode_t ownerGroupOtherMode(QFileDevice::Permissions permissions)
{
    const int p = permissions.toInt();
    return mode_t((((p >> 12) & 7) << 6) | (((p >> 4) & 7) << 3) | (p & 7));
}

} // namespace

bool isSymbolicLink(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

QString linkRefusal(const QString &path)
{
    return cannotWrite(path, linkReason());
}

SafeFile::SafeFile(const QString &path, QFileDevice::Permissions permissions)
    : m_path(path), m_permissions(permissions), m_file(path)
{
    m_file.setDirectWriteFallback(false);
}

SafeFile::~SafeFile()
{
    if (!m_done)
        cancel();
}

bool SafeFile::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = cannotWrite(m_path, reason);
    cancel();
    return false;
}

bool SafeFile::open()
{
    m_error.clear();
    m_done = false;
    if (isSymbolicLink(m_path))
        return fail(linkReason());
    if (!m_file.open(QIODevice::WriteOnly))
        return fail(m_file.errorString());
    // Looked at again: a link put there since would now be followed at the commit.
    if (isSymbolicLink(m_path))
        return fail(linkReason());
    if (m_permissions.toInt() != 0 && !m_file.setPermissions(m_permissions))
        return fail(m_file.errorString());
    return true;
}

bool SafeFile::write(const QByteArray &data)
{
    if (failed() || m_done)
        return false;
    if (!m_file.isOpen())
        return fail(QStringLiteral("the file is not open"));
    if (m_file.write(data) != data.size())
        return fail(m_file.errorString());
    return true;
}

bool SafeFile::commit()
{
    if (failed() || m_done)
        return false;
    if (!m_file.isOpen())
        return fail(QStringLiteral("the file is not open"));
    // What sits in the buffer is written here, where its failure can still be seen.
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString());
    if (::fsync(m_file.handle()) != 0)
        return fail(systemError(errno));
    m_done = true;
    if (!m_file.commit()) {
        m_done = false;
        return fail(m_file.errorString());
    }
    return true;
}

void SafeFile::cancel()
{
    if (m_file.isOpen()) {
        // A cancelled commit only removes the temporary file.
        m_file.cancelWriting();
        m_file.commit();
    }
    m_done = true;
}

StagedFile::StagedFile(const QString &path, QFileDevice::Permissions permissions)
    : m_path(path), m_permissions(permissions)
{
    if (isSymbolicLink(path)) {
        fail(linkReason());
        return;
    }
    // A name of our own beside the target, so that the final rename stays on one disk.
    QTemporaryFile staging(path + QStringLiteral(".XXXXXX"));
    staging.setAutoRemove(false);
    if (!staging.open()) {
        fail(staging.errorString());
        return;
    }
    m_staging = staging.fileName();
}

StagedFile::~StagedFile()
{
    if (!m_staging.isEmpty())
        QFile::remove(m_staging);
}

bool StagedFile::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = cannotWrite(m_path, reason);
    return false;
}

bool StagedFile::commit()
{
    if (isSymbolicLink(m_path))
        return fail(linkReason());
    if (m_staging.isEmpty())
        return fail(QStringLiteral("no file was written"));
    const QByteArray staging = QFile::encodeName(m_staging);
    const int fd = ::open(staging.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(systemError(errno));
    // The staging file is made owner-only; the file put in place gets the permissions asked
    // for, else the mode of the file it replaces, or that of a newly created file (QSaveFile
    // does the same).
    struct stat existing {};
    mode_t mode = 0;
    if (m_permissions.toInt() != 0) {
        mode = ownerGroupOtherMode(m_permissions);
    } else if (::stat(QFile::encodeName(m_path).constData(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const bool moded = ::fchmod(fd, mode) == 0;
    const int modeError = errno;
    const bool synced = moded && ::fsync(fd) == 0;
    const int syncError = moded ? errno : modeError;
    ::close(fd);
    if (!synced)
        return fail(systemError(syncError));
    if (::rename(staging.constData(), QFile::encodeName(m_path).constData()) != 0)
        return fail(systemError(errno));
    m_staging.clear();
    return true;
}

bool WriteFileChecked(const QString &path, const QByteArray &data, QString *error,
                      QFileDevice::Permissions permissions)
{
    SafeFile file(path, permissions);
    if (file.open() && file.write(data) && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace crv::os
