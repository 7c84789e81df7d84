#pragma once
// The report parameter names with the captions the operator sees, and the other names that
// reports ask their host for. In templates a parameter is written "[" + name + "]".
#include "reports/uKvReportClasses.h"
#include <QString>
#include <array>
#include <map>

struct TKvParam {
    const char* Name;    // upper case, compared exactly
    const char* Caption; // UTF-8

    QString name() const { return QString::fromLatin1(Name); }
    QString caption() const { return QString::fromUtf8(Caption); }
};

// Kind pkCommon.
inline constexpr std::array<TKvParam, 5> CommonParams{{
    {"DATE", "Текущая дата"},
    {"FIRM_NAME", "Название организации"},
    {"FIRM_ADDRESS", "Адрес организации"},
    {"FIRM_BOSS_NAME", "Ф.И.О. руководителя организации"},
    {"FIRM_BOSS_POST", "Должность руководителя организации"},
}};

// Kind pkLot. REGION and REGION_NAME share the caption "Район".
inline constexpr std::array<TKvParam, 17> LotParams{{
    {"ADDRESS", "Адрес"},
    {"AREA", "Площадь"},
    {"CUSTOMER", "Заказчик"},
    {"DOCS", "Документы"},
    {"EXECUTOR", "Геодезист"},
    {"KADASTR_PLAN_NUMBER", "Номер кадастрового квартала"},
    {"LOT_DATE", "Дата"},
    {"LOT_KADASTR_NUMBER", "Кадастровый номер"},
    {"LOT_NUMBER", "Номер участка"},
    {"NEIGHBOURS", "Смежные землепользователи"},
    {"NOMENCLATURE", "Номенклатура"},
    {"PZ", "Ближайшие ПЗ"},
    {"REGION", "Район"},
    {"REGION_1", "Район (род.падеж)"},
    {"REGION_NAME", "Район"},
    {"TARGET", "Целевое назначение"},
    {"WARES", "Приборы"},
}};

// The owner fields of the receipts report.
inline constexpr std::array<const char*, 2> OwnerParams{"NAME", "DOCUMENT"};

// Names of kind pkPath.
inline constexpr const char* ppReportTemplateFolder = "REPORT_TEMPLATE_FOLDER";
inline constexpr const char* ppReportTemplateLotDescription = "REPORT_TEMPLATE_LOT_DECSRIPTION"; // spelled so
inline constexpr const char* ppReportTemplateReceipts = "REPORT_TEMPLATE_RECEIPTS";
inline constexpr const char* ppReportTemplateLotForm11 = "REPORT_TEMPLATE_LOT_FORM11";
inline constexpr const char* ppReportTemplateExcelCoords = "REPORT_TEMPLATE_EXCEL_COORDS";
inline constexpr const char* ppLotMapObjectReportTemplateDir = "LOTMAPOBJECTREPORT_TEMPLATE_DIR";
inline constexpr const char* ppReportsPath = "REPORTS_PATH";
// Kind pkLot, outside LotParams: the lot's ID (an integer).
inline constexpr const char* lpLotId = "LOT_ID";

// Map objects a report asks for.
inline constexpr const char* MapObjectLot = "MAP_OBJECT_LOT";
inline constexpr const char* MapObjectCadastralBlock = "MAP_OBJECT_CADASTRAL_BLOCK";

// "[" + Name + "]".
QString ParamPlaceholder(const QString& Name);

// Text with every placeholder of the map (placeholder → value) put in in one pass over Text
// as given, so each value goes in exactly, whatever placeholders it holds.
QString FillPlaceholdersOnce(const QString& Text, const std::map<QString, QString>& Values);

// The row whose caption equals Caption exactly, CommonParams first (Kind := pkCommon), then
// LotParams (Kind := pkLot); the first equal row wins. -1, Kind untouched, when none.
int FindParamByCaption(const QString& Caption, TKvParamKind& Kind);
