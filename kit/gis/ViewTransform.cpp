#include "kit/gis/ViewTransform.h"
#include <algorithm>

namespace gis {

ViewTransform ViewTransform::withScales(double left, double top, double pixelsPerUnitX, double pixelsPerUnitY)
{
    ViewTransform t;
    t.m_left = left;
    t.m_top = top;
    t.m_sx = pixelsPerUnitX;
    t.m_sy = pixelsPerUnitY;
    return t;
}

ViewTransform ViewTransform::fitted(const Box& box, const QSizeF& deviceSize)
{
    const double w = std::max(box.width(), 1e-12);
    const double h = std::max(box.height(), 1e-12);
    const double dw = std::max(deviceSize.width(), 1.0);
    const double dh = std::max(deviceSize.height(), 1.0);
    const double upp = std::max(w / dw, h / dh);
    const Point c = box.centre();
    return ViewTransform(c.x - dw * upp / 2, c.y + dh * upp / 2, upp);
}

QRectF ViewTransform::toDevice(const Box& b) const
{
    const QPointF a = toDevice(Point{b.x1, b.y2});
    const QPointF c = toDevice(Point{b.x2, b.y1});
    return QRectF(a, c).normalized();
}

Box ViewTransform::toMap(const QRectF& r) const
{
    return Box(toMap(r.topLeft()), toMap(r.bottomRight()));
}

ViewTransform ViewTransform::shifted(double dx, double dy) const
{
    ViewTransform t = *this;
    t.m_ox += dx;
    t.m_oy += dy;
    return t;
}

ViewTransform ViewTransform::composedViewport(const Point& pageTopLeft, const Point& mapTopLeft, double k) const
{
    // device.x = (x0 + (X - X1) k - left) sx + ox = (X - (X1 + (left - x0) / k)) (k sx) + ox
    // device.y = (top - y0 - (Y - Y2) k) sy + oy = ((Y2 + (top - y0) / k) - Y) (k sy) + oy
    ViewTransform t = *this;
    t.m_left = mapTopLeft.x + (m_left - pageTopLeft.x) / k;
    t.m_top = mapTopLeft.y + (m_top - pageTopLeft.y) / k;
    t.m_sx = m_sx * k;
    t.m_sy = m_sy * k;
    return t;
}

} // namespace gis
