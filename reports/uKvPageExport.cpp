#include "reports/uKvPageExport.h"
#include "kit/gis/DxfExport.h"
#include "kit/gis/EmfPaintDevice.h"
#include "kit/gis/PreviewBox.h"

// The page view's paper is the current printer's (its resolution, page area and margins),
// so both files show the page as printing draws it.

void KvExportPageEmf(gis::PreviewBox& Box, const QString& FileName)
{
    gis::exportPageToEmf(FileName, Box.pageMap(), &Box, Box.pageLayout());
}

void KvExportPageDxf(gis::PreviewBox& Box, const QString& FileName)
{
    gis::DxfExport exporter(Box.pageMap(), &Box, Box.pageLayout());
    std::vector<gis::DxfExport::LayerRef> layers;
    for (int i = 0; i < Box.pageMap().layerCount(); ++i)
        layers.push_back({Box.pageMap().layerAt(i)->name(), Box.pageMap().layerAt(i)});
    exporter.setLayers(std::move(layers));
    exporter.exportFile(FileName);
}
