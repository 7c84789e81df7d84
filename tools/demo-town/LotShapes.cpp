/*
 * Cuts a block into lot outlines and records the streets and lots that each one touches. Cuts and
 * bends are drawn first, in fractions u (west to east) and v (south to north) of the block; metres
 * are divided by its mean width or depth, and Quad::at turns the result into points. Outer rings
 * are then traced counter-clockwise from these shared values, so adjoining lots get identical
 * corner points. Lots refer to each other by index in the returned list, so its order must hold
 * once neighbours are filled in.
 */
#include "tools/demo-town/LotShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace demotown {

namespace {

// Closer breaks of a block's rows are merged, so no edge gets shorter than this.
constexpr double MinBreak = 3.0;

double distance(const Point& a, const Point& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Cuts [0, 1] into pieces of about the given length (in metres of a side of the length
// `side`); at least `least` pieces.
std::vector<double> cuts(TownRandom& random, double side, double lo, double hi, int least)
{
    // A 100 m side with a drawn length of 23 m gives 4.35, so 4 pieces averaging 25 m. On short
    // sides `least` wins: 25 m at a drawn 60 m rounds to 0, yet businessRow still gets one lot.
    const int k = std::max(least, int(std::lround(side / random.uniform(lo, hi))));
    std::vector<double> weights(static_cast<std::size_t>(k));
    double total = 0;
    for (double& w : weights)
        total += (w = random.uniform(0.75, 1.25));
    std::vector<double> out{0};
    double sum = 0;
    // Only inner cuts are computed. The end is pushed below as an exact 1, because sum / total
    // could miss it by a rounding error and the two rows of houses would no longer end at the same
    // break.
    for (int c = 0; c + 1 < k; ++c) {
        sum += weights[std::size_t(c)];
        out.push_back(sum / total);
    }
    out.push_back(1);
    return out;
}

// The line between a block's two rows of lots: its height v at each of its breaks u.
struct Divide {
    std::vector<double> u;
    std::vector<double> v;
    // Expects x to be one of the breaks, copied and not recomputed: it returns the height of the
    // first break not less than x, without interpolating. An x beyond the last break would index
    // past the end of v.
    double at(double x) const
    {
        const auto it = std::lower_bound(u.begin(), u.end(), x);
        return v[std::size_t(it - u.begin())];
    }
};

// Mid points of the cuts between neighbouring lots, shared by both of them.
std::vector<std::optional<Point>> sideBends(TownRandom& random, const Quad& q, const std::vector<double>& cut, double width,
                                            const std::function<double(double)>& midV)
{
    // Entry c is both the east bend of lot c - 1 and the west bend of lot c. The first and last
    // stay empty, since those cuts are the block's own sides.
    std::vector<std::optional<Point>> bends(cut.size());
    for (std::size_t c = 1; c + 1 < cut.size(); ++c)
        if (random.chance(0.3))
            bends[c] = q.at(cut[c] + random.uniform(-0.6, 0.6) / width, midV(cut[c]));
    return bends;
}

// A slight bend of a fence along the street, inward.
void frontBend(TownRandom& random, Ring& ring, const Quad& q, double u0, double u1, double v)
{
    if (random.chance(0.35))
        ring.push_back(q.at((u0 + u1) / 2 + random.uniform(-0.1, 0.1) * (u1 - u0), v));
}

// A lot of one outer contour that fronts a street; neighbours and side streets are the caller's.
CellLot frontLot(Ring ring, LotUse use, int frontStreet, double frontPosition, bool northSide)
{
    CellLot lot;
    // positive runs parallel to rings: a contour added to one needs its flag in the other.
    lot.rings = {std::move(ring)};
    lot.positive = {true};
    lot.plan.use = use;
    lot.plan.frontStreet = frontStreet;
    lot.plan.frontPosition = frontPosition;
    lot.plan.northSide = northSide;
    return lot;
}

double sideLength(const Quad& q) { return (distance(q.sw, q.se) + distance(q.nw, q.ne)) / 2; }
double depthOf(const Quad& q) { return (distance(q.sw, q.nw) + distance(q.se, q.ne)) / 2; }

// Now and then one owner holds two or three lots of a row with a neighbour's between.
void mergeDistantParts(TownRandom& random, std::vector<CellLot>& lots, int first, int count)
{
    int parts = 1;
    if (count >= 6 && random.chance(0.015))
        parts = 3;
    else if (count >= 4 && random.chance(0.06))
        parts = 2;
    if (parts == 1)
        return;
    // The bound keeps the last part inside the row: 6 lots and 3 parts give 6 - 1 - 4 = 1 as the
    // highest start, so the parts are then lots 1, 3 and 5.
    const int c = first + random.between(0, count - 1 - 2 * (parts - 1));
    for (int p = 1; p < parts; ++p) {
        CellLot& part = lots[std::size_t(c + 2 * p)];
        CellLot& owner = lots[std::size_t(c)];
        owner.rings.push_back(part.rings.front());
        owner.positive.push_back(true);
        // The part is flagged but stays in the list, because erasing it would shift the later
        // indexes held in neighbour lists. Its ring now exists both here and under the owner.
        part.merged = true;
        // Both rows are searched, since lots across the dividing line list the part too.
        for (CellLot& other : lots)
            for (std::vector<int>& side : other.plan.neighbours)
                std::replace(side.begin(), side.end(), c + 2 * p, c);
    }
    // A lot is no neighbour of itself.
    for (std::vector<int>& side : lots[std::size_t(c)].plan.neighbours)
        side.erase(std::remove(side.begin(), side.end(), c), side.end());
}

} // namespace

// Two rows of houses back to back, the south row first in the list and the north row from index
// southCount on. The divide must be complete before a ring is traced, as both rows take their back
// corners from it. Merging comes last because it rewrites finished neighbour lists.
std::vector<CellLot> houseRows(TownRandom& random, const Quad& q, const CellStreets& streets, int column, LotUse use)
{
    const double width = sideLength(q);
    const double depth = depthOf(q);
    std::vector<double> south = cuts(random, width, 19, 27, 2);
    std::vector<double> north = cuts(random, width, 19, 27, 2);
    // A north cut within MinBreak of a south one moves onto it: in a block 100 m wide, 0.52
    // becomes 0.50. The value is copied, so the two compare exactly equal and std::unique can drop
    // repeats.
    for (double& u : north)
        for (double s : south)
            if (std::fabs(u - s) * width < MinBreak)
                u = s;
    north.erase(std::unique(north.begin(), north.end()), north.end());
    // The line between the two rows breaks at every cut of either row, and once or twice
    // more where the neighbours' fences do not meet.
    std::vector<double> breaks = south;
    breaks.insert(breaks.end(), north.begin(), north.end());
    for (int extra = random.between(1, 2); extra > 0; --extra) {
        const double u = random.uniform(0.1, 0.9);
        // A draw too close to an existing break is dropped and not repeated, so fewer breaks than
        // drawn may be added.
        if (std::all_of(breaks.begin(), breaks.end(), [&](double b) { return std::fabs(b - u) * width >= MinBreak; }))
            breaks.push_back(u);
    }
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    Divide divide;
    divide.u = breaks;
    for (std::size_t k = 0; k < breaks.size(); ++k)
        divide.v.push_back(random.uniform(0.45, 0.55));
    const auto onDivide = [&](double u) { return q.at(u, divide.at(u)); };

    // Side bends sit halfway between the street and the divide: a divide height of 0.5 puts them
    // at v = 0.25 in the south row and 0.75 in the north row.
    const auto southBends = sideBends(random, q, south, width, [&](double u) { return divide.at(u) / 2; });
    const auto northBends = sideBends(random, q, north, width, [&](double u) { return (divide.at(u) + 1) / 2; });
    const double bendInward = random.uniform(0.2, 0.6);

    std::vector<CellLot> lots;
    const int southCount = int(south.size()) - 1;
    const int northCount = int(north.size()) - 1;
    for (int c = 0; c < southCount; ++c) {
        const double u0 = south[std::size_t(c)], u1 = south[std::size_t(c) + 1];
        // Counter-clockwise from the south-west corner: along the street, up the east side, back
        // west along the divide, down the west side.
        Ring ring{q.at(u0, 0)};
        frontBend(random, ring, q, u0, u1, bendInward / depth);
        ring.push_back(q.at(u1, 0));
        if (southBends[std::size_t(c) + 1])
            ring.push_back(*southBends[std::size_t(c) + 1]);
        // Cuts of the other row become vertices here too, so lots on both sides of the divide
        // follow the same broken line without gaps or overlaps. The lot's own two cuts are among
        // the breaks and supply its back corners.
        for (auto b = breaks.rbegin(); b != breaks.rend(); ++b)
            if (*b >= u0 && *b <= u1)
                ring.push_back(onDivide(*b));
        if (southBends[std::size_t(c)])
            ring.push_back(*southBends[std::size_t(c)]);
        // Column 3 with cuts 0.25 and 0.5 gives the position 3.375. The row lies north of the
        // street it fronts, hence true.
        lots.push_back(frontLot(std::move(ring), use, streets.south, column + (u0 + u1) / 2, true));
    }
    for (int c = 0; c < northCount; ++c) {
        const double u0 = north[std::size_t(c)], u1 = north[std::size_t(c) + 1];
        Ring ring;
        for (double b : breaks)
            if (b >= u0 && b <= u1)
                ring.push_back(onDivide(b));
        if (northBends[std::size_t(c) + 1])
            ring.push_back(*northBends[std::size_t(c) + 1]);
        ring.push_back(q.at(u1, 1));
        frontBend(random, ring, q, u1, u0, 1 - bendInward / depth);
        ring.push_back(q.at(u0, 1));
        if (northBends[std::size_t(c)])
            ring.push_back(*northBends[std::size_t(c)]);
        lots.push_back(frontLot(std::move(ring), use, streets.north, column + (u0 + u1) / 2, false));
    }
    // Neighbours: along the row, across the line between the rows, and the streets.
    for (int row = 0; row < 2; ++row) {
        const int first = row == 0 ? 0 : southCount;
        const int count = row == 0 ? southCount : northCount;
        const std::vector<double>& own = row == 0 ? south : north;
        const std::vector<double>& other = row == 0 ? north : south;
        const int otherFirst = row == 0 ? southCount : 0;
        for (int c = 0; c < count; ++c) {
            LotPlan& plan = lots[std::size_t(first + c)].plan;
            enum { North, East, South, West };
            const int front = row == 0 ? South : North;
            const int back = row == 0 ? North : South;
            plan.sideStreet[front] = plan.frontStreet;
            if (c > 0)
                plan.neighbours[West].push_back(first + c - 1);
            else
                plan.sideStreet[West] = streets.west;
            if (c + 1 < count)
                plan.neighbours[East].push_back(first + c + 1);
            else
                plan.sideStreet[East] = streets.east;
            // Strict comparisons demand a shared stretch of fence: 0.25 to 0.5 and 0.5 to 0.75
            // meet only in a corner and are no neighbours, while 0.25 to 0.5 and 0.4 to 0.7 are.
            for (std::size_t o = 0; o + 1 < other.size(); ++o)
                if (other[o] < own[std::size_t(c) + 1] && other[o + 1] > own[std::size_t(c)])
                    plan.neighbours[back].push_back(otherFirst + int(o));
        }
    }
    mergeDistantParts(random, lots, 0, southCount);
    mergeDistantParts(random, lots, southCount, northCount);
    return lots;
}

// One row of lots reaching from the south street to the north one, each fronting the south street.
// Sides are numbered 0 north, 1 east, 2 south, 3 west, as in houseRows; a lone lot gets a street
// on all four.
std::vector<CellLot> businessRow(TownRandom& random, const Quad& q, const CellStreets& streets, int column)
{
    const double width = sideLength(q);
    const double depth = depthOf(q);
    const std::vector<double> cut = cuts(random, width, 38, 60, 1);
    const auto bends = sideBends(random, q, cut, width, [](double) { return 0.5; });
    const double inward = random.uniform(0.2, 0.6);
    std::vector<CellLot> lots;
    const int count = int(cut.size()) - 1;
    for (int c = 0; c < count; ++c) {
        const double u0 = cut[std::size_t(c)], u1 = cut[std::size_t(c) + 1];
        Ring ring{q.at(u0, 0)};
        frontBend(random, ring, q, u0, u1, inward / depth);
        ring.push_back(q.at(u1, 0));
        if (bends[std::size_t(c) + 1])
            ring.push_back(*bends[std::size_t(c) + 1]);
        ring.push_back(q.at(u1, 1));
        frontBend(random, ring, q, u1, u0, 1 - inward / depth);
        ring.push_back(q.at(u0, 1));
        if (bends[std::size_t(c)])
            ring.push_back(*bends[std::size_t(c)]);
        CellLot lot = frontLot(std::move(ring), LotUse::Business, streets.south, column + (u0 + u1) / 2, true);
        LotPlan& plan = lot.plan;
        plan.sideStreet[0] = streets.north;
        plan.sideStreet[2] = streets.south;
        if (c > 0)
            plan.neighbours[3].push_back(c - 1);
        else
            plan.sideStreet[3] = streets.west;
        if (c + 1 < count)
            plan.neighbours[1].push_back(c + 1);
        else
            plan.sideStreet[1] = streets.east;
        lots.push_back(std::move(lot));
    }
    return lots;
}

// A school, kindergarten or hospital takes the whole block; a substation inside it is
// cut out as a hole and is mostly a lot of its own.
std::vector<CellLot> institution(TownRandom& random, const Quad& q, const CellStreets& streets, int column)
{
    const double width = sideLength(q);
    const double depth = depthOf(q);
    Ring outer{q.at(0, 0)};
    frontBend(random, outer, q, 0, 1, random.uniform(0.2, 0.6) / depth);
    outer.insert(outer.end(), {q.at(1, 0), q.at(1, 1), q.at(0, 1)});
    const double uc = random.uniform(0.35, 0.65), vc = random.uniform(0.35, 0.65);
    // Half sizes, so the hole is 8 to 14 m by 6 to 10 m. With its centre at least 0.35 from each
    // side, it stays inside a block over 20 m wide (0.35 * 20 = 7) and 15 m deep.
    const double hu = random.uniform(4, 7) / width, hv = random.uniform(3, 5) / depth;
    const Ring hole{q.at(uc - hu, vc - hv), q.at(uc - hu, vc + hv), q.at(uc + hu, vc + hv), q.at(uc + hu, vc - hv)};

    std::vector<CellLot> lots;
    CellLot main;
    main.rings = {outer, hole};
    main.positive = {true, false};
    main.plan.use = LotUse::Institution;
    main.plan.frontStreet = streets.south;
    main.plan.frontPosition = column + 0.5;
    main.plan.northSide = true;
    main.plan.sideStreet[0] = streets.north;
    main.plan.sideStreet[1] = streets.east;
    main.plan.sideStreet[2] = streets.south;
    main.plan.sideStreet[3] = streets.west;
    lots.push_back(std::move(main));
    // The hole is cut in either case; without this second lot its ground belongs to no lot in the
    // list.
    if (random.chance(0.6)) {
        // Counter-clockwise like every outer contour, starting where the hole does.
        Ring ring(hole.rbegin(), hole.rend());
        // Reversed, the ring starts at the south-east corner and ends at the south-west one; this
        // brings the last corner to the front.
        std::rotate(ring.begin(), ring.end() - 1, ring.end());
        CellLot substation = frontLot(std::move(ring), LotUse::Substation, streets.south, column + 0.5, true);
        // Index 0 is the institution pushed above, which also surrounds the substation.
        substation.plan.addressOf = 0;
        for (std::vector<int>& side : substation.plan.neighbours)
            side = {0};
        lots.push_back(std::move(substation));
    }
    return lots;
}

} // namespace demotown
