#pragma once
// A file written by a library that takes a path: the library writes a private temporary file
// in the system's temporary folder; commit() puts its bytes at the final path through the
// safe write (checked, synced, the old file kept on failure). Without a commit the temporary
// file is removed, so a failed write leaves an older file at the final path as it was.
#include <QByteArray>
#include <QString>

namespace gis {

class FileReplacement {
public:
    // Creates the empty temporary file; throws Error when the final path names no file or
    // the temporary file cannot be made.
    explicit FileReplacement(const QString& finalPath);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    const QString& finalPath() const { return m_finalPath; }
    const QString& tempPath() const { return m_tempPath; }
    // The temporary path in the file system's encoding, for C interfaces.
    QByteArray tempPathBytes() const;
    // Writes the temporary file's bytes at the final path; failure throws Error.
    void commit();

private:
    QString m_finalPath;
    QString m_tempPath;
};

} // namespace gis
