/*
 * Runs one SQL statement through the Firebird client interface and converts between Value or
 * RowSet objects and the engine's raw message buffers. prepare records the described parameters
 * and the result columns; bind picks a wire type for each value, rebuilds the input message if the
 * layout changed, and writes the values into m_inBuffer. execute or fetchAll then sends that
 * buffer and decodes m_outBuffer through readRow. A statement with parameters needs prepare, bind
 * and run in that order, on one transaction when blobs are bound. After the client library has
 * shut down, engine pointers are forgotten without a call.
 */
#include "kit/db/Statement.h"
#include "kit/db/Client.h"
#include "kit/db/Database.h"
#include <cmath>
#include <cstring>

namespace db {
namespace {

using client::Library;
using client::Status;
using forms::FieldType;

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUnicodeFss = 3;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetWin1251 = 52;
// Limit in bytes, not characters, for a bound string. With a charset of four bytes per character,
// text made only of such characters can hold 8191 of them.
constexpr unsigned kMaxVarchar = 32765;
// Largest piece moved by one blob call, in both directions. It stays under the 64 KB limit of a
// single segment.
constexpr unsigned kBlobSegment = 32768;

// Fields are copied with memcpy because a plain cast of a byte pointer would rely on alignment and
// break the aliasing rules. The caller picks T to match the field's SQL type, since nothing here
// checks the size.
template <typename T> T load(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename T> void store(unsigned char* p, T v) { std::memcpy(p, &v, sizeof v); }

// Takes the pointer by reference and nulls it, so a second call does nothing.
void releaseMeta(Firebird::IMessageMetadata*& meta)
{
    if (meta && !Library::instance().isShutDown())
        meta->release();
    meta = nullptr;
}

// Divisor that turns a column's byte length into characters: a 40-byte UTF-8 column gives 10.
// Charsets without a case count as one byte per character.
int bytesPerChar(unsigned charset)
{
    switch (charset) {
    case kCharsetUtf8: return 4;
    case kCharsetUnicodeFss: return 3;
    default: return 1;
    }
}

bool isTextSqlType(unsigned type) { return type == SQL_TEXT || type == SQL_VARYING; }

// The engine sends exact decimals as integers with a negative scale, so 12.34 arrives as 1234 with
// scale -2. Such columns are reported as Float, because an integer field would lose the fraction.
// readRow makes the same split when it stores values.
forms::FieldType fieldTypeOf(unsigned sqlType, int subType, int scale)
{
    switch (sqlType) {
    case SQL_SHORT: return scale < 0 ? FieldType::Float : FieldType::SmallInt;
    case SQL_LONG: return scale < 0 ? FieldType::Float : FieldType::Integer;
    case SQL_INT64: return scale < 0 ? FieldType::Float : FieldType::LargeInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Float;
    case SQL_TEXT: return FieldType::FixedChar;
    case SQL_VARYING: return FieldType::String;
    case SQL_BLOB: return subType == 1 ? FieldType::Memo : FieldType::Blob;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::DateTime;
    case SQL_BOOLEAN: return FieldType::Boolean;
    default: return FieldType::Unknown;
    }
}

// Multiplies step by step, which stays exact in a double for the scales of a 64-bit integer. Zero
// or a negative exponent gives 1, so callers negate a negative scale first.
double powerOfTen(int exponent)
{
    double p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

// Releases a result set on every path.
struct CursorHolder {
    Firebird::IResultSet* cursor = nullptr;
    ~CursorHolder()
    {
        if (cursor && !Library::instance().isShutDown())
            cursor->release();
    }
};

} // namespace

Statement::Statement(Database& database) : m_database(database) {}

Statement::~Statement() { release(); }

// Must not throw, as the destructor and the error path of prepare call it. It may run repeatedly
// or on a partly prepared statement.
void Statement::release()
{
    releaseMeta(m_inMeta);
    releaseMeta(m_inDescribedMeta);
    releaseMeta(m_outMeta);
    if (m_statement && !Library::instance().isShutDown()) {
        // This wrapper records errors instead of throwing them, so the outcome of free is read
        // from its state.
        Firebird::CheckStatusWrapper st(Library::instance().master()->getStatus());
        // A successful free also releases the interface. Only after an error is the reference
        // still ours to drop, and releasing it in both cases would be a double release.
        m_statement->free(&st);
        if (st.getState() & Firebird::IStatus::STATE_ERRORS)
            m_statement->release();
        st.dispose();
    }
    m_statement = nullptr;
    m_described.clear();
    m_layout.clear();
    m_columns.clear();
    m_out.clear();
}

// SELECT FOR UPDATE has its own statement type but yields a cursor just the same, so both types
// count.
bool Statement::isSelect() const
{
    return m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd;
}

// Drops the previous statement first, so if the engine rejects the new text the object is left
// unprepared. A failure while reading metadata also ends in release, so no half-filled column or
// parameter lists survive.
void Statement::prepare(Firebird::ITransaction* transaction, const QString& sql)
{
    release();
    Library::instance().checkRunning();
    const QByteArray text = m_database.charset().encode(sql);
    Status st;
    m_statement = m_database.attachment()->prepare(&st, transaction, unsigned(text.size()), text.constData(),
                                                   unsigned(m_database.sqlDialect()),
                                                   Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    try {
        m_type = m_statement->getType(&st);
        // The description is kept unchanged for the statement's lifetime: slotFor consults it at
        // each bind, and rebuildInput starts its builder from it.
        m_inDescribedMeta = m_statement->getInputMetadata(&st);
        const unsigned inCount = m_inDescribedMeta->getCount(&st);
        for (unsigned i = 0; i < inCount; ++i) {
            Slot slot;
            slot.sqlType = m_inDescribedMeta->getType(&st, i);
            slot.subType = m_inDescribedMeta->getSubType(&st, i);
            slot.length = m_inDescribedMeta->getLength(&st, i);
            slot.scale = m_inDescribedMeta->getScale(&st, i);
            slot.charset = m_inDescribedMeta->getCharSet(&st, i);
            m_described.push_back(slot);
        }
        m_outMeta = m_statement->getOutputMetadata(&st);
        const unsigned outCount = m_outMeta->getCount(&st);
        const Charset& charset = m_database.charset();
        for (unsigned i = 0; i < outCount; ++i) {
            Column c;
            c.name = charset.decode(QByteArray(m_outMeta->getAlias(&st, i)));
            c.fieldName = charset.decode(QByteArray(m_outMeta->getField(&st, i)));
            c.relation = charset.decode(QByteArray(m_outMeta->getRelation(&st, i)));
            c.sqlType = m_outMeta->getType(&st, i);
            c.subType = m_outMeta->getSubType(&st, i);
            c.scale = m_outMeta->getScale(&st, i);
            c.length = m_outMeta->getLength(&st, i);
            c.charsetId = m_outMeta->getCharSet(&st, i);
            c.nullable = m_outMeta->isNullable(&st, i);
            c.type = fieldTypeOf(c.sqlType, c.subType, c.scale);
            // Character size is set for text columns only; the others keep the default from
            // Column.
            if (isTextSqlType(c.sqlType))
                c.size = int(c.length) / bytesPerChar(c.charsetId);
            if (c.name.isEmpty())
                c.name = c.fieldName;
            m_columns.push_back(c);
            // CHAR values arrive padded with blanks, which readRow strips. OCTETS columns are
            // excluded because there a byte of value 32 may be real data.
            m_out.push_back({m_outMeta->getOffset(&st, i), m_outMeta->getNullOffset(&st, i), c.sqlType, c.scale,
                             c.length, c.sqlType == SQL_TEXT && c.charsetId != kCharsetOctets});
        }
        // One message buffer serves every row, so each fetch overwrites the row before it.
        m_outBuffer = QByteArray(int(m_outMeta->getMessageLength(&st)), '\0');
    } catch (...) {
        release();
        throw;
    }
}

// Chooses the wire type from the kind of the value, not from the column, and leaves the conversion
// to the engine. An Integer bound to a decimal parameter therefore travels as a 64-bit integer
// with scale 0. Blob, boolean and text parameters are the cases where the described type also
// counts.
Statement::Slot Statement::slotFor(size_t index, const Value& value, qsizetype encodedSize) const
{
    const Slot& described = m_described[index];
    const Slot* current = index < m_layout.size() ? &m_layout[index] : nullptr;
    Slot slot;
    switch (value.kind()) {
    // A null needs no particular type, so it keeps the slot in use. Binding 5, then null, then 7
    // causes no rebuild.
    case Value::Kind::Null: return current ? *current : described;
    case Value::Kind::Integer:
    case Value::Kind::Int64: slot = {SQL_INT64, 0, 8, 0, 0}; break;
    case Value::Kind::Boolean:
        slot = described.sqlType == SQL_BOOLEAN ? Slot{SQL_BOOLEAN, 0, 1, 0, 0} : Slot{SQL_INT64, 0, 8, 0, 0};
        break;
    case Value::Kind::Float: slot = {SQL_DOUBLE, 0, 8, 0, 0}; break;
    case Value::Kind::Date: slot = {SQL_TYPE_DATE, 0, 4, 0, 0}; break;
    case Value::Kind::Time: slot = {SQL_TYPE_TIME, 0, 4, 0, 0}; break;
    case Value::Kind::DateTime: slot = {SQL_TIMESTAMP, 0, 8, 0, 0}; break;
    case Value::Kind::Bytes: slot = {SQL_BLOB, described.sqlType == SQL_BLOB ? described.subType : 0, 8, 0, 0}; break;
    case Value::Kind::String: {
        // Text for a blob parameter is sent as a blob, which avoids the VARCHAR limit. The slot
        // holds only the 8-byte blob id.
        if (described.sqlType == SQL_BLOB) {
            slot = {SQL_BLOB, described.subType, 8, 0, described.charset};
            break;
        }
        // A string may be bound to a non-text parameter, such as a number. It then has no
        // described charset, so the one matching the connection's encoding is used.
        const unsigned charset = isTextSqlType(described.sqlType) ? described.charset
                                 : m_database.charset().encoding() == Charset::Encoding::Utf8 ? kCharsetUtf8
                                                                                              : kCharsetWin1251;
        // The cap is one above the limit on purpose. A text of 40000 bytes gives 32766, which fits
        // no existing slot; the new slot is cut to 32765, and writeValue then rejects the text
        // instead of truncating it.
        const unsigned needed = unsigned(std::min<qsizetype>(encodedSize, kMaxVarchar + 1));
        // A slot that is already long enough is reused, so lengths grow but do not shrink between
        // binds. After 50 bytes, a 12-byte text keeps the 50-byte slot and the message stays as it
        // is.
        if (current && current->sqlType == SQL_VARYING && current->charset == charset && current->length >= needed)
            return *current;
        // An empty string still gets a slot of one byte. Starting from the described length saves
        // rebuilds: for a 40-byte column, texts of 12 and 30 bytes share one layout.
        unsigned length = std::max(needed, 1u);
        if (isTextSqlType(described.sqlType))
            length = std::max(length, described.length);
        slot = {SQL_VARYING, 0, std::min(length, kMaxVarchar), 0, charset};
        break;
    }
    }
    return slot;
}

// Makes a new input message for the given slots. The old metadata is replaced only once the new
// one exists, so a failure in the builder leaves the previous layout usable. The buffer starts
// again as zeros, so bind must write every value afterwards, not just the changed ones.
void Statement::rebuildInput(const std::vector<Slot>& layout)
{
    Status st;
    Firebird::IMetadataBuilder* builder = m_inDescribedMeta->getBuilder(&st);
    try {
        for (unsigned i = 0; i < layout.size(); ++i) {
            const Slot& s = layout[i];
            builder->setType(&st, i, s.sqlType);
            builder->setSubType(&st, i, s.subType);
            builder->setLength(&st, i, s.length);
            builder->setScale(&st, i, s.scale);
            builder->setCharSet(&st, i, s.charset);
        }
        Firebird::IMessageMetadata* meta = builder->getMetadata(&st);
        builder->release();
        // Nulled so that the handler below cannot release the builder a second time.
        builder = nullptr;
        releaseMeta(m_inMeta);
        m_inMeta = meta;
    } catch (...) {
        if (builder)
            builder->release();
        throw;
    }
    m_layout = layout;
    m_inOffsets.resize(layout.size());
    m_inNullOffsets.resize(layout.size());
    for (unsigned i = 0; i < layout.size(); ++i) {
        // Offsets are asked of the engine, which places and aligns the fields itself; adding up
        // the lengths would give wrong positions.
        m_inOffsets[i] = m_inMeta->getOffset(&st, i);
        m_inNullOffsets[i] = m_inMeta->getNullOffset(&st, i);
    }
    m_inBuffer = QByteArray(int(m_inMeta->getMessageLength(&st)), '\0');
}

// Values are matched by position, so a name used twice in the SQL needs its value twice. Calling
// it again with values of the same shape only rewrites the buffer. Blobs are created here, before
// execution, so the same transaction must be passed to both.
void Statement::bind(Firebird::ITransaction* transaction, const std::vector<const Value*>& values)
{
    if (values.size() != m_described.size())
        throw Error(QStringLiteral("Число параметров (%1) не совпадает с запросом (%2)")
                        .arg(values.size())
                        .arg(m_described.size()));
    // Without parameters m_inMeta stays null, and execution then passes no input message.
    if (m_described.empty())
        return;
    // Texts are encoded first: the message must hold their bytes.
    std::vector<QByteArray> encoded(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i]->kind() == Value::Kind::String)
            encoded[i] = m_database.charset().encode(values[i]->toString());
    std::vector<Slot> layout(values.size());
    bool changed = m_layout.size() != values.size();
    for (size_t i = 0; i < values.size(); ++i) {
        layout[i] = slotFor(i, *values[i], encoded[i].size());
        // The test of changed comes first for a reason: when the sizes differ, as on the first
        // bind, m_layout has no element i to compare.
        changed = changed || !(layout[i] == m_layout[i]);
    }
    if (changed)
        rebuildInput(layout);
    for (size_t i = 0; i < values.size(); ++i)
        writeValue(transaction, i, *values[i], encoded[i]);
}

// Writes one value at the offsets set by rebuildInput, so its slot must already suit the value's
// kind.
void Statement::writeValue(Firebird::ITransaction* transaction, size_t index, const Value& value,
                           const QByteArray& encoded)
{
    auto* buffer = reinterpret_cast<unsigned char*>(m_inBuffer.data());
    unsigned char* at = buffer + m_inOffsets[index];
    const bool isNull = value.isNull();
    // The null flag is written for non-null values too, since the buffer may still carry -1 from
    // an earlier bind.
    store<short>(buffer + m_inNullOffsets[index], isNull ? -1 : 0);
    if (isNull)
        return;
    const Slot& slot = m_layout[index];
    switch (slot.sqlType) {
    case SQL_INT64: store<qint64>(at, value.toInt64()); break;
    case SQL_BOOLEAN: store<unsigned char>(at, value.toBool() ? 1 : 0); break;
    case SQL_DOUBLE: store<double>(at, value.toDouble()); break;
    case SQL_TYPE_DATE: store<int>(at, int(RowSet::encodeDate(value.toDate()))); break;
    case SQL_TYPE_TIME: store<unsigned>(at, unsigned(RowSet::encodeTime(value.toTime()))); break;
    case SQL_TIMESTAMP: {
        const QDateTime dt = value.toDateTime();
        store<int>(at, int(RowSet::encodeDate(dt.date())));
        // A timestamp is two 4-byte halves, the date first and the time after it.
        store<unsigned>(at + 4, unsigned(RowSet::encodeTime(dt.time())));
        break;
    }
    case SQL_BLOB: writeBlob(transaction, at, value.kind() == Value::Kind::Bytes ? value.toBytes() : encoded); break;
    case SQL_VARYING: {
        const QByteArray& bytes = encoded;
        if (unsigned(bytes.size()) > slot.length)
            throw Error(QStringLiteral("Строковое значение длиннее %1 байт").arg(kMaxVarchar));
        // A VARYING field begins with a 2-byte length, and the text follows without a terminator.
        // Bytes left over from a longer earlier value are ignored by the engine.
        store<unsigned short>(at, static_cast<unsigned short>(bytes.size()));
        std::memcpy(at + 2, bytes.constData(), size_t(bytes.size()));
        break;
    }
    default:
        throw Error(QStringLiteral("Тип параметра %1 не поддерживается").arg(slot.sqlType));
    }
}

// Stores the content as a new blob and puts only its id into the message. 70000 bytes go out as
// segments of 32768, 32768 and 4464. Empty input writes no segment but still creates a blob, so it
// stays distinct from null.
void Statement::writeBlob(Firebird::ITransaction* transaction, unsigned char* at, const QByteArray& bytes)
{
    Status st;
    ISC_QUAD id;
    Firebird::IBlob* blob = m_database.attachment()->createBlob(&st, transaction, &id, 0, nullptr);
    try {
        for (qsizetype done = 0; done < bytes.size();) {
            const unsigned chunk = unsigned(std::min<qsizetype>(bytes.size() - done, kBlobSegment));
            blob->putSegment(&st, chunk, bytes.constData() + done);
            done += chunk;
        }
        blob->close(&st);
    } catch (...) {
        // The handle is ours until close succeeds, so a failed write or close has to release it.
        blob->release();
        throw;
    }
    store<ISC_QUAD>(at, id);
}

qint64 Statement::execute(Firebird::ITransaction* transaction, RowSet* outputs)
{
    Library::instance().checkRunning();
    Status st;
    const bool wantRow = !m_out.empty();
    // The output buffer is passed whenever the statement has output columns, even if the caller
    // gave no RowSet for them.
    m_statement->execute(&st, transaction, m_inMeta, m_inMeta ? m_inBuffer.data() : nullptr,
                         wantRow ? m_outMeta : nullptr, wantRow ? m_outBuffer.data() : nullptr);
    if (wantRow && outputs) {
        outputs->reset(m_columns, m_database.charset());
        readRow(transaction, *outputs);
    }
    return qint64(m_statement->getAffectedRecords(&st));
}

void Statement::fetchAll(Firebird::ITransaction* transaction, RowSet& rows)
{
    Library::instance().checkRunning();
    rows.reset(m_columns, m_database.charset());
    Status st;
    CursorHolder holder;
    holder.cursor = m_statement->openCursor(&st, transaction, m_inMeta, m_inMeta ? m_inBuffer.data() : nullptr,
                                            m_outMeta, 0);
    while (holder.cursor->fetchNext(&st, m_outBuffer.data()) == Firebird::IStatus::RESULT_OK)
        readRow(transaction, rows);
    holder.cursor->close(&st); // a successful close releases the cursor
    // Cleared so that CursorHolder does not release it again. If a fetch or a row conversion
    // throws, this line is not reached and the holder frees the cursor.
    holder.cursor = nullptr;
}

// Appends the row held in m_outBuffer, using the offsets saved by prepare. It must run before the
// next fetch. Blob columns hold only an id, so their content is read here while the transaction is
// still open.
void Statement::readRow(Firebird::ITransaction* transaction, RowSet& rows)
{
    rows.appendRow();
    const int row = rows.rowCount() - 1;
    const auto* buffer = reinterpret_cast<const unsigned char*>(m_outBuffer.constData());
    for (int c = 0; c < int(m_out.size()); ++c) {
        const Out& out = m_out[size_t(c)];
        if (load<short>(buffer + out.nullOffset))
            continue; // the row starts as NULLs
        const unsigned char* at = buffer + out.offset;
        switch (out.sqlType) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            const qint64 v = out.sqlType == SQL_SHORT ? load<qint16>(at)
                             : out.sqlType == SQL_LONG ? load<qint32>(at)
                                                       : load<qint64>(at);
            // The stored integer is scaled back: 12345 with scale -2 becomes 123.45, and 12 with
            // scale 1 becomes 120.
            if (out.scale < 0)
                rows.setReal(row, c, double(v) / powerOfTen(-out.scale));
            else
                rows.setInteger(row, c, out.scale > 0 ? v * qint64(powerOfTen(out.scale)) : v);
            break;
        }
        case SQL_FLOAT: rows.setReal(row, c, load<float>(at)); break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: rows.setReal(row, c, load<double>(at)); break;
        case SQL_TEXT: {
            unsigned size = out.length;
            if (out.trimBlanks)
                while (size > 0 && at[size - 1] == ' ')
                    --size;
            rows.setBytes(row, c, reinterpret_cast<const char*>(at), size);
            break;
        }
        case SQL_VARYING:
            rows.setBytes(row, c, reinterpret_cast<const char*>(at + 2), load<unsigned short>(at));
            break;
        case SQL_TYPE_DATE: rows.setDateRaw(row, c, load<int>(at)); break;
        case SQL_TYPE_TIME: rows.setInteger(row, c, load<unsigned>(at)); break;
        case SQL_TIMESTAMP:
            // Packs the date into the high 32 bits and the time into the low 32. The time is
            // loaded unsigned so that sign extension cannot overwrite the date.
            rows.setInteger(row, c, (qint64(load<int>(at)) << 32) | qint64(load<unsigned>(at + 4)));
            break;
        case SQL_BOOLEAN: rows.setInteger(row, c, *at ? 1 : 0); break;
        case SQL_BLOB: {
            ISC_QUAD id = load<ISC_QUAD>(at);
            Status st;
            Firebird::IBlob* blob = m_database.attachment()->openBlob(&st, transaction, &id, 0, nullptr);
            // The buffer is a member so that its capacity carries over from one blob to the next.
            m_blobBuffer.clear();
            try {
                std::vector<char> segment(kBlobSegment);
                for (;;) {
                    unsigned got = 0;
                    const int result = blob->getSegment(&st, unsigned(segment.size()), segment.data(), &got);
                    // RESULT_SEGMENT means the segment was longer than the buffer and continues in
                    // the next call. Its bytes are data like any other; stopping there would cut
                    // the blob short.
                    if (result != Firebird::IStatus::RESULT_OK && result != Firebird::IStatus::RESULT_SEGMENT)
                        break;
                    m_blobBuffer.insert(m_blobBuffer.end(), segment.data(), segment.data() + got);
                }
                blob->close(&st);
            } catch (...) {
                blob->release();
                throw;
            }
            rows.setBytes(row, c, m_blobBuffer.data(), qsizetype(m_blobBuffer.size()));
            break;
        }
        default: break; // kinds the layer does not read stay NULL
        }
    }
}

} // namespace db
