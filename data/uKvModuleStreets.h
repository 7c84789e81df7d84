#pragma once
// The streets module: the street list of the street finder, open for the whole run when the
// map has a layer "STREETS". The list is never written.
#include <QObject>
#include <memory>

namespace db {
class Query;
class UpdateSql;
}

class TKvStreetsModule : public QObject {
    Q_OBJECT
public:
    explicit TKvStreetsModule(QObject* parent = nullptr);
    ~TKvStreetsModule() override;

    // Opens the list on a pool transaction of the second connection when the layers module
    // has a layer "STREETS"; the list and its transaction then stay open.
    void OpenStreets();
    bool IsOpen() const { return m_open; }
    // The list, read again when it is open, opened when it has a transaction.
    db::Query& GetQuery();

private:
    std::unique_ptr<db::UpdateSql> _UpdateSQL;
    std::unique_ptr<db::Query> _Query;
    bool m_open = false;
};

extern TKvStreetsModule* KvStreetsModule;
