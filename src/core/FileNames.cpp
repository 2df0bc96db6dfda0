#include "core/FileNames.h"

#include "core/Globals.h"
#include "platform/os/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QString SafeFileNamePart(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const bool unsafe = c.unicode() < 0x20 || c.unicode() == 0x7f
                            || c.category() == QChar::Other_Control
                            || c.category() == QChar::Other_Format
                            || QStringLiteral("/\\:<>\"|?*").contains(c);
        out.append(unsafe ? QLatin1Char('_') : c);
    }
    // ".." anywhere could climb out of the folder on some system; one dot stays.
    static const QRegularExpression dots(QStringLiteral("\\.{2,}"));
    out.replace(dots, QStringLiteral("_"));
    // Windows drops trailing dots and blanks; leading ones make hidden or odd names.
    while (!out.isEmpty() && (out.front() == QLatin1Char('.') || out.front().isSpace()))
        out.remove(0, 1);
    while (!out.isEmpty() && (out.back() == QLatin1Char('.') || out.back().isSpace()))
        out.chop(1);
    return out.isEmpty() ? QStringLiteral("_") : out;
}

namespace {

/// The entry of folder whose name equals name ignoring case (an exact match first); empty
/// when none.
QString findEntryIgnoringCase(const QString &folder, const QString &name, bool dirsOnly)
{
    const QFileInfo exact(QDir(folder).filePath(name));
    if (exact.exists() && (!dirsOnly || exact.isDir()))
        return name;
    const QDir::Filters filters = (dirsOnly ? QDir::Dirs : QDir::Dirs | QDir::Files)
                                  | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    const QStringList entries = QDir(folder).entryList(filters, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

} // namespace

QString WorkingFolder(const QString &name)
{
    static const char *const startUp[] = {"TEMP", "SQL", "LOGS", "PDF", "Upgrades", "Session"};
    const QString base = crv::os::withTrailingSeparator(gExePath);
    QString spelling = name;
    for (const char *known : startUp) {
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            spelling = QLatin1String(known);
    }
    // The start-up spelling first, so a second folder in another case never wins over it.
    QString found = QFileInfo(base + spelling).isDir() ? spelling
                                                       : findEntryIgnoringCase(base, name, true);
    if (found.isEmpty()) {
        if (!QDir().mkpath(base + spelling))
            return QString();
        found = spelling;
    }
    return base + found + QLatin1Char('/');
}

QString LocateSuiteFile(const QString &name)
{
    QString path = name.trimmed();
    if (path.isEmpty())
        return QString();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    QString base;
    const bool hasDrive = drive.match(path).hasMatch();
    if (hasDrive) {
        path = path.mid(2);
        base = crv::os::currentDriveRoot();
    } else if (name.trimmed().startsWith(QLatin1Char('\\'))) {
        base = crv::os::currentDriveRoot();
    } else if (path.startsWith(QLatin1Char('/'))) {
        base = QStringLiteral("/");
    } else {
        base = crv::os::withTrailingSeparator(gExePath);
    }
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = base;
    QString written = base;
    bool missing = false;
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        const bool last = i == parts.size() - 1;
        written = QDir(written).filePath(part);
        if (missing || part == QLatin1String(".") || part == QLatin1String("..")) {
            current = QDir(current).filePath(part);
            continue;
        }
        const QString entry = findEntryIgnoringCase(current, part, !last);
        if (entry.isEmpty()) {
            missing = true;
            current = QDir(current).filePath(part);
        } else {
            current = QDir(current).filePath(entry);
        }
    }
    return missing ? QDir::cleanPath(written) : QDir::cleanPath(current);
}
