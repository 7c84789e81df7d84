#include "app/uKvConsts.h"
#include "kit/forms/widgets/CursorRegistry.h"
#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A 32 x 32 cursor drawn black on a white halo so it shows on any map.
QCursor drawnCursor(void (*draw)(QPainter&), QPoint hotSpot)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 3.0}, std::pair{QColor(Qt::black), 1.0}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        draw(painter);
    }
    return QCursor(pixmap, hotSpot.x(), hotSpot.y());
}

void drawText(QPainter& painter)
{
    painter.drawLine(4, 4, 4, 16);   // cross hair at the hot spot
    painter.drawLine(0, 10, 8, 10);
    painter.drawLine(14, 14, 26, 14); // a "T"
    painter.drawLine(20, 14, 20, 28);
}

void drawRotate(QPainter& painter)
{
    QPainterPath arc;
    arc.arcMoveTo(6, 6, 20, 20, 30);
    arc.arcTo(6, 6, 20, 20, 30, 280);
    painter.drawPath(arc);
    painter.drawLine(24, 9, 25, 3);  // arrow head at the arc's start
    painter.drawLine(24, 9, 19, 7);
}

} // namespace

void RegisterKvCursors()
{
    forms::CursorRegistry::registerCursor(crKvText, drawnCursor(drawText, QPoint(4, 10)));
    forms::CursorRegistry::registerCursor(crKvRotate, drawnCursor(drawRotate, QPoint(16, 16)));
}
