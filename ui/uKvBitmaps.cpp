#include "ui/uKvBitmaps.h"
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

enum class Direction { Right, Left, Down, Up };

// A black triangle pointing in the direction: 4 x 7 pixels across, 7 x 4 along the bar.
QPixmap arrow(Direction direction)
{
    const bool across = direction == Direction::Right || direction == Direction::Left;
    QPixmap pixmap(across ? QSize(4, 7) : QSize(7, 4));
    // A new QPixmap has undefined content, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    QPolygonF triangle;
    switch (direction) {
    // The points lie on pixel edges: 0 to 7 spans seven pixels and 3.5 is the middle. With no pen,
    // no outline widens the shape.
    case Direction::Right: triangle << QPointF(0, 0) << QPointF(4, 3.5) << QPointF(0, 7); break;
    case Direction::Left: triangle << QPointF(4, 0) << QPointF(0, 3.5) << QPointF(4, 7); break;
    case Direction::Down: triangle << QPointF(0, 0) << QPointF(7, 0) << QPointF(3.5, 4); break;
    case Direction::Up: triangle << QPointF(0, 4) << QPointF(7, 4) << QPointF(3.5, 0); break;
    }
    painter.drawPolygon(triangle);
    return pixmap;
}

// An open eye (visible layer) or a greyed eye struck through (hidden layer), 14 x 14: narrow,
// so that a layer's caption keeps as much of its row as it can.
QPixmap eye(bool open)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = open ? QColor(Qt::black) : QColor(Qt::gray);
    QPainterPath lids;
    lids.moveTo(0.5, 7);
    lids.quadTo(7, 0.5, 13.5, 7);
    lids.quadTo(7, 13.5, 0.5, 7);
    painter.setPen(QPen(ink, 1.2));
    painter.setBrush(open ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    painter.drawPath(lids);
    painter.setPen(Qt::NoPen);
    painter.setBrush(open ? QColor(0, 0, 160) : QColor(Qt::gray));
    painter.drawEllipse(QPointF(7, 7), 2.4, 2.4);
    if (!open) {
        painter.setPen(QPen(QColor(160, 0, 0), 1.5));
        painter.drawLine(QPointF(1.5, 12.5), QPointF(12.5, 1.5));
    }
    return pixmap;
}

// A green arrow to the right with a dot where it starts, 16 x 16.
QPixmap goGlyph()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 128, 0));
    // The dot ends at x = 3 + 2 = 5, exactly where the arrow's shaft begins.
    painter.drawEllipse(QPointF(3, 8), 2, 2);
    painter.drawPolygon(QPolygonF() << QPointF(5, 6.5) << QPointF(10, 6.5) << QPointF(10, 3) << QPointF(15, 8)
                                    << QPointF(10, 13) << QPointF(10, 9.5) << QPointF(5, 9.5));
    return pixmap;
}

QPixmap paint(const QString& name)
{
    if (name == QLatin1String("BMPRIGHT"))
        return arrow(Direction::Right);
    if (name == QLatin1String("BMPLEFT"))
        return arrow(Direction::Left);
    if (name == QLatin1String("BMPDOWN"))
        return arrow(Direction::Down);
    if (name == QLatin1String("BMPUP"))
        return arrow(Direction::Up);
    if (name == QLatin1String("LVISIBLE"))
        return eye(true);
    if (name == QLatin1String("LINVISIBLE"))
        return eye(false);
    if (name == QLatin1String("BTNGO"))
        return goGlyph();
    // Names are compared exactly, case included; no match gives a null pixmap.
    return QPixmap();
}

} // namespace

QPixmap KvLoadBitmap(const QString& Name)
{
    // Kept as images: pixmaps must not outlive the application object.
    static QHash<QString, QImage> painted;
    auto it = painted.find(Name);
    // An unknown name is stored too, as a null image, so it is not looked for again in paint.
    if (it == painted.end())
        it = painted.insert(Name, paint(Name).toImage());
    return it->isNull() ? QPixmap() : QPixmap::fromImage(*it);
}
