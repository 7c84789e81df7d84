#pragma once
// The grid's title header (one or several lines) and its cell painter and editor factory.
#include "kit/forms/widgets/ElidingDelegate.h"
#include <QHeaderView>

namespace forms {

class DBGrid;

class DBGridTitleHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit DBGridTitleHeader(DBGrid* grid);

    void setLines(bool multiLine, int lineCount);
    // Title text flags: word-wrapped for a line count other than 1, one line otherwise.
    int textFlags() const;
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    DBGrid* m_grid;
    bool m_multiLine = false;
    int m_lineCount = 1;
};

class DBGridDelegate : public ElidingDelegate {
    Q_OBJECT
public:
    explicit DBGridDelegate(DBGrid* grid);

    QRect textArea(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    // The grid's typed-character rule for every key press that reaches an editor.
    bool eventFilter(QObject* object, QEvent* event) override;

    static constexpr int textMargin = 2;

private:
    DBGrid* m_grid;
    bool m_replacing = false;
};

// The built-in memo picture: a small page with lines.
QPixmap makeMemoGlyph();

} // namespace forms
