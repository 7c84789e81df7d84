#pragma once
// A file written by a library that takes a path: it is written under a temporary name in the
// folder of its final path; commit() renames it over the final path in one step. Without a
// commit the temporary file is removed, so a failed write leaves nothing under the final name
// and an older file there stays as it was.
#include <QByteArray>
#include <QString>

namespace gis {

class FileReplacement {
public:
    // Creates the empty temporary file; a folder that cannot take it throws Error.
    explicit FileReplacement(const QString& finalPath);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    const QString& finalPath() const { return m_finalPath; }
    const QString& tempPath() const { return m_tempPath; }
    // The temporary path in the file system's encoding, for C interfaces.
    QByteArray tempPathBytes() const;
    // Renames the temporary file over the final path; failure throws Error.
    void commit();

private:
    QString m_finalPath;
    QString m_tempPath;
    bool m_committed = false;
};

} // namespace gis
