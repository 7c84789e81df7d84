/*
 * Runs a dataset's state machine over an engine reached through hooks such as getRecord() and
 * internalPost(). Opening leads to Browse; edit(), insert() and append() leave it, and post() or
 * cancel() return to it. Moves and inserts first call checkBrowseMode(), which settles a pending
 * edit. The engine's cursor and the active record m_active are separate, so updateCursorPos()
 * lines the cursor up before the engine acts and resync() rereads the record afterwards. Changes
 * reach the attached data sources through dataEvent().
 */
#include "kit/forms/core/DataSet.h"
#include "kit/forms/core/DataSource.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Text.h"
#include <algorithm>

namespace forms {
namespace {

const char* const kClosed = "Невозможно выполнить операцию над закрытым набором данных";
const char* const kOpen = "Невозможно выполнить операцию над открытым набором данных";
const char* const kNotEditing = "Набор данных не находится в режиме редактирования или вставки";
const char* const kReadOnly = "Набор данных доступен только для чтения";
const char* const kEmpty = "Операция невозможна: набор данных пуст";
const char* const kGetRecord = "Error in GetRecord()!";

void fire(const DataSet::Event& event, DataSet& dataSet)
{
    if (event)
        event(dataSet);
}

// Compares one row value with one search key. A clear key matches only a clear value. Text is
// compared when either side is a String or an option is set; two numbers are compared as doubles,
// so Integer 5 finds Float 5.0.
bool sameLocateValue(const Variant& value, const Variant& key, LocateOptions options)
{
    if (key.isClear())
        return value.isClear();
    if (value.isClear())
        return false;
    if (key.type() == VarType::String || value.type() == VarType::String || options.caseInsensitive
        || options.partialKey) {
        QString text = varToStr(value);
        const QString wanted = varToStr(key);
        // A partial key matches a beginning: with the key "Mosc", the value "Moscow" is cut to
        // four characters and matches. A value shorter than the key stays as it is and does not
        // match.
        if (options.partialKey)
            text.truncate(wanted.size());
        return options.caseInsensitive ? sameText(text, wanted) : text == wanted;
    }
    if (value.isNumeric() && key.isNumeric())
        return value.toDouble() == key.toDouble();
    return value == key || varToStr(value) == varToStr(key);
}

} // namespace

DataSet::DataSet() = default;

DataSet::~DataSet()
{
    // The list is copied and emptied before the sources are told, so a source that detaches itself
    // in answer does not disturb the loop.
    const std::vector<DataSource*> sources = m_sources;
    m_sources.clear();
    m_state = DataSetState::Inactive;
    for (DataSource* source : sources) {
        source->m_dataSet = nullptr;
        source->notifyState();
    }
}

// ---- opening and closing

void DataSet::open()
{
    if (isActive())
        return;
    fire(beforeOpen, *this);
    try {
        internalOpen();
    } catch (...) {
        closeAfterFailedOpen();
        throw;
    }
    // The state changes only after the first row is read, so a failure here ends the open before
    // the data sources hear of it.
    try {
        m_active = RecordBuffer{};
        m_hasRecord = false;
        m_modified = false;
        m_insertPosition = -1;
        internalFirst();
        RecordBuffer buffer;
        if (getRecord(buffer, GetMode::Next, false) == GetResult::Ok) {
            m_active = buffer;
            m_hasRecord = true;
        }
        m_bof = true;
        // An empty set stands at both ends at once.
        m_eof = !m_hasRecord;
    } catch (...) {
        closeAfterFailedOpen();
        throw;
    }
    setState(DataSetState::Browse);
    fire(afterOpen, *this);
    if (!isEmpty())
        fire(afterScroll, *this);
}

void DataSet::close()
{
    if (!isActive())
        return;
    // Unposted changes are dropped, not saved.
    if (isEditing())
        cancel();
    fire(beforeClose, *this);
    // Sources are told before internalClose() destroys the default fields, while their Field
    // pointers still work.
    setState(DataSetState::Inactive);
    m_active = RecordBuffer{};
    m_hasRecord = false;
    m_bof = m_eof = true;
    m_insertPosition = -1;
    internalClose();
    fire(afterClose, *this);
}

// A failed open leaves no fields made for it behind, so the next open starts afresh.
void DataSet::closeAfterFailedOpen()
{
    // If the regular close throws too, its base part is done by hand. That second error is
    // swallowed, so the caller's rethrow reports the one that made the open fail.
    try {
        internalClose();
    } catch (...) {
        bindFields(false);
        destroyDefaultFields();
    }
    m_active = RecordBuffer{};
    m_hasRecord = false;
}

void DataSet::internalOpen()
{
    // The definitions come first because both steps below read them. One persistent field is
    // enough to suppress the default ones.
    initFieldDefs();
    if (!hasPersistentFields())
        createDefaultFields();
    bindFields(true);
}

void DataSet::internalClose()
{
    bindFields(false);
    destroyDefaultFields();
}

// ---- rows and cursor

bool DataSet::isEmpty() const { return !isActive() || !m_hasRecord; }

int DataSet::recordCount() const { return isActive() ? getRecordCount() : 0; }

int DataSet::recNo() const { return isActive() ? getRecNo() : 0; }

int DataSet::getRecNo() const { return activeBuffer().recNo; }

void DataSet::setRecNo(int recNo)
{
    checkBrowseMode();
    // A number out of range is ignored without an error, though a pending edit has already been
    // settled by then.
    if (recNo < 1 || recNo > recordCount())
        return;
    fire(beforeScroll, *this);
    internalSetRecNo(recNo);
    resync();
    // The flags do not follow from the row number: going to row 1 this way leaves m_bof false,
    // while first() sets it.
    if (m_hasRecord)
        m_bof = m_eof = false;
    fire(afterScroll, *this);
}

void DataSet::first() { scrollToEnd(false); }

void DataSet::last() { scrollToEnd(true); }

// Shared by first() and last(). The hook puts the cursor outside the rows, before the first or
// after the last, and one getRecord() step inwards fetches the end row.
void DataSet::scrollToEnd(bool toLast)
{
    checkBrowseMode();
    fire(beforeScroll, *this);
    if (toLast)
        internalLast();
    else
        internalFirst();
    RecordBuffer buffer;
    m_hasRecord = getRecord(buffer, toLast ? GetMode::Prior : GetMode::Next, false) == GetResult::Ok;
    m_active = m_hasRecord ? buffer : RecordBuffer{};
    (toLast ? m_eof : m_bof) = true;
    (toLast ? m_bof : m_eof) = !m_hasRecord;
    dataEvent(DataEvent::DataSetChange);
    fire(afterScroll, *this);
}

// Returns the signed number of rows really moved. With 10 rows and row 8 active, moveBy(5) reads
// rows 9 and 10, fails on the next step, sets m_eof and returns 2 with row 10 active.
int DataSet::moveBy(int distance)
{
    checkBrowseMode();
    fire(beforeScroll, *this);
    int moved = 0;
    // Already at that end, or with distance 0, nothing moves and only beforeScroll has fired.
    if ((distance > 0 && !m_eof) || (distance < 0 && !m_bof)) {
        m_bof = m_eof = false;
        while (distance != 0) {
            const bool forward = distance > 0;
            // getRecord() steps from the engine's cursor, so the cursor is set on the active
            // record before each step.
            setCurrentRecord(m_active);
            RecordBuffer buffer;
            if (getRecord(buffer, forward ? GetMode::Next : GetMode::Prior, false) != GetResult::Ok) {
                (forward ? m_eof : m_bof) = true;
                break;
            }
            m_active = buffer;
            moved += forward ? 1 : -1;
            distance += forward ? -1 : 1;
        }
        dataEvent(DataEvent::DataSetScroll, nullptr, moved);
        fire(afterScroll, *this);
    }
    return moved;
}

// Puts the engine's cursor where the buffer's flag says. Records flagged Bof or Eof, made by
// insert() in an empty set and by append(), stand for an end of the set, so the cursor goes to
// that end.
void DataSet::setCurrentRecord(const RecordBuffer& buffer)
{
    switch (getBookmarkFlag(buffer)) {
    case BookmarkFlag::Current:
    case BookmarkFlag::Inserted: internalSetToRecord(buffer); break;
    case BookmarkFlag::Bof: internalFirst(); break;
    case BookmarkFlag::Eof: internalLast(); break;
    }
}

void DataSet::updateCursorPos()
{
    if (m_hasRecord)
        setCurrentRecord(m_active);
}

// Rereads the active record at the engine's cursor. If that row is gone, as after a delete, the
// next one is taken, then the previous one; when all three reads fail the set counts as empty. The
// buffer is renewed before each retry so that a failed read leaves nothing in it.
void DataSet::resync()
{
    RecordBuffer buffer;
    bool found = getRecord(buffer, GetMode::Current, false) == GetResult::Ok;
    if (!found) {
        buffer = RecordBuffer{};
        found = getRecord(buffer, GetMode::Next, false) == GetResult::Ok;
    }
    if (!found) {
        buffer = RecordBuffer{};
        found = getRecord(buffer, GetMode::Prior, false) == GetResult::Ok;
    }
    m_hasRecord = found;
    m_active = found ? buffer : RecordBuffer{};
    if (!found)
        m_bof = m_eof = true;
    dataEvent(DataEvent::DataSetChange);
}

// ---- bookmarks and searching

QByteArray DataSet::bookmark() const
{
    // A record still being inserted has no row to return to, so it gives an empty bookmark.
    if (!isActive() || !m_hasRecord || m_bookmarkSize <= 0 || getBookmarkFlag(m_active) != BookmarkFlag::Current)
        return QByteArray();
    return getBookmarkData(m_active);
}

void DataSet::gotoBookmark(const QByteArray& bookmark)
{
    checkBrowseMode();
    fire(beforeScroll, *this);
    internalGotoBookmark(bookmark);
    RecordBuffer buffer;
    // An unreadable row throws here and does not fall back to a neighbour as resync() does.
    // m_active is assigned only after the read, so it still holds the old record then.
    if (getRecord(buffer, GetMode::Current, true) != GetResult::Ok)
        throw DataSetError(QString::fromUtf8(kGetRecord));
    m_active = buffer;
    m_hasRecord = true;
    m_bof = m_eof = false;
    dataEvent(DataEvent::DataSetChange);
    fire(afterScroll, *this);
}

bool DataSet::bookmarkValid(const QByteArray&) const { return false; }

QByteArray DataSet::getBookmarkData(const RecordBuffer&) const { return QByteArray(); }

void DataSet::setBookmarkData(RecordBuffer&, const QByteArray&) {}

void DataSet::internalGotoBookmark(const QByteArray&) {}

bool DataSet::locate(const QString& fieldNames, const QList<Variant>& values, LocateOptions options)
{
    checkBrowseMode();
    return locateFrom(1, fieldNames, values, options);
}

bool DataSet::locateNext(const QString& fieldNames, const QList<Variant>& values, LocateOptions options)
{
    checkBrowseMode();
    // Starts after the active row: from row 4 the search begins at 5. It does not wrap round to
    // the rows before.
    return locateFrom(m_hasRecord ? recNo() + 1 : 1, fieldNames, values, options);
}

// Scans row by row through readFieldAt(), which leaves the active record alone, so a search
// without a match keeps the position and fires no scroll event. Names are separated by semicolons
// and paired with the values by position: "ID;NAME" needs two values.
bool DataSet::locateFrom(int firstRecNo, const QString& fieldNames, const QList<Variant>& values, LocateOptions options)
{
    QList<Field*> keys;
    for (const QString& name : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        keys.append(&fieldByName(name.trimmed()));
    if (keys.isEmpty() || keys.size() != values.size())
        throw DataSetError(QStringLiteral("Число полей поиска не совпадает с числом значений"));
    const int count = recordCount();
    for (int row = std::max(1, firstRecNo); row <= count; ++row) {
        bool match = true;
        for (qsizetype i = 0; i < keys.size() && match; ++i)
            match = sameLocateValue(readFieldAt(row, *keys.at(i)), values.at(i), options);
        if (match) {
            setRecNo(row);
            return true;
        }
    }
    return false;
}

// ---- editing

bool DataSet::canModify() const { return getCanModify(); }

void DataSet::checkActive() const
{
    if (!isActive())
        throw DataSetError(QString::fromUtf8(kClosed));
}

void DataSet::checkCanModify() const
{
    if (!getCanModify())
        throw DataSetError(QString::fromUtf8(kReadOnly));
}

// Does nothing if the state is unchanged; otherwise it also clears m_modified. The sources are
// told last, so they already read the new state.
void DataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    m_modified = false;
    dataEvent(DataEvent::UpdateState);
}

void DataSet::doBeforeInsert() { fire(beforeInsert, *this); }

// Common start of insert(), append() and addRecord(). An exception here, say from a beforeInsert
// handler, comes before the active record is replaced.
void DataSet::beginInsertAppend()
{
    checkBrowseMode();
    checkCanModify();
    doBeforeInsert();
    fire(beforeScroll, *this);
}

void DataSet::endInsertAppend()
{
    // The state must be Insert before onNewRecord runs, because setFieldValue() refuses writes in
    // Browse.
    setState(DataSetState::Insert);
    try {
        fire(onNewRecord, *this);
    } catch (...) {
        // A handler that throws ends the insertion: the state returns to Browse and resync()
        // fetches a record from the engine again.
        updateCursorPos();
        m_insertPosition = -1;
        setState(DataSetState::Browse);
        resync();
        throw;
    }
    // Values set by onNewRecord do not count as changes, so checkBrowseMode() cancels an untouched
    // new record and does not post it.
    m_modified = false;
    dataEvent(DataEvent::DataSetChange);
    fire(afterInsert, *this);
    fire(afterScroll, *this);
}

void DataSet::insert()
{
    beginInsertAppend();
    // Taken before the buffer is replaced: the new record keeps the number and bookmark of the row
    // it goes in front of, which is how the engine's cursor finds the place again.
    const bool hadRecord = m_hasRecord;
    const QByteArray oldCurrent = bookmark();
    const int activeRecNo = m_active.recNo;
    placeNewRecord(hadRecord ? recNo() : 1, [&] {
        RecordBuffer fresh;
        fresh.recNo = activeRecNo;
        m_active = fresh;
        internalInitRecord(m_active);
        setBookmarkFlag(m_active, BookmarkFlag::Inserted);
        if (!hadRecord)
            setBookmarkFlag(m_active, BookmarkFlag::Bof);
        else if (!oldCurrent.isEmpty())
            setBookmarkData(m_active, oldCurrent);
    });
}

void DataSet::append()
{
    beginInsertAppend();
    const int count = recordCount();
    // With 10 rows the new record gets number 11.
    placeNewRecord(count + 1, [&] {
        RecordBuffer fresh;
        fresh.recNo = count + 1;
        m_active = fresh;
        internalLast();
        internalInitRecord(m_active);
        setBookmarkFlag(m_active, BookmarkFlag::Eof);
        m_bof = false;
    });
}

// Common part of insert() and append(). prepareBuffer builds the new record in m_active; if it or
// internalInsert() throws, the old record and cursor are restored. m_insertPosition is set only
// once both have succeeded.
void DataSet::placeNewRecord(int position, const std::function<void()>& prepareBuffer)
{
    const RecordBuffer saved = m_active;
    const bool hadRecord = m_hasRecord;
    try {
        prepareBuffer();
        m_hasRecord = true;
        internalInsert();
    } catch (...) {
        m_active = saved;
        m_hasRecord = hadRecord;
        updateCursorPos();
        throw;
    }
    m_insertPosition = position;
    endInsertAppend();
}

void DataSet::edit()
{
    checkActive();
    if (isEditing())
        return;
    // With no record to edit, this becomes an insertion and fires the insert events, not
    // beforeEdit and afterEdit.
    if (!m_hasRecord) {
        insert();
        return;
    }
    checkBrowseMode();
    checkCanModify();
    fire(beforeEdit, *this);
    // A beforeEdit handler may have moved the engine's cursor, so it is set again right before
    // internalEdit().
    updateCursorPos();
    internalEdit();
    setState(DataSetState::Edit);
    dataEvent(DataEvent::RecordChange);
    fire(afterEdit, *this);
}

void DataSet::updateRecord()
{
    if (!isEditing())
        throw DataSetError(QString::fromUtf8(kNotEditing));
    dataEvent(DataEvent::UpdateRecord);
}

// The order matters: values written in answer to UpdateRecord or by beforePost still pass the
// required-field check. An exception up to and including internalPost() leaves the dataset in its
// editing state, so the record can be corrected and posted again.
void DataSet::post()
{
    checkActive();
    updateRecord();
    dataEvent(DataEvent::CheckBrowseMode);
    fire(beforePost, *this);
    checkRequiredFields();
    updateCursorPos();
    internalPost();
    m_insertPosition = -1;
    setState(DataSetState::Browse);
    // The stored row is read back, since it may differ from what was in the edit buffer.
    resync();
    fire(afterPost, *this);
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    dataEvent(DataEvent::CheckBrowseMode);
    fire(beforeCancel, *this);
    // Remembered because setState() below overwrites it. Dropping a new record makes another row
    // active, hence the scroll events for this case only.
    const bool wasInserting = m_state == DataSetState::Insert;
    if (wasInserting)
        fire(beforeScroll, *this);
    updateCursorPos();
    internalCancel();
    m_insertPosition = -1;
    setState(DataSetState::Browse);
    resync();
    fire(afterCancel, *this);
    if (wasInserting)
        fire(afterScroll, *this);
}

void DataSet::remove()
{
    checkActive();
    // A new record is not stored yet, so deleting it means cancelling it.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (!m_hasRecord)
        throw DataSetError(QString::fromUtf8(kEmpty));
    // This only sends the event; a pending edit is not posted, and its values go away with the
    // row.
    dataEvent(DataEvent::CheckBrowseMode);
    fire(beforeDelete, *this);
    fire(beforeScroll, *this);
    updateCursorPos();
    internalDelete();
    setState(DataSetState::Browse);
    resync();
    fire(afterDelete, *this);
    fire(afterScroll, *this);
}

// Settles a pending edit so that the caller may move or insert. updateRecord() comes first because
// the field writes it causes set m_modified, which then decides between post() and cancel(). An
// error from post() passes through and stops the caller's operation.
void DataSet::checkBrowseMode()
{
    checkActive();
    dataEvent(DataEvent::CheckBrowseMode);
    if (isEditing()) {
        updateRecord();
        if (m_modified)
            post();
        else
            cancel();
    }
}

void DataSet::refresh()
{
    checkActive();
    fire(beforeRefresh, *this);
    // A changed record is posted before the reread, so refreshing does not lose it.
    checkBrowseMode();
    updateCursorPos();
    internalRefresh();
    resync();
    fire(afterRefresh, *this);
}

int DataSet::pendingInsertPosition() const { return m_state == DataSetState::Insert ? m_insertPosition : -1; }

void DataSet::appendRecord(const QList<Variant>& values) { addRecord(values, true); }

void DataSet::insertRecord(const QList<Variant>& values) { addRecord(values, false); }

// Adds a finished record in one step, without onNewRecord or the post events. On failure the
// previous record and cursor come back.
void DataSet::addRecord(const QList<Variant>& values, bool append)
{
    beginInsertAppend();
    const RecordBuffer saved = m_active;
    const bool hadRecord = m_hasRecord;
    if (!append)
        updateCursorPos();
    try {
        RecordBuffer fresh;
        fresh.recNo = append ? recordCount() + 1 : m_active.recNo;
        m_active = fresh;
        internalInitRecord(m_active);
        setBookmarkFlag(m_active, append ? BookmarkFlag::Eof : BookmarkFlag::Inserted);
        m_hasRecord = true;
        m_state = DataSetState::Insert; // for the field writes only; nobody is told
        // Values go to the fields by position. Surplus values are ignored, and fields without a
        // value keep what internalInitRecord() gave them. Writing through setFieldData() passes by
        // the read-only check and onChange.
        for (qsizetype i = 0; i < values.size() && i < qsizetype(m_fields.size()); ++i)
            setFieldData(*m_fields[i], m_fields[i]->coerce(values.at(i)));
        checkRequiredFields();
        internalAddRecord(append);
        m_state = DataSetState::Browse;
    } catch (...) {
        m_state = DataSetState::Browse;
        m_active = saved;
        m_hasRecord = hadRecord;
        updateCursorPos();
        throw;
    }
    resync();
    fire(afterScroll, *this);
}

// The base refuses, so appendRecord() and insertRecord() work only where a subclass overrides
// this.
void DataSet::internalAddRecord(bool)
{
    throw DataSetError(QStringLiteral("Набор данных не поддерживает добавление записей"));
}

// ---- field values

Variant DataSet::fieldValue(const Field& field) const
{
    if (!isActive())
        return Variant::null();
    // The test covers the active buffer only: a row that readRow() has fetched is real even when
    // there is no active record.
    if (m_readBuffer == &m_active && !m_hasRecord)
        return Variant::null();
    return getFieldData(field);
}

void DataSet::setFieldValue(Field& field, const Variant& value)
{
    if (!isEditing())
        throw DataSetError(QString::fromUtf8(kNotEditing));
    if (field.readOnly())
        throw DataSetError(QStringLiteral("Поле '%1' доступно только для чтения").arg(field.fieldName()));
    // The value is stored and m_modified set before anyone is told, so listeners and onChange read
    // the new value.
    setFieldData(field, value);
    m_modified = true;
    dataEvent(DataEvent::FieldChange, &field);
    if (field.onChange)
        field.onChange(field);
}

Variant DataSet::getOldFieldData(const Field& field)
{
    switch (m_state) {
    // The edit lives in m_active, while the engine still has the row as it was, so the old value
    // is read from there by number.
    case DataSetState::Edit: return readRow(m_active.recNo, field);
    case DataSetState::Insert: return Variant::null();
    default: return fieldValue(field);
    }
}

Variant DataSet::oldFieldValue(const Field& field) { return isActive() ? getOldFieldData(field) : Variant::null(); }

Variant DataSet::readFieldAt(int recNo, const Field& field)
{
    if (!isActive())
        return Variant();
    // The row being edited is read from the edit buffer, so its unposted values show; other rows
    // come from the engine.
    if (m_state == DataSetState::Edit && recNo == m_active.recNo)
        return fieldValue(field);
    return readRow(recNo, field);
}

// Reads a field of another row without disturbing the active record. The engine's cursor goes to
// that row and m_readBuffer points at a local buffer while getFieldData() runs; then both are put
// back. A row number out of range gives a default Variant.
Variant DataSet::readRow(int recNo, const Field& field)
{
    if (recNo < 1 || recNo > recordCount())
        return Variant();
    RecordBuffer probe;
    probe.recNo = recNo;
    Variant value;
    try {
        internalSetToRecord(probe);
        RecordBuffer found;
        if (getRecord(found, GetMode::Current, false) == GetResult::Ok) {
            m_readBuffer = &found;
            value = getFieldData(field);
            m_readBuffer = &m_active;
        }
    } catch (...) {
        // Needed on this path too: found is gone by now, and m_readBuffer would point at a dead
        // local.
        m_readBuffer = &m_active;
        updateCursorPos();
        throw;
    }
    updateCursorPos();
    return value;
}

// ---- fields

QList<Field*> DataSet::fields() const
{
    QList<Field*> out;
    for (const auto& f : m_fields)
        out.append(f.get());
    return out;
}

Field* DataSet::findField(const QString& name) const
{
    for (const auto& f : m_fields)
        if (sameText(f->fieldName(), name))
            return f.get();
    return nullptr;
}

Field& DataSet::fieldByName(const QString& name) const
{
    if (Field* f = findField(name))
        return *f;
    throw DataSetError(QStringLiteral("Поле '%1' не найдено").arg(name));
}

// Adds a field that outlives closing. Its name must be among the field definitions at the next
// open, or bindFields() throws and the open fails.
Field& DataSet::addField(const QString& name, FieldType type, int size)
{
    if (isActive())
        throw DataSetError(QString::fromUtf8(kOpen));
    if (findField(name))
        throw DataSetError(QStringLiteral("Поле '%1' уже есть").arg(name));
    auto field = std::make_unique<Field>(name, type, size);
    field->m_dataSet = this;
    field->m_persistent = true;
    field->m_index = int(m_fields.size());
    m_fields.push_back(std::move(field));
    return *m_fields.back();
}

void DataSet::clearFields()
{
    if (isActive())
        throw DataSetError(QString::fromUtf8(kOpen));
    // This destroys the persistent fields as well, so pointers and references from addField() and
    // fields() become invalid.
    m_fields.clear();
}

bool DataSet::hasPersistentFields() const
{
    return std::any_of(m_fields.begin(), m_fields.end(), [](const auto& f) { return f->isPersistent(); });
}

void DataSet::initFieldDefs()
{
    m_fieldDefs.clear();
    internalInitFieldDefs();
}

void DataSet::createDefaultFields()
{
    for (const FieldDef& def : m_fieldDefs.list()) {
        auto field = std::make_unique<Field>(def.name, def.type, def.size);
        field->m_dataSet = this;
        field->m_precision = def.precision;
        field->m_required = def.required;
        field->m_index = int(m_fields.size());
        m_fields.push_back(std::move(field));
    }
}

// Binding gives each field the number of the definition with its name; unbinding resets the number
// to 0. A field without a definition throws, possibly with some fields already bound, which
// closeAfterFailedOpen() cleans up.
void DataSet::bindFields(bool binding)
{
    for (const auto& f : m_fields) {
        if (!binding) {
            f->m_fieldNo = 0;
            continue;
        }
        const FieldDef* def = m_fieldDefs.find(f->fieldName());
        if (!def)
            throw DataSetError(QStringLiteral("Поле '%1' не найдено").arg(f->fieldName()));
        f->m_fieldNo = def->fieldNo;
    }
}

void DataSet::destroyDefaultFields()
{
    m_fields.erase(std::remove_if(m_fields.begin(), m_fields.end(), [](const auto& f) { return !f->isPersistent(); }),
                   m_fields.end());
    // Removal shifts the remaining fields, and m_index has to equal the position in m_fields.
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_index = int(i);
}

void DataSet::checkRequiredFields() const
{
    // Read-only fields are skipped, as setFieldValue() would not let anyone fill them.
    for (const auto& f : m_fields)
        if (f->required() && !f->readOnly() && fieldValue(*f).isClear())
            throw DataSetError(QStringLiteral("Поле '%1' должно иметь значение").arg(f->fieldName()));
}

// ---- controls and events

void DataSet::disableControls()
{
    // Calls nest. Only the outermost one records the state, which enableControls() compares with
    // the state at the end.
    if (m_disableCount == 0) {
        m_disableState = m_state;
        m_enableEvent = DataEvent::DataSetChange;
    }
    ++m_disableCount;
}

void DataSet::enableControls()
{
    // A call without a matching disableControls() is ignored, and inner calls only lower the
    // count.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    // One or two events stand in for all that were held back: the state if it differs from before,
    // then m_enableEvent unless the set was or is closed.
    if (m_disableState != m_state)
        dataEvent(DataEvent::UpdateState);
    if (m_disableState != DataSetState::Inactive && m_state != DataSetState::Inactive)
        dataEvent(m_enableEvent);
}

void DataSet::dataEvent(DataEvent event, const void* info, int distance)
{
    // Events are dropped, not queued, while controls are disabled. Only a close or a layout change
    // is remembered: it raises the final event to LayoutChange, since reopening may have made
    // different fields.
    if (m_disableCount > 0) {
        if ((event == DataEvent::UpdateState && m_state == DataSetState::Inactive) || event == DataEvent::LayoutChange)
            m_enableEvent = DataEvent::LayoutChange;
        return;
    }
    // A listener may attach or detach sources while handling the event. The loop runs over a copy,
    // and the lookup skips a source that has been removed meanwhile and may no longer exist.
    const std::vector<DataSource*> sources = m_sources;
    for (DataSource* source : sources)
        if (std::find(m_sources.begin(), m_sources.end(), source) != m_sources.end())
            source->dataEvent(event, info, distance);
}

void DataSet::addDataSource(DataSource* source) { m_sources.push_back(source); }

void DataSet::removeDataSource(DataSource* source)
{
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

void DataSet::handleException(std::exception_ptr error) { internalHandleException(error); }

// The base handling is to throw the error on to the caller of handleException().
void DataSet::internalHandleException(std::exception_ptr error) { std::rethrow_exception(error); }

} // namespace forms
