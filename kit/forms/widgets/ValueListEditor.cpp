#include "kit/forms/widgets/ValueListEditor.h"

#include "kit/forms/widgets/ElidingDelegate.h"
#include "kit/forms/widgets/RowHeights.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace forms {

namespace {

const int editStyleRole = Qt::UserRole + 1;

// QRect::right() is the last pixel inside the cell, hence the + 1. A cell with left 100 and width
// 80 has right 179, so the button covers 162 to 179, exactly 18 pixels.
QRect buttonRect(const QRect& cell)
{
    return QRect(cell.right() - ValueListEditor::ellipsisWidth + 1, cell.top(), ValueListEditor::ellipsisWidth,
                 cell.height());
}

// A value cell without an item yields an invalid variant, which toInt() turns into 0, the number
// of Simple, so it gets no button.
bool hasEllipsis(const QModelIndex& index)
{
    return index.column() == 1
           && index.data(editStyleRole).toInt() == static_cast<int>(ValueListEditor::EditStyle::Ellipsis);
}

} // namespace

// Draws the ellipsis button of a row and reports its clicks; the editor leaves the button free.
class ValueListDelegate : public ElidingDelegate {
public:
    explicit ValueListDelegate(ValueListEditor* list) : ElidingDelegate(list), m_list(list) {}

    QRect textArea(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!hasEllipsis(index))
            return ElidingDelegate::textArea(option, index);
        QStyleOptionViewItem text = option;
        text.rect.setRight(option.rect.right() - ValueListEditor::ellipsisWidth);
        return ElidingDelegate::textArea(text, index);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!hasEllipsis(index)) {
            ElidingDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem text = option;
        text.rect.setRight(option.rect.right() - ValueListEditor::ellipsisWidth);
        ElidingDelegate::paint(painter, text, index);
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = QStringLiteral("…");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        if (event->type() == QEvent::MouseButtonRelease && hasEllipsis(index)) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->position().toPoint())) {
                if (m_list->onEditButtonClick)
                    m_list->onEditButtonClick(index.row());
                return true;
            }
        }
        return ElidingDelegate::editorEvent(event, model, option, index);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = ElidingDelegate::createEditor(parent, option, index);
        m_list->m_editor = editor;
        m_list->m_editorRow = index.row();
        return editor;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        if (m_list->m_editor == editor)
            m_list->m_editor = nullptr;
        ElidingDelegate::destroyEditor(editor, index);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        ElidingDelegate::updateEditorGeometry(editor, option, index);
        if (hasEllipsis(index)) {
            QRect rect = editor->geometry();
            rect.setRight(option.rect.right() - ValueListEditor::ellipsisWidth);
            editor->setGeometry(rect);
        }
    }

private:
    ValueListEditor* m_list;
};


ValueListEditor::ValueListEditor(QWidget* parent) : QTableWidget(0, 2, parent)
{
    setTitles(QStringLiteral("Параметр"), QStringLiteral("Значение"));
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    useElidingCells(*this);
    sizeRowsToFont(*this);
    setItemDelegateForColumn(1, new ValueListDelegate(this));
    applyEditTriggers();
}

void ValueListEditor::setTitles(const QString& keyTitle, const QString& valueTitle)
{
    setHorizontalHeaderLabels({keyTitle, valueTitle});
}

void ValueListEditor::clear()
{
    setRowCount(0);
}

int ValueListEditor::insertRow(const QString& key, const QString& value, bool append)
{
    // Inserting before the current row needs a current row; without one the row is appended. With
    // 3 rows and row 1 current, append = false gives 1 and shifts the old row 1 to 2, while append
    // = true gives 3.
    const int row = append || currentRow() < 0 ? rowCount() : currentRow();
    // Qualified because this class's own insertRow hides the base method of that name.
    QTableWidget::insertRow(row);
    auto* keyItem = new QTableWidgetItem(key);
    // Leaving out ItemIsEditable keeps keys read-only even while all edit triggers are on.
    keyItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row, 0, keyItem);
    auto* item = new QTableWidgetItem(value);
    item->setData(editStyleRole, static_cast<int>(EditStyle::Simple));
    setItem(row, 1, item);
    // A new item is editable by default, so its flags must be matched to m_editing.
    applyEditTriggers();
    return row;
}

int ValueListEditor::findRow(const QString& key) const
{
    for (int row = 0; row < rowCount(); ++row)
        if (keyAt(row) == key)
            return row;
    return -1;
}

// An unknown key becomes row -1 and yields an empty string, which callers cannot tell from an
// empty value; findRow can.
QString ValueListEditor::value(const QString& key) const
{
    return valueAt(findRow(key));
}

void ValueListEditor::setValue(const QString& key, const QString& value)
{
    const int row = findRow(key);
    if (row < 0)
        insertRow(key, value);
    else
        setValueAt(row, value);
}

QString ValueListEditor::keyAt(int row) const
{
    const QTableWidgetItem* found = row >= 0 ? item(row, 0) : nullptr;
    return found ? found->text() : QString();
}

// Range guard for the value column: for a null result the setters do nothing and the getters
// return an empty string or Simple.
QTableWidgetItem* ValueListEditor::valueItem(int row) const
{
    return row >= 0 && row < rowCount() ? item(row, 1) : nullptr;
}

// Only a QLineEdit is read live; with another editor type the stored text is returned until the
// edit is committed.
QString ValueListEditor::valueAt(int row) const
{
    // A value being typed counts already (a command may read it without the focus moving).
    if (auto* open = qobject_cast<QLineEdit*>(m_editor.data()); open && m_editorRow == row)
        return open->text();
    const QTableWidgetItem* found = valueItem(row);
    return found ? found->text() : QString();
}

void ValueListEditor::setValueAt(int row, const QString& value)
{
    if (QTableWidgetItem* found = valueItem(row))
        found->setText(value);
}

void ValueListEditor::setEditing(bool on)
{
    m_editing = on;
    applyEditTriggers();
}

// Sets both halves of the switch: the flag decides whether a value cell may be edited, the
// triggers decide whether user input opens an editor. Flags are replaced as a whole, so others set
// on a value item are lost here.
void ValueListEditor::applyEditTriggers()
{
    for (int row = 0; row < rowCount(); ++row)
        if (QTableWidgetItem* found = valueItem(row)) {
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (m_editing)
                flags |= Qt::ItemIsEditable;
            found->setFlags(flags);
        }
    // The editor is always shown on the current value cell while editing is on.
    setEditTriggers(m_editing ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

void ValueListEditor::setEditStyle(int row, EditStyle style)
{
    if (QTableWidgetItem* found = valueItem(row))
        found->setData(editStyleRole, static_cast<int>(style));
}

ValueListEditor::EditStyle ValueListEditor::editStyle(int row) const
{
    const QTableWidgetItem* found = valueItem(row);
    return found ? static_cast<EditStyle>(found->data(editStyleRole).toInt()) : EditStyle::Simple;
}

void ValueListEditor::setBackgroundColor(const QColor& color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, color);
    setPalette(colours);
}

void ValueListEditor::wheelEvent(QWheelEvent* event)
{
    if (onMouseWheel) {
        // Starts as false, so a handler that leaves it alone still gets normal scrolling.
        bool handled = false;
        onMouseWheel(*event, handled);
        if (handled) {
            event->accept();
            return;
        }
    }
    QTableWidget::wheelEvent(event);
}

} // namespace forms
