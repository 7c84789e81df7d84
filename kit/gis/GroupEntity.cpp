/*
 * Makes a list of owned entities act as one by passing operations on to the members in list order.
 * Extent and outlines are not cached but gathered anew on each call. Loading sends each member
 * through loadEntity(), which enters load() here again, one level deeper, when the member is
 * itself a group.
 */
#include "kit/gis/GroupEntity.h"
#include "kit/gis/ByteStream.h"
#include "kit/gis/EntityRegistry.h"
#include "kit/gis/Errors.h"

namespace gis {

GroupEntity::GroupEntity(const GroupEntity& other) : Entity(other)
{
    m_members.reserve(other.m_members.size());
    for (const auto& m : other.m_members)
        m_members.push_back(m->clone());
}

GroupEntity& GroupEntity::operator=(const GroupEntity& other)
{
    if (this != &other) {
        // Copying before moving leaves this group unchanged if a clone() throws. The second
        // assignment picks the defaulted move operator, so it does not recurse.
        GroupEntity copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void GroupEntity::assign(const Entity& other)
{
    checkSameKind(other);
    *this = static_cast<const GroupEntity&>(other);
}

int GroupEntity::add(std::unique_ptr<Entity> member)
{
    if (!member)
        throw Error("a group holds no empty members");
    m_members.push_back(std::move(member));
    return count() - 1;
}

std::unique_ptr<Entity> GroupEntity::take(int i)
{
    std::unique_ptr<Entity> out = std::move(m_members.at(std::size_t(i)));
    m_members.erase(m_members.begin() + i);
    return out;
}

Box GroupEntity::extent() const
{
    Box box;
    // include() skips empty boxes, so members without geometry add nothing and a group without
    // members has an empty extent.
    for (const auto& m : m_members)
        box.include(m->extent());
    return box;
}

void GroupEntity::updateExtent()
{
    for (const auto& m : m_members)
        m->updateExtent();
}

std::vector<Vector> GroupEntity::outlines() const
{
    std::vector<Vector> all;
    for (const auto& m : m_members)
        for (Vector& v : m->outlines())
            all.push_back(std::move(v));
    return all;
}

bool GroupEntity::hitTest(const Point& p, double tolerance) const
{
    // The base test would miss the inside of closed members, since isClosed() is false for the
    // group itself.
    for (const auto& m : m_members)
        if (m->hitTest(p, tolerance))
            return true;
    return false;
}

void GroupEntity::move(double dx, double dy)
{
    for (const auto& m : m_members)
        m->move(dx, dy);
}

void GroupEntity::rotate(const Point& pivot, double angle)
{
    for (const auto& m : m_members)
        m->rotate(pivot, angle);
}

void GroupEntity::draw(const DrawContext& ctx) const
{
    for (const auto& m : m_members)
        m->draw(ctx);
}

void GroupEntity::save(ByteWriter& w) const
{
    Entity::save(w);
    w.writeInt32(count());
    for (const auto& m : m_members) {
        // The length precedes the bytes in the stream, so each member is first saved into a writer
        // of its own.
        ByteWriter member;
        m->save(member);
        w.writeInt32(m->kind());
        w.writeBlock(member.bytes());
    }
}

void GroupEntity::load(ByteReader& r)
{
    // Counting from the default depth 0, groups at depths 0 to 15 load and one at 16 fails.
    if (r.depth() >= MaxGroupDepth)
        r.fail(QStringLiteral("groups nested deeper than %1").arg(MaxGroupDepth));
    const std::int32_t id = r.readInt32();
    // 8 is the least a member can take: 4 bytes of kind and 4 for the length of an empty block.
    const int n = r.readCount(8, "group member");
    std::vector<std::unique_ptr<Entity>> members;
    members.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const std::int32_t kind = r.readInt32();
        const QByteArray bytes = r.readBlock();
        members.push_back(loadEntity(kind, bytes, r.depth() + 1));
    }
    // ID and members are set only after the last member has loaded, so a throw above leaves the
    // group as it was.
    setId(id);
    m_members = std::move(members);
}

} // namespace gis
