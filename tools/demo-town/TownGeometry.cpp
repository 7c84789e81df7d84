/*
 * Computes boxes, areas, containment, contact and simple transforms for points, rings and quads,
 * without shared state. Rings are walked with the last vertex joined back to the first, so they
 * need no closing vertex. ringsMeetBox builds on the other predicates, going from the cheap box
 * test to edge-by-edge checks, and insetQuad shifts the sides as lines and intersects neighbours
 * to find the new corners.
 */
#include "tools/demo-town/TownGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace demotown {

Box boundingBox(const Ring& ring)
{
    return boundingBox(std::vector<Ring>{ring});
}

Box boundingBox(const std::vector<Ring>& rings)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Starting inverted lets the first point set all four limits. Without points the box stays
    // inverted and intersects no finite box, so ringsMeetBox returns false for empty rings.
    Box b{inf, inf, -inf, -inf};
    for (const Ring& ring : rings)
        for (const Point& p : ring) {
            b.x1 = std::min(b.x1, p.x);
            b.y1 = std::min(b.y1, p.y);
            b.x2 = std::max(b.x2, p.x);
            b.y2 = std::max(b.y2, p.y);
        }
    return b;
}

double signedArea(const Ring& ring)
{
    const std::size_t n = ring.size();
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = ring[i];
        const Point& b = ring[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

double area(const Ring& ring)
{
    return std::fabs(signedArea(ring));
}

bool pointInRing(const Ring& ring, const Point& p)
{
    bool inside = false;
    const std::size_t n = ring.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point& a = ring[i];
        const Point& b = ring[j];
        // Counts crossings of a ray running east from p. The one-sided comparison counts a vertex
        // level with p once where the outline passes through it, and skips horizontal edges, so
        // the division never has a zero divisor.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool pointInRings(const std::vector<Ring>& rings, const Point& p)
{
    bool inside = false;
    // Each ring containing p flips the answer: a point in a hole lies in the outline and the hole,
    // two flips, and so is outside.
    for (const Ring& ring : rings)
        if (pointInRing(ring, p))
            inside = !inside;
    return inside;
}

namespace {

double cross(const Point& o, const Point& a, const Point& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool onSegment(const Point& a, const Point& b, const Point& p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y
        && p.y <= std::max(a.y, b.y);
}

int sign(double v)
{
    return (v > 0) - (v < 0);
}

} // namespace

bool segmentsMeet(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const int d1 = sign(cross(c, d, a));
    const int d2 = sign(cross(c, d, b));
    const int d3 = sign(cross(a, b, c));
    const int d4 = sign(cross(a, b, d));
    // Opposite signs on both lines mean a proper crossing. Touching ends and collinear overlaps
    // give a zero sign and are settled below, where onSegment's box test is enough because the
    // point is already known to be on the line.
    if (d1 * d2 < 0 && d3 * d4 < 0)
        return true;
    return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b))
        || (d3 == 0 && onSegment(a, b, c)) || (d4 == 0 && onSegment(a, b, d));
}

bool ringsMeetBox(const std::vector<Ring>& rings, const Box& box)
{
    if (!boundingBox(rings).intersects(box))
        return false;
    for (const Ring& ring : rings)
        for (const Point& p : ring)
            if (box.contains(p))
                return true;
    // Corners catch a box lying wholly inside the area. A box wholly inside a hole fails this test
    // and the edge test, so it does not meet the rings.
    const Point corners[4] = {{box.x1, box.y1}, {box.x2, box.y1}, {box.x2, box.y2}, {box.x1, box.y2}};
    for (const Point& c : corners)
        if (pointInRings(rings, c))
            return true;
    // Still needed when neither holds a vertex of the other, as with a long strip crossing the
    // box.
    for (const Ring& ring : rings)
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Point& a = ring[i];
            const Point& b = ring[(i + 1) % ring.size()];
            for (int k = 0; k < 4; ++k)
                if (segmentsMeet(a, b, corners[k], corners[(k + 1) % 4]))
                    return true;
        }
    return false;
}

Point lerp(const Point& a, const Point& b, double t)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

Point Quad::at(double u, double v) const
{
    return lerp(lerp(sw, se, u), lerp(nw, ne, u), v);
}

namespace {

struct Line {
    Point p;
    Point d;
};

// The side a-b moved by distance to its left (the inside of a counter-clockwise quad).
Line shiftedLeft(const Point& a, const Point& b, double distance)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    // The direction turned left by a quarter: a side running east gets a normal pointing north.
    // The two ends must differ, as len is a divisor.
    const Point n{-dy / len, dx / len};
    return {{a.x + n.x * distance, a.y + n.y * distance}, {dx, dy}};
}

Point intersection(const Line& l1, const Line& l2)
{
    // det is zero for parallel lines, so neighbouring sides of the quad must not be parallel. d
    // need not have unit length, since t counts in multiples of it.
    const double det = l1.d.x * l2.d.y - l1.d.y * l2.d.x;
    const double t = ((l2.p.x - l1.p.x) * l2.d.y - (l2.p.y - l1.p.y) * l2.d.x) / det;
    return {l1.p.x + t * l1.d.x, l1.p.y + t * l1.d.y};
}

} // namespace

Quad insetQuad(const Quad& q, double south, double east, double north, double west)
{
    const Line s = shiftedLeft(q.sw, q.se, south);
    const Line e = shiftedLeft(q.se, q.ne, east);
    const Line n = shiftedLeft(q.ne, q.nw, north);
    const Line w = shiftedLeft(q.nw, q.sw, west);
    return {intersection(w, s), intersection(s, e), intersection(e, n), intersection(n, w)};
}

Point rotated(const Point& p, const Point& pivot, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double dx = p.x - pivot.x;
    const double dy = p.y - pivot.y;
    return {pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c};
}

Point roundedToCentimetres(const Point& p)
{
    return {std::round(p.x * 100) / 100, std::round(p.y * 100) / 100};
}

} // namespace demotown
