#pragma once
// The demo database of a test: built into a temporary folder by the town writer, and read
// back through the database layer.
#include "kit/db/Database.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "tools/demo-town/TownModel.h"
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace demotown::test {

// The program's schema script.
QString schemaScript();

// Writes the town into dir/name and returns the file's path.
QString writeTown(const Town& town, const QTemporaryDir& dir, const QString& name = QStringLiteral("Kv.db"));

class DatabaseReader {
public:
    explicit DatabaseReader(const QString& path);
    ~DatabaseReader();

    // Every row as texts: doubles with all their digits, blobs as their bytes in hex, NULL
    // as "<null>".
    QList<QStringList> rows(const QString& sql);
    int count(const QString& sql);
    // An open query on the reader's transaction; the caller reads it before the next call.
    db::Query& query(const QString& sql);

private:
    db::Database m_database;
    db::Transaction m_transaction;
    std::unique_ptr<db::Query> m_query;
};

} // namespace demotown::test
