#pragma once

#include <QString>

#include <functional>

namespace crv::os {

/// Holds off other writers of a file for one read-modify-write: an exclusive flock() on
/// "<file>.lock" beside it. The lock is a file of its own because a file replaced whole
/// (SafeFile) gets a new inode with every write. The lock file is made owner-only, never
/// followed when it is a link, and removed again by the holder on release; a waiter that
/// finds it removed takes the next one.
class FileLock
{
public:
    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    /// Waits up to timeoutMs for the writer holding it; false with error (naming the file)
    /// when the lock cannot be had.
    bool lock(QString *error = nullptr, int timeoutMs = 10000);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    /// "<path>.lock".
    static QString lockPath(const QString &path);
    /// Called by lock() after it opened the lock file and before it locks it, where another
    /// program may remove the file and lock a new one; the tests make that happen here. Empty:
    /// nothing is called.
    static void setBeforeLockHook(std::function<void()> hook);

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace crv::os
