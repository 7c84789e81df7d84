// The cadastral drawing for a lot of 100, 1,000 and 10,000 boundary points (a real parcel's
// outline walked at even steps) in a block of 200 vertices around it: from the print command
// through the report registry to the preview painted and the ".kvr" written, the same file
// reopened and painted, and a change of scale from the preview's menu repainted. Goals at
// 1,000 points: under 500 ms for building, under 100 ms for the scale change.
#include "bench/BenchMain.h"
#include "bench/LotPageBench.h"
#include "kit/forms/widgets/PrinterService.h"
#include "map/uKvAdditionalEntities.h"
#include "reports/uKvCadastralPlanReport.h"
#include "reports/uKvParams.h"
#include "reports/uKvReportManager.h"
#include <QDir>
#include <QTemporaryDir>
#include <numbers>

namespace {

using namespace lotpagebench;

const QString Address = QStringLiteral("ул. Садовая, 5");

// A block of Vertices corners on a circle around the lot, wide enough to hold it, stored
// closed (its first point repeated).
std::unique_ptr<TEzCadastralBlockEntity> blockAround(const gis::Entity& Lot, int Vertices)
{
    const gis::Box box = Lot.extent();
    const gis::Point centre = box.centre();
    const double radius = std::hypot(box.width(), box.height());
    gis::Vector points;
    for (int i = 0; i <= Vertices; ++i) {
        const double angle = 2 * std::numbers::pi * (i % Vertices) / Vertices;
        points.append({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    auto block = std::make_unique<TEzCadastralBlockEntity>(points);
    block->SetBlockName(QStringLiteral("50:12:0101001"));
    return block;
}

// The report folder and the host's answers for one lot and its block; the registry holds the
// drawing.
class DrawingBench {
public:
    explicit DrawingBench(int N) : m_lot(makeLot(N))
    {
        m_reports = m_root.filePath(QStringLiteral("Reports"));
        QDir().mkpath(m_reports);
        if (m_lot)
            m_block = blockAround(*m_lot, 200);
        m_manager.Register(ReportBuilderClass<TKvCadastralPlanReportBuilder>);
    }
    ~DrawingBench() { closeWindows(); }

    bool valid() const { return m_lot != nullptr; }
    QString file() const
    {
        return m_reports + u'/' + Address + QStringLiteral("/Чертеж земельного участка - ") + Address + QStringLiteral(".kvr");
    }

    // The print command: the registry builds the drawing (replacing an existing file) and
    // shows it.
    void print()
    {
        m_manager.Run(
            TKvCadastralPlanReport::CadastralPlanReportType,
            [this](TKvParamKind Kind, const QString& Name, forms::Variant& Value) {
                if (Kind == pkPath && Name == QLatin1String(ppReportsPath))
                    Value = forms::Variant(m_reports);
                else if (Kind == pkLot && Name == QLatin1String("ADDRESS"))
                    Value = forms::Variant(Address);
            },
            [this](const QString& Name, std::unique_ptr<gis::Entity>& Entity) {
                if (Name == QLatin1String(MapObjectLot))
                    Entity = m_lot->clone();
                else if (Name == QLatin1String("MAP_OBJECT_CADASTRAL_BLOCK"))
                    Entity = m_block->clone();
                else
                    Entity = nullptr;
            });
    }
    // The saved file reopened through the registry and shown.
    void reopen() { m_manager.Open(TKvCadastralPlanReport::CadastralPlanReportType, file()); }

private:
    QTemporaryDir m_root;
    QString m_reports;
    std::unique_ptr<gis::Polygon> m_lot;
    std::unique_ptr<TEzCadastralBlockEntity> m_block;
    TKvReportManager m_manager;
};

void BM_CadastralPlan_PrintPaintWrite(benchmark::State& state) { timePrint<DrawingBench>(state); }
void BM_CadastralPlan_Reopen(benchmark::State& state) { timeReopen<DrawingBench>(state); }
// The preview's scale items, 1:1000 and 1:500 in turn: the page laid out anew (frame, grid
// labels, viewport) and repainted; the decorations stay.
void BM_CadastralPlan_ScaleChange(benchmark::State& state) { timeScale<DrawingBench>(state); }

BENCHMARK(BM_CadastralPlan_PrintPaintWrite)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CadastralPlan_Reopen)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CadastralPlan_ScaleChange)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return lotpagebench::runReportBenchmarks(argc, argv); }
