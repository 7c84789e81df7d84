#pragma once
// A tiny provider for the data-set tests: rows of (key, number, name) kept in a vector, one
// edit row, and a cursor 0..count+1, the way a row controller behind a virtual data set works.
#include "kit/forms/core/DataSet.h"
#include "kit/forms/core/Errors.h"
#include <vector>

namespace forms::test {

struct ListRow {
    int key = 0;
    int number = 0;
    QString name;
};

class ListDataSet : public DataSet {
public:
    explicit ListDataSet(const QStringList& names = {})
    {
        for (const QString& name : names)
            rows.push_back(makeRow(name));
    }
    ~ListDataSet() override { close(); }

    ListRow makeRow(const QString& name, int number = 0) { return ListRow{++m_lastKey, number, name}; }
    QStringList names() const
    {
        QStringList out;
        for (const ListRow& row : rows)
            out.append(row.name);
        return out;
    }
    int cursor() const { return m_cursor; }

    std::vector<ListRow> rows;
    bool modifiable = true;
    bool failOpen = false; // internalOpen throws after the fields are made

    bool bookmarkValid(const QByteArray& bookmark) const override { return findKey(bookmark) >= 0; }

protected:
    bool isCursorOpen() const override { return m_open; }
    void internalInitFieldDefs() override
    {
        fieldDefs().add(QStringLiteral("N"), FieldType::Integer);
        fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 20);
    }
    void internalOpen() override
    {
        DataSet::internalOpen();
        if (failOpen)
            throw DataSetError(QStringLiteral("open failed"));
        m_open = true;
        m_cursor = 0;
        setBookmarkSize(8);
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
    void internalInitRecord(RecordBuffer&) override { m_edit = ListRow{}; }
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
    void internalPost() override
    {
        if (state() == DataSetState::Edit) {
            rows.at(std::size_t(m_cursor - 1)) = m_edit;
            return;
        }
        storeNew(std::max(m_cursor, 1));
        activeBuffer().recNo = std::max(m_cursor, 1);
        activeBuffer().flag = BookmarkFlag::Current;
    }
    void internalAddRecord(bool append) override
    {
        if (append)
            m_cursor = getRecordCount() + 1;
        storeNew(std::max(m_cursor, 1));
    }
    void internalCancel() override { m_edit = ListRow{}; }
    void internalDelete() override
    {
        rows.erase(rows.begin() + (activeBuffer().recNo - 1));
        --m_cursor;
    }
    Variant getFieldData(const Field& field) const override
    {
        const bool onEditRow = isEditing() && &activeBuffer() == m_editBuffer;
        if (!onEditRow && (activeBuffer().recNo < 1 || activeBuffer().recNo > getRecordCount()))
            return Variant::null();
        const ListRow& row = onEditRow ? m_edit : rows.at(std::size_t(activeBuffer().recNo - 1));
        if (field.fieldNo() == 1)
            return row.number;
        return row.name.isEmpty() ? Variant::null() : Variant(row.name);
    }
    void setFieldData(const Field& field, const Variant& value) override
    {
        if (field.fieldNo() == 1)
            m_edit.number = value.isClear() ? 0 : value.toInt();
        else
            m_edit.name = value.toString();
    }
    bool getCanModify() const override { return modifiable; }
    QByteArray getBookmarkData(const RecordBuffer& buffer) const override
    {
        return QByteArray::number(rows.at(std::size_t(buffer.recNo - 1)).key);
    }
    void internalGotoBookmark(const QByteArray& bookmark) override
    {
        const int index = findKey(bookmark);
        if (index >= 0)
            m_cursor = index + 1;
    }

private:
    void storeNew(int position)
    {
        ListRow row = m_edit;
        row.key = ++m_lastKey;
        rows.insert(rows.begin() + (position - 1), row);
    }
    int findKey(const QByteArray& bookmark) const
    {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (QByteArray::number(rows[i].key) == bookmark)
                return int(i);
        return -1;
    }

    bool m_open = false;
    int m_cursor = 0;
    int m_insertRecNo = 0;
    int m_lastKey = 0;
    ListRow m_edit;
    const RecordBuffer* m_editBuffer = nullptr;
};

} // namespace forms::test
