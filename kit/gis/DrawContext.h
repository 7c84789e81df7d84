#pragma once
// What an entity's draw needs: the painter, the transform from entity coordinates to the
// painter's coordinates, the visible box for culling, and the services of the renderer
// (maps behind viewport slots). One context serves screen, printer and image export alike.
#include "kit/gis/Geometry.h"
#include "kit/gis/ViewTransform.h"
#include <QPolygonF>

class QPainter;

namespace gis {

class Map;

// Resolves what a drawing may refer to besides its own entities.
class RenderServices {
public:
    virtual ~RenderServices() = default;
    // The map shown by viewports of the given slot, or null.
    virtual const Map* mapForSlot(int slot) const = 0;
};

struct DrawContext {
    QPainter& painter;
    ViewTransform transform;
    // The visible part in entity coordinates; entities outside it need not draw.
    Box visible;
    const RenderServices* services = nullptr;
    // Viewport nesting depth (a viewport drawing a map that holds viewports).
    int depth = 0;
    // Reused point buffer of the drawing helpers.
    mutable QPolygonF scratch;

    DrawContext(QPainter& p, const ViewTransform& t, const Box& v, const RenderServices* s = nullptr, int d = 0)
        : painter(p), transform(t), visible(v), services(s), depth(d) {}
    // A context drawing through another transform and visible box (viewports).
    DrawContext nested(const ViewTransform& t, const Box& v) const { return DrawContext(painter, t, v, services, depth + 1); }
};

} // namespace gis
