// Sheet names of the town's grids, checked against the way the map reads a sheet's place
// from its name.
#include "tests/tools/demo-town/SheetParse.h"
#include "tools/demo-town/SheetNames.h"
#include "tools/demo-town/TownModel.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace demotown {
namespace {

using test::Corner;

std::optional<Corner> parse500(const QString& name)
{
    return test::parseSheet500(name);
}

TEST(SheetNames, NamesOfKnownCorners)
{
    struct Case {
        double east;
        double north;
        const char* name;
    };
    // Names count sheets from the north-west, four to a row. "Б-XII-6" is row 12 and column 12,
    // whose square starts at east 12 * 1000 - 11000 = 1000 and north 12000. Sheet 6 is the second
    // in the second row, which gives 1250 and 11750.
    const Case cases[] = {
        {1500, 12000, "Б-XII-3"},   {1250, 11750, "Б-XII-6"},  {-9250, 13250, "0А-I-16"},
        {-1000, -14000, "Я-X-1"},   {-1000, -18000, "0Ш-X-1"}, {-7000, 14000, "0А-IV-1"},
        {19750, -14750, "Я-XXX-16"}, {8000, 20000, "0Ж-XIX-1"}, {3750, 500, "Н-XIV-12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sheet500Name(c.east, c.north), QString::fromUtf8(c.name)) << c.name;
        const std::optional<Corner> back = parse500(QString::fromUtf8(c.name));
        ASSERT_TRUE(back) << c.name;
        // Corners are multiples of 250, so the conversion to int loses nothing.
        EXPECT_EQ(back->east, int(c.east)) << c.name;
        EXPECT_EQ(back->north, int(c.north)) << c.name;
    }
}

// A 1:2000 sheet and the first 1:500 sheet in it share their north-west corner, so the same
// coordinates must give the same name, with "-1" added for the smaller sheet.
TEST(SheetNames, SheetsOf2000AreTheirFirstSheetsWithoutNumber)
{
    struct Case {
        double east;
        double north;
        const char* name;
    };
    const Case cases[] = {{1000, 12000, "Б-XII"}, {-7000, 14000, "0А-IV"}, {18000, -17000, "0Щ-XXIX"}};
    for (const Case& c : cases) {
        EXPECT_EQ(sheet2000Name(c.east, c.north), QString::fromUtf8(c.name));
        EXPECT_EQ(sheet500Name(c.east, c.north), QString::fromUtf8(c.name) + QStringLiteral("-1"));
    }
}

TEST(SheetNames, CornersOutsideTheNamedGridAreRefused)
{
    struct Case {
        double east;
        double north;
    };
    // East -11000 would be column 0, which has no Roman numeral, and 20000 would be column 31, one
    // past XXX. The next two lie one row beyond the northern and southern ends. The last is inside
    // the grid, but 1100 is no multiple of 250.
    const Case cases[] = {{-11000, 1000}, {20000, 1000}, {1000, 21000}, {1000, -19000}, {1100, 1000}};
    for (const Case& c : cases)
        EXPECT_THROW(sheet500Name(c.east, c.north), std::out_of_range) << c.east << " " << c.north;
}

TEST(SheetNames, EveryGridSheetOfTheTownSitsWhereItsNameSays)
{
    const Town town = buildTown(TownOptions{});
    ASSERT_FALSE(town.sheets500.empty());
    ASSERT_FALSE(town.sheets2000.empty());
    for (const Sheet& s : town.sheets500) {
        const std::optional<Corner> c = parse500(s.name);
        ASSERT_TRUE(c) << s.name.toStdString();
        // The name gives the north-west corner, so the frame runs east and south from it:
        // "Б-XII-7" has its corner at 1500, 11750 and the frame 1500, 11500, 1750, 11750.
        EXPECT_EQ(s.frame, (Box{double(c->east), double(c->north) - 250, double(c->east) + 250, double(c->north)}))
            << s.name.toStdString();
    }
    for (const Sheet& s : town.sheets2000) {
        const std::optional<Corner> c = test::parseSheet2000(s.name);
        ASSERT_TRUE(c) << s.name.toStdString();
        EXPECT_EQ(s.frame, (Box{double(c->east), double(c->north) - 1000, double(c->east) + 1000, double(c->north)}));
    }
    // The default town holds the sheet the pickers show as their example.
    bool found = false;
    for (const Sheet& s : town.sheets500)
        found = found || s.name == QStringLiteral("Б-XII-7");
    EXPECT_TRUE(found);
}

TEST(SheetNames, RecordOrderRunsByRowsFromTheNorth)
{
    const Town town = buildTown(TownOptions{});
    // The comparison is strict, so two sheets with the same frame fail as well as two in the wrong
    // order. Within a row the sheets run from west to east.
    for (std::size_t k = 1; k < town.sheets500.size(); ++k) {
        const Box& a = town.sheets500[k - 1].frame;
        const Box& b = town.sheets500[k].frame;
        EXPECT_TRUE(a.y2 > b.y2 || (a.y2 == b.y2 && a.x1 < b.x1)) << k;
    }
}

} // namespace
} // namespace demotown
