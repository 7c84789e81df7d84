// The program's data grid over the boundary point table, as the main window shows it, driven
// by real key, mouse and wheel events in an offscreen window: typing a row, Insert and Delete
// through the owner's key handler, Escape, the wheel; titles on several lines and cell colours.
#include "data/uKvDataSet.h"
#include "data/uKvPtSet.h"
#include "kit/forms/core/DataSource.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/Application.h"
#include "ui/uDBGrid.h"
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// The points keep their azimuth in radians; the grid shows it in degrees, minutes and seconds.
constexpr double pi = std::numbers::pi;

// Processes events until the condition holds; bounded by rounds, never by time.
bool pumpUntil(const std::function<bool()>& condition)
{
    for (int round = 0; round < 200 && !condition(); ++round)
        QCoreApplication::processEvents();
    // The condition is tested once more, so a change made by the last round still counts.
    return condition();
}

// The values are the column positions and must stay in the order of the setColumns call below.
enum Column { colNumber, colX, colY, colLength, colAzimuth };

// The point grid of the main window: the point table, its data source, the grid with the
// window's five columns and its key handler for Insert and Delete.
struct PointGridWindow {
    // Declaration order matters: the window and its grid are destroyed first, then the data
    // source, the data set and the controller they work on. The two pointers below belong to the
    // window through Qt's parent ownership and are not deleted here.
    TKvPointSetController controller;
    TKvDataSet points;
    forms::DataSource source{&points};
    QWidget window;
    TsxDBGrid* grid = nullptr;
    QLineEdit* elsewhere = nullptr;

    explicit PointGridWindow(const std::vector<std::pair<double, double>>& rows)
    {
        // The separator is fixed to a comma so that typed and displayed numbers do not depend on
        // the machine's locale. The setting is global, and the destructor removes it for the tests
        // that follow.
        forms::setDecimalSeparatorOverride(QLatin1Char(','));
        points.SetController(&controller);
        gis::Vector v;
        // Rows are given as (x, y), but the vector takes y first. Without the swap the X column
        // would show the Y values.
        for (const auto& [x, y] : rows)
            v.append(y, x);
        controller.LoadFromVector(&v);

        auto* layout = new QVBoxLayout(&window);
        grid = new TsxDBGrid(&window);
        elsewhere = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(elsewhere);
        grid->setColumns({
            {QStringLiteral("Number"), QStringLiteral("№"), 30, std::nullopt, true},
            {QStringLiteral("X"), QString(), 70, std::nullopt, false},
            {QStringLiteral("Y"), QString(), 70, std::nullopt, false},
            {QStringLiteral("Length"), QStringLiteral("Длина, м"), 70, std::nullopt, true},
            {QStringLiteral("Azimuth"), QStringLiteral("Азимут"), 90, Qt::AlignRight | Qt::AlignVCenter, true},
        });
        grid->setDataSource(&source);
        // Insert and Delete act only while no row is being inserted or edited.
        grid->onKeyDown = [this](QKeyEvent& event) {
            // Returning false leaves the key to the grid, true marks it as dealt with.
            if (points.isEditing())
                return false;
            if (event.key() == Qt::Key_Insert) {
                points.insert();
                return true;
            }
            if (event.key() == Qt::Key_Delete) {
                points.remove();
                return true;
            }
            return false;
        };
        points.open();
        window.resize(420, 320);
        window.show();
        QApplication::setActiveWindow(&window);
        // The window must be active before the grid can take the keyboard focus. EXPECT is used
        // because the ASSERT macros return from the function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }
    ~PointGridWindow() { forms::setDecimalSeparatorOverride(std::nullopt); }

    QPoint cellCentre(int row, int column) const
    {
        // The position is in viewport coordinates, which is why clicks and wheel events are sent
        // to the viewport and not to the grid.
        return grid->visualRect(grid->tableModel()->index(row, column)).center();
    }
    void click(int row, int column) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(row, column)); }
    void key(Qt::Key key) { QTest::keyClick(grid, key); }
    QWidget* editor() const { return grid->activeEditor(); }
    // Types a value into the current cell (the first key opens the editor) and commits it.
    void typeCell(const QString& text)
    {
        // For "100,126" the grid gets "1" and the editor it opens gets "00,126". A one-character
        // text leaves nothing for the second step. The final Return commits the cell, not the row,
        // so the data set stays in its insert or edit state.
        QTest::keyClicks(grid, text.left(1));
        ASSERT_NE(editor(), nullptr);
        QTest::keyClicks(editor(), text.mid(1));
        QTest::keyClick(editor(), Qt::Key_Return);
        // The editor may go away a few events after Return, so the helper waits before the next
        // key is sent to the grid.
        ASSERT_TRUE(pumpUntil([&] { return editor() == nullptr; }));
    }
    void wheel(int delta)
    {
        const QPoint at = cellCentre(0, colX);
        QWheelEvent event(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &event);
    }
    QString cell(int row, int column) const { return grid->tableModel()->cellText(row, column); }
    std::vector<double> xs() const
    {
        std::vector<double> out;
        // Counting starts at 1 because the list index equals the record number; point() relies on
        // the same rule, while grid rows start at 0.
        for (int i = 1; i < controller.PointList().Count(); ++i)
            out.push_back(controller.PointList().Items(i)->X);
        return out;
    }
    const TKvPoint& point(int recNo) const { return *controller.PointList().Items(recNo); }
};

TEST(TsxDBGrid, TypingARowIntoAnEmptyTable)
{
    PointGridWindow w({});
    ASSERT_EQ(w.grid->tableModel()->rowCount(), 1) << "one blank row to type into";
    w.click(0, colX);
    w.typeCell(QStringLiteral("100,126"));
    ASSERT_EQ(w.points.state(), forms::DataSetState::Insert);
    // While the row is inserted it reads the edit row: number 0, no side yet.
    EXPECT_EQ(w.cell(0, colNumber), QStringLiteral("0"));
    EXPECT_EQ(w.cell(0, colX), QStringLiteral("100,126"));
    EXPECT_EQ(w.cell(0, colAzimuth), QStringLiteral("0°  0'  0\""));
    w.key(Qt::Key_Right);
    w.typeCell(QStringLiteral("5"));
    // Down on the last row posts it and appends the next one; Escape drops that untouched row.
    w.key(Qt::Key_Down);
    EXPECT_EQ(w.points.state(), forms::DataSetState::Insert);
    // The appended row is not counted as a record until it is posted, so the count stays at 1
    // while the data set is inserting.
    EXPECT_EQ(w.controller.GetRecordCount(), 1);
    w.key(Qt::Key_Escape);
    EXPECT_EQ(w.points.state(), forms::DataSetState::Browse);
    ASSERT_EQ(w.controller.GetRecordCount(), 1);
    // 100.126 is stored as 100.13, to two decimals. Only a new point is treated this way; typing
    // over an existing one keeps the digits.
    EXPECT_DOUBLE_EQ(w.point(1).X, 100.13) << "a new point is rounded";
    EXPECT_DOUBLE_EQ(w.point(1).Y, 5);
    EXPECT_EQ(w.grid->tableModel()->rowCount(), 1);
    EXPECT_EQ(w.cell(0, colNumber), QStringLiteral("1"));
    // With a single point the side leads back to the point itself, so its length is 0, and the
    // azimuth then reads 90 degrees.
    EXPECT_EQ(w.cell(0, colLength), QStringLiteral("0"));
    EXPECT_EQ(w.cell(0, colAzimuth), QStringLiteral("90°  0'  0\""));
}

TEST(TsxDBGrid, TypingOverAPointKeepsTheValueAsTypedAndRecomputesItsSides)
{
    PointGridWindow w({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    w.click(2, colX);
    w.typeCell(QStringLiteral("20,126"));
    EXPECT_EQ(w.points.state(), forms::DataSetState::Edit);
    w.click(0, colY); // leaving the row posts it
    EXPECT_EQ(w.points.state(), forms::DataSetState::Browse);
    EXPECT_DOUBLE_EQ(w.point(3).X, 20.126);
    // A row holds the side from its point to the next one, so changing point 3 affects rows 1 and
    // 2. Point 2 (0, 10) to (20.126, 10) is 20.126 long and runs along X, azimuth 0. Point 3 to
    // (10, 0) is the root of 10.126² + 10², or 14.23. The display rounds, the stored X does not.
    EXPECT_EQ(w.cell(1, colLength), QStringLiteral("20,13"));
    EXPECT_NEAR(w.point(2).Azimuth, 0, 1e-12);
    EXPECT_EQ(w.cell(2, colLength), QStringLiteral("14,23"));
    EXPECT_EQ(w.points.recNo(), 1);
}

TEST(TsxDBGrid, InsertKeyAddsARowBeforeTheCurrentOne)
{
    PointGridWindow w({{0, 0}, {0, 10}, {10, 10}});
    w.click(1, colX);
    w.key(Qt::Key_Insert);
    ASSERT_EQ(w.points.state(), forms::DataSetState::Insert);
    EXPECT_EQ(w.grid->tableModel()->rowCount(), 4);
    EXPECT_EQ(w.grid->currentIndex().row(), 1);
    w.typeCell(QStringLiteral("-5"));
    w.key(Qt::Key_Right);
    w.typeCell(QStringLiteral("5"));
    // Insert while inserting is left to the grid: the key handler does nothing then.
    w.key(Qt::Key_Insert);
    EXPECT_EQ(w.grid->tableModel()->rowCount(), 4);
    // The inserted row is not the last one, so Down posts it and moves to record 3 without
    // appending another.
    w.key(Qt::Key_Down);
    EXPECT_EQ(w.points.state(), forms::DataSetState::Browse);
    EXPECT_EQ(w.xs(), (std::vector<double>{0, -5, 0, 10}));
    EXPECT_EQ(w.points.recNo(), 3);
    EXPECT_EQ(w.cell(2, colNumber), QStringLiteral("3")) << "the former row 2 is row 3";
    // The new point (-5, 5) splits the side from (0, 0) to (0, 10) into two of length √50 = 7.07.
    // Azimuth is measured from the X axis towards Y: the step (-5, 5) gives 3π/4 and the step (5,
    // 5) gives π/4.
    EXPECT_EQ(w.cell(0, colLength), QStringLiteral("7,07"));
    EXPECT_NEAR(w.point(1).Azimuth, 3 * pi / 4, 1e-12);
    EXPECT_EQ(w.cell(1, colLength), QStringLiteral("7,07"));
    EXPECT_NEAR(w.point(2).Azimuth, pi / 4, 1e-12);
}

TEST(TsxDBGrid, DeleteKeyRemovesTheCurrentRow)
{
    struct Case {
        const char* name;
        int row;
        std::vector<double> xs;
        // A record number counted from 1, so the grid row expected below is one less.
        int currentAfter;
        const char* lastLength; // the side that closes the gap
    };
    // The boundary is closed: the last row's side leads back to the first point. After the middle
    // row goes, it runs from (3, 1) to (0, 0), √10 = 3.16. In the other two cases it runs from (3,
    // 1) to (1, 1) and from (2, 0) to (0, 0), both 2 long.
    const Case cases[] = {
        {"a middle row: the previous row is current", 2, {0, 1, 3}, 2, "3,16"},
        {"the first row: the new first row is current", 0, {1, 2, 3}, 1, "2"},
        {"the last row: the new last row is current", 3, {0, 1, 2}, 3, "2"},
    };
    for (const Case& c : cases) {
        PointGridWindow w({{0, 0}, {1, 1}, {2, 0}, {3, 1}});
        w.click(c.row, colY);
        w.key(Qt::Key_Delete);
        EXPECT_EQ(w.xs(), c.xs) << c.name;
        EXPECT_EQ(w.points.recNo(), c.currentAfter) << c.name;
        EXPECT_EQ(w.grid->currentIndex().row(), c.currentAfter - 1) << c.name;
        EXPECT_EQ(w.cell(2, colLength), QString::fromUtf8(c.lastLength)) << c.name;
    }
}

TEST(TsxDBGrid, EscapeCancelsTheRow)
{
    struct Case {
        const char* name;
        bool insertFirst;
    };
    // The first case leaves the data set in the edit state, the second in the insert state. Escape
    // must restore the old value in one and drop the extra row in the other, so both end with the
    // same three points.
    const Case cases[] = {{"typing over a point", false}, {"an inserted row", true}};
    for (const Case& c : cases) {
        PointGridWindow w({{1, 1}, {2, 2}, {3, 3}});
        w.click(1, colX);
        if (c.insertFirst)
            w.key(Qt::Key_Insert);
        w.typeCell(QStringLiteral("77"));
        ASSERT_TRUE(w.points.isEditing()) << c.name;
        // typeCell has already closed the editor, so this Escape reaches the grid and cancels the
        // whole row, not just the text of a cell.
        w.key(Qt::Key_Escape);
        EXPECT_EQ(w.points.state(), forms::DataSetState::Browse) << c.name;
        EXPECT_EQ(w.xs(), (std::vector<double>{1, 2, 3})) << c.name;
        EXPECT_EQ(w.grid->tableModel()->rowCount(), 3) << c.name;
        EXPECT_EQ(w.cell(1, colX), QStringLiteral("2")) << c.name;
    }
}

TEST(TsxDBGrid, TheWheelMovesTheCurrentRecord)
{
    PointGridWindow w({{1, 1}, {2, 2}, {3, 3}});
    w.click(0, colX);
    const int scroll = w.grid->verticalScrollBar()->value();
    struct Step {
        int delta;
        int recNo;
    };
    // A full step is 120, and a negative delta moves to the next record. The third step stays on
    // the last record, and its surplus is not saved up: the next 120 goes back to 2 at once. Two
    // halves of -60 add up to one step, and 240 makes two, from 3 to 1.
    const Step steps[] = {{-120, 2}, {-120, 3}, {-120, 3}, {120, 2}, {-60, 2}, {-60, 3}, {240, 1}};
    for (const Step& s : steps) {
        w.wheel(s.delta);
        EXPECT_EQ(w.points.recNo(), s.recNo) << s.delta;
        EXPECT_EQ(w.grid->currentIndex().row(), s.recNo - 1) << s.delta;
    }
    // The wheel changes the current record instead of scrolling the view.
    EXPECT_EQ(w.grid->verticalScrollBar()->value(), scroll);

    // The owner's handler takes the wheel first.
    int taken = 0;
    w.grid->onMouseWheel = [&](int, const QPoint&, bool& handled) {
        ++taken;
        handled = true;
    };
    // Unhandled, this step would move from record 1 to 2; with handled set the record stays.
    w.wheel(-120);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(w.points.recNo(), 1);

    // A grid without data source does nothing and does not scroll.
    TsxDBGrid bare;
    bare.resize(200, 100);
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(bare.viewport(), &event);
    // The event counts as used even without data, so it is not passed on to a parent that might
    // scroll.
    EXPECT_TRUE(event.isAccepted());
    EXPECT_EQ(bare.verticalScrollBar()->value(), 0);
}

TEST(TsxDBGrid, TitlesOnSeveralLines)
{
    PointGridWindow w({{1, 1}});
    EXPECT_FALSE(w.grid->Multyline());
    EXPECT_EQ(w.grid->CaptionLineCount(), 1);
    const int oneLine = w.grid->titleRowHeight();
    // setProperty returns true only for a declared property, so these lines also check that both
    // names are published to Qt's property system. The line count is stored now but changes the
    // height only after Multyline is switched on.
    ASSERT_TRUE(w.grid->setProperty("CaptionLineCount", 2));
    EXPECT_EQ(w.grid->titleRowHeight(), oneLine) << "only with Multyline";
    ASSERT_TRUE(w.grid->setProperty("Multyline", true));
    EXPECT_TRUE(w.grid->Multyline());
    EXPECT_EQ(w.grid->titleRowHeight(), w.grid->verticalHeader()->defaultSectionSize() * 2);
    w.grid->SetCaptionLineCount(3);
    EXPECT_EQ(w.grid->titleRowHeight(), w.grid->verticalHeader()->defaultSectionSize() * 3);
}

TEST(TsxDBGrid, CellColoursComeFromTheCallback)
{
    PointGridWindow w({{1, 1}, {2, 5}});
    QStringList fields;
    TsxDBGrid* sender = nullptr;
    w.grid->OnCellColors = [&](TsxDBGrid& grid, const forms::Field& field, QColor& background, QColor&,
                               const forms::DBGrid::CellState& state) {
        sender = &grid;
        fields.append(field.fieldName());
        // recNo counts from 1, so record 2 is the grid row with index 1 that is sampled below.
        if (field.fieldName() == QLatin1String("Length") && state.recNo == 2)
            background = QColor(255, 0, 0);
    };
    // grab() paints the grid before it returns, so the callback has run by then and the collected
    // names can be checked without waiting for events.
    const QImage image = w.grid->viewport()->grab().toImage();
    EXPECT_EQ(sender, w.grid);
    EXPECT_TRUE(fields.contains(QStringLiteral("Azimuth")));
    EXPECT_TRUE(fields.contains(QStringLiteral("Number")));
    const QRect painted = w.grid->visualRect(w.grid->tableModel()->index(1, colLength));
    const QRect plain = w.grid->visualRect(w.grid->tableModel()->index(0, colLength));
    // The sample is taken 3 pixels in from the corner, past the cell's edge. The same column in
    // the other row is the control: a colour set for one cell must not carry over to another.
    EXPECT_EQ(image.pixelColor(painted.topLeft() + QPoint(3, 3)), QColor(255, 0, 0));
    EXPECT_NE(image.pixelColor(plain.topLeft() + QPoint(3, 3)), QColor(255, 0, 0));
}

} // namespace
