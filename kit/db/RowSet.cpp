/*
 * Keeps a fetched result in flat arrays: a cell and a null flag per value and an id per row, with
 * text and blob bytes appended to a shared arena that cells point into by offset and size. A cell
 * does not record what it holds, so the column's type decides how it is written and read back.
 * reset() must come first, because a cell's position is computed from the column count; rows are
 * then added as NULLs and filled. The static date and time functions convert between Qt's values
 * and the engine's counts.
 */
#include "kit/db/RowSet.h"
#include "kit/forms/core/Errors.h"

namespace db {
namespace {

// Day 0 of the engine's dates is 17 November 1858.
constexpr qint64 kIscDateJulianBase = 2400001;

} // namespace

// The platform's day 0, the date part of a time of day.
const QDate kPlatformDayZero(1899, 12, 30);

void RowSet::reset(std::vector<Column> columns, Charset charset)
{
    m_columns = std::move(columns);
    m_charset = charset;
    // Old rows must go, because their cells were laid out for the previous column count and would
    // be addressed wrongly with the new one.
    clear();
}

// m_nextId is not restarted, so an id taken before the clear is not reused for the first rows
// loaded after it.
void RowSet::clear()
{
    m_rowCount = 0;
    m_cells.clear();
    m_nulls.clear();
    m_ids.clear();
    m_arena.clear();
}

int RowSet::rowOfId(quint32 id) const
{
    // The search is linear because insertRow() can put a newer, higher id between older ones,
    // which leaves the ids unsorted.
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id)
            return int(i);
    return -1;
}

void RowSet::reserveRows(int rows)
{
    m_cells.reserve(size_t(rows) * m_columns.size());
    m_nulls.reserve(size_t(rows) * m_columns.size());
    m_ids.reserve(size_t(rows));
}

void RowSet::appendRow()
{
    m_cells.resize(m_cells.size() + m_columns.size(), Cell{0});
    // Flag 1 marks the new cells NULL; put() resets it when a value is stored.
    m_nulls.resize(m_nulls.size() + m_columns.size(), 1);
    m_ids.push_back(m_nextId++);
    ++m_rowCount;
}

// row may equal the row count, which adds at the end. With three columns, row 2 starts at cell 6.
// Cells, flags and ids must shift together, or values would end up under another row's id.
void RowSet::insertRow(int row)
{
    const auto at = std::ptrdiff_t(size_t(row) * m_columns.size());
    m_cells.insert(m_cells.begin() + at, m_columns.size(), Cell{0});
    m_nulls.insert(m_nulls.begin() + at, m_columns.size(), 1);
    m_ids.insert(m_ids.begin() + row, m_nextId++);
    ++m_rowCount;
}

// The row's text and blob bytes stay in the arena, so the offsets held by other rows remain right.
void RowSet::removeRow(int row)
{
    const auto at = std::ptrdiff_t(size_t(row) * m_columns.size());
    const auto n = std::ptrdiff_t(m_columns.size());
    m_cells.erase(m_cells.begin() + at, m_cells.begin() + at + n);
    m_nulls.erase(m_nulls.begin() + at, m_nulls.begin() + at + n);
    m_ids.erase(m_ids.begin() + row);
    --m_rowCount;
}

void RowSet::setBytes(int row, int column, const char* data, qsizetype size)
{
    // Offsets and sizes are 32-bit, which limits the arena to 4294967295 bytes. Testing before
    // put() leaves the cell and its null flag unchanged when this throws.
    if (qsizetype(m_arena.size()) + size > qsizetype(0xFFFFFFFFu))
        throw forms::DataSetError(QStringLiteral("Слишком большой набор данных"));
    Cell& cell = put(row, column);
    cell.s.offset = quint32(m_arena.size());
    cell.s.size = quint32(size);
    // A replaced value is appended again; its old bytes stay unused until clear().
    m_arena.append(data, size);
}

QByteArray RowSet::bytes(int row, int column) const
{
    const Cell& cell = m_cells[index(row, column)];
    return m_arena.mid(cell.s.offset, cell.s.size);
}

QString RowSet::text(int row, int column) const
{
    const Cell& cell = m_cells[index(row, column)];
    return m_charset.decode(m_arena.constData() + cell.s.offset, cell.s.size);
}

// 1 January 1970 is Julian day 2440588 and is stored as 40587; dates before day 0 become negative.
qint64 RowSet::encodeDate(QDate date) { return date.toJulianDay() - kIscDateJulianBase; }
QDate RowSet::decodeDate(qint64 iscDate) { return QDate::fromJulianDay(iscDate + kIscDateJulianBase); }
// The engine counts time in units of 1/10000 s.
qint64 RowSet::encodeTime(QTime time) { return qint64(time.msecsSinceStartOfDay()) * 10; }
// The division drops anything finer than a millisecond: 15007 units become 1500 ms, which is
// 00:00:01.500.
QTime RowSet::decodeTime(qint64 iscTime) { return QTime::fromMSecsSinceStartOfDay(int(iscTime / 10)); }

QDate RowSet::date(int row, int column) const
{
    const qint64 v = integer(row, column);
    // A DateTime cell has the day in its upper 32 bits and the time in the lower ones; a Date cell
    // is the day number alone.
    return decodeDate(m_columns[size_t(column)].type == FieldType::DateTime ? (v >> 32) : v);
}

QTime RowSet::time(int row, int column) const
{
    const qint64 v = integer(row, column);
    return decodeTime(m_columns[size_t(column)].type == FieldType::DateTime ? (v & 0xFFFFFFFF) : v);
}

QDateTime RowSet::dateTime(int row, int column) const
{
    const qint64 v = integer(row, column);
    // Without this case, day 40587 in a Date cell would be split into day 0 and a time of about
    // four seconds.
    if (m_columns[size_t(column)].type == FieldType::Date)
        return QDateTime(decodeDate(v), QTime(0, 0));
    return QDateTime(decodeDate(v >> 32), decodeTime(v & 0xFFFFFFFF));
}

Value RowSet::value(int row, int column) const
{
    // The flag has to be tested first, since setNull() leaves the cell's previous contents in
    // place.
    if (isNull(row, column))
        return {};
    switch (m_columns[size_t(column)].type) {
    case FieldType::SmallInt:
    case FieldType::Integer: return Value::fromInt(int(integer(row, column)));
    case FieldType::LargeInt: return Value::fromInt64(integer(row, column));
    case FieldType::Boolean: return Value::fromBool(integer(row, column) != 0);
    case FieldType::Float: return Value::fromDouble(real(row, column));
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo: return Value::fromString(text(row, column));
    case FieldType::Blob:
    case FieldType::Unknown: return Value::fromBytes(bytes(row, column));
    case FieldType::Date: return Value::fromDate(date(row, column));
    case FieldType::Time: return Value::fromTime(time(row, column));
    case FieldType::DateTime: return Value::fromDateTime(dateTime(row, column));
    }
    return {};
}

forms::Variant RowSet::variant(int row, int column) const
{
    if (isNull(row, column))
        return forms::Variant::null();
    switch (m_columns[size_t(column)].type) {
    case FieldType::SmallInt:
    case FieldType::Integer: return forms::Variant(int(integer(row, column)));
    case FieldType::LargeInt: return forms::Variant(integer(row, column));
    case FieldType::Boolean: return forms::Variant(integer(row, column) != 0);
    case FieldType::Float: return forms::Variant(real(row, column));
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo: return forms::Variant(text(row, column));
    case FieldType::Blob:
    case FieldType::Unknown: return forms::Variant::fromBytes(bytes(row, column));
    case FieldType::Date: return forms::Variant(date(row, column));
    // A time of day goes out as a date-time on the platform's day 0, unlike value(), which returns
    // a plain time.
    case FieldType::Time: return forms::Variant(QDateTime(kPlatformDayZero, time(row, column)));
    case FieldType::DateTime: return forms::Variant(dateTime(row, column));
    }
    return forms::Variant::null();
}

void RowSet::setValue(int row, int column, const Value& v)
{
    if (v.isNull()) {
        setNull(row, column);
        return;
    }
    // Each conversion runs before the setter touches the cell, so a value that cannot be converted
    // leaves the old content.
    switch (m_columns[size_t(column)].type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: setInteger(row, column, v.toInt64()); break;
    case FieldType::Boolean: setInteger(row, column, v.toBool() ? 1 : 0); break;
    case FieldType::Float: setReal(row, column, v.toDouble()); break;
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo: {
        // Bytes are taken as already encoded in the row set's charset; other kinds are turned into
        // text and encoded, as text() will decode them later.
        const QByteArray encoded = v.kind() == Value::Kind::Bytes ? v.toBytes() : m_charset.encode(v.toString());
        setBytes(row, column, encoded.constData(), encoded.size());
        break;
    }
    case FieldType::Blob:
    case FieldType::Unknown: {
        const QByteArray raw = v.kind() == Value::Kind::Bytes ? v.toBytes() : m_charset.encode(v.toString());
        setBytes(row, column, raw.constData(), raw.size());
        break;
    }
    case FieldType::Date: setDateRaw(row, column, encodeDate(v.toDate())); break;
    case FieldType::Time: setInteger(row, column, encodeTime(v.toTime())); break;
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        // A whole day is at most 863999990 units, so the time fits in the lower half and cannot
        // disturb the day.
        setInteger(row, column, (encodeDate(dt.date()) << 32) | encodeTime(dt.time()));
        break;
    }
    }
}

} // namespace db
