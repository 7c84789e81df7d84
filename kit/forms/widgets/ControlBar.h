#pragma once
// A top strip of tool bars at free positions, each bar identified by its object name. Bars sit in
// rows of a fixed height; overlapping bars are untangled in control order.
#include <QPoint>
#include <QString>
#include <QWidget>
#include <vector>

class QToolBar;

namespace forms {

class ControlBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int handleWidth = 11; // grab handle left of each bar
    static constexpr int barTopMargin = 2;

    explicit ControlBar(QWidget* parent = nullptr);
    ~ControlBar() override;

    int rowSize() const { return m_rowSize; }
    void setRowSize(int pixels);

    // Takes the bar into the strip (reparented), last in control order; it is placed at the end
    // of the first row until a position is set.
    void addBar(QToolBar* bar);
    // Bars in control order (the order in which their positions are saved).
    std::vector<QToolBar*> bars() const;
    QToolBar* bar(const QString& objectName) const;

    // Left and top of the bar itself (its handle lies left of it), as the settings keep them.
    // An unknown name does nothing / gives (0, 0).
    void setBarPosition(const QString& objectName, int left, int top);
    QPoint barPosition(const QString& objectName) const;

    // Places every bar again from the positions asked for.
    void relayout();

    int rowCount() const { return m_rows; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Band {
        QToolBar* bar = nullptr;
        QWidget* handle = nullptr;
        QPoint wanted; // band's top-left asked for (row top, handle left)
        QPoint placed; // band's top-left after untangling
    };
    Band* bandOf(const QString& objectName);
    const Band* bandOf(const QString& objectName) const;
    Band* bandOfHandle(const QObject* handle);
    int bandWidth(const Band& band) const;
    int rowOf(int top) const;
    void place(Band& band);

    std::vector<Band> m_bands;
    int m_rowSize = 30;
    int m_rows = 1;
    QToolBar* m_dragging = nullptr;
    QPoint m_dragOffset;
};

} // namespace forms
