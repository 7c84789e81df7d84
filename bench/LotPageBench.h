#pragma once
// What the benchmarks of the lot's page reports (lot plan, cadastral drawing) share: a lot of N
// boundary points walked along a real parcel, the preview windows found, painted and closed,
// and the timing of a window shown with its page painted.
#include "bench/BenchMain.h"
#include "tests/kit/gis/RealCadastre.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/PrinterService.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/PreviewBox.h"
#include "map/uKvAdditionalEntities.h"
#include "reports/uKvMapReportPreviewForm.h"
#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace lotpagebench {

// The outer ring of the real parcel with the longest perimeter, walked at N even steps and
// closed: N distinct boundary points.
inline std::unique_ptr<gis::Polygon> makeLot(int N)
{
    const std::vector<gistest::RealParcel> parcels = gistest::loadRealParcels();
    const gis::Polygon* widest = nullptr;
    double widestLength = 0;
    std::vector<gis::Point> ring;
    for (const gistest::RealParcel& parcel : parcels) {
        const gis::Vector& points = parcel.polygon.points();
        const int end = parcel.polygon.parts().size() > 1 ? parcel.polygon.parts()[1] : points.count();
        double length = 0;
        for (int i = 1; i < end; ++i)
            length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
        if (length > widestLength) {
            widestLength = length;
            widest = &parcel.polygon;
            ring.assign(&points[0], &points[0] + end);
        }
    }
    if (!widest || ring.size() < 3)
        return nullptr;
    if (!(ring.front() == ring.back()))
        ring.push_back(ring.front());
    gis::Vector walked;
    const double step = widestLength / N;
    double along = 0; // distance of ring[i] from the start
    std::size_t i = 0;
    for (int k = 0; k < N; ++k) {
        const double at = k * step;
        while (i + 2 < ring.size()
               && along + std::hypot(ring[i + 1].x - ring[i].x, ring[i + 1].y - ring[i].y) < at) {
            along += std::hypot(ring[i + 1].x - ring[i].x, ring[i + 1].y - ring[i].y);
            ++i;
        }
        const double side = std::hypot(ring[i + 1].x - ring[i].x, ring[i + 1].y - ring[i].y);
        const double t = side > 0 ? std::min(1.0, (at - along) / side) : 0;
        walked.append({ring[i].x + t * (ring[i + 1].x - ring[i].x), ring[i].y + t * (ring[i + 1].y - ring[i].y)});
    }
    walked.append(walked[0]);
    auto lot = std::make_unique<gis::Polygon>(walked);
    lot->setId(1);
    return lot;
}

// The newest preview window shown.
inline TKvMapReportPreviewForm* newestWindow()
{
    TKvMapReportPreviewForm* last = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TKvMapReportPreviewForm*>(widget); form && form->isVisible())
            last = form;
    return last;
}

// The page painted now, as the screen would show it (the offscreen platform paints only into
// a grab).
inline void paint(TKvMapReportPreviewForm* Window)
{
    if (Window)
        (void)Window->PreviewBox->grab();
}

// Closing a window closes the report's other windows too: each is held by a guard.
inline void closeWindows()
{
    std::vector<QPointer<TKvMapReportPreviewForm>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TKvMapReportPreviewForm*>(widget))
            windows.emplace_back(form);
    for (const QPointer<TKvMapReportPreviewForm>& window : windows)
        delete window.data();
}

// "No" at the existing-file question: every build replaces the file, as the operator would.
inline forms::MessageBox::Result replaceFile(const forms::MessageBox::Request&) { return forms::MessageBox::Result::No; }

// Times Show (a report's window opened) with the painting of its page; the window is closed
// outside the timing. The size of File is reported.
template <typename Show>
void timeShown(benchmark::State& state, const QString& File, Show show)
{
    closeWindows();
    for (auto _ : state) {
        show();
        paint(newestWindow());
        state.PauseTiming();
        closeWindows();
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = double(QFileInfo(File).size());
}

// The preview's scale items, 1:1000 and 1:500 in turn, each with the page repainted.
inline void timeScaleChanges(benchmark::State& state, TKvMapReportPreviewForm* Window)
{
    paint(Window);
    Window->ActionList->updateAll(); // as the window's idle update does
    bool wide = true;
    for (auto _ : state) {
        (wide ? Window->acScale1000 : Window->acScale500)->trigger();
        paint(Window);
        wide = !wide;
    }
    if (!Window->Report() || !Window->acScale500->isEnabled())
        state.SkipWithError("the scale items are disabled");
}

// The benchmarks of one report: Bench is made for the lot size of the run (valid() false
// without the real parcels, the run skipped) and has print(), reopen() and file().
template <class Bench>
std::unique_ptr<Bench> printedOnce(benchmark::State& state)
{
    auto reports = std::make_unique<Bench>(int(state.range(0)));
    if (!reports->valid()) {
        state.SkipWithError("the real parcels are not available");
        return nullptr;
    }
    reports->print();
    return reports;
}

// From the print command to the painted preview and the written file.
template <class Bench>
void timePrint(benchmark::State& state)
{
    forms::MessageBox::ResponderScope answers(&replaceFile);
    if (const std::unique_ptr<Bench> reports = printedOnce<Bench>(state))
        timeShown(state, reports->file(), [&] { reports->print(); });
}

// The saved file reopened and painted.
template <class Bench>
void timeReopen(benchmark::State& state)
{
    forms::MessageBox::ResponderScope answers(&replaceFile);
    if (const std::unique_ptr<Bench> reports = printedOnce<Bench>(state))
        timeShown(state, reports->file(), [&] { reports->reopen(); });
}

// The preview's scale items on the printed report.
template <class Bench>
void timeScale(benchmark::State& state)
{
    forms::MessageBox::ResponderScope answers(&replaceFile);
    if (const std::unique_ptr<Bench> reports = printedOnce<Bench>(state))
        timeScaleChanges(state, newestWindow());
}

// The program of a report's benchmarks: the application without a printer, the program's
// entity kinds, the runs the command line selects.
inline int runReportBenchmarks(int argc, char** argv)
{
    bench::defaultToOffscreenPlatform();
    QApplication app(argc, argv);
    forms::PrinterService::setPrinterNamesOverride(QStringList{});
    RegisterKvEntityKinds();
    return bench::runBenchmarks(argc, argv);
}

} // namespace lotpagebench
