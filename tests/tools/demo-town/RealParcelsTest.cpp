// Reading parcel files, checked on small files of the test's own and on the real cadastre
// kept outside the project (skipped when it is absent).
#include "tests/tools/demo-town/GeosShapes.h"
#include "tools/demo-town/RealParcels.h"
#include "tools/demo-town/TownModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace demotown {
namespace {

// The test bodies hold rows only; written() puts this line before them.
const QByteArray Header = "parcel_id;ring_index;vertex_index;x_east_m;y_north_m\n";

// Each call replaces the same parcels.csv, so a path from an earlier call then leads to the new
// rows. The file is closed on return, before the reader opens it.
QString written(const QTemporaryDir& dir, const QByteArray& body)
{
    const QString path = dir.filePath(QStringLiteral("parcels.csv"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(Header + body);
    return path;
}

TEST(RealParcels, RefusesMalformedFiles)
{
    struct Case {
        const char* what;
        const char* body;
    };
    // Vertex and ring numbers must start at 0 and rise by one. "inf" has a case of its own because
    // Qt converts it to a double without an error, so a check for numbers alone would let it
    // through.
    const Case cases[] = {
        {"no parcels", ""},
        {"four fields", "A;0;0;1\n"},
        {"not a number", "A;0;0;1;y\n"},
        {"not finite", "A;0;0;inf;1\n"},
        {"starts inside a ring", "A;0;1;0;0\n"},
        {"vertex skipped", "A;0;0;0;0\nA;0;2;1;1\n"},
        {"ring skipped", "A;0;0;0;0\nA;0;1;1;0\nA;0;2;1;1\nA;2;0;0;0\n"},
        {"ring of two vertices", "A;0;0;0;0\nA;0;1;1;0\n"},
    };
    const QTemporaryDir dir;
    for (const Case& c : cases)
        EXPECT_THROW(readParcels(written(dir, c.body)), std::runtime_error) << c.what;
}

TEST(RealParcels, ReadsRingsInOrderAndRepeatsTheSetInTiles)
{
    const QTemporaryDir dir;
    const QString path = written(dir, "A;0;0;0;0\nA;0;1;10;0\nA;0;2;10;10\nA;1;0;2;2\nA;1;1;2;4\nA;1;2;4;4\n"
                                      "B;0;0;20;0\nB;0;1;30;0\nB;0;2;30;10\n");
    // The reader takes the folder here and the file's own path below.
    const auto parcels = readParcels(dir.path());
    ASSERT_EQ(parcels.size(), 2u);
    EXPECT_EQ(parcels[0].size(), 2u);
    EXPECT_EQ(parcels[0][1][2], (Point{4, 4}));
    EXPECT_EQ(readParcels(path, 1).size(), 1u);
    // The set has two parcels, so seven need four tiles: 2 + 2 + 2 + 1.
    const auto tiled = readParcels(path, 7);
    ASSERT_EQ(tiled.size(), 7u);
    // Four tiles of the set, no two of them on the same place.
    std::vector<Point> firsts;
    // Even places hold the copies of parcel A, at 0, 2, 4 and 6.
    for (std::size_t k = 0; k < tiled.size(); k += 2)
        firsts.push_back(tiled[k][0][0]);
    for (std::size_t a = 0; a < firsts.size(); ++a)
        for (std::size_t b = a + 1; b < firsts.size(); ++b)
            EXPECT_FALSE(firsts[a] == firsts[b]);
    // A tile is moved but not scaled: the first edge of A is still 10 long in the second tile.
    EXPECT_EQ(tiled[2][0][1].x - tiled[2][0][0].x, 10);
}

QString realCadastre()
{
    return QStringLiteral(KV_REAL_CADASTRE);
}

TEST(RealParcels, TheRealCadastreMakesATownAroundItsParcels)
{
    if (!QFile::exists(realCadastre() + QStringLiteral("/parcels.csv")))
        GTEST_SKIP() << "the real cadastre is not at " << realCadastre().toStdString();
    const auto parcels = readParcels(realCadastre());
    std::size_t vertices = 0, rings = 0, withHoles = 0;
    for (const auto& p : parcels) {
        rings += p.size();
        // The comparison adds 0 or 1. The totals below agree with each other: 6823 rings are 6821
        // outer ones and one hole in each of two parcels.
        withHoles += p.size() > 1;
        for (const Ring& r : p)
            vertices += r.size();
    }
    EXPECT_EQ(parcels.size(), 6821u);
    EXPECT_EQ(rings, 6823u);
    EXPECT_EQ(vertices, 79820u);
    EXPECT_EQ(withHoles, 2u);

    // Areas as the attributes file computed them from the coordinates before rounding.
    QFile attributes(realCadastre() + QStringLiteral("/parcels_attributes.csv"));
    ASSERT_TRUE(attributes.open(QIODevice::ReadOnly));
    std::vector<double> areas;
    // The heading line is dropped, and the area is the fifth field. Areas are matched to lots by
    // position, so both files must list the parcels in the same order.
    attributes.readLine();
    while (!attributes.atEnd())
        areas.push_back(attributes.readLine().split(';').value(4).toDouble());
    ASSERT_EQ(areas.size(), parcels.size());

    const Town town = buildTownOnParcels(parcels);
    ASSERT_EQ(town.lots.size(), parcels.size());
    const test::Geos geos;
    const auto border = geos.polygon(town.border);
    int recorded = 0;
    for (std::size_t k = 0; k < town.lots.size(); ++k) {
        const Lot& lot = town.lots[k];
        // The first contour is enough here, as holes lie inside it.
        EXPECT_TRUE(geos.within(geos.polygon(lot.contours.front().points).get(), border.get())) << k;
        // The tolerance grows with the lot, since rounding the coordinates shifts a larger area by
        // more: an area of 10000 may differ by 0.15 + 0.1 = 0.25.
        EXPECT_NEAR(lotArea(lot), areas[k], 0.15 + 1e-5 * areas[k]) << k;
        if (!lot.hasRecord)
            continue;
        ++recorded;
        EXPECT_FALSE(lot.record.nomenclature.isEmpty()) << k;
        // Block ids count from 1, so block 1 is blocks[0].
        EXPECT_EQ(lot.record.blockName, town.blocks[std::size_t(lot.blockId - 1)].name);
    }
    // Integer arithmetic gives 6821 * 9 / 10 = 6138, so at least 6139 lots need a record.
    EXPECT_GT(recorded, int(parcels.size()) * 9 / 10);
}

} // namespace
} // namespace demotown
