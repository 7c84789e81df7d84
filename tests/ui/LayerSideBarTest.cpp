// The collapsible side bar and the layer rows, driven by real clicks in a shown window.
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include "ui/uKvBitmaps.h"
#include "ui/uKvLayerControl.h"
#include "ui/uKvLayerSideBar.h"
#include <QLabel>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

using TAlign = TKvSideBar::TAlign;

// Renders the icon at the size the button uses. Both this and bitmap() convert to ARGB32, because
// QImage equality also compares the pixel format.
QImage glyphOf(const QToolButton* button)
{
    return button->icon().pixmap(button->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage bitmap(const char* name)
{
    return KvLoadBitmap(QLatin1String(name)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts the repaints the map asks of its views.
class RepaintCounter : public gis::MapListener {
public:
    // Tests compare differences in this count, since setting up the map and its rows may ask for
    // repaints too.
    void mapRepaintRequested(gis::Map&) override { ++repaints; }
    int repaints = 0;
};

// A shown window whose right edge holds the side bar, 156 pixels wide, as in the main window.
struct RightBarWindow {
    // Builds the same 156 pixel bar in two ways: under a splitter, which controls the bar's width
    // itself, or placed directly in the window. Collapsing has to work in both, though only in the
    // second is the bar's own geometry free of a layout.
    explicit RightBarWindow(bool inSplitter)
    {
        window.resize(600, 300);
        if (inSplitter) {
            auto* splitter = new QSplitter(Qt::Horizontal, &window);
            splitter->setChildrenCollapsible(false);
            splitter->setGeometry(0, 0, 600, 300);
            splitter->addWidget(new QWidget);
            bar = new TKvLayerSideBar;
            splitter->addWidget(bar);
            // Spare width goes to the left widget, so the bar keeps its 156 pixels when the window
            // gives the splitter more room.
            splitter->setStretchFactor(0, 1);
            splitter->setStretchFactor(1, 0);
            // The handle takes its share of the 600 pixels. With a handle of 5 the sizes are 439
            // and 156, which add up to 600 with the handle and leave nothing to be redistributed.
            splitter->setSizes({600 - 156 - splitter->handleWidth(), 156});
        } else {
            bar = new TKvLayerSideBar(&window);
            bar->setGeometry(600 - 156, 0, 156, 300);
        }
        bar->SetAlign(TAlign::Right);
        bar->SetBarShowingHint(QStringLiteral("Скрыть"));
        bar->SetBarHiddenHint(QStringLiteral("Показать"));
        window.show();
        // Clicks and final geometry need a window that is really on screen, so the constructor
        // waits for it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Owns the bar through Qt's parent chain; the bar pointer is only a shortcut to it.
    QWidget window;
    TKvLayerSideBar* bar = nullptr;
};

// The parameter is passed to RightBarWindow: true puts the bar in a splitter.
class SideBarCollapse : public ::testing::TestWithParam<bool> {};

TEST_P(SideBarCollapse, RightBarCollapsesToItsButtonAndExpandsToTheLastPanelWidth)
{
    RightBarWindow w(GetParam());
    TKvLayerSideBar* bar = w.bar;
    ASSERT_EQ(bar->width(), 156);
    // The button strip and the panel share the width: 7 + 149 = 156. Docked right, the strip is on
    // the left, facing the rest of the window.
    EXPECT_EQ(bar->BarControlButton->geometry(), QRect(0, 0, 7, 300));
    EXPECT_EQ(bar->BarPanel->geometry(), QRect(7, 0, 149, 300));
    EXPECT_EQ(bar->GlyphName(), QStringLiteral("BMPRIGHT"));
    EXPECT_EQ(glyphOf(bar->BarControlButton), bitmap("BMPRIGHT"));
    EXPECT_EQ(bar->BarControlButton->toolTip(), QStringLiteral("Скрыть"));

    // The sender must be the bar itself. A call that passed the button would record "other" and
    // fail the comparison at the end, which also catches missing, repeated or swapped events.
    std::vector<QString> events;
    bar->OnMinimize = [&](QObject* sender) { events.push_back(sender == bar ? "minimize" : "other"); };
    bar->OnMaximize = [&](QObject* sender) { events.push_back(sender == bar ? "maximize" : "other"); };

    QTest::mouseClick(bar->BarControlButton, Qt::LeftButton);
    EXPECT_TRUE(bar->Minimized());
    // Only the button strip remains. Its glyph now points left, the way the bar will open.
    EXPECT_EQ(bar->width(), 7);
    EXPECT_EQ(bar->BarControlButton->geometry(), QRect(0, 0, 7, 300));
    EXPECT_EQ(bar->GlyphName(), QStringLiteral("BMPLEFT"));
    EXPECT_EQ(glyphOf(bar->BarControlButton), bitmap("BMPLEFT"));
    EXPECT_EQ(bar->BarControlButton->toolTip(), QStringLiteral("Показать"));

    QTest::mouseClick(bar->BarControlButton, Qt::LeftButton);
    EXPECT_FALSE(bar->Minimized());
    // The bar has to remember its width from before the collapse, as nothing in the collapsed
    // geometry holds it.
    EXPECT_EQ(bar->width(), 156);
    EXPECT_EQ(bar->BarPanel->geometry(), QRect(7, 0, 149, 300));
    EXPECT_EQ(bar->GlyphName(), QStringLiteral("BMPRIGHT"));
    EXPECT_EQ(bar->BarControlButton->toolTip(), QStringLiteral("Скрыть"));
    EXPECT_EQ(events, (std::vector<QString>{"minimize", "maximize"}));
}

INSTANTIATE_TEST_SUITE_P(PlainParentAndSplitter, SideBarCollapse, ::testing::Values(false, true));

// Runs one collapse and one expansion for each docking side. The button lies along the edge facing
// away from the docked side, and the glyph points the way the bar will move on the next click.
TEST(SideBar, ButtonPlaceGlyphsAndCollapsedSizeFollowTheDocking)
{
    struct Case {
        TAlign align;
        QRect button;          // in a 100 x 80 bar
        QRect panel;
        const char* shownGlyph;
        const char* hiddenGlyph;
        QSize collapsed;
    };
    // Each button is 7 pixels thick and the panel takes the rest: for Top, 73 + 7 = 80 in height;
    // for Left, 93 + 7 = 100 in width. None is expected to behave just like Right.
    const Case cases[] = {
        {TAlign::Top, QRect(0, 73, 100, 7), QRect(0, 0, 100, 73), "BMPUP", "BMPDOWN", QSize(100, 7)},
        {TAlign::Bottom, QRect(0, 0, 100, 7), QRect(0, 7, 100, 73), "BMPDOWN", "BMPUP", QSize(100, 7)},
        {TAlign::Left, QRect(93, 0, 7, 80), QRect(0, 0, 93, 80), "BMPLEFT", "BMPRIGHT", QSize(7, 80)},
        {TAlign::Right, QRect(0, 0, 7, 80), QRect(7, 0, 93, 80), "BMPRIGHT", "BMPLEFT", QSize(7, 80)},
        {TAlign::None, QRect(0, 0, 7, 80), QRect(7, 0, 93, 80), "BMPRIGHT", "BMPLEFT", QSize(7, 80)},
    };
    for (const Case& c : cases) {
        // Names the docking in a failure message, since every case runs through the same lines.
        SCOPED_TRACE(int(c.align));
        // A new window for each case, so no collapsed state or remembered size carries over to the
        // next.
        QWidget window;
        window.resize(300, 300);
        auto* bar = new TKvSideBar(&window);
        bar->setGeometry(10, 10, 100, 80);
        bar->SetAlign(c.align);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(bar->BarControlButton->geometry(), c.button);
        EXPECT_EQ(bar->BarPanel->geometry(), c.panel);
        EXPECT_EQ(bar->GlyphName(), QLatin1String(c.shownGlyph));
        QTest::mouseClick(bar->BarControlButton, Qt::LeftButton);
        // Only the size across the docked edge shrinks; the length along it stays at 100 or 80.
        EXPECT_EQ(bar->size(), c.collapsed);
        EXPECT_EQ(bar->GlyphName(), QLatin1String(c.hiddenGlyph));
        EXPECT_EQ(glyphOf(bar->BarControlButton), bitmap(c.hiddenGlyph));
        QTest::mouseClick(bar->BarControlButton, Qt::LeftButton);
        // Both dimensions must come back, whichever one was collapsed.
        EXPECT_EQ(bar->size(), QSize(100, 80));
        EXPECT_EQ(bar->BarPanel->geometry(), c.panel);
    }
}

TEST(SideBar, ButtonSizeFollowsBarControlSize)
{
    QWidget window;
    window.resize(300, 300);
    auto* bar = new TKvSideBar(&window);
    bar->setGeometry(0, 0, 100, 80);
    bar->SetAlign(TAlign::Left);
    // The strip's thickness also sets the collapsed width. In a left bar of 100 pixels the button
    // then starts at 100 - 12 = 88.
    bar->SetBarControlSize(12);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(bar->BarControlButton->geometry(), QRect(88, 0, 12, 80));
    QTest::mouseClick(bar->BarControlButton, Qt::LeftButton);
    EXPECT_EQ(bar->width(), 12);
}

// A map of four layers and a shown side bar of 156 x 300 bound to it.
class LayerSideBarTest : public ::testing::Test {
protected:
    // The layers exist before the bar is bound to the map, and the bar is bound only once its
    // window is on screen, so rows added by the tests get their final panel width of 149 at once.
    void SetUp() override
    {
        for (const char* name : {"STREETS", "LOTS", "CADASTRAL_BLOCKS", "NET500"})
            map.createLayer(QLatin1String(name), gis::LayerKind::Secondary);
        map.addListener(&counter);
        window.resize(400, 300);
        bar = new TKvLayerSideBar(&window);
        bar->setGeometry(400 - 156, 0, 156, 300);
        bar->SetAlign(TAlign::Right);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        bar->SetGIS(&map);
    }
    // The counter is destroyed before the map, so the map must not keep a pointer to it.
    void TearDown() override { map.removeListener(&counter); }

    // The failed ASSERT leaves only this helper, not the test that called it. The click lands 2
    // pixels from the label's left edge, halfway down.
    void clickName(const QString& layer)
    {
        TKvLayerControlFrame* row = bar->LayerControl(layer);
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row->lName, Qt::LeftButton, {}, QPoint(2, row->lName->height() / 2));
    }
    // Colour and weight must both match. A row that changed only one of them fails this check and
    // looksPlain() alike, so half-updated rows are caught.
    static bool looksCurrent(const TKvLayerControlFrame* row)
    {
        return row->lName->palette().color(QPalette::WindowText) == QColor(Qt::red) && row->lName->font().bold();
    }
    static bool looksPlain(const TKvLayerControlFrame* row)
    {
        return row->lName->palette().color(QPalette::WindowText) == QColor(Qt::black) && !row->lName->font().bold();
    }

    // Declared first and so destroyed last: the window takes the bar away while the map it is
    // bound to still exists.
    gis::Map map;
    RepaintCounter counter;
    QWidget window;
    TKvLayerSideBar* bar = nullptr;
};

TEST_F(LayerSideBarTest, RowsStackUnderThePanelAndUnknownLayersAddNothing)
{
    bar->AddLayer(QStringLiteral("STREETS"), QStringLiteral("Улицы"));
    // Placed between two known layers on purpose: if it took up a row, LOTS would start at 52
    // instead of 27.
    bar->AddLayer(QStringLiteral("NO_SUCH_LAYER"), QStringLiteral("Нет"));
    bar->AddLayer(QStringLiteral("LOTS"), QStringLiteral("Участки"));
    EXPECT_EQ(bar->LayerCount(), 2);
    EXPECT_EQ(bar->LayerControl(QStringLiteral("NO_SUCH_LAYER")), nullptr);

    struct Case {
        const char* layer;
        const char* caption;
        int top;
    };
    // The first row starts 2 pixels down and each row is 25 high, so the second starts at 2 + 25 =
    // 27.
    const Case cases[] = {{"STREETS", "Улицы", 2}, {"LOTS", "Участки", 27}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        TKvLayerControlFrame* row = bar->LayerControl(QLatin1String(c.layer));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->parentWidget(), bar->BarPanel);
        EXPECT_EQ(row->objectName(), QStringLiteral("LayerControl") + QLatin1String(c.layer));
        // The rows fill the panel, which is the 156 pixel bar less its 7 pixel button.
        EXPECT_EQ(row->geometry(), QRect(0, c.top, 149, 25));
        EXPECT_EQ(row->lName->text(), QString::fromUtf8(c.caption));
        // The button sits 4 pixels in from the right edge, the label from 4 to 8 before it.
        EXPECT_EQ(row->Button->geometry().right(), 149 - 4 - 1);
        EXPECT_EQ(row->lName->x(), 4);
        // With the button at x = 120, for example, the label is 112 wide and covers 4 to 115,
        // leaving 4 pixels free before the button.
        EXPECT_EQ(row->lName->width(), row->Button->x() - 8);
        EXPECT_TRUE(looksPlain(row));
    }

    // Rebinding removes every row; the next row takes the first place.
    bar->SetGIS(&map);
    // Binding the same map again clears the rows as well, so row pointers taken earlier must not
    // be used after this.
    EXPECT_EQ(bar->LayerCount(), 0);
    EXPECT_EQ(bar->LayerControl(QStringLiteral("STREETS")), nullptr);
    bar->AddLayer(QStringLiteral("NET500"), QStringLiteral("Планшеты"));
    EXPECT_EQ(bar->LayerControl(QStringLiteral("NET500"))->y(), 2);
}

TEST_F(LayerSideBarTest, ClickingANameMakesItsLayerCurrentAndTheOtherRowPlain)
{
    // Three rows, so that one can be clicked, another can take over from it and a third stays
    // untouched until the end.
    for (const char* name : {"STREETS", "LOTS", "CADASTRAL_BLOCKS"})
        bar->AddLayer(QLatin1String(name), QLatin1String(name));
    std::vector<QString> clicked;
    // Records each click in order, including one on the layer that is already current.
    bar->OnLayerClick = [&](const QString& layer) { clicked.push_back(layer); };
    TKvLayerControlFrame* lots = bar->LayerControl(QStringLiteral("LOTS"));
    TKvLayerControlFrame* blocks = bar->LayerControl(QStringLiteral("CADASTRAL_BLOCKS"));

    clickName(QStringLiteral("LOTS"));
    EXPECT_TRUE(looksCurrent(lots));
    EXPECT_EQ(map.currentLayer()->name(), QStringLiteral("LOTS"));
    EXPECT_EQ(bar->CurrentLayer(), QStringLiteral("LOTS"));

    clickName(QStringLiteral("CADASTRAL_BLOCKS"));
    EXPECT_TRUE(looksCurrent(blocks));
    // Moving the mark has two halves: the new row gains it and the old row must lose it.
    EXPECT_TRUE(looksPlain(lots));
    EXPECT_EQ(map.currentLayer()->name(), QStringLiteral("CADASTRAL_BLOCKS"));

    // A second click on the current row must not switch it off. It still calls OnLayerClick, which
    // gives the third entry in the list below.
    clickName(QStringLiteral("CADASTRAL_BLOCKS"));
    EXPECT_TRUE(looksCurrent(blocks));
    EXPECT_TRUE(looksPlain(lots));
    EXPECT_EQ(bar->CurrentLayer(), QStringLiteral("CADASTRAL_BLOCKS"));
    EXPECT_EQ(clicked, (std::vector<QString>{"LOTS", "CADASTRAL_BLOCKS", "CADASTRAL_BLOCKS"}));

    // The main window marks a layer it made current itself.
    map.setCurrentLayer(QStringLiteral("STREETS"));
    // The map is changed first and the bar is then told to move the mark. The row clicked last
    // must turn plain, just as it does after a click.
    bar->SetCurrentLayer(QStringLiteral("STREETS"));
    EXPECT_TRUE(looksCurrent(bar->LayerControl(QStringLiteral("STREETS"))));
    EXPECT_TRUE(looksPlain(blocks));
}

TEST_F(LayerSideBarTest, ARowOfTheMapsCurrentLayerStartsCurrent)
{
    // Set before the rows are added, so no click or SetCurrentLayer() call is involved: the LOTS
    // row has to take its state from the map when it is created.
    map.setCurrentLayer(QStringLiteral("LOTS"));
    bar->AddLayer(QStringLiteral("STREETS"), QStringLiteral("Улицы"));
    bar->AddLayer(QStringLiteral("LOTS"), QStringLiteral("Участки"));
    EXPECT_TRUE(looksPlain(bar->LayerControl(QStringLiteral("STREETS"))));
    EXPECT_TRUE(looksCurrent(bar->LayerControl(QStringLiteral("LOTS"))));
}

TEST_F(LayerSideBarTest, OnlyACaptionWiderThanItsLabelIsShownAsHint)
{
    struct Case {
        const char* layer;
        QString caption;
        bool hint;
    };
    const Case cases[] = {
        {"STREETS", QStringLiteral("Улицы"), false},
        {"LOTS", QStringLiteral("Земельные участки межевой организации"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        bar->AddLayer(QLatin1String(c.layer), c.caption);
        TKvLayerControlFrame* row = bar->LayerControl(QLatin1String(c.layer));
        // A caption that fits leaves the tooltip empty, so the hint never just repeats what can be
        // read in full.
        EXPECT_EQ(row->lName->toolTip(), c.hint ? c.caption : QString());
    }
    // A wider bar shows the long caption whole and drops its hint.
    bar->setGeometry(0, 0, 400, 300);
    // The panel grows from 149 to 400 - 7 = 393 pixels. The hint must be worked out again on
    // resize, not just when the row is added.
    EXPECT_EQ(bar->LayerControl(QStringLiteral("LOTS"))->lName->toolTip(), QString());
}

TEST_F(LayerSideBarTest, TheButtonHidesAndShowsItsLayerAndRepaintsTheMap)
{
    // Hidden before its row exists, so the row's first glyph and hint must come from the layer's
    // own state.
    map.layerByName(QStringLiteral("NET500"))->setVisible(false);
    bar->AddLayer(QStringLiteral("LOTS"), QStringLiteral("Участки"));
    bar->AddLayer(QStringLiteral("NET500"), QStringLiteral("Планшеты 1:500"));
    TKvLayerControlFrame* lots = bar->LayerControl(QStringLiteral("LOTS"));
    TKvLayerControlFrame* sheets = bar->LayerControl(QStringLiteral("NET500"));
    EXPECT_EQ(glyphOf(lots->Button), bitmap("LVISIBLE"));
    // The glyph shows the present state, while the hint names what a click will do, so the two
    // read as opposites.
    EXPECT_EQ(lots->Button->toolTip(), QStringLiteral("Скрыть слой"));
    EXPECT_EQ(glyphOf(sheets->Button), bitmap("LINVISIBLE"));
    EXPECT_EQ(sheets->Button->toolTip(), QStringLiteral("Показать слой"));

    struct Step {
        TKvLayerControlFrame* row;
        const char* layer;
        bool visibleAfter;
        const char* glyph;
        const char* hint;
    };
    // LOTS is switched off and on again with NET500 in between, which shows that each row follows
    // its own layer.
    const Step steps[] = {
        {lots, "LOTS", false, "LINVISIBLE", "Показать слой"},
        {sheets, "NET500", true, "LVISIBLE", "Скрыть слой"},
        {lots, "LOTS", true, "LVISIBLE", "Скрыть слой"},
    };
    // Taken after the rows were added, so only repaints caused by the clicks are counted.
    int repaints = counter.repaints;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.layer);
        QTest::mouseClick(s.row->Button, Qt::LeftButton);
        EXPECT_EQ(map.layerByName(QLatin1String(s.layer))->visible(), s.visibleAfter);
        EXPECT_EQ(glyphOf(s.row->Button), bitmap(s.glyph));
        EXPECT_EQ(s.row->Button->toolTip(), QString::fromUtf8(s.hint));
        // The expected count rises by one per step, so each click must ask for exactly one
        // repaint: from a start of 0 the counts are 1, 2 and 3.
        EXPECT_EQ(counter.repaints, ++repaints);
    }
    // The visibility button never changes the current layer.
    EXPECT_FALSE(lots->Current());
}

TEST_F(LayerSideBarTest, ARowWhoseLayerLeftTheMapIgnoresItsButton)
{
    bar->AddLayer(QStringLiteral("NET500"), QStringLiteral("Планшеты"));
    // The row stays in the bar after its layer is removed, so the pointer taken here can still be
    // clicked.
    TKvLayerControlFrame* row = bar->LayerControl(QStringLiteral("NET500"));
    map.removeLayer(QStringLiteral("NET500"));
    // Read after the removal, which may itself ask for a repaint.
    const int repaints = counter.repaints;
    QTest::mouseClick(row->Button, Qt::LeftButton);
    EXPECT_EQ(counter.repaints, repaints);
    // The glyph keeps its last state, as there is no layer left whose visibility could change.
    EXPECT_EQ(glyphOf(row->Button), bitmap("LVISIBLE"));
}

} // namespace
