#include "kit/gis/EntityRegistry.h"
#include "kit/gis/BoxEntities.h"
#include "kit/gis/ByteStream.h"
#include "kit/gis/Errors.h"
#include "kit/gis/GroupEntity.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/PreviewEntity.h"
#include "kit/gis/RichTextEntity.h"
#include "kit/gis/TableEntity.h"
#include "kit/gis/TextEntity.h"

namespace gis {
namespace {

template <class T>
EntityRegistry::Factory factoryOf()
{
    return [] { return std::unique_ptr<Entity>(std::make_unique<T>()); };
}

[[noreturn]] void unsupported(int kind)
{
    throw StreamError(QStringLiteral("unsupported entity kind %1").arg(kind));
}

} // namespace

EntityRegistry::EntityRegistry()
{
    m_factories[Kind::Empty] = factoryOf<EmptyEntity>();
    m_factories[Kind::Polyline] = factoryOf<Polyline>();
    m_factories[Kind::Polygon] = factoryOf<Polygon>();
    m_factories[Kind::Rectangle] = factoryOf<Rectangle>();
    m_factories[Kind::Ellipse] = factoryOf<Ellipse>();
    m_factories[Kind::Table] = factoryOf<TableEntity>();
    m_factories[Kind::Group] = factoryOf<GroupEntity>();
    m_factories[Kind::TrueTypeText] = factoryOf<TrueTypeText>();
    m_factories[Kind::RichText] = factoryOf<RichText>();
    m_factories[Kind::Preview] = factoryOf<PreviewEntity>();
}

EntityRegistry& EntityRegistry::instance()
{
    // Built on the first call, so code that runs during static initialisation can already register
    // kinds.
    static EntityRegistry registry;
    return registry;
}

bool EntityRegistry::isRegistered(int kind) const
{
    // The range test must come first, as it guards the array index. Kind 7 is in range, but its
    // slot holds an empty std::function, which converts to false.
    return kind >= 0 && kind < Kind::Count && bool(m_factories[std::size_t(kind)]);
}

std::unique_ptr<Entity> EntityRegistry::create(int kind) const
{
    if (!isRegistered(kind))
        unsupported(kind);
    std::unique_ptr<Entity> entity = m_factories[std::size_t(kind)]();
    // A group's stream stores each member's own kind(), so a factory under the wrong number would
    // change the stored kind on the next save.
    if (!entity || entity->kind() != kind)
        throw Error(QStringLiteral("the factory of entity kind %1 made another kind").arg(kind));
    entity->init();
    return entity;
}

void EntityRegistry::registerKind(int kind, Factory factory)
{
    if (kind < 0 || kind >= Kind::Count)
        throw Error(QStringLiteral("entity kind %1 is outside 0..%2").arg(kind).arg(Kind::Count - 1));
    if (m_factories[std::size_t(kind)])
        throw Error(QStringLiteral("entity kind %1 is already registered").arg(kind));
    if (!factory)
        throw Error(QStringLiteral("entity kind %1 needs a factory").arg(kind));
    m_factories[std::size_t(kind)] = std::move(factory);
}

std::unique_ptr<Entity> loadEntity(int kind, const char* data, qsizetype size, int depth)
{
    std::unique_ptr<Entity> entity = EntityRegistry::instance().create(kind);
    ByteReader reader(data, size, depth);
    try {
        entity->load(reader);
    } catch (const StreamError&) {
        throw;
    } catch (const std::exception& e) {
        // Program kinds may fail with other errors (conversions); the caller sees a stream error.
        throw StreamError(QStringLiteral("entity of kind %1 could not be read: %2").arg(kind).arg(forms::errorText(e)));
    }
    entity->updateExtent();
    return entity;
}

std::unique_ptr<Entity> loadEntity(int kind, const QByteArray& bytes, int depth)
{
    return loadEntity(kind, bytes.constData(), bytes.size(), depth);
}

} // namespace gis
