/*
 * Lays tool bars out in rows of fixed height and lets the user drag them by a handle. Each band
 * keeps two positions: wanted, written by addBar(), setBarPosition() and the end of a drag, and
 * placed, which relayout() derives from it and place() turns into the geometry of handle and bar.
 * The handles' mouse events arrive through eventFilter(), which moves only placed during a drag,
 * so a relayout in between puts the band back. The order of m_bands decides which band yields when
 * two overlap.
 */
#include "kit/forms/widgets/ControlBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolBar>
#include <algorithm>
#include <limits>

namespace forms {

namespace {

// The grab handle of a band; the control bar watches its mouse events.
class BandHandle : public QWidget {
public:
    explicit BandHandle(QWidget* parent) : QWidget(parent)
    {
        setCursor(Qt::SizeAllCursor);
        setFixedWidth(ControlBar::handleWidth);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        option.rect = rect().adjusted(2, 2, -2, -2);
        option.state |= QStyle::State_Horizontal;
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, this);
    }
};

} // namespace

ControlBar::ControlBar(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(m_rowSize);
}

ControlBar::~ControlBar()
{
    // The bars die after this object's members; they must not reach back into it.
    for (const Band& band : m_bands)
        disconnect(band.bar, nullptr, this, nullptr);
}

void ControlBar::setRowSize(int pixels)
{
    // At least 1, because rowOf() divides by it.
    m_rowSize = std::max(1, pixels);
    relayout();
}

void ControlBar::addBar(QToolBar* bar)
{
    bar->setParent(this);
    bar->setMovable(false);
    bar->setFloatable(false);
    auto* handle = new BandHandle(this);
    handle->installEventFilter(this);
    Band band;
    band.bar = bar;
    band.handle = handle;
    // The new band starts right of the furthest one wanted in row 0. Wanted positions are
    // compared, not placed ones, so a band that had to wrap still counts.
    int end = 0;
    for (const Band& other : m_bands)
        if (rowOf(other.wanted.y()) == 0)
            end = std::max(end, other.wanted.x() + bandWidth(other));
    band.wanted = QPoint(end, 0);
    m_bands.push_back(band);
    // The signal comes from the QObject destructor, when the QToolBar part is gone, so the bar is
    // only compared by address. Its handle is a child of the strip, not of the bar, and must be
    // deleted here.
    connect(bar, &QObject::destroyed, this, [this, bar](QObject*) {
        const auto gone = std::find_if(m_bands.begin(), m_bands.end(),
                                       [bar](const Band& b) { return b.bar == bar; });
        if (gone == m_bands.end())
            return;
        if (m_dragging == bar)
            m_dragging = nullptr;
        delete gone->handle;
        m_bands.erase(gone);
        relayout();
    });
    bar->show();
    handle->show();
    relayout();
}

std::vector<QToolBar*> ControlBar::bars() const
{
    std::vector<QToolBar*> result;
    for (const Band& band : m_bands)
        result.push_back(band.bar);
    return result;
}

QToolBar* ControlBar::bar(const QString& objectName) const
{
    const Band* band = bandOf(objectName);
    return band ? band->bar : nullptr;
}

ControlBar::Band* ControlBar::bandOf(const QString& objectName)
{
    for (Band& band : m_bands)
        if (band.bar->objectName() == objectName)
            return &band;
    return nullptr;
}

const ControlBar::Band* ControlBar::bandOf(const QString& objectName) const
{
    return const_cast<ControlBar*>(this)->bandOf(objectName);
}

ControlBar::Band* ControlBar::bandOfHandle(const QObject* handle)
{
    for (Band& band : m_bands)
        if (band.handle == handle)
            return &band;
    return nullptr;
}

int ControlBar::bandWidth(const Band& band) const
{
    return handleWidth + band.bar->sizeHint().width();
}

int ControlBar::rowOf(int top) const
{
    // Negative tops count as row 0. With 30 pixel rows, 29 gives row 0 and 30 gives row 1.
    return std::max(0, top) / m_rowSize;
}

void ControlBar::setBarPosition(const QString& objectName, int left, int top)
{
    Band* band = bandOf(objectName);
    if (!band)
        return;
    // Callers give the bar's corner; the band begins handleWidth further left. With 30 pixel rows,
    // (111, 32) becomes a wanted (100, 30), and barPosition() gives (111, 32) back if nothing
    // pushes the band.
    band->wanted = QPoint(std::max(0, left - handleWidth), rowOf(top) * m_rowSize);
    relayout();
}

QPoint ControlBar::barPosition(const QString& objectName) const
{
    const Band* band = bandOf(objectName);
    if (!band)
        return QPoint(0, 0);
    return band->placed + QPoint(handleWidth, barTopMargin);
}

void ControlBar::relayout()
{
    // Control order decides: a band overlapping an earlier one of its row moves right to that
    // one's end; a band that no longer fits the width wraps to the next row.
    const int available = width() > 0 ? width() : std::numeric_limits<int>::max();
    std::vector<const Band*> placed;
    int lastRow = 0;
    for (Band& band : m_bands) {
        const int w = bandWidth(band);
        int row = rowOf(band.wanted.y());
        int x = band.wanted.x();
        // Pushing right and wrapping repeat until neither applies. At a width of 180, with two 100
        // wide bands wanted at 0 and 50, the second is pushed to 100, would end at 200 and wraps
        // to row 1 at 0.
        for (;;) {
            bool moved = true;
            // A push can land on a band checked earlier, so the scan repeats until a pass moves
            // nothing.
            while (moved) {
                moved = false;
                for (const Band* other : placed) {
                    if (rowOf(other->placed.y()) != row)
                        continue;
                    const int otherLeft = other->placed.x();
                    const int otherRight = otherLeft + bandWidth(*other);
                    if (x < otherRight && otherLeft < x + w) {
                        x = otherRight;
                        moved = true;
                    }
                }
            }
            // A band at x 0 is never wrapped, so one wider than the strip stays there instead of
            // looking for a row forever.
            if (x > 0 && x + w > available) {
                ++row;
                x = 0;
                continue;
            }
            break;
        }
        band.placed = QPoint(x, row * m_rowSize);
        place(band);
        placed.push_back(&band);
        lastRow = std::max(lastRow, row);
    }
    m_rows = lastRow + 1;
    // This can resize the widget and so run relayout() again from resizeEvent(); with the same
    // width that pass reaches the same height and ends there.
    setFixedHeight(m_rows * m_rowSize);
    updateGeometry();
}

void ControlBar::place(Band& band)
{
    const QSize barSize = band.bar->sizeHint();
    const int barHeight = std::min(barSize.height(), m_rowSize - barTopMargin);
    band.handle->setGeometry(band.placed.x(), band.placed.y() + barTopMargin, handleWidth, barHeight);
    band.bar->setGeometry(band.placed.x() + handleWidth, band.placed.y() + barTopMargin, barSize.width(),
                          barHeight);
}

QSize ControlBar::sizeHint() const
{
    int widest = 0;
    for (const Band& band : m_bands)
        widest = std::max(widest, band.placed.x() + bandWidth(band));
    return QSize(widest, m_rows * m_rowSize);
}

QSize ControlBar::minimumSizeHint() const
{
    return QSize(0, m_rows * m_rowSize);
}

void ControlBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool ControlBar::eventFilter(QObject* watched, QEvent* event)
{
    Band* band = bandOfHandle(watched);
    if (!band)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_dragging = band->bar;
        // The handle sits barTopMargin below the band's top, so the margin is added to make the
        // later subtraction give the band's corner and not the handle's.
        m_dragOffset = mouse->position().toPoint() + QPoint(0, barTopMargin);
        band->handle->raise();
        band->bar->raise();
        return true;
    }
    case QEvent::MouseMove: {
        if (m_dragging != band->bar)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint topLeft = band->handle->mapTo(this, mouse->position().toPoint()) - m_dragOffset;
        // The wanted position and the other bands stay as they are until the release.
        band->placed = QPoint(std::max(0, topLeft.x()), std::max(0, topLeft.y()));
        place(*band);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (m_dragging != band->bar)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint topLeft = band->handle->mapTo(this, mouse->position().toPoint()) - m_dragOffset;
        // The row is the one under the middle of the band.
        const int row = rowOf(topLeft.y() + m_rowSize / 2);
        // With 30 pixel rows a top of 14 still counts as row 0 (14 + 15 = 29), a top of 15 as row
        // 1.
        band->wanted = QPoint(std::max(0, topLeft.x()), row * m_rowSize);
        m_dragging = nullptr;
        relayout();
        return true;
    }
    default:
        return false;
    }
}

} // namespace forms
