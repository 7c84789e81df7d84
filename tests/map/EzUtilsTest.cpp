// Entity and contour utilities: point lists, contour lists, part editing, layer routines and
// the marks drawn on report maps.
#include "kit/forms/core/Errors.h"
#include "kit/gis/BoxEntities.h"
#include "kit/gis/GroupEntity.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/TextEntity.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvClasses.h"
#include "map/uKvEzUtils.h"
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// A vector from shown-form pairs (X north, Y east).
gis::Vector shownVector(std::initializer_list<std::pair<double, double>> xy)
{
    gis::Vector v;
    // The pair is (north, east) while a stored point is (east, north), so the two are swapped
    // here; {-10, 0} is stored as x = 0, y = -10.
    for (const auto& [x, y] : xy)
        v.append(y, x);
    return v;
}

// Places the vertices evenly on a circle of radius 10, starting at (x + 10, y). A closed ring
// stores one vertex more than asked for: ring(0, 0, 4, true) holds 5, which is why the part
// offsets expected below run one ahead of the vertex argument.
gis::Vector ring(double x, double y, int vertices, bool closed)
{
    gis::Vector v;
    for (int i = 0; i < vertices; ++i)
        v.append(x + 10 * std::cos(2 * pi * i / vertices), y + 10 * std::sin(2 * pi * i / vertices));
    // The closing vertex is copied rather than computed at the full angle, because sin(2 * pi) is
    // not exactly 0 in floating point and the routines under test compare the two ends exactly. A
    // closed ring needs at least one vertex.
    if (closed)
        v.append(v.first());
    return v;
}

std::vector<int> numbers(const uKvEzUtils::TKvPointList& list)
{
    std::vector<int> out;
    for (const TKvContourPoint& p : list)
        out.push_back(p.Number);
    return out;
}

// A row's NextNumber is the number of the row its leg leads to; the last row wraps to the first,
// and a lone vertex has 0.
std::vector<int> nextNumbers(const uKvEzUtils::TKvPointList& list)
{
    std::vector<int> out;
    for (const TKvContourPoint& p : list)
        out.push_back(p.NextNumber);
    return out;
}

// A polygon with the given contours one after the other.
gis::Polygon polygonOf(const std::vector<gis::Vector>& contours)
{
    // Goes through SetEntityParts, so one contour leaves the parts list empty and two or more fill
    // it with start offsets.
    gis::Polygon polygon;
    SetEntityParts(polygon, contours);
    return polygon;
}

} // namespace

// The second argument is the number before the first row, so 10 numbers the rows from 11. A final
// vertex equal to the first gives no row of its own, and the row before it leads back to the
// start: 14 is followed by 11.
TEST(GetPointList, RowsLeaveOutOnlyAnExactClosingDuplicate)
{
    struct Case {
        const char* what;
        gis::Vector vector;
        int firstNumber;
        std::vector<int> numbers;
        std::vector<int> next;
    };
    // Two equal vertices count as a closed contour of one point, so row 6 leads to itself. A truly
    // single vertex leads nowhere and has 0. A last vertex 1 mm away from the first is a point in
    // its own right and keeps its row.
    const Case cases[] = {
        {"closed, 5 vertices", ring(0, 0, 4, true), 10, {11, 12, 13, 14}, {12, 13, 14, 11}},
        {"open, 4 vertices", ring(0, 0, 4, false), 0, {1, 2, 3, 4}, {2, 3, 4, 1}},
        {"last off by 1 mm", gis::Vector{{0, 0}, {10, 0}, {10, 10}, {0.001, 0}}, 0, {1, 2, 3, 4}, {2, 3, 4, 1}},
        {"two equal vertices", gis::Vector{{3, 4}, {3, 4}}, 5, {6}, {6}},
        {"one vertex", gis::Vector{{3, 4}}, 5, {6}, {0}},
        {"no vertex", gis::Vector{}, 5, {}, {}},
    };
    for (const Case& c : cases) {
        const uKvEzUtils::TKvPointList list = GetPointList(c.vector, c.firstNumber);
        EXPECT_EQ(numbers(list), c.numbers) << c.what;
        EXPECT_EQ(nextNumbers(list), c.next) << c.what;
        // Row i can be compared with vertex i because rows keep the stored order and the one
        // vertex that may be missing is at the end.
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The shown form swaps the axes.
            EXPECT_EQ(list[i].X, c.vector[int(i)].y) << c.what;
            EXPECT_EQ(list[i].Y, c.vector[int(i)].x) << c.what;
        }
        if (list.size() > 1) {
            // The last row leads back to the first vertex.
            const gis::Point& a = c.vector[int(list.size()) - 1];
            const gis::Point& b = c.vector[0];
            EXPECT_DOUBLE_EQ(list.back().Length, std::hypot(a.x - b.x, a.y - b.y)) << c.what;
        }
    }
    // With no second point there is no direction, and the angle is 0. This differs from two
    // coincident points, which give 90 degrees.
    const uKvEzUtils::TKvPointList single = GetPointList(gis::Vector{{3, 4}}, 0);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].Length, 0);
    EXPECT_EQ(single[0].Azimuth, 0);
}

TEST(GetPointList, LengthsAndDirectionalAngles)
{
    // Points given as (northing, easting): a 10 m square walked clockwise on the shown axes.
    const uKvEzUtils::TKvPointList list = GetPointList(shownVector({{0, 0}, {0, 10}, {-10, 10}, {-10, 0}}), 0);
    ASSERT_EQ(list.size(), 4u);
    // Angles grow clockwise from north: the legs run east, south, west and north. The final leg
    // from (-10, 0) back to (0, 0) gives 0, not 2 * pi.
    const double expected[] = {pi / 2, pi, 3 * pi / 2, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(list[std::size_t(i)].Length, 10) << i;
        EXPECT_NEAR(list[std::size_t(i)].Azimuth, expected[i], 1e-12) << i;
    }
    // Two coincident consecutive points: length 0, angle of 90 degrees.
    const uKvEzUtils::TKvPointList twice = GetPointList(shownVector({{0, 0}, {0, 0}, {5, 5}}), 0);
    EXPECT_EQ(twice[0].Length, 0);
    EXPECT_DOUBLE_EQ(twice[0].Azimuth, pi / 2);
    // Lengths stay unrounded while angles are taken between rounded points.
    const uKvEzUtils::TKvPointList fine = GetPointList(shownVector({{0, 0}, {0.006, 0.004}}), 0);
    EXPECT_DOUBLE_EQ(fine[0].Length, std::hypot(0.006, 0.004));
    EXPECT_DOUBLE_EQ(fine[0].Azimuth, 0);
}

TEST(PointsAzimuth, RoundsBothPointsFirst)
{
    struct Case {
        gis::Point a, b;   // shown form: x north, y east
        double expected;
    };
    // The first case rounds to (0, 0) and (0, 1), due east. In the last case both points become
    // (1.00, 1.00), so the result is the 90 degrees used for coincident points, not the south-west
    // direction of the raw values.
    const Case cases[] = {
        {{0.004, 0}, {0.004, 1}, pi / 2},
        {{5, 3}, {2, 3}, pi},
        {{0, 0}, {0.006, 0.004}, 0},          // (0.01, 0.00) after rounding: due north
        {{0, 0}, {-1, -1}, 5 * pi / 4},
        {{1.004, 1.004}, {1.001, 1.001}, pi / 2},   // equal after rounding
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PointsAzimuth(c.a, c.b), c.expected, 1e-12) << c.a.x << "," << c.a.y;
    // One rounding of 2.3449 to two decimals would give 2.34; the expected 2.35 is what rounding
    // to 2.345 and then to two decimals yields. The double nearest to 1.005 lies slightly below
    // it, yet it must still go up to 1.01.
    EXPECT_EQ(RoundPoint({1.005, 2.3449}), (gis::Point{1.01, 2.35}));
}

// Numbering continues from one contour to the next by rows, not by stored vertices. Two closed
// contours of 5 and 4 stored vertices give 1 to 4 and 5 to 7, exactly like open ones with 4 and 3.
TEST(GetContourList, NumbersRunOnForClosedAndOpenContours)
{
    struct Case {
        const char* what;
        std::vector<gis::Vector> contours;
        std::vector<std::vector<int>> numbers;
    };
    const Case cases[] = {
        {"closed 5 and 4 stored vertices", {ring(0, 0, 4, true), ring(50, 0, 3, true)}, {{1, 2, 3, 4}, {5, 6, 7}}},
        {"open 4 and 3", {ring(0, 0, 4, false), ring(50, 0, 3, false)}, {{1, 2, 3, 4}, {5, 6, 7}}},
        {"open then closed then open",
            {ring(0, 0, 3, false), ring(50, 0, 4, true), ring(100, 0, 5, false)},
            {{1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11, 12}}},
    };
    for (const Case& c : cases) {
        const uKvEzUtils::TKvContourList list = GetContourList(polygonOf(c.contours));
        // Stops the test on a wrong contour count, since the loop below indexes the expected
        // numbers by the contours found.
        ASSERT_EQ(list.size(), c.numbers.size()) << c.what;
        for (std::size_t j = 0; j < list.size(); ++j) {
            EXPECT_EQ(numbers(list[j]), c.numbers[j]) << c.what << " contour " << j;
            // The last point of each contour leads back to that contour's first.
            EXPECT_EQ(list[j].back().NextNumber, c.numbers[j].front()) << c.what;
        }
    }
}

TEST(GetContourList, OneContourWithoutPartsList)
{
    // A polygon built straight from a vector has an empty parts list, which still means one
    // contour. Even a polygon without points yields one list, so a caller has to look inside it to
    // find out whether there are rows.
    gis::Polygon lot(ring(0, 0, 4, true));
    const uKvEzUtils::TKvContourList list = GetContourList(lot);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(numbers(list[0]), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(GetContourList(gis::Polygon()).size(), 1u);   // one empty list
    EXPECT_TRUE(GetContourList(gis::Polygon())[0].empty());

    TEzCadastralBlockEntity block(ring(0, 0, 5, true));
    EXPECT_EQ(numbers(GetContourList(block).at(0)), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(EntityParts, PartVectorsAndPartEntities)
{
    RegisterKvEntityKinds();
    const gis::Polygon lot = polygonOf({ring(0, 0, 4, true), ring(50, 0, 3, true), ring(100, 0, 5, false)});
    // The part comes back as stored, closing vertex included. An index out of range gives an empty
    // result here, whereas GetPartEntity throws for it.
    EXPECT_EQ(GetPartVector(lot, 1), ring(50, 0, 3, true));
    for (const int bad : {-1, 3, 100})
        EXPECT_FALSE(GetPartVector(lot, bad)) << bad;

    const std::unique_ptr<gis::Entity> part = GetPartEntity(lot, 2);
    // Guards the static casts below, which would be undefined behaviour on another kind of entity.
    ASSERT_EQ(part->kind(), gis::Kind::Polygon);
    EXPECT_EQ(static_cast<gis::Polygon&>(*part).points(), ring(100, 0, 5, false));
    EXPECT_TRUE(static_cast<gis::Polygon&>(*part).parts().empty());
    EXPECT_THROW(GetPartEntity(lot, 3), std::out_of_range);

    TEzCadastralBlockEntity block(ring(0, 0, 4, true));
    // The part of a cadastral block has to keep the block's own class rather than turn into a
    // plain polygon.
    const std::unique_ptr<gis::Entity> blockPart = GetPartEntity(block, 0);
    ASSERT_TRUE(dynamic_cast<TEzCadastralBlockEntity*>(blockPart.get()));

    // Other kinds give their drawing outline as their one contour.
    const gis::Rectangle rectangle({0, 0}, {4, 2});
    // The outline has the four corners without a closing vertex. Index 0 is therefore valid for
    // the vector, while building an entity from it fails on the kind with invalid_argument, not on
    // the index with out_of_range.
    EXPECT_EQ(GetPartVector(rectangle, 0), (gis::Vector{{0, 0}, {4, 0}, {4, 2}, {0, 2}}));
    EXPECT_FALSE(GetPartVector(rectangle, 1));
    EXPECT_THROW(GetPartEntity(rectangle, 0), std::invalid_argument);
    EXPECT_THROW(GetPartEntity(gis::TrueTypeText({0, 0}, 5, QStringLiteral("T")), 0), std::invalid_argument);
}

TEST(EntityParts, SetAndAddBuildThePartsList)
{
    struct Case {
        const char* what;
        std::vector<gis::Vector> contours;
        gis::Parts parts;
        int vertices;
    };
    // Parts hold the offset at which each contour starts in the shared vertex vector. For three
    // contours storing 4, 5 and 4 vertices these are 0, 4 and 9, with 13 vertices in all. One
    // contour needs no list.
    const Case cases[] = {
        {"one contour", {ring(0, 0, 4, true)}, {}, 5},
        {"two contours", {ring(0, 0, 4, true), ring(50, 0, 3, false)}, {0, 5}, 8},
        {"three contours", {ring(0, 0, 3, true), ring(50, 0, 4, true), ring(9, 9, 3, true)}, {0, 4, 9}, 13},
    };
    for (const Case& c : cases) {
        // Starts from other points and a parts list of its own, so anything left over from the old
        // geometry would show in the comparison.
        gis::Polygon polygon(ring(7, 7, 6, false));
        polygon.setParts({0, 2});
        SetEntityParts(polygon, c.contours);
        EXPECT_EQ(polygon.parts(), c.parts) << c.what;
        EXPECT_EQ(polygon.points().count(), c.vertices) << c.what;
    }

    gis::Polygon untouched(ring(0, 0, 4, true));
    untouched.setParts({0});
    // An empty contour list changes nothing: the points stay, and so does a parts list of {0},
    // which is not reduced to an empty one.
    SetEntityParts(untouched, {});
    EXPECT_EQ(untouched.points(), ring(0, 0, 4, true));
    EXPECT_EQ(untouched.parts(), (gis::Parts{0}));

    // The lot starts without a parts list, so the first addition has to enter offset 0 for the
    // existing contour as well as 5 for the new one. The next contour starts at 5 + 4 = 9.
    gis::Polygon lot(ring(0, 0, 4, true));
    AddEntityPart(lot, ring(50, 0, 3, true));
    EXPECT_EQ(lot.parts(), (gis::Parts{0, 5}));
    AddEntityPart(lot, ring(90, 0, 3, false));
    EXPECT_EQ(lot.parts(), (gis::Parts{0, 5, 9}));
    EXPECT_EQ(lot.points().count(), 12);
    EXPECT_EQ(GetPartVector(lot, 2), ring(90, 0, 3, false));
    EXPECT_DOUBLE_EQ(lot.extent().x2, 100);   // the extent follows the new points
}

TEST(EntityParts, DeleteAndReplaceContours)
{
    const std::vector<gis::Vector> three = {ring(0, 0, 3, true), ring(50, 0, 4, true), ring(90, 0, 3, true)};
    struct Case {
        const char* what;
        std::vector<gis::Vector> contours;
        int deleted;
        std::vector<gis::Vector> left;
        gis::Parts parts;
    };
    // Offsets after the deleted contour move down by its vertex count: without the middle 5
    // vertices the third contour starts at 9 - 5 = 4. When one contour is left the list is
    // emptied, and a sole contour is not deleted at all.
    const Case cases[] = {
        {"middle of three", three, 1, {three[0], three[2]}, {0, 4}},
        {"first of three", three, 0, {three[1], three[2]}, {0, 5}},
        {"last of two", {three[0], three[1]}, 1, {three[0]}, {}},
        {"first of two", {three[0], three[1]}, 0, {three[1]}, {}},
        {"the only one", {three[1]}, 0, {three[1]}, {}},
    };
    for (const Case& c : cases) {
        gis::Polygon polygon = polygonOf(c.contours);
        DeleteEntityPart(polygon, c.deleted);
        EXPECT_EQ(polygon.parts(), c.parts) << c.what;
        // The expected points are the remaining contours joined in order, closing vertices
        // included.
        gis::Vector all;
        for (const gis::Vector& v : c.left)
            all.append(v);
        EXPECT_EQ(polygon.points(), all) << c.what;
    }

    gis::Polygon polygon = polygonOf(three);
    EXPECT_EQ(polygon.parts(), (gis::Parts{0, 4, 9}));
    EXPECT_EQ(polygon.points().count(), 13);
    // The new contour stores 7 vertices in place of 5, so the third contour's offset grows from 9
    // to 11 while its points stay the same.
    ReplaceEntityPart(polygon, 1, ring(50, 0, 6, true));
    EXPECT_EQ(polygon.parts(), (gis::Parts{0, 4, 11}));
    EXPECT_EQ(GetPartVector(polygon, 1), ring(50, 0, 6, true));
    EXPECT_EQ(GetPartVector(polygon, 2), three[2]);
}

// Deleting and replacing check the index before they touch the entity, so a refused call leaves
// points and offsets as they were. The valid range is 0 to the contour count less one.
TEST(EntityParts, AnInvalidContourIndexAbortsSilently)
{
    gis::Polygon polygon = polygonOf({ring(0, 0, 3, true), ring(50, 0, 4, true)});
    const gis::Vector points = polygon.points();
    for (const int bad : {-1, 2, 7}) {
        try {
            DeleteEntityPart(polygon, bad);
            ADD_FAILURE() << "no abort for " << bad;
        } catch (const forms::SilentAbort& abort) {
            EXPECT_EQ(abort.message(), QStringLiteral("Неверный индекс части объекта!"));
        }
        EXPECT_THROW(ReplaceEntityPart(polygon, bad, ring(0, 0, 3, true)), forms::SilentAbort);
        EXPECT_EQ(polygon.points(), points);
        EXPECT_EQ(polygon.parts(), (gis::Parts{0, 4}));
    }
    // A polygon without points has no contour to delete, so even index 0 aborts, unlike index 0 of
    // a sole contour, which is accepted and ignored.
    gis::Polygon empty;
    EXPECT_THROW(DeleteEntityPart(empty, 0), forms::SilentAbort);
}

TEST(CloseContour, AppendsTheFirstVertexOnlyWhenMissing)
{
    struct Case {
        const char* what;
        gis::Vector before;
        gis::Vector after;
    };
    // The ends are compared exactly, so a last vertex 1 mm away still gets a closing one after it.
    // A single vertex is its own first and last and is not doubled, and a second call on a closed
    // contour adds nothing.
    const Case cases[] = {
        {"open", gis::Vector{{0, 0}, {1, 0}, {1, 1}}, gis::Vector{{0, 0}, {1, 0}, {1, 1}, {0, 0}}},
        {"closed", gis::Vector{{0, 0}, {1, 0}, {1, 1}, {0, 0}}, gis::Vector{{0, 0}, {1, 0}, {1, 1}, {0, 0}}},
        {"off by 1 mm", gis::Vector{{0, 0}, {1, 0}, {0.001, 0}}, gis::Vector{{0, 0}, {1, 0}, {0.001, 0}, {0, 0}}},
        {"one vertex", gis::Vector{{2, 3}}, gis::Vector{{2, 3}}},
        {"empty", gis::Vector{}, gis::Vector{}},
    };
    for (const Case& c : cases) {
        TEzCadastralBlockEntity block(c.before);
        CloseContour(block);
        EXPECT_EQ(block.points(), c.after) << c.what;
    }
}

TEST(LayerRoutines, ClearLayerDeletesEveryRecordAndPacksOnRequest)
{
    for (const bool pack : {false, true}) {
        TKvGIS map;
        gis::Layer* layer = map.createLayer(QStringLiteral("LOTS"), gis::LayerKind::Primary);
        for (int i = 0; i < 4; ++i)
            layer->add(gis::Polygon(ring(i * 30, 0, 4, true)));
        // One record is already deleted beforehand, so clearing also has to cope with a gap among
        // the live records.
        layer->remove(2);
        ClearLayer(*layer, pack);
        EXPECT_EQ(layer->liveCount(), 0) << pack;
        // Without packing the 4 deleted records keep their places and the next addition is number
        // 5. Packing drops them, and numbering starts again from 1.
        EXPECT_EQ(layer->recordCount(), pack ? 0 : 4) << pack;
        EXPECT_EQ(layer->add(gis::Polygon(ring(0, 0, 3, true))), pack ? 1 : 5);
    }
}

TEST(LayerRoutines, AddCrossAddsTwoStrokes)
{
    TKvGIS map;
    gis::Layer* layer = map.createLayer(QStringLiteral("REPORT"), gis::LayerKind::Primary);
    layer->add(gis::Polygon(ring(0, 0, 3, true)));
    // The result is the number of the new record; 1 is taken by the polygon added above.
    const int recNo = AddCross(*layer, 100, 200, 5);
    EXPECT_EQ(recNo, 2);
    const std::unique_ptr<gis::Entity> cross = layer->loadEntity(recNo);
    ASSERT_EQ(cross->kind(), gis::Kind::Polyline);
    const auto& line = static_cast<const gis::Polyline&>(*cross);
    // The size is the half length of a stroke: 100 ± 5 across and 200 ± 5 up. Both strokes share
    // one polyline, and the parts offset 2 keeps (95, 200) from being joined to (100, 205).
    EXPECT_EQ(line.points(), (gis::Vector{{105, 200}, {95, 200}, {100, 205}, {100, 195}}));
    EXPECT_EQ(line.parts(), (gis::Parts{0, 2}));
    EXPECT_EQ(layer->recordExtent(recNo), gis::Box(95, 195, 105, 205));
    EXPECT_EQ(AddCross(*layer, 0, 0, 1), 3);
}

TEST(LayerRoutines, SetEntityPenColorColoursLinesPolygonsAndGroupMembers)
{
    // Red is in the low byte of a colour value.
    constexpr gis::Colour red = 0x0000FF;
    gis::GroupEntity group;
    group.add(std::make_unique<gis::Polyline>(gis::Vector{{0, 0}, {1, 1}}));
    auto inner = std::make_unique<gis::GroupEntity>();
    inner->add(std::make_unique<gis::Polygon>(ring(0, 0, 3, true)));
    inner->add(std::make_unique<gis::Rectangle>(gis::Point{0, 0}, gis::Point{1, 1}));
    // The inner group now belongs to the outer one, so it is reached through member(1) below.
    // Colouring has to descend through both levels to get to the polygon.
    group.add(std::move(inner));
    SetEntityPenColor(group, red);
    EXPECT_EQ(group.member(0).penIfAny()->colour, red);
    auto& nested = static_cast<gis::GroupEntity&>(group.member(1));
    EXPECT_EQ(nested.member(0).penIfAny()->colour, red);
    EXPECT_EQ(nested.member(1).penIfAny()->colour, 0u);   // rectangles keep their pen

    TEzCadastralBlockEntity block(ring(0, 0, 3, true));
    SetEntityPenColor(block, red);
    // A block keeps its pen although it holds a contour just as a polygon does, because the choice
    // goes by entity kind.
    EXPECT_EQ(block.pen().colour, 0u);   // only kinds 3, 4 and 14
    gis::TrueTypeText text({0, 0}, 5, QStringLiteral("T"));
    SetEntityPenColor(text, red);
    EXPECT_EQ(text.font().colour(), 0u);
}

TEST(LayerRoutines, AddVertexSquaresPutsASquareOnEveryVertex)
{
    constexpr gis::Colour green = 0x008000;
    gis::EntityList list;
    // An entry already in the list shows that squares are appended: they take indexes 1 to 3.
    list.add(std::make_unique<gis::Polyline>());
    const gis::Polygon triangle(gis::Vector{{0, 0}, {10, 0}, {0, 10}});
    // The size is the full side, so a square reaches 1 unit each way from its vertex. The 3
    // returned is both the number of squares and the index of the last one here; an outline
    // without vertices returns -1 and adds nothing.
    EXPECT_EQ(AddVertexSquares(list, triangle, green, 2), 3);
    ASSERT_EQ(list.count(), 4);
    const auto& first = static_cast<const gis::Polygon&>(list.at(1));
    EXPECT_EQ(first.points(), (gis::Vector{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {1, 1}}));
    EXPECT_EQ(first.pen().colour, green);
    EXPECT_EQ(list.at(3).extent(), gis::Box(-1, 9, 1, 11));
    EXPECT_EQ(AddVertexSquares(list, gis::Polygon(), green, 2), -1);
    EXPECT_EQ(list.count(), 4);
}

TEST(LayerRoutines, UnionBoxAndTextExtents)
{
    struct Case {
        gis::Box a, b, expected;
    };
    // A default box is empty and adds nothing to a union. Taken as a point at the origin it would
    // stretch the third result to (0, 0, 2, 2). Each pair is tried both ways round, since the
    // order must not matter.
    const Case cases[] = {
        {gis::Box(0, 0, 1, 1), gis::Box(2, -1, 3, 0.5), gis::Box(0, -1, 3, 1)},
        {gis::Box(0, 0, 5, 5), gis::Box(1, 1, 2, 2), gis::Box(0, 0, 5, 5)},
        {gis::Box(), gis::Box(1, 1, 2, 2), gis::Box(1, 1, 2, 2)},
        {gis::Box(), gis::Box(), gis::Box()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnionBox(c.a, c.b), c.expected);
        EXPECT_EQ(UnionBox(c.b, c.a), c.expected);
    }
    EXPECT_TRUE(UnionBox(gis::Box(), gis::Box()).isEmpty());

    gis::TrueTypeText text({10, 20}, 5, QStringLiteral("Текст"));
    EXPECT_DOUBLE_EQ(TrueTypeTextWidth(text), text.blockWidth());
    EXPECT_DOUBLE_EQ(TrueTypeTextHeight(text), text.blockHeight());
    // After a quarter turn the extents swap: the width on the map is the height of the text block.
    // The tolerance is needed because cos(pi / 2) is not exactly 0 in floating point.
    text.setAngle(pi / 2);
    EXPECT_NEAR(TrueTypeTextWidth(text), text.blockHeight(), 1e-9);
    EXPECT_NEAR(TrueTypeTextHeight(text), text.blockWidth(), 1e-9);
}
