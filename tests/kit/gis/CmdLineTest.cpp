// The command line: the kit's commands driven by real mouse and key events, unknown
// commands, actions of the program pushed over the current one, and the after-command event.
#include "tests/kit/gis/ViewFixture.h"
#include "kit/gis/KitActions.h"
#include <vector>

using namespace gis;
using namespace gistest;

namespace {

// Compares corner by corner, so a failure names the side that is off. The tolerance absorbs
// rounding in the conversion between pixels and map units.
void expectBox(const Box& actual, const Box& expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x1, expected.x1, tolerance);
    EXPECT_NEAR(actual.y1, expected.y1, tolerance);
    EXPECT_NEAR(actual.x2, expected.x2, tolerance);
    EXPECT_NEAR(actual.y2, expected.y2, tolerance);
}

// A program action that records what it receives and ends at a mouse release.
class RecordingAction : public Action {
public:
    // The log is kept by reference and written to once more by the destructor, so it must outlive
    // the action. Tests that declare it as a local have to see the action destroyed before they
    // return.
    RecordingAction(CmdLine& cmdLine, std::vector<QString>& log) : Action(cmdLine), m_log(log) {}
    ~RecordingAction() override { m_log.push_back(QStringLiteral("destroyed")); }
    QString className() const override { return QStringLiteral("TKvTestAction"); }
    void mouseDown(Qt::MouseButton, Qt::KeyboardModifiers, const QPointF& pixel, const Point&) override
    {
        // Logs the pixel and not the map point. In the starting view map point (50, 150) is pixel
        // (50, 50), because map y grows upwards and pixel y downwards.
        m_log.push_back(QStringLiteral("down %1,%2").arg(pixel.x()).arg(pixel.y()));
    }
    void mouseUp(Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const Point&) override
    {
        m_log.push_back(QStringLiteral("up"));
        // Ends the action at the first release. The log then reads "up" before "destroyed", which
        // shows that the object is deleted after it asked to finish.
        finish();
    }

private:
    std::vector<QString>& m_log;
};

} // namespace

class CmdLineTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        makeCmdLine();
        QObject::connect(cmdLine.get(), &CmdLine::afterCommand, [this](const QString& command) {
            ended.push_back(command + QStringLiteral(" -> ") + cmdLine->currentActionClassName());
        });
    }
    // A click at a map point through the current view.
    void click(double x, double y, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(box.get(), button, Qt::NoModifier, box->toPixel(Point{x, y}).toPoint());
    }
    std::vector<QString> ended;
};

TEST_F(CmdLineTest, UnknownCommandsGoToTheirEvent)
{
    std::vector<QString> unknown;
    cmdLine->onUnknownCommand = [&](const QString& command, const QString& id, bool& processed) {
        unknown.push_back(command + u'/' + id);
        processed = true;
    };
    cmdLine->doCommand(QStringLiteral("CALC"), QStringLiteral("IDCALC"));
    cmdLine->doCommand(QStringLiteral("ZOOMIN"));
    cmdLine->doCommand(QStringLiteral("ID_TEXT"));
    // ZOOMIN is missing from the list because the command line knows it. The last entry ends in a
    // slash because that command was given without an id.
    EXPECT_EQ(unknown, (std::vector<QString>{"CALC/IDCALC", "ID_TEXT/"}));
    EXPECT_EQ(cmdLine->currentActionClassName(), QStringLiteral("TZoomInOutAction"));   // unknown text ends nothing
}

TEST_F(CmdLineTest, KnownCommandsStartTheKitsActions)
{
    struct Case {
        const char* command;
        const char* className;
    };
    // The lower-case row shows that command names are matched without regard to case.
    const Case cases[] = {
        {"ZOOMIN", "TZoomInOutAction"}, {"ZOOMOUT", "TZoomInOutAction"}, {"ZOOMWIN", "TZoomWindowAction"},
        {"SCROLL", "THandScrollAction"}, {"scroll", "THandScrollAction"},
    };
    for (const Case& c : cases) {
        cmdLine->doCommand(QString::fromLatin1(c.command), QStringLiteral("ID"));
        EXPECT_EQ(cmdLine->currentActionClassName(), QString::fromLatin1(c.className));
        EXPECT_EQ(cmdLine->currentActionId(), QStringLiteral("ID"));
    }
    // Each new command ended the one before.
    EXPECT_EQ(ended.size(), 4u);
    // Five commands were started and four of them were ended by their successor; this ends the
    // fifth. Its event carries the text as it was given, "scroll" and not "SCROLL".
    cmdLine->clear();
    EXPECT_EQ(cmdLine->currentActionClassName(), QStringLiteral("TDefaultAction"));
    EXPECT_EQ(ended.back(), QStringLiteral("scroll -> TDefaultAction"));
}

TEST_F(CmdLineTest, ZoomInAndOutClicksZoomByTwoAboutTheClick)
{
    cmdLine->doCommand(QStringLiteral("ZOOMIN"));
    // The clicked point becomes the centre of the new view. The width goes from 200 to 100, which
    // around (50, 150) gives 0..100 by 100..200; the next click halves it again to 25..75 by
    // 125..175.
    click(50, 150);
    expectBox(box->visibleRect(), Box(0, 100, 100, 200));
    click(50, 150);
    expectBox(box->visibleRect(), Box(25, 125, 75, 175));
    cmdLine->doCommand(QStringLiteral("ZOOMOUT"));
    click(50, 150);
    expectBox(box->visibleRect(), Box(0, 100, 100, 200));
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_EQ(cmdLine->currentActionClassName(), QStringLiteral("TDefaultAction"));
    // ZOOMIN was ended by the ZOOMOUT command, yet its entry names the default action: the old
    // action is gone and reported before the new one becomes current.
    EXPECT_EQ(ended, (std::vector<QString>{"ZOOMIN -> TDefaultAction", "ZOOMOUT -> TDefaultAction"}));
}

TEST_F(CmdLineTest, ZoomWindowByRubberBand)
{
    struct Case {
        bool drag;   // press, drag, release; else two clicks
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.drag ? "drag" : "two clicks");
        // Each round starts from the full view, since the round before has zoomed it.
        box->setView(0, 0, 200, 200);
        ended.clear();
        cmdLine->doCommand(QStringLiteral("ZOOMWIN"));
        if (c.drag) {
            QTest::mousePress(box.get(), Qt::LeftButton, Qt::NoModifier, pixelOf(20, 180));
            QTest::mouseMove(box.get(), pixelOf(60, 150));
            // The band now spans x 20 to 60 and y 150 to 180, so a point with x 40 and y 180 lies
            // on its top side.
            EXPECT_EQ(pixel(40, 180), QColor(255, 0, 0));   // the rubber band's top side
            QTest::mouseMove(box.get(), pixelOf(120, 80));
            QTest::mouseRelease(box.get(), Qt::LeftButton, Qt::NoModifier, pixelOf(120, 80));
        } else {
            // Starts from the opposite corner to the drag, yet both rounds expect the same box:
            // the order in which the corners are given must not matter.
            click(120, 80);
            hover(box.get(), pixelOf(60, 150));
            EXPECT_EQ(pixel(90, 80), QColor(255, 0, 0));
            click(20, 180);
        }
        expectBox(box->visibleRect(), Box(20, 80, 120, 180));
        EXPECT_EQ(ended, (std::vector<QString>{"ZOOMWIN -> TDefaultAction"}));
        // The band must be gone once the window is chosen.
        EXPECT_NE(pixel(40, 180), QColor(255, 0, 0));
    }
}

TEST_F(CmdLineTest, ScrollDragsTheViewAndStaysCurrent)
{
    cmdLine->doCommand(QStringLiteral("SCROLL"));
    QTest::mousePress(box.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(box.get(), QPoint(130, 90));
    // While the button is down the movement is a mere pixel offset, and the visible rectangle
    // keeps its old values. The release turns the offset into a new view and clears it.
    EXPECT_TRUE(box->isPanOffsetActive());
    expectBox(box->visibleRect(), Box(0, 0, 200, 200));
    QTest::mouseRelease(box.get(), Qt::LeftButton, Qt::NoModifier, QPoint(130, 90));
    EXPECT_FALSE(box->isPanOffsetActive());
    // Dragged 30 px right and 10 px up: the window moves 30 m west and 10 m south.
    expectBox(box->visibleRect(), Box(-30, -10, 170, 190));
    EXPECT_TRUE(box->hasPreviousView());
    EXPECT_EQ(cmdLine->currentActionClassName(), QStringLiteral("THandScrollAction"));
    // Unlike ZOOMWIN, which ends after one window, SCROLL stays current after a drag, so nothing
    // has been reported.
    EXPECT_TRUE(ended.empty());
}

TEST_F(CmdLineTest, AProgramActionPushedOverTheCurrentOneResumesIt)
{
    std::vector<QString> log;
    cmdLine->doCommand(QStringLiteral("ZOOMIN"));
    // The id and the command text are separate: the id is what currentActionId() returns, while
    // the command "SCROLL" is what the after-command event reports.
    cmdLine->push(std::make_unique<RecordingAction>(*cmdLine, log), QStringLiteral("AutoScroll"), QStringLiteral("SCROLL"));
    EXPECT_EQ(cmdLine->currentActionId(), QStringLiteral("AutoScroll"));
    EXPECT_EQ(cmdLine->currentActionClassName(), QStringLiteral("TKvTestAction"));
    click(50, 150);   // goes to the pushed action, the zoom does not run
    expectBox(box->visibleRect(), Box(0, 0, 200, 200));
    EXPECT_EQ(log, (std::vector<QString>{"down 50,50", "up", "destroyed"}));
    // Only the pushed action has ended, and the zoom action below it is already current when the
    // event fires.
    EXPECT_EQ(ended, (std::vector<QString>{"SCROLL -> TZoomInOutAction"}));
    click(50, 150);   // the zoom action is current again
    expectBox(box->visibleRect(), Box(0, 100, 100, 200));
}

TEST_F(CmdLineTest, AnActionPushedByTheViewsHandlerGetsThePressOnlyOnce)
{
    std::vector<QString> log;
    QObject::connect(box.get(), &DrawBox::mousePressed2D,
                     [&](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPointF& pixel, const Point& p) {
                         if (button != Qt::RightButton || cmdLine->currentActionClassName() == u"TKvTestAction")
                             return;
                         auto action = std::make_unique<RecordingAction>(*cmdLine, log);
                         action->mouseDown(button, modifiers, pixel, p);
                         cmdLine->push(std::move(action), QStringLiteral("AutoScroll"), QStringLiteral("SCROLL"));
                     });
    QTest::mousePress(box.get(), Qt::RightButton, Qt::NoModifier, QPoint(10, 20));
    EXPECT_EQ(log, (std::vector<QString>{"down 10,20"}));
    QTest::mouseRelease(box.get(), Qt::RightButton, Qt::NoModifier, QPoint(10, 20));
    EXPECT_EQ(log, (std::vector<QString>{"down 10,20", "up", "destroyed"}));
    EXPECT_EQ(ended, (std::vector<QString>{"SCROLL -> TDefaultAction"}));
}

TEST_F(CmdLineTest, ClearEndsEveryActionAndMayBeCalledFromTheAfterCommandEvent)
{
    std::vector<QString> log;
    cmdLine->doCommand(QStringLiteral("ZOOMWIN"), QStringLiteral("A"));
    cmdLine->push(std::make_unique<RecordingAction>(*cmdLine, log), QStringLiteral("B"), QStringLiteral("CALC"));
    QObject::disconnect(cmdLine.get(), &CmdLine::afterCommand, nullptr, nullptr);
    QObject::connect(cmdLine.get(), &CmdLine::afterCommand, [&](const QString& command) {
        ended.push_back(command);
        if (command == u"CALC")
            cmdLine->clear();
    });
    cmdLine->clear();
    EXPECT_EQ(ended, (std::vector<QString>{"CALC", "ZOOMWIN"}));
    EXPECT_EQ(cmdLine->depth(), 0);
    EXPECT_EQ(log, (std::vector<QString>{"destroyed"}));
}

TEST_F(CmdLineTest, MoveShiftsTheSelectedRecords)
{
    struct Case {
        const char* gesture;
    };
    for (const Case c : {Case{"press-press"}, Case{"drag"}, Case{"fed press, real release"}}) {
        SCOPED_TRACE(c.gesture);
        lots->add(square(20, 20, 40, 40));
        const int rec = lots->recordCount();
        box->clearSelection();
        ASSERT_TRUE(box->addToSelection(QStringLiteral("LOTS"), rec));
        ended.clear();
        const std::string g = c.gesture;
        if (g == "press-press") {
            cmdLine->doCommand(QStringLiteral("MOVE"), QStringLiteral("ID_MOVE"));
            click(30, 30);
            hover(box.get(), pixelOf(60, 40));
            click(80, 40);
        } else if (g == "drag") {
            cmdLine->doCommand(QStringLiteral("MOVE"), QStringLiteral("ID_MOVE"));
            QTest::mousePress(box.get(), Qt::LeftButton, Qt::NoModifier, pixelOf(30, 30));
            QTest::mouseMove(box.get(), pixelOf(60, 40));
            QTest::mouseRelease(box.get(), Qt::LeftButton, Qt::NoModifier, pixelOf(80, 40));
        } else {
            // The press reaches the pointer, then the view's handler starts the move and
            // hands it the press point; the real release ends it.
            const auto starter = QObject::connect(
                box.get(), &DrawBox::mousePressed2D, [this](Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const Point& p) {
                    cmdLine->doCommand(QStringLiteral("MOVE"), QStringLiteral("ID_MOVE"));
                    cmdLine->feedMouseDown(Qt::LeftButton, p);
                });
            QTest::mousePress(box.get(), Qt::LeftButton, Qt::NoModifier, pixelOf(30, 30));
            QObject::disconnect(starter);
            QTest::mouseMove(box.get(), pixelOf(60, 40));
            QTest::mouseRelease(box.get(), Qt::LeftButton, Qt::NoModifier, pixelOf(80, 40));
        }
        expectBox(lots->recordExtent(rec), Box(70, 30, 90, 50));
        EXPECT_TRUE(box->isSelected(QStringLiteral("LOTS"), rec));
        EXPECT_EQ(ended, (std::vector<QString>{"MOVE -> TDefaultAction"}));
        lots->remove(rec);
    }
}

TEST_F(CmdLineTest, MoveWithoutSelectionEndsAtOnceAndEscCancels)
{
    cmdLine->doCommand(QStringLiteral("MOVE"));
    // With nothing selected the action finishes inside doCommand(), before any mouse event
    // arrives.
    EXPECT_EQ(cmdLine->currentActionClassName(), QStringLiteral("TDefaultAction"));
    EXPECT_EQ(ended, (std::vector<QString>{"MOVE -> TDefaultAction"}));

    lots->add(square(20, 20, 40, 40));
    box->addToSelection(QStringLiteral("LOTS"), 1);
    cmdLine->doCommand(QStringLiteral("MOVE"));
    click(30, 30);
    // The base point has been set but the target has not. Escape drops the move, and the next
    // click reaches the default pointer, so the record stays where it was.
    QTest::keyClick(box.get(), Qt::Key_Escape);
    click(80, 40);
    expectBox(lots->recordExtent(1), Box(20, 20, 40, 40));
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(CmdLineTest, RotateTurnsTheSelectionAboutThePivot)
{
    lots->add(square(100, 100, 140, 120));
    box->addToSelection(QStringLiteral("LOTS"), 1);
    cmdLine->doCommand(QStringLiteral("ROTATE"), QStringLiteral("ID_ROTATE"));
    click(100, 100);   // pivot
    click(150, 100);   // east
    click(100, 150);   // north: a quarter turn counter-clockwise
    // A quarter turn takes an offset (dx, dy) from the pivot to (-dy, dx). The record reaches 40
    // east and 20 north of (100, 100), so it ends up 20 west and 40 north of it: 80..100 by
    // 100..140.
    expectBox(lots->recordExtent(1), Box(80, 100, 100, 140));
    EXPECT_EQ(ended, (std::vector<QString>{"ROTATE -> TDefaultAction"}));
}

TEST_F(CmdLineTest, DefaultPointerSelectsOnlyWhenAskedAndClearsOnEsc)
{
    lots->add(square(20, 20, 40, 40));
    click(30, 30);
    EXPECT_TRUE(box->isSelectionEmpty());   // selectOnClick is off by default
    cmdLine->selectOnClick = true;
    click(30, 30);
    EXPECT_TRUE(box->isSelected(QStringLiteral("LOTS"), 1));
    // With the flag off, Escape must leave the selection alone; the same key clears it after the
    // flag is set again.
    cmdLine->clearSelectionOnEsc = false;
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_FALSE(box->isSelectionEmpty());
    cmdLine->clearSelectionOnEsc = true;
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_TRUE(box->isSelectionEmpty());
}

TEST_F(CmdLineTest, EventsReachTheActionBeforeTheView)
{
    std::vector<QString> order;
    std::vector<QString> log;
    cmdLine->push(std::make_unique<RecordingAction>(*cmdLine, log), QString(), QStringLiteral("X"));
    QObject::connect(box.get(), &DrawBox::mousePressed2D, [&](Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const Point& p) {
        order.push_back(log.empty() ? QStringLiteral("view first") : QStringLiteral("view after action"));
        EXPECT_NEAR(p.x, 50, 1e-9);
        EXPECT_NEAR(p.y, 150, 1e-9);
    });
    QTest::mousePress(box.get(), Qt::LeftButton, Qt::NoModifier, pixelOf(50, 150));
    EXPECT_EQ(order, (std::vector<QString>{"view after action"}));
    QTest::mouseRelease(box.get(), Qt::LeftButton, Qt::NoModifier, pixelOf(50, 150));
}

TEST_F(CmdLineTest, RemovingTheActiveViewEndsItsActions)
{
    DrawBox second;
    second.setMap(&map);
    cmdLine->addView(&second);
    // Adding a view does not make it active if there is one already.
    EXPECT_EQ(cmdLine->activeView(), box.get());
    cmdLine->doCommand(QStringLiteral("ZOOMIN"));
    // Removing the active view ends the running command, cuts the view's link to the command line
    // and makes the remaining view active.
    cmdLine->removeView(box.get());
    EXPECT_EQ(cmdLine->activeView(), &second);
    EXPECT_EQ(cmdLine->depth(), 0);
    EXPECT_EQ(box->cmdLine(), nullptr);
    EXPECT_EQ(ended, (std::vector<QString>{"ZOOMIN -> TDefaultAction"}));
    // "second" is a local and is destroyed before the fixture's command line, so it is taken out
    // first. With no view left the active one is null.
    cmdLine->removeView(&second);
    EXPECT_EQ(cmdLine->activeView(), nullptr);
}

TEST_F(CmdLineTest, AnActionsCursorIsShownWhileItIsCurrent)
{
    // Gives the view a cursor of its own, different from those of the two actions, to see that it
    // comes back. SCROLL replaces ZOOMWIN in between, so the cursor restored at the end must be
    // the view's and not that of the earlier action.
    box->setCursor(Qt::PointingHandCursor);
    cmdLine->doCommand(QStringLiteral("ZOOMWIN"));
    EXPECT_EQ(box->cursor().shape(), Qt::CrossCursor);
    cmdLine->doCommand(QStringLiteral("SCROLL"));
    EXPECT_EQ(box->cursor().shape(), Qt::OpenHandCursor);
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_EQ(box->cursor().shape(), Qt::PointingHandCursor);
}
