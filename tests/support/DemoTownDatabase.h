#pragma once
// A demo-town database made by the KvDemoTown builder in a temporary folder of its own.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class DemoTownDatabase {
public:
    // Runs `builder` with `options` (e.g. "--lots", "300") and the file "Kv.db" in the folder.
    // When the builder is missing, path() and error() are both empty.
    DemoTownDatabase(const QString& builder, const QStringList& options);

    // The database file; empty when it was not made.
    QString path() const { return m_path; }
    // What the builder wrote on its error stream when it failed.
    QString error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_error;
};

} // namespace testsupport
