// The town's plan checked with GEOS: lots inside their blocks and apart from each other,
// holes inside their lots, districts covering the town, records that fit the plan.
#include "tests/tools/demo-town/GeosShapes.h"
#include "tools/demo-town/TownModel.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace demotown {
namespace {

using test::Geos;

// The town is built on the first call and kept for the whole run, so the tests that use it share
// one constant town and don't pay for building it again.
const Town& defaultTown()
{
    static const Town town = buildTown(TownOptions{});
    return town;
}

// Every value of the town in one digest.
QByteArray digest(const Town& town)
{
    // The values are serialised in a fixed order and then hashed, so two towns compare equal here
    // only if these values come in the same order too, not merely as the same set.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    const auto ring = [&out](const Ring& r) {
        // The point count goes in front of the points, so a point moved from the end of one ring
        // to the start of the next changes the bytes.
        out << qint32(r.size());
        for (const Point& p : r)
            out << p.x << p.y;
    };
    ring(town.border);
    for (const District& d : town.districts) {
        out << d.id << d.recordNumber << d.name << d.genitive;
        ring(d.outline);
    }
    for (const Street& s : town.streets) {
        out << s.id << s.recordNumber << s.districtId << s.villageId << s.markingId << s.marking << s.name << s.postIndex
            << s.federalCode << s.registryNumber << s.addressPrefix;
        ring(s.line);
    }
    for (const Block& b : town.blocks) {
        out << b.id << b.name;
        ring(b.outline);
    }
    for (const Lot& l : town.lots) {
        out << l.id << l.blockId << l.hasRecord;
        for (const Contour& c : l.contours) {
            out << c.positive;
            ring(c.points);
        }
        for (int id : l.contourIds)
            out << id;
        const LotRecord& r = l.record;
        out << r.address << r.date << r.number << r.districtId << r.districtName << r.area << r.executor << r.nomenclature
            << r.docs << r.neighbours << r.pz << r.info << r.blockName << r.cadastralNumber << r.target << r.customer;
        for (const Owner& o : l.owners)
            out << o.id << o.name << o.document;
    }
    for (const auto* sheets : {&town.sheets500, &town.sheets2000})
        for (const Sheet& s : *sheets)
            out << s.name << s.frame.x1 << s.frame.y1 << s.frame.x2 << s.frame.y2;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// GEOS copies of the plan, index for index: lots[k] is made from town.lots[k] and blocks[k] from
// town.blocks[k]. The tests below depend on this pairing.
struct Shapes {
    std::vector<Geos::Geometry> lots;
    std::vector<Geos::Geometry> blocks;
};

Shapes shapesOf(const Geos& geos, const Town& town)
{
    Shapes s;
    for (const Lot& lot : town.lots)
        s.lots.push_back(geos.lot(lot));
    for (const Block& block : town.blocks)
        s.blocks.push_back(geos.polygon(block.outline));
    return s;
}

// The parameter is the number of lots to build.
class TownSizes : public ::testing::TestWithParam<int> {};

TEST_P(TownSizes, HoldsExactlyTheLotsAskedFor)
{
    const Town town = buildTown(TownOptions{GetParam()});
    ASSERT_EQ(int(town.lots.size()), GetParam());
    // Ids run from 1 in the order of the vector, so the lot with id n is found at lots[n - 1].
    for (std::size_t k = 0; k < town.lots.size(); ++k)
        EXPECT_EQ(town.lots[k].id, int(k) + 1);
}

TEST_P(TownSizes, LotsLieInsideTheirBlocksAndApartFromEachOther)
{
    const Town town = buildTown(TownOptions{GetParam()});
    const Geos geos;
    const Shapes shapes = shapesOf(geos, town);
    // The tree narrows each lot's neighbours down to those whose bounding boxes meet, which spares
    // the 2500-lot town a test of every pair. It is filled completely before the first query,
    // because a GEOS STRtree takes no more items once it has been queried.
    GEOSSTRtree* tree = GEOSSTRtree_create_r(geos.handle(), 10);
    for (std::size_t k = 0; k < town.lots.size(); ++k) {
        const Lot& lot = town.lots[k];
        const GEOSGeometry* g = shapes.lots[k].get();
        // Validity comes first and ends the test on failure, since the predicates below give no
        // dependable answer for an invalid polygon.
        ASSERT_TRUE(geos.isValid(g)) << "lot " << lot.id;
        // Block ids count from 1. An id of 0 would turn into a huge index after the subtraction
        // and the cast, so the test stops before that.
        ASSERT_GE(lot.blockId, 1);
        const GEOSGeometry* block = shapes.blocks[std::size_t(lot.blockId - 1)].get();
        // Strictly inside: the block of a lot must be found without touching its border.
        EXPECT_TRUE(geos.within(g, block)) << "lot " << lot.id;
        // Within still holds for a lot that lies flush against the edge of its block. Comparing
        // the two boundaries rules that out as well.
        EXPECT_FALSE(geos.intersects(geos.boundary(g).get(), geos.boundary(block).get())) << "lot " << lot.id;
        // The item stored is the lot's index itself, cast to a pointer, not an address. Index 0 is
        // therefore stored as a null pointer, and the callback must cast it back and never
        // dereference it.
        GEOSSTRtree_insert_r(geos.handle(), tree, g, reinterpret_cast<void*>(k));
    }
    // The query takes a plain C function, so its lambda can capture nothing. Whatever it needs,
    // and the list it fills, travels through this struct as the user data pointer.
    struct Probe {
        const Geos* geos;
        const Shapes* shapes;
        std::size_t self;
        std::vector<std::size_t> overlapping;
    };
    for (std::size_t k = 0; k < town.lots.size(); ++k) {
        Probe probe{&geos, &shapes, k, {}};
        GEOSSTRtree_query_r(
            geos.handle(), tree, shapes.lots[k].get(),
            [](void* item, void* data) {
                auto* p = static_cast<Probe*>(data);
                const auto other = reinterpret_cast<std::size_t>(item);
                // A query also returns the lot itself, which is skipped. The other hits only share
                // a bounding box, so the real shapes are compared. Each pair comes up twice, once
                // from either side.
                if (other != p->self && p->geos->overlapsInArea(p->shapes->lots[p->self].get(), p->shapes->lots[other].get()))
                    p->overlapping.push_back(other);
            },
            &probe);
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(probe.overlapping.empty()) << "lot " << town.lots[k].id << " overlaps lot " << town.lots[probe.overlapping.front()].id;
    }
    GEOSSTRtree_destroy_r(geos.handle(), tree);
}

// Both tests run for each size. With 0 the loops have nothing to visit, but building the town and
// making the empty tree must still work.
INSTANTIATE_TEST_SUITE_P(DemoTown, TownSizes, ::testing::Values(0, 1, 37, 400, 2500));

TEST(TownModel, HolesLieInsideTheirLotAndSubtractFromItsArea)
{
    const Geos geos;
    // Counted so that the test can't pass merely because the town has no holes to look at.
    int holes = 0;
    for (const Lot& lot : defaultTown().lots) {
        const std::vector<Ring> rings = lot.rings();
        double expected = 0;
        for (std::size_t k = 0; k < rings.size(); ++k) {
            // Ring k belongs to contour k. A positive contour adds its area and a hole takes its
            // own away: an outer ring of 600 with a hole of 40 gives 560.
            expected += lot.contours[k].positive ? area(rings[k]) : -area(rings[k]);
            if (lot.contours[k].positive)
                continue;
            ++holes;
            const auto hole = geos.polygon(rings[k]);
            bool inside = false;
            for (std::size_t o = 0; o < rings.size(); ++o)
                if (lot.contours[o].positive) {
                    const auto outer = geos.polygon(rings[o]);
                    // A lot may have several outer contours, and one that surrounds the hole
                    // without touching it is enough.
                    inside = inside
                        || (geos.within(hole.get(), outer.get())
                            && !geos.intersects(geos.boundary(hole.get()).get(), geos.boundary(outer.get()).get()));
                }
            EXPECT_TRUE(inside) << "lot " << lot.id;
        }
        // The recorded area is held against two independent results, the signed sum of the rings
        // and the area of the GEOS shape. The second comparison allows twice the tolerance.
        if (lot.hasRecord) {
            EXPECT_NEAR(lot.record.area, expected, 0.0005) << "lot " << lot.id;
            EXPECT_NEAR(lot.record.area, geos.area(geos.lot(lot).get()), 0.001) << "lot " << lot.id;
        }
    }
    EXPECT_GT(holes, 0);
}

TEST(TownModel, HasEveryKindOfLotTheRegisterHolds)
{
    int severalContours = 0, withHole = 0, storedClosed = 0, storedOpen = 0, withoutRecord = 0, severalOwners = 0;
    for (const Lot& lot : defaultTown().lots) {
        // Starts again for each lot, so severalContours counts lots with at least two outer
        // contours. One outer contour with a hole doesn't qualify.
        int positive = 0;
        for (const Contour& c : lot.contours) {
            positive += c.positive;
            // Counts holes rather than lots: a lot with two holes adds 2. A contour counts as
            // stored closed when its last point repeats the first.
            withHole += !c.positive;
            (c.points.front() == c.points.back() ? storedClosed : storedOpen) += 1;
        }
        severalContours += positive > 1;
        withoutRecord += !lot.hasRecord;
        severalOwners += lot.owners.size() > 1;
    }
    EXPECT_GT(severalContours, 0);
    EXPECT_GT(withHole, 0);
    EXPECT_GT(storedClosed, 0);
    EXPECT_GT(storedOpen, 0);
    EXPECT_GT(withoutRecord, 0);
    EXPECT_GT(severalOwners, 0);
}

TEST(TownModel, ContoursOwnAscendingUniqueKeysAndTheLotsPolygonListsTheirStarts)
{
    std::set<int> seen;
    // Not reset between lots, so the keys must rise through the whole town. Starting from 0 also
    // makes the first key at least 1.
    int last = 0;
    for (const Lot& lot : defaultTown().lots) {
        ASSERT_EQ(lot.contourIds.size(), lot.contours.size());
        for (int id : lot.contourIds) {
            EXPECT_GT(id, last);
            last = id;
            EXPECT_TRUE(seen.insert(id).second);
        }
        // A lot with a single contour has an empty parts list. Only lots with several contours
        // list where each one starts.
        const std::vector<int> parts = lot.parts();
        if (lot.contours.size() == 1) {
            EXPECT_TRUE(parts.empty());
            continue;
        }
        ASSERT_EQ(parts.size(), lot.contours.size());
        // Running offset into the joined point list. Contours of 5, 4 and 6 points must start at
        // 0, 5 and 9, and the final 15 must equal the size of points().
        int start = 0;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            EXPECT_EQ(parts[k], start);
            EXPECT_GE(lot.contours[k].points.size(), 3u);
            start += int(lot.contours[k].points.size());
        }
        EXPECT_EQ(std::size_t(start), lot.points().size());
    }
}

TEST(TownModel, DistrictsCoverTheTownAndEverythingLiesInsideIt)
{
    const Town& town = defaultTown();
    const Geos geos;
    const auto border = geos.polygon(town.border);
    ASSERT_TRUE(geos.isValid(border.get()));
    double districts = 0;
    for (const District& d : town.districts) {
        const auto g = geos.polygon(d.outline);
        ASSERT_TRUE(geos.isValid(g.get())) << d.name.toStdString();
        EXPECT_TRUE(geos.within(g.get(), border.get()));
        // Summed for comparison with the town's own area: a gap between districts would make the
        // sum too small, an overlap too large.
        districts += geos.area(g.get());
    }
    EXPECT_NEAR(districts, geos.area(border.get()), 1e-3);
    for (const Block& b : town.blocks) {
        // Block outlines are stored closed, with the first point repeated at the end.
        EXPECT_EQ(b.outline.front(), b.outline.back());
        EXPECT_TRUE(geos.within(geos.polygon(b.outline).get(), border.get())) << b.name.toStdString();
    }
    for (const Street& s : town.streets)
        EXPECT_TRUE(geos.within(geos.line(s.line).get(), border.get())) << s.name.toStdString();
}

TEST(TownModel, KeysAndRecordNumbersOfTheReferenceData)
{
    const Town& town = defaultTown();
    ASSERT_GE(town.districts.size(), 4u);
    for (std::size_t k = 0; k < town.districts.size(); ++k)
        EXPECT_EQ(town.districts[k].recordNumber, int(k) + 1);
    // Village id 0 is put in beforehand because a street outside any village carries it. Each
    // other value must belong to a village in the list.
    std::set<int> districtIds, villageIds{0};
    for (const District& d : town.districts)
        districtIds.insert(d.id);
    for (const Village& v : town.villages)
        villageIds.insert(v.id);
    EXPECT_FALSE(town.villages.empty());
    bool inVillage = false;
    std::set<QString> names;
    for (std::size_t k = 0; k < town.streets.size(); ++k) {
        const Street& s = town.streets[k];
        EXPECT_EQ(s.recordNumber, int(k) + 1);
        EXPECT_TRUE(districtIds.count(s.districtId));
        EXPECT_TRUE(villageIds.count(s.villageId));
        EXPECT_LE(s.marking.size(), 10);
        EXPECT_LE(s.federalCode.size(), 15);
        // The marking and the name together must be unique, so two streets may share a name if
        // their markings differ.
        EXPECT_TRUE(names.insert(s.marking + s.name).second) << s.name.toStdString();
        inVillage = inVillage || s.villageId != 0;
    }
    EXPECT_TRUE(inVillage);
    std::set<QString> blockNames;
    for (const Block& b : town.blocks) {
        EXPECT_LE(b.name.size(), 30);
        EXPECT_TRUE(blockNames.insert(b.name).second);
    }
}

TEST(TownModel, RecordsNameRealStreetsTheirBlockAndTheSheetsTheyMeet)
{
    const Town& town = defaultTown();
    std::set<QString> addresses;
    for (const Lot& lot : town.lots) {
        if (!lot.hasRecord) {
            // A lot without a record must have no owners either, and the remaining checks don't
            // apply to it.
            EXPECT_TRUE(lot.owners.empty());
            continue;
        }
        const LotRecord& r = lot.record;
        bool onStreet = false;
        // The comma after the prefix keeps one street from passing for another whose name merely
        // begins the same way: "Lane 1, " doesn't match "Lane 12, 5".
        for (const Street& s : town.streets)
            onStreet = onStreet || r.address.startsWith(s.addressPrefix + QStringLiteral(", "));
        EXPECT_TRUE(onStreet) << r.address.toStdString();
        EXPECT_TRUE(addresses.insert(r.address).second) << r.address.toStdString();
        const Block& block = town.blocks[std::size_t(lot.blockId - 1)];
        EXPECT_EQ(r.blockName, block.name);
        // The cadastral number may be missing. If present, it starts with the block's name and a
        // colon.
        if (!r.cadastralNumber.isEmpty()) {
            EXPECT_TRUE(r.cadastralNumber.startsWith(block.name + QLatin1Char(':')));
        }
        // Worked out afresh from the lot's rings and the 500 sheets, so a change to the geometry
        // or the sheets must reach the record too.
        EXPECT_EQ(r.nomenclature, nomenclatureOf(lot.rings(), town.sheets500)) << lot.id;
        EXPECT_FALSE(r.nomenclature.isEmpty());
        EXPECT_TRUE(r.date.isValid());
        EXPECT_LE(r.executor.size(), 50);
        EXPECT_LE(r.cadastralNumber.size(), 50);
        EXPECT_FALSE(r.customer.isEmpty());
        EXPECT_FALSE(lot.owners.empty());
        // Id and name must match in the same district; an id from one and a name from another
        // don't count.
        bool district = false;
        for (const District& d : town.districts)
            district = district || (d.id == r.districtId && d.name == r.districtName);
        EXPECT_TRUE(district);
    }
}

TEST(TownModel, OneSeedGivesOneTownAndAnotherSeedAnother)
{
    // Builds a second town from the same options, so anything that varies between two builds in
    // one process shows up as a different digest.
    EXPECT_EQ(digest(buildTown(TownOptions{})), digest(defaultTown()));
    EXPECT_NE(digest(buildTown(TownOptions{400, 7})), digest(defaultTown()));
}

TEST(TownModel, RefusesTownsThatCannotBe)
{
    // A negative count, and a town wider than the named sheet grid.
    for (int lots : {-1, 2000000})
        EXPECT_THROW(buildTown(TownOptions{lots}), std::invalid_argument) << lots;
    EXPECT_THROW(buildTownOnParcels({}), std::invalid_argument);
    // A tiny triangle, refused for where it lies: its x of 30000 is past the 20000 that the next
    // test sets as the upper limit.
    EXPECT_THROW(buildTownOnParcels({{Ring{{30000, 0}, {30010, 0}, {30010, 10}}}}), std::invalid_argument);
}

TEST(TownModel, LargeTownsStayInsideTheNamedSheets)
{
    // Around the default place this town would reach beyond the northern row 0Ж.
    const Town town = buildTown(TownOptions{150000});
    const Box b = boundingBox(town.border);
    EXPECT_GE(b.x1, -10000);
    EXPECT_LE(b.x2, 20000);
    EXPECT_GE(b.y1, -19000);
    EXPECT_LE(b.y2, 20000);
    EXPECT_EQ(town.lots.size(), 150000u);
    EXPECT_EQ(town.districts.size(), 9u);
    EXPECT_EQ(town.villages.size(), 4u);
}

} // namespace
} // namespace demotown
