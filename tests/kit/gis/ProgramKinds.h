#pragma once
// Stand-ins for the program's own kinds 29 and 30, registered the way the program does it
// at start-up: subclasses of kit classes that append their own items to the base stream.
#include "kit/gis/BoxEntities.h"
#include "kit/gis/ByteStream.h"
#include "kit/gis/EntityRegistry.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/TextEntity.h"

namespace gistest {

// A polygon carrying a name and a label font (like the cadastral block).
class NamedPolygon : public gis::Polygon {
public:
    int kind() const override { return gis::Kind::CadastralBlock; }
    std::unique_ptr<gis::Entity> clone() const override { return std::make_unique<NamedPolygon>(*this); }
    void assign(const gis::Entity& other) override
    {
        checkSameKind(other);
        *this = static_cast<const NamedPolygon&>(other);
    }
    void save(gis::ByteWriter& w) const override
    {
        Polygon::save(w);
        labelFont.save(w);
        w.writeString(name);
    }
    void load(gis::ByteReader& r) override
    {
        Polygon::load(r);
        labelFont = gis::FontTool::load(r);
        name = r.readString();
    }
    QString name;
    gis::FontTool labelFont{QStringLiteral("Arial"), 25};
};

// A rectangle with a sheet name (like the map sheet).
class NamedRectangle : public gis::Rectangle {
public:
    int kind() const override { return gis::Kind::Map500; }
    std::unique_ptr<gis::Entity> clone() const override { return std::make_unique<NamedRectangle>(*this); }
    void assign(const gis::Entity& other) override
    {
        checkSameKind(other);
        *this = static_cast<const NamedRectangle&>(other);
    }
    void save(gis::ByteWriter& w) const override
    {
        Rectangle::save(w);
        w.writeString(name);
    }
    void load(gis::ByteReader& r) override
    {
        Rectangle::load(r);
        name = r.readString();
    }
    QString name;
};

inline void registerProgramKinds()
{
    auto& registry = gis::EntityRegistry::instance();
    if (!registry.isRegistered(gis::Kind::CadastralBlock))
        registry.registerKind(gis::Kind::CadastralBlock, [] { return std::make_unique<NamedPolygon>(); });
    if (!registry.isRegistered(gis::Kind::Map500))
        registry.registerKind(gis::Kind::Map500, [] { return std::make_unique<NamedRectangle>(); });
}

} // namespace gistest
