#include "ui/uKvReportValues.h"
#include "app/uKvModuleSettings.h"
#include "data/uKvLotRows.h"
#include "data/uKvModuleLots.h"
#include "data/uKvSql.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "kit/gis/Entity.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvEzScene.h"
#include "map/uKvLayerNames.h"
#include "reports/uKvParams.h"
#include <QStringList>

namespace {


// pkPath: the templates folder as stored, followed directly by the file name.
struct TemplateFile {
    const char* name;
    const char* file;
};
// The file names hold Cyrillic letters, so getPathParam decodes them with fromUtf8; the section,
// key and column literals are ASCII and can go through Latin-1.
const TemplateFile templateFiles[] = {
    {ppReportTemplateFolder, "Дело.doc"},
    {ppReportTemplateLotDescription, "Описание.doc"},
    {ppReportTemplateReceipts, "Расписки_Извещения.doc"},
    {ppReportTemplateLotForm11, "Форма11.doc"},
    {ppReportTemplateExcelCoords, "Координаты.xls"},
};

// Names answered by a stored settings value, unchanged.
struct StoredValue {
    TKvParamKind kind;
    const char* name;
    const char* section;
    const char* key;
};
// A row matches on kind and name together: FIRM_NAME asked for as pkLot is not answered from here.
const StoredValue storedValues[] = {
    {pkPath, ppLotMapObjectReportTemplateDir, "REPORTS", "TMPL_DIR"},
    {pkPath, ppReportsPath, "COMMON", "REPORT_PATH"},
    {pkCommon, "FIRM_NAME", "FIRM", "NAME"},
    {pkCommon, "FIRM_ADDRESS", "FIRM", "FIRM_ADDRESS"},
    {pkCommon, "FIRM_BOSS_POST", "FIRM", "BOSS_POST"},
    {pkCommon, "FIRM_BOSS_NAME", "FIRM", "BOSS_NAME"},
};

// pkLot names answered by the LOTS_SEMANTIC column of the same name.
const char* const semanticColumns[] = {
    "ADDRESS", "AREA", "CUSTOMER", "DOCS", "EXECUTOR", "KADASTR_PLAN_NUMBER", "LOT_DATE", "LOT_KADASTR_NUMBER",
    "LOT_NUMBER", "NEIGHBOURS", "NOMENCLATURE", "PZ", "REGION_NAME", "TARGET",
};

// The district names of the lot by the name of REGIONS' column, when the map has districts.
struct District {
    const char* name;
    TKvDistrictName column;
};
const District districts[] = {
    {"REGION", TKvDistrictName::Name},
    {"REGION_1", TKvDistrictName::Name1},
};

const char* const kWares = "теодолит ______________, рулетка ___________________";

// The comparison is exact, case included, and reads the literal as Latin-1, so a table name with
// Cyrillic letters would not match.
bool is(const QString& Name, const char* Literal) { return Name == QLatin1String(Literal); }

void getPathParam(const TKvReportSources& Sources, const QString& Name, forms::Variant& Value)
{
    for (const TemplateFile& t : templateFiles)
        if (is(Name, t.name)) {
            // Folder and file are joined without a separator, so the stored folder has to end in
            // one: "C:\T\" gives "C:\T\Форма11.doc", but "C:\T" gives "C:\TФорма11.doc".
            const QString folder = Sources.Settings->ReadValue(QStringLiteral("REPORTS"), QStringLiteral("TMPL_DIR")).toString();
            Value = folder + QString::fromUtf8(t.file);
            return;
        }
}

void getLotParam(const TKvReportSources& Sources, const QString& Name, forms::Variant& Value)
{
    if (is(Name, lpLotId)) {
        Value = KvCurrentLotID(Sources);
        return;
    }
    if (is(Name, "WARES")) {
        Value = QString::fromUtf8(kWares);
        return;
    }
    if (!Sources.Lots)
        return;
    for (const char* column : semanticColumns)
        if (is(Name, column)) {
            Value = Sources.Lots->LotValue(KvCurrentLotID(Sources), Name);
            return;
        }
    for (const District& district : districts)
        if (is(Name, district.name)) {
            const int lotID = KvCurrentLotID(Sources);
            if (Sources.HasRegions)
                Value = KvReadLotDistrict(lotID, district.column);
            else
                Value = Sources.Lots->LotValue(lotID, QStringLiteral("REGION_NAME"));
            return;
        }
}

} // namespace

int KvCurrentLotID(const TKvReportSources& Sources)
{
    if (!Sources.CurrentLot || !Sources.GIS)
        return -1;
    const gis::Layer* lots = Sources.GIS->layerByName(KvLayer::Lots);
    const gis::Entity* entity = lots ? lots->entityAt(Sources.CurrentLot->ID) : nullptr;
    return entity ? entity->id() : -1;
}

void KvGetReportParam(const TKvReportSources& Sources, TKvParamKind Kind, const QString& Name, forms::Variant& Value)
{
    // A hit returns before the switch and keeps the value's state. Without Settings a name such as
    // FIRM_NAME passes through the switch unanswered.
    if (Sources.Settings)
        for (const StoredValue& stored : storedValues)
            if (stored.kind == Kind && is(Name, stored.name)) {
                Value = Sources.Settings->ReadValue(QString::fromLatin1(stored.section), QString::fromLatin1(stored.key));
                return;
            }
    switch (Kind) {
    case pkPath:
        if (Sources.Settings)
            getPathParam(Sources, Name, Value);
        break;
    case pkCommon:
        // Day and month are padded to two digits: day 5 of month 3 starts with "05.03.".
        if (is(Name, "DATE"))
            Value = (Sources.Today.isValid() ? Sources.Today : QDate::currentDate()).toString(QStringLiteral("dd.MM.yyyy"));
        break;
    case pkLot:
        getLotParam(Sources, Name, Value);
        break;
    }
}

void KvGetReportObject(const TKvReportSources& Sources, const QString& Name, std::unique_ptr<gis::Entity>& Entity)
{
    Entity.reset();
    if (!Sources.CurrentLot)
        return;
    if (is(Name, MapObjectLot)) {
        Entity = Sources.CurrentLot->CopyEntity();
        return;
    }
    if (!is(Name, MapObjectCadastralBlock) || !Sources.Lots || !Sources.GIS)
        return;
    const QString blockName =
        Sources.Lots->LotValue(KvCurrentLotID(Sources), QStringLiteral("KADASTR_PLAN_NUMBER")).toString();
    const gis::Layer* blocks = Sources.GIS->layerByName(KvLayer::CadastralBlocks);
    if (!blocks)
        return;
    for (int n = 1; n <= blocks->recordCount(); ++n) {
        const auto* block = blocks->isLive(n) ? dynamic_cast<const TEzCadastralBlockEntity*>(blocks->entityAt(n)) : nullptr;
        if (block && block->GetBlockName() == blockName) {
            Entity = block->clone();
            return;
        }
    }
}
