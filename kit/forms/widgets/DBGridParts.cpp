#include "kit/forms/widgets/DBGridParts.h"

#include "kit/forms/core/Field.h"
#include "kit/forms/widgets/DBGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace forms {

QPixmap makeMemoGlyph()
{
    QPixmap glyph(16, 16);
    // A new pixmap has undefined content, so it is cleared before painting.
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(QColor(255, 255, 224));
    painter.drawRect(2, 1, 11, 13);
    painter.setPen(QColor(96, 96, 160));
    for (int y = 4; y <= 11; y += 2)
        painter.drawLine(4, y, 11, y);
    return glyph;
}

DBGridTitleHeader::DBGridTitleHeader(DBGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void DBGridTitleHeader::setLines(bool multiLine, int lineCount)
{
    m_multiLine = multiLine;
    m_lineCount = lineCount;
    updateGeometry();
    viewport()->update();
}

int DBGridTitleHeader::textFlags() const
{
    return Qt::AlignLeft | Qt::AlignTop | (m_lineCount == 1 ? Qt::TextSingleLine : Qt::TextWordWrap);
}

QSize DBGridTitleHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // With 20 pixel rows and a count of 3 the title is 60 high; a count of 0 is taken as 1.
    // Without m_multiLine the base class's height stands.
    if (m_multiLine)
        size.setHeight(m_grid->verticalHeader()->defaultSectionSize() * std::max(1, m_lineCount));
    return size;
}

void DBGridTitleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    painter->save();
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.text.clear();
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    const QString title = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    QRect text = rect;
    const DBGrid::Options options = m_grid->options();
    if (options.rowLines && options.columnLines)
        text.adjust(1, 1, -1, -1);
    painter->setClipRect(text);
    painter->setFont(font());
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(text, textFlags(),
                      m_lineCount == 1 ? elideEnd(title, QFontMetrics(font()), text.width()) : title);
    painter->restore();
}

DBGridDelegate::DBGridDelegate(DBGrid* grid) : ElidingDelegate(grid), m_grid(grid) {}

QRect DBGridDelegate::textArea(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return option.rect.adjusted(textMargin, 0, -textMargin, 0);
}

void DBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const DataSetTableModel* model = m_grid->tableModel();
    const Field* field = model->fieldOf(index.column());
    const bool selected = cell.state & QStyle::State_Selected;
    const bool focused = cell.state & QStyle::State_HasFocus;
    const QPalette& colours = m_grid->palette();
    QColor background = selected ? colours.color(QPalette::Highlight) : colours.color(QPalette::Base);
    QColor text = selected ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::Text);
    if (m_grid->onCellColors && field) {
        DBGrid::CellState state{selected, focused, index.row(), model->recNoOfRow(index.row())};
        m_grid->onCellColors(*field, background, text, state);
    }
    painter->save();
    painter->fillRect(cell.rect, background);
    if (field && field->dataType() == FieldType::Memo) {
        const QPixmap glyph = m_grid->memoGlyph();
        const QPoint at(cell.rect.x() + (cell.rect.width() - glyph.width()) / 2,
                        cell.rect.y() + (cell.rect.height() - glyph.height()) / 2);
        painter->drawPixmap(at, glyph);
    } else {
        painter->setPen(text);
        painter->setFont(cell.font);
        const QRect area = textArea(cell, index);
        const int alignment = index.data(Qt::TextAlignmentRole).toInt();
        painter->setClipRect(cell.rect);
        // A text too long for its cell is cut at its end, never at its start.
        painter->drawText(area, alignment | Qt::TextSingleLine, elideEnd(cell.text, QFontMetrics(cell.font), area.width()));
    }
    painter->restore();
    // The current cell carries a focus rectangle, as the platform's grid drew it.
    if (selected || focused) {
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(cell);
        frame.rect = cell.rect.adjusted(1, 1, -1, -1);
        frame.backgroundColor = background;
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, m_grid);
    }
}

QWidget* DBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = ElidingDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // Typing into an editor that was opened without starting the row's edit starts it now.
        connect(line, &QLineEdit::textEdited, m_grid, [grid = m_grid] { grid->startRowEdit(); });
        line->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask);
    }
    m_grid->editorOpened(editor);
    return editor;
}

bool DBGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    // The first key of a cell reaches the editor that it opened through here as well.
    if (event->type() == QEvent::KeyPress && m_grid->onKeyPress && !m_replacing) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->text().size() == 1) {
            const QChar typed = key->text().at(0);
            const QChar entered = m_grid->onKeyPress(typed);
            if (entered != typed) {
                if (!entered.isNull()) {
                    QKeyEvent replaced(QEvent::KeyPress, int(entered.toUpper().unicode()), key->modifiers(),
                                       QString(entered), key->isAutoRepeat(), key->count());
                    m_replacing = true; // the replacement is entered as it is
                    QCoreApplication::sendEvent(object, &replaced);
                    m_replacing = false;
                }
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void DBGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    m_grid->editorClosed(editor);
    ElidingDelegate::destroyEditor(editor, index);
}

} // namespace forms
