#pragma once
// A paint device recording an enhanced metafile (EMF) through libEMF: the printable area of a
// page at the printer's resolution, with the paper as reference. Its engine forwards lines,
// polylines, polygons (several rings by the fill rule), ellipses, solid and hatched brushes,
// solid and dashed pens and texts; it clips them to the painter's clip rectangle itself, since
// the library has no clipping. Images are not recorded.
#include "kit/gis/PageLayout.h"
#include <QPaintDevice>
#include <QString>
#include <memory>

namespace gis {

class Map;
class RenderServices;
class EmfPaintEngine;

class EmfPaintDevice : public QPaintDevice {
public:
    // The metafile is written to path when painting ends.
    EmfPaintDevice(const QString& path, const PageLayout& layout);
    ~EmfPaintDevice() override;

    const QString& fileName() const { return m_path; }
    const PageLayout& layout() const { return m_layout; }
    // Device pixels of the printable area.
    int widthPx() const;
    int heightPx() const;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QString m_path;
    PageLayout m_layout;
    std::unique_ptr<EmfPaintEngine> m_engine;
};

// Records the page as printing draws it (the map renderer, every layer of the page map, its
// viewports showing the slot maps) into an EMF at path: the printable area at the layout's
// resolution. Written under a temporary name and renamed when complete; a failure throws
// Error and leaves nothing under path.
void exportPageToEmf(const QString& path, const Map& page, const RenderServices* slotMaps, const PageLayout& layout);

} // namespace gis
