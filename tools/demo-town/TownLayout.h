#pragma once
// The town's plan: the street grid, its districts, settlements and blocks, and the shapes
// of the lots cut from the blocks. Records and owners are added by TownRecords.
#include "tools/demo-town/TownModel.h"
#include "tools/demo-town/TownRandom.h"
#include <vector>

namespace demotown {

enum class LotUse { House, Village, Business, Institution, Substation };

// Where a lot lies and what borders it, for its address and its description.
struct LotPlan {
    LotUse use = LotUse::House;
    int frontStreet = -1;       // index into Town::streets
    double frontPosition = 0;   // along the street from its start, for house numbers
    bool northSide = false;     // the lot lies north (or east) of its front street
    int addressOf = -1;         // a substation takes the address of the lot around it
    // Neighbours by side (north, east, south, west): lot indexes, or streets when empty.
    std::vector<int> neighbours[4];
    int sideStreet[4] = {-1, -1, -1, -1};
    int cellIndex = 0;
    int districtIndex = 0;      // into Town::districts
};

struct TownPlan {
    Town town;
    std::vector<LotPlan> lotPlans; // one per lot of town.lots
};

// The plan with every lot's contours, block and ID; records still empty.
TownPlan layOutTown(const TownOptions& options);
// A town laid out over given parcels (each its outer ring first, then its holes), which
// become its lots in their order.
TownPlan layOutTownOnParcels(const std::vector<std::vector<Ring>>& parcels, std::uint64_t seed);

} // namespace demotown
