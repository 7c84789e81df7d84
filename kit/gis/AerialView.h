#pragma once
// The overview view: a second, small view of the map of a parent view. It stores what the
// program's default action needs to mark the parent's visible rectangle (the two colours,
// the inverted mode) and draws that mark on request in the action's paint.
#include "kit/gis/DrawBox.h"
#include <QPointer>

namespace gis {

class AerialView : public DrawBox {
public:
    explicit AerialView(QWidget* parent = nullptr);
    ~AerialView() override;

    // Shows the parent's map; the overview follows a later change of the parent's map
    // only through another call.
    void setParentView(DrawBox* parentView);
    DrawBox* parentView() const { return m_parent.data(); }

    Colour innerColour() const { return m_inner; }
    void setInnerColour(Colour c) { m_inner = c; }
    Colour outerColour() const { return m_outer; }
    void setOuterColour(Colour c) { m_outer = c; }
    bool inverted() const { return m_inverted; }
    void setInverted(bool on) { m_inverted = on; }

    // Paints the kept image again so the mark follows the parent's view (called when the
    // parent's zoom changes).
    void refresh() { DrawBox::refresh(); }

    // The parent's visible rectangle in overview pixels.
    QRectF parentRectPixels() const;
    // Marks a map rectangle: enlarged by 1 pixel on each side and clipped to the view in the
    // outer colour, then at its own size in the inner colour, both without fill; the area
    // is inverted first in inverted mode.
    void drawViewMark(QPainter& painter, const Box& mapRect) const;

private:
    QPointer<DrawBox> m_parent;
    Colour m_inner = 0x0000FF;   // red
    Colour m_outer = 0xFF0000;   // blue
    bool m_inverted = false;
};

} // namespace gis
