// The overview view: the parent's map, its visible rectangle marked in overview pixels, and
// a default action of the overview steering the parent view by dragging that mark.
#include "tests/kit/gis/ViewFixture.h"
#include "kit/gis/AerialView.h"
#include <QPainter>

using namespace gis;
using namespace gistest;

namespace {

// Drags the parent's rectangle: what the program's overview pointer does with the view.
class DragMarkAction : public Action {
public:
    DragMarkAction(CmdLine& cmdLine, AerialView& overview) : Action(cmdLine), m_overview(overview) {}
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, const QPointF&, const Point& p) override
    {
        if (button == Qt::LeftButton && m_overview.parentView()->visibleRect().contains(p)) {
            m_start = p;
            m_window = m_overview.parentView()->visibleRect();
            m_dragging = true;
        }
    }
    void mouseUp(Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const Point& p) override
    {
        if (!m_dragging)
            return;
        m_dragging = false;
        const double dx = p.x - m_start.x, dy = p.y - m_start.y;
        m_overview.parentView()->setView(m_window.x1 + dx, m_window.y1 + dy, m_window.x2 + dx, m_window.y2 + dy);
    }
    void paint(QPainter& painter) override { m_overview.drawViewMark(painter, m_overview.parentView()->visibleRect()); }

private:
    AerialView& m_overview;
    bool m_dragging = false;
    Point m_start;
    Box m_window;
};

} // namespace

class AerialViewTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        lots->add(square(0, 0, 400, 400));
        overview.setFixedSize(ViewSize, ViewSize);
        overview.setParentView(box.get());
        overview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&overview));
        overview.zoomToMap();   // 2 m per pixel
        aerialCmdLine.addView(&overview);
        aerialCmdLine.setDefaultAction(std::make_unique<DragMarkAction>(aerialCmdLine, overview));
        QObject::connect(box.get(), &DrawBox::zoomChanged, &overview, [this] { overview.refresh(); });
    }
    QColor overviewPixel(int x, int y) { return overview.grab().toImage().pixelColor(x, y); }

    AerialView overview;
    CmdLine aerialCmdLine;
};

TEST_F(AerialViewTest, ShowsTheParentsMapWithItsRectangleMarked)
{
    EXPECT_EQ(overview.map(), &map);
    // The parent shows 0..200 x 0..200: overview pixels 0..100 x 100..200.
    const QRectF mark = overview.parentRectPixels();
    EXPECT_NEAR(mark.left(), 0, 1e-9);
    EXPECT_NEAR(mark.top(), 100, 1e-9);
    EXPECT_NEAR(mark.right(), 100, 1e-9);
    EXPECT_NEAR(mark.bottom(), 200, 1e-9);
    box->setView(100, 100, 200, 200);
    // Now overview pixels 50..100 x 100..150.
    EXPECT_EQ(overviewPixel(50, 120), QColor(255, 0, 0));    // inner side, red
    EXPECT_EQ(overviewPixel(49, 120), QColor(0, 0, 255));    // one pixel out, blue
    EXPECT_EQ(overviewPixel(75, 125), QColor(255, 255, 255));
    overview.setInverted(true);
    overview.refresh();
    EXPECT_EQ(overviewPixel(75, 125), QColor(0, 0, 0));     // the inside inverted
}

TEST_F(AerialViewTest, DraggingTheMarkMovesTheParentWithoutChangingItsScale)
{
    box->setView(100, 100, 200, 200);
    // 100 m east, 50 m north = 50 px right, 25 px up in the overview.
    QTest::mousePress(&overview, Qt::LeftButton, Qt::NoModifier, QPoint(75, 125));
    QTest::mouseMove(&overview, QPoint(125, 100));
    QTest::mouseRelease(&overview, Qt::LeftButton, Qt::NoModifier, QPoint(125, 100));
    const Box r = box->visibleRect();
    EXPECT_NEAR(r.x1, 200, 1e-9);
    EXPECT_NEAR(r.y1, 150, 1e-9);
    EXPECT_NEAR(r.width(), 100, 1e-9);
    EXPECT_NEAR(r.height(), 100, 1e-9);
    EXPECT_EQ(overviewPixel(100, 100), QColor(255, 0, 0));  // the mark followed
}

TEST_F(AerialViewTest, RightButtonAndTheKitsCommandsWorkOnTheOverviewAlone)
{
    const Box parent = box->visibleRect();
    QTest::mouseClick(&overview, Qt::RightButton, Qt::NoModifier, QPoint(25, 175));
    aerialCmdLine.doCommand(QStringLiteral("ZOOMIN"));
    QTest::mouseClick(&overview, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_NEAR(overview.visibleRect().width(), 200, 1e-9);
    EXPECT_NEAR(box->visibleRect().x1, parent.x1, 1e-9);
    EXPECT_NEAR(box->visibleRect().width(), parent.width(), 1e-9);
}
