/*
 * Builds the main connection with its one standing transaction and takes both down again. The
 * constructor leaves the global pointer alone; the destructor clears it only when it points to
 * this object.
 */
#include "data/uKvModuleIBDB.h"
#include "kit/db/Database.h"
#include "kit/db/Transaction.h"
#include <QStringList>

TKvIBDBModule* KvIBDBModule = nullptr;

TKvIBDBModule::TKvIBDBModule(QObject* parent)
    : QObject(parent), m_database(std::make_unique<db::Database>())
{
    setObjectName(QStringLiteral("KvIBDBModule"));
    m_database->setSqlDialect(3);
    m_transaction = std::make_unique<db::Transaction>(m_database.get());
    m_transaction->setParams({QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                              QStringLiteral("nowait")});
}

TKvIBDBModule::~TKvIBDBModule()
{
    // The transaction was made on this database, so it must go first.
    m_transaction.reset();
    if (KvIBDBModule == this)
        KvIBDBModule = nullptr;
}
