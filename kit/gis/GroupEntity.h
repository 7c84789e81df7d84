#pragma once
// Group (kind 14): an owned, ordered list of member entities of any kind.
// Stream: header, int32 count, per member int32 kind, int32 length, the member's bytes.
// Groups nest at most MaxGroupDepth deep.
#include "kit/gis/Entity.h"

namespace gis {

class GroupEntity : public Entity {
public:
    GroupEntity() = default;
    GroupEntity(const GroupEntity& other);
    GroupEntity& operator=(const GroupEntity& other);
    GroupEntity(GroupEntity&&) = default;
    GroupEntity& operator=(GroupEntity&&) = default;

    int kind() const override { return Kind::Group; }
    std::unique_ptr<Entity> clone() const override { return std::make_unique<GroupEntity>(*this); }
    void assign(const Entity& other) override;

    int count() const { return int(m_members.size()); }
    Entity& member(int i) { return *m_members.at(std::size_t(i)); }
    const Entity& member(int i) const { return *m_members.at(std::size_t(i)); }
    // Takes ownership; returns the member's 0-based index.
    int add(std::unique_ptr<Entity> member);
    std::unique_ptr<Entity> take(int i);
    void clear() { m_members.clear(); }

    Box extent() const override;
    void updateExtent() override;
    std::vector<Vector> outlines() const override;
    bool hitTest(const Point& p, double tolerance) const override;
    void move(double dx, double dy) override;
    void rotate(const Point& pivot, double angle) override;
    void draw(const DrawContext& ctx) const override;
    void save(ByteWriter& w) const override;
    void load(ByteReader& r) override;

private:
    std::vector<std::unique_ptr<Entity>> m_members;
};

} // namespace gis
