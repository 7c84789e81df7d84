#include "ui/uKvSideBar.h"
#include "kit/forms/widgets/FontSubstitution.h"
#include "ui/uKvBitmaps.h"
#include <QFont>
#include <QIcon>
#include <QList>
#include <QResizeEvent>
#include <QSplitter>
#include <QToolButton>

TKvSideBar::TKvSideBar(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFont(forms::formFont(QStringLiteral("Tahoma")));
    BarControlButton = new QToolButton(this);
    BarControlButton->setObjectName(QStringLiteral("BarControlButton"));
    BarControlButton->setAutoRaise(true);
    BarControlButton->setFocusPolicy(Qt::NoFocus);
    BarControlButton->setGeometry(0, 0, m_barControlSize, height());
    BarPanel = new QFrame(this);
    BarPanel->setObjectName(QStringLiteral("BarPanel"));
    BarPanel->setFrameShape(QFrame::NoFrame);
    QObject::connect(BarControlButton, &QToolButton::clicked, this, [this] { BarControlButtonClick(); });
}

TKvSideBar::~TKvSideBar() = default;

void TKvSideBar::SetAlign(TAlign Align)
{
    m_align = Align;
    FrameResize();
}

void TKvSideBar::SetBarControlSize(int Size)
{
    m_barControlSize = Size;
    FrameResize();
}

// isHidden tells an explicit hide from a window that is not on screen yet; isVisible would report
// the panel as gone in both cases.
bool TKvSideBar::Minimized() const { return BarPanel->isHidden(); }

void TKvSideBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    FrameResize();
}

void TKvSideBar::FrameResize()
{
    const bool shown = !BarPanel->isHidden();
    BarControlButton->setToolTip(shown ? m_showingHint : m_hiddenHint);
    // Taken before the new geometry is set below. While collapsed the hidden panel's geometry is
    // left alone, so these values survive until the bar is expanded.
    m_panelWidth = BarPanel->width();
    m_panelHeight = BarPanel->height();
    if (m_glyphs.isEmpty())
        for (const char* name : {"BMPRIGHT", "BMPLEFT", "BMPDOWN", "BMPUP"})
            m_glyphs.insert(QLatin1String(name), KvLoadBitmap(QLatin1String(name)));

    const int w = width(), h = height(), size = m_barControlSize;
    QRect button, rest;
    // The button sits on the side opposite the docking edge. Docked left with a width of 207 and a
    // size of 7, it starts at x = 200 and the panel gets the 200 pixels before it.
    switch (m_align) {
    case TAlign::Top:
        m_buttonEdge = Edge::Bottom;
        button = QRect(0, h - size, w, size);
        rest = QRect(0, 0, w, h - size);
        break;
    case TAlign::Bottom:
        m_buttonEdge = Edge::Top;
        button = QRect(0, 0, w, size);
        rest = QRect(0, size, w, h - size);
        break;
    case TAlign::Left:
        m_buttonEdge = Edge::Right;
        button = QRect(w - size, 0, size, h);
        rest = QRect(0, 0, w - size, h);
        break;
    case TAlign::Right:
        m_buttonEdge = Edge::Left;
        button = QRect(0, 0, size, h);
        rest = QRect(size, 0, w - size, h);
        break;
    // None and Client keep the button's present width, so SetBarControlSize does not change it
    // here.
    default: {
        m_buttonEdge = Edge::Left;
        const int bw = BarControlButton->width();
        button = QRect(0, 0, bw, h);
        rest = QRect(bw, 0, w - bw, h);
        break;
    }
    }
    BarControlButton->setGeometry(button);

    // The arrow shows where the button will move: docked left, it points left while the panel is
    // shown and right once it is hidden.
    const char* glyph = nullptr;
    switch (m_buttonEdge) {
    case Edge::Top: glyph = shown ? "BMPDOWN" : "BMPUP"; break;
    case Edge::Bottom: glyph = shown ? "BMPUP" : "BMPDOWN"; break;
    case Edge::Left: glyph = shown ? "BMPRIGHT" : "BMPLEFT"; break;
    case Edge::Right: glyph = shown ? "BMPLEFT" : "BMPRIGHT"; break;
    }
    // The icon is replaced on a change of arrow, not at each resize. The name starts empty, so the
    // first layout sets one.
    if (m_glyphName != QLatin1String(glyph)) {
        m_glyphName = QLatin1String(glyph);
        const QPixmap pixmap = m_glyphs.value(m_glyphName);
        BarControlButton->setIcon(QIcon(pixmap));
        BarControlButton->setIconSize(pixmap.size());
    }

    // A hidden panel keeps its size, so expanding can give it back.
    if (shown)
        BarPanel->setGeometry(rest.width() < 0 || rest.height() < 0 ? QRect(rest.topLeft(), QSize(0, 0)) : rest);
}

void TKvSideBar::BarControlButtonClick()
{
    BarPanel->setVisible(BarPanel->isHidden());
    const bool vertical = m_buttonEdge == Edge::Top || m_buttonEdge == Edge::Bottom;
    const int buttonExtent = vertical ? BarControlButton->height() : BarControlButton->width();
    // Kept to find out afterwards whether setExtent changed the size and so caused a layout.
    const QSize before = size();
    if (!BarPanel->isHidden()) {
        // The handlers run after the panel's state has flipped but before setExtent changes the
        // bar's size.
        if (OnMaximize)
            OnMaximize(this);
        setExtent(buttonExtent + (vertical ? m_panelHeight : m_panelWidth));
    } else {
        if (OnMinimize)
            OnMinimize(this);
        setExtent(buttonExtent);
    }
    // The resize lays the bar out; without one (same size) the hint and glyph still switch.
    if (size() == before)
        FrameResize();
}

void TKvSideBar::setExtent(int extent)
{
    const bool vertical = m_buttonEdge == Edge::Top || m_buttonEdge == Edge::Bottom;
    // Collapsed, the bar keeps to the button's extent whatever its window does.
    const int limit = Minimized() ? extent : QWIDGETSIZE_MAX;
    // The limit is set before the size: on expanding, the collapsed maximum would otherwise hold
    // the bar at the button's extent.
    if (vertical)
        setMaximumHeight(limit);
    else
        setMaximumWidth(limit);

    auto* splitter = qobject_cast<QSplitter*>(parentWidget());
    const int index = splitter ? splitter->indexOf(this) : -1;
    // The splitter is used when it has a second pane and divides space in the direction the bar
    // collapses; otherwise the bar resizes itself.
    if (index >= 0 && splitter->count() > 1 && (splitter->orientation() == Qt::Vertical) == vertical) {
        QList<int> sizes = splitter->sizes();
        // The pane before the bar is preferred; the first pane has none and uses the one after it.
        const int neighbour = index > 0 ? index - 1 : index + 1;
        // With sizes 207 and 500, collapsing to 7 gives a delta of -200 and sizes 7 and 700. On
        // expansion the neighbour shrinks, but not below 0.
        const int delta = extent - sizes[index];
        sizes[index] = extent;
        sizes[neighbour] = std::max(0, sizes[neighbour] - delta);
        splitter->setSizes(sizes);
        return;
    }
    if (vertical)
        resize(width(), extent);
    else
        resize(extent, height());
}
