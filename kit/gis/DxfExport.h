#pragma once
// DXF export of a page: an AutoCAD 2000 file in millimetres with the page coordinates as
// they are, code page 1251. Each exported layer becomes the DXF layer of its name; map
// viewports give their frame and the visible layers of their slot's map, placed on the page,
// clipped to the viewport and on DXF layers named after the map layers. Every record passes
// its map's before-paint hook, as on paper.
// Kinds: polylines and polygons give one LWPOLYLINE per part (closed for areas; holes are
// parts of their own), rectangles a closed LWPOLYLINE, ellipses ELLIPSE or CIRCLE, TrueType
// texts one TEXT per line, tables their grid as LINEs and one TEXT per cell line, rich text
// an MTEXT of its plain text. Colours are true colours with the nearest colour index.
#include "kit/gis/PageLayout.h"
#include <QString>
#include <vector>

namespace gis {

class Layer;
class Map;
class RenderServices;

class DxfExport {
public:
    struct LayerRef {
        QString name;
        const Layer* layer = nullptr;
    };

    // The page map, the maps of its viewport slotMaps (may be null) and the paper.
    explicit DxfExport(const Map& page, const RenderServices* slotMaps = nullptr, const PageLayout& layout = {});

    // The layers to export, by default every layer of the page map in its order.
    const std::vector<LayerRef>& layers() const { return m_layers; }
    void setLayers(std::vector<LayerRef> layers) { m_layers = std::move(layers); }

    // Writes the file under a temporary name and renames it to path when complete; any
    // failure (a text code page 1251 cannot hold, a file that cannot be written) throws
    // Error and leaves nothing under path.
    void exportFile(const QString& path) const;

private:
    const Map& m_page;
    const RenderServices* m_slots;
    PageLayout m_layout;
    std::vector<LayerRef> m_layers;
};

} // namespace gis
