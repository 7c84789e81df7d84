// The renderer on a QImage: y-up transform, layer order, culling, the before-paint hook,
// pens, holes, texts, tables and map viewports checked at known pixels.
#include "GisSamples.h"
#include "RtfFixtures.h"
#include "kit/gis/EmfPaintDevice.h"
#include "kit/gis/Map.h"
#include "kit/gis/MapRenderer.h"
#include "kit/rtf/Layout.h"
#include "kit/rtf/Rtf.h"
#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextCursor>
#include <QTextLayout>
#include <QUrl>
#include <cmath>
#include <gtest/gtest.h>

using namespace gis;
using namespace gistest;

namespace {

// Each test builds a small map in memory, sets any hooks on the map or the options, draws it onto
// a 200 x 100 image and compares single pixels with colours worked out by hand. Shapes come from
// filled(), and a Canvas holds the image together with the transform that both the drawing and the
// hand calculation rely on. A canvas is not cleared between renders, so cases that must not see
// each other's pixels make a new one. The rich text painter is the one piece of state set outside
// the map, and its test takes it out again.
constexpr Colour Red = 0x0000FF, Green = 0x008000, Blue = 0xFF0000, White = 0xFFFFFF, Black = 0;

// The fill colour goes into both brush colours, so the expected pixel does not depend on which of
// them the renderer picks. Probes are best kept off the shape's edges.
Polygon filled(double x1, double y1, double x2, double y2, Colour colour)
{
    Polygon p(Vector{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
    p.setPen({0, 0, 0});
    p.setBrush({1, colour, colour});
    return p;
}

// 200 x 100 pixels showing map box (0, 0)-(20, 10): 10 pixels per metre, y up.
struct Canvas {
    QImage image{200, 100, QImage::Format_RGB32};
    // Both axes give the same scale, 200 / 20 = 100 / 10 = 10, so the box fills the image without
    // a margin. Map (x, y) falls on pixel (10x, 100 - 10y).
    ViewTransform transform = ViewTransform::fitted(Box(0, 0, 20, 10), QSizeF(200, 100));

    // A QImage made from a size alone has undefined contents, so it must be filled before a test
    // can expect White.
    Canvas() { image.fill(Qt::white); }
    // The painter lives only for this call, so drawing has ended when at() reads the image.
    // Earlier pixels stay.
    void render(const Map& map, const RenderOptions& options = {}, const RenderServices* services = nullptr)
    {
        QPainter p(&image);
        MapRenderer::render(p, map, transform, QRectF(0, 0, 200, 100), services, options);
    }
    Colour at(int x, int y) const { return fromQColor(image.pixelColor(x, y)); }
};

} // namespace

TEST(Renderer, ColoursByTheirPartsDrawInThosePartsOnScreen)
{
    struct Case {
        Rgb rgb;
        QColor shown;
    };
    const Case cases[] = {
        {Rgb(255, 0, 0), QColor(255, 0, 0)},
        {Rgb(0, 0, 255), QColor(0, 0, 255)},
        {Rgb(0, 128, 0), QColor(0, 128, 0)},
        {Rgb(18, 52, 86), QColor(18, 52, 86)},
    };
    for (const Case& c : cases) {
        Map map;
        map.createLayer(QStringLiteral("L"), LayerKind::Secondary)->add(filled(0, 0, 20, 10, c.rgb));
        Canvas canvas;
        canvas.render(map);
        EXPECT_EQ(canvas.image.pixelColor(100, 50), c.shown) << c.shown.name().toStdString();
    }
}

TEST(Renderer, DrawsLayersBottomUpWithYUp)
{
    Map map;
    Layer* bottom = map.createLayer(QStringLiteral("BOTTOM"), LayerKind::Secondary);
    Layer* top = map.createLayer(QStringLiteral("TOP"), LayerKind::Secondary);
    Layer* hidden = map.createLayer(QStringLiteral("HIDDEN"), LayerKind::Secondary);
    bottom->add(filled(0, 0, 10, 10, Red));
    top->add(filled(5, 0, 20, 2, Green));           // a strip along the bottom of the map
    // add() returns the record number, which remove() takes.
    const int gone = top->add(filled(15, 5, 20, 10, Blue));
    top->remove(gone);
    hidden->add(filled(0, 0, 20, 10, Black));
    // This layer was created last and covers the whole view, so if it were drawn each probe below
    // would read Black.
    hidden->setVisible(false);
    Canvas c;
    c.render(map);
    struct Case {
        int x, y;
        Colour colour;
    };
    // Probes follow from the 10 pixel scale: (180, 20) is map (18, 8), inside the removed blue
    // square, so White shows that deleted records are not painted.
    const Case cases[] = {
        {20, 20, Red},      // map (2, 8)
        {20, 95, Red},      // map (2, 0.5): left of the strip
        {70, 95, Green},    // map (7, 0.5): the strip over the red square
        {70, 50, Red},
        {150, 95, Green},
        {150, 50, White},
        {180, 20, White},   // the deleted record
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.at(k.x, k.y), k.colour) << k.x << "," << k.y;
}

TEST(Renderer, HookCanSkipRecolourAndAddWithoutTouchingTheLayer)
{
    Map map;
    Layer* lots = map.createLayer(QStringLiteral("LOTS"), LayerKind::Secondary);
    lots->add(filled(0, 0, 5, 10, Red));
    lots->add(filled(5, 0, 10, 10, Red));
    lots->add(filled(10, 0, 15, 10, Red));
    std::vector<std::pair<QString, int>> calls;
    // The hook runs once per record in record order, counted from 1. Returning false drops the
    // record; returning true draws e as the hook left it, along with what was put into extras.
    map.beforePaintEntity = [&](const QString& layer, int recNo, Entity& e, EntityList& extras) {
        calls.emplace_back(layer, recNo);
        if (recNo == 1)
            return false;
        // This changes only what is painted. The last check of the test reads record 2 from the
        // layer and still finds Red.
        if (recNo == 2)
            e.brushIfAny()->colour = Blue;
        // The extra polygon is handed over by unique_ptr and lies at x 16 to 20, clear of the
        // three lots, so its pixel can come from nowhere else.
        if (recNo == 3)
            extras.add(std::make_unique<Polygon>(filled(16, 0, 20, 10, Green)));
        return true;
    };
    Canvas c;
    c.render(map);
    EXPECT_EQ(calls, (std::vector<std::pair<QString, int>>{{QStringLiteral("LOTS"), 1}, {QStringLiteral("LOTS"), 2}, {QStringLiteral("LOTS"), 3}}));
    EXPECT_EQ(c.at(25, 50), White);
    EXPECT_EQ(c.at(75, 50), Blue);
    EXPECT_EQ(c.at(125, 50), Red);
    EXPECT_EQ(c.at(180, 50), Green);
    EXPECT_EQ(lots->entityAt(2)->brushIfAny()->colour, Red);
}

TEST(Renderer, CullsRecordsOutsideTheViewThroughTheIndex)
{
    Map map;
    Layer* lots = map.createLayer(QStringLiteral("LOTS"), LayerKind::Secondary);
    for (int i = 0; i < 100; ++i)
        lots->add(filled(i * 10.0, 0, i * 10.0 + 5, 5, Red));   // x from 0 to 995
    std::vector<int> drawn;
    map.beforePaintEntity = [&](const QString&, int recNo, Entity&, EntityList&) {
        drawn.push_back(recNo);
        return true;
    };
    Canvas c;
    c.render(map);
    // Record 3 starts at x 20, right on the edge of the view, and is still visited; record 4
    // starts at 30 and is not.
    EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3}));   // the view shows x 0..20 (+ a pixel margin)
}

TEST(Renderer, PenScaleIsAWidthInMapUnitsAndZeroIsOnePixel)
{
    struct Case {
        double scale;
        Colour atFourPixels;
    };
    const Case cases[] = {{0, White}, {1, Blue}, {0.05, White}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.scale);
        Map map;
        Polyline line(Vector{{0, 5}, {20, 5}});   // device row 50
        line.setPen({1, Blue, k.scale});
        map.createLayer(QStringLiteral("L"), LayerKind::Secondary)->add(line);
        Canvas c;
        c.render(map);
        EXPECT_EQ(c.at(100, 50), Blue);
        EXPECT_EQ(c.at(100, 54), k.atFourPixels);
    }
}

TEST(Renderer, ContoursCombineEvenOdd)
{
    Map map;
    Polygon p = filled(0, 0, 10, 10, Red);
    // The inner ring runs in the same direction as the outer one. A winding fill would therefore
    // paint it, and only the even-odd rule leaves map (5, 5) white.
    p.points().append(Vector{{3, 3}, {7, 3}, {7, 7}, {3, 7}});
    // Parts are start indexes into the points: ring one is points 0 to 3, ring two points 4 to 7.
    p.setParts({0, 4});
    map.createLayer(QStringLiteral("L"), LayerKind::Secondary)->add(p);
    Canvas c;
    c.render(map);
    EXPECT_EQ(c.at(10, 50), Red);
    EXPECT_EQ(c.at(50, 50), White);
}

TEST(Renderer, TextDrawsInsideItsExtentOnly)
{
    Map map;
    TrueTypeText t({2, 8}, 4, QStringLiteral("ЖЖЖ"));
    t.font().setName(QStringLiteral("DejaVu Sans"));
    t.font().setColour(Black);
    map.createLayer(QStringLiteral("L"), LayerKind::Secondary)->add(t);
    Canvas c;
    c.render(map);
    // toAlignedRect() rounds outwards to whole pixels, and the count below allows one more pixel
    // on each side for smoothed glyph edges.
    const QRect inside = c.transform.toDevice(t.extent()).toAlignedRect();
    int dark = 0, darkOutside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            if (qGray(c.image.pixel(x, y)) > 128)
                continue;
            (inside.adjusted(-1, -1, 1, 1).contains(x, y) ? dark : darkOutside)++;
        }
    EXPECT_GT(dark, 100);
    EXPECT_EQ(darkOutside, 0);
    // The insertion point (2, 8) is the top-left corner of the extent.
    EXPECT_NEAR(t.extent().x1, 2, 1e-9);
    EXPECT_NEAR(t.extent().y2, 8, 1e-9);
    EXPECT_GT(t.blockWidth(), 3 * 2);          // three wide letters of em size 4
    EXPECT_NEAR(t.blockHeight(), 4 * 1.164, 0.2);
}

TEST(Renderer, TableDrawsItsGrid)
{
    Map map;
    TableEntity table;
    std::vector<TableColumn> columns(2);
    columns[0].width = 5;
    columns[1].width = 10;
    table.setColumns(columns);
    table.setRowCount(2);
    table.setTitleHeight(3);
    table.setRowHeight(2);
    // The box matches the sizes set above: width 15 = 5 + 10, height 7 = title 3 + two rows of 2.
    // The grid lines thus fall on whole map units.
    table.setBox({2, 9}, {17, 2});
    table.setGridPen({1, Black, 0});
    map.createLayer(QStringLiteral("L"), LayerKind::Secondary)->add(table);
    Canvas c;
    c.render(map);
    EXPECT_EQ(c.at(100, 10), Black);   // top border at map y 9
    EXPECT_EQ(c.at(100, 40), Black);   // title bottom at y 6
    EXPECT_EQ(c.at(100, 60), Black);   // between the rows at y 4
    EXPECT_EQ(c.at(100, 80), Black);   // bottom border at y 2
    EXPECT_EQ(c.at(70, 50), Black);    // column line at x 7
    EXPECT_EQ(c.at(100, 50), White);
}

TEST(Renderer, ViewportShowsItsSlotMapClipped)
{
    // The shown map: a red square (1000, 2000)-(1010, 2010) and a green one outside the window.
    Map shown;
    Layer* lots = shown.createLayer(QStringLiteral("LOTS"), LayerKind::Secondary);
    lots->add(filled(1000, 2000, 1010, 2010, Red));
    lots->add(filled(990, 1990, 1030, 1995, Green));
    // Only slot 0 has a map. The pointer does not own it, so the shown map must outlive the render
    // call.
    struct Slots : RenderServices {
        const Map* map = nullptr;
        const Map* mapForSlot(int slot) const override { return slot == 0 ? map : nullptr; }
    } services;
    services.map = &shown;
    // A page viewport at page (5, 8) of 10 x 6 units showing the map window from (995, 2015)
    // at 1:2 with 1 page unit per map unit (k = 0.5).
    Map page;
    PreviewEntity viewport;
    // The viewport covers page x 5 to 15 and y 2 to 8. At k = 0.5 that is a window of 20 x 12 map
    // units, x 995 to 1015 and y 2003 to 2015.
    viewport.setPageRect({5, 8}, 10, 6);
    viewport.setSlot(0);
    viewport.setMapTopLeft({995, 2015});
    viewport.setScale(2);
    viewport.setUnitsPerMapUnit(1);
    page.createLayer(QStringLiteral("PAGE"), LayerKind::Secondary)->add(viewport);
    Canvas c;
    c.render(page, {}, &services);
    // Map (1005, 2005) -> page (5 + 10 * 0.5, 8 - 10 * 0.5) = (10, 3) -> pixel (100, 70).
    EXPECT_EQ(c.at(100, 70), Red);
    EXPECT_EQ(c.at(60, 70), White);     // page (6, 3) = map (997, 2005)
    EXPECT_EQ(c.at(148, 78), White);    // the green strip lies below the window
    // This point would be map (1005, 2001), which is inside the red square, so it is the clipping
    // that keeps it white.
    EXPECT_EQ(c.at(100, 90), White);    // page y 1 is outside the viewport
    // Without services the viewport draws only its (absent) frame.
    Canvas bare;
    bare.render(page);
    EXPECT_EQ(bare.at(100, 70), White);
}

TEST(Renderer, TimerBetweenLayersAndAfterLayerCallbacks)
{
    Map map;
    for (const char* name : {"A", "B", "C"})
        map.createLayer(QString::fromLatin1(name), LayerKind::Secondary)->add(filled(0, 0, 1, 1, Red));
    map.layerByName(QStringLiteral("B"))->setVisible(false);
    int timer = 0;
    map.timerCallback = [&] { ++timer; };
    std::vector<QString> after;
    RenderOptions options;
    options.afterLayer = [&](const Layer& l, const DrawContext&) { after.push_back(l.name()); };
    Canvas c;
    c.render(map, options);
    EXPECT_EQ(timer, 0);
    options.callTimerBetweenLayers = true;
    c.render(map, options);
    // Two visible layers have one gap between them; the hidden B adds none.
    EXPECT_EQ(timer, 1);
    // The list spans both renders, hence A and C twice.
    EXPECT_EQ(after, (std::vector<QString>{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("C")}));
}

TEST(Renderer, RichTextGoesThroughTheInstalledPainter)
{
    Map map;
    RichText rt({2, 8}, {12, 4});
    rt.setRtf("{\\rtf1 x}");
    map.createLayer(QStringLiteral("L"), LayerKind::Secondary)->add(rt);
    QSizeF seen;
    // The painter is shared by all RichText objects and captures a local by reference, so it must
    // be reset before the test returns.
    RichText::setPainter([&](QPainter& p, const QByteArray& rtf, const QSizeF& box) {
        seen = box;
        EXPECT_EQ(rtf, QByteArray("{\\rtf1 x}"));
        // The painter works in map units from the box's corner, so this square covers pixels 20 to
        // 30 each way and (35, 25) stays white.
        p.fillRect(QRectF(0, 0, 1, 1), Qt::blue);   // one unit square at the box's top-left
    });
    Canvas c;
    c.render(map);
    RichText::setPainter(nullptr);
    EXPECT_EQ(seen, QSizeF(10, 4));
    EXPECT_EQ(c.at(25, 25), Blue);    // map (2.5, 7.5)
    EXPECT_EQ(c.at(35, 25), White);
}

// A page of 200 x 100 mm drawn at 2 px per mm, holding the word processor's formatted text in
// the box from (10, -10) to (190, -60).
struct WriterPage {
    Map map;
    QByteArray bytes;
    int record = -1;
    QImage image{400, 200, QImage::Format_RGB32};

    explicit WriterPage(const QByteArray& rtf = rtftest::writerRtf(QStringLiteral("formatted"))) : bytes(rtf)
    {
        RichText rt({10, -10}, {190, -60});
        rt.setRtf(bytes);
        record = map.createLayer(QStringLiteral("PAGE"), LayerKind::Secondary)->add(rt);
        image.fill(Qt::white);
        QPainter p(&image);
        MapRenderer::render(p, map, ViewTransform::fitted(Box(0, -100, 200, 0), QSizeF(400, 200)), QRectF(0, 0, 400, 200));
    }
};

TEST(Renderer, AWriterRichTextIsDrawnInItsBoxWithTheRtfKit)
{
    WriterPage page;
    const QImage& image = page.image;
    int inked = 0, red = 0, outsideLeft = 0, above = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == Qt::white)
                continue;
            ++inked;
            if (c.red() > c.green() + 60 && c.red() > c.blue() + 60)
                ++red;
            if (x < 20)
                ++outsideLeft;
            if (y < 20)
                ++above;
        }
    EXPECT_GT(inked, 2000);
    EXPECT_GT(red, 20) << "the red word keeps its colour";
    EXPECT_EQ(outsideLeft, 0);
    EXPECT_EQ(above, 0);
    // The 16 pt heading at the top: its first glyph row lies within 2 mm of the box's top.
    int firstRow = -1;
    for (int y = 0; y < image.height() && firstRow < 0; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                firstRow = y;
                break;
            }
    EXPECT_GE(firstRow, 20);
    EXPECT_LE(firstRow, 26);
    EXPECT_EQ(static_cast<const RichText&>(*page.map.layerByName(QStringLiteral("PAGE"))->loadEntity(page.record)).rtf(), page.bytes)
        << "drawing leaves the stored bytes as they are";
}

// The word processor's heading, centred and right-aligned paragraphs keep their places on the
// map: each paragraph's ink is looked for in its own band of rows.
TEST(Renderer, AWriterRichTextKeepsItsParagraphsAlignmentOnTheMap)
{
    WriterPage page;
    const QImage& image = page.image;
    QTextDocument doc;
    rtf::readRtf(page.bytes, &doc);
    rtf::layoutForBox(doc, 180);
    constexpr double pxPerUnit = 2 * 25.4 / rtf::layoutDpi;
    const double boxLeft = 20, boxRight = 380, boxTop = 20;

    struct Ink {
        int left = 1 << 30, right = -1;
    };
    const auto inkOf = [&](const QTextBlock& block) {
        const QRectF r = doc.documentLayout()->blockBoundingRect(block);
        Ink ink;
        for (int y = int(std::ceil(boxTop + r.top() * pxPerUnit)); y < int(boxTop + r.bottom() * pxPerUnit); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 160) {
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                }
        return ink;
    };
    QTextBlock block = doc.begin();
    ASSERT_EQ(block.text(), QStringLiteral("План земельного участка"));
    const Ink heading = inkOf(block);
    EXPECT_NEAR(heading.left, boxLeft, 3) << "left-aligned from the box's left edge";
    EXPECT_LT(heading.right, 250);

    block = block.next();
    ASSERT_TRUE(block.text().startsWith(QStringLiteral("По центру")));
    const Ink centred = inkOf(block);
    EXPECT_NEAR((centred.left + centred.right) / 2.0, (boxLeft + boxRight) / 2, 3) << "centred in the box";
    EXPECT_GT(centred.left, boxLeft + 60);

    block = block.next();
    ASSERT_EQ(block.text(), QStringLiteral("Справа"));
    const Ink right = inkOf(block);
    EXPECT_NEAR(right.right, boxRight, 3) << "right-aligned to the box's right edge";
    EXPECT_GT(right.left, boxRight - 80);
}

// Bold and italic reach the map: the same text with one word's style taken off draws
// differently in that word's line only, from the word on.
TEST(Renderer, AWriterRichTextsBoldAndItalicReachTheMap)
{
    const WriterPage page;
    for (const auto& [word, bold] : {std::pair{"жирный", true}, std::pair{"курсив", false}}) {
        QTextDocument doc;
        rtf::readRtf(page.bytes, &doc);
        QTextCursor found = doc.find(QString::fromUtf8(word));
        ASSERT_FALSE(found.isNull()) << word;
        ASSERT_EQ(bold ? found.charFormat().fontWeight() == QFont::Bold : found.charFormat().fontItalic(), true) << word;
        QTextCharFormat plain;
        if (bold)
            plain.setFontWeight(QFont::Normal);
        else
            plain.setFontItalic(false);
        found.mergeCharFormat(plain);
        const WriterPage without(rtf::writeRtf(doc));

        rtf::layoutForBox(doc, 180);
        constexpr double pxPerUnit = 2 * 25.4 / rtf::layoutDpi;
        const QRectF line = doc.documentLayout()->blockBoundingRect(found.block());
        const double top = 20 + line.top() * pxPerUnit, bottom = 20 + line.bottom() * pxPerUnit;
        int differing = 0, outside = 0, leftmost = page.image.width();
        for (int y = 0; y < page.image.height(); ++y)
            for (int x = 0; x < page.image.width(); ++x)
                if (page.image.pixel(x, y) != without.image.pixel(x, y)) {
                    ++differing;
                    if (y < top - 1 || y > bottom + 1)
                        ++outside;
                    leftmost = std::min(leftmost, x);
                }
        EXPECT_GT(differing, 20) << word;
        EXPECT_EQ(outside, 0) << word;
        QTextCursor start(found);
        start.setPosition(found.selectionStart());
        const double wordLeft = 20 + start.block().layout()->lineForTextPosition(start.positionInBlock()).cursorToX(start.positionInBlock()) * pxPerUnit;
        EXPECT_GE(leftmost, wordLeft - 3) << word;
    }
}

// The view shows (0, 0)-(20, 10): rich texts are culled by their box, and their boxes make the
// layer's and the map's extent.
TEST(Renderer, RichTextIsCulledByItsBoxAndMakesTheExtent)
{
    struct Case {
        const char* name;
        Point a, b;
        bool drawn;
    };
    const Case cases[] = {
        {"inside", {2, 8}, {12, 4}, true},
        {"across the right edge", {15, 12}, {30, 5}, true},
        {"right of the view", {25, 8}, {35, 2}, false},
        {"below the view", {2, -5}, {10, -1}, false},
    };
    Map map;
    Layer* page = map.createLayer(QStringLiteral("PAGE"), LayerKind::Secondary);
    for (const Case& c : cases) {
        RichText rt(c.a, c.b);
        rt.setRtf(QByteArray("{\\rtf1 ") + c.name + "}");
        page->add(rt);
    }
    QStringList drawn;
    RichText::setPainter([&](QPainter&, const QByteArray& rtf, const QSizeF&) { drawn << QString::fromLatin1(rtf.mid(7).chopped(1)); });
    Canvas canvas;
    canvas.render(map);
    RichText::setPainter(nullptr);
    QStringList expected;
    for (const Case& c : cases)
        if (c.drawn)
            expected << QString::fromLatin1(c.name);
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(page->extent(), Box(2, -5, 35, 12));
    EXPECT_EQ(map.extent(), Box(2, -5, 35, 12));
}

// The metafile export records a rich text through the painter the screen uses: LibreOffice
// reads the metafile and finds the word processor's Cyrillic text in it.
TEST(Renderer, AWriterRichTextReachesTheMetafileThroughTheSamePainter)
{
    Map page;
    RichText rt({20, -20}, {190, -120});
    const QByteArray bytes = rtftest::writerRtf(QStringLiteral("formatted"));
    rt.setRtf(bytes);
    page.createLayer(QStringLiteral("PAGE"), LayerKind::Secondary)->add(rt);
    PageLayout layout;
    layout.dpiX = layout.dpiY = 150;
    const QString folder = rtftest::scratchFolder() + QStringLiteral("/emf");
    QDir().mkpath(folder);
    const QString emf = folder + QStringLiteral("/rich.emf");

    int painted = 0;
    RichText::setPainter([&](QPainter&, const QByteArray& rtf, const QSizeF& box) {
        ++painted;
        EXPECT_EQ(rtf, bytes);
        EXPECT_EQ(box, QSizeF(170, 100));
    });
    exportPageToEmf(emf, page, nullptr, layout);
    RichText::setPainter(nullptr);
    EXPECT_EQ(painted, 1) << "the export goes through the installed painter";

    exportPageToEmf(emf, page, nullptr, layout);
    const auto run = [](const QString& program, const QStringList& arguments) {
        QProcess p;
        p.start(program, arguments);
        p.waitForFinished(120000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString profile = QUrl::fromLocalFile(rtftest::scratchFolder() + QStringLiteral("/emf-profile")).toString();
    run(QStringLiteral("soffice"), {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                                    QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                    QStringLiteral("--outdir"), folder, emf});
    const QString pdf = folder + QStringLiteral("/rich.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (const char* words : {"План земельного участка", "Ёжик в тумане", "Справа"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << "\n" << text.toStdString();
    EXPECT_EQ(rt.rtf(), bytes);
}
