#include "data/uKvModuleSemantic.h"
#include "data/uIBXUtils.h"
#include "kit/db/Database.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"

TKvSemanticModule::TKvSemanticModule(QObject* parent)
    : QObject(parent), m_database(std::make_unique<db::Database>())
{
    setObjectName(QStringLiteral("KvSemanticModule"));
    m_database->setSqlDialect(3);
    m_pool = std::make_unique<TIBTransactionPool>(kPoolSize, *m_database);
}

TKvSemanticModule::~TKvSemanticModule()
{
    // The pool was built on a reference to the database, so it must go first.
    m_pool.reset();
}

db::Transaction* TKvSemanticModule::GetTransaction() { return m_pool->GetTransaction(); }

std::unique_ptr<db::Query> TKvSemanticModule::NewQuery()
{
    auto query = std::make_unique<db::Query>();
    db::Transaction* transaction = GetTransaction();
    query->setTransaction(transaction);
    // A transaction that is already running is used as it is.
    if (!transaction->inTransaction())
        transaction->start();
    return query;
}

TKvDbObject TKvSemanticModule::GetDbObject(TKvDbObjectKind kind)
{
    TKvDbObject object;
    if (kind == TKvDbObjectKind::Transaction) {
        object.Transaction = GetTransaction();
    } else if (kind == TKvDbObjectKind::Query) {
        object.Query = NewQuery();
        object.Transaction = object.Query->transaction();
    }
    return object;
}
