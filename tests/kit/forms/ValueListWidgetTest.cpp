/*
 * Drives a two-column table of keys and values as its user and its owner would: rows are inserted,
 * read by key or index, typed into, clicked and scrolled. Simulated mouse and wheel events go to
 * the viewport, the child widget through which an item view takes them. Tests that click or scroll
 * first size and show the widget, because the click points come from laid-out cells. The owner's
 * hooks for the edit button and the wheel are members that a test sets directly.
 */
#include "kit/forms/widgets/ValueListEditor.h"

#include "FormsWidgetTestHelpers.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using forms::ValueListEditor;

namespace {

// A failed ASSERT_TRUE returns from this helper only. The failure is recorded, but the calling
// test runs on.
void showAndWait(QWidget& widget)
{
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
}

// The rectangle is in viewport coordinates, which is what the clicks need.
QPoint cellCentre(const ValueListEditor& list, int row, int column)
{
    return list.visualItemRect(list.item(row, column)).center();
}

} // namespace

TEST(ValueListWidget, RowsAreFoundByTheirFirstKey)
{
    ValueListEditor list;
    EXPECT_EQ(list.horizontalHeaderItem(0)->text(), QStringLiteral("Параметр"));
    EXPECT_EQ(list.horizontalHeaderItem(1)->text(), QStringLiteral("Значение"));
    list.insertRow(QStringLiteral("Адрес"), QStringLiteral("ул. Мира, 5"));
    list.insertRow(QStringLiteral("Площадь"), QStringLiteral("1200"));
    // A repeated key is kept as a row of its own, here row 2, but lookups by key stop at row 0.
    list.insertRow(QStringLiteral("Адрес"), QStringLiteral("второй"));
    struct Case {
        QString key;
        QString value;
    };
    const Case cases[] = {
        {QStringLiteral("Адрес"), QStringLiteral("ул. Мира, 5")},
        {QStringLiteral("Площадь"), QStringLiteral("1200")},
        {QStringLiteral("нет"), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.value(c.key), c.value) << c.key.toStdString();
    // Writing by key changes the first match only, so row 2 keeps its text.
    list.setValue(QStringLiteral("Адрес"), QStringLiteral("новый"));
    EXPECT_EQ(list.valueAt(0), QStringLiteral("новый"));
    EXPECT_EQ(list.valueAt(2), QStringLiteral("второй"));
    // Writing to a key that no row has appends a row: three rows become four and the new one has
    // index 3.
    list.setValue(QStringLiteral("Номер квартала"), QStringLiteral("12"));
    EXPECT_EQ(list.rowCount(), 4);
    EXPECT_EQ(list.keyAt(3), QStringLiteral("Номер квартала"));
    list.setColumnWidth(0, 91);
    list.setColumnWidth(1, 92);
    // QTableWidget::clear() would drop the header items and keep the row count. Here it must be
    // the other way round: the rows go, while headers and widths stay.
    list.clear();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.columnWidth(0), 91);
    EXPECT_EQ(list.columnWidth(1), 92);
    EXPECT_EQ(list.horizontalHeaderItem(1)->text(), QStringLiteral("Значение"));
}

TEST(ValueListWidget, ValuesAreTypedOnlyWhileEditingIsOn)
{
    struct Case {
        bool editing;
        QString after;
    };
    const Case cases[] = {
        {false, QStringLiteral("12")},
        {true, QStringLiteral("13")},
    };
    for (const Case& c : cases) {
        ValueListEditor list;
        list.resize(300, 200);
        list.insertRow(QStringLiteral("Номер квартала"), QStringLiteral("12"));
        list.setEditing(c.editing);
        showAndWait(list);
        list.setFocus();
        // One click on the value cell has to be enough to open the editor.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cellCentre(list, 0, 1));
        // The delegate creates its editor below the view, so it can be found by type.
        auto* editor = list.findChild<QLineEdit*>();
        if (c.editing) {
            ASSERT_NE(editor, nullptr);
            // With the old text selected, the typed 13 replaces 12 instead of being added to it.
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("13"));
            QTest::keyClick(editor, Qt::Key_Return);
        } else {
            EXPECT_TRUE(editor == nullptr || !editor->isVisible());
            // With no editor open, the keys go to the view itself. A view that starts editing on
            // any key would take the 99 here.
            QTest::keyClicks(list.viewport(), QStringLiteral("99"));
        }
        // The delegate commits the edit through a queued call.
        formstest::pumpUntil([&] { return list.valueAt(0) != QStringLiteral("12"); }, 20);
        EXPECT_EQ(list.valueAt(0), c.after);
        EXPECT_EQ(list.keyAt(0), QStringLiteral("Номер квартала"));
    }
}

TEST(ValueListWidget, EllipsisButtonRunsOnlyABoundHandler)
{
    ValueListEditor list;
    list.resize(300, 200);
    list.setColumnWidth(0, 100);
    list.setColumnWidth(1, 150);
    list.insertRow(QStringLiteral("ул."), QStringLiteral("Ленина"));
    list.insertRow(QStringLiteral("x"), QStringLiteral("y"));
    list.setEditStyle(0, ValueListEditor::EditStyle::Ellipsis);
    EXPECT_EQ(list.editStyle(0), ValueListEditor::EditStyle::Ellipsis);
    EXPECT_EQ(list.editStyle(1), ValueListEditor::EditStyle::Simple);
    showAndWait(list);
    const QRect cell = list.visualItemRect(list.item(0, 1));
    // Half of ellipsisWidth in from the right edge is the middle of a button that sits at that
    // edge.
    const QPoint onButton(cell.right() - ValueListEditor::ellipsisWidth / 2, cell.center().y());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, onButton); // no handler: nothing
    std::vector<int> clicks;
    list.onEditButtonClick = [&](int row) { clicks.push_back(row); };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, onButton);
    // Row 1 has the Simple style. The column is 150 wide, so the centre plus 60 lies about 15
    // pixels from the right edge, and a click there must not count.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cellCentre(list, 1, 1) + QPoint(60, 0));
    // Five pixels in from the left edge is off the button. Of the three clicks made after the
    // handler was set, only the first is reported, with row 0.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 5, cell.center().y()));
    EXPECT_EQ(clicks, std::vector<int>{0});
}

TEST(ValueListWidget, TheOwnerMayTakeTheWheel)
{
    ValueListEditor list;
    // Thirty rows don't fit into a height of 80, so the scroll bar has room to move.
    list.resize(200, 80);
    for (int i = 0; i < 30; ++i)
        list.insertRow(QString::number(i), QString::number(i * i));
    showAndWait(list);
    int forwarded = 0;
    bool take = true;
    // The hook gets the event before the list scrolls, and its second argument tells the list
    // whether to leave the wheel alone.
    list.onMouseWheel = [&](QWheelEvent& event, bool& handled) {
        forwarded += event.angleDelta().y();
        handled = take;
    };
    const QPoint at(20, 20);
    // The angle is in eighths of a degree: -120 is 15 degrees, one notch of a common wheel, turned
    // so that the list scrolls down.
    QWheelEvent notch(at, list.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &notch);
    EXPECT_EQ(forwarded, -120);
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
    take = false;
    // A new event is built because the first one still carries the accepted state from its
    // delivery.
    QWheelEvent again(at, list.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &again);
    // Two notches of -120 each: the hook is called even when it then lets the list scroll.
    EXPECT_EQ(forwarded, -240);
    EXPECT_GT(list.verticalScrollBar()->value(), 0);
}

TEST(ValueListWidget, AValueBeingTypedIsReadAlready)
{
    ValueListEditor list;
    list.resize(300, 200);
    list.insertRow(QStringLiteral("Номер квартала"), QString());
    list.setEditing(true);
    showAndWait(list);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cellCentre(list, 0, 1));
    auto* editor = list.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // No Return follows, so the editor stays open and the usual commit at the end of an edit has
    // not happened.
    QTest::keyClicks(editor, QStringLiteral("12"));
    // A command button that takes no focus reads the row while the editor is still open.
    EXPECT_EQ(list.value(QStringLiteral("Номер квартала")), QStringLiteral("12"));
}
