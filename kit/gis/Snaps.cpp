/*
 * Finds the point a pointer should jump to. findSnapPoint first gathers the entities whose outline
 * passes near the pointer, then derives points from their vertices or edges according to the mode,
 * and offers each to a Best, which keeps the one with the smallest distance. An empty Best means
 * no snap.
 */
#include "kit/gis/Snaps.h"
#include "kit/gis/BoxEntities.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include "kit/gis/PlaneGeometry.h"
#include "kit/gis/Predicates.h"
#include <cmath>
#include <vector>

namespace gis {

namespace {

struct Edge {
    Point a, b;
};

// Keeps the outlines so they are built once per search. The entity pointer is borrowed from the
// layer, so the map must not change while candidates are in use.
struct Candidate {
    const Entity* entity;
    std::vector<Vector> outlines;
    bool closed;
};

double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Projects p on the line and clamps to the segment: for (12, 3) and the segment (0, 0) to (10, 0),
// t = 1.2 becomes 1 and gives (10, 0). A zero-length segment gives its single point, avoiding a
// division by zero.
Point closestOnSegment(const Point& p, const Point& a, const Point& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0)
        return a;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    return {a.x + t * dx, a.y + t * dy};
}

// Solves e.a + t r = f.a + u s with cross products. For (0, 0)-(4, 0) and (1, -1)-(1, 3), denom =
// 16 and t = u = 0.25, giving (1, 0). Parallel edges give nothing, even when they overlap. End
// points count, so consecutive edges of one outline cross at their shared vertex.
std::optional<Point> segmentCrossing(const Edge& e, const Edge& f)
{
    const double rx = e.b.x - e.a.x, ry = e.b.y - e.a.y;
    const double sx = f.b.x - f.a.x, sy = f.b.y - f.a.y;
    const double denom = rx * sy - ry * sx;
    if (denom == 0)
        return std::nullopt;
    const double qx = f.a.x - e.a.x, qy = f.a.y - e.a.y;
    const double t = (qx * sy - qy * sx) / denom;
    const double u = (qx * ry - qy * rx) / denom;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return std::nullopt;
    return Point{e.a.x + t * rx, e.a.y + t * ry};
}

void appendEdges(const Candidate& c, std::vector<Edge>& out)
{
    for (const Vector& v : c.outlines) {
        const int n = v.count();
        for (int i = 0; i + 1 < n; ++i)
            out.push_back({v[i], v[i + 1]});
        // Two points already have their one edge, so closing starts at three. A lone point yields
        // no edge at all.
        if (c.closed && n >= 3)
            out.push_back({v[n - 1], v[0]});
    }
}

// Entities of the visible layers whose outline passes within tolerance of the pointer.
std::vector<Candidate> candidatesNear(const Map& map, const Point& pointer, double tolerance)
{
    std::vector<Candidate> out;
    const Box probe(pointer.x - tolerance, pointer.y - tolerance, pointer.x + tolerance, pointer.y + tolerance);
    for (int i = 0; i < map.layerCount(); ++i) {
        const Layer& layer = *map.layerAt(i);
        if (!layer.visible())
            continue;
        // The index compares boxes only; nearContours below then measures the outline itself, so a
        // large polygon around the pointer is dropped when its edge is far away.
        for (int n : layer.recordsInBox(probe)) {
            const Entity* e = layer.entityAt(n);
            if (!e)
                continue;
            Candidate c{e, e->outlines(), e->isClosed()};
            if (nearContours(c.outlines, c.closed, pointer, tolerance))
                out.push_back(std::move(c));
        }
    }
    return out;
}

// Both offers compare against the same m_distance, which starts at infinity. The comparison is
// strict, so on a tie the first point offered stays.
class Best {
public:
    explicit Best(const Point& pointer) : m_pointer(pointer) {}
    void offer(const Point& p, double limit)
    {
        const double d = distance(p, m_pointer);
        if (d <= limit && d < m_distance) {
            m_distance = d;
            m_point = p;
        }
    }
    // Offers p ranked by another distance (points that may lie far from the pointer).
    void offerRanked(const Point& p, double rank)
    {
        if (rank < m_distance) {
            m_distance = rank;
            m_point = p;
        }
    }
    const std::optional<Point>& point() const { return m_point; }

private:
    Point m_pointer;
    double m_distance = std::numeric_limits<double>::infinity();
    std::optional<Point> m_point;
};

// The touching points of the tangents from r to the ellipse of box b.
std::vector<Point> tangentPoints(const Box& b, const Point& r)
{
    // Half axes; a flat or empty box has no tangents and would divide by zero below.
    const double a = b.width() / 2, c = b.height() / 2;
    if (!(a > 0) || !(c > 0))
        return {};
    const Point o = b.centre();
    // In the frame where the ellipse is the unit circle.
    const double px = (r.x - o.x) / a, py = (r.y - o.y) / c;
    // Squared distance from the centre in unit-circle terms; at 1 or less the point is on or
    // inside the ellipse.
    const double d2 = px * px + py * py;
    if (d2 <= 1)
        return {};
    const double d = std::sqrt(d2);
    // The scaling keeps tangents tangent, so the circle's solution carries over: the touching
    // points lie acos(1/d) to either side of the direction to r. With half axes 2 and 1 about the
    // origin and r = (4, 0), d = 2 and the spread is 60 degrees, giving (1, 0.87) and (1, -0.87).
    const double base = std::atan2(py, px), spread = std::acos(1 / d);
    std::vector<Point> out;
    for (double s : {-1.0, 1.0}) {
        const double t = base + s * spread;
        out.push_back({o.x + a * std::cos(t), o.y + c * std::sin(t)});
    }
    return out;
}

Point centreOf(const Entity& e)
{
    // For these two the box centre is the exact centre, with no need to go through the outline.
    if (e.kind() == Kind::Ellipse || e.kind() == Kind::Rectangle)
        return e.extent().centre();
    if (e.isClosed())
        return centroid(e);
    return e.extent().centre();
}

} // namespace

std::optional<Point> findSnapPoint(const Map& map, ObjectSnap mode, const Point& pointer, double tolerance,
    const std::optional<Point>& reference)
{
    // The negated test also refuses a NaN tolerance.
    if (!(tolerance > 0) || !std::isfinite(pointer.x) || !std::isfinite(pointer.y))
        return std::nullopt;
    const std::vector<Candidate> candidates = candidatesNear(map, pointer, tolerance);
    Best best(pointer);
    switch (mode) {
    case ObjectSnap::osEndPoint:
        for (const Candidate& c : candidates)
            for (const Vector& v : c.outlines)
                for (int i = 0; i < v.count(); ++i)
                    best.offer(v[i], tolerance);
        break;
    case ObjectSnap::osMidPoint: {
        std::vector<Edge> edges;
        for (const Candidate& c : candidates)
            appendEdges(c, edges);
        for (const Edge& e : edges)
            best.offer({(e.a.x + e.b.x) / 2, (e.a.y + e.b.y) / 2}, tolerance);
        break;
    }
    case ObjectSnap::osCenter:
        // The entity whose outline lies nearest the pointer gives its centre.
        for (const Candidate& c : candidates) {
            double d = std::numeric_limits<double>::infinity();
            for (const Vector& v : c.outlines)
                d = std::min(d, distanceToPath(v.data(), v.count(), c.closed, pointer));
            // Ranked by the outline's distance, as the centre of a large shape may lie far outside
            // the tolerance. An entity without outlines keeps an infinite d and is never taken.
            best.offerRanked(centreOf(*c.entity), d);
        }
        break;
    case ObjectSnap::osIntersect: {
        std::vector<Edge> edges;
        for (const Candidate& c : candidates)
            appendEdges(c, edges);
        // A crossing within the tolerance lies on both its edges, so edges further away can't
        // contribute. Dropping them keeps the pairwise loop below short.
        std::erase_if(edges, [&](const Edge& e) { return distanceToSegment(pointer, e.a, e.b) > tolerance; });
        for (std::size_t i = 0; i < edges.size(); ++i)
            for (std::size_t j = i + 1; j < edges.size(); ++j)
                if (const std::optional<Point> x = segmentCrossing(edges[i], edges[j]))
                    best.offer(*x, tolerance);
        break;
    }
    case ObjectSnap::osPerpend: {
        if (!reference)
            break;
        std::vector<Edge> edges;
        for (const Candidate& c : candidates)
            appendEdges(c, edges);
        for (const Edge& e : edges) {
            const double d = distanceToSegment(pointer, e.a, e.b);
            if (d > tolerance)
                continue;
            const double dx = e.b.x - e.a.x, dy = e.b.y - e.a.y, len2 = dx * dx + dy * dy;
            if (len2 == 0)
                continue;
            // Position of the foot along the edge. It is not clamped: a foot beyond either end is
            // rejected. From (3, 5) to the edge (0, 0)-(10, 0), t = 0.3 and the foot is (3, 0).
            const double t = ((reference->x - e.a.x) * dx + (reference->y - e.a.y) * dy) / len2;
            if (t < 0 || t > 1)
                continue;
            // Ranked by how near the edge is, so the pointer picks the edge and the foot may be
            // far from it.
            best.offerRanked({e.a.x + t * dx, e.a.y + t * dy}, d);
        }
        break;
    }
    case ObjectSnap::osTangent:
        if (!reference)
            break;
        for (const Candidate& c : candidates)
            if (c.entity->kind() == Kind::Ellipse)
                for (const Point& t : tangentPoints(static_cast<const Ellipse&>(*c.entity).box(), *reference))
                    best.offerRanked(t, distance(t, pointer));
        break;
    case ObjectSnap::osNearest: {
        std::vector<Edge> edges;
        for (const Candidate& c : candidates)
            appendEdges(c, edges);
        for (const Edge& e : edges)
            best.offer(closestOnSegment(pointer, e.a, e.b), tolerance);
        // These have no edges, so the loop above passes them over.
        for (const Candidate& c : candidates)   // single points
            for (const Vector& v : c.outlines)
                if (v.count() == 1)
                    best.offer(v[0], tolerance);
        break;
    }
    }
    return best.point();
}

} // namespace gis
