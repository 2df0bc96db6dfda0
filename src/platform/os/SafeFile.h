#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

namespace crv::os {

/// A file replaced whole or not at all. Every write and the final flush are checked before the
/// file takes the place of the earlier one: QSaveFile::commit() alone reports success when the
/// bytes still in its buffer could not be written (a full disk), which would leave a short or
/// empty file behind. On any failure the earlier file stays and errorString() names the file.
/// A path that is a symbolic link is refused: nothing is written through it.
class SafeFile
{
public:
    /// permissions, when given, are set on the new file before a byte is written.
    explicit SafeFile(const QString &path, QFileDevice::Permissions permissions = {});
    ~SafeFile();
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    bool open();
    /// False once any write failed; later writes are not tried.
    bool write(const QByteArray &data);
    SafeFile &operator<<(const QByteArray &data)
    {
        write(data);
        return *this;
    }
    /// The device, for writers that take one (a PDF writer); what they write is checked at
    /// commit().
    QIODevice *device() { return &m_file; }
    /// Flushes, syncs and checks; only then replaces the earlier file. False (the earlier file
    /// kept) when anything failed since open().
    bool commit();
    /// Drops what was written; the earlier file stays.
    void cancel();

    bool failed() const { return !m_error.isEmpty(); }
    /// "Cannot write <file>: <reason>", empty while nothing failed.
    QString errorString() const { return m_error; }
    QString fileName() const { return m_path; }

private:
    bool fail(const QString &reason);

    QString m_path;
    QFileDevice::Permissions m_permissions;
    QSaveFile m_file;
    QString m_error;
    bool m_done = false;
};

/// For a library that writes a file by its name (a spreadsheet writer): it writes to
/// stagingPath(), a new file beside the target, which commit() syncs and puts in place of the
/// target only when the library said the file was written whole. Until then, and on any
/// failure, the earlier file stays; the staging file never outlives the object. A path that is
/// a symbolic link is refused, as by SafeFile.
class StagedFile
{
public:
    /// permissions, when given, are those of the file put in place; else it keeps the mode of
    /// the file it replaces, or gets that of a new file.
    explicit StagedFile(const QString &path, QFileDevice::Permissions permissions = {});
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    /// Empty when no staging file could be made (errorString() says why).
    QString stagingPath() const { return m_staging; }
    bool commit();
    /// "Cannot write <file>: <reason>", empty while nothing failed.
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &reason);

    QString m_path;
    QFileDevice::Permissions m_permissions;
    QString m_staging;
    QString m_error;
};

/// True when path itself is a symbolic link, whether or not what it points to exists.
bool isSymbolicLink(const QString &path);
/// Why a writer refuses a path that is a symbolic link: "Cannot write <path>: it is a symbolic
/// link, and links are not written through; put the file itself in its place".
QString linkRefusal(const QString &path);

/// Writes data to path as a whole (see SafeFile); false with error naming the file, and the
/// earlier file kept, when it cannot be written.
bool WriteFileChecked(const QString &path, const QByteArray &data, QString *error = nullptr,
                      QFileDevice::Permissions permissions = {});

} // namespace crv::os
