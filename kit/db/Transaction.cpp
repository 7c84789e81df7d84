/*
 * Starts and ends an engine transaction and keeps the queries bound to it in step. m_handle is
 * non-null exactly while a transaction is active, and the other methods test that. Clients are
 * told before the handle ends, so nothing reads through a finished transaction. The destructor and
 * the disconnect path use a quiet variant that lets no engine error out.
 */
#include "kit/db/Transaction.h"
#include "kit/db/Client.h"
#include "kit/db/Database.h"
#include "kit/db/TransactionParams.h"
#include <algorithm>

namespace db {
namespace {

using client::Library;
using client::Status;

// Rolls back or drops a transaction handle without letting an error out.
void dropQuietly(Firebird::ITransaction* handle)
{
    if (Library::instance().isShutDown())
        return;
    Firebird::CheckStatusWrapper st(Library::instance().master()->getStatus());
    handle->rollback(&st);
    // A handle that could not be rolled back is still ours and has to be released; a successful
    // rollback has already done that.
    if (st.getState() & Firebird::IStatus::STATE_ERRORS)
        handle->release();
    st.dispose();
}

} // namespace

Transaction::Transaction(QObject* parent) : QObject(parent) {}

Transaction::Transaction(Database* database, QObject* parent) : QObject(parent) { setDatabase(database); }

Transaction::~Transaction()
{
    commitOrDropQuietly();
    // Loops over a copy, because a client may call removeClient from its callback and invalidate
    // the iterators of m_clients.
    for (TransactionClient* client : std::vector<TransactionClient*>(m_clients))
        client->transactionDestroyed();
    if (m_database)
        m_database->removeTransaction(this);
}

void Transaction::setDatabase(Database* database)
{
    if (database == m_database)
        return;
    if (inTransaction())
        throw Error(QStringLiteral("Нельзя сменить базу данных активной транзакции"));
    // Runs before the switch, while m_database still names the database on which the statements
    // were prepared.
    releaseStatements();
    if (m_database)
        m_database->removeTransaction(this);
    m_database = database;
    if (m_database)
        m_database->addTransaction(this);
}

void Transaction::start()
{
    if (inTransaction())
        throw Error(QStringLiteral("Транзакция уже запущена"));
    if (!m_database || !m_database->isConnected())
        throw Error(QStringLiteral("Нет подключения к базе данных"));
    // An unknown word throws here, before the engine is asked for anything.
    const QByteArray tpb = buildTpb(m_params);
    Library::instance().checkRunning();
    Status st;
    m_handle = m_database->attachment()->startTransaction(&st, unsigned(tpb.size()),
                                                          reinterpret_cast<const unsigned char*>(tpb.constData()));
}

void Transaction::commit()
{
    if (!inTransaction())
        throw Error(QStringLiteral("Транзакция не запущена"));
    Library::instance().checkRunning();
    // Clients stay closed even if the commit below fails, although the transaction is then still
    // active.
    closeClients();
    Status st;
    m_handle->commit(&st); // a successful commit releases the handle
    m_handle = nullptr;
}

void Transaction::rollback()
{
    if (!inTransaction())
        throw Error(QStringLiteral("Транзакция не запущена"));
    Library::instance().checkRunning();
    closeClients();
    Status st;
    m_handle->rollback(&st);
    m_handle = nullptr;
}

// Adding a client twice has no effect, so it gets each notice once.
void Transaction::addClient(TransactionClient* client)
{
    if (std::find(m_clients.begin(), m_clients.end(), client) == m_clients.end())
        m_clients.push_back(client);
}

void Transaction::removeClient(TransactionClient* client)
{
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
}

void Transaction::closeClients()
{
    for (TransactionClient* client : std::vector<TransactionClient*>(m_clients))
        client->transactionEnding();
}

void Transaction::releaseStatements()
{
    for (TransactionClient* client : std::vector<TransactionClient*>(m_clients))
        client->databaseReleasing();
}

void Transaction::commitOrDropQuietly()
{
    // After shutdown the handle must not be touched. Clearing it also makes the test below skip
    // the commit.
    if (Library::instance().isShutDown())
        m_handle = nullptr;
    if (inTransaction()) {
        try {
            commit();
        } catch (...) {
            // The handle is cleared before the rollback, so the object counts as inactive whatever
            // the engine answers.
            dropQuietly(std::exchange(m_handle, nullptr));
        }
    }
}

void Transaction::endForDisconnect()
{
    // The transaction ends first, because that closes the data sets still reading from the
    // statements released next.
    commitOrDropQuietly();
    releaseStatements();
}

void Transaction::databaseDestroyed()
{
    // With no database left, the destructor skips removeTransaction and does not touch the dead
    // object.
    m_database = nullptr;
}

} // namespace db
