/*
 * Builds a town's database file for a test and reads it back as plain texts and numbers. The
 * writer makes the layers in a scratch folder and hands them on with the schema script. The reader
 * keeps one connection and one read-only transaction open for its whole life and holds a single
 * query at a time, which rows() and count() both go through.
 */
#include "tests/tools/demo-town/TownDatabase.h"

#include "tools/demo-town/TownLayers.h"
#include "tools/demo-town/TownWriter.h"

#include <QFile>
#include <stdexcept>

namespace demotown::test {

QString schemaScript()
{
    QFile file(QStringLiteral(KV_SCHEMA_SQL));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the schema script");
    return QString::fromUtf8(file.readAll());
}

QString writeTown(const Town& town, const QTemporaryDir& dir, const QString& name)
{
    // The layers are made apart from dir, and this folder goes away on return, once the database
    // is written.
    QTemporaryDir work;
    const QString path = dir.filePath(name);
    writeTownDatabase(town, townLayers(town, work.path()), schemaScript(), DatabaseTarget{path});
    return path;
}

DatabaseReader::DatabaseReader(const QString& path)
{
    m_database.setDatabaseName(path);
    m_database.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=x"), QStringLiteral("lc_ctype=WIN1251")});
    m_database.connect();
    m_transaction.setDatabase(&m_database);
    // The transaction cannot write, sees committed rows only, and reports a lock conflict at once
    // instead of waiting.
    m_transaction.setParams({QStringLiteral("read"), QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    m_transaction.start();
}

DatabaseReader::~DatabaseReader()
{
    // The order matters: the query works on the transaction, and the transaction on the
    // connection.
    m_query.reset();
    m_transaction.commit();
    m_database.disconnect();
}

db::Query& DatabaseReader::query(const QString& sql)
{
    // This destroys the previous query, so a reference from an earlier call is no longer valid.
    m_query = std::make_unique<db::Query>();
    m_query->setTransaction(&m_transaction);
    m_query->setSql(sql);
    m_query->open();
    return *m_query;
}

QList<QStringList> DatabaseReader::rows(const QString& sql)
{
    db::Query& q = query(sql);
    QList<QStringList> out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList row;
        for (int k = 0; k < q.fieldCount(); ++k) {
            // NULL is tested first, which keeps it apart from an empty text. For doubles, 17
            // significant digits are enough to get exactly the same value back.
            const forms::Field& f = q.field(k);
            if (f.isNull())
                row << QStringLiteral("<null>");
            else if (f.dataType() == forms::FieldType::Float)
                row << QString::number(f.asFloat(), 'g', 17);
            else if (f.dataType() == forms::FieldType::Blob)
                row << QString::fromLatin1(f.asBytes().toHex());
            else
                row << f.asString();
        }
        out << row;
    }
    return out;
}

// Reads the first column of the first row, so the statement should give one row with a number, as
// COUNT and MAX do.
int DatabaseReader::count(const QString& sql)
{
    db::Query& q = query(sql);
    return q.field(0).asInteger();
}

} // namespace demotown::test
