#pragma once
// Real parcels read at run time for benchmark towns: ";"-separated text with one header line
// "parcel_id;ring_index;vertex_index;x_east_m;y_north_m", ring 0 the outline, further rings
// holes, the closing vertex not repeated. The files stay where they are; nothing of them
// goes into the project.
#include "tools/demo-town/TownGeometry.h"
#include <QString>
#include <optional>
#include <vector>

namespace demotown {

// Each parcel as its outline followed by its holes, in the file's order. path names the
// file or a folder holding "parcels.csv". With count, the first count parcels; when more are
// asked for than the file holds, the whole set is repeated in tiles side by side, the tiling
// centred where the parcels lie. Throws std::runtime_error for a missing or malformed file.
std::vector<std::vector<Ring>> readParcels(const QString& path, std::optional<int> count = std::nullopt);

} // namespace demotown
