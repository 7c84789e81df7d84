// The overview window over a real main view: its mark follows the main view, dragging the
// mark moves the main view, two corners zoom it, and moving the window does not redraw.
#include "kit/forms/widgets/WindowWatchers.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "ui/uKvAerial.h"
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// The colour must match exactly, but its place may be off by up to radius pixels in either
// direction; the default looks at a 3 x 3 square. Points outside the image are skipped, so a
// position on the border is allowed.
bool hasColourNear(const QImage& image, QPoint at, const QColor& colour, int radius = 1)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (image.rect().contains(p) && image.pixelColor(p) == colour)
                return true;
        }
    return false;
}

void expectBox(const gis::Box& actual, const gis::Box& expected)
{
    EXPECT_NEAR(actual.x1, expected.x1, 1e-6);
    EXPECT_NEAR(actual.y1, expected.y1, 1e-6);
    EXPECT_NEAR(actual.x2, expected.x2, 1e-6);
    EXPECT_NEAR(actual.y2, expected.y2, 1e-6);
}

// A town of 1000 x 1000 m in two layers; the main view (400 x 300) shows (100, 100)-(300, 250);
// the overview, once it has zoomed to the whole map on its first paint, is set to 5 m a pixel
// so that overview pixel (px, py) is map (5 px, 1140 - 5 py).
class AerialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gis::Layer* town = map.createLayer(QStringLiteral("CITY"), gis::LayerKind::Secondary);
        town->add(gis::Polygon(gis::Vector{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
        gis::Layer* lots = map.createLayer(QStringLiteral("LOTS"), gis::LayerKind::Secondary);
        lots->add(gis::Polygon(gis::Vector{{400, 400}, {500, 400}, {500, 500}}));
        map.open();
        mainView.setMap(&map);
        // Beside the overview: a pointer moved without buttons goes to the window under it.
        mainView.setGeometry(300, 0, 400, 300);
        mainView.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainView));
        mainView.setView(100, 100, 300, 250);

        form = std::make_unique<TfrmAerial>();
        form->SetParentView(&mainView);
        // The main window's duty: the overview follows every zoom change of the main view.
        QObject::connect(&mainView, &gis::DrawBox::zoomChanged, form.get(), [this] { form->AerialView->refresh(); });
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->MoveSizeWatcher->finishSession();
        ASSERT_EQ(form->AerialView->size(), QSize(236, 228));
        QTRY_VERIFY(form->AerialView->visibleRect().contains(map.extent()));
        form->AerialView->setView(0, 0, 1180, 1140);
        expectBox(form->AerialView->visibleRect(), gis::Box(0, 0, 1180, 1140));
    }

    TAerialDefaultAction& action() const
    {
        // The cast is unchecked and relies on the command line's default action being a
        // TAerialDefaultAction.
        return *static_cast<TAerialDefaultAction*>(form->CmdLineAerial->defaultAction());
    }
    // Map y grows upwards and pixel y downwards, hence 1140 - y. Map point (200, 175) becomes
    // pixel (40, 193). Fractions are cut off, so the tests use multiples of 5 wherever they need
    // the exact map point back.
    static QPoint pixel(double x, double y) { return QPoint(int(x / 5), int((1140 - y) / 5)); }
    QImage overview() const { return form->AerialView->grab().toImage(); }
    // The inner (red) mark runs along the top edge of the box and the outer (blue) one pixel
    // further out.
    bool marks(const gis::Box& box) const
    {
        const QImage image = overview();
        const QPoint top = pixel(box.centre().x, box.y2);
        return hasColourNear(image, top, kRed) && hasColourNear(image, top - QPoint(0, 1), kBlue);
    }

    // Members are destroyed in reverse order: the form first, then the main view it follows, then
    // the map both of them show. Keep this order when adding members.
    gis::Map map;
    gis::DrawBox mainView;
    std::unique_ptr<TfrmAerial> form;
};

TEST_F(AerialTest, WindowAndViewAreSetUpAsTheOverview)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Видовое окно"));
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form->Panel1->height(), 29);
    // The colour numbers hold red in the lowest byte, so 0x0000FF is the red inner line and
    // 0xFF0000 the blue outer one.
    EXPECT_EQ(form->AerialView->innerColour(), 0x0000FFu);
    EXPECT_EQ(form->AerialView->outerColour(), 0xFF0000u);
    EXPECT_FALSE(form->AerialView->inverted());
    EXPECT_EQ(form->AerialView->map(), &map);
    EXPECT_EQ(form->btnResetZoom->toolTip(), QStringLiteral("Reset zoom extension"));
    EXPECT_EQ(form->BtnHand->toolTip(), QStringLiteral("Dynamic pan"));
    EXPECT_EQ(form->CmdLineAerial->currentActionClassName(), QStringLiteral("TAerialDefaultAction"));
}

TEST_F(AerialTest, TheMarkFollowsTheMainView)
{
    const gis::Box first(100, 100, 300, 250);
    EXPECT_TRUE(marks(first));
    mainView.setView(600, 500, 800, 650);
    EXPECT_TRUE(marks(gis::Box(600, 500, 800, 650)));
    // The old mark must also be gone, not merely joined by a second one at the new place.
    EXPECT_FALSE(hasColourNear(overview(), pixel(first.centre().x, first.y2), kRed));
}

TEST_F(AerialTest, DraggingTheMarkMovesTheMainViewByTheDragKeepingItsScale)
{
    // The drag is relative: it goes from pixel (40, 193) to (60, 183), 20 pixels right and 10 up,
    // which is 100 m east and 50 m north. Both corners of the main view's window shift by that
    // much, so its size stays 200 x 150 m.
    const gis::Box before = mainView.visibleRect();
    const QPoint start = pixel(200, 175);           // inside the mark
    const QPoint end = pixel(200 + 100, 175 + 50);  // 100 m east, 50 m north
    QTest::mousePress(form->AerialView, Qt::LeftButton, {}, start);
    EXPECT_TRUE(action().Dragging());
    QTest::mouseMove(form->AerialView, end);
    // While dragging the mark is drawn moved; the main view waits for the release.
    EXPECT_TRUE(marks(gis::Box(200, 150, 400, 300)));
    expectBox(mainView.visibleRect(), before);
    QTest::mouseRelease(form->AerialView, Qt::LeftButton, {}, end);
    EXPECT_FALSE(action().Dragging());
    expectBox(mainView.visibleRect(), gis::Box(200, 150, 400, 300));
    EXPECT_TRUE(marks(gis::Box(200, 150, 400, 300)));
}

TEST_F(AerialTest, TwoCornersZoomTheMainViewWhicheverComesFirst)
{
    struct Case {
        gis::Point first, second;
    };
    // The same window is given from its upper right, lower left and upper left corner, so the
    // order of the two clicks must not matter. The coordinates are multiples of 5 and survive the
    // trip through whole pixels unchanged.
    const Case cases[] = {
        {{750, 890}, {500, 640}},
        {{500, 640}, {750, 890}},
        {{500, 890}, {750, 640}},
    };
    for (const Case& c : cases) {
        // The sum of the coordinates differs between the cases (1640, 1140, 1390) and so tells
        // which one failed.
        SCOPED_TRACE(c.first.x + c.first.y);
        // The previous case has zoomed the main view. Resetting it also returns the mark to a
        // place outside the corners clicked below, since a press inside the mark would start a
        // drag.
        mainView.setView(100, 100, 300, 250);
        QTest::mouseClick(form->AerialView, Qt::LeftButton, {}, pixel(c.first.x, c.first.y));
        EXPECT_EQ(action().CornersPicked(), 1);
        EXPECT_TRUE(form->AerialView->hasOverlay());
        // With two moves the band must run from the first corner to the latest pointer position,
        // not to the first one it saw.
        QTest::mouseMove(form->AerialView, pixel(650, 750));
        QTest::mouseMove(form->AerialView, pixel(600, 700));
        EXPECT_EQ(action().RubberBand().box(), gis::Box(c.first, gis::Point{600, 700}));
        expectBox(mainView.visibleRect(), gis::Box(100, 100, 300, 250));
        QTest::mouseClick(form->AerialView, Qt::LeftButton, {}, pixel(c.second.x, c.second.y));
        EXPECT_EQ(action().CornersPicked(), 0);
        EXPECT_FALSE(form->AerialView->hasOverlay());
        // The window (500, 640)-(750, 890) fitted into the main view's 4 : 3, centred.
        const gis::Box shown = mainView.visibleRect();
        EXPECT_NEAR(shown.centre().x, 625, 1e-6);
        EXPECT_NEAR(shown.centre().y, 765, 1e-6);
        EXPECT_NEAR(shown.height(), 250, 1e-6);
        // The picked window is 250 x 250 m. The main view is wider than it is high, so the height
        // is kept and the width grows to 333.3 m.
        EXPECT_NEAR(shown.width(), 250 * 4.0 / 3.0, 1e-6);
    }
}

TEST_F(AerialTest, AClickInsideTheMarkAfterAFirstCornerCompletesTheZoomWindow)
{
    // The first corner lies outside the mark. The second click falls inside it, where a press
    // would otherwise begin a drag, but a zoom window already started takes precedence. The window
    // (10, 10)-(200, 175) has its centre at (105, 92.5).
    QTest::mouseClick(form->AerialView, Qt::LeftButton, {}, pixel(10, 10));
    QTest::mouseClick(form->AerialView, Qt::LeftButton, {}, pixel(200, 175));
    EXPECT_FALSE(action().Dragging());
    EXPECT_EQ(action().CornersPicked(), 0);
    const gis::Box shown = mainView.visibleRect();
    EXPECT_NEAR(shown.centre().x, 105, 1e-6);
    EXPECT_NEAR(shown.centre().y, 92.5, 1e-6);
}

TEST_F(AerialTest, RightButtonClicksDoNothing)
{
    const gis::Box before = mainView.visibleRect();
    // One point lies inside the mark and two outside, so neither a drag nor a first corner may be
    // started by this button.
    for (const gis::Point& p : {gis::Point{200, 175}, gis::Point{800, 800}, gis::Point{100, 900}}) {
        QTest::mouseClick(form->AerialView, Qt::RightButton, {}, pixel(p.x, p.y));
        EXPECT_EQ(action().CornersPicked(), 0);
        EXPECT_FALSE(action().Dragging());
    }
    expectBox(mainView.visibleRect(), before);
    EXPECT_FALSE(form->AerialView->hasOverlay());
}

TEST_F(AerialTest, ThePointerIsAHandOverTheMarkAndACrossElsewhere)
{
    struct Case {
        gis::Point at;
        Qt::CursorShape shape;
    };
    // Points inside and outside the mark (100, 100)-(300, 250) alternate, so a pointer shape left
    // over from the previous case would fail the next.
    const Case cases[] = {
        {{200, 175}, Qt::PointingHandCursor},
        {{800, 800}, Qt::CrossCursor},
        {{150, 120}, Qt::PointingHandCursor},
        {{50, 50}, Qt::CrossCursor},
    };
    for (const Case& c : cases) {
        QTest::mouseMove(form->AerialView, pixel(c.at.x, c.at.y));
        EXPECT_EQ(form->AerialView->cursor().shape(), c.shape);
    }
}

TEST_F(AerialTest, MovingTheWindowDoesNotRedrawTheOverviewResizingDoes)
{
    // The redraw count is taken once the view is free to paint and pending events are handled;
    // otherwise a late paint from the set-up would look like one caused by the move.
    QTRY_VERIFY(!form->AerialView->isRepaintSuspended());
    QCoreApplication::processEvents();
    const int redraws = form->AerialView->redrawCount();
    form->move(form->pos() + QPoint(40, 30));
    // The session opens when the move event arrives, not inside move(), hence the wait.
    QTRY_VERIFY(form->MoveSizeWatcher->inSession());
    EXPECT_TRUE(form->AerialView->isRepaintSuspended());
    form->MoveSizeWatcher->finishSession();
    EXPECT_FALSE(form->AerialView->isRepaintSuspended());
    // Neither the end of the session nor a refresh may raise redrawCount after a pure move. SetUp
    // uses the same refresh() to follow the main view, so following it need not redraw the map
    // either.
    form->AerialView->refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->AerialView->redrawCount(), redraws);

    // The session is again closed by hand, but the size has changed this time, so a redraw must
    // follow.
    form->resize(300, 320);
    QTRY_VERIFY(form->MoveSizeWatcher->inSession());
    form->MoveSizeWatcher->finishSession();
    QTRY_VERIFY(form->AerialView->redrawCount() > redraws);
}

TEST_F(AerialTest, TheGisTimerWaitsWhileTheOverviewDraws)
{
    int ticks = 0;
    map.timerCallback = [&ticks] { ++ticks; };
    const int redraws = form->AerialView->redrawCount();
    form->AerialView->repaint();
    QTRY_VERIFY(form->AerialView->redrawCount() > redraws);
    // The callback is held back while the overview draws, so this redraw adds no ticks. It must be
    // in place again afterwards, which the direct call below confirms by raising the count to 1.
    EXPECT_EQ(ticks, 0);
    ASSERT_TRUE(map.timerCallback);
    map.timerCallback();
    EXPECT_EQ(ticks, 1);
    // The main view's redraws still call it between layers.
    const int mainRedraws = mainView.redrawCount();
    mainView.repaint();
    QTRY_VERIFY(mainView.redrawCount() > mainRedraws);
    // One tick came from the direct call, so anything above 1 was made by the main view's redraw.
    EXPECT_GT(ticks, 1);
}

TEST_F(AerialTest, TheButtonsZoomAndPanTheOverviewItself)
{
    struct Case {
        QToolButton* TfrmAerial::*button;
        const char* action;
    };
    const Case cases[] = {
        {&TfrmAerial::SpeedButton2, "TZoomInOutAction"},
        {&TfrmAerial::SpeedButton3, "TZoomInOutAction"},
        {&TfrmAerial::SpeedButton1, "TZoomWindowAction"},
        {&TfrmAerial::BtnHand, "THandScrollAction"},
        {&TfrmAerial::SpeedButton4, "TAerialDefaultAction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        QTest::mouseClick(form.get()->*c.button, Qt::LeftButton);
        EXPECT_EQ(form->CmdLineAerial->currentActionClassName(), QLatin1String(c.action));
        // The buttons are pressed one after another without finishing the action before. A depth
        // of at most 1 shows that a new action replaces the running one instead of piling up on
        // it.
        EXPECT_LE(form->CmdLineAerial->depth(), 1);
    }
    // A click with "ZOOMIN" zooms the overview, not the main view.
    const gis::Box main = mainView.visibleRect();
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    // The click is at the centre of the 1180 x 1140 m view. One click halves the visible width to
    // 590 m while the main view keeps its window.
    QTest::mouseClick(form->AerialView, Qt::LeftButton, {}, pixel(590, 570));
    EXPECT_NEAR(form->AerialView->visibleRect().width(), 1180 / 2.0, 1e-6);
    expectBox(mainView.visibleRect(), main);
    // The whole map again.
    QTest::mouseClick(form->btnResetZoom, Qt::LeftButton);
    // Contains rather than equals, because the view is not square like the town and shows some
    // space beside it.
    EXPECT_TRUE(form->AerialView->visibleRect().contains(map.extent()));
}

} // namespace
