#include "data/uIBXUtils.h"
#include "kit/db/Database.h"
#include "kit/db/Transaction.h"
#include <QStringList>

void SetTransactionParams(db::Transaction& transaction, int isolation, int access, int lock)
{
    QStringList words;
    switch (access) {
    case 0: words << QStringLiteral("read"); break;
    case 1: words << QStringLiteral("read") << QStringLiteral("write"); break;
    case 2: words << QStringLiteral("write"); break;
    default: break;
    }
    switch (isolation) {
    case 0: words << QStringLiteral("read_committed") << QStringLiteral("rec_version"); break;
    case 1: words << QStringLiteral("read_committed") << QStringLiteral("no_rec_version"); break;
    case 2: words << QStringLiteral("concurrency"); break;
    case 3: words << QStringLiteral("read") << QStringLiteral("consistency"); break;
    default: break;
    }
    switch (lock) {
    case 0: words << QStringLiteral("wait"); break;
    case 1: words << QStringLiteral("nowait"); break;
    default: break;
    }
    transaction.setParams(words);
}

void SetWriteTransactionParams(db::Transaction& transaction)
{
    SetTransactionParams(transaction, 0, 1, 0);
    QStringList words = transaction.params();
    words << QStringLiteral("lock_timeout=%1").arg(KvLockTimeoutSeconds);
    transaction.setParams(words);
}

TIBTransactionPool::TIBTransactionPool(int count, db::Database& database) : m_database(database)
{
    m_entries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto transaction = std::make_unique<db::Transaction>(&database);
        SetTransactionParams(*transaction, 0, 1, 1);
        m_entries.push_back({std::move(transaction), false});
    }
}

TIBTransactionPool::~TIBTransactionPool() = default;

db::Transaction* TIBTransactionPool::GetTransaction()
{
    for (Entry& entry : m_entries) {
        if (!entry.inUse) {
            entry.inUse = true;
            return entry.transaction.get();
        }
    }
    auto transaction = std::make_unique<db::Transaction>(&m_database);
    SetWriteTransactionParams(*transaction);
    m_entries.push_back({std::move(transaction), true});
    return m_entries.back().transaction.get();
}
