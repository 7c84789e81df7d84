#pragma once
// Plain plane geometry on point vectors: even-odd point-in-polygon, distances to outlines,
// shoelace areas and centroids, segment crossing. No allocation, no GEOS.
#include "kit/gis/Vector.h"
#include <vector>

namespace gis {

// Even-odd rule over all contours (a point inside an odd number of contours is inside).
bool pointInContours(const std::vector<Vector>& contours, const Point& p);
bool pointInRing(const Point* pts, int n, const Point& p);

double distanceToSegment(const Point& p, const Point& a, const Point& b);
// Smallest distance from p to the contour's edges (closed adds the edge back to the start).
double distanceToPath(const Point* pts, int n, bool closed, const Point& p);
bool nearContours(const std::vector<Vector>& contours, bool closed, const Point& p, double tolerance);

// Signed shoelace area (counter-clockwise positive) of a ring.
double signedRingArea(const Point* pts, int n);
// Sum of the absolute contour areas.
double contoursAbsArea(const std::vector<Vector>& contours);
// Area-weighted centroid of the contours, each weighted by its absolute area; zero area
// gives the mean of the vertices; no vertices gives (0, 0).
Point contoursCentroid(const std::vector<Vector>& contours);
double pathLength(const Vector& v, bool closed);

// Segments a-b and c-d meet (touching ends count).
bool segmentsMeet(const Point& a, const Point& b, const Point& c, const Point& d);

} // namespace gis

namespace gis {
// p turned counter-clockwise by angle (radians) about pivot.
Point rotatedPoint(const Point& p, const Point& pivot, double angle);
} // namespace gis
