// Picking lots, blocks and streets on the main map with real clicks, the object tree, the
// property list, the tree's context menu, locating, the painting of the selection and hints.
#include "MainWindowFixture.h"
#include "data/uKvDataSet.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/HintHook.h"
#include "kit/forms/widgets/PopupMenu.h"
#include "kit/forms/widgets/ValueListEditor.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "map/uKvEzScene.h"
#include <QHelpEvent>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace mainwindowtest {
namespace {

// A window over the town, the view on (-10, -10)-(470, 320), the layer "LOTS" current and the
// locale's separator pinned to ".".
struct SelectionFixture : WindowFixture {
    // The separator is set before the window exists, so texts made while it opens use it too. The
    // fixed view keeps the whole town within reach of the clicks, and the pending events are
    // handled before the first one.
    SelectionFixture()
    {
        forms::setDecimalSeparatorOverride(QLatin1Char('.'));
        openWindow();
        view().MainView->setView(-10, -10, 470, 320);
        QCoreApplication::processEvents();
    }
    ~SelectionFixture() { forms::setDecimalSeparatorOverride(std::nullopt); }

    // Top-level nodes only: lots or blocks, without the contours below them.
    QStringList nodes() const
    {
        QStringList texts;
        for (int i = 0; i < view().TreeView->topLevelItemCount(); ++i)
            texts << view().TreeView->topLevelItem(i)->text(0);
        return texts;
    }
    QList<QPair<QString, QString>> rows() const
    {
        QList<QPair<QString, QString>> out;
        for (int i = 0; i < view().ListEditor->rowCount(); ++i)
            out.append({view().ListEditor->keyAt(i), view().ListEditor->valueAt(i)});
        return out;
    }
    // Gives an empty string when no node is current; for a contour it is the contour's own text.
    QString current() const
    {
        const QTreeWidgetItem* node = view().TreeView->currentItem();
        return node ? node->text(0) : QString();
    }
};

using Rows = QList<QPair<QString, QString>>;

// The rows for the semantic row of lot A, with the area and the date as the list formats them. The
// nomenclature and plan number are not among them; they appear in the hint.
const Rows lotARows = {{QStringLiteral("Адрес"), QStringLiteral("ул. Ленина, 1")},
                       {QStringLiteral("Площадь"), QStringLiteral("1250.5")},
                       {QStringLiteral("Геодезист"), QStringLiteral("Петров")},
                       {QStringLiteral("Дата"), QStringLiteral("15.03.2006")},
                       {QStringLiteral("Номер"), QStringLiteral("17")}};

TEST(MainWindowSelection, ClicksOnLotsListThemInTheTree)
{
    struct Case {
        const char* what;
        double x, y;
        QStringList nodes;
        const char* selected;   // the selected node, "" for none
        int highlighted;        // 0: off, else the lot (1 = A, 2 = B)
        Rows rows;
    };
    const Case cases[] = {
        {"where A and B overlap", 75, 75, {QStringLiteral("ул. Ленина, 1"), QStringLiteral("Неизвестный")}, "", 0, {}},
        {"on A alone", 25, 30, {QStringLiteral("ул. Ленина, 1")}, "ул. Ленина, 1", 1, lotARows},
        {"on nothing: all stays", 250, 150, {QStringLiteral("ул. Ленина, 1")}, "ул. Ленина, 1", 1, lotARows},
        {"on B alone, which has no semantic row", 140, 140, {QStringLiteral("Неизвестный")}, "Неизвестный", 2, {}},
        {"on A where a street runs: the street's row", 20, 90, {QStringLiteral("ул. Ленина, 1")}, "ул. Ленина, 1", 1,
         {{QStringLiteral("ул."), QStringLiteral("Садовая")}}},
    };
    SelectionFixture fixture;
    TKvGISView& view = fixture.view();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture.clickMap(c.x, c.y);
        EXPECT_EQ(fixture.nodes(), c.nodes);
        EXPECT_EQ(view.TreeMode(), TKvTreeMode::Lots);
        EXPECT_EQ(fixture.current(), QString::fromUtf8(c.selected));
        EXPECT_EQ(view.HighlightedLot().On, c.highlighted != 0);
        if (c.highlighted) {
            EXPECT_EQ(view.HighlightedLot().RecNo, c.highlighted == 1 ? fixture.town().lotA : fixture.town().lotB);
        }
        EXPECT_EQ(view.HasCurrentLot(), c.highlighted != 0);
        EXPECT_EQ(fixture.rows(), c.rows);
        // The kit never marks the picked objects itself.
        EXPECT_TRUE(view.MainView->isSelectionEmpty());
    }
    // Every lot node has its contour nodes, "Контур 1" for a lot of one contour.
    ASSERT_EQ(view.TreeView->topLevelItemCount(), 1);
    ASSERT_EQ(view.TreeView->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(view.TreeView->topLevelItem(0)->child(0)->text(0), QStringLiteral("Контур 1"));
    // The street of the last click is the selected one, with its ID.
    EXPECT_TRUE(view.SelectedStreet().On);
    EXPECT_EQ(view.SelectedStreet().RecNo, fixture.town().street);
    EXPECT_EQ(view.SelectedStreet().ID, 501);
    EXPECT_EQ(view.ListEditor->editStyle(0), forms::ValueListEditor::EditStyle::Ellipsis);
    EXPECT_TRUE(view.tbPrint->isEnabled());
}

TEST(MainWindowSelection, ASelectedContourIsLoadedAndDrawnRedOverTheRestGreen)
{
    SelectionFixture fixture;
    TKvGISView& view = fixture.view();
    fixture.clickMap(320, 20); // lot C of three contours
    ASSERT_EQ(fixture.nodes(), QStringList{QStringLiteral("ул. Мира, 3")});
    QTreeWidgetItem* lot = view.TreeView->topLevelItem(0);
    ASSERT_EQ(lot->childCount(), 3);
    view.TreeView->expandItem(lot);
    fixture.clickNode(lot->child(1));
    EXPECT_EQ(fixture.current(), QStringLiteral("Контур 2"));
    EXPECT_EQ(view.SelectedContourNumber(), 2);
    EXPECT_TRUE(view.HighlightedLot().On);
    EXPECT_EQ(view.HighlightedLot().RecNo, fixture.town().lotC);

    // The point table holds contour 2, X the northing and Y the easting.
    ASSERT_TRUE(view.PointSet->isActive());
    ASSERT_EQ(view.PointSet->recordCount(), 4);
    struct Row {
        double x, y;
    };
    const Row rows[] = {{0, 360}, {0, 400}, {40, 400}, {40, 360}};
    for (int i = 0; i < 4; ++i) {
        view.PointSet->setRecNo(i + 1);
        EXPECT_EQ(view.PointSet->fieldByName(QStringLiteral("X")).asFloat(), rows[i].x) << i;
        EXPECT_EQ(view.PointSet->fieldByName(QStringLiteral("Y")).asFloat(), rows[i].y) << i;
    }
    EXPECT_EQ(fixture.rows().value(0).second, QStringLiteral("ул. Мира, 3"));

    // The map's hook: contour 2 red and dash-dotted with red squares, the other two green,
    // the lot itself white.
    std::unique_ptr<gis::Entity> copy = fixture.layer("LOTS").loadEntity(fixture.town().lotC);
    gis::EntityList extras;
    ASSERT_TRUE(fixture.map().beforePaintEntity);
    fixture.map().beforePaintEntity(QStringLiteral("LOTS"), fixture.town().lotC, *copy, extras);
    EXPECT_EQ(copy->penIfAny()->colour, 0xFFFFFFu);
    ASSERT_EQ(extras.count(), 1 + 4 + 1 + 8);
    const auto& red = dynamic_cast<const gis::Polygon&>(extras.at(0));
    EXPECT_EQ(red.pen().colour, 0x0000FFu);
    EXPECT_EQ(red.pen().style, 4);
    EXPECT_EQ(red.extent().x1, 360);
    const auto& green = dynamic_cast<const gis::Polygon&>(extras.at(5));
    EXPECT_EQ(green.pen().colour, 0x008000u);
    EXPECT_EQ(green.outlines().size(), 2u);
    const double side = view.MainView->scaleValue() * 5 / 100;
    EXPECT_NEAR(extras.at(1).extent().x2 - extras.at(1).extent().x1, side, 1e-9);

    // And on the screen: red around the vertices of contour 2, green around the others'.
    view.MainView->finishBlink();
    const QImage shown = view.MainView->grab().toImage();
    const auto colourNear = [&](double x, double y, bool wantRed) {
        const QPoint at = fixture.pixelOf(x, y) * shown.devicePixelRatio();
        int reds = 0, greens = 0;
        for (int dx = -4; dx <= 4; ++dx)
            for (int dy = -4; dy <= 4; ++dy) {
                const QColor c = shown.pixelColor(at + QPoint(dx, dy));
                reds += c.red() > 150 && c.green() < 100 && c.blue() < 100;
                greens += c.green() > 60 && c.red() < 80 && c.blue() < 80;
            }
        return wantRed ? reds > 0 && greens == 0 : greens > 0 && reds == 0;
    };
    EXPECT_TRUE(colourNear(360, 0, true));
    EXPECT_TRUE(colourNear(400, 40, true));
    EXPECT_TRUE(colourNear(300, 0, false));
    EXPECT_TRUE(colourNear(460, 40, false));

    // The lot node again: the whole lot red, the point table closed.
    fixture.clickNode(lot);
    EXPECT_EQ(view.SelectedContourNumber(), -1);
    EXPECT_FALSE(view.PointSet->isActive());
    copy = fixture.layer("LOTS").loadEntity(fixture.town().lotC);
    extras.clear();
    fixture.map().beforePaintEntity(QStringLiteral("LOTS"), fixture.town().lotC, *copy, extras);
    EXPECT_EQ(copy->penIfAny()->colour, 0x0000FFu);
    EXPECT_EQ(extras.count(), 12); // a square at every vertex
}

TEST(MainWindowSelection, BlocksArePickedOnTheirLayer)
{
    SelectionFixture fixture;
    TKvGISView& view = fixture.view();
    fixture.clickMap(25, 30); // a lot first: the print button is enabled
    EXPECT_TRUE(view.tbPrint->isEnabled());
    fixture.map().setCurrentLayer(QStringLiteral("CADASTRAL_BLOCKS"));
    fixture.clickMap(50, 250);
    EXPECT_EQ(view.TreeMode(), TKvTreeMode::Blocks);
    EXPECT_EQ(fixture.nodes(), QStringList{QStringLiteral("12:34:56")});
    EXPECT_EQ(fixture.current(), QStringLiteral("12:34:56"));
    EXPECT_TRUE(view.HasCurrentBlock());
    EXPECT_FALSE(view.HighlightedLot().On);
    EXPECT_FALSE(view.tbPrint->isEnabled());
    EXPECT_EQ(fixture.rows(), (Rows{{QStringLiteral("Номер квартала"), QStringLiteral("12:34:56")}}));
    ASSERT_TRUE(view.PointSet->isActive());
    EXPECT_EQ(view.PointSet->recordCount(), 4);
    // The lot picked before stays current for the print menu.
    EXPECT_TRUE(view.HasCurrentLot());
    // With "CADASTRAL_BLOCKS" current, a click on a lot picks no lot.
    fixture.clickMap(25, 30);
    EXPECT_EQ(fixture.nodes(), QStringList{QStringLiteral("12:34:56")});
}

TEST(MainWindowSelection, TheTreesContextMenu)
{
    struct Case {
        const char* what;
        bool block;          // a block node, else a lot node
        bool contour;        // its first contour node
        TKvEditMode editMode;
        QStringList items;   // none: no menu
    };
    const Case cases[] = {
        {"lot node", false, false, TKvEditMode::None,
         {QStringLiteral("Создать новый участок"), QStringLiteral("Редактировать информацию по участку"),
          QStringLiteral("Добавить контур"), QStringLiteral("Удалить участок"),
          QStringLiteral("Показать участок на карте")}},
        {"contour node", false, true, TKvEditMode::None,
         {QStringLiteral("Добавить контур"), QStringLiteral("Редактировать контур"), QStringLiteral("Удалить контур")}},
        {"contour node while an edit mode is open", false, true, TKvEditMode::NewLot, {}},
        {"block node", true, false, TKvEditMode::None,
         {QStringLiteral("Создать новый кадастровый квартал"), QStringLiteral("Редактировать кадастровый квартал"),
          QStringLiteral("Удалить кадастровый квартал"), QStringLiteral("Показать кадастровый квартал на карте")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectionFixture fixture;
        TKvGISView& view = fixture.view();
        if (c.block)
            fixture.map().setCurrentLayer(QStringLiteral("CADASTRAL_BLOCKS"));
        fixture.clickMap(c.block ? 50 : 25, c.block ? 250 : 30);
        QTreeWidgetItem* node = view.TreeView->topLevelItem(0);
        if (c.contour) {
            view.TreeView->expandItem(node);
            node = node->child(0);
        }
        view.TreeView->setCurrentItem(nullptr);
        if (c.editMode != TKvEditMode::None) {
            // The mode opened on the node, as the user opens it.
            view.TreeView->setCurrentItem(node);
            view.acNewLotExecute();
            ASSERT_EQ(view.EditMode(), c.editMode);
        }
        fixture.clickNode(node, Qt::RightButton);
        // The right button selects the node before the menu shows.
        EXPECT_EQ(view.TreeView->currentItem(), node);
        EXPECT_EQ(view.pmObjects->isVisible(), !c.items.isEmpty());
        QStringList items;
        if (view.pmObjects->isVisible())
            for (QAction* item : view.pmObjects->actions())
                items << item->text();
        EXPECT_EQ(items, c.items);
        view.pmObjects->hide();
    }
}

// The shortcut goes through the focused map widget, so this covers the key binding as well as the
// zoom.
TEST(MainWindowSelection, CtrlLShowsTheCurrentLotEnlargedByFivePercent)
{
    SelectionFixture fixture;
    TKvGISView& view = fixture.view();
    fixture.clickMap(25, 30);
    // The click changed the selection; the actions take note of it only at an update, and this one
    // is made before they are checked.
    fixture.updateActions();
    ASSERT_TRUE(view.acLocateLot->isEnabled());
    ASSERT_FALSE(view.acLocateCadastralBlock->isEnabled());
    QTest::keyClick(view.MainView, Qt::Key_L, Qt::ControlModifier);
    const gis::Box shown = view.MainView->visibleRect();
    // Lot A is 100 x 100 about (50, 50): the view fits 105 x 105 about the same centre.
    EXPECT_NEAR((shown.x1 + shown.x2) / 2, 50, 1e-6);
    EXPECT_NEAR((shown.y1 + shown.y2) / 2, 50, 1e-6);
    // The shorter side of the view shows 100 * 1.05 = 105; the longer one shows more, as the
    // window is not square.
    EXPECT_NEAR(std::min(shown.x2 - shown.x1, shown.y2 - shown.y1), 105, 1e-6);
}

TEST(MainWindowSelection, TheRightButtonPansOverTheCurrentAction)
{
    struct Case {
        const char* what;
        const char* command;   // issued first, "" for none
        bool pushed;
    };
    const Case cases[] = {
        {"over the pointer", "", true},
        {"over zoom in", "ZOOMIN", true},
        {"not over the zoom window", "ZOOMWIN", false},
        {"not over the hand scroll", "SCROLL", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectionFixture fixture;
        TKvGISView& view = fixture.view();
        if (*c.command)
            view.CmdLineMain->doCommand(QString::fromLatin1(c.command));
        const QString before = view.CmdLineMain->currentActionClassName();
        const gis::Box start = view.MainView->visibleRect();
        const QPoint from = fixture.pixelOf(200, 150);
        QTest::mousePress(view.MainView, Qt::RightButton, Qt::NoModifier, from);
        EXPECT_EQ(view.CmdLineMain->currentActionClassName(),
                  c.pushed ? QStringLiteral("TKvAutoHandScrollAction") : before);
        if (c.pushed) {
            EXPECT_EQ(view.CmdLineMain->currentActionId(), QStringLiteral("AutoScroll"));
        }
        QTest::mouseMove(view.MainView, from + QPoint(40, 0));
        QTest::mouseRelease(view.MainView, Qt::RightButton, Qt::NoModifier, from + QPoint(40, 0));
        // The drag moved the map 40 pixels to the right, and the action below resumes.
        const gis::Box end = view.MainView->visibleRect();
        if (c.pushed) {
            EXPECT_NEAR(start.x1 - end.x1, view.MainView->pixelsToMap(40), 1e-6);
        }
        EXPECT_EQ(view.CmdLineMain->currentActionClassName(), before);
        // Right clicks never pick.
        EXPECT_EQ(view.TreeView->topLevelItemCount(), 0);
    }
}

// A hint needs a lot with a semantic row under the pointer, "LOTS" as the current layer and no
// measuring. Each of the later cases takes away one of these.
TEST(MainWindowSelection, LotHintsOverTheMap)
{
    struct Case {
        const char* what;
        double x, y;
        bool measuring;
        const char* layer;
        const char* hint;
        int reshow;   // a shown lot hint is asked again after 200 ms
    };
    const Case cases[] = {
        {"over lot A", 25, 30, false, "LOTS",
         "ул. Ленина, 1\rПлощадь: 1250.5 кв.м.\rБ-XII-7\rГеодезист: Петров\rКадастровый план №: 12:34:56", 200},
        {"over lot B without a semantic row", 140, 140, false, "LOTS", "", -1},
        {"over nothing", 250, 150, false, "LOTS", "", -1},
        {"while measuring", 25, 30, true, "LOTS", "", -1},
        {"with another current layer", 25, 30, false, "STREETS", "", -1},
    };
    SelectionFixture fixture;
    TKvGISView& view = fixture.view();
    // The hints are requested only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.Measuring = c.measuring;
        fixture.map().setCurrentLayer(QString::fromLatin1(c.layer));
        const QPoint at = fixture.pixelOf(c.x, c.y);
        QHelpEvent help(QEvent::ToolTip, at, view.MainView->mapToGlobal(at));
        // Delivered synchronously, so the hint's text and its timer can be read on the next lines.
        QApplication::sendEvent(view.MainView, &help);
        // The first case leaves a text behind, so the empty ones after it also show that an old
        // hint is replaced.
        EXPECT_EQ(forms::HintHook::instance().lastShownText(), QString::fromUtf8(c.hint));
        // -1 stands for no repeated request; only a shown lot hint has one waiting.
        EXPECT_EQ(forms::HintHook::instance().pendingReshowMs(), c.reshow);
    }
    view.Measuring = false;
}

} // namespace
} // namespace mainwindowtest
