#pragma once
// A transaction on one database, built from parameter words.
#include <QObject>
#include <QStringList>
#include <vector>

namespace Firebird {
class ITransaction;
}

namespace db {

class Database;

// Something bound to a transaction (a query): told before the transaction ends and when
// its transaction or database goes away.
class TransactionClient {
public:
    virtual ~TransactionClient() = default;
    // The transaction is about to commit or roll back: data read through it is closed.
    virtual void transactionEnding() = 0;
    // The database is disconnecting or the transaction moves to another database:
    // prepared statements are released.
    virtual void databaseReleasing() = 0;
    // The transaction object is being destroyed.
    virtual void transactionDestroyed() = 0;
};

class Transaction : public QObject {
    Q_OBJECT
public:
    explicit Transaction(QObject* parent = nullptr);
    explicit Transaction(Database* database, QObject* parent = nullptr);
    // Commits an active transaction (rolls back when that fails); errors are swallowed.
    ~Transaction() override;

    Database* database() const { return m_database; }
    // Throws Error while the transaction is active.
    void setDatabase(Database* database);
    // Parameter words (see buildTpb); kept exactly as given.
    QStringList& params() { return m_params; }
    const QStringList& params() const { return m_params; }
    void setParams(const QStringList& words) { m_params = words; }

    // Throws Error when active already, without a connected database, for an unknown word,
    // or with the engine's text.
    void start();
    // Both close every data set bound to the transaction first. Throw Error when not
    // active or with the engine's text; a failed commit leaves the transaction active.
    void commit();
    void rollback();
    bool inTransaction() const { return m_handle != nullptr; }

    // Internal.
    Firebird::ITransaction* handle() const { return m_handle; }
    void addClient(TransactionClient* client);
    void removeClient(TransactionClient* client);

private:
    friend class Database;
    void closeClients();
    void releaseStatements();
    // Commits an open transaction without letting a failure out: a failed commit drops the
    // handle; after the engine's shutdown the handle is already gone.
    void commitOrDropQuietly();
    // Called by the database when it disconnects or goes away.
    void endForDisconnect();
    void databaseDestroyed();

    Database* m_database = nullptr;
    QStringList m_params;
    Firebird::ITransaction* m_handle = nullptr;
    std::vector<TransactionClient*> m_clients;
};

} // namespace db
