#pragma once
// Routines over map entities shared by the main window, the lot card and the reports:
// contours as numbered point lists with side lengths and directional angles, splitting a
// polygon into its contours and putting it together again, closing an outline, marks on
// report maps (crosses, vertex squares) and small layer routines.
// Point lists are in the shown form: X is the map's y (north), Y the map's x (east).
#include "kit/gis/Entity.h"
#include "kit/gis/Geometry.h"
#include "kit/gis/Vector.h"
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace gis {
class Layer;
class Map;
class TrueTypeText;
class VectorEntity;
}

// One row of a contour's point list.
struct TKvContourPoint {
    std::int32_t Number = 0;
    double X = 0;          // north (the map's y)
    double Y = 0;          // east (the map's x)
    double Length = 0;     // to the next point, metres
    double Azimuth = 0;    // directional angle to the next point, radians in [0, 2*pi)
    std::int32_t NextNumber = 0;
};

namespace uKvEzUtils {
// One contour.
using TKvPointList = std::vector<TKvContourPoint>;
// One list per contour of an entity, in contour order.
using TKvContourList = std::vector<TKvPointList>;
} // namespace uKvEzUtils

// One row per vertex, numbered FirstNumber + 1 on; a last vertex equal to the first (bit
// for bit) is a closing duplicate and left out. The last row leads back to the first.
uKvEzUtils::TKvPointList GetPointList(const gis::Vector& Vector, int FirstNumber);
// One point list per contour; the numbers run on from contour to contour without repeats,
// whether the contours are stored closed or open.
uKvEzUtils::TKvContourList GetContourList(const gis::Entity& Entity);

// Directional angle from A to B, both in the shown form (x holds X north, y holds Y east),
// after rounding both to 2 decimals.
double PointsAzimuth(const gis::Point& A, const gis::Point& B);
// Both coordinates rounded to 2 decimals (two-step rounding).
gis::Point RoundPoint(const gis::Point& Point);

// Contour Index of the entity (polylines and polygons by their parts list, other kinds by
// their drawing outline), or none for an index outside the contours.
std::optional<gis::Vector> GetPartVector(const gis::Entity& Entity, int Index);
// A new entity of the same kind holding only contour Index. The index must be valid
// (std::out_of_range otherwise); kinds without a free points vector (rectangles, texts,
// groups, ...) throw std::invalid_argument.
std::unique_ptr<gis::Entity> GetPartEntity(const gis::Entity& Entity, int Index);

// The entity's points and parts become the given contours; an empty list changes nothing.
void SetEntityParts(gis::VectorEntity& Entity, const std::vector<gis::Vector>& Parts);
// Appends Vector as a new contour.
void AddEntityPart(gis::VectorEntity& Entity, const gis::Vector& Vector);
// Drops contour Index. An invalid index aborts silently (forms::SilentAbort); the only
// contour of an entity stays.
void DeleteEntityPart(gis::VectorEntity& Entity, int Index);
// Contour Index takes Vector's points; an invalid index aborts silently.
void ReplaceEntityPart(gis::VectorEntity& Entity, int Index, const gis::Vector& Vector);
// Appends the first vertex when the last differs from it (bit for bit).
void CloseContour(gis::VectorEntity& Entity);

// False when the map has a layer Name; otherwise the map's create-layer operation with the
// first layer kind, and true.
bool EnsureLayer(gis::Map& GIS, const QString& Name);
// Deletes every record of the layer, then packs it when Pack.
void ClearLayer(gis::Layer& Layer, bool Pack);
// Polylines and polygons take the pen colour; groups pass it to their members.
void SetEntityPenColor(gis::Entity& Entity, gis::Colour Color);
// A "+" of two strokes centred on (X, Y) added to Layer; the new record number.
int AddCross(gis::Layer& Layer, double X, double Y, double HalfSize);
// A square of side Size around every vertex of Entity, pen colour Color, added to List;
// the index of the last square, -1 for an entity without vertices.
int AddVertexSquares(gis::EntityList& List, const gis::Entity& Entity, gis::Colour Color, double Size);
// The smallest box holding both (an empty box adds nothing).
gis::Box UnionBox(const gis::Box& A, const gis::Box& B);
// Width and height of the text's extent.
double TrueTypeTextWidth(const gis::TrueTypeText& Text);
double TrueTypeTextHeight(const gis::TrueTypeText& Text);
