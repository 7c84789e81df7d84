#include "kit/forms/widgets/DBGrid.h"
#include "kit/forms/widgets/RowHeights.h"

#include "kit/forms/core/DataSource.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/DBGridParts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace forms {

namespace {

// Runs fn; a failure goes to the application's handler and gives false.
template <class Fn>
bool guardedCall(Fn&& fn)
{
    try {
        return fn();
    } catch (...) {
        // Called inside the catch block, where the exception is still the current one.
        Application::handleCurrentException();
        return false;
    }
}

} // namespace

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), m_model(new DataSetTableModel(this)), m_titles(new DBGridTitleHeader(this)),
      m_memoGlyph(makeMemoGlyph())
{
    setHorizontalHeader(m_titles);
    setModel(m_model);
    setItemDelegate(new DBGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setMinimumWidth(12);
    sizeRowsToFont(*this);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setStretchLastSection(false);

    connect(m_model, &DataSetTableModel::currentRowChanged, this, &DBGrid::syncCurrentRow);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::applyColumnLayout);
    connect(m_model, &DataSetTableModel::columnsChanged, this, &DBGrid::applyColumnLayout);
    connect(m_model, &DataSetTableModel::updateDataRequested, this, &DBGrid::flushEditor);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!m_applyingLayout && section >= 0 && section < gridColumnCount())
            m_model->column(section).width = size;
    });
    connect(qApp, &QApplication::focusChanged, this, &DBGrid::focusMoved);
    applyOptions();
}

DBGrid::~DBGrid()
{
    // The base class destructors can still move the focus, and focusMoved() uses members that are
    // gone by then.
    disconnect(qApp, &QApplication::focusChanged, this, &DBGrid::focusMoved);
}

void DBGrid::setDataSource(DataSource* source)
{
    m_model->setDataSource(source);
}

DataSource* DBGrid::dataSource() const
{
    return m_model->dataSource();
}

void DBGrid::setColumns(const std::vector<DataColumn>& columns)
{
    m_model->setColumns(columns);
}

int DBGrid::gridColumnCount() const
{
    return int(m_model->columns().size());
}

DataColumn DBGrid::gridColumn(int index) const
{
    // at() throws std::out_of_range for a bad index; a negative one turns into a huge size_t and
    // throws too.
    return m_model->columns().at(std::size_t(index));
}

int DBGrid::findColumn(const QString& fieldName) const
{
    return m_model->findColumn(fieldName);
}

void DBGrid::setGridColumnWidth(int index, int width)
{
    if (index < 0 || index >= gridColumnCount())
        return;
    m_model->column(index).width = width;
    applyColumnLayout();
}

void DBGrid::moveColumn(int from, int to)
{
    m_model->moveColumn(from, to);
}

void DBGrid::setColumnVisible(int index, bool visible)
{
    if (index < 0 || index >= gridColumnCount())
        return;
    m_model->column(index).visible = visible;
    applyColumnLayout();
}

void DBGrid::applyColumnLayout()
{
    m_applyingLayout = true;
    for (int i = 0; i < gridColumnCount(); ++i) {
        const DataColumn& column = m_model->columns()[std::size_t(i)];
        setColumnWidth(i, column.width);
        setColumnHidden(i, !column.visible);
    }
    m_applyingLayout = false;
}

void DBGrid::setOptions(const Options& options)
{
    m_options = options;
    applyOptions();
}

void DBGrid::setEditing(bool on)
{
    m_options.editing = on;
    applyOptions();
}

void DBGrid::applyOptions()
{
    horizontalHeader()->setVisible(m_options.titles);
    verticalHeader()->setVisible(m_options.indicator);
    horizontalHeader()->setSectionResizeMode(m_options.columnResize ? QHeaderView::Interactive : QHeaderView::Fixed);
    setShowGrid(m_options.columnLines || m_options.rowLines);
    setTabKeyNavigation(m_options.tabs);
    m_model->setEditingAllowed(m_options.editing);
    EditTriggers triggers = NoEditTriggers;
    if (m_options.editing) {
        triggers = DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed;
        if (m_options.alwaysShowEditor)
            triggers |= CurrentChanged;
    }
    setEditTriggers(triggers);
}

void DBGrid::setMultiLine(bool on)
{
    m_multiLine = on;
    m_titles->setLines(m_multiLine, m_captionLineCount);
}

void DBGrid::setCaptionLineCount(int count)
{
    m_captionLineCount = count;
    m_titles->setLines(m_multiLine, m_captionLineCount);
}

int DBGrid::titleRowHeight() const
{
    return m_titles->sizeHint().height();
}

void DBGrid::setBackgroundColor(const QColor& color)
{
    // Starts from the present palette so that the other roles keep their colours; the delegate
    // reads Base from it for cells that are not selected.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, color);
    setPalette(colours);
}

void DBGrid::setFontColor(const QColor& color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Text, color);
    setPalette(colours);
}

void DBGrid::setTitleFont(const QFont& font)
{
    horizontalHeader()->setFont(font);
    m_titles->updateGeometry();
}

void DBGrid::syncCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    // A reset of the rows loses the view's current cell; the column stays where it was.
    int column = current.isValid() ? current.column() : m_lastColumn;
    // Takes the next visible column to the right. With four columns and the last two hidden,
    // column 2 runs to 4, past the end, and becomes 0.
    while (column < gridColumnCount() && isColumnHidden(column))
        ++column;
    if (column >= gridColumnCount())
        column = 0;
    // Keeps currentChanged() from asking the model to move to a row it has just reported.
    m_syncing = true;
    selectionModel()->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

bool DBGrid::leaveRowTo(int row)
{
    // False means the row was not left, whether the model refused or threw; callers then keep the
    // view at, or return it to, the row it came from.
    return guardedCall([&] { return m_model->moveToRow(row); });
}

bool DBGrid::startRowEdit()
{
    return guardedCall([&] { return m_model->startRowEdit(); });
}

void DBGrid::flushEditor()
{
    // The data set is about to post: the open cell's text goes into its field first, and the
    // editor closes so that it cannot write into another row later.
    QWidget* editor = m_editor;
    if (!editor)
        return;
    // Closing destroys the editor through the delegate, which clears m_editor, so both calls use
    // the local pointer.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DBGrid::appendRow()
{
    DataSet* dataSet = m_model->activeDataSet();
    if (!dataSet)
        return;
    if (dataSet->state() == DataSetState::Insert && !dataSet->modified())
        return; // already on a fresh row
    guardedCall([&] {
        dataSet->append();
        return true;
    });
}

void DBGrid::cancelRow()
{
    if (DataSet* dataSet = m_model->activeDataSet())
        guardedCall([&] {
            dataSet->cancel();
            return true;
        });
}

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    if (onKeyDown && onKeyDown(*event)) {
        event->accept();
        return;
    }
    DataSet* dataSet = m_model->activeDataSet();
    // Arrow keys on the number pad carry KeypadModifier; without this mask they would not count as
    // unmodified.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        event->ignore(); // the owner's business
        return;
    case Qt::Key_Escape:
        if (dataSet && dataSet->isEditing()) {
            cancelRow();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Down:
        if (modifiers == Qt::NoModifier && dataSet && currentIndex().row() == m_model->rowCount() - 1
            && m_options.editing && dataSet->canModify()) {
            appendRow();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::wheelEvent(QWheelEvent* event)
{
    event->accept(); // the grid never scrolls by the wheel
    const int notches = m_wheel.add(event->angleDelta().y());
    const QPoint global = event->globalPosition().toPoint();
    // Each notch is offered on its own, so the handler can take one and leave the next to the data
    // set. A count of -3 gives three calls with the same negative delta and, if none is handled,
    // three next() calls.
    for (int i = 0; i < std::abs(notches); ++i) {
        const int delta = notches > 0 ? WheelNotches::notch : -WheelNotches::notch;
        bool handled = false;
        if (onMouseWheel)
            onMouseWheel(delta, global, handled);
        if (handled)
            continue;
        DataSet* dataSet = m_model->activeDataSet();
        if (!dataSet)
            continue;
        guardedCall([&] {
            if (delta < 0)
                dataSet->next();
            else
                dataSet->prior();
            return true;
        });
    }
}

void DBGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    const QModelIndex current = currentIndex();
    if (target.isValid() && (!current.isValid() || target.row() != current.row())) {
        // The row is left before the view moves, so that the pending row is posted (or
        // cancelled) while its editor still belongs to it.
        if (!leaveRowTo(target.row())) {
            event->accept();
            return;
        }
        // Say a blank inserted row 3 is current and row 5 is pressed: the cancel makes that row 4.
        // The base class would look up the press position again and take the wrong row, so the
        // cell is set here.
        const int row = m_model->currentRow();
        if (row != target.row()) {
            // Cancelling an empty inserted row moved the rows under the pointer.
            selectionModel()->setCurrentIndex(m_model->index(row, target.column()), QItemSelectionModel::ClearAndSelect);
            event->accept();
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

QModelIndex DBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex target = QTableView::moveCursor(action, modifiers);
    const QModelIndex current = currentIndex();
    if (!target.isValid() || (current.isValid() && target.row() == current.row()))
        return target;
    // Returning the present cell makes the key press move nothing.
    if (!leaveRowTo(target.row()))
        return current;
    // The row is read back from the model, because leaving an empty inserted row can shift the
    // rows, as in mousePressEvent().
    return m_model->index(m_model->currentRow(), target.column());
}

bool DBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!index.isValid() || !(m_model->flags(index) & Qt::ItemIsEditable))
        return QTableView::edit(index, trigger, event);
    QModelIndex target = index;
    // Only typing and the edit key start the row's edit at once. The other triggers just open the
    // editor, and the delegate starts the edit at the first typed change.
    const bool startsRow = trigger == AnyKeyPressed || trigger == EditKeyPressed;
    if (startsRow) {
        if (index.row() != m_model->currentRow() && !leaveRowTo(index.row()))
            return false;
        if (!startRowEdit())
            return false;
        // The model's current row may differ after the edit has started, so the cell is looked up
        // again and the view follows without moving the data set.
        target = m_model->index(m_model->currentRow(), index.column());
        if (currentIndex() != target) {
            m_syncing = true;
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
            m_syncing = false;
        }
    }
    return QTableView::edit(target, trigger, event);
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        m_lastColumn = current.column();
    // After mouse and key moves the data set is already on this row, so nothing more happens. What
    // is left are changes made directly on the selection model.
    if (m_syncing || !current.isValid() || current.row() == m_model->currentRow())
        return;
    // The view has moved already, so a failure takes it back to the data set's row.
    if (!leaveRowTo(current.row()))
        syncCurrentRow(m_model->currentRow());
}

void DBGrid::focusMoved(QWidget* from, QWidget* to)
{
    if (!m_options.cancelOnExit || !from)
        return;
    // The cell editor is a descendant of the grid, so moving between grid and editor counts as
    // staying inside. A null target counts as leaving.
    const bool wasInside = from == this || isAncestorOf(from);
    const bool isInside = to && (to == this || isAncestorOf(to));
    if (!wasInside || isInside)
        return;
    DataSet* dataSet = m_model->activeDataSet();
    if (dataSet && dataSet->state() == DataSetState::Insert && !dataSet->modified())
        cancelRow();
}

void DBGrid::editorOpened(QWidget* editor)
{
    m_editor = editor;
}

void DBGrid::editorClosed(QWidget* editor)
{
    // Compared first, so that the end of an older editor does not clear a newer one.
    if (m_editor == editor)
        m_editor = nullptr;
}

} // namespace forms
