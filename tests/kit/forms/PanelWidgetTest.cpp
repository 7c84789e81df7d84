/*
 * Checks two widgets in real, exposed windows: a status bar with panels of fixed width, and a
 * splitter that asks a callback before its handle moves. The splitter is driven by simulated mouse
 * events, so the question is asked on the same path as in a user's drag.
 */
#include "kit/forms/widgets/Splitter.h"
#include "kit/forms/widgets/StatusBar.h"

#include "FormsWidgetTestHelpers.h"

#include <QLabel>
#include <QSplitterHandle>
#include <QTest>
#include <gtest/gtest.h>

TEST(PanelWidget, StatusBarPanelsHaveFixedWidthsAndTexts)
{
    forms::StatusBar bar;
    const int widths[] = {150, 200, 50};
    for (int width : widths)
        bar.addPanel(width);
    // The bar is wider than the 400 pixels the panels need together, so a panel that stretched
    // would show up in the width check.
    bar.resize(600, 24);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    bar.setPanelText(0, QStringLiteral("[X:  6123.45; Y:   312.00]"));
    bar.setPanelText(2, QStringLiteral("Участок 12"));
    // There are only panels 0 to 2: writing to index 7 does nothing and reading it below gives an
    // empty string.
    bar.setPanelText(7, QStringLiteral("ignored"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bar.panelWidth(i), widths[i]);
    EXPECT_EQ(bar.panelText(0), QStringLiteral("[X:  6123.45; Y:   312.00]"));
    EXPECT_EQ(bar.panelText(1), QString());
    EXPECT_EQ(bar.panelText(2), QStringLiteral("Участок 12"));
    EXPECT_EQ(bar.panelText(7), QString());
    EXPECT_EQ(bar.panelCount(), 3);
}

TEST(PanelWidget, SplitterMovesOnlyWhenAllowed)
{
    struct Case {
        bool allowed;
        bool moves;
    };
    const Case cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        forms::Splitter splitter(Qt::Horizontal);
        // The splitter becomes the parent of the labels and deletes them.
        splitter.addWidget(new QLabel(QStringLiteral("map")));
        splitter.addWidget(new QLabel(QStringLiteral("side bar")));
        splitter.resize(400, 200);
        splitter.setSizes({300, 100});
        std::vector<int> asked;
        splitter.onCanResize = [&](int index, int position) {
            asked.push_back(index);
            (void)position;
            return c.allowed;
        };
        splitter.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter));
        // Handle 1 lies between the two widgets; Qt keeps handle 0 hidden at the edge.
        QSplitterHandle* handle = splitter.handle(1);
        const int before = splitter.sizes()[0];
        const QPoint middle(handle->width() / 2, handle->height() / 2);
        QTest::mousePress(handle, Qt::LeftButton, {}, middle);
        // Drags 80 pixels to the left, well within the 300 given to the first widget.
        QTest::mouseMove(handle, middle - QPoint(80, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, middle - QPoint(80, 0));
        // Only whether the size changed is compared, not by how much, as style and handle width
        // affect the exact figure.
        EXPECT_EQ(splitter.sizes()[0] != before, c.moves);
        // Holds in both cases, so a refused move is known to come from the callback and not from a
        // drag that missed the handle.
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front(), 1);
    }
}
