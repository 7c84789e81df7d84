#pragma once
// The page of a page view written to a file: as an enhanced metafile drawn as printing draws
// it, and as DXF. Failures throw; no partial file is left under the name.
#include <QString>

namespace gis {
class PreviewBox;
}

void KvExportPageEmf(gis::PreviewBox& Box, const QString& FileName);
void KvExportPageDxf(gis::PreviewBox& Box, const QString& FileName);
