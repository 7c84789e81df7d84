#pragma once
// The values and map objects the reports ask the main window for: template paths and the
// report folder from the settings, today's date and the firm details, the current lot's
// semantic fields and district, and copies of the lot's and its cadastral block's entities.
// The window passes what they come from; a name these tables do not hold leaves the value
// untouched.
#include "reports/uKvReportClasses.h"
#include <QDate>
#include <QString>
#include <memory>

class TKvEzObject;
class TKvLotsModule;
class TKvSettingsModule;

namespace gis {
class Entity;
class Map;
} // namespace gis

struct TKvReportSources {
    // REPORTS/TMPL_DIR, COMMON/REPORT_PATH and the section FIRM.
    const TKvSettingsModule* Settings = nullptr;
    // The lot's LOTS_SEMANTIC columns.
    TKvLotsModule* Lots = nullptr;
    // The layers "LOTS" and "CADASTRAL_BLOCKS".
    const gis::Map* GIS = nullptr;
    // The selected object of the lots scene: its ID is the lot's record in "LOTS"; null when
    // no lot is current.
    const TKvEzObject* CurrentLot = nullptr;
    // The map has the layer "CITYWARDS": districts come from REGIONS.
    bool HasRegions = false;
    // The day DATE gives; an invalid date stands for today.
    QDate Today;
};

// The lot's database ID: the ID of the entity of the current lot's record in "LOTS"; -1 when
// the record has no entity or there is no current lot.
int KvCurrentLotID(const TKvReportSources& Sources);

// The value provider (TKvGetParamEvent). Settings values keep their three states (a missing
// key unassigned, a key without text Null); lot columns come as the database gives them
// (Null without a value or without a semantic row); REGION and REGION_1 are the district's
// NAME and NAME_1 as text when the map has districts, else REGION_NAME. Failing queries pass
// their error on.
void KvGetReportParam(const TKvReportSources& Sources, TKvParamKind Kind, const QString& Name, forms::Variant& Value);

// The object provider (TKvGetObjectEvent): Entity is first set to none. MAP_OBJECT_LOT gives a
// copy of the current lot's entity as the lots scene holds it; MAP_OBJECT_CADASTRAL_BLOCK a
// copy of the first block of "CADASTRAL_BLOCKS", in record order, whose name equals the lot's
// KADASTR_PLAN_NUMBER exactly; other names nothing.
void KvGetReportObject(const TKvReportSources& Sources, const QString& Name, std::unique_ptr<gis::Entity>& Entity);
