#include "data/uKvSql.h"
#include "data/uIBXUtils.h"
#include "data/uKvDbObject.h"
#include "kit/db/Database.h"
#include "kit/db/Query.h"
#include "kit/db/RowSet.h"
#include "kit/db/Transaction.h"
#include "kit/forms/core/Errors.h"
#include <QRegularExpression>
#include <stdexcept>

namespace kvsql {

std::unique_ptr<db::Query> semanticQuery()
{
    TKvDbObject object = KvDbObjectSource ? KvDbObjectSource->GetDbObject(TKvDbObjectKind::Query) : TKvDbObject();
    if (!object.Query)
        throw forms::Error(QStringLiteral("no query of the second connection"));
    return std::move(object.Query);
}

db::Transaction& semanticTransaction()
{
    TKvDbObject object = KvDbObjectSource ? KvDbObjectSource->GetDbObject(TKvDbObjectKind::Transaction) : TKvDbObject();
    if (!object.Transaction)
        throw forms::Error(QStringLiteral("no transaction of the second connection"));
    return *object.Transaction;
}

const QString& checkedName(const QString& name)
{
    // A name cannot be bound as a statement parameter, so its characters are checked instead:
    // RDB$DATABASE matches, while 2ND and A B do not.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (!identifier.match(name).hasMatch())
        throw std::invalid_argument("not a table or column name: " + name.toStdString());
    return name;
}

void startTransaction(db::Transaction& transaction, db::Database& database, TKvAccess access)
{
    transaction.setDatabase(&database);
    if (access == TKvAccess::ReadWrite)
        SetWriteTransactionParams(transaction);
    else
        SetTransactionParams(transaction, TKvIsolation::ReadCommitted, access, TKvLockWait::NoWait);
    transaction.start();
}

void rollbackQuietly(db::Transaction& transaction) noexcept
{
    try {
        if (transaction.inTransaction())
            transaction.rollback();
    } catch (...) {
    }
}

void endQuietly(db::Transaction& transaction) noexcept
{
    try {
        if (transaction.inTransaction())
            transaction.commit();
    } catch (...) {
        // A failed commit can leave the transaction active; if it has ended already, the
        // inTransaction test makes this call do nothing.
        rollbackQuietly(transaction);
    }
}

qint64 selectInteger(db::Query& query, const QStringList& sql)
{
    query.setSql(sql);
    query.open();
    const db::RowSet& rows = query.rows();
    // The value is taken before close because rows refers to the query's own result.
    const qint64 value = rows.rowCount() > 0 ? cellAsInteger(rows, 0, 0) : 0;
    query.close();
    return value;
}

double cellAsDouble(const db::RowSet& rows, int row, int column)
{
    // A NULL cannot be told from a stored 0 afterwards; a caller that needs the difference must
    // test isNull itself.
    if (rows.isNull(row, column))
        return 0;
    switch (rows.columns()[size_t(column)].type) {
    case db::FieldType::Float: return rows.real(row, column);
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::LargeInt: return double(rows.integer(row, column));
    default: return rows.value(row, column).toDouble();
    }
}

qint64 cellAsInteger(const db::RowSet& rows, int row, int column)
{
    if (rows.isNull(row, column))
        return 0;
    switch (rows.columns()[size_t(column)].type) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::LargeInt: return rows.integer(row, column);
    default: return rows.value(row, column).toInt64();
    }
}

int columnIndex(const db::RowSet& rows, const QString& name)
{
    // When two result columns share a name, the first one wins.
    for (int c = 0; c < rows.columnCount(); ++c)
        if (rows.columns()[size_t(c)].name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    throw std::invalid_argument("no column " + name.toStdString() + " in the result");
}

} // namespace kvsql
