#pragma once
// Checks that the texts of item views, labels and status panels are shown whole or cut at the
// end with "…" with the whole text as the tool tip, measured with the widget's own font.
#include "kit/forms/widgets/ElidingDelegate.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QStyle>
#include <QToolTip>
#include <gtest/gtest.h>
#include <string>

namespace testsupport {

// The tool tip a real tool-tip request at `at` of `widget` shows.
inline QString toolTipAt(QWidget& widget, const QPoint& at)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

struct FitCount {
    int whole = 0;
    int cut = 0;
};

// Every cell of `view`: whole, or cut at its end with its tool tip the whole text. Columns in
// `mustFit` must show their texts whole.
inline FitCount expectCellsShownWhole(QAbstractItemView& view, const std::string& name,
                                      std::initializer_list<int> mustFit = {})
{
    FitCount count;
    const QAbstractItemModel* model = view.model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data(Qt::DisplayRole).toString();
            view.scrollTo(index);
            const QString shown = forms::shownCellText(view, index);
            SCOPED_TRACE(name + " row " + std::to_string(row) + " column " + std::to_string(column) + ": "
                         + text.toStdString() + " shown as " + shown.toStdString());
            EXPECT_TRUE(forms::isShownWhole(shown, text));
            if (shown == text) {
                ++count.whole;
            } else {
                ++count.cut;
                EXPECT_EQ(toolTipAt(*view.viewport(), view.visualRect(index).center()), text);
            }
            for (int must : mustFit)
                if (must == column) {
                    EXPECT_EQ(shown, text) << "must fit";
                }
        }
    return count;
}

// Every title of a list's header fits its column.
inline void expectTitlesFit(const QHeaderView& header, const std::string& name)
{
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section))
            continue;
        const QString title = header.model()->headerData(section, header.orientation()).toString();
        EXPECT_LE(header.fontMetrics().horizontalAdvance(title) + 2 * margin, header.sectionSize(section))
            << name << " title " << title.toStdString();
    }
}

// How many rows `view` shows whole (top to bottom) from its top row, and how many more its viewport would hold
// whole below them: rows are sized from the font, so a list shows what its height was made for.
struct RowsShown {
    int whole = 0;
    int room = 0;
};
inline RowsShown rowsShownWhole(QAbstractItemView& view)
{
    QCoreApplication::processEvents(); // scroll bars show or hide after a queued event
    RowsShown shown;
    const QAbstractItemModel* model = view.model();
    if (model->rowCount() == 0)
        return shown;
    view.scrollToTop();
    const int viewportHeight = view.viewport()->height();
    int bottom = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QRect cell = view.visualRect(model->index(row, 0));
        if (cell.top() < 0 || cell.bottom() >= viewportHeight)
            break;
        ++shown.whole;
        bottom = cell.bottom() + 1;
    }
    const int height = view.visualRect(model->index(0, 0)).height();
    if (shown.whole == model->rowCount() && height > 0)
        shown.room = (viewportHeight - bottom) / height;
    return shown;
}

// A label showing `text`: whole, or cut at its end with the whole text as its tool tip.
inline bool expectLabelShowsWhole(const QLabel& label, const QString& text, const std::string& name)
{
    SCOPED_TRACE(name + ": " + text.toStdString() + " shown as " + label.text().toStdString());
    EXPECT_TRUE(forms::isShownWhole(label.text(), text));
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), forms::labelTextWidth(label));
    if (label.text() != text) {
        EXPECT_EQ(label.toolTip(), text);
    }
    return label.text() == text;
}

} // namespace testsupport
