#include "tests/support/ScratchMounts.h"
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testmounts {
namespace {

QString systemReason(const char* what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

SmallTmpfs::SmallTmpfs(int kilobytes)
{
    if (::geteuid() != 0) {
        m_reason = QStringLiteral("mounting a small tmpfs needs root");
        return;
    }
    m_mount = m_base.path() + QStringLiteral("/disk");
    QDir().mkpath(m_mount);
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    if (::mount("tmpfs", QFile::encodeName(m_mount).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData())
        != 0) {
        m_reason = systemReason("mount -t tmpfs");
        m_mount.clear();
    }
}

SmallTmpfs::~SmallTmpfs()
{
    if (!m_mount.isEmpty())
        ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH);
}

QString SmallTmpfs::path() const
{
    return m_mount + QLatin1Char('/');
}

void SmallTmpfs::fill()
{
    const QByteArray name = QFile::encodeName(path() + QStringLiteral("filler"));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
    }
    // The last partial page too.
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
}

ProtectedFolder::ProtectedFolder(const QString& fileName, const QByteArray& content) : m_fileName(fileName)
{
    const QString real = m_base.path() + QStringLiteral("/real/");
    QDir().mkpath(real);
    if (!writeFile(real + fileName, content)) {
        m_reason = QStringLiteral("cannot write the file of the protected folder");
        return;
    }
    ::chmod(QFile::encodeName(real + fileName).constData(), 0600);
    if (::geteuid() != 0) {
        m_folder = real;
        if (::chmod(QFile::encodeName(real).constData(), 0555) != 0)
            m_reason = systemReason("chmod");
        return;
    }
    const QString view = m_base.path() + QStringLiteral("/view/");
    QDir().mkpath(view);
    const QByteArray realNative = QFile::encodeName(real);
    const QByteArray viewNative = QFile::encodeName(view);
    if (::mount(realNative.constData(), viewNative.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_reason = systemReason("mount --bind");
        return;
    }
    m_mounts.push_back(viewNative);
    if (::mount(nullptr, viewNative.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        m_reason = systemReason("mount -o remount,bind,ro");
        return;
    }
    const QByteArray fileReal = QFile::encodeName(real + fileName);
    const QByteArray fileView = QFile::encodeName(view + fileName);
    if (::mount(fileReal.constData(), fileView.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_reason = systemReason("mount --bind (the file)");
        return;
    }
    m_mounts.push_back(fileView);
    m_folder = view;
}

ProtectedFolder::~ProtectedFolder()
{
    for (auto it = m_mounts.rbegin(); it != m_mounts.rend(); ++it)
        ::umount2(it->constData(), MNT_DETACH);
    // The temporary folder can be removed once it is writable again.
    ::chmod(QFile::encodeName(m_base.path() + QStringLiteral("/real")).constData(), 0755);
}

} // namespace testmounts
