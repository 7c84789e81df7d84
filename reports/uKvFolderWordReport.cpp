#include "reports/uKvFolderWordReport.h"
#include "app/uKvCommon.h"
#include "reports/uKvParams.h"

void TKvFolderWordReport::PrepareFor(const char* TemplateKey, const QString& FilePrefix)
{
    TemplateFile = GetTextParam(pkPath, QString::fromLatin1(TemplateKey));
    QString address = GetTextParam(pkLot, QStringLiteral("ADDRESS"));
    if (address.isEmpty())
        address = KvNoAddressFolder;
    MakeFileNameSafe(address);
    OutputFile = KvPrepareReportFolder(address) + FilePrefix + address;
}

void TKvFolderWordReport::Prepare() { PrepareFor(ppReportTemplateFolder, QStringLiteral("Координаты - ")); }

void TKvLotDescriptionWordReport::Prepare()
{
    PrepareFor(ppReportTemplateLotDescription, QStringLiteral("Описание участка - "));
}

void TKvForm11WordReport::Prepare() { PrepareFor(ppReportTemplateLotForm11, QStringLiteral("ЕГРЗ. Ф.1.1. - ")); }

void TKvFolderWordReport::Fill()
{
    std::vector<office::Replacement> values;
    KvForEachTemplateParam([&](TKvParamKind kind, const QString& name) {
        QString value = GetTextParam(kind, name);
        value.remove(QLatin1Char('\n'));
        values.push_back({ParamPlaceholder(name), value});
    });
    ReplacePlaceholders(values);
}

QString TKvFolderWordReport::GetTextParam(TKvParamKind Kind, const QString& Name)
{
    forms::Variant value;
    GetParam(Kind, Name, value);
    return KvTrimBlanks(KvParamText(value));
}

std::unique_ptr<TKvBaseReport> TKvFolderWordReportBuilder::CreateReport()
{
    return std::make_unique<TKvFolderWordReport>();
}

QString TKvFolderWordReportBuilder::GetCaption() const { return QStringLiteral("Землеустроительное дело"); }

std::unique_ptr<TKvBaseReport> TKvLotDescriptionWordReportBuilder::CreateReport()
{
    return std::make_unique<TKvLotDescriptionWordReport>();
}

QString TKvLotDescriptionWordReportBuilder::GetCaption() const
{
    return QStringLiteral("Описание земельного участка (Титульный лист)");
}

std::unique_ptr<TKvBaseReport> TKvForm11WordReportBuilder::CreateReport()
{
    return std::make_unique<TKvForm11WordReport>();
}

QString TKvForm11WordReportBuilder::GetCaption() const { return QStringLiteral("ЕГРЗ. Форма 1.1"); }
