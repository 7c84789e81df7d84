#pragma once
// The lots cut from one block: rows of houses, a row of business lots, or one institution
// with a substation cut out of it. Shapes lie in the block's quadrilateral (already kept
// clear of its outline); neighbours are indexes into the returned list.
#include "tools/demo-town/TownLayout.h"
#include "tools/demo-town/TownRandom.h"
#include <vector>

namespace demotown {

// The streets around a block, as indexes into Town::streets.
struct CellStreets {
    int south = -1;
    int east = -1;
    int north = -1;
    int west = -1;
};

struct CellLot {
    std::vector<Ring> rings;
    std::vector<bool> positive;
    LotPlan plan;
    bool merged = false; // became a further contour of another lot
};

// column is the block's column in the grid: house numbers run along the street by it.
std::vector<CellLot> houseRows(TownRandom& random, const Quad& q, const CellStreets& streets, int column, LotUse use);
std::vector<CellLot> businessRow(TownRandom& random, const Quad& q, const CellStreets& streets, int column);
std::vector<CellLot> institution(TownRandom& random, const Quad& q, const CellStreets& streets, int column);

} // namespace demotown
