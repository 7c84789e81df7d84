#pragma once
// One read-only, read-committed transaction of the second connection, taken from the pool
// once and kept active, for the short reads that run on every mouse move (status-bar labels,
// lot hints): they then take no new pool transaction each time.
#include <QPointer>

namespace db {
class Transaction;
}

class TKvReadTransaction {
public:
    // The one the status-bar labels and the lot hints share.
    static TKvReadTransaction& Shared();

    // The transaction, taken from the pool on first use (and again once the pool that gave
    // it is gone) and started when it is not active. Throws when the pool cannot be reached.
    db::Transaction& Get();

private:
    QPointer<db::Transaction> m_transaction;
};
