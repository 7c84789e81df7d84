#pragma once
// Folders where writing fails the way an operator's machine fails: a small full disk, and a
// protected folder whose settings file stays writable. Each says why when it cannot be made
// here (the test then skips with that reason).
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <vector>

namespace testmounts {

// A tmpfs of the given size on a fresh folder; mounting needs root.
class SmallTmpfs {
public:
    explicit SmallTmpfs(int kilobytes = 64);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool ready() const { return m_reason.isEmpty(); }
    QString skipReason() const { return m_reason; }
    QString path() const; // with a trailing "/"
    // Takes every free block with one filler file: the next new block fails with ENOSPC.
    void fill();

private:
    QTemporaryDir m_base;
    QString m_mount;
    QString m_reason;
};

// A folder that takes no new file, holding one existing file that stays writable. As a plain
// user the folder loses its write permission; as root (who passes permission checks) the
// folder is a read-only bind mount with the file bound read-write on top of it.
class ProtectedFolder {
public:
    ProtectedFolder(const QString& fileName, const QByteArray& content);
    ~ProtectedFolder();
    ProtectedFolder(const ProtectedFolder&) = delete;
    ProtectedFolder& operator=(const ProtectedFolder&) = delete;

    bool ready() const { return m_reason.isEmpty(); }
    QString skipReason() const { return m_reason; }
    QString folder() const { return m_folder; } // with a trailing "/"
    QString file() const { return m_folder + m_fileName; }

private:
    QTemporaryDir m_base;
    QString m_folder;
    QString m_fileName;
    QString m_reason;
    std::vector<QByteArray> m_mounts; // unmounted in reverse order
};

} // namespace testmounts
