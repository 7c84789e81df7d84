/*
 * Gives entities their shared defaults: the ID as the common stream header, a hit test built on
 * the virtual extent, outlines and closedness, and a size found by saving. The entity list below
 * owns what it holds and refuses null, which lets at() dereference an entry without checking.
 */
#include "kit/gis/Entity.h"
#include "kit/gis/ByteStream.h"
#include "kit/gis/Errors.h"
#include "kit/gis/PlaneGeometry.h"

namespace gis {

void Entity::save(ByteWriter& w) const { w.writeInt32(m_id); }

void Entity::load(ByteReader& r) { m_id = r.readInt32(); }

void Entity::draw(const DrawContext&) const {}

bool Entity::hitTest(const Point& p, double tolerance) const
{
    // The box test spares building outlines for distant points. An empty extent stays empty when
    // expanded, so an entity without geometry is never hit.
    if (!extent().expanded(tolerance).contains(p))
        return false;
    const std::vector<Vector> contours = outlines();
    if (isClosed() && pointInContours(contours, p))
        return true;
    return nearContours(contours, isClosed(), p, tolerance);
}

int Entity::storageSize() const
{
    ByteWriter w;
    save(w);
    return int(w.size());
}

void Entity::checkSameKind(const Entity& other) const
{
    if (other.kind() != kind())
        throw Error(QStringLiteral("cannot assign an entity of kind %1 to one of kind %2").arg(other.kind()).arg(kind()));
}

void EmptyEntity::assign(const Entity& other)
{
    checkSameKind(other);
    setId(other.id());
}

int EntityList::add(std::unique_ptr<Entity> entity)
{
    if (!entity)
        throw Error("an entity list holds no empty entries");
    m_items.push_back(std::move(entity));
    return int(m_items.size()) - 1;
}

std::unique_ptr<Entity> EntityList::take(int i)
{
    // A bad index throws here, before anything is moved out or erased.
    std::unique_ptr<Entity> out = std::move(m_items.at(std::size_t(i)));
    m_items.erase(m_items.begin() + i);
    return out;
}

QByteArray saveEntity(const Entity& entity)
{
    ByteWriter w;
    entity.save(w);
    return w.take();
}

} // namespace gis
