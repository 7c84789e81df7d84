#pragma once
// The main connection: geometry, cadastral blocks, and the standing transaction.
#include <QObject>
#include <memory>

namespace db {
class Database;
class Transaction;
}

class TKvIBDBModule : public QObject {
    Q_OBJECT
public:
    explicit TKvIBDBModule(QObject* parent = nullptr);
    ~TKvIBDBModule() override;

    db::Database& Database() { return *m_database; }
    // Started once after the login and left active until the program ends.
    db::Transaction& Transaction() { return *m_transaction; }

private:
    std::unique_ptr<db::Database> m_database;
    std::unique_ptr<db::Transaction> m_transaction;
};

extern TKvIBDBModule* KvIBDBModule;
