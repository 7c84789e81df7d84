/*
 * Turns the town's rings, lots and lines into GEOS geometries, all made through the one context
 * that the object opens and closes. Rings are built first as raw pointers and handed to a polygon,
 * which takes them over; finished geometries go out as owning pointers. Their deleter keeps a copy
 * of the context handle, so they have to be destroyed before the Geos object that made them.
 */
#include "tests/tools/demo-town/GeosShapes.h"

#include <stdexcept>
#include <vector>

namespace demotown::test {

Geos::Geos() : m_handle(GEOS_init_r()) {}

Geos::~Geos()
{
    GEOS_finish_r(m_handle);
}

// The result has no owner yet: the caller must pass it to a GEOS constructor that takes it over.
// The ring must have at least one point, since front() is read.
GEOSGeometry* Geos::ring(const Ring& points) const
{
    Ring closed = points;
    // GEOS accepts a linear ring only when it ends on its first point, so a square of 4 vertices
    // becomes 5 coordinates.
    if (closed.front() != closed.back())
        closed.push_back(closed.front());
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_handle, unsigned(closed.size()), 2);
    for (unsigned k = 0; k < closed.size(); ++k)
        GEOSCoordSeq_setXY_r(m_handle, seq, k, closed[k].x, closed[k].y);
    return GEOSGeom_createLinearRing_r(m_handle, seq);
}

Geos::Geometry Geos::polygon(const Ring& points) const
{
    return own(GEOSGeom_createPolygon_r(m_handle, ring(points), nullptr, 0));
}

Geos::Geometry Geos::lot(const Lot& lot) const
{
    const std::vector<Ring> rings = lot.rings();
    std::vector<std::size_t> shells;
    for (std::size_t k = 0; k < rings.size(); ++k)
        if (lot.contours[k].positive)
            shells.push_back(k);
    // holes[s] belongs to the contour rings[shells[s]].
    std::vector<std::vector<GEOSGeometry*>> holes(shells.size());
    for (std::size_t k = 0; k < rings.size(); ++k) {
        if (lot.contours[k].positive)
            continue;
        bool placed = false;
        // A hole is placed by its first vertex alone, and the first shell that contains it wins.
        for (std::size_t s = 0; s < shells.size() && !placed; ++s)
            if (pointInRing(rings[shells[s]], rings[k].front())) {
                holes[s].push_back(ring(rings[k]));
                placed = true;
            }
        if (!placed)
            throw std::runtime_error("a hole outside every contour of its lot");
    }
    std::vector<GEOSGeometry*> polygons;
    // The polygon takes over the shell and the hole rings, but not the array that lists them.
    for (std::size_t s = 0; s < shells.size(); ++s)
        polygons.push_back(GEOSGeom_createPolygon_r(m_handle, ring(rings[shells[s]]), holes[s].data(), unsigned(holes[s].size())));
    return own(GEOSGeom_createCollection_r(m_handle, GEOS_MULTIPOLYGON, polygons.data(), unsigned(polygons.size())));
}

Geos::Geometry Geos::line(const std::vector<Point>& points) const
{
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_handle, unsigned(points.size()), 2);
    for (unsigned k = 0; k < points.size(); ++k)
        GEOSCoordSeq_setXY_r(m_handle, seq, k, points[k].x, points[k].y);
    return own(GEOSGeom_createLineString_r(m_handle, seq));
}

double Geos::area(const GEOSGeometry* g) const
{
    double a = 0;
    GEOSArea_r(m_handle, g, &a);
    return a;
}

} // namespace demotown::test
