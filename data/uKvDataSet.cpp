/*
 * Passes the data set's work on to a controller and keeps only record numbers itself. Starting an
 * edit or an insert asks the controller for an edit row, whose number is held in m_editRecNo;
 * field writes, posting and cancelling then use that number. Reads go either to the edit row or to
 * a stored row after a range check. Without a controller most operations do nothing or give an
 * empty value, but counting and deleting rows throw.
 */
#include "data/uKvDataSet.h"
#include "kit/forms/core/Errors.h"

using forms::DataSetState;
using forms::RecordBuffer;
using forms::Variant;

TKvDataSet::TKvDataSet(QObject* Owner) : TKvRecNoDataSet(Owner, QStringLiteral("Error in GetRecord()!")) {}

TKvDataSet::~TKvDataSet()
{
    // The base cannot reach the hooks any more once this part is gone.
    try {
        // An exception leaving a destructor would end the program, so a failure to close is
        // dropped.
        close();
    } catch (...) {
    }
}

void TKvDataSet::failUnbound(const char* handlerName) const
{
    throw forms::DataSetError(QStringLiteral("Для работы с %1 требуется задать обработчик события %2!")
                                  .arg(QString::fromLatin1(metaObject()->className()), QString::fromLatin1(handlerName)));
}

// ---- opening and closing

void TKvDataSet::internalOpen()
{
    forms::DataSet::internalOpen();
    openCursor();
    // Size 0 switches bookmarks off: getBookmarkData then returns an empty array without asking
    // the controller.
    setBookmarkSize(m_controller ? m_controller->GetBookmarkSize() : 0);
}

void TKvDataSet::internalInitFieldDefs()
{
    if (m_controller)
        m_controller->InitFieldDefs(fieldDefs());
    else
        fieldDefs().clear();
}

// ---- rows and cursor

int TKvDataSet::getRecordCount() const
{
    if (!m_controller)
        failUnbound("OnGetRecordCount");
    return m_controller->GetRecordCount();
}

// ---- editing

void TKvDataSet::internalInitRecord(RecordBuffer& buffer)
{
    if (!m_controller)
        return;
    // BeginEdit(0) copies no row and only yields the edit row's number. When an edit is already
    // under way its number is kept.
    if (!isEditing())
        m_editRecNo = m_controller->BeginEdit(0);
    m_controller->InitRecord(buffer.recNo);
}

void TKvDataSet::internalEdit()
{
    if (m_controller)
        m_editRecNo = m_controller->BeginEdit(activeBuffer().recNo);
}

void TKvDataSet::postEditRow(int RecNo, bool Modify)
{
    if (m_controller)
        m_controller->Post(m_editRecNo, RecNo, Modify);
}

void TKvDataSet::internalCancel()
{
    if (m_controller)
        m_controller->CancelEdit(m_editRecNo);
}

void TKvDataSet::internalDelete()
{
    if (!m_controller)
        failUnbound("PerformGetRecordCount");
    m_controller->Delete(activeBuffer().recNo);
    // Later rows have moved up, so the cursor steps back to keep the next one in reach. After
    // deleting row 3 it stands on 2, and one step forward gives the former row 4.
    setCursorRecNo(cursorRecNo() - 1);
}

// ---- field values

Variant TKvDataSet::getFieldData(const forms::Field& field) const
{
    if (!m_controller)
        return Variant();
    if (readsEditRow())
        return m_controller->GetFieldData(m_editRecNo, field);
    const int recNo = activeBuffer().recNo;
    // The buffer may stand before the first row (0) or after the last (count + 1), where there is
    // no value to ask for.
    if (recNo < 1 || recNo > m_controller->GetRecordCount())
        return Variant();
    return m_controller->GetFieldData(recNo, field);
}

Variant TKvDataSet::readFieldAt(int recNo, const forms::Field& field)
{
    if (!isActive() || !m_controller)
        return Variant();
    // Only Edit is tested, not Insert: until an insert is posted, recNo still names a stored row,
    // so the value comes from there.
    if (state() == DataSetState::Edit && recNo == currentBuffer().recNo)
        return m_controller->GetFieldData(m_editRecNo, field);
    if (recNo < 1 || recNo > m_controller->GetRecordCount())
        return Variant();
    return m_controller->GetFieldData(recNo, field);
}

void TKvDataSet::setFieldData(const forms::Field& field, const Variant& value)
{
    if (m_controller)
        m_controller->SetFieldData(m_editRecNo, field, value);
}

bool TKvDataSet::getCanModify() const
{
    return m_controller && m_controller->CanModify();
}

// ---- bookmarks

QByteArray TKvDataSet::getBookmarkData(const RecordBuffer& buffer) const
{
    if (bookmarkSize() == 0 || !m_controller)
        return QByteArray();
    return m_controller->GetBookmark(buffer.recNo).toLatin1();
}

void TKvDataSet::setBookmarkData(RecordBuffer& buffer, const QByteArray& data)
{
    if (m_controller)
        m_controller->SetBookmark(buffer.recNo, QString::fromLatin1(data));
}

void TKvDataSet::internalGotoBookmark(const QByteArray& bookmark)
{
    if (!m_controller)
        return;
    const int recNo = m_controller->BookmarkToRecNo(QString::fromLatin1(bookmark));
    // A bookmark that names no row gives -1 and leaves the cursor where it was.
    if (recNo >= 0)
        setCursorRecNo(recNo);
}

bool TKvDataSet::bookmarkValid(const QByteArray& bookmark) const
{
    return m_controller && m_controller->BookmarkToRecNo(QString::fromLatin1(bookmark)) != -1;
}
