#pragma once
// The table of a lot's boundary points as the reports print it: one row of six texts per
// point, contour by contour, with a header row (the contour's Roman numeral) before each
// contour when the lot has more than one. It holds only text; a data grid can show and edit it.
// Row 0 is the edit row; rows 1 .. n are the records.
#include "kit/forms/core/DataSet.h"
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

class TkvPointsDataSet : public QObject, public forms::DataSet {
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
    int Cursor() const { return m_cursor; }
    int EditRow() const { return m_editRow; }

    bool bookmarkValid(const QByteArray& bookmark) const override;

protected:
    void internalOpen() override;
    void internalClose() override;
    bool isCursorOpen() const override { return m_isOpen; }
    void internalInitFieldDefs() override;
    int getRecordCount() const override { return int(m_rows.size()) - 1; }
    forms::GetResult getRecord(forms::RecordBuffer& buffer, forms::GetMode mode, bool doCheck) override;
    void internalSetRecNo(int recNo) override { m_cursor = recNo; }
    void internalFirst() override { m_cursor = 0; }
    void internalLast() override { m_cursor = getRecordCount() + 1; }
    void internalSetToRecord(const forms::RecordBuffer& buffer) override { m_cursor = buffer.recNo; }
    void internalInitRecord(forms::RecordBuffer& buffer) override;
    void doBeforeInsert() override;
    void internalInsert() override;
    void internalEdit() override;
    void internalPost() override;
    void internalCancel() override;
    void internalDelete() override;
    void internalAddRecord(bool append) override;
    forms::Variant getFieldData(const forms::Field& field) const override;
    void setFieldData(const forms::Field& field, const forms::Variant& value) override;
    bool getCanModify() const override { return true; }
    QByteArray getBookmarkData(const forms::RecordBuffer& buffer) const override;
    void setBookmarkData(forms::RecordBuffer& buffer, const QByteArray& data) override;
    void internalGotoBookmark(const QByteArray& bookmark) override;
    // Hands the failure to the application's standard handling.
    void internalHandleException(std::exception_ptr error) override;

private:
    TkvPoint& RowAt(int Index) const;
    void AppendRow(std::unique_ptr<TkvPoint> Row) { m_rows.push_back(std::move(Row)); }

    std::vector<std::unique_ptr<TkvPoint>> m_rows;
    int m_cursor = 0;
    int m_editRow = 0;
    int m_insertPosition = 0;
    bool m_isOpen = false;
};
