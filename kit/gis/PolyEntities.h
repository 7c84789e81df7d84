#pragma once
// Entities made of a points vector with a parts list: polylines (kind 3) and polygons
// (kind 4), and the closed base shared with rectangles and ellipses.
// Streams: polyline = header, pen, points, parts; polygon = header, pen, brush, points, parts.
#include "kit/gis/Entity.h"
#include "kit/gis/Style.h"
#include <memory>

namespace gis {

class VectorEntity : public Entity {
public:
    // The points; changing them through this reference keeps the extent current.
    Vector& points() { return m_points; }
    const Vector& points() const { return m_points; }
    void setPoints(const Vector& points) { m_points = points; m_extentValid = false; }
    // The stored parts list, kept exactly as given (see sanitizedParts()).
    Parts& parts() { return m_parts.edit(); }
    const Parts& parts() const { return m_parts.get(); }
    void setParts(const Parts& parts) { m_parts.set(parts); }

    Pen& pen() { return m_pen; }
    const Pen& pen() const { return m_pen; }
    void setPen(const Pen& pen) { m_pen = pen; }

    Box extent() const override;
    void updateExtent() override { m_extentValid = false; }
    std::vector<Vector> outlines() const override;
    bool hitTest(const Point& p, double tolerance) const override;
    void move(double dx, double dy) override;
    void rotate(const Point& pivot, double angle) override;
    void shrinkToFit() override;

protected:
    VectorEntity() = default;
    explicit VectorEntity(const Vector& points) : m_points(points) {}
    Pen* penSlot() const override { return const_cast<Pen*>(&m_pen); }
    void savePoints(ByteWriter& w) const;
    static Vector loadPoints(ByteReader& r);
    static void saveParts(ByteWriter& w, const Parts& parts);
    static Parts loadParts(ByteReader& r);
    void takeParts(Parts parts) { m_parts.set(std::move(parts)); }

    Vector m_points;

private:
    // The parts list out of line: most entities have a single contour and no list. A list
    // once made stays (a reference from parts() stays valid) until shrinkToFit() finds it
    // empty; copies of an empty list make none.
    class OutOfLineParts {
    public:
        OutOfLineParts() = default;
        OutOfLineParts(const OutOfLineParts& other);
        OutOfLineParts& operator=(const OutOfLineParts& other);
        OutOfLineParts(OutOfLineParts&&) noexcept = default;
        OutOfLineParts& operator=(OutOfLineParts&&) noexcept = default;

        const Parts& get() const { return m_list ? *m_list : s_none; }
        Parts& edit();
        void set(Parts parts);
        void shrinkToFit();

    private:
        static inline const Parts s_none{};
        std::unique_ptr<Parts> m_list;
    };

    OutOfLineParts m_parts;

protected:
    Pen m_pen;

private:
    mutable Box m_extent;
    mutable std::uint64_t m_extentRevision = 0;
    mutable bool m_extentValid = false;
};

class Polyline : public VectorEntity {
public:
    Polyline() = default;
    explicit Polyline(const Vector& points) : VectorEntity(points) {}

    int kind() const override { return Kind::Polyline; }
    std::unique_ptr<Entity> clone() const override { return std::make_unique<Polyline>(*this); }
    void assign(const Entity& other) override;
    void save(ByteWriter& w) const override;
    void load(ByteReader& r) override;
    void draw(const DrawContext& ctx) const override;
};

// Closed entities have a brush besides the pen.
class ClosedEntity : public VectorEntity {
public:
    Brush& brush() { return m_brush; }
    const Brush& brush() const { return m_brush; }
    void setBrush(const Brush& brush) { m_brush = brush; }
    bool isClosed() const override { return true; }

protected:
    ClosedEntity() = default;
    explicit ClosedEntity(const Vector& points) : VectorEntity(points) {}
    Brush* brushSlot() const override { return const_cast<Brush*>(&m_brush); }

    Brush m_brush;
};

// A polygon: all contours one after the other in one points vector, the parts list holding
// the start of each (empty for one contour); each contour is implicitly closed; several
// contours combine by the even-odd rule.
class Polygon : public ClosedEntity {
public:
    Polygon() = default;
    explicit Polygon(const Vector& points) : ClosedEntity(points) {}

    int kind() const override { return Kind::Polygon; }
    std::unique_ptr<Entity> clone() const override { return std::make_unique<Polygon>(*this); }
    void assign(const Entity& other) override;
    // The "closed entity stream": header, pen, brush, points, parts.
    void save(ByteWriter& w) const override;
    void load(ByteReader& r) override;
    void draw(const DrawContext& ctx) const override;
};

} // namespace gis
