#include "core/GridLayouts.h"

#include "core/FileNames.h"
#include "core/Globals.h"
#include "core/MachineConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("The folder of %1 cannot be made")
                     .arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Written aside and put in place at once: a failed write leaves the kept layout whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(layout.toUtf8()) < 0 || !file.commit()) {
        *error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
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
