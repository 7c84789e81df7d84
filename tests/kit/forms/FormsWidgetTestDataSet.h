#pragma once
// An in-memory provider for the widget tests: rows of (N integer, X float, NAME text, NOTE
// memo) in a vector, one edit row and a cursor 0..count+1, as a row controller keeps them.
#include "kit/forms/core/DataSet.h"
#include "kit/forms/core/Errors.h"

#include <vector>

namespace formstest {

struct Row {
    int n = 0;
    double x = 0;
    QString name;
    QString note;
};

class RowsDataSet : public forms::DataSet {
public:
    explicit RowsDataSet(std::vector<Row> initial = {}) : rows(std::move(initial)) {}
    ~RowsDataSet() override { close(); }

    QStringList names() const
    {
        QStringList out;
        for (const Row& row : rows)
            out << row.name;
        return out;
    }

    std::vector<Row> rows;
    bool modifiable = true;

protected:
    using GetMode = forms::GetMode;
    using GetResult = forms::GetResult;
    using RecordBuffer = forms::RecordBuffer;

    bool isCursorOpen() const override { return m_open; }
    void internalInitFieldDefs() override
    {
        fieldDefs().add(QStringLiteral("N"), forms::FieldType::Integer);
        fieldDefs().add(QStringLiteral("X"), forms::FieldType::Float);
        fieldDefs().add(QStringLiteral("NAME"), forms::FieldType::String, 20);
        fieldDefs().add(QStringLiteral("NOTE"), forms::FieldType::Memo);
    }
    void internalOpen() override
    {
        DataSet::internalOpen();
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
                    throw forms::DataSetError(QStringLiteral("Error in GetRecord()!"));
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
        buffer.flag = forms::BookmarkFlag::Current;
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
        if (activeBuffer().flag == forms::BookmarkFlag::Inserted)
            activeBuffer().recNo = m_insertRecNo;
    }
    void internalEdit() override
    {
        m_editBuffer = &activeBuffer();
        m_edit = rows.at(std::size_t(activeBuffer().recNo - 1));
    }
    void internalPost() override
    {
        if (state() == forms::DataSetState::Edit) {
            rows.at(std::size_t(m_cursor - 1)) = m_edit;
            return;
        }
        const int position = std::clamp(m_cursor, 1, getRecordCount() + 1);
        rows.insert(rows.begin() + (position - 1), m_edit);
        activeBuffer().recNo = position;
        activeBuffer().flag = forms::BookmarkFlag::Current;
    }
    void internalCancel() override { m_edit = Row{}; }
    void internalDelete() override
    {
        rows.erase(rows.begin() + (activeBuffer().recNo - 1));
        --m_cursor;
    }
    forms::Variant getFieldData(const forms::Field& field) const override
    {
        const bool onEditRow = isEditing() && &activeBuffer() == m_editBuffer;
        if (!onEditRow && (activeBuffer().recNo < 1 || activeBuffer().recNo > getRecordCount()))
            return forms::Variant::null();
        const Row& row = onEditRow ? m_edit : rows.at(std::size_t(activeBuffer().recNo - 1));
        switch (field.fieldNo()) {
        case 1:
            return row.n;
        case 2:
            return row.x;
        case 3:
            return row.name.isEmpty() ? forms::Variant::null() : forms::Variant(row.name);
        default:
            return row.note.isEmpty() ? forms::Variant::null() : forms::Variant(row.note);
        }
    }
    void setFieldData(const forms::Field& field, const forms::Variant& value) override
    {
        switch (field.fieldNo()) {
        case 1:
            m_edit.n = value.isClear() ? 0 : value.toInt();
            break;
        case 2:
            m_edit.x = value.isClear() ? 0 : value.toDouble();
            break;
        case 3:
            m_edit.name = value.toString();
            break;
        default:
            m_edit.note = value.toString();
            break;
        }
    }
    bool getCanModify() const override { return modifiable; }

private:
    bool m_open = false;
    int m_cursor = 0;
    int m_insertRecNo = 0;
    Row m_edit;
    const RecordBuffer* m_editBuffer = nullptr;
};

inline std::vector<Row> namedRows(const QStringList& names)
{
    std::vector<Row> rows;
    int n = 0;
    for (const QString& name : names)
        rows.push_back(Row{++n, n * 1.5, name, QString()});
    return rows;
}

} // namespace formstest
