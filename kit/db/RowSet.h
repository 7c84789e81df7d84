#pragma once
// The rows of one result, fetched whole: column descriptions and compact cell storage
// (one 8-byte cell per value, text and blob bytes in one shared buffer).
#include "kit/db/Charset.h"
#include "kit/db/Value.h"
#include "kit/forms/core/Field.h"
#include "kit/forms/core/Variant.h"
#include <QByteArray>
#include <QString>
#include <vector>

namespace db {

using forms::FieldType;

struct Column {
    QString name;       // the column's alias in the result
    QString fieldName;  // the underlying column, empty for expressions
    QString relation;
    FieldType type = FieldType::Unknown;
    unsigned sqlType = 0;
    int subType = 0;
    int scale = 0;
    unsigned length = 0; // bytes in the engine's message
    unsigned charsetId = 0;
    int size = 0;        // characters of a text column
    bool nullable = true;
};

class RowSet {
public:
    void reset(std::vector<Column> columns, Charset charset);
    void clear(); // rows only

    const std::vector<Column>& columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_rowCount; }
    const Charset& charset() const { return m_charset; }

    bool isNull(int row, int column) const { return m_nulls[index(row, column)] != 0; }
    // Typed reads of a non-NULL cell of a column of the matching kind.
    qint64 integer(int row, int column) const { return m_cells[index(row, column)].i; }
    double real(int row, int column) const { return m_cells[index(row, column)].d; }
    QByteArray bytes(int row, int column) const;
    QString text(int row, int column) const;
    QDate date(int row, int column) const;
    QTime time(int row, int column) const;
    QDateTime dateTime(int row, int column) const;
    // The cell as a Value of the column's kind (NULL for NULL).
    Value value(int row, int column) const;
    // The cell as the form layer's Variant (Null for NULL); see toVariant.
    forms::Variant variant(int row, int column) const;
    // A number that stays with the row while rows are inserted and removed.
    quint32 rowId(int row) const { return m_ids[size_t(row)]; }
    // The row of an id, -1 when it is gone.
    int rowOfId(quint32 id) const;

    // Filling by the fetch loop.
    void reserveRows(int rows);
    void appendRow(); // a row of NULLs
    void setNull(int row, int column) { m_nulls[index(row, column)] = 1; }
    void setInteger(int row, int column, qint64 v) { put(row, column).i = v; }
    void setReal(int row, int column, double v) { put(row, column).d = v; }
    void setBytes(int row, int column, const char* data, qsizetype size);
    void setDateRaw(int row, int column, qint64 iscDate) { put(row, column).i = iscDate; }

    // Editing: a Value converted to the column's kind (throws forms::ConvertError).
    void setValue(int row, int column, const Value& v);
    void insertRow(int row); // a row of NULLs at row; later rows move down
    void removeRow(int row);

    static qint64 encodeDate(QDate date);
    static QDate decodeDate(qint64 iscDate);
    static qint64 encodeTime(QTime time);
    static QTime decodeTime(qint64 iscTime);

private:
    union Cell {
        qint64 i;
        double d;
        struct {
            quint32 offset;
            quint32 size;
        } s;
    };
    size_t index(int row, int column) const { return size_t(row) * m_columns.size() + size_t(column); }
    Cell& put(int row, int column)
    {
        m_nulls[index(row, column)] = 0;
        return m_cells[index(row, column)];
    }

    std::vector<Column> m_columns;
    Charset m_charset;
    int m_rowCount = 0;
    std::vector<Cell> m_cells;
    std::vector<quint8> m_nulls;
    std::vector<quint32> m_ids;
    quint32 m_nextId = 1;
    QByteArray m_arena;
};

} // namespace db
