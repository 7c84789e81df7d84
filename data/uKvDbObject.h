#pragma once
// Pooled database objects of the second connection, handed out by the application module.
#include <memory>

namespace db {
class Query;
class Transaction;
}

// Kind 1 fills Transaction (not started); Kind 2 fills Query (on a started pool transaction,
// also in Transaction); any other kind leaves both null. The caller of Kind 2 commits the
// query's transaction and drops the query.
struct TKvDbObject {
    db::Transaction* Transaction = nullptr;
    std::unique_ptr<db::Query> Query;
    explicit operator bool() const { return Transaction != nullptr; }
};

class TKvDbObjectSource {
public:
    virtual ~TKvDbObjectSource() = default;
    virtual TKvDbObject GetDbObject(int kind) = 0;
};

// Set by the application module while it lives.
extern TKvDbObjectSource* KvDbObjectSource;
