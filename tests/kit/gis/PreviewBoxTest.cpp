// The page view: paper, page layer and viewports, zoom and scrolling, picking and moving
// page objects, rulers, and the page drawn on screen, on a PDF printer and into images by
// the one renderer (read back with pdftotext and pdftoppm).
#include "PageSamples.h"
#include "kit/forms/widgets/PrinterService.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/Errors.h"
#include "kit/gis/RichTextEntity.h"
#include "kit/gis/Ruler.h"
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

using namespace gis;
using namespace gistest;

namespace {

bool isGreen(QRgb c) { return qGreen(c) > 90 && qRed(c) < 60 && qBlue(c) < 60; }
bool isWhite(QRgb c) { return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235; }

class PageViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        forms::PrinterService::setPrinterNamesOverride(QStringList{});
        box = std::make_unique<PreviewBox>();
        box->resize(800, 600);
        box->takePaperFromPrinter();
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        makeLotMap(lotMap);
        page = buildSamplePage(*box, lotMap);
        box->zoomToPage();
    }
    void TearDown() override
    {
        cmdLine.reset();
        box.reset();
        forms::PrinterService::setPrinterNamesOverride(std::nullopt);
    }
    QPoint pixelOf(const Point& p) const { return box->toPixel(p).toPoint(); }

    Map lotMap;
    std::unique_ptr<PreviewBox> box;
    std::unique_ptr<CmdLine> cmdLine;
    SamplePage page;
};

} // namespace

TEST_F(PageViewTest, WithoutPrinterThePaperIsTheDefaultA4AndThePageLayerIsCurrent)
{
    EXPECT_NEAR(box->paperWidth(), 209.973333333333, 1e-9);
    EXPECT_NEAR(box->paperHeight(), 297.010666666667, 1e-9);
    EXPECT_EQ(box->marginLeft(), 0);
    EXPECT_EQ(box->marginBottom(), 0);
    EXPECT_EQ(box->pageLayout().dpiX, 600);
    EXPECT_EQ(box->orientation(), QPageLayout::Portrait);
    box->setOrientation(QPageLayout::Landscape);
    EXPECT_NEAR(box->paperWidth(), 297.010666666667, 1e-9);
    box->setOrientation(QPageLayout::Portrait);
    EXPECT_NEAR(box->paperWidth(), 209.973333333333, 1e-9);

    ASSERT_NE(box->pageLayer(), nullptr);
    EXPECT_EQ(box->pageLayer()->name(), QStringLiteral("PAGE"));
    EXPECT_EQ(box->pageMap().currentLayer(), box->pageLayer());
    EXPECT_EQ(box->pageLayer()->recordKind(page.viewport), Kind::Preview);
    EXPECT_EQ(box->mapSlot(0), &lotMap);
    EXPECT_EQ(box->pageLayer()->liveCount(), 4);
    box->clearPage();
    EXPECT_EQ(box->pageLayer()->liveCount(), 0);
}

TEST_F(PageViewTest, ZoomsToPageAndPageWidthAboutTheCentreAndScrollsByLines)
{
    const double w = box->paperWidth(), h = box->paperHeight();
    Box v = box->visibleRect();
    // Whole page: paper + 1/40 on each side fits; the height is the tight side in 800 x 600.
    EXPECT_NEAR(v.height(), h * 1.05, 1e-6);
    EXPECT_NEAR(v.centre().x, w / 2, 1e-6);
    EXPECT_NEAR(v.centre().y, -h / 2, 1e-6);
    const double pxPerMm = box->logicalDpiX() / 25.4;
    EXPECT_NEAR(box->zoom(), h * 1.05 / 600 * pxPerMm, 1e-9);

    struct Case { double percent; int shown; };
    for (const Case& c : {Case{200, 200}, Case{100, 100}, Case{12.5, 12}, Case{13.5, 14}, Case{75, 75}}) {
        const Point centre = box->visibleRect().centre();
        box->setZoomAboutCentre(100 / c.percent);
        EXPECT_EQ(box->zoomPercent(), c.shown) << c.percent;
        EXPECT_NEAR(box->visibleRect().centre().x, centre.x, 1e-6);
        EXPECT_NEAR(box->visibleRect().centre().y, centre.y, 1e-6);
    }
    const Box before = box->visibleRect();
    for (double bad : {0.0, -1.0, std::nan("")})
        box->setZoomAboutCentre(bad);
    EXPECT_EQ(box->visibleRect(), before);

    box->zoomToPageWidth();
    v = box->visibleRect();
    EXPECT_NEAR(v.width(), w * 1.05, 1e-6);
    EXPECT_NEAR(v.y2, w / 40, 1e-6);
    EXPECT_NEAR(v.x1, -w / 40, 1e-6);

    const Box start = box->visibleRect();
    box->scrollLines(1);
    EXPECT_NEAR(box->visibleRect().y2 - start.y2, start.height() / 20, 1e-6);
    box->scrollLines(-3);
    EXPECT_NEAR(box->visibleRect().y2 - start.y2, -2 * start.height() / 20, 1e-6);
}

TEST_F(PageViewTest, ScreenShowsPaperTheClippedViewportTableAndTexts)
{
    box->setZoomAboutCentre(0.5);   // 200 %: enough pixels per millimetre
    box->setView(Box(0, -200, 200, 0));
    const QImage shot = box->grab().toImage();
    auto at = [&](const Point& p) { return shot.pixel(pixelOf(p)); };
    // Inside the lot, as the viewport shows it at 1 : 500.
    EXPECT_TRUE(isGreen(at(pageOfMap(1030, 2025))));
    // The viewport on paper outside the lot.
    EXPECT_TRUE(isWhite(at(pageOfMap(1070, 2025))));
    // The second lot lies at page x 200..260, beyond the viewport's right edge (x 190).
    EXPECT_TRUE(isWhite(at({195, pageOfMap(1100, 2025).y})));
    // The header text puts dark pixels into its box.
    const QRect headerBox = box->transform().toDevice(box->pageLayer()->recordExtent(page.header)).toAlignedRect();
    int dark = 0;
    for (int y = headerBox.top(); y <= headerBox.bottom(); ++y)
        for (int x = headerBox.left(); x <= headerBox.right(); ++x)
            dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
    // The table's top border at page y -170.
    EXPECT_LT(qGray(at({50, -170})), 128);
    // Outside the paper: the background colour.
    EXPECT_EQ(QColor(shot.pixel(pixelOf({-3, -100}))), box->backgroundColour());
}

TEST_F(PageViewTest, PicksEveryEntityUnderAPointInKitOrderAndMovesTheSelection)
{
    // A text over the table's first cell.
    TrueTypeText over({22, -172}, 4, QStringLiteral("12"));
    const int overRec = box->pageLayer()->add(over);
    const Point spot{24, -173.5};
    const std::vector<DrawBox::Hit> hits = box->pickAll(spot);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].recNo, page.table);
    EXPECT_EQ(hits[1].recNo, overRec);
    EXPECT_EQ(hits[0].layerName, QStringLiteral("PAGE"));
    EXPECT_TRUE(box->pickAll({5, -5}).empty());

    bool asked = false;
    box->onBeforeSelect = [&](const QString&, int recNo, bool& can) {
        asked = true;
        can = recNo == overRec;
    };
    EXPECT_FALSE(box->addToSelection(QStringLiteral("PAGE"), page.table));
    EXPECT_TRUE(asked);
    ASSERT_TRUE(box->addToSelection(QStringLiteral("PAGE"), overRec));

    // Close enough that no object snap reaches the points.
    box->setView(Box(15, -195, 45, -165));
    cmdLine = std::make_unique<CmdLine>();
    cmdLine->addView(box.get());
    cmdLine->doCommand(QStringLiteral("MOVE"), QStringLiteral("ID_MOVE"));
    cmdLine->feedMouseDown(Qt::LeftButton, {24.5, -174.5});
    cmdLine->feedMouseDown(Qt::LeftButton, {34.5, -184.5});
    const auto moved = box->pageLayer()->loadEntity(overRec);
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(static_cast<TrueTypeText&>(*moved).basePoint().x, 32, 1e-9);
    EXPECT_NEAR(static_cast<TrueTypeText&>(*moved).basePoint().y, -182, 1e-9);
    EXPECT_TRUE(box->isSelected(QStringLiteral("PAGE"), overRec));
}

TEST_F(PageViewTest, RulersReadMillimetresFromThePaperEdgesAndFollowThePointer)
{
    QWidget frame;
    Ruler top(Qt::Horizontal, &frame);
    Ruler left(Qt::Vertical, &frame);
    top.setGeometry(0, 0, 800, Ruler::Thickness);
    left.setGeometry(0, 0, Ruler::Thickness, 600);
    top.setPreviewBox(box.get());
    left.setPreviewBox(box.get());
    const QPoint offsetTop = box->mapToGlobal(QPoint(0, 0)) - top.mapToGlobal(QPoint(0, 0));
    const QPoint offsetLeft = box->mapToGlobal(QPoint(0, 0)) - left.mapToGlobal(QPoint(0, 0));
    EXPECT_NEAR(top.pixelOfMm(0), box->toPixel({0, 0}).x() + offsetTop.x(), 1e-9);
    EXPECT_NEAR(left.pixelOfMm(100), box->toPixel({0, -100}).y() + offsetLeft.y(), 1e-9);
    EXPECT_GT(left.pixelOfMm(100), left.pixelOfMm(0));
    EXPECT_GE(top.markStepMm(), 1);

    const QPoint where = pixelOf({50, -80});
    QMouseEvent move(QEvent::MouseMove, QPointF(where), QPointF(box->mapToGlobal(where)), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(box.get(), &move);
    ASSERT_TRUE(top.pointerMm().has_value());
    EXPECT_NEAR(*top.pointerMm(), 50, 1);
    EXPECT_NEAR(*left.pointerMm(), 80, 1);
}

TEST_F(PageViewTest, RenderPageDrawsInsideThePrintableAreaAsTheScreenDoes)
{
    PageLayout layout = box->pageLayout();
    layout.marginLeftMm = 10;
    layout.marginTopMm = 15;
    layout.marginRightMm = 5;
    layout.marginBottomMm = 5;
    const double dpi = 100;
    layout.dpiX = layout.dpiY = dpi;
    QImage image(layout.printableSizePx().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        box->renderPage(p, dpi, dpi, layout);
    }
    auto px = [&](const Point& pt) {
        return QPoint(int((pt.x - 10) * dpi / 25.4), int((-pt.y - 15) * dpi / 25.4));
    };
    EXPECT_TRUE(isGreen(image.pixel(px(pageOfMap(1030, 2025)))));
    EXPECT_TRUE(isWhite(image.pixel(px(pageOfMap(1070, 2025)))));
    EXPECT_LT(qGray(image.pixel(px({50, -170}))), 160);
    // Selection marks belong to the screen only.
    box->addToSelection(QStringLiteral("PAGE"), page.viewport);
    QImage again(image.size(), QImage::Format_RGB32);
    again.fill(Qt::white);
    {
        QPainter p(&again);
        box->renderPage(p, dpi, dpi, layout);
    }
    EXPECT_EQ(again, image);
}

TEST_F(PageViewTest, APrintersMarginsAreShownAsADashedFrameOnScreenOnly)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(12, 8, 6, 15), QPageLayout::Millimeter);
    box->takePaperFrom(printer);
    EXPECT_NEAR(box->marginLeft(), 12, 1e-6);
    EXPECT_NEAR(box->marginTop(), 8, 1e-6);
    EXPECT_NEAR(box->marginRight(), 6, 1e-6);
    EXPECT_NEAR(box->marginBottom(), 15, 1e-6);
    EXPECT_EQ(box->pageLayout().dpiX, printer.resolution());
    box->setView(Box(0, -297, 210, 0));

    // Pixels along each printable edge, over a stretch of bare paper, and beside it.
    struct Edge { const char* name; Point from, to, beside; };
    const double w = box->paperWidth(), h = box->paperHeight();
    const Edge edges[] = {
        {"left", {12, -200}, {12, -280}, {16, -240}},
        {"right", {w - 6, -200}, {w - 6, -280}, {w - 10, -240}},
        {"top", {60, -8}, {200, -8}, {130, -4}},
        {"bottom", {20, -(h - 15)}, {200, -(h - 15)}, {110, -(h - 19)}},
    };
    auto inked = [&](const QImage& shot, const Edge& e) {
        int grey = 0, paper = 0;
        const QPointF a = box->toPixel(e.from), b = box->toPixel(e.to);
        const int steps = int(std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
        for (int i = 0; i <= steps; ++i) {
            const QPoint at = (a + (b - a) * (double(i) / steps)).toPoint();
            // The line may fall on the pixel or its neighbour across the edge.
            bool dark = false;
            for (int d = -1; d <= 1; ++d) {
                const QPoint q = e.from.x == e.to.x ? at + QPoint(d, 0) : at + QPoint(0, d);
                dark = dark || qGray(shot.pixel(q)) < 200;
            }
            (dark ? grey : paper) += 1;
        }
        return std::pair{grey, paper};
    };
    const QImage shown = box->grab().toImage();
    for (const Edge& e : edges) {
        const auto [grey, paper] = inked(shown, e);
        EXPECT_GT(grey, 10) << e.name;
        EXPECT_GT(paper, 5) << e.name << ": the frame is dashed";
        EXPECT_TRUE(isWhite(shown.pixel(pixelOf(e.beside)))) << e.name;
    }
    box->showPrinterMargins = false;
    box->repaint();
    const QImage hidden = box->grab().toImage();
    for (const Edge& e : edges)
        EXPECT_EQ(inked(hidden, e).first, 0) << e.name;

    // The frame is the screen's: printing draws the page alone.
    box->showPrinterMargins = true;
    const PageLayout layout = box->pageLayout();
    const double dpi = 100;
    QImage paper(QSizeF(layout.printableWidthMm() * dpi / 25.4, layout.printableHeightMm() * dpi / 25.4).toSize(),
        QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        QPainter p(&paper);
        box->renderPage(p, dpi, dpi, layout);
    }
    for (int y = int(240 * dpi / 25.4); y < int(270 * dpi / 25.4); ++y)
        for (int x : {0, 1, paper.width() - 2, paper.width() - 1})
            ASSERT_TRUE(isWhite(paper.pixel(x, y))) << x << " " << y;
}

TEST_F(PageViewTest, PrintsToAPdfFileReadBackByPopplerAndFailsOnAnUnusablePrinter)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    box->takePaperFrom(printer);
    EXPECT_NEAR(box->marginLeft(), 10, 1e-6);
    box->print(printer, QStringLiteral("page test"));

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {dir.filePath(QStringLiteral("page.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains(headerText())) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Масштаб 1:500")));
    EXPECT_TRUE(words.contains(QStringLiteral("2011.00")));

    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
        QStringLiteral("-singlefile"), dir.filePath(QStringLiteral("page.pdf")), dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(raster.waitForFinished(30000));
    const QImage pdf(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(pdf.isNull());
    // The PDF page is the whole paper: page point (x, y) at (x, -y) mm from its corner.
    auto px = [&](const Point& pt) { return QPoint(int(pt.x * 50 / 25.4), int(-pt.y * 50 / 25.4)); };
    box->setView(Box(0, -200, 200, 0));
    const QImage shot = box->grab().toImage();
    for (const Point& pt : {pageOfMap(1030, 2025), pageOfMap(1070, 2025), pageOfMap(1015, 2035), Point{195, -60}}) {
        EXPECT_EQ(isGreen(pdf.pixel(px(pt))), isGreen(shot.pixel(pixelOf(pt)))) << pt.x << " " << pt.y;
        EXPECT_EQ(isWhite(pdf.pixel(px(pt))), isWhite(shot.pixel(pixelOf(pt)))) << pt.x << " " << pt.y;
    }

    QPrinter broken(QPrinter::HighResolution);
    broken.setOutputFormat(QPrinter::PdfFormat);
    broken.setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/page.pdf")));
    try {
        box->print(broken, QStringLiteral("page test"));
        FAIL() << "printing on an unusable printer must fail";
    } catch (const Error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Печать невозможна: принтер недоступен!"));
    }
}

TEST_F(PageViewTest, ASlotMapDestroyedBeforeTheViewLeavesItsSlot)
{
    auto other = std::make_unique<Map>();
    box->setMapSlot(1, other.get());
    EXPECT_EQ(box->mapSlot(1), other.get());
    other.reset();
    EXPECT_EQ(box->mapSlot(1), nullptr);
    box->grab();   // draws without the map
}

TEST_F(PageViewTest, RichTextOnThePageTakesItsPointSizesAsPaperPoints)
{
    // 36 pt = 12.7 mm on paper; the capital H of DejaVu Sans is 0.73 em high, about 9.3 mm.
    RichText rich({20, -200}, {120, -230});
    rich.setRtf(QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs72 H\\par}"));
    box->pageLayer()->add(rich);
    box->setView(Box(10, -240, 130, -190));
    const QImage shot = box->grab().toImage();
    const QRect area = box->transform().toDevice(rich.box()).toAlignedRect() & shot.rect();
    int top = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 100) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    ASSERT_GE(top, 0) << "the rich text drew nothing";
    const double heightMm = box->pixelsToMap(bottom - top + 1);
    EXPECT_NEAR(heightMm, 0.73 * 36 * 25.4 / 72, 1.0);
}

TEST_F(PageViewTest, ScrollBarsSpanThePaperWithItsMarginAndMoveTheView)
{
    QScrollBar* h = box->horizontalScrollBar();
    QScrollBar* v = box->verticalScrollBar();
    // The whole page is in view: nothing to scroll.
    EXPECT_FALSE(h->isVisible());
    EXPECT_FALSE(v->isVisible());
    box->setZoomAboutCentre(0.5);
    ASSERT_TRUE(h->isVisible());
    ASSERT_TRUE(v->isVisible());
    const double w = box->paperWidth(), ht = box->paperHeight();
    EXPECT_EQ(h->minimum(), int(std::lround(-w / 40 * 10)));
    EXPECT_EQ(v->minimum(), int(std::lround(-ht / 40 * 10)));
    EXPECT_EQ(h->maximum(), int(std::lround((w * 41 / 40 - box->visibleRect().width()) * 10)));
    // Dragging the vertical bar to its start shows the paper's top with its margin.
    v->setValue(v->minimum());
    EXPECT_NEAR(box->visibleRect().y2, ht / 40, 0.1);
    // Wheel lines move the bar with the view.
    const int before = v->value();
    box->scrollLines(-1);
    EXPECT_GT(v->value(), before);
    h->setValue(h->maximum());
    EXPECT_NEAR(box->visibleRect().x2, w * 41 / 40, 0.1);
}
