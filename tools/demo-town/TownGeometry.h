#pragma once
// Plane geometry of the demo town: points, rings, boxes and the few predicates the layout
// and the sheet nomenclature need. Coordinates are metres, x east, y north.
#include <vector>

namespace demotown {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A closed outline without (or, when stored closed, with) its closing vertex.
using Ring = std::vector<Point>;

struct Box {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    friend bool operator==(const Box&, const Box&) = default;
    bool contains(const Point& p) const { return x1 <= p.x && p.x <= x2 && y1 <= p.y && p.y <= y2; }
    // Touching boxes intersect.
    bool intersects(const Box& b) const { return x1 <= b.x2 && b.x1 <= x2 && y1 <= b.y2 && b.y1 <= y2; }
};

Box boundingBox(const Ring& ring);
Box boundingBox(const std::vector<Ring>& rings);

// Shoelace area, counter-clockwise positive; a repeated closing vertex adds nothing.
double signedArea(const Ring& ring);
double area(const Ring& ring);

// Even-odd rule over one ring or over several rings together.
bool pointInRing(const Ring& ring, const Point& p);
bool pointInRings(const std::vector<Ring>& rings, const Point& p);

// Closed segments a-b and c-d have a common point.
bool segmentsMeet(const Point& a, const Point& b, const Point& c, const Point& d);

// The closed area of the rings (even-odd) and the closed box have a common point.
bool ringsMeetBox(const std::vector<Ring>& rings, const Box& box);

// Linear interpolation a + t (b - a).
Point lerp(const Point& a, const Point& b, double t);

// Bilinear point of the quadrilateral sw, se, ne, nw at (u, v) in [0, 1]^2: u runs from the
// west side to the east side, v from the south side to the north side. Lines of constant u
// or constant v are straight, so cells cut along them tile the quadrilateral.
struct Quad {
    Point sw, se, ne, nw;
    Point at(double u, double v) const;
};

// The quadrilateral with each side moved inward by its own distance (south, east, north,
// west); the sides are intersected pairwise. Meant for convex quads far larger than the
// distances.
Quad insetQuad(const Quad& q, double south, double east, double north, double west);

// p turned counter-clockwise about pivot by angle (radians).
Point rotated(const Point& p, const Point& pivot, double angle);

// Both coordinates rounded to whole centimetres, as surveyed coordinates are kept.
Point roundedToCentimetres(const Point& p);

} // namespace demotown
