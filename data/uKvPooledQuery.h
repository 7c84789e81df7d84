#pragma once
// One unit of work on a pooled query of the second connection.
#include "data/uKvDbObject.h"

namespace db {
class Query;
}

// Takes a query on a started pool transaction from the application module. commit() ends the
// work; leaving the scope without it rolls the transaction back quietly, so the failure that
// left the scope is the one reported.
class TKvPooledQuery {
public:
    // Throws std::logic_error when no source hands out pooled queries.
    TKvPooledQuery();
    ~TKvPooledQuery();
    TKvPooledQuery(const TKvPooledQuery&) = delete;
    TKvPooledQuery& operator=(const TKvPooledQuery&) = delete;

    db::Query& operator*() const { return *m_object.Query; }
    db::Query* operator->() const { return m_object.Query.get(); }
    // Closes the query and commits its transaction.
    void commit();

private:
    TKvDbObject m_object;
};
