// Object snaps and the add-entity action that places snapped points.
#include "tests/kit/gis/ViewFixture.h"
#include "kit/gis/AddEntityAction.h"
#include "kit/gis/Snaps.h"
#include <cmath>
#include <vector>

using namespace gis;
using namespace gistest;

namespace {

// The tests put a few shapes on one layer and check which point a snap gives for a pointer
// position, first by calling findSnapPoint() directly, then through the command line's
// snapPoint(), which turns its pixel reach into map units. The last two tests push an
// AddEntityAction and drive it with mouse and key events. They follow the count of placed points
// against the count of points in the entity, which is one higher while a moving point trails the
// pointer.
constexpr ObjectSnap End = ObjectSnap::osEndPoint, Mid = ObjectSnap::osMidPoint, Centre = ObjectSnap::osCenter,
                     Cross = ObjectSnap::osIntersect, Perp = ObjectSnap::osPerpend, Tangent = ObjectSnap::osTangent,
                     Nearest = ObjectSnap::osNearest;

} // namespace

// The shapes lie far enough apart for a reach of 8 to touch just the one a case is about, apart
// from the two lines that cross on purpose.
class SnapTest : public ViewTest {
protected:
    void SetUp() override
    {
        // The base set-up must run first, as the lines below already use the layer.
        ViewTest::SetUp();
        lots->add(square(20, 20, 80, 60));                                  // a lot
        lots->add(Polyline(Vector{{100, 20}, {160, 80}}));                  // a diagonal line
        lots->add(Polyline(Vector{{100, 80}, {160, 20}}));                  // crossing it at (130, 50)
        lots->add(Ellipse(Point{120, 120}, Point{160, 160}));               // a circle about (140, 140), r 20
        makeCmdLine();
    }
};

TEST_F(SnapTest, EachModeFindsItsPointNearThePointer)
{
    struct Case {
        ObjectSnap mode;
        Point pointer;
        std::optional<Point> reference;
        std::optional<Point> expected;
    };
    // The angle at the centre has cosine r / d = 20 / 40, so it is 60 degrees and the tangent
    // point is (150, 157.3). A second one lies below the centre, and the pointer near the upper
    // one decides.
    const double t = 140 + 20 * std::cos(std::acos(20.0 / 40) - 0);   // tangent from (180, 140)
    const Case cases[] = {
        {End, {22, 57}, {}, Point{20, 60}},
        {End, {50, 57}, {}, std::nullopt},             // an edge far from the corners
        {End, {30, 30}, {}, std::nullopt},             // inside, far from the outline
        {Mid, {52, 58}, {}, Point{50, 60}},            // the top edge's middle
        {Mid, {82, 37}, {}, Point{80, 40}},
        {Centre, {79, 45}, {}, Point{50, 40}},         // the lot's centroid, wherever it lies
        {Centre, {140, 158}, {}, Point{140, 140}},     // the circle's centre
        {Cross, {133, 47}, {}, Point{130, 50}},
        {Cross, {110, 30}, {}, std::nullopt},          // one line only
        {Perp, {50, 58}, Point{35, 100}, Point{35, 60}},
        {Perp, {50, 58}, {}, std::nullopt},            // needs a reference point
        {Nearest, {50, 57}, {}, Point{50, 60}},
        {Nearest, {50, 50}, {}, std::nullopt},
        {Tangent, {150, 158}, Point{180, 140}, Point{t, 140 + 20 * std::sin(std::acos(20.0 / 40))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " at " << c.pointer.x << "," << c.pointer.y);
        // The reach of 8 is in map units here: (50, 57) is 3 from the top edge and snaps, (50, 50)
        // is 10 away and does not.
        const std::optional<Point> p = findSnapPoint(map, c.mode, c.pointer, 8, c.reference);
        // Stops the test before either optional is read when only one of them holds a point.
        ASSERT_EQ(p.has_value(), c.expected.has_value());
        if (p) {
            EXPECT_NEAR(p->x, c.expected->x, 0.4);   // the circle is a 64-gon
            EXPECT_NEAR(p->y, c.expected->y, 0.4);
        }
    }
}

TEST_F(SnapTest, HiddenLayersGiveNoSnap)
{
    lots->setVisible(false);
    // The same pointer finds the corner (20, 60) in the mode test, so only the hidden layer can
    // make the difference.
    EXPECT_FALSE(findSnapPoint(map, End, {22, 57}, 8));
}

TEST_F(SnapTest, TheOverrideReplacesTheModeWhileOn)
{
    cmdLine->snaps.mode = ObjectSnap::osEndPoint;
    cmdLine->snaps.overrideMode = ObjectSnap::osMidPoint;
    const Point raw{52, 58};
    // Setting overrideMode alone changes nothing; overrideOn has to be true as well.
    EXPECT_EQ(cmdLine->snapPoint(raw), raw);   // no corner within 8 px
    cmdLine->snaps.overrideOn = true;
    EXPECT_EQ(cmdLine->snapPoint(raw), (Point{50, 60}));
}

TEST_F(SnapTest, SnapsFollowTheViewsPixels)
{
    // 8 px are 8 m at the start and 80 m after zooming out ten times.
    EXPECT_EQ(cmdLine->snapPoint({10, 10}), (Point{10, 10}));
    box->zoomOut(10);
    // The corner (20, 20) is 14.1 away, beyond 8 but within 80. Other corners are now in reach
    // too, such as (20, 60), and the nearest one is given.
    EXPECT_EQ(cmdLine->snapPoint({10, 10}), (Point{20, 20}));
}

TEST_F(SnapTest, AddEntityPlacesSnappedPointsWithAMovingPoint)
{
    map.setCurrentLayer(QStringLiteral("LOTS"));
    ActionLauncher launcher;
    std::vector<QString> tracked;
    bool keep = false;
    // The callback gets the finished entity by reference to its owner. Resetting it means no
    // record is added; leaving it lets the action store it.
    launcher.onTrackedEntity = [&](const QString& id, std::unique_ptr<Entity>& e) {
        tracked.push_back(id + QStringLiteral(" %1").arg(static_cast<VectorEntity&>(*e).points().count()));
        if (!keep)
            e.reset();
    };
    for (bool kept : {false, true}) {
        keep = kept;
        auto action = std::make_unique<AddEntityAction>(*cmdLine, std::make_unique<Polyline>());
        action->setLauncher(&launcher);
        // Taken before the move, because the command line owns the action after push(). The
        // pointer is good only while the action is on the stack.
        AddEntityAction* a = action.get();
        cmdLine->push(std::move(action), QStringLiteral("IDCALC"), QStringLiteral("CALC"));
        const int records = lots->recordCount();

        QTest::mouseClick(box.get(), Qt::LeftButton, Qt::NoModifier, pixelOf(22, 57));   // near a corner
        ASSERT_EQ(a->placedCount(), 1);
        EXPECT_EQ(a->entity()->points().count(), 1);
        EXPECT_EQ(a->entity()->points()[0], (Point{20, 60}));
        hover(box.get(), pixelOf(100, 150));
        ASSERT_EQ(a->entity()->points().count(), 2);   // the moving point
        EXPECT_EQ(a->entity()->points()[1], (Point{100, 150}));
        QTest::keyClick(box.get(), Qt::Key_Return);      // one placed point is not a line
        ASSERT_EQ(cmdLine->currentAction(), a);
        // The click turns the moving point into a placed one, so the entity still has two points
        // and not three.
        QTest::mouseClick(box.get(), Qt::LeftButton, Qt::NoModifier, pixelOf(100, 150));
        EXPECT_EQ(a->placedCount(), 2);
        EXPECT_EQ(a->entity()->points().count(), 2);
        QTest::keyClick(box.get(), Qt::Key_Return);
        // The action has ended here, so a must not be used below.
        EXPECT_EQ(cmdLine->depth(), 0);
        EXPECT_EQ(lots->recordCount(), records + (kept ? 1 : 0));
    }
    // The callback ran in both passes, with the id given to push() and without a leftover moving
    // point.
    EXPECT_EQ(tracked, (std::vector<QString>{"IDCALC 2", "IDCALC 2"}));
}

TEST_F(SnapTest, EscTakesBackOnePlacedPointOrEndsTheAction)
{
    struct Case {
        int placed;
        bool subclassTakesLastPoint;   // a subclass deleting "the last point" in the same key press
        int placedAfter;
    };
    // A placedAfter of -1 means that the action ends. In the second case 3 placed points and a
    // moving one make 4, the subclass removes 2, and Esc must accept the 2 left without taking
    // another.
    const Case cases[] = {{3, false, 2}, {3, true, 2}, {1, false, 0}, {0, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.placed << (c.subclassTakesLastPoint ? " subclass" : ""));
        auto action = std::make_unique<AddEntityAction>(*cmdLine, std::make_unique<Polyline>());
        AddEntityAction* a = action.get();
        cmdLine->push(std::move(action), QString(), QStringLiteral("ADD"));
        for (int i = 0; i < c.placed; ++i)
            a->placePoint(Point{150.0 + i * 10, 190});
        hover(box.get(), pixelOf(199, 199));
        if (c.subclassTakesLastPoint) {
            a->entity()->points().removeLast();   // the moving point
            a->entity()->points().removeLast();   // and, wrongly, a placed one
        }
        QTest::keyClick(box.get(), Qt::Key_Escape);
        if (c.placedAfter < 0) {
            EXPECT_EQ(cmdLine->depth(), 0);
            continue;
        }
        ASSERT_EQ(cmdLine->currentAction(), a);
        EXPECT_EQ(a->placedCount(), c.placedAfter);
        EXPECT_EQ(a->entity()->points().count(), c.placedAfter);
        // Esc drops the moving point too, so the two counts agree until the pointer moves again.
        EXPECT_FALSE(a->hasMovingPoint());
        // Empties the stack so that the next case starts without this action.
        cmdLine->clear();
    }
}
