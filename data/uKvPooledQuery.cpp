#include "data/uKvPooledQuery.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include <stdexcept>

TKvPooledQuery::TKvPooledQuery()
{
    if (!KvDbObjectSource)
        throw std::logic_error("no source of database objects");
    m_object = KvDbObjectSource->GetDbObject(TKvDbObjectKind::Query);
    if (!m_object.Query)
        throw std::logic_error("no pooled query");
}

TKvPooledQuery::~TKvPooledQuery()
{
    try {
        if (m_object.Transaction->inTransaction())
            m_object.Transaction->rollback();
    } catch (...) {
        // The failure that brought us here is the one to report.
    }
}

void TKvPooledQuery::commit()
{
    m_object.Query->close();
    m_object.Transaction->commit();
}
