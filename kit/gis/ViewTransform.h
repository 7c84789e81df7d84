#pragma once
// The map-to-device transform ("grapher"): entity coordinates with y up to device (painter)
// coordinates with y down. device.x = (x - left) * sx + ox, device.y = (top - y) * sy + oy.
#include "kit/gis/Geometry.h"
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace gis {

class ViewTransform {
public:
    ViewTransform() = default;
    // left/top: the entity point at device (0, 0); unitsPerPixel: entity units per device unit.
    ViewTransform(double left, double top, double unitsPerPixel)
        : m_left(left), m_top(top), m_sx(1 / unitsPerPixel), m_sy(1 / unitsPerPixel) {}
    static ViewTransform withScales(double left, double top, double pixelsPerUnitX, double pixelsPerUnitY);

    // The whole box fitted into a device area of the given size with square pixels,
    // centred; the shorter side grows to the area's aspect.
    static ViewTransform fitted(const Box& box, const QSizeF& deviceSize);

    QPointF toDevice(const Point& p) const { return {(p.x - m_left) * m_sx + m_ox, (m_top - p.y) * m_sy + m_oy}; }
    QPointF toDevice(double x, double y) const { return toDevice(Point{x, y}); }
    Point toMap(const QPointF& d) const { return {m_left + (d.x() - m_ox) / m_sx, m_top - (d.y() - m_oy) / m_sy}; }
    QRectF toDevice(const Box& b) const;
    Box toMap(const QRectF& r) const;

    double distanceToDevice(double d) const { return d * m_sx; }
    double distanceToMap(double pixels) const { return pixels / m_sx; }
    double unitsPerPixel() const { return 1 / m_sx; }
    double pixelsPerUnitX() const { return m_sx; }
    double pixelsPerUnitY() const { return m_sy; }

    // The same transform drawing everything dx, dy device units further.
    ViewTransform shifted(double dx, double dy) const;
    // A transform for entities placed through a map viewport: entity point (X, Y) goes to
    // this transform's point (x0 + (X - X1) * k, y0 + (Y - Y2) * k).
    ViewTransform composedViewport(const Point& pageTopLeft, const Point& mapTopLeft, double k) const;

    friend bool operator==(const ViewTransform&, const ViewTransform&) = default;

private:
    double m_left = 0, m_top = 0;
    double m_sx = 1, m_sy = 1;
    double m_ox = 0, m_oy = 0;
};

} // namespace gis
