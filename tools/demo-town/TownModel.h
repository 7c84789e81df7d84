#pragma once
// The demo town as plain data: border, districts, streets, cadastral blocks, lots with their
// semantic records and owners, and the two map-sheet grids. Built deterministically from
// TownOptions; written into a database by TownWriter.
#include "tools/demo-town/TownGeometry.h"
#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

namespace demotown {

struct TownOptions {
    int lots = 400;
    std::uint64_t seed = 20040517;
};

struct District {
    int id = 0;          // REGIONS.ID
    int recordNumber = 0; // record of its area in the layer of districts (REGIONS.UID)
    QString name;
    QString genitive;
    Ring outline;
};

struct Village {
    int id = 0;
    QString name;
};

struct Street {
    int id = 0;
    int recordNumber = 0; // record of its line in the layer of streets (STREETS.UID)
    int districtId = 0;
    int villageId = 0;    // 0: the street belongs to no settlement
    int markingId = 0;
    QString marking;      // "ул."
    QString name;         // "Ленина"
    int postIndex = 0;
    QString federalCode;
    int registryNumber = 0;
    std::vector<Point> line;
    // "ул. Ленина", or "пос. Берёзовка, ул. Садовая" in a settlement.
    QString addressPrefix;
};

struct Block {
    int id = 0;
    QString name;         // "74:36:0102005"
    Ring outline;         // closed: the last vertex repeats the first
};

struct Contour {
    Ring points;          // a contour stored closed repeats its first vertex at the end
    bool positive = true; // false: a hole, its area is subtracted
};

struct Owner {
    int id = 0;
    QString name;
    QString document;
};

struct LotRecord {
    QString address;
    QDate date;
    QString number;
    int districtId = 0;
    QString districtName;
    double area = 0;
    QString executor;
    QString nomenclature;
    QString docs;
    QString neighbours;
    QString pz;
    QString info;
    QString blockName;
    QString cadastralNumber;
    QString target;
    QString customer;
};

struct Lot {
    int id = 0;
    int blockId = 0;
    std::vector<Contour> contours;
    std::vector<int> contourIds; // LOTS_CONTOURS.ID, one per contour, ascending
    bool hasRecord = true;       // false: the lot card was never confirmed
    LotRecord record;
    std::vector<Owner> owners;

    // All vertices in one sequence and the start of every contour, as the lot's polygon
    // holds them: an empty parts list for one contour.
    std::vector<Point> points() const;
    std::vector<int> parts() const;
    // The contours as rings without a repeated closing vertex.
    std::vector<Ring> rings() const;
};

struct Sheet {
    QString name;
    Box frame;
};

struct Town {
    Ring border;
    std::vector<District> districts;
    std::vector<Village> villages;
    std::vector<Street> streets;
    std::vector<Block> blocks;
    std::vector<Lot> lots;
    std::vector<Sheet> sheets500;   // record order: rows from the north, each from the west
    std::vector<Sheet> sheets2000;
};

// Throws std::invalid_argument for a lot count below 0 or a town too large for the sheet grid.
Town buildTown(const TownOptions& options);
// The town around given parcels (each its outer ring first, then its holes): streets and
// blocks cover them, the parcels become the lots in their order. Throws
// std::invalid_argument when there are none or they lie outside the sheet grid.
Town buildTownOnParcels(const std::vector<std::vector<Ring>>& parcels, std::uint64_t seed = TownOptions{}.seed);

// The area of a lot: its positive contours added, its holes subtracted, to 3 decimals.
double lotArea(const Lot& lot);

// The 1:500 sheets the lot meets (touching counts), in record order, joined with ", ".
QString nomenclatureOf(const std::vector<Ring>& rings, const std::vector<Sheet>& sheets500);

} // namespace demotown
