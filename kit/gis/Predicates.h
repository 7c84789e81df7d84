#pragma once
// Spatial relations, areas and lengths of entities (GEOS, made valid first; plain tests when
// GEOS cannot decide). Predicates never throw.
// Geometry of kinds: closed kinds (polygons, rectangles, ellipses, text and table boxes,
// viewports, rich-text boxes) are areas, several contours combined by the even-odd rule;
// polylines are lines; a group is the union of its non-text members.
#include "kit/gis/Entity.h"
#include <memory>

namespace gis {

enum class Relation {
    Intersects,   // closed sets meet: outlines cross or touch, or one lies inside the other
    Within,       // a lies in b, boundary contact allowed (covered by)
    Covers,       // a holds all of b, boundary contact allowed
};

// Touching boxes overlap.
bool boxesOverlap(const Box& a, const Box& b);
// relation(a, b).
bool relates(const Entity& a, const Entity& b, Relation relation);
bool intersects(const Entity& a, const Entity& b);
bool within(const Entity& a, const Entity& b);
bool covers(const Entity& a, const Entity& b);
// The outlines (boundaries) of a and b cross or touch; one lying inside the other without
// contact does not count.
bool outlinesTouch(const Entity& a, const Entity& b);

// GEOS area of the valid geometry; 0 for lines.
double area(const Entity& entity);
// Sum of the lengths of the parts (the perimeter of closed kinds).
double length(const Entity& entity);
// Area-weighted (shoelace) centroid of the closed outline; several contours weighted by
// their absolute areas; zero area gives the mean of the vertices.
Point centroid(const Entity& entity);
// Even-odd point-in-polygon over the entity's outlines (closed kinds only).
bool pointInside(const Entity& entity, const Point& p);

// The parts of contours inside box (GEOS rectangle clipping). As lines, every contour is a
// path (a closed one must repeat its first point) and the result its pieces inside the box;
// as an area, the contours combine by the even-odd rule and the result is the rings (shell
// then holes, each closed by repeating its first point) of that area within the box.
// Coordinates GEOS cannot take give nothing.
std::vector<Vector> clipLinesToBox(const std::vector<Vector>& paths, const Box& box);
std::vector<Vector> clipAreaToBox(const std::vector<Vector>& contours, const Box& box);

// A probe geometry prepared once and tested against many entities (layer queries).
class PreparedProbe {
public:
    explicit PreparedProbe(const Entity& probe);
    ~PreparedProbe();
    PreparedProbe(const PreparedProbe&) = delete;
    PreparedProbe& operator=(const PreparedProbe&) = delete;

    // relation(candidate, probe).
    bool test(const Entity& candidate, Relation relation) const;
    Box extent() const { return m_extent; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    const Entity& m_probe;
    Box m_extent;
};

} // namespace gis
