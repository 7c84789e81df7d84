/*
 * Breaks map entities into contours, turns contours into numbered rows with lengths and angles,
 * and builds entities again from edited contours. Deleting and replacing a contour share one path:
 * contoursOf splits the points by parts, the list of contours is changed, and SetEntityParts
 * writes the whole list back through AddEntityPart. That path rests on one layout: parts is empty
 * for a single contour, otherwise it holds the start index of each contour, beginning with 0.
 * Smaller helpers create or empty layers, colour pens, draw marks and join boxes.
 */
#include "map/uKvEzUtils.h"
#include "kit/forms/core/Errors.h"
#include "kit/gis/BoxEntities.h"
#include "kit/gis/EntityRegistry.h"
#include "kit/gis/FileLayer.h"
#include "kit/gis/GroupEntity.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/TextEntity.h"
#include "map/uCommonUtils.h"
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const QString kBadPartIndex = QStringLiteral("Неверный индекс части объекта!");

// A map point in the shown form: X north, Y east.
gis::Point shown(const gis::Point& p) { return {p.y, p.x}; }

std::vector<gis::Vector> contoursOf(const gis::VectorEntity& entity)
{
    return gis::splitByParts(entity.points(), entity.parts());
}

// Runs before the contour list is changed, so a bad index leaves the entity as it was.
void checkPartIndex(const std::vector<gis::Vector>& contours, int index)
{
    if (index < 0 || index >= int(contours.size()))
        forms::abortSilently(kBadPartIndex);
}

// The entity's vertices: its points, or the points of its drawing outline.
std::vector<gis::Point> verticesOf(const gis::Entity& entity)
{
    if (const auto* v = dynamic_cast<const gis::VectorEntity*>(&entity))
        return v->points().points();
    std::vector<gis::Point> out;
    for (const gis::Vector& contour : entity.outlines())
        out.insert(out.end(), contour.points().begin(), contour.points().end());
    return out;
}

} // namespace

uKvEzUtils::TKvPointList GetPointList(const gis::Vector& Vector, int FirstNumber)
{
    uKvEzUtils::TKvPointList list;
    const int count = Vector.count();
    if (count == 0)
        return list;
    // A single vertex is a row of its own; otherwise a last vertex repeating the first closes
    // the contour and is no row.
    const bool closed = count > 1 && gis::Point::sameBits(Vector.first(), Vector.last());
    // A closed square stored as 5 vertices gives 4 rows; the same square stored open has 4
    // vertices and gives the same 4 rows.
    const int rows = closed ? count - 1 : count;
    list.resize(std::size_t(rows));
    for (int i = 0; i < rows; ++i) {
        TKvContourPoint& row = list[std::size_t(i)];
        const gis::Point& p = Vector[i];
        row.Number = FirstNumber + i + 1;
        row.X = p.y;
        row.Y = p.x;
        // A lone vertex leads nowhere, so its Length, Azimuth and NextNumber stay 0.
        if (count == 1)
            break;
        const bool last = i == rows - 1;
        const gis::Point& e = Vector[last ? 0 : i + 1];
        // With FirstNumber 4 and three rows the numbers are 5, 6, 7 and the next numbers 6, 7, 5.
        row.NextNumber = last ? FirstNumber + 1 : FirstNumber + i + 2;
        // The length comes from the unrounded coordinates, while PointsAzimuth rounds both ends
        // first. Swapping the axes would not change a length, but it does change the angle, hence
        // shown() on the next line only.
        row.Length = std::hypot(e.x - p.x, e.y - p.y);
        row.Azimuth = PointsAzimuth(shown(p), shown(e));
    }
    return list;
}

uKvEzUtils::TKvContourList GetContourList(const gis::Entity& Entity)
{
    const auto* vectorEntity = dynamic_cast<const gis::VectorEntity*>(&Entity);
    // Without a parts list the points are one contour, and an entity with no points still gives
    // one, empty, list.
    if (vectorEntity && vectorEntity->parts().empty())
        return {GetPointList(vectorEntity->points(), 0)};
    uKvEzUtils::TKvContourList contours;
    const std::vector<gis::Vector> parts = vectorEntity ? contoursOf(*vectorEntity) : Entity.outlines();
    // Counts the rows so far, not the vertices: two closed squares of 5 vertices each are numbered
    // 1 to 4 and 5 to 8.
    int first = 0;
    for (const gis::Vector& part : parts) {
        contours.push_back(GetPointList(part, first));
        // Each contour goes on after the rows of the one before, so an open contour (no
        // closing vertex) does not repeat the last number of the previous contour.
        first += int(contours.back().size());
    }
    return contours;
}

gis::Point RoundPoint(const gis::Point& Point) { return {RoundTo(2, Point.x), RoundTo(2, Point.y)}; }

double PointsAzimuth(const gis::Point& A, const gis::Point& B)
{
    // Coordinates 10.001 and 10.004 both become 10.00, so differences that vanish at 2 decimals do
    // not affect the angle.
    const gis::Point a = RoundPoint(A);
    const gis::Point b = RoundPoint(B);
    return DirectionalAngle(a.x, a.y, b.x, b.y);
}

std::optional<gis::Vector> GetPartVector(const gis::Entity& Entity, int Index)
{
    const auto* vectorEntity = dynamic_cast<const gis::VectorEntity*>(&Entity);
    // Boxes go by their drawing outline even when they are vector entities, and GetPartEntity
    // refuses them for the same reason.
    const bool byParts = vectorEntity && !dynamic_cast<const gis::BoxEntity*>(&Entity);
    std::vector<gis::Vector> contours = byParts ? contoursOf(*vectorEntity) : Entity.outlines();
    if (Index < 0 || Index >= int(contours.size()))
        return std::nullopt;
    return std::move(contours[std::size_t(Index)]);
}

std::unique_ptr<gis::Entity> GetPartEntity(const gis::Entity& Entity, int Index)
{
    // The kind is tested before the index, so an unsuitable entity throws std::invalid_argument
    // whatever the index.
    if (!dynamic_cast<const gis::VectorEntity*>(&Entity) || dynamic_cast<const gis::BoxEntity*>(&Entity))
        throw std::invalid_argument("GetPartEntity: entity kind " + std::to_string(Entity.kind()) + " has no contours of its own");
    std::optional<gis::Vector> part = GetPartVector(Entity, Index);
    if (!part)
        throw std::out_of_range("GetPartEntity: the entity has no contour " + std::to_string(Index));
    // Only the kind and the contour's points are taken over from the source; the pen and other
    // properties are those the registry gives a new entity.
    std::unique_ptr<gis::Entity> entity = gis::EntityRegistry::instance().create(Entity.kind());
    auto* vectorEntity = dynamic_cast<gis::VectorEntity*>(entity.get());
    if (!vectorEntity)
        throw std::invalid_argument("GetPartEntity: entity kind " + std::to_string(Entity.kind()) + " has no contours of its own");
    vectorEntity->setPoints(*part);
    // The extent follows from the points, so it is computed once they are in place.
    vectorEntity->updateExtent();
    return entity;
}

void AddEntityPart(gis::VectorEntity& Entity, const gis::Vector& Vector)
{
    // Must be read before the append, because the old point count is the start index of the new
    // contour.
    const int former = Entity.points().count();
    Entity.points().append(Vector);
    // The first contour gets its start only when a second one arrives. Adding 4 points to a single
    // contour of 5 gives parts {0, 5}; a third contour then adds 9.
    if (Entity.parts().empty())
        Entity.parts().push_back(0);
    Entity.parts().push_back(former);
}

void SetEntityParts(gis::VectorEntity& Entity, const std::vector<gis::Vector>& Parts)
{
    if (Parts.empty())
        return;
    Entity.setPoints(Parts.front());
    // Old starts must go before contours are added: AddEntityPart writes the leading 0 only into
    // an empty list. A single contour therefore ends with no parts at all.
    Entity.parts().clear();
    for (std::size_t i = 1; i < Parts.size(); ++i)
        AddEntityPart(Entity, Parts[i]);
}

void DeleteEntityPart(gis::VectorEntity& Entity, int Index)
{
    std::vector<gis::Vector> contours = contoursOf(Entity);
    checkPartIndex(contours, Index);
    contours.erase(contours.begin() + Index);
    SetEntityParts(Entity, contours);
    // After a real removal parts is either empty or has at least two starts. One start is left
    // only when the sole contour was asked for and SetEntityParts ignored the empty list; it is
    // then dropped to match the single-contour layout.
    if (Entity.parts().size() == 1)
        Entity.parts().clear();
}

void ReplaceEntityPart(gis::VectorEntity& Entity, int Index, const gis::Vector& Vector)
{
    std::vector<gis::Vector> contours = contoursOf(Entity);
    checkPartIndex(contours, Index);
    // The new contour may have another length, which moves all later starts, so the entity is
    // rebuilt. With parts {0, 5, 9}, putting 7 points in contour 0 gives {0, 7, 11}.
    contours[std::size_t(Index)] = Vector;
    SetEntityParts(Entity, contours);
}

void CloseContour(gis::VectorEntity& Entity)
{
    gis::Vector& points = Entity.points();
    // The explicit copy keeps the value valid if append moves the storage that first() refers to.
    // A single vertex is its own first and last, so nothing is added.
    if (!points.isEmpty() && !gis::Point::sameBits(points.first(), points.last()))
        points.append(gis::Point(points.first()));
}

bool EnsureLayer(gis::Map& GIS, const QString& Name)
{
    // The main map names a file layer after the last component of its path.
    if (GIS.layerByName(Name) || GIS.layerByName(gis::FileLayer::nameFromPath(Name)))
        return false;
    GIS.createLayer(Name, gis::LayerKind::Primary);
    return true;
}

void ClearLayer(gis::Layer& Layer, bool Pack)
{
    // Record numbers are gathered first and removed afterwards, so that removing does not disturb
    // the walk of the layer's cursor.
    std::vector<int> records;
    for (Layer.first(); !Layer.eof(); Layer.next())
        records.push_back(Layer.currentRecord());
    for (int n : records)
        Layer.remove(n);
    if (Pack)
        Layer.pack();
}

void SetEntityPenColor(gis::Entity& Entity, gis::Colour Color)
{
    // Kinds not listed here keep their colours without any error.
    switch (Entity.kind()) {
    case gis::Kind::Polyline:
    case gis::Kind::Polygon:
        if (auto* line = dynamic_cast<gis::VectorEntity*>(&Entity))
            line->pen().colour = Color;
        break;
    case gis::Kind::Group:
        if (auto* group = dynamic_cast<gis::GroupEntity*>(&Entity))
            for (int i = 0; i < group->count(); ++i)
                SetEntityPenColor(group->member(i), Color);
        break;
    default:
        break;
    }
}

int AddCross(gis::Layer& Layer, double X, double Y, double HalfSize)
{
    const double h = HalfSize;
    gis::Polyline cross(gis::Vector{{X + h, Y}, {X - h, Y}, {X, Y + h}, {X, Y - h}});
    // Point 2 starts the second stroke; without it a line would join the two. For centre (10, 20)
    // and HalfSize 3 the strokes are (13, 20) to (7, 20) and (10, 23) to (10, 17).
    cross.setParts({0, 2});
    cross.updateExtent();
    return Layer.add(cross);
}

int AddVertexSquares(gis::EntityList& List, const gis::Entity& Entity, gis::Colour Color, double Size)
{
    const double h = Size / 2;
    int last = -1;
    for (const gis::Point& p : verticesOf(Entity)) {
        // The first corner is repeated to close the outline. Size 4 around (10, 20) gives (12,
        // 22), (8, 22), (8, 18), (12, 18) and (12, 22) again.
        auto square = std::make_unique<gis::Polygon>(gis::Vector{
            {p.x + h, p.y + h}, {p.x - h, p.y + h}, {p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x + h, p.y + h}});
        square->pen().colour = Color;
        last = List.add(std::move(square));
    }
    return last;
}

gis::Box UnionBox(const gis::Box& A, const gis::Box& B)
{
    // An empty box is an inverted one: (1e100, 1e100, -1e100, -1e100) joined with (1, 2, 3, 4)
    // gives (1, 2, 3, 4). A box of zeros is not empty and would pull the origin in.
    gis::Box box;
    box.x1 = std::min(A.x1, B.x1);
    box.y1 = std::min(A.y1, B.y1);
    box.x2 = std::max(A.x2, B.x2);
    box.y2 = std::max(A.y2, B.y2);
    return box;
}

double TrueTypeTextWidth(const gis::TrueTypeText& Text)
{
    const gis::Box e = Text.extent();
    return e.x2 - e.x1;
}

double TrueTypeTextHeight(const gis::TrueTypeText& Text)
{
    const gis::Box e = Text.extent();
    return e.y2 - e.y1;
}
