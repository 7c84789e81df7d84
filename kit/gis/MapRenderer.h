#pragma once
// The one renderer of maps: draws the visible layers of a map from the first to the last,
// records in ascending number, through a transform onto any QPainter (screen, printer,
// image, metafile). Entities outside the visible box are culled through the layer's spatial
// index; every entity passes the map's before-paint-entity hook first.
#include "kit/gis/DrawContext.h"
#include <QRectF>
#include <functional>

class QPainter;

namespace gis {

class Entity;
class Layer;
class Map;
struct PageLayout;

struct RenderOptions {
    // Full redraws of views call the map's timer callback once between layers.
    bool callTimerBetweenLayers = false;
    // Called after each layer is drawn (selection marks).
    std::function<void(const Layer& layer, const DrawContext& ctx)> afterLayer;
};

class MapRenderer {
public:
    // Draws the map into deviceArea (painter coordinates) through transform.
    static void render(QPainter& painter, const Map& map, const ViewTransform& transform, const QRectF& deviceArea,
        const RenderServices* services = nullptr, const RenderOptions& options = {});
    // Draws a page map as printing does: page millimetres through the layout's device
    // transform, clipped to the printable area whose top-left corner is the painter's origin.
    static void renderPage(QPainter& painter, const Map& page, const PageLayout& layout, const RenderServices* services);
    // Draws the map into the context's visible box.
    static void render(const DrawContext& ctx, const Map& map, const RenderOptions& options = {});
    // One layer of map (map may be null: no hook).
    static void renderLayer(const DrawContext& ctx, const Map* map, const Layer& layer);
    // One record's entity as layers draw it: through the map's hook, then its extras.
    static void renderRecord(const DrawContext& ctx, const Map* map, const Layer& layer, int recNo, const Entity& entity);
    // The entities one record shows, as layers draw it: the entity, or the hook's copy of it
    // (none when the hook skips it), then the hook's extras. Exports walk records this way.
    static void forEachShown(const Map* map, const Layer& layer, int recNo, const Entity& entity,
        const std::function<void(const Entity&)>& visit);
};

} // namespace gis
