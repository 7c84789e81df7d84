#pragma once
// A two-column list of (key, value) rows with column titles; the values can be edited when
// editing is on, and a row may show an ellipsis button.
#include <QPointer>
#include <QTableWidget>
#include <functional>

class QWheelEvent;

namespace forms {

class ValueListEditor : public QTableWidget {
    Q_OBJECT
public:
    enum class EditStyle { Simple, Ellipsis };

    explicit ValueListEditor(QWidget* parent = nullptr);

    void setTitles(const QString& keyTitle, const QString& valueTitle);

    // Removes every row; titles and widths stay.
    void clear();
    // Appends a row (or inserts it before the current row when append is false); returns its row.
    int insertRow(const QString& key, const QString& value, bool append = true);
    // The first row with that key (keys need not be unique); -1 when none.
    int findRow(const QString& key) const;
    QString value(const QString& key) const;
    // Sets the value of the first row with that key, appending a row when there is none.
    void setValue(const QString& key, const QString& value);
    QString keyAt(int row) const;
    QString valueAt(int row) const;
    void setValueAt(int row, const QString& value);

    bool editing() const { return m_editing; }
    void setEditing(bool on);

    void setEditStyle(int row, EditStyle style);
    EditStyle editStyle(int row) const;
    // The ellipsis button does nothing unless this is bound.
    std::function<void(int row)> onEditButtonClick;

    // Runs first; set handled to keep the list from scrolling (the owner forwards the wheel).
    std::function<void(QWheelEvent& event, bool& handled)> onMouseWheel;

    void setBackgroundColor(const QColor& color);

    // Width of the ellipsis button at the right of a value cell.
    static constexpr int ellipsisWidth = 18;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class ValueListDelegate;
    void applyEditTriggers();
    QTableWidgetItem* valueItem(int row) const;

    bool m_editing = false;
    QPointer<QWidget> m_editor;
    int m_editorRow = -1;
};

} // namespace forms
