#include "kit/forms/widgets/ElidingDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>

namespace forms {

namespace {

const QChar kEllipsis(0x2026);

int textMargin(const QWidget* widget)
{
    const QStyle* style = widget ? widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}

} // namespace

QString elideEnd(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, std::max(width, 0));
}

bool isShownWhole(const QString& shown, const QString& text)
{
    if (shown == text)
        return true;
    if (!shown.endsWith(kEllipsis))
        return false;
    return text.startsWith(shown.left(shown.size() - 1));
}

ElidingDelegate::ElidingDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ElidingDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideRight;
}

QStyleOptionViewItem ElidingDelegate::cellOption(const QAbstractItemView& view, const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.widget = &view;
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    option.rect = view.visualRect(index);
    const QSize icons = view.iconSize();
    const int small = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    option.decorationSize = icons.isValid() ? icons : QSize(small, small);
    option.showDecorationSelected = view.style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, &view);
    initStyleOption(&option, index);
    return option;
}

QRect ElidingDelegate::textArea(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = textMargin(widget);
    return style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget).adjusted(margin, 0, -margin, 0);
}

QString ElidingDelegate::shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return elideEnd(option.text, QFontMetrics(option.font), textArea(option, index).width());
}

void ElidingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    cell.textElideMode = Qt::ElideRight;
    QStyledItemDelegate::paint(painter, cell, index);
}

bool ElidingDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    if (event && view && index.isValid() && event->type() == QEvent::ToolTip
        && !index.data(Qt::ToolTipRole).isValid()) {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        if (shownText(cell, index) != cell.text) {
            QToolTip::showText(event->globalPos(), cell.text, view->viewport(), cell.rect);
            return true;
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QString shownCellText(const QAbstractItemView& view, const QModelIndex& index)
{
    const auto* delegate = qobject_cast<const ElidingDelegate*>(view.itemDelegateForIndex(index));
    if (!delegate)
        return index.data(Qt::DisplayRole).toString();
    const QStyleOptionViewItem option = delegate->cellOption(view, index);
    return delegate->shownText(option, index);
}

void useElidingCells(QAbstractItemView& view)
{
    view.setTextElideMode(Qt::ElideRight);
    if (!qobject_cast<ElidingDelegate*>(view.itemDelegate()))
        view.setItemDelegate(new ElidingDelegate(&view));
}

int labelTextWidth(const QLabel& label)
{
    // A framed label without an indent of its own indents its text by half an "x".
    int indent = label.indent();
    if (indent < 0)
        indent = label.frameWidth() > 0 ? label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    return label.contentsRect().width() - 2 * label.margin() - indent;
}

void setElidedLabelText(QLabel& label, const QString& text)
{
    const QString shown = elideEnd(text, label.fontMetrics(), labelTextWidth(label));
    label.setText(shown);
    label.setToolTip(shown == text ? QString() : text);
}

} // namespace forms
