#pragma once
// A fresh embedded database file for one test, in its own temporary folder, made from the
// program's schema script (or a script the test gives).
#include "kit/db/Database.h"
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

class TestDatabase {
public:
    // Creates the file and runs the script on it. Check isValid() (a failure is in error()).
    explicit TestDatabase(const QString& script = schemaScript(), const QString& charset = QStringLiteral("WIN1251"));

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // The database file and the folder that holds it.
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }

    // A new connection to the file (user SYSDBA), connected with lc_ctype = charset.
    std::unique_ptr<db::Database> connect(const QString& charset = QStringLiteral("WIN1251"),
                                          QObject* parent = nullptr) const;

    // The text of resources/db/schema.sql.
    static QString schemaScript();

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_error;
};

// How the database's attachment reached the engine: "TCPv4" over the network, "" in-process.
QString attachmentProtocol(db::Database& database);

} // namespace testsupport
