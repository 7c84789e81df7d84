// The printed page: a page holding a viewport of 2,000 real lots, a 200-row table and a
// header, repainted at whole-page zoom in a 1600 x 1000 view, and printed to PDF through the
// page view against a bare QPainter loop drawing the same primitives on the same printer.
#include "bench/BenchMain.h"
#include "tests/kit/gis/PageSamples.h"
#include "tests/kit/gis/RealCadastre.h"
#include "kit/gis/Painting.h"
#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace gis;

namespace {

constexpr int LotCount = 2000;
constexpr int TableRows = 200;
const Point ViewportTopLeft{10, -25};
constexpr double ViewportW = 120, ViewportH = 160;

struct BenchPage {
    Map lots;
    std::unique_ptr<PreviewBox> box;
    Box window;        // the map window shown
    double scale = 0;
    TableEntity table;
    TrueTypeText header;
};

std::unique_ptr<BenchPage> makePage()
{
    std::vector<gistest::RealParcel> parcels = gistest::loadRealParcels();
    if (int(parcels.size()) < LotCount)
        return nullptr;
    auto page = std::make_unique<BenchPage>();
    page->lots.open();
    Layer* layer = page->lots.createLayer(QStringLiteral("LOTS"), LayerKind::Secondary);
    for (int i = 0; i < LotCount; ++i) {
        Polygon lot = parcels[std::size_t(i)].polygon;
        lot.setPen({1, 0, 0.1});
        lot.setBrush({1, 0xC0FFC0, 0xC0FFC0});
        page->window.include(lot.extent());
        layer->add(lot);
    }
    page->scale = std::max(page->window.width() * 1000 / ViewportW, page->window.height() * 1000 / ViewportH);
    page->box = std::make_unique<PreviewBox>();
    page->box->resize(1600, 1000);
    page->box->show();
    page->box->setMapSlot(0, &page->lots);
    page->box->addMap(0, ViewportTopLeft, QSizeF(ViewportW, ViewportH), {page->window.x1, page->window.y2}, page->scale);
    page->table = gistest::coordinateTable(TableRows, {135, -25});
    page->table.setRowHeight(1.2);
    page->table.setTitleHeight(3);
    for (int c = 0; c < 3; ++c) {
        page->table.column(c).cellFont.setHeight(1);
        page->table.column(c).width = c == 0 ? 9 : 26;
    }
    page->table.setBox({135, -25}, {196, -25 - 3 - 1.2 * TableRows});
    page->box->pageLayer()->add(page->table);
    page->header = TrueTypeText({30, -10}, 8, gistest::headerText());
    page->header.font().setName(QStringLiteral("DejaVu Sans"));
    page->box->pageLayer()->add(page->header);
    page->box->zoomToPage();
    page->box->grab();
    return page;
}

BenchPage* sharedPage()
{
    static std::unique_ptr<BenchPage> page = makePage();
    return page.get();
}

void BM_PageRepaint_WholePage(benchmark::State& state)
{
    BenchPage* page = sharedPage();
    if (!page) {
        state.SkipWithError("real cadastre data missing");
        return;
    }
    for (auto _ : state) {
        page->box->repaint();
        const QPixmap shown = page->box->grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    }
}

void setUpPrinter(QPrinter& printer, const QString& file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
}

void BM_PrintPdf_PageView(benchmark::State& state)
{
    BenchPage* page = sharedPage();
    if (!page) {
        state.SkipWithError("real cadastre data missing");
        return;
    }
    QTemporaryDir dir;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        setUpPrinter(printer, dir.filePath(QStringLiteral("page.pdf")));
        page->box->print(printer, QStringLiteral("bench"));
    }
}

// The same primitives drawn straight with QPainter: lot polygons through the viewport's
// transform clipped to its rectangle, the table's cell texts and grid lines, the header.
void BM_PrintPdf_BareLoop(benchmark::State& state)
{
    BenchPage* page = sharedPage();
    if (!page) {
        state.SkipWithError("real cadastre data missing");
        return;
    }
    QTemporaryDir dir;
    const Layer& lots = *page->lots.layerAt(0);
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        setUpPrinter(printer, dir.filePath(QStringLiteral("bare.pdf")));
        QPainter p(&printer);
        const double ppmm = printer.resolution() / 25.4;
        const ViewTransform pageT = ViewTransform::withScales(5, -5, ppmm, ppmm);
        const double k = 1000 / page->scale;
        const ViewTransform mapT = pageT.composedViewport(ViewportTopLeft, {page->window.x1, page->window.y2}, k);
        p.setRenderHint(QPainter::Antialiasing);
        p.save();
        p.setClipRect(pageT.toDevice(Box(ViewportTopLeft.x, ViewportTopLeft.y - ViewportH, ViewportTopLeft.x + ViewportW,
            ViewportTopLeft.y)));
        p.setPen(QPen(Qt::black, 0.1 * k * 1 * ppmm));
        p.setBrush(QColor(0xC0, 0xFF, 0xC0));
        QPolygonF poly;
        for (int n = 1; n <= lots.recordCount(); ++n) {
            const auto& lot = static_cast<const Polygon&>(*lots.entityAt(n));
            const Vector& pts = lot.points();
            poly.resize(pts.count());
            for (int i = 0; i < pts.count(); ++i)
                poly[i] = mapT.toDevice(pts[i]);
            p.drawPolygon(poly, Qt::OddEvenFill);
        }
        p.restore();
        const TableEntity& t = page->table;
        const Box grid = t.gridBox();
        QFont cellFont(QStringLiteral("DejaVu Sans"));
        cellFont.setPixelSize(std::max(1, int(1 * ppmm)));
        p.setFont(cellFont);
        p.setPen(Qt::black);
        double x = grid.x1;
        for (int c = 0; c < t.columnCount(); ++c) {
            for (int r = 0; r < t.rowCount(); ++r) {
                const double y2 = grid.y2 - t.titleHeight() - t.rowHeight() * r;
                p.drawText(pageT.toDevice(Box(x, y2 - t.rowHeight(), x + t.column(c).width, y2)), Qt::AlignCenter,
                    t.cell(r, c));
            }
            p.drawText(pageT.toDevice(Box(x, grid.y2 - t.titleHeight(), x + t.column(c).width, grid.y2)), Qt::AlignCenter,
                t.column(c).title);
            x += t.column(c).width;
        }
        p.setPen(QPen(Qt::black, 0.1 * ppmm));
        for (int r = 0; r <= t.rowCount() + 1; ++r) {
            const double y = r == 0 ? grid.y2 : grid.y2 - t.titleHeight() - t.rowHeight() * (r - 1);
            p.drawLine(pageT.toDevice(grid.x1, y), pageT.toDevice(grid.x2, y));
        }
        x = grid.x1;
        for (int c = 0; c <= t.columnCount(); ++c) {
            p.drawLine(pageT.toDevice(x, grid.y2), pageT.toDevice(x, grid.y1));
            if (c < t.columnCount())
                x += t.column(c).width;
        }
        QFont headerFont(QStringLiteral("DejaVu Sans"));
        headerFont.setPixelSize(int(8 * ppmm));
        p.setFont(headerFont);
        p.drawText(pageT.toDevice(Point{30, -10}) + QPointF(0, 8 * ppmm), gistest::headerText());
        p.end();
    }
}

} // namespace

BENCHMARK(BM_PageRepaint_WholePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPdf_PageView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPdf_BareLoop)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    bench::defaultToOffscreenPlatform();
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
