#include "data/uIBXUtils.h"
#include "kit/db/Database.h"
#include "kit/db/Transaction.h"
#include <QStringList>

void SetTransactionParams(db::Transaction& transaction, TKvIsolation isolation, TKvAccess access, TKvLockWait lock)
{
    QStringList words;
    switch (access) {
    case TKvAccess::Read: words << QStringLiteral("read"); break;
    case TKvAccess::ReadWrite: words << QStringLiteral("read") << QStringLiteral("write"); break;
    case TKvAccess::Write: words << QStringLiteral("write"); break;
    default: break;
    }
    switch (isolation) {
    case TKvIsolation::ReadCommitted: words << QStringLiteral("read_committed") << QStringLiteral("rec_version"); break;
    case TKvIsolation::ReadCommittedNoVersion:
        words << QStringLiteral("read_committed") << QStringLiteral("no_rec_version");
        break;
    case TKvIsolation::Concurrency: words << QStringLiteral("concurrency"); break;
    case TKvIsolation::Consistency: words << QStringLiteral("read") << QStringLiteral("consistency"); break;
    default: break;
    }
    switch (lock) {
    case TKvLockWait::Wait: words << QStringLiteral("wait"); break;
    case TKvLockWait::NoWait: words << QStringLiteral("nowait"); break;
    default: break;
    }
    transaction.setParams(words);
}

void SetWriteTransactionParams(db::Transaction& transaction)
{
    SetTransactionParams(transaction, TKvIsolation::ReadCommitted, TKvAccess::ReadWrite, TKvLockWait::Wait);
    QStringList words = transaction.params();
    words << QStringLiteral("lock_timeout=%1").arg(KvLockTimeoutSeconds);
    transaction.setParams(words);
}

TIBTransactionPool::TIBTransactionPool(int count, db::Database& database) : m_database(database)
{
    m_entries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto transaction = std::make_unique<db::Transaction>(&database);
        SetTransactionParams(*transaction, TKvIsolation::ReadCommitted, TKvAccess::ReadWrite, TKvLockWait::NoWait);
        m_entries.push_back({std::move(transaction), false});
    }
}

// Defined here because the header only forward-declares db::Transaction, which unique_ptr must see
// whole to delete.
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
