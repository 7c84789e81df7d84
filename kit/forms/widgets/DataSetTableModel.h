#pragma once
// A Qt table model over a data source: one column per grid column (or per visible field), one
// row per record plus the row being inserted, shown at its insert position. The data set's
// cursor is the model's current row. Writes through setData move the cursor to the row (posting
// a pending edit of another row), start editing when auto-edit allows and set the field; the
// row stays in edit or insert state until it is left, as the platform's grids kept it.
#include <QAbstractTableModel>
#include <memory>
#include <optional>
#include <vector>

namespace forms {

class DataSet;
class DataSource;
class Field;

struct DataColumn {
    QString fieldName;
    QString title; // the field's display label when empty
    int width = 64;
    std::optional<Qt::Alignment> alignment; // the field's alignment when unset
    bool readOnly = false;
    bool visible = true;
};

class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetTableModel(QObject* parent = nullptr);
    ~DataSetTableModel() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const;
    // The data set when the source is enabled and its data set open.
    DataSet* activeDataSet() const;

    // Explicit columns; none: one column per visible field, made again at every open.
    void setColumns(const std::vector<DataColumn>& columns);
    bool hasExplicitColumns() const { return m_explicitColumns; }
    const std::vector<DataColumn>& columns() const { return m_columns; }
    DataColumn& column(int index) { return m_columns.at(std::size_t(index)); }
    int findColumn(const QString& fieldName) const;
    void moveColumn(int from, int to);
    // The field of a column in the open data set; nullptr when none.
    Field* fieldOf(int column) const;

    // The view's editing option.
    void setEditingAllowed(bool on);
    bool editingAllowed() const { return m_editingAllowed; }

    // Row of the cursor (the row being inserted while inserting); -1 without an open data set.
    int currentRow() const;
    // Record number a row stands for (the insert position for the row being inserted); 0 for the
    // blank row of an empty data set.
    int recNoOfRow(int row) const;
    bool isInsertRow(int row) const;
    // Moves the cursor to the row (posting or cancelling a pending edit first); false when the
    // data set refused.
    bool moveToRow(int row);
    // Starts editing the current row (edit state, or insert on an empty data set) when the
    // source's auto-edit allows; true when the data set then edits.
    bool startRowEdit();

    // Text of a cell as the grid shows it (a field's onGetText applies on the current row, the
    // one the field reads).
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Vertical header markers of the current row.
    static const QString browseMarker;
    static const QString editMarker;
    static const QString insertMarker;

signals:
    // The cursor moved to another row (or the rows were reset).
    void currentRowChanged(int row);
    // The data set asks every control to write its pending text (before a post).
    void updateDataRequested();
    // The columns were made again or reordered.
    void columnsChanged();

private:
    class Link;
    friend class Link;

    void resetRows();
    void refreshRows();
    void makeDefaultColumns();
    QString textOf(const Field& field, int row) const;

    std::unique_ptr<Link> m_link;
    std::vector<DataColumn> m_columns;
    bool m_explicitColumns = false;
    bool m_editingAllowed = true;
    int m_shownRows = 0;
    int m_shownCurrent = -1;
    bool m_quiet = false; // the row's own switch into edit state repaints nothing
};

} // namespace forms
