#include "data/uKvReadTransaction.h"
#include "data/uIBXUtils.h"
#include "data/uKvSql.h"
#include "kit/db/Transaction.h"

TKvReadTransaction& TKvReadTransaction::Shared()
{
    static TKvReadTransaction shared;
    return shared;
}

db::Transaction& TKvReadTransaction::Get()
{
    if (!m_transaction) {
        m_transaction = &kvsql::semanticTransaction();
        SetTransactionParams(*m_transaction, TKvIsolation::ReadCommitted, TKvAccess::Read, TKvLockWait::NoWait);
    }
    if (!m_transaction->inTransaction())
        m_transaction->start();
    return *m_transaction;
}
