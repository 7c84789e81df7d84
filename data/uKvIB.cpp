#include "data/uKvIB.h"
#include "data/uIBXUtils.h"
#include "data/uKvChecksum.h"
#include "data/uKvDbErrors.h"
#include "data/uKvSql.h"
#include "kit/db/Error.h"
#include "kit/db/Database.h"
#include "kit/db/Query.h"
#include "kit/db/RowSet.h"
#include "kit/db/Transaction.h"
#include "kit/gis/Layer.h"
#include "kit/gis/PolyEntities.h"
#include <cstring>
#include <stdexcept>

namespace {

// The rows of one ID in a result ordered by T_ID, ID: a cursor that walks it once.
class OrderedRows {
public:
    // Keeps a reference to the rows, so the query must stay open as long as this cursor is used.
    // The column is looked up once rather than for every row.
    OrderedRows(const db::RowSet& rows, const QString& referenceColumn)
        : m_rows(rows), m_reference(kvsql::columnIndex(rows, referenceColumn))
    {
    }
    // Skips rows of smaller IDs (rows without a head row) and gives [begin, end) of id.
    std::pair<int, int> take(qint64 id)
    {
        // The cursor never goes back, so IDs must be asked for in ascending order. With references
        // 2, 2, 5, 5, 7, take(5) skips two rows and returns [2, 4); take(6) then returns the empty
        // range [4, 4).
        while (m_next < m_rows.rowCount() && kvsql::cellAsInteger(m_rows, m_next, m_reference) < id)
            ++m_next;
        const int begin = m_next;
        while (m_next < m_rows.rowCount() && kvsql::cellAsInteger(m_rows, m_next, m_reference) == id)
            ++m_next;
        return {begin, m_next};
    }

private:
    const db::RowSet& m_rows;
    int m_reference;
    int m_next = 0;
};

// The lots table holds the program's lots; any other table its polygons.
QString subject(const QString& T)
{
    return T == QLatin1String("LOTS") ? QStringLiteral("Участок") : QStringLiteral("Объект");
}

[[noreturn]] void refuseChanged(const QString& T)
{
    throw TKvOperatorError(subject(T) + QStringLiteral(" изменён на другом рабочем месте. Изменения не сохранены.\r"
                                                       "Обновите участки и повторите изменение."));
}

[[noreturn]] void refuseDeleted(const QString& T)
{
    throw TKvOperatorError(subject(T) + QStringLiteral(" удалён на другом рабочем месте. Изменения не сохранены.\r"
                                                       "Обновите участки."));
}

// A lock another workstation holds, waited for in vain, becomes the operator's message.
// A delete also meets the rows another workstation has added to the polygon and not yet
// committed (its committed ones go with the head row): the engine reports them as references.
[[noreturn]] void rethrowLocked(const QString& T, bool deleting = false)
{
    try {
        throw;
    } catch (const db::Error& error) {
        const db::ErrorKind kind = error.kind();
        if (kind == db::ErrorKind::LockTimeout || kind == db::ErrorKind::LockConflict
            || kind == db::ErrorKind::Deadlock || kind == db::ErrorKind::UpdateConflict
            || (deleting && kind == db::ErrorKind::ForeignKey))
            throw TKvOperatorError(subject(T) + QStringLiteral(" редактируется на другом рабочем месте. "
                                                               "Изменения не сохранены.\rПовторите попытку позже."));
        throw;
    }
}

QString pointsTable(const QString& T) { return T + QLatin1String("_POINTS"); }
QString partsTable(const QString& T) { return T + QLatin1String("_PARTS"); }
QString referenceColumn(const QString& T) { return T + QLatin1String("_ID"); }

} // namespace

TKvIBStorage::TKvIBStorage(QObject* parent) : TKvStorage(parent) {}

db::Database& TKvIBStorage::database() const
{
    // The methods that need a connection reach it through here, so an unset database ends in an
    // exception instead of a null dereference.
    if (!m_database)
        throw std::logic_error("the geometry storage has no database");
    return *m_database;
}

int TKvIBStorage::GetCount(const QString& T)
{
    kvsql::checkedName(T);
    db::Transaction transaction;
    kvsql::startTransaction(transaction, database(), TKvAccess::Read);
    db::Query query;
    query.setTransaction(&transaction);
    const int count = int(kvsql::selectInteger(query, {QStringLiteral("SELECT COUNT(*) FROM ") + T}));
    transaction.commit();
    return count;
}

std::unique_ptr<gis::Polygon> TKvIBStorage::LoadEntity(const QString& T, int ID)
{
    db::Transaction transaction;
    kvsql::startTransaction(transaction, database(), TKvAccess::Read);
    std::unique_ptr<gis::Polygon> polygon = ReadEntity(T, ID, transaction);
    transaction.commit();
    return polygon;
}

std::unique_ptr<gis::Polygon> TKvIBStorage::ReadEntity(const QString& T, int ID, db::Transaction& Transaction)
{
    kvsql::checkedName(T);
    const QString id = QString::number(ID);
    db::Query query;
    query.setTransaction(&Transaction);

    query.setSql(QStringLiteral("SELECT ID FROM ") + T + QStringLiteral(" WHERE ID=") + id);
    query.open();
    if (query.rows().rowCount() == 0)
        return nullptr;
    auto polygon = std::make_unique<gis::Polygon>();
    polygon->setId(std::int32_t(kvsql::cellAsInteger(query.rows(), 0, 0)));
    query.close();

    query.setSql(QStringLiteral("SELECT ID, X, Y, NAME FROM ") + pointsTable(T) + QStringLiteral(" WHERE ")
                 + referenceColumn(T) + QLatin1Char('=') + id + QStringLiteral(" ORDER BY ID"));
    query.open();
    const db::RowSet& points = query.rows();
    std::vector<gis::Point> vertices;
    vertices.reserve(size_t(points.rowCount()));
    for (int r = 0; r < points.rowCount(); ++r)
        vertices.push_back({kvsql::cellAsDouble(points, r, 1), kvsql::cellAsDouble(points, r, 2)});
    polygon->points() = gis::Vector(std::move(vertices));
    query.close();

    query.setSql(QStringLiteral("SELECT ID, NUMBER FROM ") + partsTable(T) + QStringLiteral(" WHERE ")
                 + referenceColumn(T) + QLatin1Char('=') + id + QStringLiteral(" ORDER BY ID"));
    query.open();
    const db::RowSet& parts = query.rows();
    for (int r = 0; r < parts.rowCount(); ++r)
        polygon->parts().push_back(int(kvsql::cellAsInteger(parts, r, 1)));
    query.close();
    polygon->updateExtent();
    m_known[T].insert(polygon->id(), GeometryChecksum(polygon->points(), polygon->parts()));
    return polygon;
}

void TKvIBStorage::LoadLayer(const QString& T, gis::Layer& Layer)
{
    kvsql::checkedName(T);
    const int total = GetCount(T);

    db::Transaction transaction;
    kvsql::startTransaction(transaction, database(), TKvAccess::Read);
    db::Query ids, parts, points;
    for (db::Query* query : {&ids, &parts, &points})
        query->setTransaction(&transaction);
    ids.setSql(QStringLiteral("SELECT ID FROM ") + T + QStringLiteral(" ORDER BY 1"));
    parts.setSql(QStringLiteral("SELECT * FROM ") + partsTable(T) + QStringLiteral(" ORDER BY ") + referenceColumn(T)
                 + QStringLiteral(", ID"));
    points.setSql(QStringLiteral("SELECT * FROM ") + pointsTable(T) + QStringLiteral(" ORDER BY ")
                  + referenceColumn(T) + QStringLiteral(", ID"));
    ids.open();
    parts.open();
    points.open();

    const db::RowSet& idRows = ids.rows();
    const db::RowSet& partRows = parts.rows();
    const db::RowSet& pointRows = points.rows();
    OrderedRows partsOf(partRows, referenceColumn(T));
    OrderedRows pointsOf(pointRows, referenceColumn(T));
    const int numberColumn = kvsql::columnIndex(partRows, QStringLiteral("NUMBER"));
    const int xColumn = kvsql::columnIndex(pointRows, QStringLiteral("X"));
    const int yColumn = kvsql::columnIndex(pointRows, QStringLiteral("Y"));

    Layer.reserve(Layer.recordCount() + idRows.rowCount());
    QHash<int, quint64>& known = m_known[T];
    known.clear();
    known.reserve(idRows.rowCount());
    for (int n = 0; n < idRows.rowCount(); ++n) {
        try {
            const qint64 id = kvsql::cellAsInteger(idRows, n, 0);
            const auto [pointsBegin, pointsEnd] = pointsOf.take(id);
            const auto [partsBegin, partsEnd] = partsOf.take(id);
            const int vertexCount = pointsEnd - pointsBegin;
            // Fewer than three vertices make no polygon; as many starts as vertices neither.
            if (vertexCount >= 3 && partsEnd - partsBegin < vertexCount) {
                std::vector<gis::Point> vertices;
                vertices.reserve(size_t(vertexCount));
                for (int r = pointsBegin; r < pointsEnd; ++r)
                    vertices.push_back({kvsql::cellAsDouble(pointRows, r, xColumn), kvsql::cellAsDouble(pointRows, r, yColumn)});
                gis::Parts starts;
                starts.reserve(size_t(partsEnd - partsBegin));
                for (int r = partsBegin; r < partsEnd; ++r)
                    starts.push_back(int(kvsql::cellAsInteger(partRows, r, numberColumn)));
                auto polygon = std::make_unique<gis::Polygon>();
                polygon->points() = gis::Vector(std::move(vertices));
                polygon->parts() = std::move(starts);
                polygon->updateExtent();
                polygon->setId(std::int32_t(id));
                const quint64 checksum = GeometryChecksum(polygon->points(), polygon->parts());
                Layer.add(std::move(polygon));
                known.insert(int(id), checksum);
            }
            if (OnProgress)
                OnProgress(T, n + 1, total);
        } catch (const std::exception&) {
            // A polygon that cannot be built or added is left out; the load goes on.
        }
    }
    ids.close();
    parts.close();
    points.close();
    transaction.commit();
    if (OnProgress)
        OnProgress(T, 100, 100);
}

void TKvIBStorage::SaveEntity(const QString& T, gis::VectorEntity& Entity)
{
    db::Transaction transaction;
    kvsql::startTransaction(transaction, database(), TKvAccess::ReadWrite);
    const std::int32_t oldId = Entity.id();
    const QHash<int, quint64> known = m_known[T];
    try {
        try {
            WriteEntity(T, Entity, transaction);
            transaction.commit();
        } catch (...) {
            rethrowLocked(T);
        }
    } catch (...) {
        kvsql::rollbackQuietly(transaction);
        Entity.setId(oldId);
        m_known[T] = known;
        throw;
    }
}

quint64 TKvIBStorage::GeometryChecksum(const gis::Vector& Points, const gis::Parts& Parts)
{
    quint64 hash = 14695981039346656037ull;
    KvChecksumMix(hash, qint32(Points.count()));
    for (int i = 0; i < Points.count(); ++i) {
        KvChecksumMix(hash, Points[i].x);
        KvChecksumMix(hash, Points[i].y);
    }
    KvChecksumMix(hash, qint32(Parts.size()));
    for (int start : Parts)
        KvChecksumMix(hash, qint32(start));
    return hash;
}

quint64 TKvIBStorage::StoredChecksum(const QString& T, int ID, db::Transaction& Transaction)
{
    db::Query query;
    query.setTransaction(&Transaction);
    const QString id = QString::number(ID);
    query.setSql(QStringLiteral("SELECT X, Y FROM ") + pointsTable(T) + QStringLiteral(" WHERE ") + referenceColumn(T)
                 + QLatin1Char('=') + id + QStringLiteral(" ORDER BY ID"));
    query.open();
    std::vector<gis::Point> vertices;
    vertices.reserve(size_t(query.rows().rowCount()));
    for (int r = 0; r < query.rows().rowCount(); ++r)
        vertices.push_back({kvsql::cellAsDouble(query.rows(), r, 0), kvsql::cellAsDouble(query.rows(), r, 1)});
    query.close();
    query.setSql(QStringLiteral("SELECT NUMBER FROM ") + partsTable(T) + QStringLiteral(" WHERE ") + referenceColumn(T)
                 + QLatin1Char('=') + id + QStringLiteral(" ORDER BY ID"));
    query.open();
    gis::Parts parts;
    for (int r = 0; r < query.rows().rowCount(); ++r)
        parts.push_back(int(kvsql::cellAsInteger(query.rows(), r, 0)));
    query.close();
    return GeometryChecksum(gis::Vector(std::move(vertices)), parts);
}

void TKvIBStorage::CheckUnchanged(const QString& T, const gis::VectorEntity& Entity, bool Exists,
                                  db::Transaction& Transaction)
{
    const QHash<int, quint64>& known = m_known[T];
    const auto found = known.constFind(Entity.id());
    // A polygon this storage never read is written as the caller gives it.
    if (found == known.constEnd())
        return;
    if (!Exists)
        refuseDeleted(T);
    if (StoredChecksum(T, Entity.id(), Transaction) != found.value())
        refuseChanged(T);
}

void TKvIBStorage::WriteEntity(const QString& T, gis::VectorEntity& Entity, db::Transaction& Transaction)
{
    kvsql::checkedName(T);
    db::Query query;
    query.setTransaction(&Transaction);
    // The head row is locked first: two saves of one polygon follow one another, and the
    // second one sees what the first one stored.
    query.setSql(QStringLiteral("SELECT ID FROM ") + T + QStringLiteral(" WHERE ID=") + QString::number(Entity.id())
                 + QStringLiteral(" WITH LOCK"));
    query.open();
    const bool exists = query.rows().rowCount() > 0;
    query.close();
    CheckUnchanged(T, Entity, exists, Transaction);
    if (!exists) {
        const qint64 id = kvsql::selectInteger(
            query, {QStringLiteral("SELECT GEN_ID(") + T + QStringLiteral("_GEN, 1) FROM RDB$DATABASE")});
        Entity.setId(std::int32_t(id));
        query.setSql({QStringLiteral("INSERT INTO %1 (ID)").arg(T), QStringLiteral("VALUES (%1)").arg(Entity.id())});
        query.execSQL();
    }
    WriteParts(T, Entity, Transaction);
    WritePoints(T, Entity, Transaction);
    m_known[T].insert(Entity.id(), GeometryChecksum(Entity.points(), Entity.parts()));
}

void TKvIBStorage::WriteParts(const QString& T, const gis::VectorEntity& Entity, db::Transaction& Transaction)
{
    db::Query query;
    query.setTransaction(&Transaction);
    // Old rows are deleted and the new set inserted whole, so a shorter list leaves no remains.
    // For T = LOT and ID 7 this reads DELETE FROM LOT_PARTS WHERE LOT_ID=7.
    query.setSql(QStringLiteral("DELETE FROM %1_PARTS WHERE %1_ID=%2").arg(T).arg(Entity.id()));
    query.execSQL();
    // Tested after the delete, so an entity that has lost its part starts also loses the stored
    // ones.
    if (Entity.parts().empty())
        return;
    query.setSql({QStringLiteral("INSERT INTO %1_PARTS (%1_ID, NUMBER)").arg(T), QStringLiteral("VALUES (:%1_ID, :NUMBER)").arg(T)});
    // Prepared once for all rows; the reference stays fixed and only NUMBER changes between
    // executions.
    query.prepare();
    query.paramByName(referenceColumn(T)).setInt(Entity.id());
    db::Param& number = query.paramByName(QStringLiteral("NUMBER"));
    for (int start : Entity.parts()) {
        number.setInt(start);
        query.execSQL();
    }
    query.unprepare();
}

void TKvIBStorage::WritePoints(const QString& T, const gis::VectorEntity& Entity, db::Transaction& Transaction)
{
    db::Query query;
    query.setTransaction(&Transaction);
    query.setSql(QStringLiteral("DELETE FROM %1_POINTS WHERE %1_ID=%2").arg(T).arg(Entity.id()));
    query.execSQL();
    query.setSql({QStringLiteral("INSERT INTO %1_POINTS (%1_ID, X, Y, NAME)").arg(T),
                  QStringLiteral("VALUES (:%1_ID, :X, :Y, :NAME)").arg(T)});
    query.prepare();
    query.paramByName(referenceColumn(T)).setInt(Entity.id());
    db::Param& x = query.paramByName(QStringLiteral("X"));
    db::Param& y = query.paramByName(QStringLiteral("Y"));
    db::Param& name = query.paramByName(QStringLiteral("NAME"));
    const gis::Vector& vertices = Entity.points();
    for (int i = 0; i < vertices.count(); ++i) {
        x.setDouble(vertices[i].x);
        y.setDouble(vertices[i].y);
        // NAME numbers the vertices from 1 across the whole entity and does not restart at a part.
        // Neither loader puts it back into the polygon.
        name.setInt(i + 1);
        query.execSQL();
    }
    query.unprepare();
}

void TKvIBStorage::DeleteEntity(const QString& T, const gis::Entity& Entity)
{
    kvsql::checkedName(T);
    // A limited wait: a lot another workstation holds must not freeze this one.
    db::Transaction transaction(&database());
    SetWriteTransactionParams(transaction);
    transaction.start();
    try {
        try {
            db::Query query;
            query.setTransaction(&transaction);
            query.setSql(QStringLiteral("DELETE FROM ") + T + QStringLiteral(" WHERE ID=") + QString::number(Entity.id()));
            query.execSQL();
            transaction.commit();
        } catch (...) {
            rethrowLocked(T, true);
        }
    } catch (...) {
        kvsql::rollbackQuietly(transaction);
        throw;
    }
    m_known[T].remove(Entity.id());
}
