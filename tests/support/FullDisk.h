#pragma once

#include <QString>
#include <QTemporaryDir>

/// A small file system of its own (tmpfs) that a test fills to the last byte, to see what the
/// program does when the disk is full. Mounting needs root, as on the build machines; elsewhere
/// isMounted() is false and skipReason() says why (use CRV_NEED_FULL_DISK).
class FullDisk
{
public:
    explicit FullDisk(qint64 bytes = 512 * 1024);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString skipReason() const { return m_reason; }
    /// The mounted folder (no trailing separator).
    QString path() const { return m_dir.path(); }
    /// Takes every free byte with a filler file; what is on the disk already stays.
    bool fill();
    /// Frees the filler again.
    void release();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_reason;
};

#define CRV_NEED_FULL_DISK(disk)                                                              \
    do {                                                                                      \
        if (!(disk).isMounted())                                                              \
            QSKIP(qPrintable((disk).skipReason()));                                           \
        QVERIFY((disk).fill());                                                               \
    } while (false)

/// A disk on which writes succeed and fsync() fails: ext4 on a loop device over a sparse
/// image in a small tmpfs. Writes go to the page cache, which ext4 has room for; once
/// breakSync() has filled the tmpfs, the image cannot take the blocks when they are written
/// out, and the next fsync() of a file with new data fails (ENOSPC or EIO) through the real
/// kernel path. Needs root, loop devices and mkfs.ext4, as on the build machines; elsewhere
/// isMounted() is false and skipReason() says why (use CRV_NEED_FAILING_SYNC).
class FailingSyncDisk
{
public:
    FailingSyncDisk();
    ~FailingSyncDisk();
    FailingSyncDisk(const FailingSyncDisk &) = delete;
    FailingSyncDisk &operator=(const FailingSyncDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString skipReason() const { return m_reason; }
    /// The mounted ext4 folder (no trailing separator).
    QString path() const { return m_mount.path(); }
    /// From now on the data of new writes cannot reach the image: their fsync() fails.
    bool breakSync();

private:
    bool setUp();

    FullDisk m_backing;
    QTemporaryDir m_mount;
    bool m_mounted = false;
    QString m_reason;
};

#define CRV_NEED_FAILING_SYNC(disk)                                                           \
    do {                                                                                      \
        if (!(disk).isMounted())                                                              \
            QSKIP(qPrintable((disk).skipReason()));                                           \
        QVERIFY((disk).breakSync());                                                          \
    } while (false)
