#pragma once
// Short statements for the db tests, each on a real connection or transaction.
#include "kit/db/Database.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include <QString>

namespace dbtest {

// The first column of the first row as an integer, read in a transaction of its own.
inline int scalar(db::Database& database, const QString& sql)
{
    db::Transaction transaction(&database);
    db::Query query;
    query.setTransaction(&transaction);
    query.setSql(sql);
    query.open();
    return query.field(0).asInteger();
}

// Runs a statement that returns no rows in the transaction.
inline void exec(db::Transaction& transaction, const QString& sql)
{
    db::Query query;
    query.setTransaction(&transaction);
    query.setSql(sql);
    query.execSQL();
}

} // namespace dbtest
