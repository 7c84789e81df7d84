/*
 * Makes a fresh database file in a temporary folder for each test. The program's own schema is
 * built once as a template and copied, while other scripts are run directly. The constructor
 * stores failures as text, so a test should check the error before it calls connect(), which
 * throws.
 */
#include "tests/support/TestDatabase.h"
#include "kit/db/Error.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "kit/forms/core/Cp1251.h"
#include <QFile>

#ifndef KV_SCHEMA_SQL
#error "KV_SCHEMA_SQL must name resources/db/schema.sql"
#endif

namespace testsupport {

namespace {

// Test files need no forced writes: nothing must survive a crash of the machine.
void makeDatabase(const QString& path, const QString& script, const QString& charset)
{
    db::Database::CreateOptions options;
    options.charset = charset;
    options.forcedWrites = false;
    db::Database::createDatabase(path, QStringLiteral("SYSDBA"), options);
    if (script.isEmpty())
        return;
    db::Database database;
    database.setDatabaseName(path);
    // The connection uses the same character set as the database, so text in the script is stored
    // as intended.
    database.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=") + charset});
    database.connect();
    database.executeScript(script);
}

// The program's schema is made once per test run and copied for each test.
QString schemaTemplate()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        const QString made = dir.filePath(QStringLiteral("schema-template.db"));
        makeDatabase(made, TestDatabase::schemaScript(), QStringLiteral("WIN1251"));
        // The path is set last, so a build that threw is never handed out as a finished template.
        path = made;
    }
    return path;
}

} // namespace

TestDatabase::TestDatabase(const QString& script, const QString& charset)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    m_path = m_dir.filePath(QStringLiteral("Kv.db"));
    try {
        // Only this exact pair of script and character set matches the template; anything else
        // needs a database of its own.
        if (charset == QLatin1String("WIN1251") && script == schemaScript()) {
            if (!QFile::copy(schemaTemplate(), m_path))
                m_error = QStringLiteral("cannot copy the schema template to %1").arg(m_path);
            return;
        }
        makeDatabase(m_path, script, charset);
    } catch (const std::exception& e) {
        m_error = QString::fromUtf8(e.what());
    }
}

std::unique_ptr<db::Database> TestDatabase::connect(const QString& charset, QObject* parent) const
{
    auto database = std::make_unique<db::Database>(parent);
    database->setDatabaseName(m_path);
    database->setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey"),
                         QStringLiteral("lc_ctype=") + charset});
    database->connect();
    return database;
}

QString TestDatabase::schemaScript()
{
    QFile file(QStringLiteral(KV_SCHEMA_SQL));
    if (!file.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("schema script not found: %1").arg(file.fileName()));
    // The script file is in code page 1251 and is decoded before use.
    return forms::fromCp1251(file.readAll());
}

QString attachmentProtocol(db::Database& database)
{
    db::Transaction transaction(&database);
    db::Query query;
    query.setTransaction(&transaction);
    // CURRENT_CONNECTION narrows the monitoring table to this attachment's single row, so the
    // first record is the answer.
    query.setSql(QStringLiteral(
        "SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    query.open();
    return query.field(0).asString().trimmed();
}

} // namespace testsupport
