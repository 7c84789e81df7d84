#include "ui/uKvRichTextRuler.h"
#include <QLabel>
#include <QMouseEvent>
#include <cmath>

namespace {

QLabel* makeMarker(QWidget* parent, const QString& name, const QString& glyph, int top)
{
    auto* marker = new QLabel(glyph, parent);
    marker->setObjectName(name);
    marker->setAlignment(Qt::AlignCenter);
    marker->setGeometry(0, top, 11, 10);
    marker->setCursor(Qt::SizeHorCursor);
    return marker;
}

int truncated(double value) { return static_cast<int>(std::trunc(value)); }

} // namespace

TKvRichTextRuler::TKvRichTextRuler(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Ruler"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setFixedHeight(26);
    // The caption of tick marks: 100 pairs of a tab and "|".
    auto* ticks = new QLabel(QStringLiteral("\t|").repeated(100).replace(QLatin1Char('\t'), QStringLiteral("    ")), this);
    ticks->setObjectName(QStringLiteral("Ticks"));
    ticks->setGeometry(0, 4, 4000, 12);
    QFont small = font();
    small.setPointSize(6);
    ticks->setFont(small);
    Bevel = new QFrame(this);
    Bevel->setObjectName(QStringLiteral("Bevel1"));
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setGeometry(4, 12, 100, 2);
    FirstInd = makeMarker(this, QStringLiteral("FirstInd"), QStringLiteral("\u25BC"), 2);
    LeftInd = makeMarker(this, QStringLiteral("LeftInd"), QStringLiteral("\u25B2"), 14);
    RightInd = makeMarker(this, QStringLiteral("RightInd"), QStringLiteral("\u25B2"), 14);
    for (QLabel* marker : {FirstInd, LeftInd, RightInd})
        marker->installEventFilter(this);
}

void TKvRichTextRuler::ShowIndents(const rtf::ParaIndents& Indents)
{
    m_indents = Indents;
    FirstInd->move(truncated(Indents.first * PixelsPerPoint) + 2, FirstInd->y());
    LeftInd->move(truncated((Indents.left + Indents.first) * PixelsPerPoint) + 2, LeftInd->y());
    RightInd->move(width() - truncated((Indents.right + Gutter) * PixelsPerPoint) - Gutter, RightInd->y());
}

bool TKvRichTextRuler::eventFilter(QObject* watched, QEvent* event)
{
    auto* marker = qobject_cast<QLabel*>(watched);
    if (!marker || (marker != FirstInd && marker != LeftInd && marker != RightInd))
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            break;
        m_dragging = marker;
        m_dragOfs = marker->width() / 2;
        const int x = marker->mapToParent(e->position().toPoint()).x();
        marker->move(x - m_dragOfs, marker->y());
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging == marker) {
            const int x = marker->mapToParent(static_cast<QMouseEvent*>(event)->position().toPoint()).x();
            marker->move(x - m_dragOfs, marker->y());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging == marker) {
            m_dragging = nullptr;
            Released(marker);
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void TKvRichTextRuler::Released(QLabel* Marker)
{
    rtf::ParaIndents indents = m_indents;
    const auto leftFromMarker = [&] {
        indents.left = truncated((LeftInd->x() + m_dragOfs - Gutter) / PixelsPerPoint) - indents.first;
    };
    if (Marker == FirstInd) {
        indents.first = truncated((FirstInd->x() + m_dragOfs - Gutter) / PixelsPerPoint);
        leftFromMarker();
    } else if (Marker == LeftInd) {
        leftFromMarker();
    } else {
        indents.right = truncated((width() + m_dragOfs - RightInd->x() - 2) / PixelsPerPoint) - 12;
    }
    m_indents = indents;
    if (OnIndentsDragged)
        OnIndentsDragged(indents);
}

void TKvRichTextRuler::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    Bevel->resize(width() - 2 * Bevel->x(), Bevel->height());
    ShowIndents(m_indents); // the right marker keeps its distance from the right edge
}
