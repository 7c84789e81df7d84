#pragma once
// Cell painter for lists and grids whose text may not fit its column: the text is cut at the
// end with "…" (a number never loses its first digits) and the whole text is the cell's tool
// tip. Also the elision of single texts in fixed-width labels.
#include <QStyledItemDelegate>

class QAbstractItemView;
class QFontMetrics;
class QLabel;

namespace forms {

// The text shown in `width` pixels: whole when it fits, else cut at the end with "…".
QString elideEnd(const QString& text, const QFontMetrics& metrics, int width);
// True when the shown text is the whole text or a cut ending with "…".
bool isShownWhole(const QString& shown, const QString& text);

class ElidingDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ElidingDelegate(QObject* parent = nullptr);

    // The option the view paints the cell with.
    QStyleOptionViewItem cellOption(const QAbstractItemView& view, const QModelIndex& index) const;
    // Where the cell's text goes (inside the text margins).
    virtual QRect textArea(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The cell's text as painted.
    QString shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The text a cell of `view` shows; its delegate must be an ElidingDelegate (else the whole text).
QString shownCellText(const QAbstractItemView& view, const QModelIndex& index);
// Puts an ElidingDelegate on the view and makes its elision cut at the end.
void useElidingCells(QAbstractItemView& view);

// The width a label gives its text.
int labelTextWidth(const QLabel& label);
// A fixed-width label that shows `text` cut at the end to its width, the whole text as its
// tool tip when cut (none otherwise). Call again after the label's width or font changes.
void setElidedLabelText(QLabel& label, const QString& text);

} // namespace forms
