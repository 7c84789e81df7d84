#pragma once
// The table of a lot's boundary points as the reports print it: one row of six texts per
// point, contour by contour, with a header row (the contour's Roman numeral) before each
// contour when the lot has more than one. It holds only text; a data grid can show and edit it.
// Row 0 is the edit row; rows 1 .. n are the records.
#include "data/uKvRecNoDataSet.h"
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace gis {
class Entity;
}

class TkvPoint {
public:
    // Empty texts and a key no living row holds.
    TkvPoint();

    // Identifies the row in bookmarks.
    std::int32_t Key;
    QString Number;  // the point number; in a header row the contour's Roman numeral
    QString X;       // north
    QString Y;       // east
    QString Azimuth; // directional angle to the next point
    QString Length;  // length of the side to the next point
    QString ToPoint; // number of the next point
};

class TkvPointsDataSet : public TKvRecNoDataSet {
    Q_OBJECT
public:
    // Field numbers, in field order.
    enum FieldNo { fnNumber = 1, fnX, fnY, fnLength, fnAzimuth, fnToPoint };

    // Only the edit row, bookmark size 10, closed.
    explicit TkvPointsDataSet(QObject* Owner = nullptr);
    ~TkvPointsDataSet() override;

    // Rebuilds the rows from the entity's contours; nothing for no entity. An open table is not
    // refreshed.
    void LoadFromEntity(const gis::Entity* Entity);
    // A closed table for the caller whose records are copies (new keys) of these records.
    std::unique_ptr<TkvPointsDataSet> Clone() const;
    // The row at Index becomes a new empty row.
    void ResetRow(int Index);
    // The six texts of the row at Index become empty.
    void ClearRow(int Index);
    // Index > 0: the edit row takes a copy of row Index's texts; returns the edit row's index 0.
    int PrepareEditRow(int Index);
    // Replace: the edit row's texts go into row Index; otherwise a row with a copy of them is
    // inserted at position Index.
    void StoreEditRow(int Index, bool Replace);
    // The first record whose key the bookmark ("$" hexadecimal) names; -1 when none.
    int FindByBookmark(const QString& Bookmark) const;
    // Rows outside the list fail with forms::DataSetError "Invalid row index value!"; a field
    // number outside 1 .. 6 reads nothing and writes nothing.
    QString GetRowField(int Row, int Field) const;
    void SetRowField(int Row, int Field, const QString& Text);

    // The rows, the edit row first; always at least the edit row.
    const std::vector<std::unique_ptr<TkvPoint>>& Rows() const { return m_rows; }
    int Cursor() const { return cursorRecNo(); }
    int EditRow() const { return m_editRow; }

    bool bookmarkValid(const QByteArray& bookmark) const override;

protected:
    void internalOpen() override;
    void internalInitFieldDefs() override;
    int getRecordCount() const override { return int(m_rows.size()) - 1; }
    void internalInitRecord(forms::RecordBuffer& buffer) override;
    void internalEdit() override;
    void postEditRow(int RecNo, bool Modify) override { StoreEditRow(RecNo, Modify); }
    void internalCancel() override;
    void internalDelete() override;
    forms::Variant getFieldData(const forms::Field& field) const override;
    void setFieldData(const forms::Field& field, const forms::Variant& value) override;
    bool getCanModify() const override { return true; }
    QByteArray getBookmarkData(const forms::RecordBuffer& buffer) const override;
    void setBookmarkData(forms::RecordBuffer& buffer, const QByteArray& data) override;
    void internalGotoBookmark(const QByteArray& bookmark) override;

private:
    TkvPoint& RowAt(int Index) const;
    void AppendRow(std::unique_ptr<TkvPoint> Row) { m_rows.push_back(std::move(Row)); }

    std::vector<std::unique_ptr<TkvPoint>> m_rows;
    int m_editRow = 0;
};
