#include "platform/os/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace crv::os {

namespace {

QString envFolder(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    // XDG rules: an unset, empty or relative value means the default.
    if (value.isEmpty() || QDir::isRelativePath(value))
        return fallback;
    return value;
}

} // namespace

QString folderProblem(const QString &folder)
{
    // Without a trailing separator, so a file in the folder's place is named as such.
    const QByteArray name = QFile::encodeName(QDir::cleanPath(folder));
    struct stat info;
    if (::stat(name.constData(), &info) != 0) {
        const int error = errno;
        return error == ENOENT ? QStringLiteral("does not exist")
                               : QString::fromLocal8Bit(std::strerror(error));
    }
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("is not a folder");
    // The program's own rights (effective ones), not those of the user who started it.
    if (::faccessat(AT_FDCWD, name.constData(), X_OK, AT_EACCESS) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString();
}

QString folderProblemText(const QString &what, const QString &folder)
{
    const QString problem = folderProblem(folder);
    if (problem.isEmpty())
        return QString();
    const QString named = what + QLatin1Char(' ') + QDir::toNativeSeparators(folder);
    if (problem == QLatin1String("does not exist") || problem == QLatin1String("is not a folder"))
        return named + QLatin1Char(' ') + problem;
    return named + QStringLiteral(" cannot be opened: ") + problem;
}

QString withTrailingSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

QString userConfigFolder()
{
    const QString base = envFolder("XDG_CONFIG_HOME", QDir::homePath() + "/.config");
    return QDir::cleanPath(base + "/corvane");
}

QString programDataFolder()
{
    const QString base = envFolder("XDG_DATA_HOME", QDir::homePath() + "/.local/share");
    return withTrailingSeparator(QDir::cleanPath(base + "/corvane"));
}

QString currentDriveRoot()
{
    const QString drive = qEnvironmentVariable("CORVANE_DRIVE");
    return withTrailingSeparator(drive.isEmpty() ? QDir::homePath() : drive);
}

bool makeOwnerOnlyFolder(const QString &folder)
{
    QDir dir(folder);
    if (dir.exists())
        return true;
    // Made owner-only, not narrowed afterwards: no moment in which others may look in.
    if (!QDir().mkpath(QFileInfo(QDir::cleanPath(folder)).absolutePath()))
        return false;
    return QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                    | QFileDevice::ExeOwner)
           || QFileInfo(folder).isDir();
}

bool isReadableByOthers(const QString &path)
{
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    return p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                | QFileDevice::WriteOther);
}

bool setOwnerOnly(const QString &path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace crv::os
