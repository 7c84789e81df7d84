#pragma once
// Small statement helpers shared by the data modules.
#include "data/uIBXUtils.h"
#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Database;
class Query;
class RowSet;
class Transaction;
}

namespace kvsql {

// A new query of the second connection on a started pool transaction (the application
// module's pooled object of kind 2); the caller commits its transaction and drops it.
// Throws forms::Error when the application module gives none.
std::unique_ptr<db::Query> semanticQuery();
// A pool transaction of the second connection, not started (kind 1); throws as above.
db::Transaction& semanticTransaction();

// Table and column names put into statement text are the program's own constants; anything
// else (a blank, a quote, a separator) is refused with std::invalid_argument.
const QString& checkedName(const QString& name);

// A new transaction on the database, started. Read: read committed, no wait; ReadWrite:
// waits for other workstations' locks a limited time (SetWriteTransactionParams).
void startTransaction(db::Transaction& transaction, db::Database& database, TKvAccess access);
// Rolls back an active transaction; a failure there is dropped (the caller passes on the
// failure that made it roll back).
void rollbackQuietly(db::Transaction& transaction) noexcept;
// Commits an active transaction, rolling back when the commit fails; never throws.
void endQuietly(db::Transaction& transaction) noexcept;

// The first column of the first row of a select run on the query's transaction as an
// integer (0 for no row or NULL).
qint64 selectInteger(db::Query& query, const QStringList& sql);

// A cell read as a double whatever numeric kind the column has; NULL gives 0.
double cellAsDouble(const db::RowSet& rows, int row, int column);
// A cell read as an integer; NULL gives 0.
qint64 cellAsInteger(const db::RowSet& rows, int row, int column);
// The column of that name (case-insensitive) in the result; std::invalid_argument when none.
int columnIndex(const db::RowSet& rows, const QString& name);

} // namespace kvsql
