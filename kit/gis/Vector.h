#pragma once
// Point vector: the points of polylines, polygons and rectangles. Every mutator bumps a
// revision number, so entities can keep their extent current without being told.
#include "kit/gis/Geometry.h"
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace gis {

class Vector {
public:
    Vector() = default;
    Vector(std::initializer_list<Point> points) : m_points(points) {}
    explicit Vector(std::vector<Point> points) : m_points(std::move(points)) {}

    int count() const { return int(m_points.size()); }
    bool isEmpty() const { return m_points.empty(); }
    const Point& at(int i) const { return m_points.at(std::size_t(i)); }
    const Point& operator[](int i) const { return m_points[std::size_t(i)]; }
    double x(int i) const { return at(i).x; }
    double y(int i) const { return at(i).y; }
    const Point& first() const { return m_points.front(); }
    const Point& last() const { return m_points.back(); }

    void set(int i, const Point& p) { m_points.at(std::size_t(i)) = p; ++m_revision; }
    void setX(int i, double x) { m_points.at(std::size_t(i)).x = x; ++m_revision; }
    void setY(int i, double y) { m_points.at(std::size_t(i)).y = y; ++m_revision; }
    void append(const Point& p) { m_points.push_back(p); ++m_revision; }
    void append(double x, double y) { append(Point{x, y}); }
    void append(const Vector& other);
    // Inserts before index i (i == count appends).
    void insert(int i, const Point& p);
    void remove(int i);
    void removeLast();
    void clear() { m_points.clear(); ++m_revision; }
    void reserve(int n) { m_points.reserve(std::size_t(n)); }
    // Frees the capacity beyond count(); the points and the revision stay.
    void shrinkToFit() { m_points.shrink_to_fit(); }

    // Points i .. i + n - 1 as a new vector (clamped to the vector).
    Vector mid(int i, int n) const;
    Box extent() const;

    const std::vector<Point>& points() const { return m_points; }
    const Point* data() const { return m_points.data(); }
    std::uint64_t revision() const { return m_revision; }

    // Exact, bit-for-bit equality of every point.
    friend bool operator==(const Vector& a, const Vector& b);

private:
    std::vector<Point> m_points;
    std::uint64_t m_revision = 0;
};

// The start indices of a vector's contours. The stored list is kept as given; drawing and
// predicates use sanitizedParts(): entries outside [0, count) dropped, sorted, duplicates
// removed, 0 implied.
using Parts = std::vector<int>;

std::vector<int> sanitizedParts(const Parts& parts, int count);
// The contours of a points vector split by its parts list.
std::vector<Vector> splitByParts(const Vector& points, const Parts& parts);

} // namespace gis
