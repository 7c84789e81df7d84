#pragma once
// The kind table: kind number -> class. Every place that materialises an entity from a
// number (layer records, group members, scene XML, report files) goes through it.
// Kinds 1, 2, 7-12, 16-20 and 22-27 are reserved and fail like numbers outside 0..30;
// 29 and 30 are free for the program to register at start-up.
#include "kit/gis/Entity.h"
#include <QByteArray>
#include <array>
#include <functional>
#include <memory>

namespace gis {

class EntityRegistry {
public:
    using Factory = std::function<std::unique_ptr<Entity>()>;

    static EntityRegistry& instance();

    // An empty entity of the kind (its init() already run); unknown kinds throw StreamError.
    std::unique_ptr<Entity> create(int kind) const;
    bool isRegistered(int kind) const;
    // Registers a factory for a free number; an occupied or out-of-range number throws Error.
    void registerKind(int kind, Factory factory);

private:
    EntityRegistry();
    std::array<Factory, Kind::Count> m_factories;
};

// A new entity of the kind read from its stream form. Bad bytes throw StreamError and leave
// nothing half-built; trailing bytes after the entity are ignored. depth is the group
// nesting depth of the bytes (deeper than MaxGroupDepth fails).
std::unique_ptr<Entity> loadEntity(int kind, const QByteArray& bytes, int depth = 0);
std::unique_ptr<Entity> loadEntity(int kind, const char* data, qsizetype size, int depth = 0);

constexpr int MaxGroupDepth = 16;

} // namespace gis
