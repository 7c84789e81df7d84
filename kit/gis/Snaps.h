#pragma once
// Object snaps: the point of a map object that a placed point jumps to when the pointer is
// near it. Snaps serve the point-placing actions only (add-entity, MOVE, ROTATE); raw mouse
// events are never snapped.
#include "kit/gis/Geometry.h"
#include <optional>

namespace gis {

class Map;

enum class ObjectSnap {
    osEndPoint,    // a vertex
    osMidPoint,    // the middle of an edge
    osCenter,      // an ellipse's centre, the area centroid of another closed entity, the box centre of a line
    osIntersect,   // a crossing of two edges (of one entity or of two)
    osPerpend,     // the foot of the perpendicular from the reference point to an edge
    osTangent,     // the touching point of a tangent from the reference point to an ellipse
    osNearest,     // the nearest point of an outline
};

// The snap setting of a command line: the mode, and an override that replaces it while on.
struct SnapSettings {
    ObjectSnap mode = ObjectSnap::osEndPoint;
    ObjectSnap overrideMode = ObjectSnap::osEndPoint;
    bool overrideOn = false;

    ObjectSnap effectiveMode() const { return overrideOn ? overrideMode : mode; }
    friend bool operator==(const SnapSettings&, const SnapSettings&) = default;
};

// The snap point for a pointer at `pointer` over the visible layers of map: candidates come
// from entities whose outline passes within `tolerance` (map units) of the pointer; the
// candidate closest to the pointer wins. osEndPoint, osMidPoint, osIntersect and osNearest
// accept only points within the tolerance; osCenter gives the centre of the entity whose
// outline passes nearest, wherever the centre lies; osPerpend (the foot on the edge nearest
// the pointer) and osTangent need a reference point, the last placed one, and give
// nothing without it. None when nothing qualifies.
std::optional<Point> findSnapPoint(const Map& map, ObjectSnap mode, const Point& pointer, double tolerance,
    const std::optional<Point>& reference = std::nullopt);

} // namespace gis
