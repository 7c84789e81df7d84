#pragma once
// The byte forms of a file layer's six files (FORMAT.md): EZD records, EZX index, EPJ
// properties and the DBF table. Pure functions over bytes; FileLayer does the file work.
#include "kit/gis/Geometry.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace gis::layerfiles {

constexpr char EzdMagic[8] = {'K', 'V', 'E', 'Z', 'D', '1', '\0', '\0'};
constexpr char EzxMagic[8] = {'K', 'V', 'E', 'Z', 'X', '1', '\0', '\0'};
constexpr std::uint8_t DeletedFlag = 1;
constexpr int EzdRecordHeader = 9;     // uint8 flags, int32 kind, int32 length
constexpr int EzxEntrySize = 49;       // int64 offset, int32 length, int32 kind, uint8 flags, 4 doubles

struct StoredRecord {
    std::uint8_t flags = 0;
    std::int32_t kind = 0;
    QByteArray bytes;      // the entity stream
    Box extent;            // for the index file
};

// Whole EZD contents; offsets receives each record header's offset.
QByteArray writeEzd(const std::vector<StoredRecord>& records, std::vector<std::int64_t>* offsets = nullptr);
// Zero-length bytes are an empty layer; damaged contents throw LayerError naming fileName.
std::vector<StoredRecord> readEzd(const QByteArray& bytes, const QString& fileName);

struct IndexEntry {
    std::int64_t offset = 0;
    std::int32_t length = 0;
    std::int32_t kind = 0;
    std::uint8_t flags = 0;
    Box extent;
};
QByteArray writeEzx(const std::vector<StoredRecord>& records, const std::vector<std::int64_t>& offsets);
// The entries when the index is well-formed and matches the data records exactly;
// nullopt when it is missing, empty, damaged or inconsistent (it is then rebuilt).
std::optional<std::vector<IndexEntry>> readEzx(const QByteArray& bytes, const std::vector<StoredRecord>& records);

struct Properties {
    QString name;
    bool visible = true;
};
QByteArray writeEpj(const Properties& properties);
// Missing or unreadable keys keep their defaults.
Properties readEpj(const QByteArray& bytes, const Properties& defaults);

// A dBase III table with one numeric field UID (N 10) holding the record number; deleted
// records carry the deletion mark.
QByteArray writeDbf(const std::vector<StoredRecord>& records);

} // namespace gis::layerfiles
