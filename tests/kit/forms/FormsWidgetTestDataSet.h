/*
 * Supplies the field list, posting and field access on top of RowVectorDataSet. Reads come from
 * shownRow(), writes go only to the edit row m_edit, and internalPost copies that row into the
 * vector.
 */
#pragma once
// An in-memory provider for the widget tests: rows of (N integer, X float, NAME text, NOTE
// memo) in a vector, one edit row and a cursor 0..count+1, as a row controller keeps them.
#include "tests/kit/forms/RowVectorDataSet.h"

#include <algorithm>

namespace formstest {

struct Row {
    int n = 0;
    double x = 0;
    QString name;
    QString note;
};

class RowsDataSet : public forms::test::RowVectorDataSet<Row> {
public:
    using RowVectorDataSet::RowVectorDataSet;
    // Closes here while this class's overrides still exist; in a base destructor virtual calls
    // would no longer reach them.
    ~RowsDataSet() override { close(); }

protected:
    void internalInitFieldDefs() override
    {
        // The order of these calls gives the field numbers 1 to 4 used in both switches below.
        fieldDefs().add(QStringLiteral("N"), forms::FieldType::Integer);
        fieldDefs().add(QStringLiteral("X"), forms::FieldType::Float);
        fieldDefs().add(QStringLiteral("NAME"), forms::FieldType::String, 20);
        fieldDefs().add(QStringLiteral("NOTE"), forms::FieldType::Memo);
    }
    void internalPost() override
    {
        if (state() == forms::DataSetState::Edit) {
            // The cursor counts from 1, so row 1 is index 0; at() throws if it stands outside the
            // rows.
            rows.at(std::size_t(m_cursor - 1)) = m_edit;
            return;
        }
        // Brings both end positions into range: with three rows, cursor 0 inserts at the front and
        // cursor 4 appends.
        const int position = std::clamp(m_cursor, 1, getRecordCount() + 1);
        rows.insert(rows.begin() + (position - 1), m_edit);
        activeBuffer().recNo = position;
        activeBuffer().flag = forms::BookmarkFlag::Current;
    }
    forms::Variant getFieldData(const forms::Field& field) const override
    {
        const Row* row = shownRow();
        if (!row)
            return forms::Variant::null();
        switch (field.fieldNo()) {
        case 1:
            return row->n;
        case 2:
            return row->x;
        case 3:
            // Empty text reads as null, whereas a cleared number is stored as 0 and reads back as
            // 0.
            return row->name.isEmpty() ? forms::Variant::null() : forms::Variant(row->name);
        default:
            return row->note.isEmpty() ? forms::Variant::null() : forms::Variant(row->note);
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
};

inline std::vector<Row> namedRows(const QStringList& names)
{
    std::vector<Row> rows;
    // Braced initializers run left to right, so n is raised before n * 1.5: the rows get 1 and
    // 1.5, then 2 and 3.0.
    int n = 0;
    for (const QString& name : names)
        rows.push_back(Row{++n, n * 1.5, name, QString()});
    return rows;
}

} // namespace formstest
