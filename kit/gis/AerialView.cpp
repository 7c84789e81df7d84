/*
 * Shows the parent view's map in a second view and frames a map rectangle on it. Map rectangles
 * pass through this view's own transform to become pixels, and an empty rectangle on either side
 * yields no mark.
 */
#include "kit/gis/AerialView.h"
#include <QPainter>

namespace gis {

AerialView::AerialView(QWidget* parent) : DrawBox(parent) { setCursor(Qt::CrossCursor); }

AerialView::~AerialView() = default;

void AerialView::setParentView(DrawBox* parentView)
{
    m_parent = parentView;
    setMap(parentView ? parentView->map() : nullptr);
}

// The QPointer is null once the parent is destroyed, which gives an empty result here.
QRectF AerialView::parentRectPixels() const
{
    const DrawBox* parent = m_parent.data();
    if (!parent || parent->visibleRect().isEmpty() || visibleRect().isEmpty())
        return QRectF();
    return transform().toDevice(parent->visibleRect());
}

void AerialView::drawViewMark(QPainter& painter, const Box& mapRect) const
{
    if (mapRect.isEmpty() || visibleRect().isEmpty())
        return;
    const QRectF r = transform().toDevice(mapRect);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (m_inverted) {
        // Difference with white inverts each colour channel: 40 becomes 255 - 40 = 215. The normal
        // mode must return before the frames are drawn, or their colours would be mixed too.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(r, Qt::white);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // Outer frame one pixel further out, kept inside the view.
    QRectF outer = r.adjusted(-1, -1, 1, 1);
    outer.setLeft(std::max(outer.left(), 0.0));
    outer.setTop(std::max(outer.top(), 0.0));
    // The last pixel column is width() - 1: in a view 200 wide the edge stops at 199 and stays
    // visible.
    outer.setRight(std::min(outer.right(), double(width() - 1)));
    outer.setBottom(std::min(outer.bottom(), double(height() - 1)));
    // Width 0 is a cosmetic pen, one pixel wide under any painter scaling.
    painter.setPen(QPen(toQColor(m_outer), 0));
    painter.drawRect(outer);
    painter.setPen(QPen(toQColor(m_inner), 0));
    painter.drawRect(r);
    painter.restore();
}

} // namespace gis
