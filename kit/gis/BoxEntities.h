#pragma once
// Closed entities given by two corner points: rectangles (kind 5) and ellipses inscribed in
// the box of the corners (kind 6). Stream: header, pen, brush, points (exactly 2 corners).
#include "kit/gis/PolyEntities.h"

namespace gis {

class BoxEntity : public ClosedEntity {
public:
    Point corner1() const { return m_points.count() > 0 ? m_points[0] : Point{}; }
    Point corner2() const { return m_points.count() > 1 ? m_points[1] : corner1(); }
    void setCorners(const Point& a, const Point& b) { setPoints(Vector{a, b}); }
    // The normalised box of the two corners.
    Box box() const { return Box(corner1(), corner2()); }

    void save(ByteWriter& w) const override;
    void load(ByteReader& r) override;

protected:
    BoxEntity() : ClosedEntity(Vector{Point{}, Point{}}) {}
    BoxEntity(const Point& a, const Point& b) : ClosedEntity(Vector{a, b}) {}
};

class Rectangle : public BoxEntity {
public:
    Rectangle() = default;
    Rectangle(const Point& a, const Point& b) : BoxEntity(a, b) {}

    int kind() const override { return Kind::Rectangle; }
    std::unique_ptr<Entity> clone() const override { return std::make_unique<Rectangle>(*this); }
    void assign(const Entity& other) override;
    // Corners in the order (x1, y1), (x2, y1), (x2, y2), (x1, y2).
    std::vector<Vector> outlines() const override;
    bool hitTest(const Point& p, double tolerance) const override;
    void draw(const DrawContext& ctx) const override;
};

class Ellipse : public BoxEntity {
public:
    static constexpr int OutlinePoints = 64;

    Ellipse() = default;
    Ellipse(const Point& a, const Point& b) : BoxEntity(a, b) {}

    int kind() const override { return Kind::Ellipse; }
    std::unique_ptr<Entity> clone() const override { return std::make_unique<Ellipse>(*this); }
    void assign(const Entity& other) override;
    Point centre() const { return box().centre(); }
    // A 64-point polygon counter-clockwise from the rightmost point.
    std::vector<Vector> outlines() const override;
    bool hitTest(const Point& p, double tolerance) const override;
    void draw(const DrawContext& ctx) const override;
};

} // namespace gis
