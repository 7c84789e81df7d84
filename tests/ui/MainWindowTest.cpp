// The main window driven by real mouse, key and wheel events: zoom by the wheel, the go-to
// panel, the close query, the status bar, and the settings it keeps between runs.
#include "MainWindowFixture.h"
#include "app/uKvModuleSettings.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ControlBar.h"
#include "kit/forms/widgets/PopupMenu.h"
#include "kit/forms/widgets/Splitter.h"
#include "kit/forms/widgets/StatusBar.h"
#include "kit/forms/widgets/ToolBar.h"
#include "kit/forms/widgets/ValueListEditor.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Map.h"
#include "map/uKvEzActions.h"
#include "ui/uDBGrid.h"
#include "ui/uKvLayerSideBar.h"
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace mainwindowtest {
namespace {

using Result = forms::MessageBox::Result;

// Sends one wheel step to the widget itself, bypassing the window system, so the handler has
// finished when this returns and the caller can read the new view at once. The step goes into the
// vertical angle delta, where 120 is one notch and positive means away from the user.
void wheel(QWidget* widget, int delta)
{
    // The pointer sits in the middle of the widget, in local and in global coordinates, because a
    // handler may look at either one.
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Zoom checks divide two of these widths, so the result does not depend on how a requested
// rectangle was fitted to the widget.
double width(const gis::Box& box) { return box.x2 - box.x1; }

TEST(MainWindow, WheelZoomsByNinetyPercentPerNotchInTheFlagsDirection)
{
    struct Case {
        const char* what;
        bool invert;
        std::vector<int> deltas;
        double factor; // new width / old width
    };
    const Case cases[] = {
        {"away from the user, flag off: out", false, {120}, 100.0 / 90},
        {"towards the user, flag off: in", false, {-120}, 0.9},
        {"away from the user, flag on: in", true, {120}, 0.9},
        {"towards the user, flag on: out", true, {-120}, 100.0 / 90},
        {"two notches in", false, {-120, -120}, 0.81},
        {"fine steps make one notch", false, {-40, -40, -40}, 0.9},
        {"half a notch does nothing yet", false, {-60}, 1.0},
    };
    WindowFixture fixture;
    TKvGISView& view = fixture.openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is written and then read back through the module, so that the window already
        // open works with this row's value.
        KvSettingsModule->WriteValue(QStringLiteral("COMMON"), QStringLiteral("INVERT_MOUSE"), c.invert);
        KvSettingsModule->ReadInvertMouse();
        view.MainView->setView(0, 0, 400, 300);
        // The rectangle is read back rather than assumed to be 400 by 300, since the view may show
        // more than was asked for to fill the widget.
        const gis::Box before = view.MainView->visibleRect();
        for (int delta : c.deltas)
            wheel(view.MainView, delta);
        const gis::Box after = view.MainView->visibleRect();
        EXPECT_NEAR(width(after) / width(before), c.factor, 1e-9);
        // The zoom has to leave the centre of the view in place in both directions, not just
        // change its width.
        EXPECT_NEAR((after.x1 + after.x2) / 2, (before.x1 + before.x2) / 2, 1e-6);
        EXPECT_NEAR((after.y1 + after.y2) / 2, (before.y1 + before.y2) / 2, 1e-6);
        // Steps carry over from one row to the next, so each row is topped up in its own
        // direction. After whole notches 60 + 60 makes one more notch with no rest, and the next
        // setView discards that zoom. The half notch row ends with another half pending, which
        // disturbs nothing because it is the last row.
        wheel(view.MainView, c.deltas.back() > 0 ? 60 : -60); // complete a pending half notch
        wheel(view.MainView, c.deltas.back() > 0 ? 60 : -60);
    }
    // The function behind the wheel, called directly: a zero delta asks for no zoom. A step of 30
    // with the flag on is reported at once with its size, although the view itself waits until a
    // whole notch has been collected.
    EXPECT_EQ(KvWheelZoom(0, false), std::nullopt);
    EXPECT_EQ(KvWheelZoom(30, true), (std::pair<bool, int>(true, 30)));
}

// Checks the commands in three stages: which are enabled right after opening, which command each
// tool button starts, and how the view history takes back the zooms. The stages share one window,
// so each begins from what the previous one left.
TEST(MainWindow, CommandsShowTheirStateAtOnce)
{
    WindowFixture fixture;
    TKvGISView& view = fixture.openWindow();
    // The state shows at once, before any input.
    for (forms::Action* action : {view.acZoomIn, view.acZoomOut, view.acZoomRect, view.acZoomAll, view.acPanning,
                                  view.acDefault, view.acExit, view.acGoToPoint, view.acFastZoomIn, view.acFastZoomOut,
                                  view.acNewLot, view.acSettings, view.acMeasure, view.acFindLot, view.acSnap1})
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    // No previous view, no point input, no current lot yet.
    for (forms::Action* action : {view.acZoomPrev, view.acCommit, view.acRollBack, view.acLocateLot,
                                  view.acAddLotContour, view.acDeleteLot, view.acNewCadastralBlock})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(view.N1->isEnabled());
    EXPECT_TRUE(view.N33->isEnabled());
    EXPECT_FALSE(view.miFindStreet->isVisible()); // no street list in this town

    // The tool buttons issue the kit's commands on a cleared command line.
    struct Case {
        forms::ToolBar* bar;
        const char* button;
        const char* action;
    };
    const Case cases[] = {
        {view.tbarZoom, "tbViewZoomIn", "TZoomInOutAction"},
        {view.tbarZoom, "tbViewZoomOut", "TZoomInOutAction"},
        {view.tbarZoom, "tbViewWin", "TZoomWindowAction"},
        {view.ToolBar4, "tbCursorHand", "THandScrollAction"},
        {view.ToolBar4, "tbCursorDefault", "TDefaultAction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The button is looked up by its object name. The assertion ends the test on a wrong name,
        // because the click that follows needs a real widget.
        QToolButton* button = c.bar->button(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(view.CmdLineMain->currentActionClassName(), QString::fromLatin1(c.action));
        // Five buttons are pressed in a row, so a depth above one would mean that a new command
        // was stacked on the previous one instead of replacing it.
        EXPECT_LE(view.CmdLineMain->depth(), 1);
    }

    // The whole map, the fast zoom by 90 percent, and back through the view history.
    view.MainView->setView(0, 0, 40, 30);
    // This is the first of three view changes made after setting 0..40 by 0..30: whole map, fast
    // zoom in, fast zoom out. The history clicks below count on exactly these three.
    QTest::mouseClick(view.tbarZoom->button(QStringLiteral("tbViewAll")), Qt::LeftButton);
    const gis::Box all = view.MainView->visibleRect();
    const gis::Box map = fixture.map().extent();
    EXPECT_TRUE(all.x1 <= map.x1 && all.x2 >= map.x2 && all.y1 <= map.y1 && all.y2 >= map.y2);
    QTest::mouseClick(view.btnZoomIn, Qt::LeftButton);
    EXPECT_NEAR(width(view.MainView->visibleRect()), width(all) * 0.9, 1e-6);
    QTest::mouseClick(view.btnZoomOut, Qt::LeftButton);
    // Out undoes in: the width times 0.9 and then times 100/90 is the starting width again.
    EXPECT_NEAR(width(view.MainView->visibleRect()), width(all), 1e-6);
    // The enabled state of the previous-view command is refreshed by the action update, so it has
    // to run before the state is read.
    fixture.updateActions();
    ASSERT_TRUE(view.acZoomPrev->isEnabled());
    // One click for each of the three changes leads back to the view set by hand. One zoom more or
    // less above would need the same change in this count.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(view.tbarZoom->button(QStringLiteral("tbViewLast")), Qt::LeftButton);
    // Only the left and right edges are compared, since fitting 40 by 30 to the widget may add to
    // the height.
    EXPECT_NEAR(view.MainView->visibleRect().x1, 0, 1e-6);
    EXPECT_NEAR(view.MainView->visibleRect().x2, 40, 1e-6);
}

TEST(MainWindow, ThePanelsOfTheLeftSideAndTheSideBar)
{
    WindowFixture fixture;
    TKvGISView& view = fixture.openWindow();
    // The point panel: OK 16 pixels in from the right, Cancel 8 in from the left, both a pixel
    // above the bottom; the grid ends a pixel above Cancel.
    for (const int pointsHeight : {300, 180}) {
        SCOPED_TRACE(pointsHeight);
        // The height given to the point panel is taken from the third part, so the sum stays the
        // same. QSplitter spreads any difference between the sum and its own size over the parts,
        // and the panel would then miss the wanted height.
        QList<int> sizes = view.LeftSplitter->sizes();
        const int total = sizes[0] + sizes[1] + sizes[2];
        view.LeftSplitter->setSizes({sizes[0], pointsHeight, total - sizes[0] - pointsHeight});
        QCoreApplication::processEvents();
        const QRect panel = view.pPoints->rect();
        // QRect::right() is the last pixel inside the rectangle, hence the extra 1: in a panel 185
        // wide, a right edge of 168 leaves 185 - 168 - 1 = 16 free pixels. The bottom edges below
        // are counted the same way.
        EXPECT_EQ(panel.width() - view.btnPointsOK->geometry().right() - 1, 16);
        EXPECT_EQ(view.btnPointsCancel->x(), 8);
        EXPECT_EQ(panel.height() - view.btnPointsOK->geometry().bottom() - 1, 1);
        EXPECT_EQ(panel.height() - view.btnPointsCancel->geometry().bottom() - 1, 1);
        // With Cancel at y the grid is y - 1 high and fills rows 0 to y - 2, which leaves row y -
        // 1 empty between them.
        EXPECT_EQ(view.dbgPoints->geometry(), QRect(0, 0, panel.width(), view.btnPointsCancel->y() - 1));
    }
    // The side bar collapses to its button; its splitter then stays where it is.
    const int expanded = view.LayerSideBar->width();
    QTest::mouseClick(view.LayerSideBar->BarControlButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.LayerSideBar->Minimized());
    EXPECT_EQ(view.LayerSideBar->width(), view.LayerSideBar->BarControlSize());
    EXPECT_FALSE(view.SplitterMapRight->isEnabled());
    // Handle 2 lies between the map and the side bar, handle 1 between the left panel and the map.
    // The position is 100 in each call, so the index and the collapsed state alone decide the
    // answer.
    EXPECT_FALSE(view.MapSplitter->onCanResize(2, 100));
    EXPECT_TRUE(view.MapSplitter->onCanResize(1, 100));
    QTest::mouseClick(view.LayerSideBar->BarControlButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.LayerSideBar->Minimized());
    EXPECT_EQ(view.LayerSideBar->width(), expanded);
    EXPECT_TRUE(view.SplitterMapRight->isEnabled());
    EXPECT_TRUE(view.MapSplitter->onCanResize(2, 100));
    // The navigation panel stays at the map's top-left corner.
    view.resize(view.width() + 50, view.height() + 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.pNavigation->geometry(), QRect(0, 0, 227, 27));
}

TEST(MainWindow, ThePrintButtonPopsItsMenuBelowItself)
{
    WindowFixture fixture;
    TKvGISView& view = fixture.openWindow();
    // The menu gets an entry of its own, so the test does not depend on what reports the menu
    // would otherwise list.
    view.PopupMenuPrint->addAction(QStringLiteral("Отчёт"));
    QTest::mouseClick(view.tbPrint, Qt::LeftButton);
    ASSERT_TRUE(view.PopupMenuPrint->isVisible());
    // The button covers rows 0 to height - 1, so height + 1 leaves one free row between the button
    // and the menu.
    EXPECT_EQ(view.PopupMenuPrint->pos(), view.tbPrint->mapToGlobal(QPoint(0, view.tbPrint->height() + 1)));
    // An open popup grabs mouse and keyboard input, so it is closed before the window is torn
    // down.
    view.PopupMenuPrint->hide();
}

// Delivers the same wheel step to the tree or the list each time and varies just the global
// pointer position. The map has to zoom when that position lies over it and stay as it was when
// the pointer is over the control.
TEST(MainWindow, WheelTurnsOverOtherControlsReachTheMapOnlyWhenThePointerIsOverIt)
{
    struct Case {
        const char* control;
        bool overMap;
        double factor;
    };
    const Case cases[] = {
        {"TreeView", true, 0.9}, {"TreeView", false, 1.0}, {"ListEditor", true, 0.9}, {"ListEditor", false, 1.0},
    };
    WindowFixture fixture;
    TKvGISView& view = fixture.openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + (c.overMap ? " over the map" : " over itself"));
        // The cast gives both branches of the conditional a common type, since the two controls
        // are of different classes.
        QAbstractScrollArea* control = QString::fromLatin1(c.control) == QLatin1String("TreeView")
            ? static_cast<QAbstractScrollArea*>(view.TreeView) : view.ListEditor;
        // A scroll area receives its wheel events through the viewport, so that is where the event
        // has to be sent.
        QWidget* target = control->viewport();
        view.MainView->setView(0, 0, 400, 300);
        const gis::Box before = view.MainView->visibleRect();
        const QPointF local(5, 5);
        // The local point stays inside the control in both cases, as if the control still had the
        // event while the pointer was elsewhere. The global point alone tells the two cases apart.
        const QPointF global = c.overMap ? QPointF(view.MainView->mapToGlobal(QPoint(50, 50)))
                                         : QPointF(target->mapToGlobal(local.toPoint()));
        QWheelEvent event(local, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
        EXPECT_NEAR(width(view.MainView->visibleRect()) / width(before), c.factor, 1e-9);
    }
}

TEST(MainWindow, GoToEditsTurnLightRedUnlessTheyHoldIntegers)
{
    struct Case {
        const char* text;
        bool integer;
    };
    const Case cases[] = {
        {"6531", true}, {"-20", true}, {"12.5", false}, {"", false}, {"1e3", false}, {"12a", false}, {"0", true},
    };
    WindowFixture fixture;
    TKvGISView& view = fixture.openWindow();
    // The usual colour is taken before anything is typed, while the field is still in its
    // untouched state, and serves as the reference for both fields.
    const QColor normal = view.edYNav->palette().color(QPalette::Base);
    const QColor lightRed(0xFF, 0x99, 0x99);
    for (QLineEdit* edit : {view.edXNav, view.edYNav}) {
        // The other field holds an integer throughout the pass. It therefore has to keep its
        // colour, and the go-to command depends on the edited field alone.
        QLineEdit* other = edit == view.edXNav ? view.edYNav : view.edXNav;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(edit->objectName().toStdString()) + " \"" + c.text + "\"");
            edit->setFocus();
            edit->selectAll();
            // The empty row types no keys at all, so the old text has to be removed by a separate
            // key press.
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, QString::fromLatin1(c.text));
            // Colour and enabled state are read after an action update, which brings both into
            // line with the text just typed.
            fixture.updateActions();
            EXPECT_EQ(edit->palette().color(QPalette::Base), c.integer ? normal : lightRed);
            EXPECT_EQ(other->palette().color(QPalette::Base), normal);
            EXPECT_EQ(view.acGoToPoint->isEnabled(), c.integer);
            EXPECT_EQ(view.btnGoToPoint->isEnabled(), c.integer);
        }
        // Leaves a valid number behind. The last row does so already, but the next pass relies on
        // it even if the rows are reordered.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("0"));
    }

    // Go-to keeps the size of the view and centres it on easting Y, northing X.
    view.MainView->setView(0, 0, 400, 300);
    const gis::Box before = view.MainView->visibleRect();
    view.edXNav->selectAll();
    QTest::keyClicks(view.edXNav, QStringLiteral("1000"));
    view.edYNav->selectAll();
    QTest::keyClicks(view.edYNav, QStringLiteral("-250"));
    fixture.updateActions();
    QTest::mouseClick(view.btnGoToPoint, Qt::LeftButton);
    const gis::Box after = view.MainView->visibleRect();
    // X is the northing and goes to the map's y, Y is the easting and goes to its x. A view of
    // exactly 400 by 300 would end up at x -450..-50 and y 850..1150.
    EXPECT_NEAR((after.x1 + after.x2) / 2, -250, 1e-6);
    EXPECT_NEAR((after.y1 + after.y2) / 2, 1000, 1e-6);
    EXPECT_NEAR(width(after), width(before), 1e-6);
    EXPECT_NEAR(after.y2 - after.y1, before.y2 - before.y1, 1e-6);
}

TEST(MainWindow, CloseIsRefusedWhilePointsAreEnteredAndAskedOtherwise)
{
    struct Case {
        const char* what;
        bool pointInput;
        Result answer;
        const char* text;
        const char* caption;
        forms::MessageBox::Icon icon;
        forms::MessageBox::Buttons buttons;
        bool closes;
    };
    using Icon = forms::MessageBox::Icon;
    using Buttons = forms::MessageBox::Buttons;
    const Case cases[] = {
        {"a new lot being entered", true, Result::Yes, "Cначала закончите ввод координат!", "Внимание!",
         Icon::Warning, Buttons::Ok, false},
        {"after the rollback, answered No", false, Result::No, "Хотите выйти?", "Подтверждение", Icon::Question,
         Buttons::YesNo, false},
        {"answered Yes", false, Result::Yes, "Хотите выйти?", "Подтверждение", Icon::Question, Buttons::YesNo, true},
    };
    WindowFixture fixture;
    TKvGISView& view = fixture.openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pointInput)
            view.acNewLotExecute();
        else
            view.acRollBackExecute();
        ASSERT_EQ(view.PointInput(), c.pointInput);
        fixture.answer = c.answer;
        fixture.boxes.clear();
        const QByteArray before = fixture.settingsBytes();
        fixture.updateActions();
        view.acExit->trigger();
        ASSERT_EQ(fixture.boxes.size(), 1u);
        EXPECT_EQ(fixture.boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(fixture.boxes[0].caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(fixture.boxes[0].icon, c.icon);
        EXPECT_EQ(fixture.boxes[0].buttons, c.buttons);
        EXPECT_EQ(view.isVisible(), !c.closes);
        // Only a close that happens saves the window's state.
        EXPECT_EQ(fixture.settingsBytes() != before, c.closes);
    }
    EXPECT_TRUE(QString::fromUtf8("Cначала").startsWith(QLatin1Char('C'))); // a Latin C
}

// Moves the mouse over known map points and checks the three panels after each move. The decimal
// separator changes from row to row to show that the coordinates follow it.
TEST(MainWindow, StatusBarShowsTheCoordinatesSwappedAndTheObjectsLabel)
{
    struct Case {
        const char* what;
        double x, y;          // map point (east, north)
        QChar separator;
        const char* label;    // expected panel 2
    };
    const Case cases[] = {
        {"over lot A", 25, 30, QLatin1Char('.'), "LOTS 1"},
        {"over the street", 20, 90, QLatin1Char(','), "LOTS 1"},
        {"over nothing", 250, 150, QLatin1Char('.'), ""},
        {"over the block", 50, 250, QLatin1Char(','), "CADASTRAL_BLOCKS 1"},
    };
    WindowFixture fixture;
    TKvGISView& view = fixture.openWindow();
    // The rectangle covers all the points in the table, so each one maps to a pixel inside the
    // widget.
    view.MainView->setView(-10, -10, 470, 320);
    QStringList asked;
    // The label is built from the layer and the record number, so panel 2 shows which object was
    // found. The list captured by reference is declared before the callback is set and lives to
    // the end of the test.
    view.OnGetLayerLabel = [&asked](const QString& layer, int recNo, forms::Variant& value) {
        asked << layer;
        value = layer + QStringLiteral(" ") + QString::number(recNo);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forms::setDecimalSeparatorOverride(c.separator);
        const QPoint pixel = fixture.pixelOf(c.x, c.y);
        QTest::mouseMove(view.MainView, pixel);
        // The point is converted back from the pixel because rounding to whole pixels moves it
        // slightly. The panel shows the position of the pixel, not the exact values in the table.
        const gis::Point at = view.MainView->toMap(QPointF(pixel));
        const auto number = [&c](double v) {
            QString text = QString::asprintf("%8.2f", v);
            return text.replace(QLatin1Char('.'), c.separator);
        };
        // The map's y comes first, under X. For a point at exactly 25, 30 the text would be "[X:
        // 30.00; Y:    25.00]", each number padded to eight characters.
        EXPECT_EQ(view.StatusBar->panelText(0),
                  QStringLiteral("[X: ") + number(at.y) + QStringLiteral("; Y: ") + number(at.x) + QStringLiteral("]"));
        EXPECT_EQ(view.StatusBar->panelText(1), QString());
        EXPECT_EQ(view.StatusBar->panelText(2), QString::fromUtf8(c.label));
    }
    // The override applies to the whole process, so it is removed again to keep later tests on the
    // usual separator.
    forms::setDecimalSeparatorOverride(std::nullopt);
    EXPECT_EQ(view.StatusBar->panelWidth(0), 150);
    EXPECT_EQ(view.StatusBar->panelWidth(1), 200);
    EXPECT_EQ(view.StatusBar->panelWidth(2), 50);

    // Closing drops the callback: later moves show no label.
    fixture.answer = Result::Yes;
    ASSERT_TRUE(fixture.closeWindow());
    // The window object is still there after closing, so its member can be read. An empty callback
    // also means that nothing refers to the local list any more.
    EXPECT_FALSE(view.OnGetLayerLabel);
}

// What the settings file holds after a close, for the restart test.
struct Kept {
    QRect geometry;
    std::vector<QPoint> bars;
    int left, right, tree, properties, column1, column2, xWidth;
    gis::Box view;
    QString layer;
};

// Reads the state from the live widgets and returns it by value, so the picture taken before
// closing does not depend on the first window. The same function reads the second window, which
// makes the two results comparable field by field.
Kept keptOf(const TKvGISView& view)
{
    Kept kept;
    kept.geometry = view.geometry();
    for (QToolBar* bar : view.ControlBar->bars())
        kept.bars.push_back(view.ControlBar->barPosition(bar->objectName()));
    kept.left = view.LeftPanel->width();
    kept.right = view.LayerSideBar->width();
    kept.tree = view.TreeView->height();
    kept.properties = view.ListEditor->height();
    kept.column1 = view.ListEditor->columnWidth(0);
    kept.column2 = view.ListEditor->columnWidth(1);
    // The column is found by its field name, so the check does not depend on the column order.
    kept.xWidth = view.dbgPoints->gridColumn(view.dbgPoints->findColumn(QStringLiteral("X"))).width;
    kept.view = view.MainView->visibleRect();
    kept.layer = view.CurrentLayerName();
    return kept;
}

// Changes the layout, closes, reopens from the same settings and compares. A second close without
// changes then has to write the same file, so that reading and writing do not drift apart over
// repeated runs.
TEST(MainWindow, StateIsRestoredAfterCloseAndRestart)
{
    WindowFixture fixture;
    TKvGISView& first = fixture.openWindow(QRect(60, 50, 980, 700));
    // The operator changes everything the window keeps.
    first.ControlBar->setBarPosition(QStringLiteral("tbarZoom"), 300, 32);
    // The three parts add up to 980, the width the window was opened with. The handles take some
    // of it, so the final sizes are read back by keptOf rather than assumed.
    first.MapSplitter->setSizes({240, 980 - 240 - 130, 130});
    first.LeftSplitter->setSizes({150, 250, 140});
    first.ListEditor->setColumnWidth(0, 70);
    first.ListEditor->setColumnWidth(1, 110);
    first.dbgPoints->setGridColumnWidth(first.dbgPoints->findColumn(QStringLiteral("X")), 66);
    fixture.map().setCurrentLayer(QStringLiteral("CADASTRAL_BLOCKS"));
    QCoreApplication::processEvents(); // the layout follows the new tool-bar rows
    // The view is set after the layout has settled, because resizing the map could change the
    // visible rectangle again.
    first.MainView->setView(10, 20, 210, 170);
    const Kept closed = keptOf(first);
    fixture.answer = Result::Yes;
    ASSERT_TRUE(fixture.closeWindow());
    // The file is read after the close, since that is when the window writes its state.
    const QByteArray file = fixture.settingsBytes();
    const QString text = forms::fromCp1251(file);
    for (const char* key : {"EXTENT_X1", "EXTENT_X2", "EXTENT_Y1", "EXTENT_Y2", "LEFT_PANEL", "RIGHT_PANEL",
                            "TREEVIEW", "PROP_VIEW", "PROP_EDITOR_COLUMN1", "PROP_EDITOR_COLUMN2", "last_layer"})
        EXPECT_TRUE(text.contains(QStringLiteral("<key name=\"%1\">").arg(QString::fromLatin1(key)))) << key;
    EXPECT_TRUE(text.contains(QStringLiteral("<section name=\"controls\">")));
    EXPECT_TRUE(text.contains(QStringLiteral("<key name=\"tbarZoom_Left\">")));
    EXPECT_TRUE(text.contains(QStringLiteral("<key name=\"last_layer\">CADASTRAL_BLOCKS</key>")));

    // The next run shows the window as it was closed.
    TKvGISView& second = fixture.openWindow(QRect(0, 0, 640, 480));
    const Kept restored = keptOf(second);
    EXPECT_EQ(restored.geometry, closed.geometry);
    EXPECT_EQ(restored.bars, closed.bars);
    EXPECT_EQ(restored.left, closed.left);
    EXPECT_EQ(restored.right, closed.right);
    EXPECT_EQ(restored.tree, closed.tree);
    EXPECT_EQ(restored.properties, closed.properties);
    // The column widths are compared with the numbers set above, not with the first window's
    // state, so a width that was never accepted would show up as well.
    EXPECT_EQ(restored.column1, 70);
    EXPECT_EQ(restored.column2, 110);
    EXPECT_EQ(restored.xWidth, 66);
    EXPECT_NEAR(restored.view.x1, closed.view.x1, 1e-6);
    EXPECT_NEAR(restored.view.y1, closed.view.y1, 1e-6);
    EXPECT_NEAR(restored.view.x2, closed.view.x2, 1e-6);
    EXPECT_NEAR(restored.view.y2, closed.view.y2, 1e-6);
    EXPECT_EQ(restored.layer, QStringLiteral("CADASTRAL_BLOCKS"));
    // Closing it unchanged writes the same file again.
    ASSERT_TRUE(fixture.closeWindow());
    const QStringList again = forms::fromCp1251(fixture.settingsBytes()).split(QStringLiteral("\r\n"));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Both lists are indexed together below, so they must be equally long.
    ASSERT_EQ(again.size(), lines.size());
    // The same file, the extents up to the rounding of fitting the view to the window.
    const QRegularExpression extent(QStringLiteral("<key name=\"EXTENT_..\">([^<]*)</key>"));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch was = extent.match(lines[i]);
        const QRegularExpressionMatch is = extent.match(again[i]);
        // Extents are compared as numbers, everything else as exact text. If just one of the two
        // lines is an extent, the exact comparison runs and reports the difference.
        if (was.hasMatch() && is.hasMatch())
            EXPECT_NEAR(is.captured(1).toDouble(), was.captured(1).toDouble(), 1e-6) << lines[i].toStdString();
        else
            EXPECT_EQ(again[i].toStdString(), lines[i].toStdString());
    }
}

TEST(MainWindow, FirstRunWithTheGeneratorsFile)
{
    // No lower-case controls section, no panel keys, extents of zero width, a last layer the
    // map does not have.
    QByteArray generated = settingstest::generatorFile();
    // The path gets a value so that opening has a folder to work with; the test goes on to expect
    // no message box at all.
    generated.replace("<key name=\"REPORT_PATH\"></key>", "<key name=\"REPORT_PATH\">/</key>");
    WindowFixture fixture(generated);
    TKvGISView& view = fixture.openWindow();
    EXPECT_TRUE(fixture.boxes.empty());
    // Every bar read (0, 0); none overlaps another.
    const std::vector<QToolBar*> bars = view.ControlBar->bars();
    // Starting j at i + 1 compares each pair of bars once and never a bar with itself.
    for (std::size_t i = 0; i < bars.size(); ++i)
        for (std::size_t j = i + 1; j < bars.size(); ++j)
            EXPECT_FALSE(bars[i]->geometry().intersects(bars[j]->geometry()))
                << bars[i]->objectName().toStdString() << " " << bars[j]->objectName().toStdString();
    // No sizes are stored in this file, so these are the values the window starts with by itself.
    // A change to the default layout has to be repeated here.
    EXPECT_EQ(view.LeftPanel->width(), 185);
    EXPECT_EQ(view.LayerSideBar->width(), 156);
    EXPECT_EQ(view.TreeView->height(), 105);
    EXPECT_EQ(view.ListEditor->height(), 113);
    EXPECT_EQ(view.ListEditor->columnWidth(0), 91);
    EXPECT_EQ(view.ListEditor->columnWidth(1), 92);
    // The view stays as the map opened, showing all of it; the current layer is "LOTS".
    const gis::Box shown = view.MainView->visibleRect();
    const gis::Box map = fixture.map().extent();
    EXPECT_TRUE(shown.x1 <= map.x1 && shown.x2 >= map.x2 && shown.y1 <= map.y1 && shown.y2 >= map.y2);
    // Containing the map is not enough, as a view zoomed far out would pass too. One dimension has
    // to match the map exactly, which means the view is fitted tightly.
    EXPECT_TRUE(std::abs(width(shown) - width(map)) < 1e-6 || std::abs(shown.y2 - shown.y1 - (map.y2 - map.y1)) < 1e-6);
    EXPECT_EQ(view.CurrentLayerName(), QStringLiteral("LOTS"));
}

TEST(MainWindow, StoredExtentsAndLastLayerAsTheyRead)
{
    struct Case {
        const char* what;
        const char* view;       // VIEW keys
        bool wholeMap;          // the view shows the whole map
        bool unchanged;         // the view stays as the map opened (the whole map)
        const char* layer;      // the current layer afterwards
    };
    // One unreadable extent is enough to show the whole map, even with the other keys absent. For
    // the layer, a known name is selected, an empty or absent one gives LOTS, and an unknown one
    // leaves the current layer alone.
    const Case cases[] = {
        {"a rectangle", "<key name=\"EXTENT_X1\">10</key><key name=\"EXTENT_X2\">210</key>"
                        "<key name=\"EXTENT_Y1\">20</key><key name=\"EXTENT_Y2\">170</key>"
                        "<key name=\"last_layer\">STREETS</key>",
         false, false, "STREETS"},
        {"a key without text", "<key name=\"EXTENT_X1\"></key><key name=\"last_layer\"></key>", true, false, "LOTS"},
        {"a text that is no number", "<key name=\"EXTENT_Y2\">abc</key><key name=\"last_layer\">GONE</key>", true,
         false, "CADASTRAL_BLOCKS"},
        {"a rectangle of no height", "<key name=\"EXTENT_X1\">10</key><key name=\"EXTENT_X2\">210</key>"
                                     "<key name=\"EXTENT_Y1\">20</key><key name=\"EXTENT_Y2\">20</key>",
         false, true, "LOTS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the fixture, so the folder is removed only after the window and its
        // settings are gone.
        QTemporaryDir reports;
        WindowFixture fixture(settingsFile(reports.path(), QStringLiteral("<section name=\"VIEW\">%1</section>")
                                                                .arg(QString::fromUtf8(c.view))));
        // Set before opening to a layer other than LOTS, so that a layer left alone can be told
        // from one that was reset.
        fixture.map().setCurrentLayer(QStringLiteral("CADASTRAL_BLOCKS"));
        TKvGISView& view = fixture.openWindow();
        const gis::Box shown = view.MainView->visibleRect();
        // Both flags lead to the same check, because the map opens showing all of itself; they
        // just record the different reasons.
        if (c.unchanged || c.wholeMap) {
            const gis::Box map = fixture.map().extent();
            EXPECT_LE(shown.x1, map.x1 + 1e-6);
            EXPECT_GE(shown.x2, map.x2 - 1e-6);
            EXPECT_LE(shown.y1, map.y1 + 1e-6);
            EXPECT_GE(shown.y2, map.y2 - 1e-6);
        } else {
            EXPECT_LE(shown.x1, 10 + 1e-6);
            EXPECT_GE(shown.x2, 210 - 1e-6);
            EXPECT_LE(shown.y1, 20 + 1e-6);
            EXPECT_GE(shown.y2, 170 - 1e-6);
            // The stored rectangle is 200 wide and 150 high. The view may be larger in one
            // direction to fill the widget, but it has to match the rectangle in the other.
            EXPECT_TRUE(std::abs(width(shown) - 200) < 1e-6 || std::abs(shown.y2 - shown.y1 - 150) < 1e-6);
        }
        EXPECT_EQ(view.CurrentLayerName(), QString::fromLatin1(c.layer));
    }
}

} // namespace
} // namespace mainwindowtest
