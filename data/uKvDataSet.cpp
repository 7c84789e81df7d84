#include "data/uKvDataSet.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/widgets/Application.h"

using forms::BookmarkFlag;
using forms::DataSetState;
using forms::GetMode;
using forms::GetResult;
using forms::RecordBuffer;
using forms::Variant;

TKvDataSet::TKvDataSet(QObject* Owner) : QObject(Owner) {}

TKvDataSet::~TKvDataSet()
{
    // The base cannot reach the hooks any more once this part is gone.
    try {
        close();
    } catch (...) {
    }
}

void TKvDataSet::failUnbound(const char* handlerName) const
{
    throw forms::DataSetError(QStringLiteral("Для работы с %1 требуется задать обработчик события %2!")
                                  .arg(QString::fromLatin1(metaObject()->className()), QString::fromLatin1(handlerName)));
}

bool TKvDataSet::readsEditRow() const
{
    return isEditing() && &activeBuffer() == &currentBuffer();
}

// ---- opening and closing

void TKvDataSet::internalOpen()
{
    forms::DataSet::internalOpen();
    m_cursorOpen = true;
    m_cursor = 0;
    setBookmarkSize(m_controller ? m_controller->GetBookmarkSize() : 0);
}

void TKvDataSet::internalClose()
{
    forms::DataSet::internalClose();
    m_cursorOpen = false;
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

GetResult TKvDataSet::getRecord(RecordBuffer& buffer, GetMode mode, bool doCheck)
{
    const int count = getRecordCount();
    GetResult result = GetResult::Ok;
    switch (mode) {
    case GetMode::Current:
        if (m_cursor < 1 || m_cursor > count)
            result = GetResult::Error;
        break;
    case GetMode::Next:
        if (m_cursor < count)
            ++m_cursor;
        else
            result = GetResult::Eof;
        break;
    case GetMode::Prior:
        if (m_cursor > 1)
            --m_cursor;
        else
            result = GetResult::Bof;
        break;
    }
    if (result == GetResult::Ok) {
        buffer.recNo = m_cursor;
        buffer.flag = BookmarkFlag::Current;
    } else if (result == GetResult::Error && doCheck) {
        throw forms::DataSetError(QStringLiteral("Error in GetRecord()!"));
    }
    return result;
}

// ---- editing

void TKvDataSet::internalInitRecord(RecordBuffer& buffer)
{
    if (!m_controller)
        return;
    if (!isEditing())
        m_editRecNo = m_controller->BeginEdit(0);
    m_controller->InitRecord(buffer.recNo);
}

void TKvDataSet::doBeforeInsert()
{
    forms::DataSet::doBeforeInsert();
    m_insertRecNo = activeBuffer().recNo;
}

void TKvDataSet::internalInsert()
{
    RecordBuffer& buffer = activeBuffer();
    if (getBookmarkFlag(buffer) == BookmarkFlag::Inserted)
        buffer.recNo = m_insertRecNo;
}

void TKvDataSet::internalEdit()
{
    if (m_controller)
        m_editRecNo = m_controller->BeginEdit(activeBuffer().recNo);
}

void TKvDataSet::internalPost()
{
    if (state() == DataSetState::Edit) {
        if (m_controller)
            m_controller->Post(m_editRecNo, m_cursor, true);
        return;
    }
    // A row inserted into an empty data set (the cursor before the first row) becomes row 1.
    if (m_cursor < 1)
        m_cursor = 1;
    if (m_controller)
        m_controller->Post(m_editRecNo, m_cursor, false);
    RecordBuffer& buffer = activeBuffer();
    buffer.recNo = m_cursor;
    setBookmarkFlag(buffer, BookmarkFlag::Current);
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
    --m_cursor;
}

void TKvDataSet::internalAddRecord(bool append)
{
    if (append)
        m_cursor = getRecordCount() + 1;
    if (m_cursor < 1)
        m_cursor = 1;
    if (m_controller)
        m_controller->Post(m_editRecNo, m_cursor, false);
}

// ---- field values

Variant TKvDataSet::getFieldData(const forms::Field& field) const
{
    if (!m_controller)
        return Variant();
    if (readsEditRow())
        return m_controller->GetFieldData(m_editRecNo, field);
    const int recNo = activeBuffer().recNo;
    if (recNo < 1 || recNo > m_controller->GetRecordCount())
        return Variant();
    return m_controller->GetFieldData(recNo, field);
}

Variant TKvDataSet::readFieldAt(int recNo, const forms::Field& field)
{
    if (!isActive() || !m_controller)
        return Variant();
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
    if (recNo >= 0)
        m_cursor = recNo;
}

bool TKvDataSet::bookmarkValid(const QByteArray& bookmark) const
{
    return m_controller && m_controller->BookmarkToRecNo(QString::fromLatin1(bookmark)) != -1;
}

void TKvDataSet::internalHandleException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (...) {
        forms::Application::handleCurrentException();
    }
}
