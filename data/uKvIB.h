#pragma once
// The geometry storage on the main connection. Every operation makes its own transaction and
// queries and ends them before it returns: reads in a read-only transaction, a save in a
// read-write one that is rolled back on any failure.
//
// Several workstations share one database: the storage remembers a checksum of every
// polygon's points and parts as it read or wrote them. A save locks the stored head row and
// compares the stored rows with that checksum; a polygon changed or deleted by another
// workstation since is refused (TKvOperatorError) and nothing is written.
#include "data/uKvClasses.h"
#include "kit/gis/Vector.h"
#include <QHash>
#include <map>

namespace db {
class Database;
class Transaction;
}

class TKvIBStorage : public TKvStorage {
    Q_OBJECT
public:
    explicit TKvIBStorage(QObject* parent = nullptr);

    // The main connection's database; not owned.
    db::Database* Database() const { return m_database; }
    void SetDatabase(db::Database* Database) { m_database = Database; }

    int GetCount(const QString& T) override;
    std::unique_ptr<gis::Polygon> LoadEntity(const QString& T, int ID) override;
    // Reads all IDs, all parts rows and all points rows first, then builds the polygons in
    // one ordered walk. A polygon that cannot be built or added is skipped. Progress: (T, N,
    // total) after each ID, then (T, 100, 100).
    void LoadLayer(const QString& T, gis::Layer& Layer) override;
    void SaveEntity(const QString& T, gis::VectorEntity& Entity) override;
    void DeleteEntity(const QString& T, const gis::Entity& Entity) override;

    // The work of LoadEntity and SaveEntity inside a transaction the caller started and ends.
    std::unique_ptr<gis::Polygon> ReadEntity(const QString& T, int ID, db::Transaction& Transaction);
    void WriteEntity(const QString& T, gis::VectorEntity& Entity, db::Transaction& Transaction);

    // The checksum of a polygon's vertices and parts list, as the storage compares them.
    static quint64 GeometryChecksum(const gis::Vector& Points, const gis::Parts& Parts);

private:
    // The checksum of the rows stored under ID, read on the transaction.
    quint64 StoredChecksum(const QString& T, int ID, db::Transaction& Transaction);
    // Refuses the write of an entity whose stored rows are not the ones this storage knows.
    void CheckUnchanged(const QString& T, const gis::VectorEntity& Entity, bool Exists, db::Transaction& Transaction);
    void WriteParts(const QString& T, const gis::VectorEntity& Entity, db::Transaction& Transaction);
    void WritePoints(const QString& T, const gis::VectorEntity& Entity, db::Transaction& Transaction);
    db::Database& database() const;

    db::Database* m_database = nullptr;
    // By table: the checksum of every polygon as last read or written here, by ID.
    std::map<QString, QHash<int, quint64>> m_known;
};
