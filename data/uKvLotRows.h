#pragma once
// Reads and writes of single lot and street rows, each in a unit of work of its own.
#include <QString>
#include <optional>

// The lot's row as the property list shows it, in its field order.
struct TKvLotSummary {
    QString Address, Area, Executor, Date, Number;
};

std::optional<TKvLotSummary> KvReadLotSummary(int LotID);

// Deletes the sign row of contour Index (from 0) of the lot: the Index-th LOTS_CONTOURS row
// of the lot in ascending ID order, so the later contours keep their own signs. Nothing
// happens when the lot has no such row.
void KvDeleteContourSign(int LotID, int Index);

// Which of REGIONS' names a district is read by.
enum class TKvDistrictName { Name, Name1 };

// The name of the lot's district (REGIONS.NAME or NAME_1 through LOTS_SEMANTIC.REGION_ID), read
// on the semantic connection; empty without a district or for Null.
QString KvReadLotDistrict(int LotID, TKvDistrictName Column);

// The street whose map record is UID.
struct TKvStreetRow {
    int ID = 0;
    QString MarkingName, Name;
};

std::optional<TKvStreetRow> KvReadStreetRow(int UID);
