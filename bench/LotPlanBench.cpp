// The lot plan for a lot of 100, 1,000 and 10,000 boundary points (a real parcel's outline
// walked at even steps): from the print command through the report registry to the preview
// painted and the ".kvr" written, the same file reopened and painted, and a change of scale
// from the preview's menu repainted. Goals at 1,000 points: under 500 ms for building and for
// reopening, under 100 ms for the scale change. The file's size is reported per run.
#include "bench/BenchMain.h"
#include "tests/kit/gis/RealCadastre.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/PrinterService.h"
#include "kit/gis/PreviewBox.h"
#include "kit/rtf/Rtf.h"
#include "map/uKvAdditionalEntities.h"
#include "reports/uKvLotReport.h"
#include "reports/uKvMapReportPreviewForm.h"
#include "reports/uKvParams.h"
#include "reports/uKvReportManager.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cmath>
#include <memory>

namespace {

const QString Address = QStringLiteral("ул. Садовая, 5");

// The outer ring of the real parcel with the longest perimeter, walked at N even steps and
// closed: N distinct boundary points.
std::unique_ptr<gis::Polygon> makeLot(int N)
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

// Templates, report folder and the host's answers for one lot; the registry holds the plan.
class PlanBench {
public:
    explicit PlanBench(int N) : m_lot(makeLot(N))
    {
        m_templates = m_root.filePath(QStringLiteral("Шаблоны")) + u'/';
        m_reports = m_root.filePath(QStringLiteral("Reports"));
        QDir().mkpath(m_templates);
        QDir().mkpath(m_reports);
        QTextDocument header;
        header.setPlainText(QStringLiteral("ПЛАН ЗЕМЕЛЬНОГО УЧАСТКА\nАдрес: [ADDRESS]\nКадастровый номер: "
                                           "[LOT_KADASTR_NUMBER], квартал [KADASTR_PLAN_NUMBER]\nПлощадь: [AREA] кв. м"));
        rtf::writeRtfFile(m_templates + TKvLotObjectMapReport::HeaderTemplate, header);
        QFile footer(m_templates + TKvLotObjectMapReport::FooterTemplate);
        footer.open(QIODevice::WriteOnly);
        footer.write(forms::toCp1251(QStringLiteral("Исполнитель: [FIRM_NAME], [FIRM_ADDRESS]\r\nГеодезист "
                                                    "______________ [EXECUTOR]\r\nДата [DATE]\r\n")));
        m_params = {
            {QStringLiteral("ADDRESS"), forms::Variant(Address)},
            {QStringLiteral("AREA"), forms::Variant(QStringLiteral("1200"))},
            {QStringLiteral("LOT_KADASTR_NUMBER"), forms::Variant(QStringLiteral("50:12:0101001:17"))},
            {QStringLiteral("NEIGHBOURS"), forms::Variant(QStringLiteral("от 1 до 2 земли города"))},
            {QStringLiteral("FIRM_NAME"), forms::Variant(QStringLiteral("ООО «Межа»"))},
        };
        m_manager.Register(ReportBuilderClass<TKvLotObjectMapReportBuilder>);
    }
    ~PlanBench() { closePlans(); }

    bool valid() const { return m_lot != nullptr; }
    QString file() const
    {
        return m_reports + u'/' + Address + QStringLiteral("/План земельного участка - ") + Address + QStringLiteral(".kvr");
    }

    // The print command: the registry builds the plan (replacing an existing file) and shows it.
    void print()
    {
        m_manager.Run(
            TKvLotObjectMapReport::LotPlanReportType,
            [this](TKvParamKind Kind, const QString& Name, forms::Variant& Value) {
                if (Kind == pkPath && Name == QLatin1String(ppLotMapObjectReportTemplateDir))
                    Value = forms::Variant(m_templates);
                else if (Kind == pkPath && Name == QLatin1String(ppReportsPath))
                    Value = forms::Variant(m_reports);
                else if (m_params.contains(Name))
                    Value = m_params.value(Name);
            },
            [this](const QString& Name, std::unique_ptr<gis::Entity>& Entity) {
                Entity = Name == QLatin1String(MapObjectLot) ? m_lot->clone() : nullptr;
            });
    }
    // The saved file reopened through the registry and shown.
    void reopen() { m_manager.Open(TKvLotObjectMapReport::LotPlanReportType, file()); }

    // The newest plan's window.
    TKvMapReportPreviewForm* window() const
    {
        TKvMapReportPreviewForm* last = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TKvMapReportPreviewForm*>(widget); form && form->isVisible())
                last = form;
        return last;
    }
    // The page painted now, as the screen would show it (the offscreen platform paints only
    // into a grab).
    static void paint(TKvMapReportPreviewForm* Window)
    {
        if (Window)
            (void)Window->PreviewBox->grab();
    }
    // Closing a window closes the plan's other windows too: each is held by a guard.
    static void closePlans()
    {
        std::vector<QPointer<TKvMapReportPreviewForm>> windows;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TKvMapReportPreviewForm*>(widget))
                windows.emplace_back(form);
        for (const QPointer<TKvMapReportPreviewForm>& window : windows)
            delete window.data();
    }

private:
    QTemporaryDir m_root;
    QString m_templates, m_reports;
    std::unique_ptr<gis::Polygon> m_lot;
    QMap<QString, forms::Variant> m_params;
    TKvReportManager m_manager;
};

// "No" at the existing-file question: every build replaces the file, as the operator would.
forms::MessageBox::Result replaceFile(const forms::MessageBox::Request&) { return forms::MessageBox::Result::No; }

// Each benchmark's plans for its lot size, with the plan already printed once; null (the run
// skipped) without the real parcels.
std::unique_ptr<PlanBench> printedPlans(benchmark::State& state)
{
    auto plans = std::make_unique<PlanBench>(int(state.range(0)));
    if (!plans->valid()) {
        state.SkipWithError("the real parcels are not available");
        return nullptr;
    }
    plans->print();
    return plans;
}

// Times Show (a plan's window opened) with the painting of its page; the window is closed
// outside the timing.
template <typename Show>
void timeShown(benchmark::State& state, PlanBench& plans, Show show)
{
    PlanBench::closePlans();
    for (auto _ : state) {
        show();
        PlanBench::paint(plans.window());
        state.PauseTiming();
        PlanBench::closePlans();
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = double(QFileInfo(plans.file()).size());
}

void BM_LotPlan_PrintPaintWrite(benchmark::State& state)
{
    forms::MessageBox::ResponderScope answers(&replaceFile);
    if (const std::unique_ptr<PlanBench> plans = printedPlans(state))
        timeShown(state, *plans, [&] { plans->print(); });
}

void BM_LotPlan_Reopen(benchmark::State& state)
{
    forms::MessageBox::ResponderScope answers(&replaceFile);
    if (const std::unique_ptr<PlanBench> plans = printedPlans(state))
        timeShown(state, *plans, [&] { plans->reopen(); });
}

// The preview's scale items, 1:1000 and 1:500 in turn: the viewport rebuilt, the scale text
// changed and the page repainted.
void BM_LotPlan_ScaleChange(benchmark::State& state)
{
    forms::MessageBox::ResponderScope answers(&replaceFile);
    const std::unique_ptr<PlanBench> plans = printedPlans(state);
    if (!plans)
        return;
    TKvMapReportPreviewForm* window = plans->window();
    PlanBench::paint(window);
    window->ActionList->updateAll(); // as the window's idle update does
    bool wide = true;
    for (auto _ : state) {
        (wide ? window->acScale1000 : window->acScale500)->trigger();
        PlanBench::paint(window);
        wide = !wide;
    }
    if (!window->Report() || !window->acScale500->isEnabled())
        state.SkipWithError("the scale items are disabled");
}

BENCHMARK(BM_LotPlan_PrintPaintWrite)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LotPlan_Reopen)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LotPlan_ScaleChange)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::defaultToOffscreenPlatform();
    QApplication app(argc, argv);
    forms::PrinterService::setPrinterNamesOverride(QStringList{});
    RegisterKvEntityKinds();
    return bench::runBenchmarks(argc, argv);
}
