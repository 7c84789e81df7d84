/*
 * Presents a data set as table rows and columns, translating between view rows, counted from 0,
 * and record numbers, counted from 1. Notifications come in through the link, which rebuilds
 * columns, resets the model or asks for a repaint. Cell text comes from the field for the cursor's
 * row and from a read by record number for the others. Writes run in a fixed order: move the
 * cursor, start the edit, set the field. The row count and current row last announced are
 * remembered, so that a refresh can tell a reset from a repaint.
 */
#include "kit/forms/widgets/DataSetTableModel.h"

#include "kit/forms/core/DataSource.h"
#include "kit/forms/widgets/Application.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <algorithm>

namespace forms {

const QString DataSetTableModel::browseMarker = QStringLiteral("▶");
const QString DataSetTableModel::editMarker = QStringLiteral("I");
const QString DataSetTableModel::insertMarker = QStringLiteral("*");

// Turns the data set's notifications into model signals.
class DataSetTableModel::Link : public DataLink {
public:
    explicit Link(DataSetTableModel& model) : m_model(model) {}

protected:
    void activeChanged() override
    {
        // Columns are rebuilt before the rows are reset, so whoever handles currentRowChanged
        // already finds the new columns. Columns set explicitly survive opening and closing.
        if (!m_model.m_explicitColumns)
            m_model.makeDefaultColumns();
        m_model.resetRows();
    }
    void dataSetChanged() override { m_model.refreshRows(); }
    void layoutChanged() override
    {
        if (!m_model.m_explicitColumns)
            m_model.makeDefaultColumns();
        m_model.resetRows();
    }
    void recordChanged(Field* field) override
    {
        const int row = m_model.currentRow();
        if (m_model.m_quiet || row < 0)
            return;
        int first = 0;
        int last = m_model.columnCount() - 1;
        // A named field repaints its one cell, and a field without a column repaints nothing; a
        // null field repaints the whole current row.
        if (field) {
            first = last = m_model.findColumn(field->fieldName());
            if (first < 0)
                return;
        }
        if (last >= 0)
            emit m_model.dataChanged(m_model.index(row, first), m_model.index(row, last));
    }
    void dataSetScrolled(int) override { m_model.refreshRows(); }
    void editingChanged() override
    {
        // Only the row marker depends on the editing state here, so the header section is enough.
        const int row = m_model.currentRow();
        if (row >= 0)
            emit m_model.headerDataChanged(Qt::Vertical, row, row);
    }
    void updateData() override { emit m_model.updateDataRequested(); }

private:
    DataSetTableModel& m_model;
};

namespace {

QString displayTextOf(const Field& field, const Variant& value)
{
    if (value.isClear())
        return QString();
    // A time field may carry a full date and time; only the time part is shown, so a value of
    // 14:05:09 on some day reads 14:05:09.
    if (field.dataType() == FieldType::Time && (value.type() == VarType::DateTime || value.type() == VarType::Date))
        return value.toDateTime().time().toString(QStringLiteral("hh:mm:ss"));
    return value.toString();
}

} // namespace

DataSetTableModel::DataSetTableModel(QObject* parent) : QAbstractTableModel(parent), m_link(std::make_unique<Link>(*this)) {}

DataSetTableModel::~DataSetTableModel() = default;

void DataSetTableModel::setDataSource(DataSource* source)
{
    m_link->setDataSource(source);
    // Done here directly, so columns and rows match the new source whether or not the link sent a
    // notification.
    if (!m_explicitColumns)
        makeDefaultColumns();
    resetRows();
}

DataSource* DataSetTableModel::dataSource() const
{
    return m_link->dataSource();
}

DataSet* DataSetTableModel::activeDataSet() const
{
    return m_link->active() ? m_link->dataSet() : nullptr;
}

void DataSetTableModel::setColumns(const std::vector<DataColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    m_explicitColumns = true;
    endResetModel();
    emit columnsChanged();
}

void DataSetTableModel::makeDefaultColumns()
{
    // The reset brackets the whole rebuild because the column count may change. Without an active
    // data set the list stays empty and the grid has no columns.
    beginResetModel();
    m_columns.clear();
    if (DataSet* dataSet = activeDataSet()) {
        const QFontMetrics metrics(QGuiApplication::font());
        for (Field* field : dataSet->fields()) {
            if (!field->visible())
                continue;
            DataColumn column;
            column.fieldName = field->fieldName();
            // The wider of display width and label decides, held between 2 and 40 characters, plus
            // 8 pixels. A width of 10 with a label of 14 letters at 7 pixels each gives 14 * 7 + 8
            // = 106; a width of 200 counts as 40.
            const int characters = std::max(field->displayWidth(), int(field->displayLabel().size()));
            column.width = std::clamp(characters, 2, 40) * metrics.averageCharWidth() + 8;
            m_columns.push_back(column);
        }
    }
    endResetModel();
    emit columnsChanged();
}

int DataSetTableModel::findColumn(const QString& fieldName) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void DataSetTableModel::moveColumn(int from, int to)
{
    const int count = int(m_columns.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    beginResetModel();
    DataColumn moved = m_columns[std::size_t(from)];
    // to is the column's index in the finished list. Moving 0 to 2 in A B C D first leaves B C D,
    // then inserts at 2 for B C A D. As to is below the old count, the insert position is at most
    // the end of the shortened list.
    m_columns.erase(m_columns.begin() + from);
    m_columns.insert(m_columns.begin() + to, moved);
    endResetModel();
    emit columnsChanged();
}

Field* DataSetTableModel::fieldOf(int column) const
{
    DataSet* dataSet = activeDataSet();
    if (!dataSet || column < 0 || column >= int(m_columns.size()))
        return nullptr;
    return dataSet->findField(m_columns[std::size_t(column)].fieldName);
}

void DataSetTableModel::setEditingAllowed(bool on)
{
    if (m_editingAllowed == on)
        return;
    m_editingAllowed = on;
    // Item flags depend on this option, so the view is told to look at the cells again.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int DataSetTableModel::currentRow() const
{
    DataSet* dataSet = activeDataSet();
    if (!dataSet)
        return -1;
    // The pending row has no record yet, so its place comes from the insert position. An empty
    // data set that is not inserting answers 0, the blank row that rowCount provides.
    if (dataSet->state() == DataSetState::Insert)
        return dataSet->pendingInsertPosition() - 1;
    return dataSet->isEmpty() ? 0 : dataSet->recNo() - 1;
}

bool DataSetTableModel::isInsertRow(int row) const
{
    DataSet* dataSet = activeDataSet();
    return dataSet && dataSet->state() == DataSetState::Insert && row == dataSet->pendingInsertPosition() - 1;
}

int DataSetTableModel::recNoOfRow(int row) const
{
    DataSet* dataSet = activeDataSet();
    if (!dataSet || row < 0)
        return 0;
    if (dataSet->state() == DataSetState::Insert) {
        const int position = dataSet->pendingInsertPosition();
        if (row + 1 == position)
            return position;
        // Rows below the pending one are shifted down by one. With 5 records and insert position
        // 3, rows 0 and 1 are records 1 and 2, row 2 is the pending row, and row 3 is record 3.
        return row + 1 > position ? row : row + 1;
    }
    return row < dataSet->recordCount() ? row + 1 : 0;
}

bool DataSetTableModel::moveToRow(int row)
{
    DataSet* dataSet = activeDataSet();
    if (!dataSet || row < 0 || row >= rowCount())
        return false;
    // Returning early keeps a pending edit open, so several cells of one row can be changed before
    // it is posted.
    if (row == currentRow())
        return true;
    // The record the row shows now, in the numbering that holds once a pending row is left.
    int target = row + 1;
    int insertPosition = -1;
    if (dataSet->state() == DataSetState::Insert) {
        insertPosition = dataSet->pendingInsertPosition();
        target = row + 1 > insertPosition ? row : row + 1;
    }
    // The count is taken before the pending row is settled; a higher count afterwards means that
    // it was posted, not cancelled.
    const int countBefore = dataSet->recordCount();
    dataSet->checkBrowseMode();
    // With 5 records and an insert at 3, row 4 shows record 4. Posting gives 6 records and moves
    // it to number 5; cancelling leaves it at 4. Record 2, above the insert, keeps its number
    // either way.
    if (insertPosition > 0 && dataSet->recordCount() > countBefore && target >= insertPosition)
        ++target; // the posted row came in before it
    dataSet->setRecNo(target);
    // After a cancelled insert the rows below move up, so the cursor can stand on the right record
    // although its row differs from the one asked for. Either match counts as success.
    return currentRow() == row || dataSet->recNo() == target;
}

bool DataSetTableModel::startRowEdit()
{
    DataSet* dataSet = activeDataSet();
    if (!dataSet || !m_editingAllowed || !dataSet->canModify())
        return false;
    if (dataSet->isEditing())
        return true;
    // The earlier value is restored on both paths, including when edit throws; a flag left set
    // would suppress later cell repaints from recordChanged.
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    try {
        m_link->edit();
    } catch (...) {
        m_quiet = wasQuiet;
        throw;
    }
    m_quiet = wasQuiet;
    return dataSet->isEditing();
}

QString DataSetTableModel::textOf(const Field& field, int row) const
{
    DataSet* dataSet = activeDataSet();
    if (!dataSet)
        return QString();
    // The row being edited must be read through the field, which holds the values not yet posted;
    // reading by record number comes later, for other rows.
    if (dataSet->isEditing() && row == currentRow())
        return field.displayText();
    const int recNo = recNoOfRow(row);
    if (recNo <= 0)
        return QString();
    // Outside an edit the cursor's row also goes through the field, so its display text applies
    // there; other rows are formatted from the raw value.
    if (recNo == dataSet->recNo() && !dataSet->isEditing())
        return field.displayText();
    return displayTextOf(field, dataSet->readFieldAt(recNo, field));
}

QString DataSetTableModel::cellText(int row, int column) const
{
    const Field* field = fieldOf(column);
    return field ? textOf(*field, row) : QString();
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    DataSet* dataSet = activeDataSet();
    if (!dataSet)
        return 0;
    // The pending row is counted on top of the records: 5 records while inserting make 6 rows.
    // After the post there are 6 records and still 6 rows, so refreshRows only repaints.
    const int rows = dataSet->recordCount() + (dataSet->state() == DataSetState::Insert ? 1 : 0);
    return std::max(rows, 1); // an empty data set shows one blank row to type into
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const Field* field = fieldOf(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        try {
            return field ? textOf(*field, index.row()) : QString();
        } catch (...) {
            // Views call this while painting, so an exception is passed to the data set's handler
            // and the cell stays blank.
            if (DataSet* dataSet = activeDataSet())
                dataSet->handleException(std::current_exception());
            return QString();
        }
    case Qt::TextAlignmentRole: {
        const DataColumn& column = m_columns.at(std::size_t(index.column()));
        if (column.alignment)
            return int(*column.alignment | Qt::AlignVCenter);
        // Only the horizontal part of the field's alignment is used; text is centred vertically in
        // each case.
        return field ? int((field->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter)
                     : int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= int(m_columns.size()))
            return QVariant();
        const DataColumn& column = m_columns[std::size_t(section)];
        if (!column.title.isEmpty())
            return column.title;
        const Field* field = fieldOf(section);
        return field ? field->displayLabel() : column.fieldName;
    }
    DataSet* dataSet = activeDataSet();
    // Other rows get an empty string rather than an invalid value, which keeps row numbers out of
    // the header.
    if (!dataSet || section != currentRow())
        return QString();
    switch (dataSet->state()) {
    case DataSetState::Insert:
        return insertMarker;
    case DataSetState::Edit:
        return editMarker;
    default:
        return browseMarker;
    }
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    DataSet* dataSet = activeDataSet();
    const Field* field = fieldOf(index.column());
    // Editing needs the view's option, the data set, the field and the column to agree. A found
    // field implies a valid column index, so the at call cannot throw here.
    if (dataSet && field && m_editingAllowed && dataSet->canModify() && !field->readOnly()
        && !m_columns.at(std::size_t(index.column())).readOnly)
        result |= Qt::ItemIsEditable;
    return result;
}

bool DataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // A failure (a text that is no number, a refused post) reaches the application's handler
    // here instead of unwinding through the view.
    try {
        // The move comes first because startRowEdit works on the cursor's row, and leaving a row
        // settles its pending edit. If either step is refused, the field is not touched.
        if (!moveToRow(index.row()))
            return false;
        if (!startRowEdit())
            return false;
        Field* field = fieldOf(index.column());
        if (!field)
            return false;
        field->setAsString(value.toString());
        return true;
    } catch (...) {
        Application::handleCurrentException();
        return false;
    }
}

void DataSetTableModel::resetRows()
{
    // The data set has already changed by now, so the empty bracket just makes views drop what
    // they hold. The remembered values are renewed before the signal, giving its receivers and the
    // next refresh a current state.
    beginResetModel();
    endResetModel();
    m_shownRows = rowCount();
    m_shownCurrent = currentRow();
    emit currentRowChanged(m_shownCurrent);
}

void DataSetTableModel::refreshRows()
{
    // Only a change in the number of rows rebuilds the view; moves and changed values repaint.
    if (rowCount() != m_shownRows) {
        resetRows();
        return;
    }
    // The old row is kept aside so that currentRowChanged goes out only on a real move, after the
    // repaint signals. The header is repainted in full because the marker leaves one row and
    // appears on another.
    const int previous = m_shownCurrent;
    m_shownCurrent = currentRow();
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    if (rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    if (previous != m_shownCurrent)
        emit currentRowChanged(m_shownCurrent);
}

} // namespace forms
