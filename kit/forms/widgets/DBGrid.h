#pragma once
// A data-aware grid over a data source with the platform grid's row-level editing: typing or F2
// starts editing the current row (edit state, or insert on the blank row of an empty data set),
// a committed cell writes its field only, leaving the row posts it (or cancels an unmodified
// one), Esc closes the cell editor and a second Esc cancels the row, Down on the last row
// appends. The wheel moves the data set one record per notch and never scrolls the grid.
#include "kit/forms/widgets/DataSetTableModel.h"
#include "kit/forms/widgets/WheelNotches.h"

#include <QPointer>
#include <QTableView>
#include <functional>

namespace forms {

class DataSource;
class Field;

class DBGrid : public QTableView {
    Q_OBJECT
public:
    struct Options {
        bool titles = true;
        bool indicator = true; // the row-marker column (current, edit and insert markers)
        bool columnResize = true;
        bool columnLines = true;
        bool rowLines = true;
        bool tabs = true;
        bool editing = true;
        bool cancelOnExit = true; // leaving the grid while inserting an unmodified row cancels it
        bool alwaysShowEditor = false;
    };

    struct CellState {
        bool selected = false;
        bool focused = false;
        int row = 0;   // view row
        int recNo = 0; // the drawn row's record number (the cursor is not moved there)
    };
    using CellColors = std::function<void(const Field& field, QColor& background, QColor& text, const CellState& state)>;

    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const;
    DataSetTableModel* tableModel() const { return m_model; }

    // Columns in grid order; widths follow the operator's resizing.
    void setColumns(const std::vector<DataColumn>& columns);
    int gridColumnCount() const;
    DataColumn gridColumn(int index) const;
    int findColumn(const QString& fieldName) const;
    void setGridColumnWidth(int index, int width);
    void moveColumn(int from, int to);
    void setColumnVisible(int index, bool visible);

    Options options() const { return m_options; }
    void setOptions(const Options& options);
    void setEditing(bool on);
    bool editing() const { return m_options.editing; }

    // Title row: with multiLine it is the default row height times captionLineCount; titles wrap
    // when the count is not 1 and are cut at the cell's edge when it is.
    void setMultiLine(bool on);
    bool multiLine() const { return m_multiLine; }
    void setCaptionLineCount(int count);
    int captionLineCount() const { return m_captionLineCount; }
    int titleRowHeight() const;

    void setBackgroundColor(const QColor& color);
    void setFontColor(const QColor& color);
    void setTitleFont(const QFont& font);

    // Called for every data cell before it is drawn; whatever it leaves in the colours is used.
    CellColors onCellColors;
    // Runs first for every whole notch (delta +-120); set handled to take the wheel.
    std::function<void(int delta, const QPoint& globalPosition, bool& handled)> onMouseWheel;
    // Runs first for every key press; true consumes the key. Insert and Delete are left to it.
    std::function<bool(QKeyEvent& event)> onKeyDown;
    // Runs for every character typed into a cell, whether the key reaches the grid or its open
    // editor; the character it returns is entered instead (a null character enters nothing).
    std::function<QChar(QChar typed)> onKeyPress;

    // The picture memo fields show instead of their text (16 x 16).
    QPixmap memoGlyph() const { return m_memoGlyph; }
    // The cell editor while one is open.
    QWidget* activeEditor() const { return m_editor; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class DBGridDelegate;

    void applyOptions();
    void applyColumnLayout();
    void syncCurrentRow(int row);
    bool leaveRowTo(int row);
    bool startRowEdit();
    void flushEditor();
    void appendRow();
    void cancelRow();
    void focusMoved(QWidget* from, QWidget* to);
    void editorOpened(QWidget* editor);
    void editorClosed(QWidget* editor);

    DataSetTableModel* m_model;
    class DBGridTitleHeader* m_titles;
    Options m_options;
    bool m_multiLine = false;
    int m_captionLineCount = 1;
    bool m_syncing = false;
    int m_lastColumn = 0;
    bool m_applyingLayout = false;
    WheelNotches m_wheel;
    QPixmap m_memoGlyph;
    QPointer<QWidget> m_editor;
};

} // namespace forms
