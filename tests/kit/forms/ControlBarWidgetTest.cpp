/*
 * Checks how a strip arranges tool bars in rows 30 pixels high, and how a tool bar builds its
 * buttons. A position asked for or reported is the top left corner of the tool bar itself; the
 * drag handle lies to the left of it and counts towards the space the bar takes. Strip builds the
 * window and the bars, the tests then place bars by object name and compare the reported
 * positions, the row count and the height.
 */
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ControlBar.h"
#include "kit/forms/widgets/ImageList.h"
#include "kit/forms/widgets/ToolBar.h"

#include "FormsWidgetTestHelpers.h"

#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using forms::ControlBar;

namespace {

// Strip gives the bar at index i the name at index i, so it can take at most six button counts.
const char* const barNames[] = {"tbarZoom", "ToolBar4", "tbarCommon", "tbarPointList", "tbasLots",
                                "tbarCadastralBlocks"};

// A strip with six bars of the given button counts, 600 pixels wide unless told.
struct Strip {
    QWidget window;
    ControlBar* bar = nullptr;
    std::vector<forms::ToolBar*> bars;

    explicit Strip(const std::vector<int>& buttons, int width = 600)
    {
        bar = new ControlBar(&window);
        for (size_t i = 0; i < buttons.size(); ++i) {
            auto* toolBar = new forms::ToolBar(QString::fromLatin1(barNames[i]));
            for (int b = 0; b < buttons[i]; ++b)
                toolBar->addActionButton(new QAction(QStringLiteral("a"), toolBar));
            bar->addBar(toolBar);
            bars.push_back(toolBar);
        }
        window.resize(width, 200);
        // Only the width is imposed. The height is passed back unchanged because the strip sets it
        // from its number of rows.
        bar->setGeometry(0, 0, width, bar->height());
    }

    // The space a bar takes in its row, handle included. The tests use it to work out where the
    // next bar must start.
    int bandWidth(size_t i) const { return ControlBar::handleWidth + bars[i]->sizeHint().width(); }
};

} // namespace

TEST(ControlBarWidget, BarsAllAtZeroAreLaidOutOneAfterAnotherAndWrap)
{
    Strip strip({5, 4, 3, 5, 8, 4}, 560);
    for (const char* name : barNames)
        strip.bar->setBarPosition(QString::fromLatin1(name), 0, 0);
    // Control order decides: each bar starts where the one before it ends, until the width is used.
    int x = 0;
    int row = 0;
    for (size_t i = 0; i < strip.bars.size(); ++i) {
        // The test on x keeps a bar that starts a row in that row even if it is wider than the
        // strip; otherwise an empty row would be counted.
        if (x > 0 && x + strip.bandWidth(i) > 560) {
            ++row;
            x = 0;
        }
        // x is the left edge of the handle, so the tool bar starts one handleWidth further right.
        // In the second row y is 30 + barTopMargin.
        const QPoint expected(x + ControlBar::handleWidth, row * 30 + ControlBar::barTopMargin);
        EXPECT_EQ(strip.bar->barPosition(QString::fromLatin1(barNames[i])), expected) << barNames[i];
        EXPECT_EQ(strip.bars[i]->geometry().topLeft(), expected) << barNames[i];
        x += strip.bandWidth(i);
    }
    EXPECT_GE(row, 1); // the case really wraps
    EXPECT_EQ(strip.bar->rowCount(), row + 1);
    EXPECT_EQ(strip.bar->height(), (row + 1) * 30);
    // No two bars overlap.
    for (size_t i = 0; i < strip.bars.size(); ++i)
        for (size_t j = i + 1; j < strip.bars.size(); ++j)
            EXPECT_FALSE(strip.bars[i]->geometry().intersects(strip.bars[j]->geometry())) << i << " " << j;
}

TEST(ControlBarWidget, DesignPositionsAreKeptAndRoundTrip)
{
    struct Case {
        const char* name;
        QPoint asked;
        QPoint placed;
    };
    // Bars of 2 buttons: 11 + 2*27 + margins fit between the design positions.
    const Case cases[] = {
        {"tbarZoom", {11, 2}, {11, 2}},
        {"ToolBar4", {161, 2}, {161, 2}},
        {"tbarCommon", {294, 2}, {294, 2}},
        {"tbarPointList", {403, 2}, {403, 2}},
        {"tbasLots", {11, 32}, {11, 32}},
        {"tbarCadastralBlocks", {11, 62}, {11, 62}},
    };
    Strip strip({2, 2, 2, 2, 2, 2}, 700);
    for (const Case& c : cases)
        strip.bar->setBarPosition(QString::fromLatin1(c.name), c.asked.x(), c.asked.y());
    for (const Case& c : cases)
        EXPECT_EQ(strip.bar->barPosition(QString::fromLatin1(c.name)), c.placed) << c.name;
    // The y values 2, 32 and 62 fall into rows 0, 1 and 2, which gives a height of 3 * 30 = 90.
    EXPECT_EQ(strip.bar->rowCount(), 3);
    EXPECT_EQ(strip.bar->height(), 90);
    EXPECT_EQ(strip.bar->bars().size(), 6u);
    EXPECT_EQ(strip.bar->bars()[4]->objectName(), QStringLiteral("tbasLots"));
    // An unknown name gives the zero point instead of an error.
    EXPECT_EQ(strip.bar->barPosition(QStringLiteral("nosuch")), QPoint(0, 0));
}

TEST(ControlBarWidget, AnOverlappingBarMovesRightOfTheEarlierOne)
{
    Strip strip({3, 3}, 700);
    strip.bar->setBarPosition(QStringLiteral("tbarZoom"), 100, 2);
    strip.bar->setBarPosition(QStringLiteral("ToolBar4"), 120, 2);
    EXPECT_EQ(strip.bar->barPosition(QStringLiteral("tbarZoom")), QPoint(100, 2));
    // The first handle starts at 100 - handleWidth, and adding the band width gives the place
    // where the second handle starts. The second tool bar follows after its own handle, so the two
    // handle widths cancel and x is 100 + bandWidth(0).
    EXPECT_EQ(strip.bar->barPosition(QStringLiteral("ToolBar4")),
              QPoint(100 - ControlBar::handleWidth + strip.bandWidth(0) + ControlBar::handleWidth, 2));
}

TEST(ControlBarWidget, DraggingTheHandleMovesTheBarToAnotherRow)
{
    Strip strip({3, 3}, 700);
    strip.bar->setBarPosition(QStringLiteral("tbarZoom"), 11, 2);
    strip.bar->setBarPosition(QStringLiteral("ToolBar4"), 200, 2);
    strip.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip.window));
    // Five pixels left of the tool bar's x of 200 lies its handle; the check below makes sure that
    // the tool bar itself was not hit.
    QWidget* handle = strip.bar->childAt(200 - 5, 10);
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(handle, strip.bars[1]);
    // The handle follows the mouse, so each step is given in the strip's coordinates.
    const QPoint grip = handle->mapTo(strip.bar, QPoint(5, 5));
    const QPoint target = grip + QPoint(-150, 30);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 5));
    // The intermediate step must not add to the final one: both are offsets from the point of the
    // press, so the bar ends 150 pixels to the left and not 220.
    QTest::mouseMove(handle, handle->mapFrom(strip.bar, grip + QPoint(-70, 12)));
    QTest::mouseMove(handle, handle->mapFrom(strip.bar, target));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFrom(strip.bar, target));
    // The bar's own position moves by the drag distance: 200 - 150 = 50 and 2 + 30 = 32, which is
    // in the second row.
    EXPECT_EQ(strip.bar->barPosition(QStringLiteral("ToolBar4")), QPoint(50, 32));
    EXPECT_EQ(strip.bar->rowCount(), 2);
}

TEST(ControlBarWidget, ToolBarButtonsAreFlatAndTakeTheirPictureFromTheImageList)
{
    forms::ImageList images(QSize(20, 20));
    QPixmap red(20, 20);
    red.fill(Qt::red);
    images.set(3, QIcon(red));
    forms::ToolBar bar(QStringLiteral("tbarZoom"));
    bar.setImageList(&images);
    auto* zoomIn = new forms::Action(QStringLiteral("Увеличить"), &bar);
    zoomIn->setImageIndex(3);
    QToolButton* button = bar.addActionButton(zoomIn, QStringLiteral("tbViewZoomIn"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(27, 26));
    EXPECT_TRUE(button->autoRaise());
    // A red pixel proves that the picture came from index 3, the only one filled in the list.
    EXPECT_EQ(button->icon().pixmap(20, 20).toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(bar.button(QStringLiteral("tbViewZoomIn")), button);

    QMenu printMenu;
    int chosen = 0;
    printMenu.addAction(QStringLiteral("План участка"), [&] { ++chosen; });
    QToolButton* print = bar.addDropDownButton(QStringLiteral("tbPrint"), QStringLiteral("Печать"), &printMenu);
    EXPECT_EQ(print->menu(), &printMenu);
    // InstantPopup opens the menu as soon as the button is pressed, so the button triggers no
    // action of its own.
    EXPECT_EQ(print->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(print->text(), QStringLiteral("Печать"));
}
