#pragma once
// Pooled database objects of the second connection, handed out by the application module.
#include <memory>

namespace db {
class Query;
class Transaction;
}

// The kinds of pooled objects, numbered as the callers have always asked for them.
enum class TKvDbObjectKind : int {
    Transaction = 1,  // a pool transaction, not started
    Query = 2,        // a query on a started pool transaction
};

// Kind Transaction fills Transaction; kind Query fills Query (and its transaction in
// Transaction); any other kind leaves both null. The caller of kind Query commits the query's
// transaction and drops the query.
struct TKvDbObject {
    db::Transaction* Transaction = nullptr;
    std::unique_ptr<db::Query> Query;
    explicit operator bool() const { return Transaction != nullptr; }
};

class TKvDbObjectSource {
public:
    virtual ~TKvDbObjectSource() = default;
    virtual TKvDbObject GetDbObject(TKvDbObjectKind kind) = 0;
};

// Set by the application module while it lives.
extern TKvDbObjectSource* KvDbObjectSource;
