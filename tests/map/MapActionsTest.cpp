// The program's map actions on a real map view and command line, driven by real mouse and key
// events: measuring, and right-button panning pushed over another action.
#include "kit/forms/core/Errors.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Map.h"
#include "map/uKvEzActions.h"
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Records what a measuring action shows and binds.
class RecordingResults : public IKvMeasureResultView {
public:
    // One entry per call, so the tests can read the latest values shown as well as the whole
    // sequence.
    struct Shown {
        double lastLength, perimeter, area;
    };
    void ShowMeasureResult(double LastLength, double Perimeter, double Area) override
    {
        shown.push_back({LastLength, Perimeter, Area});
    }
    void BindNextPoint(TKvMeasureAction* Action) override { bound = Action; }
    void UnbindNextPoint(TKvMeasureAction* Action) override
    {
        // Clears the binding just when the caller is the bound action, so an old action that
        // unbinds late cannot cut off its successor. The call is counted either way.
        if (bound == Action)
            bound = nullptr;
        ++unbinds;
    }
    std::vector<Shown> shown;
    TKvMeasureAction* bound = nullptr;
    int unbinds = 0;
};

std::vector<gis::Point> pointsOf(const gis::Vector& v) { return v.points(); }

// A 400 x 300 view at one map unit per pixel: map (x, y) is pixel (x + 100, 200 - y).
class MapActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        map.createLayer(QStringLiteral("LOTS"), gis::LayerKind::Secondary);
        view.setMap(&map);
        view.resize(400, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.setView(-100, -100, 300, 200);
        cmd.addView(&view);
        QObject::connect(&cmd, &gis::CmdLine::afterCommand, [this](const QString& command) { ended.push_back(command); });
    }
    static QPoint pixel(double x, double y) { return QPoint(int(x + 100), int(200 - y)); }
    void click(double x, double y) { QTest::mouseClick(&view, Qt::LeftButton, {}, pixel(x, y)); }
    void move(double x, double y) { QTest::mouseMove(&view, pixel(x, y)); }

    // The command line owns the action after the push. The returned pointer is valid until the
    // action ends, so tests must not use it after that. OnChange is set first, so no change can be
    // missed.
    TKvMeasureAction* startMeasuring()
    {
        auto action = std::make_unique<TKvMeasureAction>(cmd, &results);
        TKvMeasureAction* raw = action.get();
        raw->OnChange = [this](const gis::Vector& points) { changes.push_back(pointsOf(points)); };
        cmd.push(std::move(action), QStringLiteral("IDCALC"), QStringLiteral("CALC"));
        return raw;
    }
    // Needs at least one result to have been shown, as back() on an empty vector is undefined.
    const RecordingResults::Shown& lastShown() const { return results.shown.back(); }

    // The command line goes first, while the parties its actions report to still exist.
    gis::Map map;
    RecordingResults results;
    std::vector<std::vector<gis::Point>> changes;
    std::vector<QString> ended;
    gis::DrawBox view;
    gis::CmdLine cmd;
};

using Points = std::vector<gis::Point>;

TEST_F(MapActionsTest, MeasuringShowsAreaPerimeterAndTheDistanceToThePointer)
{
    TKvMeasureAction* action = startMeasuring();
    EXPECT_EQ(cmd.currentActionClassName(), QStringLiteral("TKvMeasureAction"));
    click(0, 0);
    click(0, 10);
    click(10, 10);
    // Each click reports the whole list of placed points, without the point that follows the
    // pointer.
    EXPECT_EQ(changes, (std::vector<Points>{{{0, 0}}, {{0, 0}, {0, 10}}, {{0, 0}, {0, 10}, {10, 10}}}));
    // The area is that of the closed triangle, 10 * 10 / 2, while the perimeter sums just the two
    // placed legs and leaves out the closing one. The pointer still rests on the last point, so
    // the distance is 0.
    EXPECT_DOUBLE_EQ(lastShown().area, 50);
    EXPECT_DOUBLE_EQ(lastShown().perimeter, 20);
    EXPECT_DOUBLE_EQ(lastShown().lastLength, 0);
    EXPECT_EQ(results.bound, action);

    // The moving point counts only for the distance from the last placed point.
    move(10, 0);
    EXPECT_DOUBLE_EQ(lastShown().area, 50);
    EXPECT_DOUBLE_EQ(lastShown().perimeter, 20);
    EXPECT_DOUBLE_EQ(lastShown().lastLength, 10);
    move(13, 14);
    // From the last placed point (10, 10) to (13, 14) is 3 across and 4 up, which makes 5.
    EXPECT_DOUBLE_EQ(lastShown().lastLength, 5);
}

TEST_F(MapActionsTest, EscTakesBackOnePlacedPointAtATimeThenEndsTheTool)
{
    startMeasuring();
    for (const gis::Point& p : Points{{0, 0}, {0, 10}, {10, 10}})
        click(p.x, p.y);
    // Puts a moving point after the placed ones, so Esc has to pass over it and remove a placed
    // point.
    move(20, 20);

    struct Step {
        Points left;
        double area, perimeter;
    };
    // Two points enclose no area but keep a length of 10. Removing the last point does not end the
    // tool, so three placed points take four presses of Esc: three to empty the line and one to
    // leave.
    const Step steps[] = {
        {{{0, 0}, {0, 10}}, 0, 10},
        {{{0, 0}}, 0, 0},
        {{}, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.left.size());
        QTest::keyClick(&view, Qt::Key_Escape);
        EXPECT_EQ(changes.back(), s.left);
        EXPECT_DOUBLE_EQ(lastShown().area, s.area);
        EXPECT_DOUBLE_EQ(lastShown().perimeter, s.perimeter);
        EXPECT_EQ(cmd.currentActionClassName(), QStringLiteral("TKvMeasureAction"));
        // The pointer brings the moving point back.
        move(20, 20);
    }
    EXPECT_TRUE(ended.empty());
    QTest::keyClick(&view, Qt::Key_Escape);
    // This is the name reported when no pushed action is running.
    EXPECT_EQ(cmd.currentActionClassName(), QStringLiteral("TDefaultAction"));
    EXPECT_EQ(ended, (std::vector<QString>{"CALC"}));
    // The ended action no longer drives the window's step.
    EXPECT_EQ(results.bound, nullptr);
    // The number of unbind calls is left open; what counts is that there was one and that nothing
    // stays bound.
    EXPECT_GE(results.unbinds, 1);
}

TEST_F(MapActionsTest, TheNextPointGoesByDistanceAndAzimuthFromTheLastPlacedPoint)
{
    TKvMeasureAction* action = startMeasuring();
    // Nothing to go from before the first point.
    action->AddNextPoint(10, 0, 0, 0);
    // The call is ignored without a change notice, because there is no placed point to measure
    // from.
    EXPECT_TRUE(changes.empty());

    // The pointer is then moved elsewhere, to (50, 50), to show that the new point is measured
    // from the placed one: 10 units at 90 degrees, due east, leads from (100, -50) to (110, -50).
    click(100, -50);
    move(50, 50);
    action->AddNextPoint(10, 90, 0, 0);
    ASSERT_EQ(changes.back().size(), 2u);
    EXPECT_NEAR(changes.back()[1].x, 110, 1e-9);
    EXPECT_NEAR(changes.back()[1].y, -50, 1e-9);
    EXPECT_DOUBLE_EQ(lastShown().perimeter, 10);
    // The point following the pointer is not counted.
    EXPECT_EQ(action->placedCount(), 2);
}

TEST(PointByAzimuth, DirectionalAnglesRunClockwiseFromNorth)
{
    struct Case {
        double distance;
        int degrees, minutes, seconds;
        double x, y;
    };
    const double h = 10 / std::sqrt(2.0);
    // The offsets are distance * sin(angle) in x and distance * cos(angle) in y, so 0 degrees adds
    // to y and 90 to x. Minutes and seconds of 60 carry over: 44 59 60 and 44 60 0 both equal 45
    // degrees. A zero distance returns the start whatever the angle.
    const Case cases[] = {
        {10, 0, 0, 0, 100, 210},
        {10, 90, 0, 0, 110, 200},
        {10, 180, 0, 0, 100, 190},
        {10, 270, 0, 0, 90, 200},
        {10, 45, 0, 0, 100 + h, 200 + h},
        {10, 44, 59, 60, 100 + h, 200 + h},
        {10, 44, 60, 0, 100 + h, 200 + h},
        {0, 123, 45, 6, 100, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const gis::Point p = KvPointByAzimuth({100, 200}, c.distance, c.degrees, c.minutes, c.seconds);
        EXPECT_NEAR(p.x, c.x, 1e-9);
        EXPECT_NEAR(p.y, c.y, 1e-9);
    }
}

TEST(MeasuredValues, AreaOfTheClosedPolygonAndLengthOfTheOpenLine)
{
    struct Case {
        gis::Vector points;
        double area, length;
    };
    // The same triangle is given in both directions and has area 50 each time, so the area carries
    // no sign. The length depends on the order, because the closing leg is left out: the 4 x 3
    // rectangle gives 4 + 3 + 4 = 11, not 14.
    const Case cases[] = {
        {{}, 0, 0},
        {{{5, 5}}, 0, 0},
        {{{0, 0}, {3, 4}}, 0, 5},
        {{{0, 0}, {0, 10}, {10, 10}}, 50, 20},
        {{{0, 0}, {10, 10}, {0, 10}}, 50, 10 * std::sqrt(2.0) + 10},
        {{{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 12, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.count());
        EXPECT_DOUBLE_EQ(KvMeasureArea(c.points), c.area);
        EXPECT_DOUBLE_EQ(KvMeasureLength(c.points), c.length);
    }
}

TEST_F(MapActionsTest, DeletingAPointOutsideTheLineAbortsSilently)
{
    TKvMeasureAction* action = startMeasuring();
    click(0, 0);
    click(5, 0);
    // Two points are placed, so 0 and 1 are valid and 2 is the first index past the end.
    for (int index : {-1, 2, 100}) {
        SCOPED_TRACE(index);
        try {
            action->DeletePoint(index);
            ADD_FAILURE() << "no abort";
        } catch (const forms::SilentAbort& abort) {
            EXPECT_STREQ(abort.what(), "Неверный индекс точки!");
        }
    }
    // The refused calls have left the line usable: a valid index still deletes, and the second
    // point moves to the front.
    action->DeletePoint(0);
    EXPECT_EQ(changes.back(), (Points{{5, 0}}));
}

// The main window's rule: a right press pushes a panning action over the current one,
// hands it the press, with the id "AutoScroll" and the caption "SCROLL".
class AutoScrollTest : public MapActionsTest {
protected:
    void SetUp() override
    {
        MapActionsTest::SetUp();
        QObject::connect(&view, &gis::DrawBox::mousePressed2D,
                         [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPointF& pixel,
                                const gis::Point& mapPoint) {
                             const QString current = cmd.currentActionClassName();
                             if (button != Qt::RightButton || current == QLatin1String("THandScrollAction")
                                 || current == QLatin1String("TZoomWindowAction")
                                 || current == QLatin1String("TKvAutoHandScrollAction"))
                                 return;
                             auto action = std::make_unique<TKvAutoHandScrollAction>(cmd);
                             action->mouseDown(button, modifiers, pixel, mapPoint);
                             cmd.push(std::move(action), QStringLiteral("AutoScroll"), QStringLiteral("SCROLL"));
                         });
    }
    int threshold() const { return view.logicalDpiX() / 30; }
};

TEST_F(AutoScrollTest, RightDragPansTheViewDuringAnotherActionWhichResumesAfterwards)
{
    // Starts a command that stays current, so there is something for the drag to interrupt and
    // return to.
    cmd.doCommand(QStringLiteral("ZOOMIN"));
    ASSERT_EQ(cmd.currentActionClassName(), QStringLiteral("TZoomInOutAction"));
    const gis::Box before = view.visibleRect();

    QTest::mousePress(&view, Qt::RightButton, {}, QPoint(200, 150));
    EXPECT_EQ(cmd.currentActionClassName(), QStringLiteral("TKvAutoHandScrollAction"));
    EXPECT_EQ(cmd.currentActionId(), QStringLiteral("AutoScroll"));
    EXPECT_FALSE(map.showWaitCursor);
    EXPECT_TRUE(view.isRepaintSuspended());

    QTest::mouseMove(&view, QPoint(215, 160));
    QTest::mouseMove(&view, QPoint(230, 170));
    // The drawn picture follows the pointer; the view itself has not moved yet.
    EXPECT_TRUE(view.isPanOffsetActive());
    // The offset covers the whole way from the press at (200, 150), not just the last step of (15,
    // 10).
    EXPECT_EQ(view.panOffset(), QPointF(30, 20));
    EXPECT_EQ(view.visibleRect(), before);

    const int redraws = view.redrawCount();
    QTest::mouseRelease(&view, Qt::RightButton, {}, QPoint(230, 170));
    const gis::Box after = view.visibleRect();
    // Dragging the picture right by 30 shows what lies further left, so both x limits fall by 30.
    // Dragging it down by 20 raises the y limits, because map y grows upwards.
    EXPECT_NEAR(after.x1, before.x1 - 30, 1e-9);
    EXPECT_NEAR(after.x2, before.x2 - 30, 1e-9);
    EXPECT_NEAR(after.y1, before.y1 + 20, 1e-9);
    EXPECT_NEAR(after.y2, before.y2 + 20, 1e-9);
    EXPECT_FALSE(view.isRepaintSuspended());
    EXPECT_FALSE(view.isPanOffsetActive());
    EXPECT_TRUE(map.showWaitCursor);
    EXPECT_EQ(cmd.currentActionClassName(), QStringLiteral("TZoomInOutAction"));
    // Just the scroll has ended; the interrupted zoom command has not been reported as finished.
    EXPECT_EQ(ended, (std::vector<QString>{"SCROLL"}));
    // The redraw may come through the event loop after the release, so the check waits for it
    // instead of reading the counter once.
    QTRY_VERIFY(view.redrawCount() > redraws);

    // The resumed action still works: a left click zooms in about the click.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_NEAR(view.visibleRect().width(), after.width() / 2, 1e-6);
}

TEST_F(AutoScrollTest, MovesBelowTheThresholdDoNotPanAndTheReleaseStillEnds)
{
    const int t = threshold();
    // With a threshold of 1 the cases at t - 1 would not move at all and would prove nothing.
    ASSERT_GT(t, 1);
    struct Case {
        QPoint move;
        QPointF expectedShift;   // pixels the view moves with the picture
    };
    // A shift of exactly t already pans, and one axis reaching it is enough. Once it is reached
    // the view moves by the full distance from the press, with no deduction for the threshold.
    const Case cases[] = {
        {QPoint(t - 1, t - 1), QPointF(0, 0)},
        {QPoint(-(t - 1), 0), QPointF(0, 0)},
        {QPoint(t, 0), QPointF(t, 0)},
        {QPoint(0, -t - 2), QPointF(0, -t - 2)},
        {QPoint(-40, 25), QPointF(-40, 25)},
    };
    for (const Case& c : cases) {
        // Packs both shifts into one number to tell the cases apart in a failure message: (-40,
        // 25) shows as -39975.
        SCOPED_TRACE(c.move.x() * 1000 + c.move.y());
        ended.clear();
        // Read afresh for each case, since the panning cases leave the view where they moved it.
        const gis::Box before = view.visibleRect();
        const QPoint start(200, 150);
        QTest::mousePress(&view, Qt::RightButton, {}, start);
        QTest::mouseMove(&view, start + c.move);
        QTest::mouseRelease(&view, Qt::RightButton, {}, start + c.move);
        const gis::Box after = view.visibleRect();
        EXPECT_NEAR(after.x1, before.x1 - c.expectedShift.x(), 1e-9);
        EXPECT_NEAR(after.y1, before.y1 + c.expectedShift.y(), 1e-9);
        EXPECT_NEAR(after.width(), before.width(), 1e-9);
        EXPECT_EQ(cmd.currentActionClassName(), QStringLiteral("TDefaultAction"));
        EXPECT_EQ(ended, (std::vector<QString>{"SCROLL"}));
        EXPECT_FALSE(view.isRepaintSuspended());
    }
}

TEST_F(AutoScrollTest, EscDuringADragEndsItWithoutMovingTheView)
{
    const gis::Box before = view.visibleRect();
    QTest::mousePress(&view, Qt::RightButton, {}, QPoint(200, 150));
    // 60 pixels is well past the threshold, so a pan is in progress that Esc has to throw away.
    QTest::mouseMove(&view, QPoint(260, 150));
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(cmd.currentActionClassName(), QStringLiteral("TDefaultAction"));
    EXPECT_FALSE(view.isRepaintSuspended());
    EXPECT_FALSE(view.isPanOffsetActive());
    EXPECT_EQ(view.visibleRect(), before);
    EXPECT_TRUE(map.showWaitCursor);
    // Other keys leave a drag alone.
    QTest::mousePress(&view, Qt::RightButton, {}, QPoint(200, 150));
    QTest::keyClick(&view, Qt::Key_A);
    EXPECT_EQ(cmd.currentActionClassName(), QStringLiteral("TKvAutoHandScrollAction"));
    QTest::mouseRelease(&view, Qt::RightButton, {}, QPoint(200, 150));
    EXPECT_EQ(cmd.currentActionClassName(), QStringLiteral("TDefaultAction"));
}

TEST_F(AutoScrollTest, ClearingTheCommandLineMidDragGivesTheViewBack)
{
    QTest::mousePress(&view, Qt::RightButton, {}, QPoint(200, 150));
    QTest::mouseMove(&view, QPoint(240, 150));
    cmd.clear();
    // The view may be given back after clear() has returned, so the check lets the event loop run
    // until repainting is no longer suspended.
    QTRY_VERIFY(!view.isRepaintSuspended());
    EXPECT_FALSE(view.isPanOffsetActive());
    EXPECT_TRUE(map.showWaitCursor);
}

TEST_F(AutoScrollTest, OtherButtonsDoNotStartADrag)
{
    // Pushed directly, without being handed a press, so the action is current but idle until a
    // button goes down.
    auto action = std::make_unique<TKvAutoHandScrollAction>(cmd);
    TKvAutoHandScrollAction* raw = action.get();
    EXPECT_EQ(raw->cursor()->shape(), Qt::ArrowCursor);
    EXPECT_EQ(raw->caption(), QStringLiteral("Press Pick button and move the mouse to pan"));
    cmd.push(std::move(action), QStringLiteral("AutoScroll"), QStringLiteral("SCROLL"));
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
    // The raw pointer has to be read before the release below, which ends the action.
    EXPECT_FALSE(raw->Dragging());
    EXPECT_FALSE(view.isRepaintSuspended());
    const gis::Box before = view.visibleRect();
    QTest::mouseMove(&view, QPoint(150, 150));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_EQ(view.visibleRect(), before);
    // Releasing the left button ends the action even though no drag had begun, and the view has
    // not moved.
    EXPECT_EQ(cmd.currentActionClassName(), QStringLiteral("TDefaultAction"));
}

} // namespace
