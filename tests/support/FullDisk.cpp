#include "support/FullDisk.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

QString fillerPath(const QString &folder)
{
    return folder + QStringLiteral("/.filler");
}

} // namespace

FullDisk::FullDisk(qint64 bytes)
{
    if (!m_dir.isValid()) {
        m_reason = QStringLiteral("no temporary folder for the full-disk test");
        return;
    }
    if (::geteuid() != 0) {
        m_reason = QStringLiteral("full-disk test skipped: mounting a small tmpfs needs root");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                options.constData())
        != 0) {
        m_reason = QStringLiteral("full-disk test skipped: cannot mount a tmpfs (%1)")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

FullDisk::~FullDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool FullDisk::fill()
{
    if (!m_mounted)
        return false;
    const int fd = ::open(QFile::encodeName(fillerPath(m_dir.path())).constData(),
                          O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    // Big blocks first, then single bytes, until the file system refuses.
    static const char block[4096] = {};
    for (size_t size : {sizeof block, size_t(1)}) {
        while (::write(fd, block, size) == ssize_t(size)) {
        }
    }
    const int error = errno;
    ::close(fd);
    return error == ENOSPC;
}

void FullDisk::release()
{
    QFile::remove(fillerPath(m_dir.path()));
}

namespace {

// The image is sparse and larger than its tmpfs: ext4 believes it has room that the tmpfs
// cannot give once it is full.
constexpr qint64 kImageBytes = 16 * 1024 * 1024;
constexpr qint64 kBackingBytes = 2 * 1024 * 1024;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Attaches image to a free loop device that lets go of it by itself once nothing holds it: the
// device's name, open as *held until the file system is mounted on it, or empty with *error
// set.
QString attachLoop(const QString &image, int *held, QString *error)
{
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) {
        *error = QStringLiteral("no loop devices (/dev/loop-control: %1)").arg(systemError());
        return {};
    }
    const int backing = ::open(QFile::encodeName(image).constData(), O_RDWR | O_CLOEXEC);
    QString device;
    // Tests running side by side may take the same free device: try again then.
    for (int attempt = 0; backing >= 0 && device.isEmpty() && attempt < 20; ++attempt) {
        const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0) {
            *error = QStringLiteral("no free loop device (%1)").arg(systemError());
            break;
        }
        const QString name = QStringLiteral("/dev/loop%1").arg(number);
        const int loop = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CLOEXEC);
        if (loop < 0) {
            *error = QStringLiteral("cannot open %1 (%2)").arg(name, systemError());
            continue;
        }
        loop_config config{};
        config.fd = unsigned(backing);
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(loop, LOOP_CONFIGURE, &config) == 0) {
            device = name;
            *held = loop;
        } else {
            *error = QStringLiteral("cannot attach %1 (%2)").arg(name, systemError());
            ::close(loop);
            QThread::msleep(10);
        }
    }
    if (backing >= 0)
        ::close(backing);
    ::close(control);
    return device;
}

} // namespace

FailingSyncDisk::FailingSyncDisk() : m_backing(kBackingBytes)
{
    m_mounted = setUp();
    if (!m_mounted)
        m_reason = QStringLiteral("failing-sync test skipped: ") + m_reason;
}

bool FailingSyncDisk::setUp()
{
    if (!m_backing.isMounted()) {
        m_reason = m_backing.skipReason().section(QStringLiteral(": "), 1); // its why alone
        return false;
    }
    if (!m_mount.isValid()) {
        m_reason = QStringLiteral("no temporary folder");
        return false;
    }
    const QString mkfs = QStandardPaths::findExecutable(
        QStringLiteral("mkfs.ext4"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (mkfs.isEmpty()) {
        m_reason = QStringLiteral("mkfs.ext4 is not installed (e2fsprogs)");
        return false;
    }
    const QString image = m_backing.path() + QStringLiteral("/disk.img");
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(kImageBytes)) {
        m_reason = QStringLiteral("cannot make the image: %1").arg(file.errorString());
        return false;
    }
    file.close();
    // No journal and no early table writes: the image takes few real blocks. Blocks of a
    // page each, so that a new file's data never shares a page of the image that the tmpfs
    // holds already.
    QProcess format;
    format.start(mkfs, {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-b"),
                        QStringLiteral("4096"), QStringLiteral("-O"),
                        QStringLiteral("^has_journal"), QStringLiteral("-E"),
                        QStringLiteral("lazy_itable_init=1,lazy_journal_init=1"), image});
    if (!format.waitForFinished(60000) || format.exitStatus() != QProcess::NormalExit
        || format.exitCode() != 0) {
        m_reason = QStringLiteral("mkfs.ext4 failed: %1")
                       .arg(QString::fromLocal8Bit(format.readAllStandardError()).trimmed());
        return false;
    }
    int held = -1;
    const QString device = attachLoop(image, &held, &m_reason);
    if (device.isEmpty())
        return false;
    const bool mounted = ::mount(QFile::encodeName(device).constData(),
                                 QFile::encodeName(m_mount.path()).constData(), "ext4", 0,
                                 nullptr)
                         == 0;
    if (!mounted)
        m_reason = QStringLiteral("cannot mount ext4 on %1 (%2)").arg(device, systemError());
    ::close(held); // the mount holds the device now; without one, it lets go at once
    return mounted;
}

FailingSyncDisk::~FailingSyncDisk()
{
    // The loop device lets go of the image by itself once the file system is gone.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_mount.path()).constData(), MNT_DETACH);
}

bool FailingSyncDisk::breakSync()
{
    if (!m_mounted)
        return false;
    // What was written so far reaches the image first; only what comes later is lost.
    const int fd = ::open(QFile::encodeName(path()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced && m_backing.fill();
}
