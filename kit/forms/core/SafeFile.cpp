#include "kit/forms/core/SafeFile.h"
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace forms {
namespace {

using Stage = FileWriteError::Stage;

[[noreturn]] void fail(const QString& path, Stage stage, int error, bool oldKept)
{
    QString text;
    switch (stage) {
    case Stage::Create: text = QStringLiteral("Невозможно создать файл %1"); break;
    case Stage::Write: text = QStringLiteral("Невозможно записать файл %1"); break;
    case Stage::Place: text = QStringLiteral("Невозможно заменить файл %1"); break;
    }
    text = text.arg(path) + QStringLiteral(": ") + systemErrorText(error) + QLatin1Char('.');
    if (oldKept)
        text += QStringLiteral(" Прежнее содержимое файла сохранено.");
    throw FileWriteError(text, stage, error);
}

// Closes a descriptor once; close() reports the error of a deferred write.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Writes all bytes at offset; 0 or the errno of the failing call.
int writeAll(int fd, const QByteArray& bytes, off_t offset)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::pwrite(fd, data, static_cast<size_t>(left), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        left -= written;
        offset += written;
    }
    return 0;
}

// Syncs and checks that the file holds exactly size bytes.
int syncAndCheck(int fd, qsizetype size)
{
    if (::fsync(fd) != 0)
        return errno;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return errno;
    return info.st_size == size ? 0 : EIO;
}

bool readAll(int fd, QByteArray& out)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    out.resize(static_cast<qsizetype>(info.st_size));
    qsizetype done = 0;
    while (done < out.size()) {
        const ssize_t got = ::pread(fd, out.data() + done, static_cast<size_t>(out.size() - done), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

mode_t currentUmask()
{
    // Reading the mask through umask() would change it for every thread for a moment.
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "Umask:", 6) == 0) {
                mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
                break;
            }
        std::fclose(status);
    }
    return mask;
}

void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // not every file system syncs folders; the file itself is synced
        ::close(fd);
    }
}

bool refusesNewFiles(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// Rewrites an existing file through its own descriptor. Space for the new bytes is reserved
// before anything changes; should a write still fail, the old bytes are written back.
SafeWriteWay writeInPlace(const QString& path, const QByteArray& target, const QByteArray& bytes,
                          const SafeWriteOptions& options)
{
    Descriptor fd(::open(target.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        fail(path, Stage::Create, errno, true);
    QByteArray old;
    if (!readAll(fd.get(), old))
        fail(path, Stage::Write, errno ? errno : EIO, true);
    if (options.ownerOnly && ::fchmod(fd.get(), S_IRUSR | S_IWUSR) != 0)
        fail(path, Stage::Create, errno, true);
    if (bytes.size() > 0 && ::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, bytes.size()) != 0
        && errno != EOPNOTSUPP && errno != ENOSYS)
        fail(path, Stage::Write, errno, true);
    int error = writeAll(fd.get(), bytes, 0);
    if (!error && ::ftruncate(fd.get(), bytes.size()) != 0)
        error = errno;
    if (!error)
        error = syncAndCheck(fd.get(), bytes.size());
    if (error) {
        // The old bytes fit where they were.
        const bool restored = writeAll(fd.get(), old, 0) == 0 && ::ftruncate(fd.get(), old.size()) == 0
            && syncAndCheck(fd.get(), old.size()) == 0;
        fail(path, Stage::Write, error, restored);
    }
    if (const int closeError = fd.close())
        fail(path, Stage::Write, closeError, false);
    return SafeWriteWay::WrittenInPlace;
}

} // namespace

QString systemErrorText(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("на диске нет места");
    case EDQUOT: return QStringLiteral("превышена дисковая квота");
    case EACCES:
    case EPERM: return QStringLiteral("нет доступа");
    case EROFS: return QStringLiteral("диск доступен только для чтения");
    case ENOENT: return QStringLiteral("папка не найдена");
    case ENOTDIR: return QStringLiteral("путь не ведёт к папке");
    case EISDIR: return QStringLiteral("это папка, а не файл");
    case EIO: return QStringLiteral("ошибка ввода-вывода");
    case EFBIG: return QStringLiteral("файл слишком велик");
    case ENAMETOOLONG: return QStringLiteral("слишком длинное имя");
    default: break;
    }
    return QStringLiteral("системная ошибка %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
}

SafeWriteWay writeFileSafely(const QString& path, const QByteArray& bytes, const SafeWriteOptions& options)
{
    QByteArray target = QFile::encodeName(path);
    struct stat link {};
    if (::lstat(target.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // A link keeps pointing at the file it names; that file gets the new bytes.
        if (char* real = ::realpath(target.constData(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        fail(path, Stage::Create, S_ISDIR(old.st_mode) ? EISDIR : EINVAL, true);

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray name = slash < 0 ? target : target.mid(slash + 1);
    QByteArray temporary = folder + "/." + name + ".XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        if (exists && options.inPlaceFallback && refusesNewFiles(error) && ::access(target.constData(), W_OK) == 0)
            return writeInPlace(path, target, bytes, options);
        fail(path, Stage::Create, error, exists);
    }
    struct Unlink {
        const QByteArray& path;
        bool armed = true;
        ~Unlink()
        {
            if (armed)
                ::unlink(path.constData());
        }
    } unlinkTemporary{temporary};

    const mode_t mode = options.ownerOnly ? (S_IRUSR | S_IWUSR)
                        : exists          ? (old.st_mode & 07777)
                                          : (0666 & ~currentUmask());
    if (::fchmod(fd.get(), mode) != 0)
        fail(path, Stage::Create, errno, exists);
    if (exists && ::geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0)
        && ::fchown(fd.get(), old.st_uid, old.st_gid) != 0)
        fail(path, Stage::Create, errno, exists);
    if (const int error = writeAll(fd.get(), bytes, 0))
        fail(path, Stage::Write, error, exists);
    if (const int error = syncAndCheck(fd.get(), bytes.size()))
        fail(path, Stage::Write, error, exists);
    if (const int error = fd.close())
        fail(path, Stage::Write, error, exists);
    if (::rename(temporary.constData(), target.constData()) != 0)
        fail(path, Stage::Place, errno, exists);
    unlinkTemporary.armed = false;
    syncFolder(folder);
    return SafeWriteWay::Replaced;
}

} // namespace forms
