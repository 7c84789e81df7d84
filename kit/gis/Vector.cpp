/*
 * Edits, slices and compares point lists, and cuts them into contours. Edits that change the
 * points raise the revision, which callers can compare to detect stale derived data. Splitting
 * first normalises the start indices, then copies one slice per contour.
 */
#include "kit/gis/Vector.h"
#include "kit/gis/Errors.h"
#include <algorithm>

namespace gis {

void Vector::append(const Vector& other)
{
    m_points.insert(m_points.end(), other.m_points.begin(), other.m_points.end());
    ++m_revision;
}

void Vector::insert(int i, const Point& p)
{
    if (i < 0 || i > count())
        throw Error(QStringLiteral("vector index %1 out of range 0..%2").arg(i).arg(count()));
    m_points.insert(m_points.begin() + i, p);
    ++m_revision;
}

void Vector::remove(int i)
{
    if (i < 0 || i >= count())
        throw Error(QStringLiteral("vector index %1 out of range 0..%2").arg(i).arg(count() - 1));
    m_points.erase(m_points.begin() + i);
    ++m_revision;
}

// On an empty vector nothing changes, the revision included.
void Vector::removeLast()
{
    if (!m_points.empty()) {
        m_points.pop_back();
        ++m_revision;
    }
}

Vector Vector::mid(int i, int n) const
{
    // The start is clamped before n is applied, and a negative n means up to the end. With 5
    // points, mid(3, 4) gives points 3 and 4.
    const int from = std::clamp(i, 0, count());
    const int to = std::clamp(n < 0 ? count() : from + n, from, count());
    return Vector(std::vector<Point>(m_points.begin() + from, m_points.begin() + to));
}

Box Vector::extent() const
{
    Box box;
    for (const Point& p : m_points)
        box.include(p);
    return box;
}

// Revisions are not compared; 0.0 and -0.0 differ.
bool operator==(const Vector& a, const Vector& b)
{
    if (a.m_points.size() != b.m_points.size())
        return false;
    for (std::size_t i = 0; i < a.m_points.size(); ++i)
        if (!Point::sameBits(a.m_points[i], b.m_points[i]))
            return false;
    return true;
}

std::vector<int> sanitizedParts(const Parts& parts, int count)
{
    std::vector<int> starts;
    if (count <= 0)
        return starts;
    starts.reserve(parts.size() + 1);
    // Parts {7, 3, 3, 12} with count 10 become {0, 3, 7}, which splitByParts turns into points
    // 0-2, 3-6 and 7-9.
    starts.push_back(0);
    for (int p : parts)
        if (p > 0 && p < count)
            starts.push_back(p);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

std::vector<Vector> splitByParts(const Vector& points, const Parts& parts)
{
    std::vector<Vector> contours;
    const std::vector<int> starts = sanitizedParts(parts, points.count());
    contours.reserve(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const int end = k + 1 < starts.size() ? starts[k + 1] : points.count();
        contours.push_back(points.mid(starts[k], end - starts[k]));
    }
    return contours;
}

} // namespace gis
