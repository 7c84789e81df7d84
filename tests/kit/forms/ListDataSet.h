/*
 * Gives the data-set tests a provider whose rows live in the vector inherited from
 * RowVectorDataSet: the base moves the cursor and holds the edit row, this class adds two fields,
 * posting and bookmarks. Edited values gather in m_edit and reach the vector only through
 * internalPost or internalAddRecord. Record numbers count from 1 and vector indexes from 0, so the
 * code shifts by one wherever the two meet.
 */
#pragma once
// A tiny provider for the data-set tests: rows of (key, number, name) with bookmarks on the key.
#include "tests/kit/forms/RowVectorDataSet.h"

#include <algorithm>

namespace forms::test {

struct ListRow {
    int key = 0;
    int number = 0;
    QString name;
};

class ListDataSet : public RowVectorDataSet<ListRow> {
public:
    explicit ListDataSet(const QStringList& names = {})
    {
        for (const QString& name : names)
            rows.push_back(makeRow(name));
    }
    // Closes here because virtual calls made from a base destructor would no longer reach the
    // overrides of this class.
    ~ListDataSet() override { close(); }

    ListRow makeRow(const QString& name, int number = 0) { return ListRow{++m_lastKey, number, name}; }

    bool failOpen = false; // internalOpen throws after the fields are made

    bool bookmarkValid(const QByteArray& bookmark) const override { return findKey(bookmark) >= 0; }

protected:
    void internalInitFieldDefs() override
    {
        // The order matters: getFieldData and setFieldData take field 1 as the number and any
        // other as the name.
        fieldDefs().add(QStringLiteral("N"), FieldType::Integer);
        fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 20);
    }
    void internalOpen() override
    {
        DataSet::internalOpen();
        if (failOpen)
            throw DataSetError(QStringLiteral("open failed"));
        // Comes after the throw, so a failed open leaves isCursorOpen() false.
        openCursor();
        setBookmarkSize(8);
    }
    void internalPost() override
    {
        if (state() == DataSetState::Edit) {
            // m_edit was copied from the stored row, key included, so bookmarks to an edited row
            // still match.
            rows.at(std::size_t(m_cursor - 1)) = m_edit;
            return;
        }
        // A cursor at 0, before the first row, inserts at the front.
        storeNew(std::max(m_cursor, 1));
        activeBuffer().recNo = std::max(m_cursor, 1);
        activeBuffer().flag = BookmarkFlag::Current;
    }
    void internalAddRecord(bool append) override
    {
        // With 3 rows the cursor becomes 4, and storeNew then inserts at index 3, the end.
        if (append)
            m_cursor = getRecordCount() + 1;
        storeNew(std::max(m_cursor, 1));
    }
    Variant getFieldData(const Field& field) const override
    {
        const ListRow* row = shownRow();
        if (!row)
            return Variant::null();
        if (field.fieldNo() == 1)
            return row->number;
        // An empty name reads as null, so the two cannot be told apart.
        return row->name.isEmpty() ? Variant::null() : Variant(row->name);
    }
    void setFieldData(const Field& field, const Variant& value) override
    {
        if (field.fieldNo() == 1)
            m_edit.number = value.isClear() ? 0 : value.toInt();
        else
            m_edit.name = value.toString();
    }
    QByteArray getBookmarkData(const RecordBuffer& buffer) const override
    {
        return QByteArray::number(rows.at(std::size_t(buffer.recNo - 1)).key);
    }
    void internalGotoBookmark(const QByteArray& bookmark) override
    {
        const int index = findKey(bookmark);
        // An unknown bookmark leaves the cursor where it was.
        if (index >= 0)
            m_cursor = index + 1;
    }

private:
    void storeNew(int position)
    {
        ListRow row = m_edit;
        // Each stored row gets a fresh key, whatever m_edit carried, so no two rows share a
        // bookmark.
        row.key = ++m_lastKey;
        rows.insert(rows.begin() + (position - 1), row);
    }
    // Compares keys, not positions, so a bookmark follows its row when others are inserted or
    // deleted before it.
    int findKey(const QByteArray& bookmark) const
    {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (QByteArray::number(rows[i].key) == bookmark)
                return int(i);
        return -1;
    }

    int m_lastKey = 0;
};

} // namespace forms::test
