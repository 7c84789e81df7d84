// The lot plan for a lot of 100, 1,000 and 10,000 boundary points (a real parcel's outline
// walked at even steps): from the print command through the report registry to the preview
// painted and the ".kvr" written, the same file reopened and painted, and a change of scale
// from the preview's menu repainted. Goals at 1,000 points: under 500 ms for building and for
// reopening, under 100 ms for the scale change. The file's size is reported per run.
#include "bench/BenchMain.h"
#include "bench/LotPageBench.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/PrinterService.h"
#include "kit/rtf/Rtf.h"
#include "map/uKvAdditionalEntities.h"
#include "reports/uKvLotReport.h"
#include "reports/uKvMapReportPreviewForm.h"
#include "reports/uKvParams.h"
#include "reports/uKvReportManager.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTextDocument>
#include <memory>

namespace {

using namespace lotpagebench;

const QString Address = QStringLiteral("ул. Садовая, 5");

// Templates, report folder and the host's answers for one lot; the registry holds the plan.
class PlanBench {
public:
    explicit PlanBench(int N) : m_lot(lotpagebench::makeLot(N))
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
    ~PlanBench() { lotpagebench::closeWindows(); }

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

private:
    QTemporaryDir m_root;
    QString m_templates, m_reports;
    std::unique_ptr<gis::Polygon> m_lot;
    QMap<QString, forms::Variant> m_params;
    TKvReportManager m_manager;
};

void BM_LotPlan_PrintPaintWrite(benchmark::State& state) { timePrint<PlanBench>(state); }
void BM_LotPlan_Reopen(benchmark::State& state) { timeReopen<PlanBench>(state); }
// The preview's scale items, 1:1000 and 1:500 in turn: the viewport rebuilt, the scale text
// changed and the page repainted.
void BM_LotPlan_ScaleChange(benchmark::State& state) { timeScale<PlanBench>(state); }

BENCHMARK(BM_LotPlan_PrintPaintWrite)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LotPlan_Reopen)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LotPlan_ScaleChange)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return lotpagebench::runReportBenchmarks(argc, argv); }
