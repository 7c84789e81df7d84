// Point entry in the main window, driven by real key and mouse events: the add, delete and
// edit point commands from the tool bar and the grid's keys, Ctrl+L over the point grid, and
// both decimal marks typed into the grid's cells under both locales.
#include "MainWindowEditingFixture.h"
#include "kit/gis/DrawBox.h"
#include <QToolButton>

using namespace mainwindowtest;

namespace {

using Rows = std::vector<std::pair<double, double>>;

// The new lot's stored vertices as (X, Y) of the point table: northing, easting.
Rows storedPoints(datatest::DataFixture& data, int id)
{
    Rows rows;
    for (const QVariantList& row :
         data.rows(QStringLiteral("SELECT Y, X FROM LOTS_POINTS WHERE LOTS_ID=:I ORDER BY ID"), {id}))
        rows.emplace_back(row[0].toDouble(), row[1].toDouble());
    return rows;
}

class PointEntry : public Editing {
public:
    void clickButton(const char* name)
    {
        fixture.updateActions();
        auto* button = view().findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        QTest::sendKeyEvent(QTest::Press, view().dbgPoints, Qt::Key(key), text, modifiers);
        QTest::sendKeyEvent(QTest::Release, view().dbgPoints, Qt::Key(key), text, modifiers);
    }
};

} // namespace

// A new lot of four points, then one command on its second row, then commit: the stored
// contour shows the command's effect.
TEST_F(PointEntry, TheAddDeleteAndEditCommandsWorkOnTheCurrentRow)
{
    // square(1000, 1000, 20) in the table's axes, in its order.
    const Rows entered = {{1000, 1000}, {1000, 1020}, {1020, 1020}, {1020, 1000}};
    struct Case {
        const char* what;
        std::function<void(PointEntry&)> command;
        QString x, y; // typed into the row the command leaves ready ("" types nothing)
        Rows stored;
    };
    const Case cases[] = {
        {"the add button", [](PointEntry& t) { t.clickButton("tbPointAdd"); }, "1010,5", "1005",
         {{1000, 1000}, {1010.5, 1005}, {1000, 1020}, {1020, 1020}, {1020, 1000}}},
        {"the Insert key", [](PointEntry& t) { t.key(Qt::Key_Insert); }, "1010,5", "1005",
         {{1000, 1000}, {1010.5, 1005}, {1000, 1020}, {1020, 1020}, {1020, 1000}}},
        {"the delete button", [](PointEntry& t) { t.clickButton("tbPointDelete"); }, "", "",
         {{1000, 1000}, {1020, 1020}, {1020, 1000}}},
        {"the Delete key", [](PointEntry& t) { t.key(Qt::Key_Delete); }, "", "",
         {{1000, 1000}, {1020, 1020}, {1020, 1000}}},
        {"the edit button", [](PointEntry& t) { t.clickButton("tbPointEdit"); }, "1001,25", "1019",
         {{1000, 1000}, {1001.25, 1019}, {1020, 1020}, {1020, 1000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(view().acNewLot);
        enter(square(1000, 1000, 20));
        ASSERT_EQ(tableRows(), entered);
        // On the row's read-only number: a click on a selected editable cell would start the
        // view's delayed editing, which refuses keys for the double-click interval.
        clickCell(1, colNumber);
        c.command(*this);
        if (!c.x.isEmpty()) {
            EXPECT_TRUE(view().PointSet->isEditing());
            EXPECT_TRUE(view().dbgPoints->hasFocus());
            typeCell(c.x);
            QTest::keyClick(view().dbgPoints, Qt::Key_Right);
            typeCell(c.y);
        }
        run(view().acCommit);
        ASSERT_EQ(view().EditMode(), TKvEditMode::None);
        EXPECT_TRUE(failures.empty()) << failures.front().toStdString();
        EXPECT_EQ(storedPoints(fixture.data, count(QStringLiteral("SELECT MAX(ID) FROM LOTS"))), c.stored);
    }
}

// Insert and Delete are the point commands: outside an edit mode they leave the stored
// points shown in the grid as they are, and while a row is being entered they are the
// editor's.
TEST_F(PointEntry, TheGridsInsertAndDeleteKeysFollowTheCommandsRules)
{
    fixture.clickMap(320, 20);
    fixture.clickNode(lotNode(0, 1));
    const Rows contour = tableRows();
    ASSERT_EQ(contour.size(), 4u);
    clickCell(1, colX);
    for (int k : {Qt::Key_Insert, Qt::Key_Delete}) {
        key(k);
        EXPECT_FALSE(view().PointSet->isEditing());
        EXPECT_EQ(tableRows(), contour);
    }

    run(view().acEditLotContour);
    clickCell(1, colX);
    key(Qt::Key_Insert);
    ASSERT_EQ(view().PointSet->state(), forms::DataSetState::Insert);
    // A second Insert and a Delete while the new row is pending change nothing.
    key(Qt::Key_Insert);
    key(Qt::Key_Delete);
    EXPECT_EQ(view().PointSet->state(), forms::DataSetState::Insert);
    EXPECT_EQ(tableRows().size(), 4u);
    key(Qt::Key_Escape);
    EXPECT_FALSE(view().PointSet->isEditing());
    key(Qt::Key_Delete);
    EXPECT_EQ(tableRows().size(), 3u);
    EXPECT_TRUE(failures.empty());
}

// Ctrl+L over the grid zooms to the points enlarged by 5 percent, also as Ctrl+Д; an enabled
// window command with that shortcut takes the key first.
TEST_F(PointEntry, CtrlLOverTheGridZoomsToThePoints)
{
    struct Case {
        const char* what;
        bool pickContour;     // contour 1 of lot C selected first: the lot's locate command is enabled
        int key;
        gis::Box zoomed;      // the extent enlarged by 5 percent that the view must fit
    };
    const Case cases[] = {
        {"a new lot, Ctrl+L", false, Qt::Key_L, {999.5, 999.5, 1020.5, 1020.5}},
        {"a new lot, Ctrl+Д", false, 0x0414, {999.5, 999.5, 1020.5, 1020.5}},
        {"a lot current, Ctrl+L", true, Qt::Key_L, {296, -1, 464, 41}},
        {"a lot current, Ctrl+Д", true, 0x0414, {296, -1, 464, 41}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture.openWindow();
        if (c.pickContour) {
            fixture.clickMap(320, 20);
            fixture.clickNode(lotNode(0, 1));
        } else {
            run(view().acNewLot);
            enter(square(1000, 1000, 20));
        }
        fixture.updateActions();
        ASSERT_EQ(view().acLocateLot->isEnabled(), c.pickContour);
        view().dbgPoints->setFocus();
        key(c.key, Qt::ControlModifier, c.key == Qt::Key_L ? QStringLiteral("l") : QString(QChar(c.key)));
        // The view fits the box about its centre, tight in one direction.
        const gis::Box shown = view().MainView->visibleRect();
        const gis::Box& z = c.zoomed;
        EXPECT_NEAR((shown.x1 + shown.x2) / 2, (z.x1 + z.x2) / 2, 1e-6);
        EXPECT_NEAR((shown.y1 + shown.y2) / 2, (z.y1 + z.y2) / 2, 1e-6);
        const double sx = (shown.x2 - shown.x1) / (z.x2 - z.x1), sy = (shown.y2 - shown.y1) / (z.y2 - z.y1);
        EXPECT_NEAR(std::min(sx, sy), 1, 1e-6);
    }

    // Fewer than two points: the view stays.
    fixture.openWindow();
    run(view().acNewLot);
    enter(gis::Vector{{5000, 5000}});
    const gis::Box before = view().MainView->visibleRect();
    key(Qt::Key_L, Qt::ControlModifier, QStringLiteral("l"));
    EXPECT_EQ(view().MainView->visibleRect(), before);
}

// Both marks enter the locale's decimal separator, in the first key of a cell and in the
// editor, and the row is posted with the typed values.
TEST_F(PointEntry, BothDecimalMarksTypedIntoTheGridEnterTheLocalesSeparator)
{
    struct Case {
        char separator;
        const char* x;
        const char* y;
    };
    const Case cases[] = {
        {',', "6531.20", "1340.05"},
        {',', "6531,20", "1340,05"},
        {'.', "6531,20", "1340,05"},
        {'.', "6531.20", "1340.05"},
        {',', ".5", ",25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.separator) + " " + c.x + " " + c.y);
        forms::setDecimalSeparatorOverride(QLatin1Char(c.separator));
        run(view().acNewLot);
        clickCell(0, colX);
        TsxDBGrid& grid = *view().dbgPoints;
        QTest::keyClicks(&grid, QString::fromLatin1(c.x).left(1));
        ASSERT_NE(grid.activeEditor(), nullptr);
        QTest::keyClicks(grid.activeEditor(), QString::fromLatin1(c.x).mid(1));
        // The editor shows what the operator typed, with the locale's mark.
        const QString shown = grid.activeEditor()->property("text").toString();
        EXPECT_EQ(shown, QString::fromLatin1(c.x).replace(QLatin1Char(','), QLatin1Char(c.separator))
                             .replace(QLatin1Char('.'), QLatin1Char(c.separator)));
        QTest::keyClick(grid.activeEditor(), Qt::Key_Return);
        QTest::keyClick(&grid, Qt::Key_Right);
        typeCell(QString::fromLatin1(c.y));
        QTest::keyClick(&grid, Qt::Key_Down); // leaving the row posts it
        EXPECT_TRUE(failures.empty()) << failures.front().toStdString();
        const double x = forms::strToFloatInvariant(QString::fromLatin1(c.x).replace(QLatin1Char(','), QLatin1Char('.')));
        const double y = forms::strToFloatInvariant(QString::fromLatin1(c.y).replace(QLatin1Char(','), QLatin1Char('.')));
        EXPECT_EQ(tableRows(), (Rows{{x, y}}));
        failures.clear();
        run(view().acRollBack);
    }
}
