// How the main map paints lots and streets around the selection.
#include "kit/gis/GroupEntity.h"
#include "kit/gis/Map.h"
#include "kit/gis/MapRenderer.h"
#include "kit/gis/PolyEntities.h"
#include "map/uKvEzUtils.h"
#include "ui/uKvGISViewPaint.h"
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr gis::Colour red = 0x0000FF, green = 0x008000, white = 0xFFFFFF, grey = 0x666666;

gis::Vector square(double x, double y, double side)
{
    return gis::Vector{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

// A lot of three square contours of 4 vertices each: at x = 0, 20 and 40, side 10.
gis::Polygon threeContourLot()
{
    gis::Polygon lot(square(0, 0, 10));
    AddEntityPart(lot, square(20, 0, 10));
    AddEntityPart(lot, square(40, 0, 10));
    lot.pen().colour = 0x123456;
    lot.pen().style = 2;
    return lot;
}

const gis::Pen& penOf(const gis::Entity& entity) { return *entity.penIfAny(); }

struct Extra {
    int vertices;
    gis::Colour colour;
    std::uint8_t style;
};

std::vector<Extra> describe(const gis::EntityList& extras)
{
    std::vector<Extra> out;
    for (const auto& entity : extras) {
        const auto& polygon = dynamic_cast<const gis::Polygon&>(*entity);
        out.push_back({polygon.points().count(), polygon.pen().colour, polygon.pen().style});
    }
    return out;
}

TEST(SelectionPaint, HighlightedLotAndItsContours)
{
    struct Case {
        const char* what;
        int contour;                 // selected contour node, -1 for the lot node
        bool single;                 // a lot of one contour
        gis::Colour lotColour;
        std::uint8_t lotStyle;
        std::vector<Extra> extras;   // in order; squares are 5-point closed polygons
    };
    const Extra redSquare{5, red, 1}, greenSquare{5, green, 1};
    const Case cases[] = {
        {"second of three contours", 2, false, white, 1,
         {{4, red, 4}, redSquare, redSquare, redSquare, redSquare, {8, green, 4}, greenSquare, greenSquare,
          greenSquare, greenSquare, greenSquare, greenSquare, greenSquare, greenSquare}},
        {"the only contour", 1, true, 0x123456, 2, {{4, red, 4}, redSquare, redSquare, redSquare, redSquare}},
        {"lot node of a single lot", -1, true, red, 4, {redSquare, redSquare, redSquare, redSquare}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gis::Polygon lot = c.single ? gis::Polygon(square(0, 0, 10)) : threeContourLot();
        lot.pen().colour = 0x123456;
        lot.pen().style = 2;
        TKvSelectionPaint state;
        state.HighlightOn = true;
        state.HighlightRecNo = 7;
        state.ContourNumber = c.contour;
        state.ScaleValue = 40;
        gis::EntityList extras;
        EXPECT_TRUE(KvPaintSelection(state, QStringLiteral("LOTS"), 7, lot, extras));
        EXPECT_EQ(penOf(lot).colour, c.lotColour);
        EXPECT_EQ(penOf(lot).style, c.lotStyle);
        const std::vector<Extra> got = describe(extras);
        ASSERT_EQ(got.size(), c.extras.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].vertices, c.extras[i].vertices) << i;
            EXPECT_EQ(got[i].colour, c.extras[i].colour) << i;
            EXPECT_EQ(got[i].style, c.extras[i].style) << i;
        }
        // Vertex squares have the side s * 5 / 100 of the view's scale value s.
        const gis::Box box = extras.at(int(extras.count()) - 1).extent();
        EXPECT_DOUBLE_EQ(box.x2 - box.x1, 2.0);
    }
}

TEST(SelectionPaint, TheSelectedContourIsTheOneNamedAndTheRestKeepsTheOthers)
{
    gis::Polygon lot = threeContourLot();
    TKvSelectionPaint state{true, 3, 2, 40, false, 0};
    gis::EntityList extras;
    KvPaintSelection(state, QStringLiteral("LOTS"), 3, lot, extras);
    const auto& selected = dynamic_cast<const gis::Polygon&>(extras.at(0));
    EXPECT_EQ(selected.extent().x1, 20);
    EXPECT_EQ(selected.extent().x2, 30);
    const auto& rest = dynamic_cast<const gis::Polygon&>(extras.at(5));
    EXPECT_EQ(rest.outlines().size(), 2u);
    EXPECT_EQ(rest.outlines()[0].first().x, 0);
    EXPECT_EQ(rest.outlines()[1].first().x, 40);
}

TEST(SelectionPaint, OtherLotsStreetsAndLayers)
{
    struct Case {
        const char* layer;
        int recNo;
        gis::Colour colour;
        std::uint8_t style;
    };
    const Case cases[] = {
        {"LOTS", 8, green, 1},         // not the highlighted lot
        {"STREETS", 4, red, 2},        // the selected street keeps its style
        {"STREETS", 5, grey, 2},
        {"CITYWARDS", 7, 0x123456, 2}, // other layers are left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " " + std::to_string(c.recNo));
        gis::Polyline street(gis::Vector{{0, 0}, {10, 0}});
        gis::Polygon lot(square(0, 0, 10));
        gis::Entity& entity = QString::fromLatin1(c.layer) == QLatin1String("STREETS")
            ? static_cast<gis::Entity&>(street) : static_cast<gis::Entity&>(lot);
        entity.penIfAny()->colour = 0x123456;
        entity.penIfAny()->style = 2;
        TKvSelectionPaint state{true, 7, -1, 40, true, 4};
        gis::EntityList extras;
        EXPECT_TRUE(KvPaintSelection(state, QString::fromLatin1(c.layer), c.recNo, entity, extras));
        EXPECT_EQ(penOf(entity).colour, c.colour);
        EXPECT_EQ(penOf(entity).style, c.style);
        EXPECT_TRUE(extras.isEmpty());
    }
    // A street made of several lines takes the colour in every member.
    gis::GroupEntity group;
    group.add(std::make_unique<gis::Polyline>(gis::Vector{{0, 0}, {1, 1}}));
    group.add(std::make_unique<gis::Polyline>(gis::Vector{{1, 1}, {2, 0}}));
    gis::EntityList extras;
    KvPaintSelection(TKvSelectionPaint{false, 0, -1, 40, true, 4}, QStringLiteral("STREETS"), 4, group, extras);
    for (int i = 0; i < group.count(); ++i)
        EXPECT_EQ(penOf(group.member(i)).colour, red);
    // Without a highlighted lot every lot is drawn green.
    gis::Polygon lot(square(0, 0, 10));
    KvPaintSelection(TKvSelectionPaint{false, 7, 2, 40, false, 0}, QStringLiteral("LOTS"), 7, lot, extras);
    EXPECT_EQ(penOf(lot).colour, green);
    EXPECT_TRUE(extras.isEmpty());
}

// Through the map's hook and the renderer: the vertex squares of contour 2 come out red, those
// of contours 1 and 3 green, and the layer's own entity is untouched.
TEST(SelectionPaint, DrawnThroughTheMapHook)
{
    gis::Map map;
    gis::Layer* lots = map.createLayer(QStringLiteral("LOTS"), gis::LayerKind::Secondary);
    const int recNo = lots->add(threeContourLot());
    const TKvSelectionPaint state{true, recNo, 2, 40, false, 0};
    map.beforePaintEntity = [&state](const QString& layer, int n, gis::Entity& entity, gis::EntityList& extras) {
        return KvPaintSelection(state, layer, n, entity, extras);
    };
    QImage image(600, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // 10 pixels per metre, map (-5, 15) at the top-left corner.
        const gis::ViewTransform transform(-5, 15, 0.1);
        gis::MapRenderer::render(painter, map, transform, QRectF(image.rect()));
    }
    // Around the left edge of the vertex square at (x, y), 1 metre left of the vertex, some
    // pixel has the colour and none the other one.
    const auto drawnIn = [&image](double x, double y, bool wantRed) {
        const QPoint at(int((x - 1 + 5) * 10), int((15 - y) * 10));
        bool redSeen = false, greenSeen = false;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) {
                const QColor c = image.pixelColor(at + QPoint(dx, dy));
                redSeen |= c.red() > 150 && c.green() < 100 && c.blue() < 100;
                greenSeen |= c.green() > 60 && c.red() < 80 && c.blue() < 80;
            }
        return wantRed ? redSeen && !greenSeen : greenSeen && !redSeen;
    };
    EXPECT_TRUE(drawnIn(20, 0, true));
    EXPECT_TRUE(drawnIn(30, 10, true));
    EXPECT_TRUE(drawnIn(0, 0, false));
    EXPECT_TRUE(drawnIn(40, 10, false));
    EXPECT_EQ(penOf(*lots->entityAt(recNo)).colour, 0x123456u);
}

} // namespace
