#include "reports/uKvExcelReportCoords.h"
#include "app/uKvCommon.h"
#include "kit/gis/Entity.h"
#include "reports/uKvParams.h"
#include <QStringList>

namespace {

struct Column {
    const char* Placeholder;
    int Field;
};

// The column placeholders and the point-table fields they take, in filling order.
const Column columns[] = {
    {"[POINT_NAME]", TkvPointsDataSet::fnNumber}, {"[X]", TkvPointsDataSet::fnX},
    {"[Y]", TkvPointsDataSet::fnY},               {"[LENGTH]", TkvPointsDataSet::fnLength},
    {"[AZIMUTH]", TkvPointsDataSet::fnAzimuth},   {"[TO_POINT]", TkvPointsDataSet::fnToPoint},
};

} // namespace

TKvExcelReportCoords::TKvExcelReportCoords() : Points(std::make_unique<TkvPointsDataSet>()) {}

TKvExcelReportCoords::~TKvExcelReportCoords() = default;

void TKvExcelReportCoords::Prepare()
{
    forms::Variant value;
    GetParam(pkPath, QString::fromLatin1(ppReportTemplateExcelCoords), value);
    TemplateFile = KvParamText(value);
    value = forms::Variant();
    GetParam(pkLot, QStringLiteral("ADDRESS"), value);
    QString address = KvParamText(value);
    if (KvTrimBlanks(address).isEmpty())
        address = KvNoAddressFolder;
    AddressText = address;
    MakeFileNameSafe(address);
    OutputFile = KvPrepareReportFolder(address) + QStringLiteral("Координаты - ") + address;
    std::unique_ptr<gis::Entity> lot;
    GetObject(QString::fromLatin1(MapObjectLot), lot);
    Points->LoadFromEntity(lot.get());
}

void TKvExcelReportCoords::Execute()
{
    KvRunOfficeSteps(m_server, m_output, {[this] { OpenDocument(); }, [this] { Fill(); }, [this] { Show(); }});
}

void TKvExcelReportCoords::OpenDocument()
{
    Excel = KvOfficeServers().createCalcServer();
    m_server = Excel.get();
    m_output.SetFileName(OutputFile + KvExcelExtension);
    m_output.Open(*Excel, TemplateFile);
}

void TKvExcelReportCoords::Fill()
{
    Excel->replaceAll(QStringLiteral("[ADDRESS]"), AddressText);
    for (const Column& column : columns)
        FillColumn(QString::fromLatin1(column.Placeholder), column.Field);
}

void TKvExcelReportCoords::FillColumn(const QString& Placeholder, int Field)
{
    const std::optional<office::CellPosition> cell = Excel->find(Placeholder);
    if (!cell)
        return;
    QStringList texts;
    const int records = int(Points->Rows().size()) - 1;
    texts.reserve(records);
    for (int row = 1; row <= records; ++row)
        texts << Points->GetRowField(row, Field);
    Excel->setColumnTexts(cell->row, cell->column, texts);
}

void TKvExcelReportCoords::Show()
{
    KvShowDocument(*Excel);
}

std::unique_ptr<TKvBaseReport> TKvExcelReportCoordsBuilder::CreateReport()
{
    return std::make_unique<TKvExcelReportCoords>();
}

QString TKvExcelReportCoordsBuilder::GetCaption() const { return QStringLiteral("Координаты участка"); }
