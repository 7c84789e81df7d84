// The map view: view rectangle, zoom, history, repaint control, overlays and the wheel.
#include "tests/kit/gis/ViewFixture.h"
#include "kit/gis/Errors.h"
#include <QPainter>
#include <QWheelEvent>
#include <vector>

using namespace gis;
using namespace gistest;

namespace {

void expectBox(const Box& actual, const Box& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x1, expected.x1, tolerance);
    EXPECT_NEAR(actual.y1, expected.y1, tolerance);
    EXPECT_NEAR(actual.x2, expected.x2, tolerance);
    EXPECT_NEAR(actual.y2, expected.y2, tolerance);
}

const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);
const QColor White(255, 255, 255);

} // namespace

// Zooming in multiplies the visible size by percent / 100 and zooming out by 100 / percent, both
// about the centre. For the 100 by 100 view centred on (70, 90), zoomOut(50) gives 200 by 200, and
// so does zoomIn(200), because a percentage above 100 widens the view.
TEST_F(ViewTest, ZoomByPercentKeepsTheCentreAndWalksBack)
{
    struct Case {
        bool zoomIn;
        double percent;
        double factor;
    };
    const Case cases[] = {{true, 90, 0.9}, {true, 50, 0.5}, {false, 90, 100.0 / 90}, {false, 50, 2}, {true, 200, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.zoomIn ? "in " : "out ") << c.percent);
        box->setView(20, 40, 120, 140);
        const Box before = box->visibleRect();
        // setView() can add an entry of its own. Once that is cleared, the zoom is the only entry,
        // and the last check of the loop shows that stepping back uses it up and records nothing
        // new.
        box->clearHistory();
        c.zoomIn ? box->zoomIn(c.percent) : box->zoomOut(c.percent);
        const Box after = box->visibleRect();
        EXPECT_NEAR(after.centre().x, 70, 1e-9);
        EXPECT_NEAR(after.centre().y, 90, 1e-9);
        EXPECT_NEAR(after.width(), 100 * c.factor, 1e-9);
        EXPECT_NEAR(after.height(), 100 * c.factor, 1e-9);
        ASSERT_TRUE(box->hasPreviousView());
        EXPECT_TRUE(box->previousView());
        expectBox(box->visibleRect(), before);
        EXPECT_FALSE(box->hasPreviousView());
    }
}

TEST_F(ViewTest, ZoomByANonPositivePercentThrowsAndKeepsTheView)
{
    const Box before = box->visibleRect();
    // The error has to come before any change: neither the rectangle nor the history may show a
    // trace of the rejected call.
    EXPECT_THROW(box->zoomIn(0), Error);
    EXPECT_THROW(box->zoomOut(-5), Error);
    expectBox(box->visibleRect(), before);
    EXPECT_FALSE(box->hasPreviousView());
}

TEST_F(ViewTest, SetViewFitsTheWholeRectangleCentred)
{
    struct Case {
        Box asked;
        Box shown;
    };
    // The view is square, so the shorter side of the asked rectangle grows to match the longer one
    // about the same centre. In the first case y is centred on 50 and grows from 100 to 400 units,
    // giving -150 to 250. The last two cases expect what the case before them left, so their place
    // in the table matters.
    const Case cases[] = {
        {Box(0, 0, 400, 100), Box(0, -150, 400, 250)},      // wide: height grows
        {Box(10, 10, 60, 110), Box(-15, 10, 85, 110)},      // tall: width grows
        {Box(60, 110, 10, 10), Box(-15, 10, 85, 110)},      // corners in any order
        {Box(5, 5, 5, 50), Box(-15, 10, 85, 110)},          // zero width: unchanged
        {Box(5, 5, 50, 5 + 1e-9), Box(-15, 10, 85, 110)},   // height below 1e-8: unchanged
    };
    for (const Case& c : cases) {
        box->setView(c.asked.x1, c.asked.y1, c.asked.x2, c.asked.y2);
        expectBox(box->visibleRect(), c.shown);
    }
}

TEST_F(ViewTest, HistoryRecordsEveryChangeOnceAndIsBounded)
{
    // The view starts at (0, 0)-(200, 200), so the entries are the views of 200, 100 and 50 units.
    // The panned view is the current one and not an entry, hence three steps back and a false on
    // the fourth.
    box->setView(0, 0, 100, 100);
    box->setView(0, 0, 50, 50);
    box->setView(0, 0, 50, 50);   // the same rectangle: no entry
    box->panBy(10, 0);
    ASSERT_TRUE(box->previousView());
    expectBox(box->visibleRect(), Box(0, 0, 50, 50));
    ASSERT_TRUE(box->previousView());
    expectBox(box->visibleRect(), Box(0, 0, 100, 100));
    ASSERT_TRUE(box->previousView());
    expectBox(box->visibleRect(), Box(0, 0, 200, 200));
    EXPECT_FALSE(box->previousView());

    for (int i = 0; i < DrawBox::HistoryDepth + 10; ++i)
        box->panBy(1, 0);
    int steps = 0;
    while (box->previousView())
        ++steps;
    EXPECT_EQ(steps, DrawBox::HistoryDepth);
}

TEST_F(ViewTest, ZoomChangeEventFollowsEveryChangeWithTheScaleValue)
{
    std::vector<double> scales;
    QObject::connect(box.get(), &DrawBox::zoomChanged, [&](double s) { scales.push_back(s); });
    box->zoomIn(50);
    box->setView(box->visibleRect());   // unchanged: no event
    box->previousView();
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_DOUBLE_EQ(scales[0], 0.5 * box->logicalDpiX());
    EXPECT_DOUBLE_EQ(scales[1], box->scaleValue());
}

TEST_F(ViewTest, WholeMapIsTheUnionOfTheVisibleLayers)
{
    box->zoomToMap();   // no entities: unchanged
    expectBox(box->visibleRect(), Box(0, 0, 200, 200));
    lots->add(square(10, 10, 30, 50));
    Layer* hidden = map.createLayer(QStringLiteral("HIDDEN"), LayerKind::Secondary);
    hidden->add(square(-1000, -1000, 1000, 1000));
    hidden->setVisible(false);
    // The lot measures 20 by 40 units around (20, 30), so in the square view its width grows to 40
    // and x runs from 0 to 40. Had the hidden layer counted, the view would span 2000 units.
    box->zoomToMap();
    expectBox(box->visibleRect(), Box(0, 10, 40, 50));
}

TEST_F(ViewTest, OverlaysArePaintedAfterTheMap)
{
    lots->add(square(0, 0, 200, 200, 0x008000, true));
    box->repaint();
    EXPECT_EQ(pixel(100, 100), Green);
    const int redraws = box->redrawCount();

    const Rectangle band(Point{50, 50}, Point{150, 150});
    box->drawXor(1, band);
    EXPECT_EQ(pixel(50, 100), Red);    // the band's left side over the green fill
    EXPECT_EQ(pixel(100, 100), Green); // no fill
    box->drawXor(1, band);             // drawn again: gone
    EXPECT_EQ(pixel(50, 100), Green);

    QObject::connect(box.get(), &DrawBox::endRepaint, [](QPainter& p) { p.fillRect(QRect(10, 10, 5, 5), Qt::blue); });
    box->refresh();
    EXPECT_EQ(image().pixelColor(12, 12), QColor(Qt::blue));
    EXPECT_EQ(box->redrawCount(), redraws);   // overlays never redraw the map
}

TEST_F(ViewTest, RepaintOfARectangleRedrawsOnlyThatPart)
{
    // Makes the view keep an empty image first. Adding entities does not discard it, so both
    // squares stay unseen until a repaint covers them.
    image();
    lots->add(square(10, 10, 50, 50, 0x008000, true));
    lots->add(square(150, 150, 190, 190, 0x008000, true));
    EXPECT_EQ(pixel(30, 30), White);   // the kept image
    box->repaintRect(Box(10, 10, 50, 50));
    EXPECT_EQ(pixel(30, 30), Green);
    EXPECT_EQ(pixel(170, 170), White);
    box->repaint();
    EXPECT_EQ(pixel(170, 170), Green);
}

TEST_F(ViewTest, SuspendedRepaintsRunOnceOnResume)
{
    image();
    const int start = box->redrawCount();
    // Suspensions nest: two calls need two resumes, and the requests made meanwhile by the map and
    // the view collapse into one redraw at the last resume.
    box->suspendRepaint();
    box->suspendRepaint();
    lots->add(square(10, 10, 50, 50, 0x008000, true));
    map.repaintViews();
    box->repaint();
    EXPECT_EQ(pixel(30, 30), White);
    box->resumeRepaint();
    EXPECT_TRUE(box->isRepaintSuspended());
    box->resumeRepaint();
    EXPECT_EQ(pixel(30, 30), Green);
    EXPECT_EQ(box->redrawCount(), start + 1);

    box->suspendRepaint();
    lots->add(square(150, 150, 190, 190, 0x008000, true));
    box->repaint();
    // With false the pending request is dropped, so the new square stays out of the kept image.
    box->resumeRepaint(false);
    EXPECT_EQ(pixel(170, 170), White);
}

TEST_F(ViewTest, GridIsDrawnOnlyWhenItsSpacingIsWideEnough)
{
    struct Case {
        double step;
        bool drawn;
    };
    // At one unit per pixel the step is also the spacing in pixels, so the limit lies between 5
    // and 8. The probe at 40 is a multiple of all three steps, so only the spacing decides whether
    // a line runs through it.
    const Case cases[] = {{20, true}, {8, true}, {5, false}};
    for (const Case& c : cases) {
        ViewGrid grid;
        grid.visible = true;
        grid.stepX = grid.stepY = c.step;
        box->setGrid(grid);
        const QColor centre = pixel(40, 40);
        EXPECT_EQ(centre == QColor(0x80, 0, 0), c.drawn) << c.step;
    }
}

TEST_F(ViewTest, PanOffsetShiftsTheImageAndClearsTheUncoveredStrip)
{
    lots->add(square(0, 0, 200, 200, 0x008000, true));
    box->repaint();
    const int redraws = (image(), box->redrawCount());
    box->beginPanOffset();
    box->setPanOffset(30, -20);
    const QImage shifted = image();
    EXPECT_EQ(shifted.pixelColor(10, 100), White);    // left strip
    EXPECT_EQ(shifted.pixelColor(100, 190), White);   // bottom strip
    EXPECT_EQ(shifted.pixelColor(100, 100), Green);
    EXPECT_EQ(box->redrawCount(), redraws);
    box->endPanOffset();
    // Ending the offset puts the image back and does not pan the view. A view moved by 30 would
    // show map x = -20 in column 10, outside the filled square, and the pixel would be white.
    EXPECT_EQ(image().pixelColor(10, 100), Green);
}

TEST_F(ViewTest, FineWheelStepsAreAccumulatedToWholeNotches)
{
    struct Case {
        std::vector<int> deltas;
        std::vector<int> delivered;
    };
    // One notch is 120. Smaller steps add up until they reach it: three times -60 delivers one
    // -120 and holds the rest back, while 240 arrives as two separate calls.
    const Case cases[] = {
        {{120}, {120}},
        {{30, 30, 30, 30}, {120}},
        {{40, 40}, {}},
        {{-60, -60, -60}, {-120}},
        {{240}, {120, 120}},
        {{60, -60, 60, 60}, {120}},
        {{2, 2, 2}, {}},
    };
    for (const Case& c : cases) {
        // A new view for each case keeps a remainder, such as the 80 left by {40, 40}, out of the
        // next one.
        DrawBox view;
        view.resize(100, 100);
        std::vector<int> delivered;
        view.onMouseWheel = [&](int delta, const QPointF&, bool& handled) {
            delivered.push_back(delta);
            handled = true;
        };
        for (int d : c.deltas) {
            QWheelEvent e(QPointF(50, 50), QPointF(50, 50), QPoint(0, d), QPoint(0, d), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&view, &e);
        }
        EXPECT_EQ(delivered, c.delivered);
    }
}

TEST_F(ViewTest, AnUnhandledWheelNotchGoesBackToThePlatform)
{
    bool handle = false;
    box->onMouseWheel = [&](int, const QPointF&, bool& handled) { handled = handle; };
    for (bool h : {false, true}) {
        handle = h;
        // The pixel delta is zero, so the notch has to come from the angle delta. Qt offers a
        // wheel event that was left unaccepted to the parent widget.
        QWheelEvent e(QPointF(50, 50), QPointF(50, 50), QPoint(0, 0), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(box.get(), &e);
        EXPECT_EQ(e.isAccepted(), h);
    }
}

TEST_F(ViewTest, APanByWholePixelsDrawsOnlyTheUncoveredStrips)
{
    // The right edges end on half pixels, so a strip drawn with other rounding than the kept image
    // would show up in the comparison below.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            lots->add(square(i * 10 + 1, j * 10 + 1, i * 10 + 8.5, j * 10 + 7, 0x008000, (i + j) % 3 == 0));
    image();
    struct Case {
        double dx, dy;   // pixels
        bool keepsImage;
    };
    // The image can be reused only for a shift of whole pixels that is smaller than the view. 2.5
    // falls between pixels, and 250 exceeds the 200 pixel width and leaves nothing to keep.
    const Case cases[] = {{13, 0, true}, {-7, 21, true}, {0, -40, true}, {2.5, 0, false}, {250, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        const int redraws = box->redrawCount();
        box->panBy(box->pixelsToMap(c.dx), box->pixelsToMap(c.dy));
        const QImage panned = image();
        EXPECT_EQ(box->redrawCount(), redraws + (c.keepsImage ? 0 : 1));
        box->repaint();
        EXPECT_EQ(panned, image());   // the same picture as a full redraw
    }
}

TEST_F(ViewTest, DynamicUpdateDrawsTheStripsAPanUncovers)
{
    // The square reaches 100 units past the view on every side, so the strip uncovered by the pan
    // has something to draw.
    lots->add(square(-100, -100, 300, 300, 0x008000, true));
    box->repaint();
    makeCmdLine();
    for (bool dynamic : {false, true}) {
        cmdLine->dynamicUpdate = dynamic;
        box->beginPanOffset();
        box->setPanOffset(30, 0);
        EXPECT_EQ(image().pixelColor(10, 100), dynamic ? Green : White);
        box->endPanOffset();
    }
}

TEST_F(ViewTest, TheTimerCallbackRunsBetweenLayersAndCanBeSwappedAroundARepaint)
{
    map.createLayer(QStringLiteral("SECOND"), LayerKind::Secondary)->add(square(0, 0, 10, 10));
    lots->add(square(20, 20, 30, 30));
    int calls = 0;
    map.timerCallback = [&] { ++calls; };
    box->repaint();
    image();
    EXPECT_EQ(calls, 1);   // once between the two layers
    box->refresh();
    image();
    EXPECT_EQ(calls, 1);   // overlays only: no call

    // The overview's swap: an empty callback while it draws, the saved one put back after.
    std::function<void()> saved;
    QObject::connect(box.get(), &DrawBox::beginRepaint, [&] { saved = std::exchange(map.timerCallback, [] {}); });
    QObject::connect(box.get(), &DrawBox::endRepaint, [&](QPainter&) { map.timerCallback = saved; });
    box->repaint();
    image();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(map.timerCallback);
    map.timerCallback();
    EXPECT_EQ(calls, 2);
}

TEST_F(ViewTest, AHiddenViewKeepsTheAskedRectangleThroughResizes)
{
    DrawBox hidden;
    hidden.resize(100, 30);
    // At 100 by 30 pixels this rectangle fits as about 167 by 50 units. The hidden view must fit
    // the asked rectangle anew after the resize; refitting the first result would leave it 167
    // units wide.
    hidden.setView(0, 0, 50, 50);
    hidden.resize(400, 400);
    expectBox(hidden.visibleRect(), Box(0, 0, 50, 50));
    // A shown view keeps its centre and scale instead.
    box->setView(0, 0, 200, 200);
    // At one unit per pixel, 100 pixels around the centre x = 100 show 50 to 150.
    box->setFixedSize(100, 200);
    expectBox(box->visibleRect(), Box(50, 0, 150, 200));
}
