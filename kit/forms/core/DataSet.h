#pragma once
// A data set of the record protocol: a cursor over rows that a provider (a derived class)
// keeps, driven through protected hooks named after the platform's framework. The framework
// keeps one active record buffer (record number and bookmark flag), the state, the fields,
// the events and the data links; the provider keeps the rows and its own cursor.
#include "kit/forms/core/Field.h"
#include <QByteArray>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace forms {

class DataSource;

enum class DataSetState { Inactive, Browse, Edit, Insert };

enum class BookmarkFlag { Current, Bof, Eof, Inserted };

// The framework's record buffer: the row it shows and where it stands.
struct RecordBuffer {
    int recNo = 0;
    BookmarkFlag flag = BookmarkFlag::Current;
};

enum class GetMode { Current, Next, Prior };
enum class GetResult { Ok, Bof, Eof, Error };

// What the data set tells its data sources and links.
enum class DataEvent { FieldChange, RecordChange, DataSetChange, DataSetScroll, LayoutChange, UpdateRecord, UpdateState, CheckBrowseMode };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // a text value matches the start of the field's text
};

// A provider closes itself in its destructor (the base cannot call the hooks any more).
class DataSet {
public:
    using Event = std::function<void(DataSet&)>;

    DataSet();
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    // Opening and closing. Opening reads the field definitions, makes the default fields
    // (unless persistent fields exist) and stands on the first row; afterScroll follows
    // afterOpen when there is a row. Closing cancels a pending edit or insertion first.
    void open();
    void close();
    void setActive(bool active) { active ? open() : close(); }
    bool isActive() const { return m_state != DataSetState::Inactive; }
    DataSetState state() const { return m_state; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }

    // Rows and cursor.
    bool isEmpty() const;
    int recordCount() const;
    int recNo() const;
    // 1 <= recNo <= recordCount moves there (after the browse-mode check); any other value does nothing.
    void setRecNo(int recNo);
    void first();
    void last();
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    // Rows actually moved (negative backwards).
    int moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }

    // Bookmarks are bytes made by the provider; empty without a current row.
    QByteArray bookmark() const;
    void gotoBookmark(const QByteArray& bookmark);
    virtual bool bookmarkValid(const QByteArray& bookmark) const;
    int bookmarkSize() const { return m_bookmarkSize; }

    // Searches from the first row (locateNext: from the row after the current one) for a row
    // whose fields (names separated by ';') equal the values; the cursor moves onto the hit.
    virtual bool locate(const QString& fieldNames, const QList<Variant>& values, LocateOptions options = {});
    virtual bool locateNext(const QString& fieldNames, const QList<Variant>& values, LocateOptions options = {});

    // Editing. edit() on an empty data set inserts. post() first asks every data link to write
    // its pending text (updateRecord) and checks required fields. remove() in insert state
    // cancels; on an empty data set it throws DataSetError "Операция невозможна: набор данных пуст".
    bool canModify() const;
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void remove();
    // Posts a modified pending edit, cancels an unmodified one; run before every move.
    void checkBrowseMode();
    void updateRecord();
    bool modified() const { return m_modified; }
    // Re-reads the rows (internalRefresh) and stays on the same row where it still exists.
    void refresh();
    // Appends / inserts a row with the given field values in field order and posts it.
    void appendRecord(const QList<Variant>& values);
    void insertRecord(const QList<Variant>& values);
    // Position (1-based) at which the row being inserted is shown; -1 outside insert state.
    int pendingInsertPosition() const;

    // Random access for views: a field of row recNo (1-based) without moving the cursor; the
    // edit values when recNo is the row being edited. Unassigned for no such row.
    virtual Variant readFieldAt(int recNo, const Field& field);

    // Fields.
    FieldDefs& fieldDefs() { return m_fieldDefs; }
    const FieldDefs& fieldDefs() const { return m_fieldDefs; }
    int fieldCount() const { return int(m_fields.size()); }
    Field& field(int index) const { return *m_fields.at(index); }
    QList<Field*> fields() const;
    Field* findField(const QString& name) const;
    // Throws DataSetError "Поле '<name>' не найдено".
    Field& fieldByName(const QString& name) const;
    // Persistent fields, declared while the data set is closed; opening binds them to the
    // definitions by name (DataSetError for a name the definitions lack).
    Field& addField(const QString& name, FieldType type, int size = 0);
    void clearFields();
    bool hasPersistentFields() const;

    // While disabled nothing reaches the data links; they get one "data set changed" (and a
    // state change when the state differs) on the last enableControls(). Calls nest.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Hands an exception that cannot be passed on (a view painting) to internalHandleException.
    void handleException(std::exception_ptr error);

    // Events.
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, beforeEdit, afterEdit;
    Event beforePost, afterPost, beforeCancel, afterCancel;
    Event beforeDelete, afterDelete, beforeScroll, afterScroll;
    Event beforeRefresh, afterRefresh, onNewRecord;

protected:
    // Provider hooks. Defaults: internalOpen reads the definitions and makes/binds fields;
    // internalClose unbinds and destroys default fields; the bookmark hooks keep no data.
    virtual void internalOpen();
    virtual void internalClose();
    virtual bool isCursorOpen() const = 0;
    virtual void internalInitFieldDefs() = 0;
    virtual int getRecordCount() const = 0;
    // Fills buffer (record number, flag Current) for the row at, after or before the
    // provider's cursor and moves the cursor for Next/Prior. With doCheck an Error throws.
    virtual GetResult getRecord(RecordBuffer& buffer, GetMode mode, bool doCheck) = 0;
    // Record number of the active buffer by default.
    virtual int getRecNo() const;
    // Moves the provider's cursor to recNo (already checked to lie within 1..count).
    virtual void internalSetRecNo(int recNo) = 0;
    virtual void internalFirst() = 0;
    virtual void internalLast() = 0;
    virtual void internalSetToRecord(const RecordBuffer& buffer) = 0;
    virtual void internalInitRecord(RecordBuffer& buffer) = 0;
    // Fires beforeInsert; providers that override it call it first.
    virtual void doBeforeInsert();
    virtual void internalInsert() = 0;
    virtual void internalEdit() = 0;
    virtual void internalPost() = 0;
    virtual void internalCancel() = 0;
    virtual void internalDelete() = 0;
    virtual void internalAddRecord(bool append);
    virtual void internalRefresh() {}
    // The value of a field of the row in activeBuffer() (the edit row while editing).
    virtual Variant getFieldData(const Field& field) const = 0;
    virtual void setFieldData(const Field& field, const Variant& value) = 0;
    // The row's value before the edit; by default read from the row itself.
    virtual Variant getOldFieldData(const Field& field);
    virtual bool getCanModify() const = 0;
    virtual QByteArray getBookmarkData(const RecordBuffer& buffer) const;
    virtual void setBookmarkData(RecordBuffer& buffer, const QByteArray& data);
    virtual BookmarkFlag getBookmarkFlag(const RecordBuffer& buffer) const { return buffer.flag; }
    virtual void setBookmarkFlag(RecordBuffer& buffer, BookmarkFlag flag) { buffer.flag = flag; }
    virtual void internalGotoBookmark(const QByteArray& bookmark);
    // Rethrows by default.
    virtual void internalHandleException(std::exception_ptr error);

    // For providers.
    // The buffer being read: the active buffer, or a probe while readFieldAt reads another row.
    RecordBuffer& activeBuffer() { return *m_readBuffer; }
    const RecordBuffer& activeBuffer() const { return *m_readBuffer; }
    // The framework's own active buffer (the edit buffer while editing).
    const RecordBuffer& currentBuffer() const { return m_active; }
    void setBookmarkSize(int size) { m_bookmarkSize = size; }
    // Field helpers for internalOpen: definitions from internalInitFieldDefs, default fields
    // made from them, persistent fields bound to them.
    void initFieldDefs();
    void createDefaultFields();
    void bindFields(bool binding);
    void destroyDefaultFields();
    // Every field that is required and Null; DataSetError "Поле '<name>' должно иметь значение".
    void checkRequiredFields() const;
    // Sends an event to every data source (and so every data link) of this data set.
    void dataEvent(DataEvent event, const void* info = nullptr, int distance = 0);

private:
    friend class Field;
    friend class DataSource;

    Variant fieldValue(const Field& field) const;
    void setFieldValue(Field& field, const Variant& value);
    Variant oldFieldValue(const Field& field);
    Variant readRow(int recNo, const Field& field);

    void closeAfterFailedOpen();
    void checkActive() const;
    void checkCanModify() const;
    void setState(DataSetState state);
    // Places the provider's cursor on the active buffer's row.
    void updateCursorPos();
    void setCurrentRecord(const RecordBuffer& buffer);
    void resync();
    // first() and last(): the cursor put before the first (after the last) row, then one step in.
    void scrollToEnd(bool toLast);
    void beginInsertAppend();
    // The new row of insert() or append(): prepareBuffer fills the active buffer, then the
    // provider inserts; on a failure the old row comes back. position: where it will stand.
    void placeNewRecord(int position, const std::function<void()>& prepareBuffer);
    void endInsertAppend();
    void addRecord(const QList<Variant>& values, bool append);
    bool locateFrom(int firstRecNo, const QString& fieldNames, const QList<Variant>& values, LocateOptions options);
    void addDataSource(DataSource* source);
    void removeDataSource(DataSource* source);

    DataSetState m_state = DataSetState::Inactive;
    RecordBuffer m_active;
    RecordBuffer* m_readBuffer = &m_active;
    bool m_hasRecord = false;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    int m_insertPosition = -1;
    int m_bookmarkSize = 0;
    int m_disableCount = 0;
    DataSetState m_disableState = DataSetState::Inactive;
    DataEvent m_enableEvent = DataEvent::DataSetChange;
    FieldDefs m_fieldDefs;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<DataSource*> m_sources;
};

} // namespace forms
