/*
 * Lays out a town as a grid of slightly displaced street crossings and derives the rest from cell
 * and line indexes on it. The Layout class runs its steps in a fixed order, because each reads
 * what earlier ones stored: crossings, district and settlement cuts, streets, blocks and finally
 * lots. Cells are numbered row by row from the south-west, and that number is also the index of
 * the cell's block. Lots are either cut from the blocks until the wanted number is reached, on a
 * larger grid if one pass falls short, or taken from given parcels in a single pass.
 */
#include "tools/demo-town/TownLayout.h"

#include "tools/demo-town/LotShapes.h"

#include "tools/demo-town/SheetNames.h"
#include "tools/demo-town/TownNames.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>

namespace demotown {

namespace {

// The town turns slightly against the sheet grid, as real towns do.
constexpr double Rotation = -0.09;
// Where the default town lies: around the sheet "Б-XII-7".
constexpr Point DefaultCentre{1500, 11400};
// Lots keep clear of their block's outline, so the block a lot lies in can be told.
constexpr double LotMargin = 0.5;

// What a whole cell is given over to, drawn once per cell by cellUse. A Park cell yields no lots;
// the other uses select the function that cuts the block.
enum class CellUse { Park, Houses, Village, Business, Institution };

struct Area {
    int i0, j0, i1, j1; // cells, inclusive
    bool holdsCell(int i, int j) const { return i >= i0 && i <= i1 && j >= j0 && j <= j1; }
    // The grid line runs along or through the area for the whole node range a..b.
    bool holdsVerticalRun(int i, int a, int b) const { return i >= i0 && i <= i1 + 1 && a >= j0 && b <= j1 + 1; }
    bool holdsHorizontalRun(int j, int a, int b) const { return j >= j0 && j <= j1 + 1 && a >= i0 && b <= i1 + 1; }
};

// The street grid: cells across and down, where its middle lies and how it is turned; a
// grid that may move is shifted until every sheet over it has a name.
struct GridShape {
    int columns = 3;
    int rows = 3;
    Point centre = DefaultCentre;
    double rotation = Rotation;
    // False for a town over given parcels: their coordinates are fixed, so shifting the crossings
    // would slide the streets off them.
    bool mayMove = true;
};

// Full width from edge to edge; halfWidth takes half of it on each side of the street's line. An
// ordinary street falls under the default of 18.
double streetWidth(int markingId)
{
    switch (markingId) {
    case Marking::Avenue:
        return 30;
    case Marking::Highway:
        return 26;
    case Marking::Boulevard:
        return 36;
    case Marking::Lane:
        return 12;
    default:
        return 18;
    }
}

double distance(const Point& a, const Point& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The points must differ, or this divides by zero. Neighbouring crossings do: rows are at least 95
// apart and each end moves by at most 4, which leaves 87 or more.
Point unit(const Point& from, const Point& to)
{
    const double d = distance(from, to);
    return {(to.x - from.x) / d, (to.y - from.y) / d};
}

Ring rounded(Ring ring)
{
    for (Point& p : ring)
        p = roundedToCentimetres(p);
    return ring;
}

// Builds one plan and is then spent: build appends to the member lists and moves the plan out, so
// every attempt needs a new object. The parcels are only pointed to and must outlive it.
class Layout {
public:
    Layout(const TownOptions& options, const GridShape& grid, const std::vector<std::vector<Ring>>* parcels = nullptr)
        : m_options(options), m_random(options.seed), m_grid(grid), m_columns(grid.columns), m_rows(grid.rows),
          m_parcels(parcels)
    {
    }

    TownPlan build()
    {
        // The order matters. Streets look up district IDs and village names, blocks need the
        // street widths around them, and lots need the block IDs.
        placeNodes();
        planDistricts();
        planVillages();
        m_plan.town.border = ringOver({0, 0, m_columns - 1, m_rows - 1});
        makeDistricts();
        makeStreets();
        makeBlocks();
        if (m_parcels)
            placeParcels();
        else
            makeLots();
        return std::move(m_plan);
    }

private:
    // --- the grid of street crossings -------------------------------------------------

    int nodeIndex(int i, int j) const { return j * (m_columns + 1) + i; }
    // Crossings are stored row by row, with one more per row than there are columns: for 3
    // columns, node (1, 2) is entry 2 * 4 + 1 = 9.
    const Point& node(int i, int j) const { return m_nodes[std::size_t(nodeIndex(i, j))]; }
    bool onBorder(int i, int j) const { return i == 0 || j == 0 || i == m_columns || j == m_rows; }
    // A crossing, or on the town's edge the point of the border beyond it.
    const Point& outerNode(int i, int j) const
    {
        return onBorder(i, j) ? m_outer[std::size_t(nodeIndex(i, j))] : node(i, j);
    }

    void placeNodes()
    {
        TownRandom random = m_random.derived(1);
        std::vector<double> xs{0}, ys{0};
        // Each list starts at 0 and gets one entry per cell, so it ends with one more line than
        // there are cells.
        for (int i = 0; i < m_columns; ++i)
            xs.push_back(xs.back() + random.uniform(140, 190));
        for (int j = 0; j < m_rows; ++j)
            ys.push_back(ys.back() + random.uniform(95, 125));
        // Taking the middle off first makes the rotation turn the grid about its own middle, which
        // then lands near the wanted centre.
        const Point middle{xs.back() / 2, ys.back() / 2};
        for (int j = 0; j <= m_rows; ++j)
            for (int i = 0; i <= m_columns; ++i) {
                const Point p{xs[std::size_t(i)] - middle.x + random.uniform(-4, 4),
                              ys[std::size_t(j)] - middle.y + random.uniform(-4, 4)};
                const Point r = rotated(p, {0, 0}, m_grid.rotation);
                m_nodes.push_back({r.x + m_grid.centre.x, r.y + m_grid.centre.y});
            }
        // The border keeps an irregular strip of land outside the outer streets.
        m_outer = m_nodes;
        // m_outer keeps the numbering of m_nodes, and only its border entries are moved. The
        // directions are read from m_nodes, so points already moved do not bend those of their
        // neighbours.
        for (int j = 0; j <= m_rows; ++j)
            for (int i = 0; i <= m_columns; ++i) {
                if (!onBorder(i, j))
                    continue;
                // Sum of the outward directions. A corner lies on two sides and gets both, so it
                // moves diagonally, by about 1.4 times the margin.
                Point d{0, 0};
                auto away = [&d](const Point& u) { d.x += u.x; d.y += u.y; };
                if (j == 0)
                    away(unit(node(i, 1), node(i, 0)));
                if (j == m_rows)
                    away(unit(node(i, m_rows - 1), node(i, m_rows)));
                if (i == 0)
                    away(unit(node(1, j), node(0, j)));
                if (i == m_columns)
                    away(unit(node(m_columns - 1, j), node(m_columns, j)));
                const double margin = random.uniform(45, 110);
                Point& o = m_outer[std::size_t(nodeIndex(i, j))];
                o = {o.x + d.x * margin, o.y + d.y * margin};
            }
        // The shift comes before the rounding, so the coordinates kept are whole centimetres even
        // if the shift is not.
        keepInsideSheetGrid();
        for (Point& p : m_nodes)
            p = roundedToCentimetres(p);
        for (Point& p : m_outer)
            p = roundedToCentimetres(p);
    }

    // Moves the town so that every map sheet over it has a name.
    void keepInsideSheetGrid()
    {
        const Box b = boundingBox(m_outer);
        // A metre clear of the edges, so that no sheet beyond them meets the border.
        constexpr double west = NamedAreaWest + 1, east = NamedAreaEast - 1, south = NamedAreaSouth + 1,
                         north = NamedAreaNorth - 1;
        // Tested before any shift: a town wider or higher than the named area would leave it on
        // one side when pushed in from the other. Once it is known to fit, correcting one side per
        // axis is enough.
        if (b.x2 - b.x1 > east - west || b.y2 - b.y1 > north - south)
            throw std::invalid_argument("the town is too large for the map-sheet grid");
        const bool inside = b.x1 >= west && b.x2 <= east && b.y1 >= south && b.y2 <= north;
        if (!inside && !m_grid.mayMove)
            throw std::invalid_argument("the parcels lie outside the map-sheet grid");
        double dx = 0, dy = 0;
        if (b.x1 < west)
            dx = west - b.x1;
        else if (b.x2 > east)
            dx = east - b.x2;
        if (b.y1 < south)
            dy = south - b.y1;
        else if (b.y2 > north)
            dy = north - b.y2;
        // Both lists move by the same amount, so crossings and border stay in step. A town already
        // inside has dx and dy of 0 and keeps its place.
        for (std::vector<Point>* points : {&m_nodes, &m_outer})
            for (Point& p : *points)
                p = {p.x + dx, p.y + dy};
    }

    // The outline of an area of cells along the grid lines, counter-clockwise, reaching the
    // border where the area does.
    Ring ringOver(const Area& a) const
    {
        // Walks the south, east, north and west sides in turn, taking each corner once and not
        // repeating the first point. An area of 2 by 1 cells gives 3 + 1 + 2 + 0 = 6 points.
        // Neighbouring areas use the same grid points, so their common edges coincide exactly.
        Ring ring;
        for (int i = a.i0; i <= a.i1 + 1; ++i)
            ring.push_back(outerNode(i, a.j0));
        for (int j = a.j0 + 1; j <= a.j1 + 1; ++j)
            ring.push_back(outerNode(a.i1 + 1, j));
        for (int i = a.i1; i >= a.i0; --i)
            ring.push_back(outerNode(i, a.j1 + 1));
        for (int j = a.j1; j > a.j0; --j)
            ring.push_back(outerNode(a.i0, j));
        return ring;
    }

    // --- districts and settlements ------------------------------------------------------

    static std::vector<int> splitRange(TownRandom& random, int count, int parts)
    {
        // Returns the first cell of each part, followed by count as the end of the last. For 10
        // cells in 3 parts the even cuts are 3 and 6, each moved by a small random step. The clamp
        // leaves at least one cell for every part before and after the cut, which requires count
        // to be no less than parts; the grids here have at least 3 cells each way.
        std::vector<int> starts{0};
        for (int k = 1; k < parts; ++k) {
            const int base = count * k / parts;
            starts.push_back(std::clamp(base + random.between(-1, 1), starts.back() + 1, count - (parts - k)));
        }
        starts.push_back(count);
        return starts;
    }

    void planDistricts()
    {
        TownRandom random = m_random.derived(2);
        // Gives 4 districts below 300 cells, 6 from 300 and 9 from 3000.
        const int cells = m_columns * m_rows;
        const int across = cells < 300 ? 2 : 3;
        const int down = cells < 3000 ? 2 : 3;
        m_districtColumns = splitRange(random, m_columns, across);
        m_districtRows = splitRange(random, m_rows, down);
    }

    int districtOfCell(int i, int j) const
    {
        // Finds the first start beyond k and steps back one. With starts 0, 4, 9 cell 3 belongs to
        // part 0 and cell 4 to part 1.
        const auto part = [](const std::vector<int>& starts, int k) {
            return int(std::upper_bound(starts.begin(), starts.end(), k) - starts.begin()) - 1;
        };
        const int across = int(m_districtColumns.size()) - 1;
        return part(m_districtRows, j) * across + part(m_districtColumns, i);
    }

    void makeDistricts()
    {
        const int across = int(m_districtColumns.size()) - 1;
        const int down = int(m_districtRows.size()) - 1;
        for (int r = 0; r < down; ++r)
            for (int c = 0; c < across; ++c) {
                // The same numbering as in districtOfCell, whose result can therefore index
                // town.districts directly.
                const int k = r * across + c;
                const DistrictName& name = districtNames()[std::size_t(k)];
                District d;
                d.id = 101 + k;
                d.recordNumber = k + 1;
                d.name = name.name;
                d.genitive = name.genitive;
                // The next part's start is the first cell outside this one, while Area wants the
                // last cell inside, hence the - 1.
                d.outline = ringOver({m_districtColumns[std::size_t(c)], m_districtRows[std::size_t(r)],
                                      m_districtColumns[std::size_t(c) + 1] - 1, m_districtRows[std::size_t(r) + 1] - 1});
                m_plan.town.districts.push_back(std::move(d));
            }
    }

    void planVillages()
    {
        // Settlements sit in the corners: north-east first, then south-west, north-west and
        // south-east as the grid grows. The size limits keep them apart. Their position in
        // m_villages plus 1 is the village ID.
        const int m = m_columns, n = m_rows;
        if (m >= 5 && n >= 5)
            m_villages.push_back({m - 2, n - 2, m - 1, n - 1});
        if (m >= 8 && n >= 8)
            m_villages.push_back({0, 0, 1, 1});
        if (m >= 20 && n >= 20) {
            m_villages.push_back({0, n - 3, 2, n - 1});
            m_villages.push_back({m - 3, 0, m - 1, 2});
        }
        for (std::size_t k = 0; k < m_villages.size(); ++k)
            m_plan.town.villages.push_back({int(k) + 1, villageNames()[k]});
    }

    int villageOfCell(int i, int j) const
    {
        // Returns the village ID, counted from 1, so that 0 can mean that the cell lies in no
        // settlement.
        for (std::size_t k = 0; k < m_villages.size(); ++k)
            if (m_villages[k].holdsCell(i, j))
                return int(k) + 1;
        return 0;
    }

    // --- streets --------------------------------------------------------------------------

    // A grid line from node a to node b becomes one street.
    void addStreet(bool vertical, int line, int a, int b)
    {
        // A street belongs to a settlement only if its whole run lies in it or on its edge.
        // makeStreetsAlong cuts the lines at settlement edges so that a run does not lie partly
        // inside.
        int village = 0;
        for (std::size_t k = 0; k < m_villages.size() && !village; ++k)
            if (vertical ? m_villages[k].holdsVerticalRun(line, a, b) : m_villages[k].holdsHorizontalRun(line, a, b))
                village = int(k) + 1;
        int marking = Marking::Street;
        if (village)
            marking = vertical ? Marking::Lane : Marking::Street;
        else if (vertical && line % 4 == 2)
            marking = Marking::Avenue;
        else if (!vertical && line == 0)
            marking = Marking::Highway;
        else if (!vertical && m_rows >= 4 && line == m_rows / 2)
            marking = Marking::Boulevard;

        Town& town = m_plan.town;
        const int index = int(town.streets.size());
        Street s;
        s.id = 5001 + index;
        s.recordNumber = index + 1;
        const int cellI = vertical ? std::min(line, m_columns - 1) : a;
        const int cellJ = vertical ? a : std::min(line, m_rows - 1);
        s.districtId = town.districts[std::size_t(districtOfCell(cellI, cellJ))].id;
        s.villageId = village;
        s.markingId = marking;
        s.marking = streetMarking(marking).abbreviation;
        s.name = m_namer.next(marking);
        // District index 2 gives 456330, and 456335 for a street in a settlement.
        s.postIndex = 456310 + 10 * districtOfCell(cellI, cellJ) + (village ? 5 : 0);
        s.federalCode = QStringLiteral("7400000100%1").arg(index + 1, 5, 10, QLatin1Char('0'));
        s.registryNumber = 101 + index;
        // A run from a to b has b - a + 1 crossings. The street ends at its outer crossing and
        // does not reach out to the border.
        for (int k = a; k <= b; ++k)
            s.line.push_back(vertical ? node(line, k) : node(k, line));
        s.addressPrefix = s.marking + QLatin1Char(' ') + s.name;
        if (village)
            s.addressPrefix = QStringLiteral("пос. ") + town.villages[std::size_t(village - 1)].name + QStringLiteral(", ")
                + s.addressPrefix;
        // Notes the street for each cell it passes, a to b - 1, as b is only the end crossing.
        // Block insets and lot fronts look their streets up here.
        for (int k = a; k < b; ++k)
            (vertical ? m_verticalStreet : m_horizontalStreet)[std::size_t(line)][std::size_t(k)] = index;
        town.streets.push_back(std::move(s));
    }

    void makeStreetsAlong(bool vertical)
    {
        const int lines = vertical ? m_columns : m_rows;
        const int length = vertical ? m_rows : m_columns;
        const std::vector<int>& districtCuts = vertical ? m_districtRows : m_districtColumns;
        for (int line = 0; line <= lines; ++line) {
            // The district cuts include 0 and the full length, so the runs between them cover the
            // whole line. District cuts 0, 4, 8 and a settlement over cells 6 and 7 give 0, 4, 6,
            // 8 and thus three streets on one line.
            std::vector<int> cutsAt(districtCuts.begin(), districtCuts.end());
            for (const Area& v : m_villages) {
                const bool crosses = vertical ? (line >= v.i0 && line <= v.i1 + 1) : (line >= v.j0 && line <= v.j1 + 1);
                if (!crosses)
                    continue;
                cutsAt.push_back(vertical ? v.j0 : v.i0);
                cutsAt.push_back(vertical ? v.j1 + 1 : v.i1 + 1);
            }
            std::sort(cutsAt.begin(), cutsAt.end());
            // A settlement edge often falls on the town's edge or a district cut, and a repeated
            // cut would make a run without length.
            cutsAt.erase(std::unique(cutsAt.begin(), cutsAt.end()), cutsAt.end());
            for (std::size_t k = 0; k + 1 < cutsAt.size(); ++k)
                if (cutsAt[k] < cutsAt[k + 1] && cutsAt[k + 1] <= length)
                    addStreet(vertical, line, cutsAt[k], cutsAt[k + 1]);
        }
    }

    void makeStreets()
    {
        // -1 stands for no street yet; the two calls below replace it for every cell side.
        // Vertical lines go first, which fixes the order of street indexes, IDs and names.
        m_verticalStreet.assign(std::size_t(m_columns + 1), std::vector<int>(std::size_t(m_rows), -1));
        m_horizontalStreet.assign(std::size_t(m_rows + 1), std::vector<int>(std::size_t(m_columns), -1));
        makeStreetsAlong(true);
        makeStreetsAlong(false);
    }

    // These four need makeStreets to have run. Row j lies between the horizontal lines j and j +
    // 1, column i between the vertical lines i and i + 1.
    int southStreet(int i, int j) const { return m_horizontalStreet[std::size_t(j)][std::size_t(i)]; }
    int northStreet(int i, int j) const { return m_horizontalStreet[std::size_t(j + 1)][std::size_t(i)]; }
    int westStreet(int i, int j) const { return m_verticalStreet[std::size_t(i)][std::size_t(j)]; }
    int eastStreet(int i, int j) const { return m_verticalStreet[std::size_t(i + 1)][std::size_t(j)]; }
    // The order here is south, east, north, west, unlike the sides of LotPlan, which start at
    // north.
    CellStreets streetsAround(int i, int j) const { return {southStreet(i, j), eastStreet(i, j), northStreet(i, j), westStreet(i, j)}; }
    double halfWidth(int street) const { return streetWidth(m_plan.town.streets[std::size_t(street)].markingId) / 2; }

    // --- blocks ---------------------------------------------------------------------------

    Quad blockQuad(int i, int j) const
    {
        // Crossings lie on street centre lines, so each side moves inwards by half of its own
        // street: 13 beside a highway, 6 beside a lane.
        const Quad cell{node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)};
        return insetQuad(cell, halfWidth(southStreet(i, j)), halfWidth(eastStreet(i, j)), halfWidth(northStreet(i, j)),
                         halfWidth(westStreet(i, j)));
    }

    void makeBlocks()
    {
        // Blocks are numbered from 1 within each district; the third one in the first district is
        // 74:36:0100003. The row-by-row loop also makes a cell number the index of its block,
        // which both ways of placing lots rely on.
        std::vector<int> serial(m_plan.town.districts.size(), 0);
        for (int j = 0; j < m_rows; ++j)
            for (int i = 0; i < m_columns; ++i) {
                const Quad q = blockQuad(i, j);
                const int district = districtOfCell(i, j);
                Block b;
                b.id = int(m_plan.town.blocks.size()) + 1;
                b.name = QStringLiteral("74:36:%1%2")
                             .arg(district + 1, 2, 10, QLatin1Char('0'))
                             .arg(++serial[std::size_t(district)], 5, 10, QLatin1Char('0'));
                b.outline = rounded({q.sw, q.se, q.ne, q.nw});
                // Block outlines are stored closed, with the first point repeated, unlike the
                // rings of districts and of the border.
                b.outline.push_back(b.outline.front());
                m_plan.town.blocks.push_back(std::move(b));
            }
    }

    // --- lots -----------------------------------------------------------------------------


    CellUse cellUse(TownRandom& random, int i, int j) const
    {
        // One number decides: outside the settlements about 7 % of cells become parks, 6 %
        // institutions, 10 % businesses and 77 % houses.
        const double r = random.unit();
        if (villageOfCell(i, j))
            return r < 0.05 ? CellUse::Park : CellUse::Village;
        if (r < 0.07)
            return CellUse::Park;
        if (r < 0.13)
            return CellUse::Institution;
        if (r < 0.23)
            return CellUse::Business;
        return CellUse::Houses;
    }

    // Real parcels as the lots: each goes to the block whose cell holds its centroid and
    // faces the street south of it.
    void placeParcels()
    {
        const std::vector<std::vector<Ring>>& parcels = *m_parcels;
        std::vector<Ring> cells;
        std::vector<Box> boxes;
        for (int j = 0; j < m_rows; ++j)
            for (int i = 0; i < m_columns; ++i) {
                // These are whole cells out to the street centre lines, not the narrower blocks,
                // so a parcel reaching into a street still finds its cell.
                cells.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)});
                boxes.push_back(boundingBox(cells.back()));
            }
        for (std::size_t k = 0; k < parcels.size(); ++k) {
            const std::vector<Ring>& rings = parcels[k];
            const Box b = boundingBox(rings.front());
            // The middle of the outer ring's bounding box stands for the parcel when its cell is
            // sought.
            const Point c{(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2};
            // A cell that contains the point ends the search at once. Until then the nearest cell
            // by box centre is remembered, so a point outside all cells still gets a block.
            std::size_t cell = 0;
            double best = std::numeric_limits<double>::infinity();
            for (std::size_t n = 0; n < cells.size(); ++n) {
                if (boxes[n].contains(c) && pointInRing(cells[n], c)) {
                    cell = n;
                    break;
                }
                const double d = std::hypot(c.x - (boxes[n].x1 + boxes[n].x2) / 2, c.y - (boxes[n].y1 + boxes[n].y2) / 2);
                if (d < best) {
                    best = d;
                    cell = n;
                }
            }
            // Undoes the row-by-row numbering: with 5 columns, cell 13 is column 3 of row 2.
            const int i = int(cell) % m_columns;
            const int j = int(cell) / m_columns;
            Lot lot;
            lot.id = int(k) + 1;
            lot.blockId = m_plan.town.blocks[cell].id;
            for (std::size_t r = 0; r < rings.size(); ++r)
                lot.contours.push_back({rings[r], r == 0});
            LotPlan plan;
            plan.use = villageOfCell(i, j) ? LotUse::Village : LotUse::House;
            plan.frontStreet = southStreet(i, j);
            // Column number plus the share of the cell's width west of the point, such as 3.25 for
            // a quarter of the way into column 3. Positions thus keep rising from cell to cell
            // along the street.
            plan.frontPosition = i + (c.x - boxes[cell].x1) / (boxes[cell].x2 - boxes[cell].x1);
            plan.northSide = true;
            plan.sideStreet[2] = southStreet(i, j);
            plan.cellIndex = int(cell);
            plan.districtIndex = districtOfCell(i, j);
            // Lot and plan are added together, since they are matched by index alone.
            m_plan.town.lots.push_back(std::move(lot));
            m_plan.lotPlans.push_back(std::move(plan));
        }
    }

    void makeLots()
    {
        // Cells are filled in random order, so the blocks left empty once the number is reached
        // are scattered over the town instead of forming its last rows.
        std::vector<int> order(std::size_t(m_columns * m_rows));
        for (std::size_t k = 0; k < order.size(); ++k)
            order[k] = int(k);
        TownRandom random = m_random.derived(3);
        random.shuffle(order);
        for (int cell : order) {
            const int room = m_options.lots - int(m_plan.town.lots.size());
            if (room <= 0)
                break;
            addCellLots(cell, room);
        }
    }

    void addCellLots(int cell, int room)
    {
        const int i = cell % m_columns;
        const int j = cell / m_columns;
        // The stream depends on the cell number, not on the cell's turn in the shuffled order, so
        // earlier cells do not change what is drawn here.
        TownRandom random = m_random.derived(4, std::uint64_t(cell));
        const CellUse use = cellUse(random, i, j);
        const Quad block = blockQuad(i, j);
        const Quad q = insetQuad(block, LotMargin, LotMargin, LotMargin, LotMargin);
        std::vector<CellLot> lots;
        switch (use) {
        case CellUse::Park:
            return;
        case CellUse::Houses:
        case CellUse::Village:
            lots = houseRows(random, q, streetsAround(i, j), i, use == CellUse::Village ? LotUse::Village : LotUse::House);
            break;
        case CellUse::Business:
            lots = businessRow(random, q, streetsAround(i, j), i);
            break;
        case CellUse::Institution:
            lots = institution(random, q, streetsAround(i, j), i);
            break;
        }
        // Keep the lots that fit, in order; neighbours beyond them become free land.
        std::vector<int> global(lots.size(), -1);
        // Counts on from the present size. The loop below appends in the same order, so each lot
        // really lands at the index promised here.
        int next = int(m_plan.town.lots.size());
        int taken = 0;
        for (std::size_t k = 0; k < lots.size() && taken < room; ++k)
            if (!lots[k].merged) {
                global[k] = next++;
                ++taken;
            }
        for (std::size_t k = 0; k < lots.size(); ++k) {
            if (global[k] < 0)
                continue;
            CellLot& cl = lots[k];
            Lot lot;
            lot.id = global[k] + 1;
            lot.blockId = m_plan.town.blocks[std::size_t(cell)].id;
            // About one lot in six repeats the first point at the end of its contours. It is drawn
            // once per lot, so all contours of a lot agree; Lot::rings takes the extra point off
            // again.
            const bool storedClosed = random.chance(1.0 / 6);
            for (std::size_t r = 0; r < cl.rings.size(); ++r) {
                Contour c{rounded(cl.rings[r]), cl.positive[r]};
                if (storedClosed)
                    c.points.push_back(c.points.front());
                lot.contours.push_back(std::move(c));
            }
            // The neighbours still carry indexes within the cell. Dropped lots vanish from the
            // list, and a side left empty counts as facing a street or free land.
            for (std::vector<int>& side : cl.plan.neighbours) {
                std::vector<int> mapped;
                for (int n : side)
                    if (global[std::size_t(n)] >= 0)
                        mapped.push_back(global[std::size_t(n)]);
                side = mapped;
            }
            // Also an index within the cell, so it goes through the same table; -1 means no such
            // lot and must not be looked up.
            if (cl.plan.addressOf >= 0)
                cl.plan.addressOf = global[std::size_t(cl.plan.addressOf)];
            cl.plan.cellIndex = cell;
            cl.plan.districtIndex = districtOfCell(i, j);
            m_plan.town.lots.push_back(std::move(lot));
            m_plan.lotPlans.push_back(std::move(cl.plan));
        }
    }

    const TownOptions m_options;
    TownRandom m_random;
    const GridShape m_grid;
    TownPlan m_plan;
    StreetNamer m_namer;
    const int m_columns;
    const int m_rows;
    // Not owned; null when the lots are to be cut from the blocks.
    const std::vector<std::vector<Ring>>* m_parcels;
    std::vector<Point> m_nodes;
    // Same numbering as m_nodes; differs from it only along the border.
    std::vector<Point> m_outer;
    // First cell of each district column, then the number of columns as an end mark;
    // m_districtRows is alike.
    std::vector<int> m_districtColumns;
    std::vector<int> m_districtRows;
    std::vector<Area> m_villages;
    std::vector<std::vector<int>> m_verticalStreet;   // [line][cell] -> street
    std::vector<std::vector<int>> m_horizontalStreet; // [line][cell] -> street
};

} // namespace

TownPlan layOutTown(const TownOptions& options)
{
    if (options.lots < 0)
        throw std::invalid_argument("the number of lots must not be negative");
    // About twelve lots a block and some blocks left free; a town that came out short of
    // lots is laid out again on a larger grid.
    int cells = int(std::ceil(options.lots * 1.15 / 12.0)) + 2;
    for (;;) {
        // Columns are wider than rows are high; the town comes out about square.
        GridShape grid;
        grid.columns = std::max(3, int(std::ceil(std::sqrt(cells / 1.45))));
        grid.rows = std::max(3, int(std::ceil(double(cells) / grid.columns)));
        TownPlan plan = Layout(options, grid).build();
        // Cutting stops at the wanted number, so a difference can only mean too few lots.
        if (int(plan.town.lots.size()) == options.lots)
            return plan;
        // Grows by a fifth and at least one cell, 98 becoming 118. Each attempt starts anew from
        // the same seed. A number too large for the sheet grid ends the loop with the exception
        // from keepInsideSheetGrid.
        cells += cells / 5 + 1;
    }
}

TownPlan layOutTownOnParcels(const std::vector<std::vector<Ring>>& parcels, std::uint64_t seed)
{
    if (parcels.empty())
        throw std::invalid_argument("no parcels to lay the town out on");
    // Only outer rings count for the extent, as holes lie within them.
    std::vector<Ring> outlines;
    for (const std::vector<Ring>& p : parcels) {
        if (p.empty() || p.front().size() < 3)
            throw std::invalid_argument("a parcel without an outline");
        outlines.push_back(p.front());
    }
    const Box b = boundingBox(outlines);
    // The shortest column and row still cover the parcels; the grid is not turned.
    GridShape grid;
    // 140 and 95 are the least column width and row height placeNodes draws. A width of 500 gives
    // 4 + 1 = 5 columns, at least 700 across, and the spare one makes up for displaced crossings.
    grid.columns = std::max(3, int(std::ceil((b.x2 - b.x1) / 140)) + 1);
    grid.rows = std::max(3, int(std::ceil((b.y2 - b.y1) / 95)) + 1);
    grid.centre = {(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2};
    grid.rotation = 0;
    grid.mayMove = false;
    TownOptions options;
    options.lots = int(parcels.size());
    options.seed = seed;
    return Layout(options, grid, &parcels).build();
}

} // namespace demotown
