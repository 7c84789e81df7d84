// The safe write of a whole file: atomic replace, the in-place rewrite of a protected folder,
// and a full disk that keeps the old bytes.
#include "kit/forms/core/SafeFile.h"
#include "tests/support/ScratchMounts.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace forms;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& bytes, mode_t mode)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

struct stat statOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

// Every name in the folder: a failed or finished write leaves no temporary file.
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QString failureOf(const QString& path, const QByteArray& bytes, const SafeWriteOptions& options = {},
                  int* error = nullptr)
{
    try {
        writeFileSafely(path, bytes, options);
    } catch (const FileWriteError& failure) {
        if (error)
            *error = failure.systemError();
        return failure.message();
    }
    return QString();
}

} // namespace

TEST(SafeFile, ReplacesAtomicallyKeepingOrSettingTheMode)
{
    struct Case {
        const char* name;
        bool exists;
        mode_t oldMode;
        bool ownerOnly;
        mode_t expected;
    };
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const Case cases[] = {
        {"a new file gets 0666 less the umask", false, 0, false, mode_t(0666 & ~mask)},
        {"a new owner-only file", false, 0, true, 0600},
        {"a replaced file keeps its mode", true, 0640, false, 0640},
        {"an owner-only replace narrows the mode", true, 0644, true, 0600},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("файл.xml"));
        ino_t oldInode = 0;
        if (c.exists) {
            writeFile(path, "old bytes", c.oldMode);
            oldInode = statOf(path).st_ino;
        }
        SafeWriteOptions options;
        options.ownerOnly = c.ownerOnly;
        EXPECT_EQ(writeFileSafely(path, "new bytes\r\n", options), SafeWriteWay::Replaced) << c.name;
        EXPECT_EQ(readFile(path), QByteArray("new bytes\r\n")) << c.name;
        EXPECT_EQ(statOf(path).st_mode & 07777, c.expected) << c.name;
        if (c.exists) {
            EXPECT_NE(statOf(path).st_ino, oldInode) << c.name << ": not replaced by a new file";
        }
        EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("файл.xml")}) << c.name;
    }
}

TEST(SafeFile, ALinkKeepsPointingAtTheFileItNames)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.log"));
    const QString link = dir.filePath(QStringLiteral("link.log"));
    writeFile(target, "old", 0600);
    ASSERT_TRUE(QFile::link(target, link));
    writeFileSafely(link, "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(target), QByteArray("new"));
}

TEST(SafeFile, RefusalsNameTheFileAndTheReasonInRussian)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("folder"));
    struct Case {
        const char* name;
        QString path;
        int error;
        QString message;
    };
    const QString missing = dir.filePath(QStringLiteral("missing/x.xml"));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    const Case cases[] = {
        {"a missing folder", missing, ENOENT,
         QStringLiteral("Невозможно создать файл %1: папка не найдена.").arg(missing)},
        {"a folder in the file's place", folder, EISDIR,
         QStringLiteral("Невозможно создать файл %1: это папка, а не файл. Прежнее содержимое файла сохранено.")
             .arg(folder)},
    };
    for (const Case& c : cases) {
        int error = 0;
        EXPECT_EQ(failureOf(c.path, "x", {}, &error), c.message) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(SafeFile, AFullDiskKeepsTheOldBytesAndLeavesNoTemporaryFile)
{
    testmounts::SmallTmpfs disk;
    if (!disk.ready())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString path = disk.path() + QStringLiteral("kvset_demo.xml");
    const QByteArray old(3000, 'o');
    writeFile(path, old, 0600);
    disk.fill();
    const QStringList before = namesIn(disk.path());

    // Larger than the old file: the new blocks have no room.
    int error = 0;
    const QString message = failureOf(path, QByteArray(9000, 'n'), {}, &error);
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(message, QStringLiteral("Невозможно записать файл %1: на диске нет места. "
                                      "Прежнее содержимое файла сохранено.")
                           .arg(path));
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(namesIn(disk.path()), before);
}

TEST(SafeFile, AProtectedFolderWithAWritableFileIsWrittenInPlace)
{
    testmounts::ProtectedFolder folder(QStringLiteral("kvset_demo.xml"), QByteArray(500, 'o'));
    if (!folder.ready())
        GTEST_SKIP() << folder.skipReason().toStdString();
    const ino_t inode = statOf(folder.file()).st_ino;
    const QStringList before = namesIn(folder.folder());

    // Longer and then shorter than the old bytes: the tail of a longer old file goes.
    for (const QByteArray& bytes : {QByteArray(2000, 'L'), QByteArray("short")}) {
        SafeWriteOptions options;
        options.ownerOnly = true;
        EXPECT_EQ(writeFileSafely(folder.file(), bytes, options), SafeWriteWay::WrittenInPlace);
        EXPECT_EQ(readFile(folder.file()), bytes);
        EXPECT_EQ(statOf(folder.file()).st_ino, inode);
        EXPECT_EQ(statOf(folder.file()).st_mode & 07777, 0600u);
        EXPECT_EQ(namesIn(folder.folder()), before);
    }

    // Without the fallback the folder's refusal is the failure, and the file stays.
    SafeWriteOptions strict;
    strict.inPlaceFallback = false;
    int error = 0;
    EXPECT_FALSE(failureOf(folder.file(), "other", strict, &error).isEmpty());
    EXPECT_TRUE(error == EROFS || error == EACCES) << error;
    EXPECT_EQ(readFile(folder.file()), QByteArray("short"));
}
