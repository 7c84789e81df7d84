#pragma once
// What the survey office knows of the town's lots: addresses with house numbers, the
// semantic records, owners and contour keys; and the two sheet grids over the town.
#include "tools/demo-town/TownLayout.h"

namespace demotown {

// The 1:500 and 1:2000 sheets that meet the town's border, rows from the north, each row
// from the west.
void addSheets(Town& town);

// Fills every lot's record, owners and contour keys; needs the sheets for the nomenclature.
void addRecords(TownPlan& plan, std::uint64_t seed);

} // namespace demotown
