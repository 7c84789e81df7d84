#include "data/uKvRecNoDataSet.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/FailureHook.h"

using forms::BookmarkFlag;
using forms::DataSetState;
using forms::GetMode;
using forms::GetResult;
using forms::RecordBuffer;

TKvRecNoDataSet::TKvRecNoDataSet(QObject* Owner, QString GetRecordError)
    : QObject(Owner), m_getRecordError(std::move(GetRecordError))
{
}

void TKvRecNoDataSet::openCursor()
{
    m_cursorOpen = true;
    m_cursor = 0;
}

bool TKvRecNoDataSet::readsEditRow() const
{
    return isEditing() && &activeBuffer() == &currentBuffer();
}

void TKvRecNoDataSet::internalClose()
{
    forms::DataSet::internalClose();
    m_cursorOpen = false;
}

GetResult TKvRecNoDataSet::getRecord(RecordBuffer& buffer, GetMode mode, bool doCheck)
{
    const int count = getRecordCount();
    GetResult result = GetResult::Ok;
    switch (mode) {
    case GetMode::Current:
        if (m_cursor < 1 || m_cursor > count)
            result = GetResult::Error;
        break;
    case GetMode::Next:
        // With 3 rows, a cursor at 0 reads rows 1, 2 and 3, then reports Eof and stays at 3, so a
        // following Prior gives row 2.
        if (m_cursor < count)
            ++m_cursor;
        else
            result = GetResult::Eof;
        break;
    case GetMode::Prior:
        // After internalLast the cursor is count + 1, so the first Prior lands on the last row.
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
        throw forms::DataSetError(m_getRecordError);
    }
    return result;
}

void TKvRecNoDataSet::doBeforeInsert()
{
    forms::DataSet::doBeforeInsert();
    m_insertRecNo = activeBuffer().recNo;
}

void TKvRecNoDataSet::internalInsert()
{
    RecordBuffer& buffer = activeBuffer();
    if (getBookmarkFlag(buffer) == BookmarkFlag::Inserted)
        buffer.recNo = m_insertRecNo;
}

void TKvRecNoDataSet::internalPost()
{
    if (state() == DataSetState::Edit) {
        postEditRow(m_cursor, true);
        return;
    }
    // A row inserted into an empty data set (the cursor before the first row) becomes row 1.
    if (m_cursor < 1)
        m_cursor = 1;
    // The row is inserted under the cursor's number, so the cursor already names it and the buffer
    // takes the same number.
    postEditRow(m_cursor, false);
    RecordBuffer& buffer = activeBuffer();
    buffer.recNo = m_cursor;
    setBookmarkFlag(buffer, BookmarkFlag::Current);
}

void TKvRecNoDataSet::internalAddRecord(bool append)
{
    if (append)
        m_cursor = getRecordCount() + 1;
    if (m_cursor < 1)
        m_cursor = 1;
    postEditRow(m_cursor, false);
}

void TKvRecNoDataSet::internalHandleException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (...) {
        forms::handleCurrentException();
    }
}
