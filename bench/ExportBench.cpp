// Page exports: DXF and EMF of a page holding a viewport of 2,000 real lots, a 200-row table
// and a header, each against a bare loop writing the same primitives straight through
// dxflib / libEMF, timed in turn in the same run (goal: ratio under 1.5); the bare loop also
// under the exports' file rule (temporary name, sync, rename), the synced ratios.
#include "bench/BenchMain.h"
#include "bench/ExportBare.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/gis/DxfExport.h"
#include "kit/gis/EmfPaintDevice.h"
#include "kit/gis/MapRenderer.h"
#include "tests/kit/gis/ExportSamples.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

using namespace gis;

namespace {

const gistest::SamplePage* samplePage()
{
    static const std::unique_ptr<gistest::SamplePage> page = gistest::makeSamplePage(2000, 200);
    return page->parcels.empty() ? nullptr : page.get();
}

QString outputPath(const QString& name)
{
    const QString dir = QDir::tempPath() + QStringLiteral("/kv-bench-exports");
    QDir().mkpath(dir);
    return dir + u'/' + name;
}

bench::BareText bareText(double x, double y, double height, const QString& text)
{
    bench::BareText t;
    t.x = x;
    t.y = y;
    t.height = height;
    t.cp1251 = forms::toCp1251(text).toStdString();
    t.utf16 = text.toStdU16String();
    return t;
}

// The page's primitives as the exports write them: lot rings placed on the page, the table's
// grid and cell texts, the header lines; once in millimetres and once in device pixels.
const bench::BarePage& barePage(const gistest::SamplePage& s)
{
    static const bench::BarePage bare = [&] {
        bench::BarePage b;
        const PreviewEntity& v = s.viewport();
        const Box window = v.mapWindow();
        const double k = v.unitsPerMapUnit() / v.scale();
        const ViewTransform device = s.layout.deviceTransform();
        const double pxPerMm = s.layout.dpiY / PageLayout::MmPerInch;
        b.widthMm = s.layout.printableWidthMm();
        b.heightMm = s.layout.printableHeightMm();
        b.widthPx = int(s.layout.printableSizePx().width());
        b.heightPx = int(s.layout.printableSizePx().height());
        for (std::size_t n = 0; n < s.parcels.size(); ++n) {
            const gistest::RealParcel& p = s.parcels[n];
            if (!p.polygon.extent().intersects(window))
                continue;
            for (const Vector& ring : p.polygon.outlines()) {
                std::vector<double> mm;
                std::vector<std::int32_t> px;
                for (const Point& q : ring.points()) {
                    const Point at{v.pageTopLeft().x + (q.x - window.x1) * k, v.pageTopLeft().y + (q.y - window.y2) * k};
                    mm.push_back(at.x);
                    mm.push_back(at.y);
                    const QPointF d = device.toDevice(at);
                    px.push_back(std::int32_t(d.x()));
                    px.push_back(std::int32_t(d.y()));
                }
                b.polylines.push_back(std::move(mm));
                b.polygonsPx.push_back(std::move(px));
                b.filledPx.push_back(s.lots.layerAt(0)->entityAt(int(n) + 1)->brushIfAny()->pattern != 0);
            }
        }
        const Layer& page = *s.page.layerByName(QStringLiteral("PAGE"));
        const auto& table = static_cast<const TableEntity&>(*page.entityAt(s.tableRec));
        TableEntity::GridLines grid = table.gridLines();
        const Box& border = grid.border;
        grid.lines.push_back({{border.x1, border.y2}, {border.x2, border.y2}});
        grid.lines.push_back({{border.x2, border.y2}, {border.x2, border.y1}});
        grid.lines.push_back({{border.x2, border.y1}, {border.x1, border.y1}});
        grid.lines.push_back({{border.x1, border.y1}, {border.x1, border.y2}});
        for (const auto& [a, c] : grid.lines) {
            b.lines.push_back({a.x, a.y, c.x, c.y});
            const QPointF da = device.toDevice(a), dc = device.toDevice(c);
            b.linesPx.push_back({std::int32_t(da.x()), std::int32_t(da.y()), std::int32_t(dc.x()), std::int32_t(dc.y())});
        }
        const Box g = table.gridBox();
        auto addText = [&](double x, double y, double em, const QString& text) {
            b.texts.push_back(bareText(x, y, em * 0.73, text));
            const QPointF d = device.toDevice(Point{x, y});
            b.textsPx.push_back(bareText(d.x(), d.y(), em * pxPerMm, text));
        };
        double x = g.x1;
        for (int c = 0; c < table.columnCount(); ++c) {
            const TableColumn& col = table.column(c);
            addText(x + 1, g.y2 - 5, col.titleFont.height(), col.title);
            for (int r = 0; r < table.rowCount(); ++r)
                addText(x + 1, g.y2 - table.titleHeight() - table.rowHeight() * (r + 1) + 0.3, col.cellFont.height(), table.cell(r, c));
            x += col.width;
        }
        const auto& header = static_cast<const TrueTypeText&>(*page.entityAt(s.headerRec));
        const QStringList lines = header.lines();
        for (qsizetype i = 0; i < lines.size(); ++i)
            addText(header.basePoint().x, header.basePoint().y - header.height() * (1 + double(i)), header.height(), lines[i]);
        return b;
    }();
    return bare;
}

using Clock = std::chrono::steady_clock;

// CPU time of this thread (user and system): the machine's other load does not count.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The bare write under the file rule the exports keep, in plain system calls: the bytes go to
// a temporary name, are synced, and the file is renamed over the final name (the folder synced).
template <class Bare>
void durably(const QByteArray& path, Bare&& bare)
{
    const QByteArray temp = path + ".tmp";
    bare(temp.constData());
    const int fd = ::open(temp.constData(), O_RDONLY | O_CLOEXEC);
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.constData(), path.constData());
    const QByteArray folder = QFileInfo(QString::fromLocal8Bit(path)).absolutePath().toLocal8Bit();
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
}

// The export, the bare loop and the bare loop under the file rule, in turn; wall and CPU
// times of each, the ratios on CPU time.
template <class Export, class Bare>
void ratio(benchmark::State& state, Export&& exportPage, const QByteArray& barePath, Bare&& bare)
{
    Clock::duration kit{}, direct{}, durable{};
    double kitCpu = 0, directCpu = 0, durableCpu = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        const double ca = threadCpuMs();
        exportPage();
        const auto b = Clock::now();
        const double cb = threadCpuMs();
        bare(barePath.constData());
        const auto c = Clock::now();
        const double cc = threadCpuMs();
        durably(barePath, bare);
        const auto d = Clock::now();
        const double cd = threadCpuMs();
        kit += b - a;
        direct += c - b;
        durable += d - c;
        kitCpu += cb - ca;
        directCpu += cc - cb;
        durableCpu += cd - cc;
    }
    const double n = double(state.iterations());
    state.counters["export_ms"] = std::chrono::duration<double, std::milli>(kit).count() / n;
    state.counters["bare_ms"] = std::chrono::duration<double, std::milli>(direct).count() / n;
    state.counters["export_cpu_ms"] = kitCpu / n;
    state.counters["bare_cpu_ms"] = directCpu / n;
    state.counters["wall_ratio"] = double(kit.count()) / double(direct.count());
    state.counters["ratio"] = kitCpu / directCpu;
    state.counters["synced_bare_cpu_ms"] = durableCpu / n;
    state.counters["synced_ratio"] = kitCpu / durableCpu;
    state.counters["synced_wall_ratio"] = double(kit.count()) / double(durable.count());
}

void BM_DxfExportPage_RatioToBare(benchmark::State& state)
{
    const gistest::SamplePage* s = samplePage();
    if (!s) {
        state.SkipWithError("real cadastre data not found");
        return;
    }
    const bench::BarePage& bare = barePage(*s);
    const QString kitPath = outputPath(QStringLiteral("page.dxf"));
    const QByteArray barePath = QFile::encodeName(outputPath(QStringLiteral("bare.dxf")));
    const DxfExport exporter(s->page, &s->slotMaps, s->layout);
    ratio(state, [&] { exporter.exportFile(kitPath); }, barePath, [&](const char* path) { bench::writeBareDxf(path, bare); });
    state.counters["kit_bytes"] = double(QFile(kitPath).size());
    state.counters["bare_bytes"] = double(QFile(QString::fromLocal8Bit(barePath)).size());
}
BENCHMARK(BM_DxfExportPage_RatioToBare)->Unit(benchmark::kMillisecond);

void BM_EmfExportPage_RatioToBare(benchmark::State& state)
{
    const gistest::SamplePage* s = samplePage();
    if (!s) {
        state.SkipWithError("real cadastre data not found");
        return;
    }
    const bench::BarePage& bare = barePage(*s);
    const QString kitPath = outputPath(QStringLiteral("page.emf"));
    const QByteArray barePath = QFile::encodeName(outputPath(QStringLiteral("bare.emf")));
    ratio(state, [&] { exportPageToEmf(kitPath, s->page, &s->slotMaps, s->layout); }, barePath,
        [&](const char* path) { bench::writeBareEmf(path, bare); });
    state.counters["kit_bytes"] = double(QFile(kitPath).size());
    state.counters["bare_bytes"] = double(QFile(QString::fromLocal8Bit(barePath)).size());
}
BENCHMARK(BM_EmfExportPage_RatioToBare)->Unit(benchmark::kMillisecond);

// The same page through the metafile paint device straight to its path: the drawing path
// alone, without the export's temporary file and safe final write.
void BM_EmfDrawPage_RatioToBare(benchmark::State& state)
{
    const gistest::SamplePage* s = samplePage();
    if (!s) {
        state.SkipWithError("real cadastre data not found");
        return;
    }
    const bench::BarePage& bare = barePage(*s);
    const QString kitPath = outputPath(QStringLiteral("drawn.emf"));
    const QByteArray barePath = QFile::encodeName(outputPath(QStringLiteral("bare.emf")));
    ratio(state,
        [&] {
            EmfPaintDevice device(kitPath, s->layout);
            QPainter painter(&device);
            MapRenderer::renderPage(painter, s->page, s->layout, &s->slotMaps);
        },
        barePath, [&](const char* path) { bench::writeBareEmf(path, bare); });
    state.counters["kit_bytes"] = double(QFile(kitPath).size());
}
BENCHMARK(BM_EmfDrawPage_RatioToBare)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::defaultToOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
