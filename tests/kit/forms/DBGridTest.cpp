#include "kit/forms/core/DataSource.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/DBGrid.h"

#include "FormsWidgetTestDataSet.h"
#include "FormsWidgetTestHelpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

using forms::DataColumn;
using forms::DataSetState;
using forms::DataSetTableModel;
using forms::DBGrid;
using formstest::RowsDataSet;

namespace {

// Pins the decimal separator of typed numbers for one test.
struct SeparatorPin {
    // The override is global, and the destructor clears it instead of restoring an earlier value,
    // so pins must not be nested.
    explicit SeparatorPin(QChar separator) { forms::setDecimalSeparatorOverride(separator); }
    ~SeparatorPin() { forms::setDecimalSeparatorOverride(std::nullopt); }
};

// With an empty title the header shows the field's label, as the X column of GridWindow does.
DataColumn column(const QString& field, const QString& title, int width, bool readOnly = false)
{
    DataColumn made;
    made.fieldName = field;
    made.title = title;
    made.width = width;
    made.readOnly = readOnly;
    return made;
}

// A window with a grid over (N, NAME, X, NOTE) and a button to take the focus away.
struct GridWindow {
    // The order of these members matters: they are destroyed in reverse, so the window takes the
    // grid down first, then the source goes, and the data set that the source points to goes last.
    RowsDataSet data;
    forms::DataSource source{&data};
    QWidget window;
    DBGrid* grid = nullptr;
    QLineEdit* elsewhere = nullptr;

    explicit GridWindow(const QStringList& names = {QStringLiteral("Один"), QStringLiteral("Два"), QStringLiteral("Три")})
        : data(formstest::namedRows(names))
    {
        auto* layout = new QVBoxLayout(&window);
        grid = new DBGrid(&window);
        elsewhere = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(elsewhere);
        grid->setColumns({
            column(QStringLiteral("N"), QStringLiteral("№"), 30, true),
            column(QStringLiteral("NAME"), QStringLiteral("Имя"), 120),
            column(QStringLiteral("X"), QString(), 60),
            column(QStringLiteral("NOTE"), QStringLiteral("Примечание"), 40),
        });
        grid->setDataSource(&source);
        // Opened only after the grid is bound, so the rows have to reach the grid through the data
        // source.
        data.open();
        window.resize(400, 300);
        window.show();
        // Qt delivers keyboard focus only within the active window, and the test about leaving the
        // grid depends on real focus changes.
        QApplication::setActiveWindow(&window);
        // EXPECT and not ASSERT, because the fatal gtest macros return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }

    DataSetTableModel& model() const { return *grid->tableModel(); }
    // visualRect is in viewport coordinates, which is why clicks and wheel events are sent to the
    // viewport and not to the grid.
    QPoint cellCentre(int row, int column) const { return grid->visualRect(model().index(row, column)).center(); }
    void click(int row, int column) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(row, column)); }
    // Goes to the grid even while a cell editor is open, so a test can leave the row with
    // uncommitted text in the editor.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(grid, key, modifiers); }
    QLineEdit* editor() const { return qobject_cast<QLineEdit*>(grid->activeEditor()); }
    // Types into the open editor (or into the grid, which opens one).
    void type(const QString& text)
    {
        // The first character goes to whatever takes input now, the rest to the editor that it
        // opened. For "Пять" an idle grid gets "П" and the new editor gets "ять".
        QWidget* target = grid->activeEditor() ? grid->activeEditor() : static_cast<QWidget*>(grid);
        formstest::typeText(target, text.left(1));
        // A text of one character does not require an editor afterwards, so it also suits a test
        // where the first keystroke ends the editing at once.
        if (text.size() > 1) {
            ASSERT_NE(editor(), nullptr);
            formstest::typeText(editor(), text.mid(1));
        }
    }
    // Return in the editor commits the cell through a queued call.
    void commitCell()
    {
        // A failed ASSERT returns only from this helper; the calling test goes on.
        ASSERT_NE(editor(), nullptr);
        QTest::keyClick(editor(), Qt::Key_Return);
        // The event loop has to run before the result can be checked, since the editor is still
        // open when keyClick returns.
        ASSERT_TRUE(formstest::pumpUntil([&] { return grid->activeEditor() == nullptr; }));
    }
    void wheel(int delta)
    {
        // The pointer stays over the first row whichever record is current. A delta of 120 is one
        // notch in Qt, and a negative one moves towards later records.
        const QPoint at = cellCentre(0, 1);
        QWheelEvent event(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &event);
    }
    // The state marker of a row is the text of its vertical header.
    QString marker(int row) const { return model().headerData(row, Qt::Vertical).toString(); }
};

} // namespace

TEST(DBGridTest, TypingStartsEditingTheRowAndACommittedCellWritesOnlyTheField)
{
    GridWindow w;
    w.click(1, 1);
    EXPECT_EQ(w.data.recNo(), 2);
    EXPECT_EQ(w.data.state(), DataSetState::Browse);
    EXPECT_EQ(w.marker(1), DataSetTableModel::browseMarker);
    w.type(QStringLiteral("Пять"));
    EXPECT_EQ(w.data.state(), DataSetState::Edit);
    EXPECT_EQ(w.marker(1), DataSetTableModel::editMarker);
    w.commitCell();
    EXPECT_EQ(w.data.state(), DataSetState::Edit); // the row stays in edit state
    EXPECT_EQ(w.data.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Пять"));
    EXPECT_EQ(w.data.rows[1].name, QStringLiteral("Два")); // nothing posted yet
    // The grid already shows the field's new text for the row being edited, while the stored row
    // still holds the old one.
    EXPECT_EQ(w.model().cellText(1, 1), QStringLiteral("Пять"));
}

TEST(DBGridTest, LeavingTheRowPostsIt)
{
    struct Case {
        const char* name;
        std::function<void(GridWindow&)> leave;
        int recNoAfter;
    };
    const Case cases[] = {
        {"key down", [](GridWindow& w) { w.key(Qt::Key_Down); }, 3},
        {"key up", [](GridWindow& w) { w.key(Qt::Key_Up); }, 1},
        {"mouse", [](GridWindow& w) { w.click(2, 2); }, 3},
        {"wheel", [](GridWindow& w) { w.wheel(-120); }, 3},
    };
    for (const Case& c : cases) {
        GridWindow w;
        w.click(1, 1);
        // The cell is not committed here on purpose: leaving the row has to take the text from the
        // open editor.
        w.type(QStringLiteral("Пять"));
        c.leave(w); // the open editor's text is written before the row is left
        EXPECT_EQ(w.data.state(), DataSetState::Browse) << c.name;
        EXPECT_EQ(w.data.rows[1].name, QStringLiteral("Пять")) << c.name;
        EXPECT_EQ(w.data.recNo(), c.recNoAfter) << c.name;
        EXPECT_EQ(w.grid->currentIndex().row(), c.recNoAfter - 1) << c.name;
        EXPECT_EQ(w.grid->activeEditor(), nullptr) << c.name;
    }
}

TEST(DBGridTest, EscapeClosesTheEditorAndASecondEscapeCancelsTheRow)
{
    struct Case {
        const char* name;
        bool appended;
    };
    const Case cases[] = {{"edited row", false}, {"appended row", true}};
    for (const Case& c : cases) {
        GridWindow w;
        w.click(2, 1);
        if (c.appended) {
            // Row 2 is the last of three, so Down appends a row and the data set goes into insert
            // state.
            w.key(Qt::Key_Down);
            ASSERT_EQ(w.data.state(), DataSetState::Insert) << c.name;
        }
        w.type(QStringLiteral("Новое"));
        ASSERT_NE(w.editor(), nullptr);
        // The first Escape goes to the editor and closes it, the second goes to the grid and gives
        // up the row.
        QTest::keyClick(w.editor(), Qt::Key_Escape);
        ASSERT_TRUE(formstest::pumpUntil([&] { return w.grid->activeEditor() == nullptr; })) << c.name;
        EXPECT_TRUE(w.data.isEditing()) << c.name; // only the cell editor closed
        w.key(Qt::Key_Escape);
        EXPECT_EQ(w.data.state(), DataSetState::Browse) << c.name;
        EXPECT_EQ(w.data.names(), (QStringList{QStringLiteral("Один"), QStringLiteral("Два"), QStringLiteral("Три")})) << c.name;
        EXPECT_EQ(w.model().rowCount(), 3) << c.name;
        // Both cases end on record 3: the edited row was record 3 all along, and cancelling the
        // appended row leads back to it.
        EXPECT_EQ(w.data.recNo(), 3) << c.name;
        EXPECT_EQ(w.grid->currentIndex().row(), 2) << c.name;
    }
}

TEST(DBGridTest, DownOnTheLastRowAppendsWhenEditingIsAllowed)
{
    struct Case {
        const char* name;
        bool editing;
        bool modifiable;
        bool appends;
    };
    // Appending needs both the grid's editing switch and a modifiable data set; with either one
    // off, Down stays on the last row.
    const Case cases[] = {
        {"editing", true, true, true},
        {"editing off", false, true, false},
        {"read-only data", true, false, false},
    };
    for (const Case& c : cases) {
        GridWindow w;
        w.grid->setEditing(c.editing);
        w.data.modifiable = c.modifiable;
        w.click(2, 1);
        w.key(Qt::Key_Down);
        EXPECT_EQ(w.data.state() == DataSetState::Insert, c.appends) << c.name;
        // The model counts the new row before it is posted, so it has 4 rows while the data set
        // still stores 3.
        EXPECT_EQ(w.model().rowCount(), c.appends ? 4 : 3) << c.name;
        EXPECT_EQ(w.grid->currentIndex().row(), c.appends ? 3 : 2) << c.name;
        if (!c.appends)
            continue;
        EXPECT_EQ(w.marker(3), DataSetTableModel::insertMarker);
        w.key(Qt::Key_Down); // an untouched new row: no second one
        EXPECT_EQ(w.model().rowCount(), 4);
        w.type(QStringLiteral("Четыре"));
        w.commitCell();
        w.key(Qt::Key_Down); // a filled new row: posted and the next one appended
        EXPECT_EQ(w.data.rows.size(), 4u);
        EXPECT_EQ(w.data.rows[3].name, QStringLiteral("Четыре"));
        EXPECT_EQ(w.data.state(), DataSetState::Insert);
        // At this point four rows are stored and a fifth, blank one is current. Moving up drops
        // the blank row and lands on record 4.
        w.key(Qt::Key_Up); // leaving the untouched row cancels it
        EXPECT_EQ(w.data.state(), DataSetState::Browse);
        EXPECT_EQ(w.data.rows.size(), 4u);
        EXPECT_EQ(w.data.recNo(), 4);
    }
}

TEST(DBGridTest, TypingIntoAnEmptyDataSetInsertsTheFirstRow)
{
    // Makes "2,5" read as 2.5 whatever the locale of the machine. Declared before the window, so
    // it is cleared only after the window is gone.
    const SeparatorPin comma(QLatin1Char(','));
    GridWindow w(QStringList{});
    EXPECT_EQ(w.model().rowCount(), 1); // the blank row to type into
    w.click(0, 1);
    w.type(QStringLiteral("Первый"));
    EXPECT_EQ(w.data.state(), DataSetState::Insert);
    w.commitCell();
    // Tab moves from NAME to X. Only leaving the row may post it, so the state has to survive a
    // change of cell.
    QTest::keyClick(w.grid, Qt::Key_Tab); // another cell of the same row: still inserting
    EXPECT_EQ(w.data.state(), DataSetState::Insert);
    w.type(QStringLiteral("2,5"));
    w.commitCell();
    // Posted by hand, because nothing in this test leaves the row.
    w.data.post();
    ASSERT_EQ(w.data.rows.size(), 1u);
    EXPECT_EQ(w.data.rows[0].name, QStringLiteral("Первый"));
    EXPECT_DOUBLE_EQ(w.data.rows[0].x, 2.5);
}

TEST(DBGridTest, InsertedRowShowsAtItsPositionAndClickingElsewhereLandsOnTheClickedRecord)
{
    struct Case {
        const char* name;
        bool fill;
        int clickRow;
        QString landed;
    };
    // The clicked row counts the inserted one: the grid shows "Один", the new row, "Два", "Три",
    // so index 3 is "Три".
    const Case cases[] = {
        {"posted, row after", true, 3, QStringLiteral("Три")},
        {"posted, row before", true, 0, QStringLiteral("Один")},
        {"cancelled, row after", false, 3, QStringLiteral("Три")},
        {"cancelled, row before", false, 0, QStringLiteral("Один")},
    };
    for (const Case& c : cases) {
        GridWindow w;
        w.click(1, 1);
        w.data.insert(); // as the owner's Insert key does
        EXPECT_EQ(w.model().rowCount(), 4) << c.name;
        EXPECT_EQ(w.grid->currentIndex().row(), 1) << c.name;
        EXPECT_EQ(w.model().cellText(1, 1), QString()) << c.name;
        EXPECT_EQ(w.model().cellText(2, 1), QStringLiteral("Два")) << c.name;
        if (c.fill) {
            w.type(QStringLiteral("Вставка"));
            w.commitCell();
        }
        // The click first ends the insertion, and that can shift the rows. Once the blank row is
        // cancelled, "Три" moves from index 3 to 2, so the grid has to follow the record that was
        // clicked and not the row number.
        w.click(c.clickRow, 1);
        EXPECT_EQ(w.data.state(), DataSetState::Browse) << c.name;
        EXPECT_EQ(w.data.fieldByName(QStringLiteral("NAME")).asString(), c.landed) << c.name;
        // Holds in both outcomes: for "Три" the row is 3 after a post and 2 after a cancel.
        EXPECT_EQ(w.grid->currentIndex().row(), w.data.recNo() - 1) << c.name;
        EXPECT_EQ(w.data.rows.size(), c.fill ? 4u : 3u) << c.name;
    }
}

TEST(DBGridTest, LeavingTheGridCancelsAnUntouchedInsertedRow)
{
    struct Case {
        bool cancelOnExit;
        bool typed;
        DataSetState after;
    };
    // Only an untouched row is dropped, and only with the option on. A committed cell or the
    // option turned off keeps the data set in insert state.
    const Case cases[] = {
        {true, false, DataSetState::Browse},
        {true, true, DataSetState::Insert},
        {false, false, DataSetState::Insert},
    };
    for (const Case& c : cases) {
        GridWindow w;
        DBGrid::Options options = w.grid->options();
        options.cancelOnExit = c.cancelOnExit;
        w.grid->setOptions(options);
        w.click(2, 1);
        w.key(Qt::Key_Down);
        if (c.typed) {
            w.type(QStringLiteral("x"));
            w.commitCell();
        }
        // The state is checked right after this call without running the event loop, so the cancel
        // has to happen during the focus change itself.
        w.elsewhere->setFocus();
        EXPECT_EQ(w.data.state(), c.after);
    }
}

TEST(DBGridTest, WheelMovesOneRecordPerNotchAndNeverScrolls)
{
    struct Case {
        const char* name;
        std::vector<int> deltas;
        int startRecNo;
        int endRecNo;
    };
    // Fine steps add up: three of -40 make -120 and move one record, two make only -80 and move
    // none. A delta of -240 moves two records. Four notches from record 1 stop at record 3, where
    // the Down key would append a row.
    const Case cases[] = {
        {"one notch down", {-120}, 1, 2},
        {"one notch up", {120}, 3, 2},
        {"fine steps make one notch", {-40, -40, -40}, 1, 2},
        {"fine steps short of a notch", {-40, -40}, 1, 1},
        {"two notches at once", {-240}, 1, 3},
        {"past the end", {-120, -120, -120, -120}, 1, 3},
    };
    for (const Case& c : cases) {
        GridWindow w(QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // Moves the data set and not the grid, so the grid's current row has to follow it before
        // the wheel is turned.
        w.data.setRecNo(c.startRecNo);
        for (int delta : c.deltas)
            w.wheel(delta);
        EXPECT_EQ(w.data.recNo(), c.endRecNo) << c.name;
        EXPECT_EQ(w.grid->currentIndex().row(), c.endRecNo - 1) << c.name;
        EXPECT_EQ(w.grid->verticalScrollBar()->value(), 0) << c.name;
    }
}

TEST(DBGridTest, TheOwnersWheelHandlerRunsFirstAndAGridWithoutDataDoesNothing)
{
    std::vector<QString> names;
    // Many rows, so that the scroll bar has room to move if a wheel event falls through to the
    // view.
    for (int i = 0; i < 40; ++i)
        names.push_back(QString::number(i));
    GridWindow w(QStringList(names.begin(), names.end()));
    std::vector<int> seen;
    bool take = true;
    w.grid->onMouseWheel = [&](int delta, const QPoint&, bool& handled) {
        seen.push_back(delta);
        handled = take;
    };
    w.wheel(-60);
    w.wheel(-60);
    // The owner sees whole notches: two steps of -60 arrive as a single call with -120. As the
    // handler reports it as handled, the record stays at 1.
    EXPECT_EQ(seen, std::vector<int>{-120});
    EXPECT_EQ(w.data.recNo(), 1);
    // The handler still runs but no longer claims the notch, so the grid moves on to record 2.
    take = false;
    w.wheel(-120);
    EXPECT_EQ(w.data.recNo(), 2);

    w.grid->onMouseWheel = nullptr;
    w.grid->setDataSource(nullptr);
    for (int i = 0; i < 5; ++i)
        w.wheel(-120);
    // With no data source the five notches reach neither the data set nor the scroll bar.
    EXPECT_EQ(w.data.recNo(), 2);
    EXPECT_EQ(w.grid->verticalScrollBar()->value(), 0);
}

TEST(DBGridTest, KeysReachTheOwnerFirstAndInsertDeleteAreLeftToIt)
{
    GridWindow w;
    std::vector<int> keys;
    // Returning true takes the key away from the grid. Insert gets false and still changes
    // nothing, since the grid leaves that key to its owner.
    w.grid->onKeyDown = [&](QKeyEvent& event) {
        keys.push_back(event.key());
        return event.key() == Qt::Key_Delete;
    };
    w.click(1, 1);
    w.key(Qt::Key_Insert);
    w.key(Qt::Key_Delete);
    w.key(Qt::Key_Down);
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Down}));
    EXPECT_EQ(w.data.state(), DataSetState::Browse);
    EXPECT_EQ(w.data.rows.size(), 3u);
    // Down was seen by the handler but not taken, so it moved from record 2 to 3.
    EXPECT_EQ(w.data.recNo(), 3);
}

// The owner's typed-character rule replaces every character typed into a cell, in the key
// that opens the editor and in the editor; a null character enters nothing.
TEST(DBGridTest, TypedCharactersGoThroughTheOwnersRule)
{
    struct Case {
        const char* typed;
        const char* entered;
    };
    const Case cases[] = {{"ab", "bb"}, {"xa", "b"}, {"axax", "bb"}, {"Дом", "Дом"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        GridWindow w;
        std::vector<QChar> seen;
        w.grid->onKeyPress = [&](QChar typed) {
            seen.push_back(typed);
            return typed == QLatin1Char('a') ? QChar(QLatin1Char('b')) : typed == QLatin1Char('x') ? QChar() : typed;
        };
        w.click(1, 1);
        w.type(QString::fromUtf8(c.typed));
        ASSERT_NE(w.editor(), nullptr);
        EXPECT_EQ(w.editor()->text(), QString::fromUtf8(c.entered));
        // Each key once: the replacement is not run through the rule again.
        EXPECT_EQ(seen.size(), std::size_t(QString::fromUtf8(c.typed).size()));
    }
}

TEST(DBGridTest, ReadOnlyColumnsAndEditingOffRefuseTyping)
{
    struct Case {
        const char* name;
        int column;
        bool editing;
        DataSetState after;
    };
    // Column 0 is N, which GridWindow makes read-only. The last case shows that F2 does start
    // editing when neither the column nor the grid forbids it.
    const Case cases[] = {
        {"read-only column", 0, true, DataSetState::Browse},
        {"editing off", 1, false, DataSetState::Browse},
        {"F2 on an editable cell", 1, true, DataSetState::Edit},
    };
    for (const Case& c : cases) {
        GridWindow w;
        w.grid->setEditing(c.editing);
        w.click(0, c.column);
        w.key(Qt::Key_F2);
        EXPECT_EQ(w.data.state(), c.after) << c.name;
    }
}

TEST(DBGridTest, ColumnsAreFoundResizedAndMoved)
{
    GridWindow w;
    // The name is matched without regard to case; an unknown field gives -1.
    EXPECT_EQ(w.grid->findColumn(QStringLiteral("x")), 2);
    EXPECT_EQ(w.grid->findColumn(QStringLiteral("Azimuth")), -1);
    EXPECT_EQ(w.model().headerData(2, Qt::Horizontal).toString(), QStringLiteral("X")); // the field's label
    w.grid->setGridColumnWidth(1, 77);
    EXPECT_EQ(w.grid->columnWidth(1), 77);
    // Dragging a header section has to be written back to the column's definition, otherwise the
    // width would be lost when the column moves.
    w.grid->horizontalHeader()->resizeSection(2, 91); // as the operator drags it
    EXPECT_EQ(w.grid->gridColumn(2).width, 91);
    // X goes to the front and pushes N to index 1 and NAME to index 2, so the width of 77 set for
    // NAME is now found at index 2.
    w.grid->moveColumn(2, 0);
    EXPECT_EQ(w.grid->gridColumn(0).fieldName, QStringLiteral("X"));
    EXPECT_EQ(w.grid->columnWidth(0), 91);
    EXPECT_EQ(w.grid->columnWidth(2), 77);
    // Widths survive the rows being rebuilt.
    w.data.append();
    w.data.cancel();
    EXPECT_EQ(w.grid->columnWidth(0), 91);
    w.grid->setColumnVisible(3, false);
    EXPECT_TRUE(w.grid->isColumnHidden(3));
}

TEST(DBGridTest, TitleRowHeightFollowsTheLineCount)
{
    struct Case {
        bool multiLine;
        int lines;
        int heightInRows; // 0: the header's own height
        int flags;
    };
    // The line count matters only together with multiLine: two lines without it leave the header
    // at its own height, as the last case shows.
    const Case cases[] = {
        {false, 1, 0, Qt::TextSingleLine},
        {true, 2, 2, Qt::TextWordWrap},
        {true, 3, 3, Qt::TextWordWrap},
        {false, 2, 0, Qt::TextWordWrap},
    };
    for (const Case& c : cases) {
        GridWindow w;
        // Taken before any change, as the reference for the cases that must keep the header's own
        // height.
        const int plain = w.grid->titleRowHeight();
        w.grid->setMultiLine(c.multiLine);
        w.grid->setCaptionLineCount(c.lines);
        const int rowHeight = w.grid->verticalHeader()->defaultSectionSize();
        EXPECT_EQ(w.grid->titleRowHeight(), c.heightInRows ? rowHeight * c.heightInRows : plain);
    }
}

TEST(DBGridTest, LongTitlesWrapOnlyWithSeveralLines)
{
    struct Case {
        int lines;
        bool inkBelowFirstLine;
    };
    const Case cases[] = {{1, false}, {2, true}};
    for (const Case& c : cases) {
        GridWindow w;
        // The title is far wider than 70 pixels, so it has to be wrapped or cut.
        w.grid->setColumns({column(QStringLiteral("NAME"), QStringLiteral("Длинный заголовок колонки"), 70)});
        w.grid->setMultiLine(true);
        w.grid->setCaptionLineCount(c.lines);
        w.grid->setCaptionLineCount(c.lines);
        QHeaderView* header = w.grid->horizontalHeader();
        // Twice the title height leaves room below the first line, where a wrapped second line
        // would show.
        header->resize(header->width(), w.grid->titleRowHeight() * 2);
        const QImage image = header->grab().toImage();
        const int lineHeight = QFontMetrics(header->font()).height();
        const int sectionWidth = header->sectionSize(0);
        bool ink = false;
        // Starts 2 pixels below the first line and keeps clear of the section's sides and bottom,
        // so that border lines are not taken for text. A grey value below 100 counts as ink.
        for (int y = lineHeight + 2; y < image.height() - 2; ++y)
            for (int x = 3; x < sectionWidth - 3; ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    ink = true;
        EXPECT_EQ(ink, c.inkBelowFirstLine) << c.lines;
    }
}

TEST(DBGridTest, CellColoursComeFromTheCallbackWithTheDrawnRecord)
{
    GridWindow w;
    std::vector<int> oddRows;
    // Sets the background only for odd records that are neither selected nor focused, so the
    // result depends on the record being drawn and not on the current one.
    w.grid->onCellColors = [&](const forms::Field& field, QColor& background, QColor&, const DBGrid::CellState& state) {
        if (field.fieldName() == QStringLiteral("NAME") && state.recNo % 2 == 1 && !state.selected && !state.focused) {
            background = QColor(255, 255, 225);
            oddRows.push_back(state.recNo);
        }
    };
    // Puts the selection on record 2, so that records 1 and 3, the odd ones, are drawn in their
    // plain state.
    w.click(1, 2);
    const QImage image = w.grid->viewport()->grab().toImage();
    const auto colourAt = [&](int row) {
        const QRect cell = w.grid->visualRect(w.model().index(row, 1));
        // Samples the cell close to its top right corner, away from the short names.
        return image.pixelColor(cell.right() - 3, cell.top() + 3);
    };
    EXPECT_EQ(colourAt(0), QColor(255, 255, 225));
    EXPECT_NE(colourAt(1), QColor(255, 255, 225));
    EXPECT_EQ(colourAt(2), QColor(255, 255, 225));
    EXPECT_FALSE(oddRows.empty());
    for (int recNo : oddRows)
        EXPECT_EQ(recNo % 2, 1);
}

TEST(DBGridTest, MemoCellsShowOnlyTheCentredPicture)
{
    GridWindow w;
    w.data.edit();
    // A wide text, so that ink would show beside the picture if the cell drew any of it.
    w.data.fieldByName(QStringLiteral("NOTE")).setAsString(QStringLiteral("WWWWWWWWWWWWWWWWWW"));
    w.data.post();
    w.grid->setGridColumnWidth(3, 60);
    // Moves the selection to row 1, so that the highlight does not change the pixels of the cell
    // examined in row 0.
    w.click(1, 1);
    const QImage image = w.grid->viewport()->grab().toImage();
    const QRect cell = w.grid->visualRect(w.model().index(0, 3));
    const QImage glyph = w.grid->memoGlyph().toImage();
    // The picture is 16 pixels square and centred; in a column of 60 pixels about 22 stay free on
    // either side.
    const QPoint origin(cell.x() + (cell.width() - 16) / 2, cell.y() + (cell.height() - 16) / 2);
    // The picture's middle pixel is there; the rest of the cell holds no text.
    EXPECT_EQ(image.pixelColor(origin + QPoint(8, 8)), glyph.pixelColor(8, 8));
    int ink = 0;
    // Scans the strip left of the picture, a little inside the cell so that grid lines do not
    // count.
    for (int x = cell.left() + 2; x < origin.x() - 1; ++x)
        for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
            if (qGray(image.pixel(x, y)) < 128)
                ++ink;
    EXPECT_EQ(ink, 0);
}

TEST(DBGridTest, WithoutColumnsTheGridShowsTheVisibleFields)
{
    RowsDataSet data(formstest::namedRows({QStringLiteral("a")}));
    forms::DataSource source(&data);
    DBGrid grid;
    grid.setDataSource(&source);
    data.open();
    std::vector<QString> shown;
    for (int i = 0; i < grid.gridColumnCount(); ++i)
        shown.push_back(grid.tableModel()->headerData(i, Qt::Horizontal).toString());
    // This is the order of the data set's own fields; GridWindow puts NAME before X only because
    // it defines its columns itself.
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("N"), QStringLiteral("X"), QStringLiteral("NAME"),
                                           QStringLiteral("NOTE")}));
    data.close();
    // The fields are replaced while the data set is closed, and the grid has to rebuild its
    // columns when it opens again.
    data.fieldDefs().clear();
    data.addField(QStringLiteral("NAME"), forms::FieldType::String, 20).setDisplayLabel(QStringLiteral("Имя"));
    // A hidden field gets no column, so only NAME is left, under its display label.
    data.addField(QStringLiteral("N"), forms::FieldType::Integer).setVisible(false);
    data.open();
    ASSERT_EQ(grid.gridColumnCount(), 1);
    EXPECT_EQ(grid.tableModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Имя"));
    EXPECT_EQ(grid.tableModel()->cellText(0, 0), QStringLiteral("a"));
}

TEST(DBGridTest, ATextThatIsNoNumberReachesTheHandlerAndLeavesTheField)
{
    std::vector<bool> conversionErrors;
    forms::Application::setUnhandledExceptionHandler([&](const std::exception& e) {
        // Keeps only whether the type was right, because the exception is not needed after the
        // call.
        conversionErrors.push_back(dynamic_cast<const forms::ConvertError*>(&e) != nullptr);
    });
    GridWindow w;
    w.click(0, 2);
    w.type(QStringLiteral("abc"));
    w.commitCell();
    // Cleared before conversionErrors goes out of scope, since the handler refers to it.
    forms::Application::setUnhandledExceptionHandler({});
    EXPECT_EQ(conversionErrors, std::vector<bool>{true});
    // The failed conversion leaves the old value of 1.5, and the row stays in edit state so that
    // the operator can type again.
    EXPECT_DOUBLE_EQ(w.data.fieldByName(QStringLiteral("X")).asFloat(), 1.5);
    EXPECT_EQ(w.data.state(), DataSetState::Edit);
}

TEST(DBGridTest, AnAfterEditHandlerThatPostsTheRowLeavesTheGridShowingThePostedRow)
{
    // As the owner dialog of a lot card does: starting to edit a row shows a dialog that posts.
    GridWindow w;
    // Runs while the grid is still starting the edit. When it returns, the row is posted and the
    // data set is browsing, so the grid must not go on to open an editor.
    w.data.afterEdit = [](forms::DataSet& data) {
        data.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Из диалога"));
        data.post();
    };
    w.click(1, 1);
    // A single character, since type() would expect an open editor for a longer text.
    w.type(QStringLiteral("x"));
    EXPECT_EQ(w.data.state(), DataSetState::Browse);
    EXPECT_EQ(w.grid->activeEditor(), nullptr);
    EXPECT_EQ(w.data.rows[1].name, QStringLiteral("Из диалога"));
    // Read through the model, so a text cached from before the post would be noticed.
    EXPECT_EQ(w.model().data(w.model().index(1, 1)).toString(), QStringLiteral("Из диалога"));
    EXPECT_EQ(w.marker(1), DataSetTableModel::browseMarker);
}
