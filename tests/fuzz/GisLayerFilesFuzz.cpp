// Layer files from outside input: the bytes are split into the data (EZD) and index (EZX)
// files of a layer, which is opened, queried, drawn, saved and opened again.
#include "GisFuzzSupport.h"
#include "kit/gis/Errors.h"
#include "kit/gis/FileLayer.h"
#include "kit/gis/LayerFiles.h"
#include "kit/gis/Map.h"
#include "kit/gis/MapRenderer.h"
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gisfuzz::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    if (size < 2)
        return 0;
    // The first two bytes give the data file's share of the rest; the data file always
    // starts with its magic so the fuzzer reaches the records.
    const std::size_t rest = size - 2;
    const std::size_t ezdSize = std::min<std::size_t>(rest, (std::size_t(data[0]) << 8 | data[1]));
    const char* bytes = reinterpret_cast<const char*>(data + 2);
    const QByteArray ezd = QByteArray(gis::layerfiles::EzdMagic, 8) + QByteArray(bytes, qsizetype(ezdSize));
    const QByteArray ezx = QByteArray(bytes + ezdSize, qsizetype(rest - ezdSize));
    const QString base = dir.path() + QStringLiteral("/FUZZ");
    writeFile(base + QStringLiteral(".EZD"), ezd);
    writeFile(base + QStringLiteral(".EZX"), ezx);

    std::unique_ptr<gis::FileLayer> layer;
    try {
        layer = gis::FileLayer::open(base);
    } catch (const gis::LayerError&) {
        return 0;
    }
    const int count = layer->recordCount();
    for (int n = 1; n <= count; ++n) {
        (void)layer->loadEntity(n);
        (void)layer->recordExtent(n);
    }
    const gis::Box extent = layer->extent();
    (void)layer->recordsInBox(extent);
    if (count > 0)
        (void)layer->pick(extent.centre(), 1);

    gis::Map map;
    gis::Layer* shown = map.addLayer(std::move(layer));
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        const bool usable = !extent.isEmpty() && std::isfinite(extent.width()) && std::isfinite(extent.height());
        gis::MapRenderer::render(painter, map, gis::ViewTransform::fitted(usable ? extent : gis::Box(0, 0, 1, 1), QSizeF(64, 64)),
            QRectF(0, 0, 64, 64));
    }
    try {
        static_cast<gis::FileLayer*>(shown)->save();
    } catch (const gis::Error&) {
        return 0;
    }
    const auto reopened = gis::FileLayer::open(base);
    if (reopened->recordCount() != count)
        std::abort();
    return 0;
}
