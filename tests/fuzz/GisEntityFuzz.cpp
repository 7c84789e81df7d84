// Entity streams from outside input: the first byte picks a kind, the rest are its bytes.
// Whatever loads must save and load back to the same bytes, and survive queries and drawing.
#include "GisFuzzSupport.h"
#include "kit/gis/Entity.h"
#include "kit/gis/EntityRegistry.h"
#include "kit/gis/Errors.h"
#include "kit/gis/Map.h"
#include "kit/gis/MapRenderer.h"
#include "kit/gis/Predicates.h"
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gisfuzz::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int kind = data[0] % 32;
    std::unique_ptr<gis::Entity> entity;
    try {
        entity = gis::loadEntity(kind, reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    } catch (const gis::StreamError&) {
        return 0;
    }
    QByteArray first;
    try {
        first = gis::saveEntity(*entity);
    } catch (const gis::StreamError&) {
        return 0;   // e.g. a box entity whose corners were refused on save; nothing to compare
    }
    const std::unique_ptr<gis::Entity> again = gis::loadEntity(kind, first);
    if (gis::saveEntity(*again) != first)
        std::abort();

    const gis::Box box = entity->extent();
    (void)entity->outlines();
    (void)entity->hitTest(box.centre(), 1);
    (void)gis::area(*entity);
    (void)gis::length(*entity);
    (void)gis::centroid(*entity);

    gis::Map map;
    gis::Layer* layer = map.createLayer(QStringLiteral("F"), gis::LayerKind::Secondary);
    layer->add(*entity);
    (void)layer->query(*entity, gis::Relation::Intersects);
    (void)layer->pick(box.centre(), 0.5);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const gis::Box view = box.isEmpty() || !std::isfinite(box.width()) || !std::isfinite(box.height()) ? gis::Box(0, 0, 1, 1) : box;
    gis::MapRenderer::render(painter, map, gis::ViewTransform::fitted(view, QSizeF(64, 64)), QRectF(0, 0, 64, 64));
    return 0;
}
