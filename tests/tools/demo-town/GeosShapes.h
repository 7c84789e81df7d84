#pragma once
// GEOS geometries of the town's rings, lots and blocks, to check the plan with an
// independent geometry engine.
#include "tools/demo-town/TownModel.h"
#include <geos_c.h>
#include <memory>

namespace demotown::test {

class Geos {
public:
    Geos();
    ~Geos();
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;
    GEOSContextHandle_t handle() const { return m_handle; }

    struct Deleter {
        GEOSContextHandle_t handle;
        void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(handle, g); }
    };
    using Geometry = std::unique_ptr<GEOSGeometry, Deleter>;

    Geometry own(GEOSGeometry* g) const { return Geometry(g, Deleter{m_handle}); }
    // A polygon of one ring (closing vertex optional).
    Geometry polygon(const Ring& ring) const;
    // A lot's area: every positive contour a shell, every hole cut from the shell holding it.
    Geometry lot(const Lot& lot) const;
    Geometry line(const std::vector<Point>& points) const;
    Geometry boundary(const GEOSGeometry* g) const { return own(GEOSBoundary_r(m_handle, g)); }

    bool within(const GEOSGeometry* a, const GEOSGeometry* b) const { return GEOSWithin_r(m_handle, a, b) == 1; }
    bool intersects(const GEOSGeometry* a, const GEOSGeometry* b) const { return GEOSIntersects_r(m_handle, a, b) == 1; }
    // The interiors share an area.
    bool overlapsInArea(const GEOSGeometry* a, const GEOSGeometry* b) const
    {
        return GEOSRelatePattern_r(m_handle, a, b, "2********") == 1;
    }
    bool isValid(const GEOSGeometry* g) const { return GEOSisValid_r(m_handle, g) == 1; }
    double area(const GEOSGeometry* g) const;

private:
    GEOSGeometry* ring(const Ring& ring) const;
    GEOSContextHandle_t m_handle;
};

} // namespace demotown::test
