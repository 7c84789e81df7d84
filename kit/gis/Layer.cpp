/*
 * Stores entities in numbered records and keeps two lookups beside them: a table from entity ID to
 * record numbers and a spatial tree over extents. The ID table is updated with every change of a
 * live record. The tree is built on the first box query; later changes go to a pending list that
 * queries scan directly, until it grows too long and the tree is rebuilt. Queries and picks take
 * candidates by extent first, then test the entities themselves. Deleting only sets a flag, and
 * pack() removes the flagged records and resets what depends on record numbers.
 */
#include "kit/gis/Layer.h"
#include "kit/gis/ByteStream.h"
#include "kit/gis/Errors.h"
#include "kit/gis/Map.h"
#include <algorithm>

namespace gis {
namespace {

// Writing the stream form refuses what could not be stored later (texts outside code page
// 1251, box entities without two corners) before the layer takes the entity.
void checkStorable(const Entity& entity)
{
    // The written bytes are thrown away; what matters is whether save() throws.
    ByteWriter w;
    entity.save(w);
}

} // namespace

Layer::Layer(const QString& name) : m_name(name) {}

Layer::~Layer() = default;

void Layer::setVisible(bool visible)
{
    if (m_visible != visible) {
        m_visible = visible;
        m_modified = true;
    }
}

void Layer::checkRange(int n, const char* operation) const
{
    if (n < 1 || n > recordCount())
        throw LayerError(QStringLiteral("layer %1: %2: record %3 is outside 1..%4")
                             .arg(m_name, QLatin1String(operation)).arg(n).arg(recordCount()));
}

bool Layer::isDeleted(int n) const
{
    checkRange(n, "is deleted");
    return m_records[std::size_t(n - 1)].deleted;
}

// First live record at or after from, or 0 if there is none. A start below 1 counts as 1, and one
// past the end gives 0.
int Layer::nextLive(int from) const
{
    for (int n = std::max(from, 1); n <= recordCount(); ++n)
        if (!m_records[std::size_t(n - 1)].deleted)
            return n;
    return 0;
}

void Layer::first() { m_current = nextLive(1); }

void Layer::next()
{
    // At the end m_current is 0; without this test next() would start again at record 1.
    if (m_current != 0)
        m_current = nextLive(m_current + 1);
}

void Layer::goToRecord(int n)
{
    checkRange(n, "go to record");
    m_current = nextLive(n);
}

const Entity* Layer::entityAt(int n) const
{
    if (!isLive(n))
        return nullptr;
    return m_records[std::size_t(n - 1)].entity.get();
}

std::unique_ptr<Entity> Layer::loadEntity(int n) const
{
    const Entity* e = entityAt(n);
    return e ? e->clone() : nullptr;
}

Box Layer::recordExtent(int n) const
{
    if (n < 1 || n > recordCount())
        return Box();
    return m_records[std::size_t(n - 1)].extent;
}

int Layer::recordKind(int n) const
{
    if (n < 1 || n > recordCount())
        return -1;
    return m_records[std::size_t(n - 1)].kind;
}

void Layer::indexId(std::int32_t id, int n) { m_byId.insert(id, n); }

void Layer::unindexId(std::int32_t id, int n) { m_byId.erase(id, n); }

void Layer::reserve(int count)
{
    // A negative count would turn into a huge size in the casts below.
    if (count <= 0)
        return;
    m_records.reserve(std::size_t(count));
    m_byId.reserve(std::size_t(count));
}

void Layer::markPending(int n)
{
    // Until the first query builds the tree, it is built from all records then.
    if (!m_indexBuilt)
        return;
    // New records have no state yet. Marking a record Pending also disables its old entry in the
    // tree, which may carry an outdated extent; the state test keeps a number from being listed
    // twice.
    m_indexState.resize(m_records.size(), NotIndexed);
    std::uint8_t& state = m_indexState[std::size_t(n - 1)];
    if (state != Pending) {
        state = Pending;
        m_pending.push_back(n);
    }
}

int Layer::add(const Entity& entity) { return add(entity.clone()); }

int Layer::add(std::unique_ptr<Entity> entity)
{
    if (!entity)
        throw LayerError(QStringLiteral("layer %1: no entity to add").arg(m_name));
    // This comes before any member changes, so an entity that is refused leaves the layer as it
    // was.
    checkStorable(*entity);
    entity->shrinkToFit();
    Slot record;
    record.kind = entity->kind();
    record.extent = entity->extent();
    // The ID is read before the entity is moved into the record.
    const std::int32_t id = entity->id();
    record.entity = std::move(entity);
    m_records.push_back(std::move(record));
    ++m_liveCount;
    const int n = recordCount();
    indexId(id, n);
    markPending(n);
    m_modified = true;
    return n;
}

void Layer::appendStoredRecord(Record record)
{
    // These facts are taken before the moves below empty record.entity. Unlike add(), this leaves
    // m_modified alone, since the record comes from storage.
    const bool live = !record.deleted;
    const std::int32_t id = record.entity ? record.entity->id() : 0;
    const bool decoded = bool(record.entity);
    if (record.entity)
        record.entity->shrinkToFit();
    m_records.push_back({std::move(record.entity), record.extent, record.kind, record.deleted});
    const int n = recordCount();
    // The new number is the highest so far, so appending keeps m_undecoded ascending for the
    // binary search in storedBytes().
    if (!record.undecoded.isEmpty())
        m_undecoded.emplace_back(n, std::move(record.undecoded));
    if (live) {
        ++m_liveCount;
        if (decoded)
            indexId(id, n);
        markPending(n);
    }
}

void Layer::replace(int n, const Entity& entity)
{
    checkRange(n, "replace");
    Slot& record = m_records[std::size_t(n - 1)];
    if (record.deleted)
        throw LayerError(QStringLiteral("layer %1: replace: record %2 is deleted").arg(m_name).arg(n));
    // Cloning and checking come first: a throw leaves the record untouched, and the argument may
    // even be the record's own entity, which is destroyed further down.
    std::unique_ptr<Entity> copy = entity.clone();
    checkStorable(*copy);
    copy->shrinkToFit();
    if (record.entity)
        unindexId(record.entity->id(), n);
    indexId(copy->id(), n);
    record.kind = copy->kind();
    record.extent = copy->extent();
    record.entity = std::move(copy);
    // The record now has a decoded entity, so bytes kept from reading are dropped.
    std::erase_if(m_undecoded, [n](const auto& u) { return u.first == n; });
    markPending(n);
    m_modified = true;
}

void Layer::remove(int n)
{
    checkRange(n, "delete");
    Slot& record = m_records[std::size_t(n - 1)];
    if (record.deleted)
        return;
    // The entity stays in the record so that undelete() can bring it back; only its ID leaves the
    // table. The tree entry stays too and is filtered out by queries.
    record.deleted = true;
    --m_liveCount;
    if (record.entity)
        unindexId(record.entity->id(), n);
    // The current record moves on by itself, so a loop that removes it should not call next() as
    // well.
    if (m_current == n)
        m_current = nextLive(n + 1);
    m_modified = true;
    if (m_map)
        m_map->notifyRecordRemoved(*this, n);
}

void Layer::undelete(int n)
{
    checkRange(n, "undelete");
    Slot& record = m_records[std::size_t(n - 1)];
    if (!record.deleted)
        return;
    record.deleted = false;
    ++m_liveCount;
    if (record.entity)
        indexId(record.entity->id(), n);
    // The tree may have been rebuilt while the record was deleted and so lack it; the pending list
    // makes it findable either way.
    markPending(n);
    m_modified = true;
}

void Layer::pack()
{
    // New numbers of the kept records: the undecoded bytes follow them.
    std::vector<int> renumbered(m_records.size(), 0);
    int kept = 0;
    // With record 2 of 4 deleted the new numbers are 1, 0, 2, 3, where 0 means dropped. Order is
    // kept, so m_undecoded stays sorted after renumbering.
    for (std::size_t i = 0; i < m_records.size(); ++i)
        if (!m_records[i].deleted)
            renumbered[i] = ++kept;
    std::erase_if(m_undecoded, [&](const auto& u) { return renumbered[std::size_t(u.first - 1)] == 0; });
    for (auto& u : m_undecoded)
        u.first = renumbered[std::size_t(u.first - 1)];
    std::erase_if(m_records, [](const Slot& r) { return r.deleted; });
    m_byId.clear();
    for (int n = 1; n <= recordCount(); ++n)
        if (const Entity* e = m_records[std::size_t(n - 1)].entity.get())
            indexId(e->id(), n);
    // Record numbers held by the iteration and the tree are now stale, so iteration stands at the
    // end and the next box query builds the tree anew.
    m_current = 0;
    m_index.clear();
    m_indexState.assign(m_records.size(), NotIndexed);
    m_pending.clear();
    m_indexBuilt = false;
    m_modified = true;
    if (m_map)
        m_map->notifyLayerReset(*this);
}

Box Layer::extent() const
{
    Box box;
    for (const Slot& r : m_records)
        if (!r.deleted)
            box.include(r.extent);
    return box;
}

void Layer::ensureIndex() const
{
    // The allowance grows with the layer: 1600 records tolerate 164 pending ones, and the 165th
    // causes a rebuild at the next query. This spreads the cost of rebuilding over many edits.
    const std::size_t threshold = 64 + m_records.size() / 16;
    if (m_indexBuilt && m_pending.size() <= threshold)
        return;
    std::vector<SpatialIndex::Item> items;
    items.reserve(m_records.size());
    m_indexState.assign(m_records.size(), NotIndexed);
    for (int n = 1; n <= recordCount(); ++n) {
        const Slot& r = m_records[std::size_t(n - 1)];
        // Records with an empty extent stay out of the tree and keep the state NotIndexed.
        if (!r.deleted && !r.extent.isEmpty()) {
            items.push_back({r.extent, n});
            m_indexState[std::size_t(n - 1)] = InTree;
        }
    }
    m_index.build(std::move(items));
    m_pending = {};
    m_indexBuilt = true;
}

std::vector<int> Layer::recordsInBox(const Box& box) const
{
    std::vector<int> out;
    if (box.isEmpty() || m_liveCount == 0)
        return out;
    ensureIndex();
    m_index.query(box, [&](int n) {
        // A record changed since the build is Pending, so its old tree entry is passed over and
        // the loop below tests its present extent. That also keeps a number from appearing twice.
        if (m_indexState[std::size_t(n - 1)] == InTree && !m_records[std::size_t(n - 1)].deleted)
            out.push_back(n);
    });
    for (int n : m_pending) {
        const Slot& r = m_records[std::size_t(n - 1)];
        if (!r.deleted && r.extent.intersects(box))
            out.push_back(n);
    }
    // Neither source promises ascending numbers, which callers such as pick() rely on.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<int> Layer::query(const Entity& probe, Relation relation) const
{
    std::vector<int> out;
    const PreparedProbe prepared(probe);
    for (int n : recordsInBox(prepared.extent())) {
        // Records that could not be decoded have an extent but no entity, so they can be
        // candidates and never matches.
        const Entity* e = m_records[std::size_t(n - 1)].entity.get();
        if (e && prepared.test(*e, relation))
            out.push_back(n);
    }
    return out;
}

std::vector<int> Layer::pick(const Point& p, double tolerance, bool firstOnly) const
{
    std::vector<int> out;
    const double tol = std::max(tolerance, 0.0);
    for (int n : recordsInBox(Box(p.x - tol, p.y - tol, p.x + tol, p.y + tol))) {
        const Entity* e = m_records[std::size_t(n - 1)].entity.get();
        if (e && e->hitTest(p, tol)) {
            out.push_back(n);
            // Candidates come in ascending order, so the first hit is the lowest record number.
            if (firstOnly)
                break;
        }
    }
    return out;
}

int Layer::findById(std::int32_t id) const { return m_byId.first(id); }

QByteArray Layer::storedBytes(int n) const
{
    checkRange(n, "stored bytes");
    if (const Entity* e = m_records[std::size_t(n - 1)].entity.get())
        return saveEntity(*e);
    // A record with neither an entity nor kept bytes gives an empty array.
    const auto it = std::lower_bound(m_undecoded.begin(), m_undecoded.end(), n,
                                     [](const auto& u, int number) { return u.first < number; });
    return it != m_undecoded.end() && it->first == n ? it->second : QByteArray();
}

} // namespace gis
