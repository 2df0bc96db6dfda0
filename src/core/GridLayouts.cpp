#include "core/GridLayouts.h"

#include "core/FileNames.h"
#include "core/Globals.h"
#include "core/MachineConfig.h"
#include "platform/os/Paths.h"
#include "platform/os/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace GridLayouts {

QString File(const QString &screenId)
{
    const QString user = gLoginUser.trimmed().isEmpty() ? gUserCode : gLoginUser;
    return MachineConfigFolder() + QStringLiteral("/GridLayouts/")
           + SafeFileNamePart(user.trimmed().toUpper()) + u'/'
           + SafeFileNamePart(screenId.trimmed().toUpper()) + QStringLiteral(".grid");
}

QString Load(const QString &screenId)
{
    QFile file(File(screenId));
    // A layout is a few lines per column: anything far larger is no layout of ours.
    constexpr qint64 kMaxLayoutBytes = 1024 * 1024;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxLayoutBytes)
        return {};
    return QString::fromUtf8(file.readAll());
}

bool Save(const QString &screenId, const QString &layout, QString *error)
{
    const QString path = File(screenId);
    // Beside the settings, and like them readable by their owner only: the folder of all
    // layouts and each account's folder in it.
    const QString userFolder = QFileInfo(path).absolutePath();
    for (const QString &folder : {QFileInfo(userFolder).absolutePath(), userFolder}) {
        if (!crv::os::makeOwnerOnlyFolder(folder)) {
            *error = QStringLiteral("The folder %1 cannot be made")
                         .arg(QDir::toNativeSeparators(folder));
            return false;
        }
    }
    // Replaced whole or not at all, synced, never through a link: a failed write leaves the
    // kept layout whole and says so.
    return crv::os::WriteFileChecked(path, layout.toUtf8(), error,
                                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool Remove(const QString &screenId, QString *error)
{
    QFile file(File(screenId));
    if (!file.exists() || file.remove())
        return true;
    *error = QDir::toNativeSeparators(file.fileName()) + QStringLiteral(": ")
             + file.errorString();
    return false;
}

} // namespace GridLayouts
