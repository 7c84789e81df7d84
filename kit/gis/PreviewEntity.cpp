/*
 * Draws another map inside a rectangle on the page. mapWindow turns the page size and scale into
 * the map area shown, and draw uses that area to place, clip and render the map, then strokes the
 * frame. Positions are kept as the top-left corner, with y growing upwards.
 */
#include "kit/gis/PreviewEntity.h"
#include "kit/gis/ByteStream.h"
#include "kit/gis/MapRenderer.h"
#include "kit/gis/Painting.h"
#include "kit/gis/PlaneGeometry.h"
#include <QPainter>
#include <cmath>

namespace gis {

PreviewEntity::PreviewEntity() { m_pen.style = 0; }

void PreviewEntity::assign(const Entity& other)
{
    // Must come before the cast, which is only valid for an entity of the same kind.
    checkSameKind(other);
    *this = static_cast<const PreviewEntity&>(other);
}

void PreviewEntity::setPageRect(const Point& topLeft, double width, double height)
{
    m_topLeft = topLeft;
    // Sizes are kept non-negative, because pageBox and mapWindow measure right and down from the
    // top-left corner.
    m_width = std::abs(width);
    m_height = std::abs(height);
}

Box PreviewEntity::mapWindow() const
{
    // Written as negated tests so that NaN is refused too. The empty box makes draw skip the map.
    if (!(m_scale > 0) || !(m_unitsPerMapUnit > 0))
        return Box();
    // Page units per map unit: 1000 units at scale 500 give k = 2, so a rectangle 100 wide shows
    // 50 map units.
    const double k = m_unitsPerMapUnit / m_scale;
    Point tl = m_mapTopLeft;
    if (m_centred)
        tl = {tl.x - m_width / 2 / k, tl.y + m_height / 2 / k};
    return Box(tl.x, tl.y - m_height / k, tl.x + m_width / k, tl.y);
}

std::vector<Vector> PreviewEntity::outlines() const
{
    const Box b = pageBox();
    return {Vector{{b.x1, b.y2}, {b.x2, b.y2}, {b.x2, b.y1}, {b.x1, b.y1}}};
}

// Only the corner turns; the rectangle stays upright with its size unchanged.
void PreviewEntity::rotate(const Point& pivot, double angle) { m_topLeft = rotatedPoint(m_topLeft, pivot, angle); }

void PreviewEntity::draw(const DrawContext& ctx) const
{
    const Box window = mapWindow();
    const Map* map = ctx.services ? ctx.services->mapForSlot(m_slot) : nullptr;
    if (map && !window.isEmpty() && ctx.depth < MaxNesting) {
        const double k = m_unitsPerMapUnit / m_scale;
        const ViewTransform t = ctx.transform.composedViewport(m_topLeft, {window.x1, window.y2}, k);
        QPainter& p = ctx.painter;
        p.save();
        const QRectF clip = ctx.transform.toDevice(pageBox());
        // Intersecting keeps a nested viewport inside the clip of the one around it.
        p.setClipRect(clip, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        Box visible = window;
        if (!ctx.visible.isEmpty()) {
            // Only the part of the window whose page area is visible needs drawing.
            const Box shown = t.toMap(ctx.transform.toDevice(ctx.visible));
            visible = Box(std::max(window.x1, shown.x1), std::max(window.y1, shown.y1),
                std::min(window.x2, shown.x2), std::min(window.y2, shown.y2));
        }
        if (!visible.isEmpty())
            MapRenderer::render(ctx.nested(t, visible), *map);
        // Restoring first lifts the clip, which would otherwise cut off the outer half of the
        // frame line.
        p.restore();
    }
    if (m_pen.style != 0) {
        ctx.painter.setPen(qtPen(m_pen, ctx.transform));
        ctx.painter.setBrush(Qt::NoBrush);
        ctx.painter.drawRect(ctx.transform.toDevice(pageBox()));
    }
}

void PreviewEntity::save(ByteWriter& w) const
{
    Entity::save(w);
    w.writeDouble(m_topLeft.x);
    w.writeDouble(m_topLeft.y);
    w.writeDouble(m_width);
    w.writeDouble(m_height);
    w.writeInt32(m_slot);
    w.writePoint(m_mapTopLeft);
    w.writeDouble(m_scale);
    w.writeDouble(m_unitsPerMapUnit);
    w.writeUInt8(m_centred ? 1 : 0);
    m_pen.save(w);
}

void PreviewEntity::load(ByteReader& r)
{
    // Filled aside and assigned at the end, so a read that throws leaves this entity as it was.
    PreviewEntity v;
    v.setId(r.readInt32());
    const Point tl = r.readPoint();
    const double w = r.readDouble(), h = r.readDouble();
    v.setPageRect(tl, w, h);
    v.m_slot = r.readInt32();
    v.m_mapTopLeft = r.readPoint();
    v.m_scale = r.readDouble();
    v.m_unitsPerMapUnit = r.readDouble();
    v.m_centred = r.readUInt8() != 0;
    v.m_pen = Pen::load(r);
    *this = v;
}

} // namespace gis
