#pragma once
// Documents on a page measured in millimetres: laid out at the box width in 96-dpi units and
// painted scaled by 25.4 / 96 mm per unit, so RTF point sizes are paper points. The box's height
// does not clip: longer text runs on below it.
#include <QRectF>

class QPainter;
class QTextDocument;

namespace rtf {

constexpr double layoutDpi = 96.0;

// Makes the document lay out at 96 dpi whatever the screen; readRtf does it for its documents.
void useLayoutDpi(QTextDocument& document);

void layoutForBox(QTextDocument& document, double widthMm);
// Lays the document out at the box's width when needed and paints it from the box's top-left
// corner; painter units are millimetres with y growing downwards.
void paint(QPainter& painter, QTextDocument& document, const QRectF& boxMm);

} // namespace rtf
