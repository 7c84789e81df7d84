#pragma once
// Transaction parameter words and the pool of transactions of the second connection.
#include <memory>
#include <vector>

namespace db {
class Database;
class Transaction;
}

// The codes of the transaction words, in the numbers the settings and the callers have always
// used; a code outside the lists adds nothing for its column.
enum class TKvIsolation : int {
    ReadCommitted = 0,           // "read_committed", "rec_version"
    ReadCommittedNoVersion = 1,  // "read_committed", "no_rec_version"
    Concurrency = 2,             // "concurrency"
    Consistency = 3,             // "read", "consistency"
};
enum class TKvAccess : int {
    Read = 0,       // "read"
    ReadWrite = 1,  // "read", "write"
    Write = 2,      // "write"
};
enum class TKvLockWait : int {
    Wait = 0,    // "wait"
    NoWait = 1,  // "nowait"
};

// Clears the transaction's words and adds access, isolation and lock words by code.
void SetTransactionParams(db::Transaction& transaction, TKvIsolation isolation, TKvAccess access, TKvLockWait lock);

// Seconds a writing transaction waits for a row that another workstation holds locked
// before it gives up with a lock timeout.
inline constexpr int KvLockTimeoutSeconds = 5;

// A read-write read-committed transaction that waits for another workstation's locks at
// most KvLockTimeoutSeconds: "read", "write", "read_committed", "rec_version", "wait",
// "lock_timeout=N".
void SetWriteTransactionParams(db::Transaction& transaction);

// Hands out transactions for good: an entry once in use is never free again; when every
// prepared one is taken the pool grows by one writing transaction that waits for locks a
// limited time (SetWriteTransactionParams), never without end.
class TIBTransactionPool {
public:
    TIBTransactionPool(int count, db::Database& database);
    ~TIBTransactionPool();
    TIBTransactionPool(const TIBTransactionPool&) = delete;
    TIBTransactionPool& operator=(const TIBTransactionPool&) = delete;

    db::Transaction* GetTransaction();
    int Count() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        std::unique_ptr<db::Transaction> transaction;
        bool inUse = false;
    };
    db::Database& m_database;
    std::vector<Entry> m_entries;
};
