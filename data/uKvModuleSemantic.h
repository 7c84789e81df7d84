#pragma once
// The second connection: semantic reads and small writes through a pool of transactions.
#include "data/uKvDbObject.h"
#include <QObject>
#include <memory>

namespace db {
class Database;
class Query;
class Transaction;
}
class TIBTransactionPool;

class TKvSemanticModule : public QObject {
    Q_OBJECT
public:
    static constexpr int kPoolSize = 20;

    explicit TKvSemanticModule(QObject* parent = nullptr);
    ~TKvSemanticModule() override;

    db::Database& Database() { return *m_database; }
    TIBTransactionPool& Pool() { return *m_pool; }

    // A pool transaction, not started.
    db::Transaction* GetTransaction();
    // A new query on a pool transaction, started when not yet in a transaction. The caller
    // sets the SQL, opens it, commits its transaction and frees it.
    std::unique_ptr<db::Query> NewQuery();
    // The pooled object of the kind (the application module hands these out).
    TKvDbObject GetDbObject(TKvDbObjectKind kind);

private:
    std::unique_ptr<db::Database> m_database;
    std::unique_ptr<TIBTransactionPool> m_pool;
};
