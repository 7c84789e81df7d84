#pragma once
// Layers: numbered records holding entities. Record numbers start at 1, are given in order
// of addition and stay stable through replace and delete until pack(); deleted records keep
// their number and are skipped by iteration, queries and drawing. A layer always stores its
// own copy of an entity and hands out copies.
#include "kit/gis/Entity.h"
#include "kit/gis/IdIndex.h"
#include "kit/gis/Predicates.h"
#include "kit/gis/SpatialIndex.h"
#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace gis {

class Map;

class Layer {
public:
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    const QString& name() const { return m_name; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    virtual bool isFileLayer() const { return false; }
    // The map holding the layer, or null.
    Map* map() const { return m_map; }

    // Records, deleted ones included.
    int recordCount() const { return int(m_records.size()); }
    // Room for count records in all, so that adding up to that many grows nothing (a load
    // of a known size calls it first).
    void reserve(int count);
    int liveCount() const { return m_liveCount; }
    // n outside 1..recordCount() throws LayerError.
    bool isDeleted(int n) const;
    // 1 <= n <= recordCount() and not deleted.
    bool isLive(int n) const { return n >= 1 && n <= recordCount() && !m_records[std::size_t(n - 1)].deleted; }

    // Iteration from the first record to the end, skipping deleted ones.
    void first();
    void next();
    bool eof() const { return m_current == 0; }
    // 0 at the end.
    int currentRecord() const { return m_current; }
    // n outside 1..recordCount() throws LayerError; a deleted n makes the next live record
    // current (0 when none).
    void goToRecord(int n);

    // A new copy, or null when n is deleted, out of range or its bytes could not be decoded.
    std::unique_ptr<Entity> loadEntity(int n) const;
    // The layer's own entity, borrowed until the record changes; null as for loadEntity.
    const Entity* entityAt(int n) const;
    // Without decoding a copy; an empty box / -1 when n is out of range.
    Box recordExtent(int n) const;
    int recordKind(int n) const;

    // Stores a copy; returns the new record number. An entity whose stream form cannot be
    // written (text outside code page 1251) throws StreamError and nothing is added.
    int add(const Entity& entity);
    int add(std::unique_ptr<Entity> entity);
    // Record n takes a copy, number unchanged; n deleted or out of range throws LayerError.
    void replace(int n, const Entity& entity);
    // Soft delete; deleting a deleted record does nothing; out of range throws LayerError.
    void remove(int n);
    // Takes back the delete of record n (its number, entity and ID unchanged); a live
    // record stays as it is; out of range throws LayerError.
    void undelete(int n);
    // Drops deleted records and renumbers the rest 1..n in order.
    void pack();

    // Union of the live records' extents.
    Box extent() const;
    // Live records whose extent meets the box (touching counts), ascending.
    std::vector<int> recordsInBox(const Box& box) const;
    // Live records for which relation(record, probe) holds, ascending.
    std::vector<int> query(const Entity& probe, Relation relation) const;
    // Live records hit at p (inside a closed entity, or within tolerance of an outline),
    // ascending; with firstOnly, at most the first.
    std::vector<int> pick(const Point& p, double tolerance, bool firstOnly = false) const;
    // The first live record whose entity ID equals id, or 0.
    int findById(std::int32_t id) const;

    // Changed since it was read or last written.
    bool isModified() const { return m_modified; }

protected:
    explicit Layer(const QString& name);

    // A record as read from storage.
    struct Record {
        std::unique_ptr<Entity> entity;   // null when the stored bytes could not be decoded
        QByteArray undecoded;             // those bytes, kept to be written back unchanged
        Box extent;
        int kind = 0;
        bool deleted = false;
    };
    // Appends a record as read from storage (file layers).
    void appendStoredRecord(Record record);
    // The stream form of record n (deleted ones included) as it is to be stored: its
    // entity's, or the bytes it was read from when they could not be decoded.
    QByteArray storedBytes(int n) const;
    void setModified(bool modified) { m_modified = modified; }

private:
    friend class Map;
    enum IndexState : std::uint8_t { NotIndexed, InTree, Pending };

    void checkRange(int n, const char* operation) const;
    void indexId(std::int32_t id, int n);
    void unindexId(std::int32_t id, int n);
    void markPending(int n);
    void ensureIndex() const;
    int nextLive(int from) const;

    // One per record; the rarely kept undecoded bytes live apart in m_undecoded.
    struct Slot {
        std::unique_ptr<Entity> entity;
        Box extent;
        std::int32_t kind = 0;
        bool deleted = false;
    };

    QString m_name;
    bool m_visible = true;
    Map* m_map = nullptr;
    std::vector<Slot> m_records;
    std::vector<std::pair<int, QByteArray>> m_undecoded;   // by record number, ascending
    int m_liveCount = 0;
    int m_current = 0;
    bool m_modified = false;
    IdIndex m_byId;

    mutable SpatialIndex m_index;
    mutable std::vector<std::uint8_t> m_indexState;   // per record
    mutable std::vector<int> m_pending;               // records not in the tree once it is built
    mutable bool m_indexBuilt = false;
};

// A layer that lives only in memory.
class MemoryLayer : public Layer {
public:
    explicit MemoryLayer(const QString& name) : Layer(name) {}
};

} // namespace gis
