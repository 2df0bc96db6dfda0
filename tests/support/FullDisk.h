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
