#include "tests/data/DataFixture.h"
#include "kit/db/Database.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "tests/support/RemoteServer.h"

namespace datatest {

namespace {

void connectTo(db::Database& database, const QString& name, const QString& password)
{
    database.setDatabaseName(name);
    database.params() = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + password,
                                    QStringLiteral("lc_ctype=WIN1251")};
    database.connect();
}

void bind(db::Query& query, const QString& sql, const QVariantList& params)
{
    // The text is set first because the parameters belong to it. Values are bound by position, so
    // the list must follow the order of the parameters in the SQL.
    query.setSql(sql);
    for (int i = 0; i < params.size(); ++i)
        query.params().at(i).setValue(db::Value::fromQVariant(params[i]));
}

} // namespace

DataFixture::DataFixture(const QString& extraScript)
{
    m_file = std::make_unique<testsupport::TestDatabase>();
    if (!m_file->isValid()) {
        m_error = m_file->error();
        return;
    }
    try {
        if (!extraScript.isEmpty()) {
            // This connection object lives only to the end of the block, so it is gone before
            // attach opens the program's two.
            std::unique_ptr<db::Database> database = m_file->connect();
            database->executeScript(extraScript);
        }
    } catch (const std::exception& e) {
        m_error = QString::fromUtf8(e.what());
        return;
    }
    attach(m_file->path());
}

DataFixture::DataFixture(const ExistingFile& file) { attach(file.path); }

DataFixture::DataFixture(ThroughServer)
{
    m_file = std::make_unique<testsupport::TestDatabase>();
    if (!m_file->isValid()) {
        m_error = m_file->error();
        return;
    }
    if (!testsupport::serverAnswers()) {
        m_error = QStringLiteral("no Firebird server on 127.0.0.1:3050 (scripts/firebird-server.sh start)");
        return;
    }
    testsupport::openToServer(*m_file);
    attach(testsupport::serverDatabaseName(m_file->path()), testsupport::serverPassword());
}

void DataFixture::attach(const QString& databaseName, const QString& password)
{
    try {
        m_main = std::make_unique<TKvIBDBModule>();
        connectTo(m_main->Database(), databaseName, password);
        m_main->Transaction().start();
        KvIBDBModule = m_main.get();
        m_semantic = std::make_unique<TKvSemanticModule>();
        connectTo(m_semantic->Database(), databaseName, password);
        KvDbObjectSource = this;
    } catch (const std::exception& e) {
        m_error = QString::fromUtf8(e.what());
    }
}

DataFixture::~DataFixture()
{
    // Another fixture may have taken over the global since, and its entry must stay. The modules
    // then go in the reverse order of their creation.
    if (KvDbObjectSource == this)
        KvDbObjectSource = nullptr;
    m_semantic.reset();
    m_main.reset();
}

TKvDbObject DataFixture::GetDbObject(TKvDbObjectKind kind)
{
    if (kind == TKvDbObjectKind::Transaction)
        ++m_kind1;
    else if (kind == TKvDbObjectKind::Query)
        ++m_kind2;
    return m_semantic->GetDbObject(kind);
}

void DataFixture::exec(const QString& sql, const QVariantList& params)
{
    db::Transaction transaction(&mainDatabase());
    transaction.start();
    db::Query query;
    query.setTransaction(&transaction);
    bind(query, sql, params);
    // If this throws, the commit below is not reached.
    query.execSQL();
    transaction.commit();
}

QVariant DataFixture::value(const QString& sql, const QVariantList& params)
{
    const QList<QVariantList> all = rows(sql, params);
    return all.isEmpty() || all.first().isEmpty() ? QVariant() : all.first().first();
}

QList<QVariantList> DataFixture::rows(const QString& sql, const QVariantList& params)
{
    db::Transaction transaction(&mainDatabase());
    transaction.start();
    db::Query query;
    query.setTransaction(&transaction);
    bind(query, sql, params);
    query.open();
    QList<QVariantList> result;
    const db::RowSet& set = query.rows();
    for (int r = 0; r < set.rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < set.columnCount(); ++c)
            row << set.value(r, c).toQVariant();
        result << row;
    }
    query.close();
    transaction.commit();
    return result;
}

QString refuseInsertScript(const QString& table, const QString& column, const QString& value)
{
    // SET TERM is needed because the trigger body contains semicolons. The value is pasted in as
    // SQL text, so a string must bring its own quotes: LOTS_POINTS, X and 666 give IF (NEW.X =
    // 666). Cutting the table name to 24 characters keeps the generated names within 29.
    return QStringLiteral(
               "CREATE EXCEPTION E_RI_%4 'refused by the test';\n"
               "SET TERM ^ ;\n"
               "CREATE TRIGGER T_RI_%4 FOR %1 BEFORE INSERT AS BEGIN\n"
               "  IF (NEW.%2 = %3) THEN EXCEPTION E_RI_%4;\n"
               "END^\n"
               "SET TERM ; ^\n")
        .arg(table, column, value, table.left(24));
}

QString refuseDeleteScript(const QString& table)
{
    // The trigger fires per row, so a delete that matches no row still succeeds. Its name prefix
    // differs from the insert script's, which lets both be used on one table.
    return QStringLiteral(
               "CREATE EXCEPTION E_RD_%2 'delete refused by the test';\n"
               "SET TERM ^ ;\n"
               "CREATE TRIGGER T_RD_%2 FOR %1 BEFORE DELETE AS BEGIN\n"
               "  EXCEPTION E_RD_%2;\n"
               "END^\n"
               "SET TERM ; ^\n")
        .arg(table, table.left(24));
}

} // namespace datatest
