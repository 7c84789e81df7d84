/*
 * Implements entities stored as one flat point vector plus a list of contour starts. The base
 * supplies the cached extent, hit testing, movement and the stream pieces for points and parts;
 * the polyline and polygon add their own save, load and draw. Contours are cut out of the vector
 * only when needed, so moving or rotating leaves the parts list alone. Save and load of a kind
 * must keep the same field order.
 */
#include "kit/gis/PolyEntities.h"
#include "kit/gis/ByteStream.h"
#include "kit/gis/Painting.h"
#include "kit/gis/PlaneGeometry.h"
#include <QPainter>

namespace gis {

// Makes the list on first write access so the caller has something to fill; until then get()
// serves one shared empty list.
Parts& VectorEntity::OutOfLineParts::edit()
{
    if (!m_list)
        m_list = std::make_unique<Parts>();
    return *m_list;
}

void VectorEntity::OutOfLineParts::set(Parts parts)
{
    // Assigning into the existing object instead of replacing the pointer is what keeps earlier
    // references from edit() good.
    if (m_list)
        *m_list = std::move(parts);
    else if (!parts.empty())
        m_list = std::make_unique<Parts>(std::move(parts));
}

VectorEntity::OutOfLineParts::OutOfLineParts(const OutOfLineParts& other)
{
    if (other.m_list && !other.m_list->empty())
        m_list = std::make_unique<Parts>(*other.m_list);
}

VectorEntity::OutOfLineParts& VectorEntity::OutOfLineParts::operator=(const OutOfLineParts& other)
{
    // set() takes its argument by value, so other's list is copied before this one changes.
    if (this != &other)
        set(other.get());
    return *this;
}

void VectorEntity::OutOfLineParts::shrinkToFit()
{
    if (m_list && m_list->empty())
        m_list.reset();
    else if (m_list)
        m_list->shrink_to_fit();
}

void VectorEntity::shrinkToFit()
{
    m_points.shrinkToFit();
    m_parts.shrinkToFit();
}

Box VectorEntity::extent() const
{
    // The flag covers replaced points and explicit updateExtent() calls, the revision covers edits
    // made in place through points(). Both must be current for the cached box to be used.
    if (!m_extentValid || m_extentRevision != m_points.revision()) {
        m_extent = m_points.extent();
        m_extentRevision = m_points.revision();
        m_extentValid = true;
    }
    return m_extent;
}

std::vector<Vector> VectorEntity::outlines() const { return splitByParts(m_points, parts()); }

bool VectorEntity::hitTest(const Point& p, double tolerance) const
{
    // The box is grown by the tolerance, otherwise a point just outside the outline would be
    // turned away before its distance is measured.
    if (!extent().expanded(tolerance).contains(p))
        return false;
    const int n = m_points.count();
    const std::vector<int> starts = sanitizedParts(parts(), n);
    bool inside = false;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        // Each contour ends where the next starts, and the last runs to the end of the points: 7
        // points with starts 0 and 4 give contours of 4 and 3.
        const int end = k + 1 < starts.size() ? starts[k + 1] : n;
        const Point* pts = m_points.data() + starts[k];
        const int count = end - starts[k];
        // Nearness to an outline decides at once, ahead of the parity, so a point just within the
        // rim of a hole still counts as a hit.
        if (distanceToPath(pts, count, isClosed(), p) <= tolerance)
            return true;
        if (isClosed() && count >= 3 && pointInRing(pts, count, p))
            inside = !inside;
    }
    return inside;
}

void VectorEntity::move(double dx, double dy)
{
    // The extent flag is not cleared here; extent() relies on the vector's revision to notice
    // these writes.
    for (int i = 0; i < m_points.count(); ++i)
        m_points.set(i, {m_points[i].x + dx, m_points[i].y + dy});
}

void VectorEntity::rotate(const Point& pivot, double angle)
{
    for (int i = 0; i < m_points.count(); ++i)
        m_points.set(i, rotatedPoint(m_points[i], pivot, angle));
}

void VectorEntity::savePoints(ByteWriter& w) const
{
    w.writeInt32(m_points.count());
    for (const Point& p : m_points.points())
        w.writePoint(p);
}

Vector VectorEntity::loadPoints(ByteReader& r)
{
    const int n = r.readCount(16, "point");
    std::vector<Point> pts(static_cast<std::size_t>(n));
    for (Point& p : pts)
        p = r.readPoint();
    return Vector(std::move(pts));
}

void VectorEntity::saveParts(ByteWriter& w, const Parts& parts)
{
    w.writeInt32(std::int32_t(parts.size()));
    for (int p : parts)
        w.writeInt32(p);
}

Parts VectorEntity::loadParts(ByteReader& r)
{
    const int m = r.readCount(4, "part");
    Parts parts(static_cast<std::size_t>(m));
    for (int& p : parts)
        p = r.readInt32();
    return parts;
}

void Polyline::assign(const Entity& other)
{
    // Must come before the cast, which is valid only if other really is a Polyline.
    checkSameKind(other);
    *this = static_cast<const Polyline&>(other);
}

void Polyline::save(ByteWriter& w) const
{
    Entity::save(w);
    m_pen.save(w);
    savePoints(w);
    saveParts(w, parts());
}

void Polyline::load(ByteReader& r)
{
    // Everything is read into locals before any member is set, so an exception while reading would
    // leave the entity as it was.
    const std::int32_t id = r.readInt32();
    const Pen pen = Pen::load(r);
    Vector points = loadPoints(r);
    Parts parts = loadParts(r);
    setId(id);
    m_pen = pen;
    setPoints(points);
    takeParts(std::move(parts));
}

void Polyline::draw(const DrawContext& ctx) const
{
    if (m_pen.style == 0)
        return;
    ctx.painter.setPen(qtPen(m_pen, ctx.transform));
    // drawContours() uses the painter's current brush, so one left by an earlier entity has to be
    // cleared.
    ctx.painter.setBrush(Qt::NoBrush);
    drawContours(ctx, m_points, parts(), false);
}

void Polygon::assign(const Entity& other)
{
    checkSameKind(other);
    *this = static_cast<const Polygon&>(other);
}

void Polygon::save(ByteWriter& w) const
{
    Entity::save(w);
    m_pen.save(w);
    m_brush.save(w);
    savePoints(w);
    saveParts(w, parts());
}

void Polygon::load(ByteReader& r)
{
    const std::int32_t id = r.readInt32();
    const Pen pen = Pen::load(r);
    const Brush brush = Brush::load(r);
    Vector points = loadPoints(r);
    Parts parts = loadParts(r);
    setId(id);
    m_pen = pen;
    m_brush = brush;
    setPoints(points);
    takeParts(std::move(parts));
}

void Polygon::draw(const DrawContext& ctx) const
{
    // Nothing is drawn only when both pen and brush are off; an outline without a fill, or a fill
    // without an outline, still goes through.
    if (m_pen.style == 0 && m_brush.pattern == 0)
        return;
    ctx.painter.setPen(qtPen(m_pen, ctx.transform));
    ctx.painter.setBrush(qtBrush(m_brush));
    drawContours(ctx, m_points, parts(), true);
}

} // namespace gis
