#pragma once
// The cursor half of the in-memory test providers: rows of any struct with a `name` kept in a
// vector, one edit row and a cursor 0..count+1, the way a row controller behind a virtual data
// set works. Subclasses add the fields, posting and (if they want) bookmarks.
#include "kit/forms/core/DataSet.h"
#include "kit/forms/core/Errors.h"

#include <vector>

namespace forms::test {

template <class Row>
class RowVectorDataSet : public DataSet {
public:
    explicit RowVectorDataSet(std::vector<Row> initial = {}) : rows(std::move(initial)) {}

    QStringList names() const
    {
        QStringList out;
        for (const Row& row : rows)
            out.append(row.name);
        return out;
    }
    int cursor() const { return m_cursor; }

    std::vector<Row> rows;
    bool modifiable = true;

protected:
    bool isCursorOpen() const override { return m_open; }
    void internalOpen() override
    {
        DataSet::internalOpen();
        openCursor();
    }
    void openCursor()
    {
        m_open = true;
        m_cursor = 0;
    }
    void internalClose() override
    {
        DataSet::internalClose();
        m_open = false;
    }
    int getRecordCount() const override { return int(rows.size()); }
    GetResult getRecord(RecordBuffer& buffer, GetMode mode, bool doCheck) override
    {
        const int count = getRecordCount();
        switch (mode) {
        case GetMode::Current:
            if (m_cursor < 1 || m_cursor > count) {
                if (doCheck)
                    throw DataSetError(QStringLiteral("Error in GetRecord()!"));
                return GetResult::Error;
            }
            break;
        case GetMode::Next:
            if (m_cursor >= count)
                return GetResult::Eof;
            ++m_cursor;
            break;
        case GetMode::Prior:
            if (m_cursor <= 1)
                return GetResult::Bof;
            --m_cursor;
            break;
        }
        buffer.recNo = m_cursor;
        buffer.flag = BookmarkFlag::Current;
        return GetResult::Ok;
    }
    void internalSetRecNo(int recNo) override { m_cursor = recNo; }
    void internalFirst() override { m_cursor = 0; }
    void internalLast() override { m_cursor = getRecordCount() + 1; }
    void internalSetToRecord(const RecordBuffer& buffer) override { m_cursor = buffer.recNo; }
    void internalInitRecord(RecordBuffer&) override { m_edit = Row{}; }
    void doBeforeInsert() override
    {
        DataSet::doBeforeInsert();
        m_insertRecNo = currentBuffer().recNo;
    }
    void internalInsert() override
    {
        m_editBuffer = &activeBuffer();
        if (activeBuffer().flag == BookmarkFlag::Inserted)
            activeBuffer().recNo = m_insertRecNo;
    }
    void internalEdit() override
    {
        m_editBuffer = &activeBuffer();
        m_edit = rows.at(std::size_t(activeBuffer().recNo - 1));
    }
    void internalCancel() override { m_edit = Row{}; }
    void internalDelete() override
    {
        rows.erase(rows.begin() + (activeBuffer().recNo - 1));
        --m_cursor;
    }
    bool getCanModify() const override { return modifiable; }

    // The row the active buffer shows: the edit row while it is being edited, else the stored
    // row; nullptr when the buffer stands off the rows.
    const Row* shownRow() const
    {
        if (isEditing() && &activeBuffer() == m_editBuffer)
            return &m_edit;
        if (activeBuffer().recNo < 1 || activeBuffer().recNo > getRecordCount())
            return nullptr;
        return &rows.at(std::size_t(activeBuffer().recNo - 1));
    }

    int m_cursor = 0;
    Row m_edit;

private:
    bool m_open = false;
    int m_insertRecNo = 0;
    const RecordBuffer* m_editBuffer = nullptr;
};

} // namespace forms::test
