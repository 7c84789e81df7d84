#include "kit/gis/MapRenderer.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include "kit/gis/PageLayout.h"
#include <QPainter>

namespace gis {

void MapRenderer::render(QPainter& painter, const Map& map, const ViewTransform& transform, const QRectF& deviceArea,
    const RenderServices* services, const RenderOptions& options)
{
    // A margin of two device units keeps outlines whose pen reaches over the edge.
    const Box visible = transform.toMap(deviceArea.adjusted(-2, -2, 2, 2));
    render(DrawContext(painter, transform, visible, services), map, options);
}

void MapRenderer::renderPage(QPainter& painter, const Map& page, const PageLayout& layout, const RenderServices* services)
{
    const QRectF area = layout.printableRectPx();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setClipRect(area, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    render(painter, page, layout.deviceTransform(), area, services);
    painter.restore();
}

void MapRenderer::render(const DrawContext& ctx, const Map& map, const RenderOptions& options)
{
    bool first = true;
    for (int i = 0; i < map.layerCount(); ++i) {
        const Layer& layer = *map.layerAt(i);
        if (!layer.visible())
            continue;
        if (!first && options.callTimerBetweenLayers && map.timerCallback)
            map.timerCallback();
        first = false;
        renderLayer(ctx, &map, layer);
        if (options.afterLayer)
            options.afterLayer(layer, ctx);
    }
}

void MapRenderer::renderLayer(const DrawContext& ctx, const Map* map, const Layer& layer)
{
    if (layer.liveCount() == 0 || ctx.visible.isEmpty())
        return;
    const Box layerBox = layer.extent();
    if (!layerBox.intersects(ctx.visible))
        return;
    if (ctx.visible.contains(layerBox)) {
        // Everything is visible: walk the records in order without the index (records
        // without a usable extent, such as damaged coordinates, are still left out).
        for (int n = 1; n <= layer.recordCount(); ++n)
            if (const Entity* e = layer.entityAt(n); e && layer.recordExtent(n).intersects(ctx.visible))
                renderRecord(ctx, map, layer, n, *e);
        return;
    }
    for (int n : layer.recordsInBox(ctx.visible))
        if (const Entity* e = layer.entityAt(n))
            renderRecord(ctx, map, layer, n, *e);
}

void MapRenderer::renderRecord(const DrawContext& ctx, const Map* map, const Layer& layer, int recNo, const Entity& entity)
{
    if (!map || !map->beforePaintEntity) {
        entity.draw(ctx);
        return;
    }
    forEachShown(map, layer, recNo, entity, [&](const Entity& e) { e.draw(ctx); });
}

void MapRenderer::forEachShown(const Map* map, const Layer& layer, int recNo, const Entity& entity,
    const std::function<void(const Entity&)>& visit)
{
    if (!map || !map->beforePaintEntity) {
        visit(entity);
        return;
    }
    // The hook works on a copy, so nothing it changes reaches the layer.
    const std::unique_ptr<Entity> copy = entity.clone();
    EntityList extras;
    if (!map->beforePaintEntity(layer.name(), recNo, *copy, extras))
        return;
    visit(*copy);
    for (const auto& extra : extras)
        visit(*extra);
}

} // namespace gis
