/*
 * Answers point, distance, area, length and crossing questions on contours held as point arrays,
 * in plain double arithmetic. Point-in-area, nearness and total area over several contours are
 * built from the single-contour functions and combined by parity, first hit or sum. A contour need
 * not repeat its first point, because the functions that treat it as closed supply the edge from
 * last to first themselves. Nothing is kept between calls, so they can come in any order.
 */
#include "kit/gis/PlaneGeometry.h"
#include <algorithm>
#include <cmath>

namespace gis {

// Follows a ray from p towards larger x and flips the answer at each edge it crosses. For the
// square (0,0) (4,0) (4,4) (0,4) and p = (1,1), only the edge at x = 4 lies to the right, so one
// flip gives inside.
bool pointInRing(const Point* pts, int n, const Point& p)
{
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const Point& a = pts[i];
        const Point& b = pts[j];
        // A vertex level with p counts as below it, so an outline passing through that vertex is
        // counted once. Horizontal edges fail the test, which keeps the divisor below from being
        // zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x)
                inside = !inside;
        }
    }
    return inside;
}

bool pointInContours(const std::vector<Vector>& contours, const Point& p)
{
    bool inside = false;
    // Contours of fewer than three points leave the parity alone. A point inside both an outer
    // ring and its hole flips twice and ends outside.
    for (const Vector& c : contours)
        if (c.count() >= 3 && pointInRing(c.data(), c.count(), p))
            inside = !inside;
    return inside;
}

double distanceToSegment(const Point& p, const Point& a, const Point& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // t is the foot of the perpendicular as a fraction of a-b, and a zero-length segment takes a
    // itself. For a = (0,0), b = (10,0), p = (13,4), t is 1.3, clamps to 1, and the distance is
    // hypot(3,4) = 5.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double distanceToPath(const Point* pts, int n, bool closed, const Point& p)
{
    // Infinity lets nearContours() pass over an empty contour for any finite tolerance.
    if (n <= 0)
        return INFINITY;
    if (n == 1)
        return std::hypot(p.x - pts[0].x, p.y - pts[0].y);
    double best = INFINITY;
    for (int i = 0; i + 1 < n; ++i)
        best = std::min(best, distanceToSegment(p, pts[i], pts[i + 1]));
    if (closed)
        best = std::min(best, distanceToSegment(p, pts[n - 1], pts[0]));
    return best;
}

bool nearContours(const std::vector<Vector>& contours, bool closed, const Point& p, double tolerance)
{
    for (const Vector& c : contours)
        if (distanceToPath(c.data(), c.count(), closed, p) <= tolerance)
            return true;
    return false;
}

double signedRingArea(const Point* pts, int n)
{
    if (n < 3)
        return 0;
    // Relative to the first point, to keep precision with large coordinates.
    const Point o = pts[0];
    double sum = 0;
    // Sums a fan of triangles from o, each counted twice; the two edges that touch o contribute
    // nothing and are left out. For (0,0) (4,0) (4,3) the one term is 4*3 - 4*0 = 12, so the area
    // is 6.
    for (int i = 1; i + 1 < n; ++i)
        sum += (pts[i].x - o.x) * (pts[i + 1].y - o.y) - (pts[i + 1].x - o.x) * (pts[i].y - o.y);
    return sum / 2;
}

double contoursAbsArea(const std::vector<Vector>& contours)
{
    double total = 0;
    for (const Vector& c : contours)
        total += std::abs(signedRingArea(c.data(), c.count()));
    return total;
}

Point contoursCentroid(const std::vector<Vector>& contours)
{
    double weight = 0, cx = 0, cy = 0;
    double sx = 0, sy = 0;
    int vertices = 0;
    for (const Vector& c : contours) {
        const int n = c.count();
        for (int i = 0; i < n; ++i) {
            sx += c[i].x;
            sy += c[i].y;
        }
        vertices += n;
        if (n < 3)
            continue;
        const Point o = c[0];
        double a2 = 0, mx = 0, my = 0;
        for (int i = 0; i < n; ++i) {
            const Point p{c[i].x - o.x, c[i].y - o.y};
            const Point q{c[(i + 1) % n].x - o.x, c[(i + 1) % n].y - o.y};
            const double cross = p.x * q.y - q.x * p.y;
            a2 += cross;
            mx += (p.x + q.x) * cross;
            my += (p.y + q.y) * cross;
        }
        // Skipping a ring without area avoids a division by zero; its vertices are already in the
        // sums for the fallback mean.
        if (a2 == 0)
            continue;
        const double area = std::abs(a2 / 2);
        // a2 is twice the signed area, and its sign cancels against that of mx and my, so both
        // windings give the same centroid. Adding o undoes the shift to the first point.
        cx += (o.x + mx / (3 * a2)) * area;
        cy += (o.y + my / (3 * a2)) * area;
        weight += area;
    }
    if (weight > 0)
        return {cx / weight, cy / weight};
    if (vertices > 0)
        return {sx / vertices, sy / vertices};
    return {0, 0};
}

double pathLength(const Vector& v, bool closed)
{
    double len = 0;
    for (int i = 0; i + 1 < v.count(); ++i)
        len += std::hypot(v[i + 1].x - v[i].x, v[i + 1].y - v[i].y);
    // With two points the way back would only repeat the single segment.
    if (closed && v.count() > 2)
        len += std::hypot(v.first().x - v.last().x, v.first().y - v.last().y);
    return len;
}

namespace {

// Cross product of b - a and c - a: positive when c lies left of a-b, negative when right, zero
// when the three are collinear.
double orient(const Point& a, const Point& b, const Point& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// This is only a bounding-box check, so p must already be known to be collinear with a and b.
bool onSegment(const Point& a, const Point& b, const Point& p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y
        && p.y <= std::max(a.y, b.y);
}

int sign(double v) { return (v > 0) - (v < 0); }

} // namespace

bool segmentsMeet(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const int o1 = sign(orient(a, b, c)), o2 = sign(orient(a, b, d));
    const int o3 = sign(orient(c, d, a)), o4 = sign(orient(c, d, b));
    if (o1 * o2 < 0 && o3 * o4 < 0)
        return true;
    // No proper crossing remains here, so the segments can meet only where an end of one lies on
    // the other, which also covers collinear overlap.
    return (o1 == 0 && onSegment(a, b, c)) || (o2 == 0 && onSegment(a, b, d))
        || (o3 == 0 && onSegment(c, d, a)) || (o4 == 0 && onSegment(c, d, b));
}

} // namespace gis

namespace gis {
Point rotatedPoint(const Point& p, const Point& pivot, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double dx = p.x - pivot.x, dy = p.y - pivot.y;
    return {pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c};
}
} // namespace gis
