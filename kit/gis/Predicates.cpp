#include "kit/gis/Predicates.h"
#include "kit/gis/GroupEntity.h"
#include "kit/gis/PlaneGeometry.h"
#include <geos_c.h>
#include <cmath>

namespace gis {
namespace {

// One GEOS context per thread; errors are answered by the plain tests, not printed.
class GeosContext {
public:
    GeosContext() : m_handle(GEOS_init_r())
    {
        // With the messages swallowed, failures show only in return values: a null geometry, or 2
        // from a predicate. Callers therefore have to check both.
        GEOSContext_setNoticeMessageHandler_r(m_handle, [](const char*, void*) {}, nullptr);
        GEOSContext_setErrorMessageHandler_r(m_handle, [](const char*, void*) {}, nullptr);
    }
    ~GeosContext() { GEOS_finish_r(m_handle); }
    // A copy would finish the same handle twice.
    GeosContext(const GeosContext&) = delete;
    GeosContext& operator=(const GeosContext&) = delete;
    GEOSContextHandle_t handle() const { return m_handle; }

private:
    GEOSContextHandle_t m_handle;
};

GEOSContextHandle_t geos()
{
    // A GEOS handle must not be used by two threads at once, so each thread makes its own on first
    // use and finishes it when the thread ends.
    thread_local GeosContext context;
    return context.handle();
}

struct GeomDeleter {
    void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(geos(), g); }
};
using Geom = std::unique_ptr<GEOSGeometry, GeomDeleter>;

// GEOS wants a ring to end on its first coordinate, so closing adds one unless the contour already
// does: 3 points become 4 coordinates. The caller owns the result until a GEOS constructor takes
// it over.
GEOSCoordSequence* sequence(const Vector& v, bool close)
{
    const int n = v.count();
    const bool addClosing = close && n > 0 && !Point::sameBits(v.first(), v.last());
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(geos(), unsigned(n + (addClosing ? 1 : 0)), 2);
    if (!seq)
        return nullptr;
    for (int i = 0; i < n; ++i)
        GEOSCoordSeq_setXY_r(geos(), seq, unsigned(i), v[i].x, v[i].y);
    if (addClosing)
        GEOSCoordSeq_setXY_r(geos(), seq, unsigned(n), v[0].x, v[0].y);
    return seq;
}

Geom lineOf(const Vector& v)
{
    // GEOS rejects a line string of one coordinate, so a lone point becomes a point geometry.
    if (v.count() == 1)
        return Geom(GEOSGeom_createPointFromXY_r(geos(), v[0].x, v[0].y));
    GEOSCoordSequence* seq = sequence(v, false);
    return seq ? Geom(GEOSGeom_createLineString_r(geos(), seq)) : nullptr;
}

// Takes the geometries out of parts: release() gives up ownership because the GEOS collection
// takes over its members. A single geometry is returned unwrapped, and none gives an empty
// collection.
Geom collection(int type, std::vector<Geom>& parts)
{
    std::vector<GEOSGeometry*> raw;
    for (Geom& g : parts)
        if (g)
            raw.push_back(g.release());
    if (raw.empty())
        return Geom(GEOSGeom_createEmptyCollection_r(geos(), GEOS_GEOMETRYCOLLECTION));
    if (raw.size() == 1)
        return Geom(raw.front());
    return Geom(GEOSGeom_createCollection_r(geos(), type, raw.data(), unsigned(raw.size())));
}

Geom linesOf(const std::vector<Vector>& contours)
{
    std::vector<Geom> parts;
    bool allLines = true;
    for (const Vector& c : contours) {
        if (c.isEmpty())
            continue;
        // A multi line string accepts only lines, so one single-point contour forces the general
        // collection type.
        allLines = allLines && c.count() >= 2;
        parts.push_back(lineOf(c));
    }
    return collection(allLines ? GEOS_MULTILINESTRING : GEOS_GEOMETRYCOLLECTION, parts);
}

// Even-odd area of contours: the symmetric difference of the valid contour polygons.
Geom areaOf(const std::vector<Vector>& contours)
{
    Geom result;
    for (const Vector& c : contours) {
        if (c.count() < 3)
            continue;
        GEOSCoordSequence* seq = sequence(c, true);
        if (!seq)
            return nullptr;
        // Ownership moves along the chain: the ring takes over seq and the polygon takes over the
        // ring, which leaves only the polygon to be freed.
        GEOSGeometry* ring = GEOSGeom_createLinearRing_r(geos(), seq);
        if (!ring)
            return nullptr;
        Geom polygon(GEOSGeom_createPolygon_r(geos(), ring, nullptr, 0));
        if (!polygon)
            return nullptr;
        // Also true for 2, the error result, so an undecided polygon is repaired too. A ring that
        // crosses itself has to be made valid before the overlay below can work on it.
        if (GEOSisValid_r(geos(), polygon.get()) != 1)
            polygon = Geom(GEOSMakeValid_r(geos(), polygon.get()));
        if (!polygon)
            return nullptr;
        // The symmetric difference keeps what lies in an odd number of contours. A 10 by 10 square
        // with a 4 by 4 one inside it leaves 100 - 16 = 84, whatever their order or winding.
        result = result ? Geom(GEOSSymDifference_r(geos(), result.get(), polygon.get())) : std::move(polygon);
        if (!result)
            return nullptr;
    }
    // A closed entity without any area (fewer than 3 points) still has its points and lines.
    return result ? std::move(result) : linesOf(contours);
}

// Declared ahead because groupOf() and geometryOf() call each other: a group's member may itself
// be a group.
Geom geometryOf(const Entity& e);

Geom groupOf(const GroupEntity& g)
{
    Geom result;
    for (int i = 0; i < g.count(); ++i) {
        const Entity& m = g.member(i);
        if (m.kind() == Kind::TrueTypeText)
            continue;
        Geom part = geometryOf(m);
        // One member that cannot be built fails the whole group, so the caller turns to the plain
        // tests instead of judging by a part of it.
        if (!part)
            return nullptr;
        result = result ? Geom(GEOSUnion_r(geos(), result.get(), part.get())) : std::move(part);
        if (!result)
            return nullptr;
    }
    // A group with nothing to unite gives an empty geometry, not null: null would mean undecided,
    // while the empty one lets GEOS answer.
    return result ? std::move(result) : Geom(GEOSGeom_createEmptyCollection_r(geos(), GEOS_GEOMETRYCOLLECTION));
}

// GEOS is given only coordinates it can work with: non-finite or absurdly large values
// (none occur in survey data) make its overlay and validity operations loop or fail.
bool geosCanTake(const std::vector<Vector>& contours)
{
    constexpr double limit = 1e12;
    // The comparison is written negated so that NaN, which fails every <=, is turned away along
    // with the large values.
    for (const Vector& c : contours)
        for (const Point& p : c.points())
            if (!(std::abs(p.x) <= limit && std::abs(p.y) <= limit))
                return false;
    return true;
}

// Null when GEOS could not build the geometry (the plain tests answer then).
Geom geometryOf(const Entity& e)
{
    // Groups branch off before outlines() is asked, because their members are united one by one
    // and may mix areas with lines.
    if (const auto* group = dynamic_cast<const GroupEntity*>(&e))
        return groupOf(*group);
    const std::vector<Vector> contours = e.outlines();
    if (!geosCanTake(contours))
        return nullptr;
    return e.isClosed() ? areaOf(contours) : linesOf(contours);
}

// --- plain tests, when GEOS fails

struct Shape {
    std::vector<Vector> contours;
    bool closed;
    Box box;
};

// Fetches the outlines once, since outlines() returns a new vector on each call and the tests
// below loop over them repeatedly.
Shape shapeOf(const Entity& e) { return {e.outlines(), e.isClosed(), e.extent()}; }

bool edgesMeet(const Shape& a, const Shape& b)
{
    // Passes the edges of a contour to visit until it returns true, and reports whether it did.
    // The closing edge needs more than two points, as otherwise it repeats the only segment.
    auto edges = [](const Vector& v, bool closed, auto&& visit) {
        const int n = v.count();
        for (int i = 0; i + 1 < n; ++i)
            if (visit(v[i], v[i + 1]))
                return true;
        return closed && n > 2 && visit(v[n - 1], v[0]);
    };
    for (const Vector& ca : a.contours)
        for (const Vector& cb : b.contours)
            if (edges(ca, a.closed, [&](const Point& p, const Point& q) {
                    return edges(cb, b.closed, [&](const Point& r, const Point& s) { return segmentsMeet(p, q, r, s); });
                }))
                return true;
    return false;
}

bool insideOrOn(const Shape& s, const Point& p)
{
    // Parity alone may put a boundary point on either side, so a zero-tolerance distance test adds
    // the points exactly on the outline.
    return (s.closed && pointInContours(s.contours, p)) || nearContours(s.contours, s.closed, p, 0);
}

bool allVerticesIn(const Shape& inner, const Shape& outer)
{
    // Stays false when inner has no vertices, so an entity without points lies within nothing.
    bool any = false;
    for (const Vector& c : inner.contours)
        for (const Point& p : c.points()) {
            if (!insideOrOn(outer, p))
                return false;
            any = true;
        }
    return any;
}

bool anyVertexIn(const Shape& a, const Shape& b)
{
    for (const Vector& c : a.contours)
        for (const Point& p : c.points())
            if (insideOrOn(b, p))
                return true;
    return false;
}

bool plainRelates(const Entity& a, const Entity& b, Relation relation)
{
    const Shape sa = shapeOf(a), sb = shapeOf(b);
    if (!boxesOverlap(sa.box, sb.box))
        return false;
    switch (relation) {
    case Relation::Intersects:
        // Edges do not meet when one shape lies wholly inside the other, hence the vertex tests in
        // both directions. These also catch single points, which have no edges.
        return edgesMeet(sa, sb) || anyVertexIn(sa, sb) || anyVertexIn(sb, sa);
    case Relation::Within:
        return allVerticesIn(sa, sb);
    case Relation::Covers:
        return allVerticesIn(sb, sa);
    }
    return false;
}

char geosRelates(const GEOSGeometry* a, const GEOSGeometry* b, Relation relation)
{
    switch (relation) {
    case Relation::Intersects: return GEOSIntersects_r(geos(), a, b);
    // Covered-by is used because GEOS's own within refuses a geometry that lies only on the
    // other's boundary, such as a line along a polygon's edge.
    case Relation::Within: return GEOSCoveredBy_r(geos(), a, b);
    case Relation::Covers: return GEOSCovers_r(geos(), a, b);
    }
    // Same value as the GEOS error result, so callers fall back to the plain tests.
    return 2;
}

// Appends the lines or the rings of g (any collection depth) to out.
void collectPaths(const GEOSGeometry* g, std::vector<Vector>& out)
{
    auto append = [&](const GEOSGeometry* line) {
        const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(geos(), line);
        unsigned n = 0;
        if (!seq || !GEOSCoordSeq_getSize_r(geos(), seq, &n) || n < 2)
            return;
        Vector v;
        v.reserve(int(n));
        for (unsigned i = 0; i < n; ++i) {
            double x = 0, y = 0;
            GEOSCoordSeq_getXY_r(geos(), seq, i, &x, &y);
            v.append(x, y);
        }
        out.push_back(std::move(v));
    };
    switch (GEOSGeomTypeId_r(geos(), g)) {
    case GEOS_LINESTRING:
    case GEOS_LINEARRING:
        append(g);
        break;
    case GEOS_POLYGON:
        append(GEOSGetExteriorRing_r(geos(), g));
        for (int i = 0, n = GEOSGetNumInteriorRings_r(geos(), g); i < n; ++i)
            append(GEOSGetInteriorRingN_r(geos(), g, i));
        break;
    case GEOS_MULTILINESTRING:
    case GEOS_MULTIPOLYGON:
    case GEOS_GEOMETRYCOLLECTION:
        for (int i = 0, n = GEOSGetNumGeometries_r(geos(), g); i < n; ++i)
            collectPaths(GEOSGetGeometryN_r(geos(), g, i), out);
        break;
    default:
        break;
    }
}

std::vector<Vector> clipped(const Geom& g, const Box& box)
{
    std::vector<Vector> out;
    if (!g || box.isEmpty())
        return out;
    const Geom part(GEOSClipByRect_r(geos(), g.get(), box.x1, box.y1, box.x2, box.y2));
    if (part)
        collectPaths(part.get(), out);
    return out;
}

} // namespace

std::vector<Vector> clipLinesToBox(const std::vector<Vector>& paths, const Box& box)
{
    if (!geosCanTake(paths))
        return {};
    std::vector<Geom> lines;
    for (const Vector& v : paths)
        if (v.count() >= 2)
            lines.push_back(lineOf(v));
    return clipped(collection(GEOS_MULTILINESTRING, lines), box);
}

std::vector<Vector> clipAreaToBox(const std::vector<Vector>& contours, const Box& box)
{
    if (!geosCanTake(contours))
        return {};
    Geom area = areaOf(contours);
    if (!area || GEOSGeomTypeId_r(geos(), area.get()) == GEOS_MULTILINESTRING
        || GEOSGeomTypeId_r(geos(), area.get()) == GEOS_LINESTRING)
        return {};
    return clipped(area, box);
}

bool boxesOverlap(const Box& a, const Box& b) { return a.intersects(b); }

bool relates(const Entity& a, const Entity& b, Relation relation)
{
    // All three relations need a common point, so separate boxes settle the answer before any
    // geometry is built.
    if (!boxesOverlap(a.extent(), b.extent()))
        return false;
    const Geom ga = geometryOf(a), gb = geometryOf(b);
    if (ga && gb) {
        const char r = geosRelates(ga.get(), gb.get(), relation);
        if (r == 0 || r == 1)
            return r == 1;
    }
    return plainRelates(a, b, relation);
}

bool intersects(const Entity& a, const Entity& b) { return relates(a, b, Relation::Intersects); }
bool within(const Entity& a, const Entity& b) { return relates(a, b, Relation::Within); }
bool covers(const Entity& a, const Entity& b) { return relates(a, b, Relation::Covers); }

bool outlinesTouch(const Entity& a, const Entity& b)
{
    if (!boxesOverlap(a.extent(), b.extent()))
        return false;
    const Geom ga = geometryOf(a), gb = geometryOf(b);
    if (ga && gb) {
        // For a small square strictly inside a larger one the boundaries do not meet, so the
        // answer is false although intersects() gives true.
        const Geom ba(GEOSBoundary_r(geos(), ga.get())), bb(GEOSBoundary_r(geos(), gb.get()));
        // The boundary of a line is its end points; lines take part as themselves.
        const GEOSGeometry* oa = a.isClosed() ? ba.get() : ga.get();
        const GEOSGeometry* ob = b.isClosed() ? bb.get() : gb.get();
        // GEOSBoundary_r returns null on failure; the edges are then compared directly.
        if (oa && ob) {
            const char r = GEOSIntersects_r(geos(), oa, ob);
            if (r == 0 || r == 1)
                return r == 1;
        }
    }
    return edgesMeet(shapeOf(a), shapeOf(b));
}

double area(const Entity& entity)
{
    // Open entities have no area, but a group passes whatever its isClosed() says, since its
    // members may be closed.
    if (!entity.isClosed() && !dynamic_cast<const GroupEntity*>(&entity))
        return 0;
    if (const Geom g = geometryOf(entity)) {
        double value = 0;
        if (GEOSArea_r(geos(), g.get(), &value) == 1 && std::isfinite(value))
            return value;
    }
    return contoursAbsArea(entity.outlines());
}

double length(const Entity& entity)
{
    // Goes member by member, because whether the closing edge counts is a matter for each member
    // and not for the group.
    if (const auto* group = dynamic_cast<const GroupEntity*>(&entity)) {
        double total = 0;
        for (int i = 0; i < group->count(); ++i)
            total += length(group->member(i));
        return total;
    }
    double total = 0;
    for (const Vector& c : entity.outlines())
        total += pathLength(c, entity.isClosed());
    return total;
}

Point centroid(const Entity& entity) { return contoursCentroid(entity.outlines()); }

bool pointInside(const Entity& entity, const Point& p)
{
    // The two cheap checks come first, so the outlines are built only for points within the
    // extent.
    return entity.isClosed() && entity.extent().contains(p) && pointInContours(entity.outlines(), p);
}

struct PreparedProbe::Impl {
    Geom geometry;
    const GEOSPreparedGeometry* prepared = nullptr;
    // The prepared geometry refers to geometry without owning it and must go first; this body runs
    // before the members are destroyed.
    ~Impl()
    {
        if (prepared)
            GEOSPreparedGeom_destroy_r(geos(), prepared);
    }
};

// Keeps a reference to probe, which must outlive this object. The extent and the prepared geometry
// are taken here once, so later changes to the probe do not reach them.
PreparedProbe::PreparedProbe(const Entity& probe) : m_impl(std::make_unique<Impl>()), m_probe(probe), m_extent(probe.extent())
{
    m_impl->geometry = geometryOf(probe);
    if (m_impl->geometry)
        m_impl->prepared = GEOSPrepare_r(geos(), m_impl->geometry.get());
}

// Defined here because the unique_ptr can delete Impl only where its definition is known.
PreparedProbe::~PreparedProbe() = default;

bool PreparedProbe::test(const Entity& candidate, Relation relation) const
{
    if (!boxesOverlap(candidate.extent(), m_extent))
        return false;
    if (m_impl->prepared) {
        if (const Geom g = geometryOf(candidate)) {
            char r = 2;
            switch (relation) {
            case Relation::Intersects: r = GEOSPreparedIntersects_r(geos(), m_impl->prepared, g.get()); break;
            // The prepared side has to be the first argument, so the relation is turned round: the
            // candidate lies within the probe when the probe covers the candidate.
            case Relation::Within: r = GEOSPreparedCovers_r(geos(), m_impl->prepared, g.get()); break;
            case Relation::Covers: r = GEOSPreparedCoveredBy_r(geos(), m_impl->prepared, g.get()); break;
            }
            if (r == 0 || r == 1)
                return r == 1;
        }
    }
    // Reached when either geometry is missing or GEOS reports an error; the probe entity itself is
    // then used again.
    return relates(candidate, m_probe, relation);
}

} // namespace gis
