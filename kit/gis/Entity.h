#pragma once
// Base of every map and page entity. An entity has a kind number (the kind table of
// EntityRegistry.h), an ID (the database ID for lots and blocks), an extent kept current by
// its mutators, a stream form, outlines, drawing and hit testing.
#include "kit/gis/Geometry.h"
#include "kit/gis/Vector.h"
#include <QByteArray>
#include <cstdint>
#include <memory>
#include <vector>

namespace gis {

class ByteReader;
class ByteWriter;
struct DrawContext;
struct Pen;
struct Brush;

// Kind numbers: fixed once, part of stored data. 29 and 30 belong to the program.
namespace Kind {
constexpr int Empty = 0;
constexpr int Polyline = 3;
constexpr int Polygon = 4;
constexpr int Rectangle = 5;
constexpr int Ellipse = 6;
constexpr int Table = 13;
constexpr int Group = 14;
constexpr int TrueTypeText = 15;
constexpr int RichText = 21;
constexpr int Preview = 28;
constexpr int Map500 = 29;
constexpr int CadastralBlock = 30;
constexpr int Count = 31;
} // namespace Kind

class Entity {
public:
    virtual ~Entity() = default;

    virtual int kind() const = 0;
    // A new entity of the same kind with all values.
    virtual std::unique_ptr<Entity> clone() const = 0;
    // Takes over all values of an entity of the same kind; another kind throws Error.
    virtual void assign(const Entity& other) = 0;
    // Run by the kind table right after it made an empty entity.
    virtual void init() {}
    // Gives back spare storage (capacity reserved beyond what is held); values unchanged.
    // Layers run it on every entity they take.
    virtual void shrinkToFit() {}

    std::int32_t id() const { return m_id; }
    void setId(std::int32_t id) { m_id = id; }

    // x1 <= x2, y1 <= y2; empty for an entity without geometry.
    virtual Box extent() const = 0;
    // Recomputes the extent (text metrics, outlines) now.
    virtual void updateExtent() {}

    // The stream form. The base writes/reads the common header (int32 ID); subclasses call
    // their base first and append their own items. The kind number is not in the stream.
    virtual void save(ByteWriter& w) const;
    virtual void load(ByteReader& r);

    // Moves the entity by (dx, dy); turns it counter-clockwise by angle (radians) about a
    // pivot. Kinds that stay axis-aligned (boxes, tables, viewports, rich text) turn their
    // anchor points only.
    virtual void move(double dx, double dy) = 0;
    virtual void rotate(const Point& pivot, double angle) = 0;

    // The drawing points as contours (polylines, polygons: by parts; other kinds: their
    // outline, not repeating the first point at the end).
    virtual std::vector<Vector> outlines() const { return {}; }
    // Areas for hit tests and predicates (polygons, rectangles, ellipses, text and table
    // boxes, viewports); lines otherwise.
    virtual bool isClosed() const { return false; }

    virtual void draw(const DrawContext& ctx) const;
    // True when a point lies within tolerance of the outline, or inside a closed entity.
    virtual bool hitTest(const Point& p, double tolerance) const;

    // Informational size of the stream form; nothing sizes buffers from it.
    virtual int storageSize() const;

    // Pen and brush of the kinds that have them, null otherwise.
    Pen* penIfAny() { return penSlot(); }
    const Pen* penIfAny() const { return penSlot(); }
    Brush* brushIfAny() { return brushSlot(); }
    const Brush* brushIfAny() const { return brushSlot(); }

protected:
    Entity() = default;
    Entity(const Entity&) = default;
    Entity& operator=(const Entity&) = default;
    // Throws Error unless other has this entity's kind.
    void checkSameKind(const Entity& other) const;
    virtual Pen* penSlot() const { return nullptr; }
    virtual Brush* brushSlot() const { return nullptr; }

private:
    std::int32_t m_id = 0;
};

// Kind 0: only the common header; what a scene node without a type holds.
class EmptyEntity : public Entity {
public:
    int kind() const override { return Kind::Empty; }
    std::unique_ptr<Entity> clone() const override { return std::make_unique<EmptyEntity>(*this); }
    void assign(const Entity& other) override;
    Box extent() const override { return Box(); }
    void move(double, double) override {}
    void rotate(const Point&, double) override {}
};

// An owning list of entities (extra paint entities, vertex squares).
class EntityList {
public:
    // Takes ownership; returns the new 0-based index.
    int add(std::unique_ptr<Entity> entity);
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    Entity& at(int i) const { return *m_items.at(std::size_t(i)); }
    std::unique_ptr<Entity> take(int i);
    void clear() { m_items.clear(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<Entity>> m_items;
};

// The stream form of an entity as bytes.
QByteArray saveEntity(const Entity& entity);

} // namespace gis
