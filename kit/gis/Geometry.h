#pragma once
// Plain value types of map geometry: points, boxes and colour numbers.
// Map coordinates are metres, x east, y north (y grows upward).
#include <QColor>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

namespace gis {

struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
    // Bit-for-bit equality (distinguishes -0.0 from 0.0), as contours are compared.
    static bool sameBits(const Point& a, const Point& b)
    {
        return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x)
            && std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y);
    }
};

// Axis-aligned box with x1 <= x2 and y1 <= y2; an empty box has x1 > x2.
struct Box {
    double x1 = std::numeric_limits<double>::infinity();
    double y1 = std::numeric_limits<double>::infinity();
    double x2 = -std::numeric_limits<double>::infinity();
    double y2 = -std::numeric_limits<double>::infinity();

    Box() = default;
    Box(double ax1, double ay1, double ax2, double ay2)
        : x1(std::min(ax1, ax2)), y1(std::min(ay1, ay2)), x2(std::max(ax1, ax2)), y2(std::max(ay1, ay2)) {}
    Box(const Point& a, const Point& b) : Box(a.x, a.y, b.x, b.y) {}

    bool isEmpty() const { return !(x1 <= x2 && y1 <= y2); }
    double width() const { return isEmpty() ? 0 : x2 - x1; }
    double height() const { return isEmpty() ? 0 : y2 - y1; }
    Point centre() const { return {(x1 + x2) / 2, (y1 + y2) / 2}; }

    void include(const Point& p)
    {
        x1 = std::min(x1, p.x); y1 = std::min(y1, p.y);
        x2 = std::max(x2, p.x); y2 = std::max(y2, p.y);
    }
    void include(const Box& b)
    {
        if (b.isEmpty()) return;
        x1 = std::min(x1, b.x1); y1 = std::min(y1, b.y1);
        x2 = std::max(x2, b.x2); y2 = std::max(y2, b.y2);
    }
    Box united(const Box& b) const { Box r = *this; r.include(b); return r; }
    Box expanded(double d) const { return isEmpty() ? *this : Box(x1 - d, y1 - d, x2 + d, y2 + d); }

    // Touching boxes overlap.
    bool intersects(const Box& b) const
    {
        return !isEmpty() && !b.isEmpty() && x1 <= b.x2 && b.x1 <= x2 && y1 <= b.y2 && b.y1 <= y2;
    }
    bool contains(const Point& p) const { return x1 <= p.x && p.x <= x2 && y1 <= p.y && p.y <= y2; }
    bool contains(const Box& b) const
    {
        return !isEmpty() && !b.isEmpty() && x1 <= b.x1 && b.x2 <= x2 && y1 <= b.y1 && b.y2 <= y2;
    }

    friend bool operator==(const Box& a, const Box& b)
    {
        if (a.isEmpty() || b.isEmpty()) return a.isEmpty() && b.isEmpty();
        return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
    }
};

// Colour numbers hold red in the lowest byte ($00BBGGRR).
using Colour = std::uint32_t;

// A colour by its red, green and blue parts, for code that should not know the byte order.
struct Rgb {
    constexpr explicit Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : r(red), g(green), b(blue) {}
    constexpr operator Colour() const { return Colour(r) | (Colour(g) << 8) | (Colour(b) << 16); }
    std::uint8_t r, g, b;
};

inline QColor toQColor(Colour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
inline Colour fromQColor(const QColor& c)
{
    return Colour(c.red()) | (Colour(c.green()) << 8) | (Colour(c.blue()) << 16);
}

} // namespace gis
