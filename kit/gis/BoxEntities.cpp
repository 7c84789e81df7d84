/*
 * Saves, loads, draws and hit-tests the shapes defined by two corner points. Both shapes share the
 * stream methods, while their geometry is derived from the normalised box of the corners, so the
 * corners may come in either order. A record must hold exactly two points; saving and loading both
 * enforce this with a StreamError.
 */
#include "kit/gis/BoxEntities.h"
#include "kit/gis/ByteStream.h"
#include "kit/gis/Errors.h"
#include "kit/gis/Painting.h"
#include "kit/gis/PlaneGeometry.h"
#include <QPainter>
#include <cmath>
#include <numbers>

namespace gis {

void BoxEntity::save(ByteWriter& w) const
{
    // Checked before the first byte is written, so a refusal leaves the writer as it was.
    if (m_points.count() != 2)
        throw StreamError(QStringLiteral("a box entity needs exactly 2 corner points, it has %1").arg(m_points.count()));
    Entity::save(w);
    m_pen.save(w);
    m_brush.save(w);
    savePoints(w);
}

void BoxEntity::load(ByteReader& r)
{
    const std::int32_t id = r.readInt32();
    const Pen pen = Pen::load(r);
    const Brush brush = Brush::load(r);
    const qsizetype at = r.position();
    Vector points = loadPoints(r);
    if (points.count() != 2)
        throw StreamError(QStringLiteral("entity stream damaged at byte %1: a box entity needs 2 corner points, not %2")
                              .arg(at).arg(points.count()));
    // Members change only after the whole record has been read and checked, so a throw above
    // leaves the entity as it was.
    setId(id);
    m_pen = pen;
    m_brush = brush;
    setPoints(points);
}

void Rectangle::assign(const Entity& other)
{
    checkSameKind(other);
    *this = static_cast<const Rectangle&>(other);
}

std::vector<Vector> Rectangle::outlines() const
{
    const Box b = box();
    return {Vector{{b.x1, b.y1}, {b.x2, b.y1}, {b.x2, b.y2}, {b.x1, b.y2}}};
}

bool Rectangle::hitTest(const Point& p, double tolerance) const { return box().expanded(tolerance).contains(p); }

void Rectangle::draw(const DrawContext& ctx) const
{
    if (m_pen.style == 0 && m_brush.pattern == 0)
        return;
    ctx.painter.setPen(qtPen(m_pen, ctx.transform));
    ctx.painter.setBrush(qtBrush(m_brush));
    ctx.painter.drawRect(ctx.transform.toDevice(box()));
}

void Ellipse::assign(const Entity& other)
{
    checkSameKind(other);
    *this = static_cast<const Ellipse&>(other);
}

std::vector<Vector> Ellipse::outlines() const
{
    const Box b = box();
    const Point c = b.centre();
    const double rx = b.width() / 2, ry = b.height() / 2;
    Vector v;
    v.reserve(OutlinePoints);
    for (int i = 0; i < OutlinePoints; ++i) {
        const double a = 2 * std::numbers::pi * i / OutlinePoints;
        v.append(c.x + rx * std::cos(a), c.y + ry * std::sin(a));
    }
    return {v};
}

// Tests against the ellipse inscribed in the widened box. For a box 0..10 by 0..4 and tolerance 1
// the half-axes are 6 and 3 about (5, 2): (11, 2) gives 1 + 0 and hits, while the corner (11, 5)
// gives 1 + 1 and misses.
bool Ellipse::hitTest(const Point& p, double tolerance) const
{
    const Box b = box().expanded(tolerance);
    if (!b.contains(p))
        return false;
    const Point c = b.centre();
    const double rx = b.width() / 2, ry = b.height() / 2;
    // A flat box with zero tolerance has a zero half-axis. The box test has already decided, and
    // going on would divide by zero.
    if (rx <= 0 || ry <= 0)
        return true;
    const double u = (p.x - c.x) / rx, v = (p.y - c.y) / ry;
    return u * u + v * v <= 1;
}

void Ellipse::draw(const DrawContext& ctx) const
{
    if (m_pen.style == 0 && m_brush.pattern == 0)
        return;
    ctx.painter.setPen(qtPen(m_pen, ctx.transform));
    ctx.painter.setBrush(qtBrush(m_brush));
    ctx.painter.drawEllipse(ctx.transform.toDevice(box()));
}

} // namespace gis
