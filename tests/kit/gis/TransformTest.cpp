// The map-to-device transform and the geometry of rotated texts.
#include "GisSamples.h"
#include "kit/gis/EzNames.h"
#include "kit/gis/ViewTransform.h"
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

using namespace gis;

TEST(ViewTransform, FitsTheWholeBoxCentredWithSquarePixels)
{
    struct Case {
        Box box;
        QSizeF size;
        Box shown;   // the map box the device area shows
    };
    const Case cases[] = {
        {Box(0, 0, 20, 10), QSizeF(200, 100), Box(0, 0, 20, 10)},
        {Box(0, 0, 10, 10), QSizeF(200, 100), Box(-5, 0, 15, 10)},      // wider device: x grows
        {Box(0, 0, 40, 10), QSizeF(200, 100), Box(0, -5, 40, 15)},      // taller box shown: y grows
        {Box(1e6, 6e6, 1e6 + 2, 6e6 + 1), QSizeF(400, 200), Box(1e6, 6e6, 1e6 + 2, 6e6 + 1)},
    };
    for (const Case& c : cases) {
        const ViewTransform t = ViewTransform::fitted(c.box, c.size);
        const Box shown = t.toMap(QRectF(QPointF(0, 0), c.size));
        EXPECT_NEAR(shown.x1, c.shown.x1, 1e-6);
        EXPECT_NEAR(shown.y1, c.shown.y1, 1e-6);
        EXPECT_NEAR(shown.x2, c.shown.x2, 1e-6);
        EXPECT_NEAR(shown.y2, c.shown.y2, 1e-6);
        EXPECT_NEAR(t.pixelsPerUnitX(), t.pixelsPerUnitY(), 1e-12);
    }
}

TEST(ViewTransform, YGrowsUpAndShiftedMovesInPixels)
{
    const ViewTransform t(100, 50, 0.5);   // map (100, 50) at pixel (0, 0), 2 px per unit
    EXPECT_EQ(t.toDevice(100, 50), QPointF(0, 0));
    EXPECT_EQ(t.toDevice(110, 40), QPointF(20, 20));
    const Point back = t.toMap(QPointF(20, 20));
    EXPECT_DOUBLE_EQ(back.x, 110);
    EXPECT_DOUBLE_EQ(back.y, 40);
    EXPECT_DOUBLE_EQ(t.distanceToDevice(3), 6);
    EXPECT_DOUBLE_EQ(t.distanceToMap(6), 3);
    EXPECT_EQ(t.shifted(5, -7).toDevice(110, 40), QPointF(25, 13));
    EXPECT_EQ(t.shifted(5, -7).toMap(QPointF(25, 13)).x, 110);
}

TEST(ViewTransform, ViewportCompositionPlacesMapPointsOnThePage)
{
    // Page in mm, y up, 10 px per mm; a viewport at page (20, -30) showing map (1000, 2000)
    // as its top-left corner at k = 2 mm per metre.
    const ViewTransform page = ViewTransform::withScales(0, 0, 10, 10);
    const ViewTransform map = page.composedViewport({20, -30}, {1000, 2000}, 2);
    const Point samples[] = {{1000, 2000}, {1003, 1996}, {990.5, 2001.25}};
    for (const Point& m : samples) {
        const Point p{20 + (m.x - 1000) * 2, -30 + (m.y - 2000) * 2};
        const QPointF a = map.toDevice(m), b = page.toDevice(p);
        EXPECT_NEAR(a.x(), b.x(), 1e-9);
        EXPECT_NEAR(a.y(), b.y(), 1e-9);
    }
}

TEST(TrueTypeText, BlockHangsDownFromTheBasePointAndTurnsAboutIt)
{
    gis::TEzTrueTypeText flat({10, 20}, 2, QStringLiteral("Масштаб 1:500\r\n"));
    flat.font().setName(QStringLiteral("DejaVu Sans"));
    const double w = flat.blockWidth(), h = flat.blockHeight();
    EXPECT_EQ(flat.lines().size(), 1);   // a trailing break adds no line
    EXPECT_GT(w, 0);
    EXPECT_NEAR(flat.extent().x1, 10, 1e-9);
    EXPECT_NEAR(flat.extent().y2, 20, 1e-9);
    EXPECT_NEAR(flat.extent().x2, 10 + w, 1e-9);
    EXPECT_NEAR(flat.extent().y1, 20 - h, 1e-9);

    gis::TEzTrueTypeText turned = flat;
    turned.setAngle(std::numbers::pi / 2);   // counter-clockwise: the text runs upward
    const Vector box = turned.outlines().front();
    EXPECT_NEAR(box[1].x, 10, 1e-9);
    EXPECT_NEAR(box[1].y, 20 + w, 1e-9);
    EXPECT_NEAR(box[3].x, 10 + h, 1e-9);
    EXPECT_NEAR(box[3].y, 20, 1e-9);
    EXPECT_TRUE(turned.hitTest({10 + h / 2, 20 + w / 2}, 0));
    EXPECT_FALSE(turned.hitTest({10 - h / 2, 20 + w / 2}, 0));

    // The block's size scales linearly with the height, whatever the screen.
    gis::TEzTrueTypeText big = flat;
    big.setHeight(20);
    EXPECT_NEAR(big.blockWidth(), 10 * w, 1e-9);
    EXPECT_NEAR(big.blockHeight(), 10 * h, 1e-9);

    gis::TEzTrueTypeText lines({0, 0}, 1, QStringLiteral("a\rb\nc\r\nd"));
    lines.font().setName(QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(lines.lines(), (QStringList{"a", "b", "c", "d"}));
    EXPECT_NEAR(lines.blockHeight(), 4 * flat.blockHeight() / 2, 1e-9);
}
