/*
 * Converts a layer's records and properties to the byte layouts of its data, index, properties and
 * table files, and parses the first three back. The data file is the authority: readEzd throws
 * when its contents are broken, while readEzx returns entries only if they agree with records
 * already read from it. writeEzx needs the offsets that writeEzd collected for the same records,
 * so writeEzd runs first. No state is kept between calls.
 */
#include "kit/gis/LayerFiles.h"
#include "kit/gis/ByteStream.h"
#include "kit/gis/Errors.h"
#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <limits>
#include <cstring>

namespace gis::layerfiles {

QByteArray writeEzd(const std::vector<StoredRecord>& records, std::vector<std::int64_t>* offsets)
{
    ByteWriter w;
    w.writeBytes(QByteArray(EzdMagic, 8));
    if (offsets)
        offsets->clear();
    for (const StoredRecord& r : records) {
        // The size before the header is written is the record's offset from the file start, magic
        // included. The first record lies at 8; if it holds 5 bytes, the second lies at 8 + 9 + 5
        // = 22.
        if (offsets)
            offsets->push_back(w.size());
        w.writeUInt8(r.flags);
        w.writeInt32(r.kind);
        w.writeBlock(r.bytes);
    }
    return w.take();
}

std::vector<StoredRecord> readEzd(const QByteArray& bytes, const QString& fileName)
{
    std::vector<StoredRecord> records;
    if (bytes.isEmpty())
        return records;
    if (bytes.size() < 8 || std::memcmp(bytes.constData(), EzdMagic, 8) != 0)
        throw LayerError(QStringLiteral("%1 is not a layer data file").arg(fileName));
    ByteReader r(bytes.constData() + 8, bytes.size() - 8);
    try {
        while (!r.atEnd()) {
            StoredRecord rec;
            rec.flags = r.readUInt8();
            rec.kind = r.readInt32();
            rec.bytes = r.readBlock();
            records.push_back(std::move(rec));
        }
    } catch (const StreamError&) {
        // Only complete records were pushed, so size() + 1 is the one-based number of the broken
        // one. The reader starts behind the magic, hence the 8 added to its position.
        throw LayerError(QStringLiteral("%1 is damaged: record %2 at byte %3 is incomplete")
                             .arg(fileName).arg(records.size() + 1).arg(r.position() + 8));
    }
    return records;
}

QByteArray writeEzx(const std::vector<StoredRecord>& records, const std::vector<std::int64_t>& offsets)
{
    ByteWriter w;
    w.writeBytes(QByteArray(EzxMagic, 8));
    w.writeInt32(std::int32_t(records.size()));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const StoredRecord& r = records[i];
        w.writeInt64(offsets.at(i));
        w.writeInt32(std::int32_t(r.bytes.size()));
        w.writeInt32(r.kind);
        w.writeUInt8(r.flags);
        // An empty extent is written as four NaNs.
        const bool empty = r.extent.isEmpty();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        w.writeDouble(empty ? nan : r.extent.x1);
        w.writeDouble(empty ? nan : r.extent.y1);
        w.writeDouble(empty ? nan : r.extent.x2);
        w.writeDouble(empty ? nan : r.extent.y2);
    }
    return w.take();
}

std::optional<std::vector<IndexEntry>> readEzx(const QByteArray& bytes, const std::vector<StoredRecord>& records)
{
    if (bytes.size() < 12 || std::memcmp(bytes.constData(), EzxMagic, 8) != 0)
        return std::nullopt;
    ByteReader r(bytes.constData() + 8, bytes.size() - 8);
    try {
        const int count = r.readCount(EzxEntrySize, "index entry");
        if (std::size_t(count) != records.size())
            return std::nullopt;
        std::vector<IndexEntry> entries(static_cast<std::size_t>(count));
        // Recomputes each offset from the data records, so an index that belongs to other data is
        // refused at the first entry that differs. Extents are not compared, because readEzd does
        // not fill them in.
        std::int64_t expected = 8;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            IndexEntry& e = entries[i];
            e.offset = r.readInt64();
            e.length = r.readInt32();
            e.kind = r.readInt32();
            e.flags = r.readUInt8();
            // The declarators are initialized one after another, so the reads follow file order;
            // as arguments of a single call their order would be unspecified.
            const double x1 = r.readDouble(), y1 = r.readDouble(), x2 = r.readDouble(), y2 = r.readDouble();
            e.extent = Box(x1, y1, x2, y2);
            if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2))
                e.extent = Box();
            const StoredRecord& rec = records[i];
            if (e.offset != expected || e.length != rec.bytes.size() || e.kind != rec.kind || e.flags != rec.flags)
                return std::nullopt;
            expected += EzdRecordHeader + rec.bytes.size();
        }
        return entries;
    } catch (const StreamError&) {
        return std::nullopt;
    }
}

QByteArray writeEpj(const Properties& properties)
{
    QString text;
    text += QStringLiteral("name=%1\n").arg(properties.name);
    text += QStringLiteral("version=1\n");
    text += QStringLiteral("units=Meter\n");
    text += QStringLiteral("visible=%1\n").arg(properties.visible ? 1 : 0);
    return text.toUtf8();
}

Properties readEpj(const QByteArray& bytes, const Properties& defaults)
{
    Properties p = defaults;
    const QStringList lines = QString::fromUtf8(bytes).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        // Drops lines without "=" and lines that begin with it. Only the first "=" splits, so
        // "name=a=b" gives the name "a=b".
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Other keys, such as the version and units from writeEpj, are ignored. A visible value
        // other than 0 or 1 leaves the default in place.
        if (key == QLatin1String("name"))
            p.name = value;
        else if (key == QLatin1String("visible") && (value == QLatin1String("0") || value == QLatin1String("1")))
            p.visible = value == QLatin1String("1");
    }
    return p;
}

QByteArray writeDbf(const std::vector<StoredRecord>& records)
{
    constexpr int fieldLength = 10;
    // File header, one field descriptor and the 0x0D terminator make 65 bytes; a row is the
    // deletion mark plus ten characters. Three records thus give 65 + 33 + 1 = 99 bytes, the last
    // one being the end mark.
    constexpr int headerLength = 32 + 32 + 1;
    constexpr int recordLength = 1 + fieldLength;
    QByteArray out(headerLength, '\0');
    const QDate today = QDate::currentDate();
    out[0] = char(0x03);
    out[1] = char(today.year() - 1900);
    out[2] = char(today.month());
    out[3] = char(today.day());
    const std::uint32_t count = std::uint32_t(records.size());
    std::memcpy(out.data() + 4, &count, 4);
    const std::uint16_t hl = headerLength, rl = recordLength;
    std::memcpy(out.data() + 8, &hl, 2);
    std::memcpy(out.data() + 10, &rl, 2);
    out[29] = char(0xC9);   // language driver: Russian Windows (code page 1251)
    // Field descriptor: name (11 bytes), type, 4 reserved, length, decimals, 14 reserved.
    std::memcpy(out.data() + 32, "UID", 3);
    out[32 + 11] = 'N';
    out[32 + 16] = char(fieldLength);
    out[32 + 17] = 0;
    out[64] = char(0x0D);
    out.reserve(headerLength + recordLength * qsizetype(records.size()) + 1);
    for (std::size_t i = 0; i < records.size(); ++i) {
        out.append((records[i].flags & DeletedFlag) ? '*' : ' ');
        // Deleted records are numbered too, so row and record numbers stay equal. Padding turns 7
        // into nine spaces and a 7, which keeps the row at its fixed length.
        out.append(QByteArray::number(qulonglong(i + 1)).rightJustified(fieldLength, ' ', true));
    }
    out.append(char(0x1A));
    return out;
}

} // namespace gis::layerfiles
