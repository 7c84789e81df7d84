#include "app/uKvPaintedIcons.h"
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <cmath>
#include <tuple>

namespace {

// Every glyph is drawn on a 20 x 20 grid and scaled to the wanted size.
constexpr double kGrid = 20;

QPen stroke(const QColor& colour, double width = 2)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void magnifier(QPainter& p, const QColor& colour)
{
    p.setPen(stroke(colour, 2));
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    p.setPen(stroke(colour, 3));
    p.drawLine(QPointF(12.5, 12.5), QPointF(18, 18));
}

void page(QPainter& p, const QColor& colour)
{
    QPolygonF sheet({{4, 1.5}, {12.5, 1.5}, {16.5, 5.5}, {16.5, 18.5}, {4, 18.5}});
    p.setPen(stroke(QColor(40, 40, 40), 1.2));
    p.setBrush(Qt::white);
    p.drawPolygon(sheet);
    p.drawPolyline(QPolygonF({{12.5, 1.5}, {12.5, 5.5}, {16.5, 5.5}}));
    p.setPen(stroke(colour, 1.5));
    for (double y = 8.5; y < 17; y += 2.5)
        p.drawLine(QPointF(6.5, y), QPointF(14, y));
}

void arrowHead(QPainter& p, QPointF tip, double angle, double size)
{
    const QPointF a = tip + QPointF(std::cos(angle + 2.6), std::sin(angle + 2.6)) * size;
    const QPointF b = tip + QPointF(std::cos(angle - 2.6), std::sin(angle - 2.6)) * size;
    p.drawPolygon(QPolygonF({tip, a, b}));
}

void draw(QPainter& p, TKvGlyph glyph, const QColor& c)
{
    switch (glyph) {
    case TKvGlyph::None:
        break;
    case TKvGlyph::ZoomIn:
    case TKvGlyph::ZoomOut:
        magnifier(p, c);
        p.setPen(stroke(c, 2));
        p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
        if (glyph == TKvGlyph::ZoomIn)
            p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
        break;
    case TKvGlyph::ZoomRect:
        p.setPen(QPen(c, 1.5, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1.5, 1.5, 11, 9));
        magnifier(p, c);
        break;
    case TKvGlyph::ZoomAll: {
        p.setPen(stroke(c, 2));
        p.setBrush(Qt::NoBrush);
        const double a = 2, b = 18, l = 5;
        for (const auto& [x, y, dx, dy] : {std::tuple{a, a, 1.0, 1.0}, std::tuple{b, a, -1.0, 1.0},
                                           std::tuple{a, b, 1.0, -1.0}, std::tuple{b, b, -1.0, -1.0}}) {
            p.drawLine(QPointF(x, y), QPointF(x + dx * l, y));
            p.drawLine(QPointF(x, y), QPointF(x, y + dy * l));
        }
        p.setBrush(c.lighter(170));
        p.drawRect(QRectF(6.5, 6.5, 7, 7));
        break;
    }
    case TKvGlyph::Back:
        p.setPen(stroke(c, 2.5));
        p.drawLine(QPointF(17, 10), QPointF(5, 10));
        p.setBrush(c);
        p.setPen(stroke(c, 1));
        arrowHead(p, QPointF(2, 10), M_PI, 7);
        break;
    case TKvGlyph::Pointer:
        p.setPen(stroke(Qt::black, 1.2));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{5, 2}, {5, 16}, {8.5, 12.5}, {11, 18}, {13.5, 17}, {11, 11.5}, {16, 11.5}}));
        break;
    case TKvGlyph::Pan:
        p.setPen(stroke(c, 2));
        p.drawLine(QPointF(10, 3), QPointF(10, 17));
        p.drawLine(QPointF(3, 10), QPointF(17, 10));
        p.setBrush(c);
        p.setPen(stroke(c, 1));
        arrowHead(p, QPointF(10, 1), -M_PI / 2, 4.5);
        arrowHead(p, QPointF(10, 19), M_PI / 2, 4.5);
        arrowHead(p, QPointF(1, 10), M_PI, 4.5);
        arrowHead(p, QPointF(19, 10), 0, 4.5);
        break;
    case TKvGlyph::Refresh:
        p.setPen(stroke(c, 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(3, 3, 14, 14), 30 * 16, 280 * 16);
        p.setBrush(c);
        p.setPen(stroke(c, 1));
        arrowHead(p, QPointF(17.5, 4), -M_PI / 3, 5);
        break;
    case TKvGlyph::Info:
        p.setPen(stroke(c.darker(130), 1.2));
        p.setBrush(c);
        p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(10, 5.8), 1.6, 1.6);
        p.drawRoundedRect(QRectF(8.6, 8.5, 2.8, 7.5), 0.8, 0.8);
        break;
    case TKvGlyph::Locate:
        p.setPen(stroke(QColor(0, 110, 0), 1.6));
        p.setBrush(QColor(170, 230, 170));
        p.drawPolygon(QPolygonF({{3, 6}, {13, 3}, {16, 13}, {6, 16}}));
        p.setPen(stroke(c, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(10, 10), 4.5, 4.5);
        p.drawLine(QPointF(10, 1), QPointF(10, 6));
        p.drawLine(QPointF(10, 14), QPointF(10, 19));
        p.drawLine(QPointF(1, 10), QPointF(6, 10));
        p.drawLine(QPointF(14, 10), QPointF(19, 10));
        break;
    case TKvGlyph::Printer:
        p.setPen(stroke(QColor(40, 40, 40), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 2, 9, 6));
        p.setBrush(c);
        p.drawRoundedRect(QRectF(2, 7.5, 16, 7), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 12, 9, 6));
        break;
    case TKvGlyph::Document:
        page(p, c);
        break;
    case TKvGlyph::Spreadsheet:
        page(p, c);
        p.setPen(stroke(c, 1));
        p.drawLine(QPointF(10, 7.5), QPointF(10, 16.5));
        break;
    case TKvGlyph::Copy:
        p.save();
        p.translate(-2.5, -1);
        p.scale(0.85, 0.85);
        page(p, c);
        p.restore();
        p.save();
        p.translate(4, 3.5);
        p.scale(0.85, 0.85);
        page(p, c);
        p.restore();
        break;
    case TKvGlyph::Paste:
        p.setPen(stroke(QColor(60, 40, 10), 1.2));
        p.setBrush(QColor(200, 150, 70));
        p.drawRoundedRect(QRectF(3, 3, 13, 16), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 6, 8, 10.5));
        p.setBrush(QColor(90, 90, 90));
        p.drawRect(QRectF(7, 1.5, 5, 3));
        p.setPen(stroke(c, 1.2));
        for (double y = 9; y < 16; y += 2.5)
            p.drawLine(QPointF(7, y), QPointF(12, y));
        break;
    case TKvGlyph::Home:
        p.setPen(stroke(c, 1.6));
        p.setBrush(c.lighter(180));
        p.drawPolygon(QPolygonF({{10, 2}, {18.5, 10}, {16, 10}, {16, 18}, {4, 18}, {4, 10}, {1.5, 10}}));
        p.setBrush(c);
        p.drawRect(QRectF(8.5, 12, 3.5, 6));
        break;
    case TKvGlyph::Folder:
        p.setPen(stroke(QColor(110, 80, 10), 1.2));
        p.setBrush(QColor(240, 190, 60));
        p.drawPolygon(QPolygonF({{1.5, 4}, {7.5, 4}, {9.5, 6}, {18.5, 6}, {18.5, 17}, {1.5, 17}}));
        break;
    case TKvGlyph::Lot:
        p.setPen(stroke(c, 1.8));
        p.setBrush(c.lighter(190));
        p.drawPolygon(QPolygonF({{2.5, 6}, {12, 2.5}, {17.5, 9}, {14, 17.5}, {4, 15}}));
        break;
    case TKvGlyph::Edit:
        p.setPen(stroke(QColor(40, 40, 40), 1.2));
        p.setBrush(QColor(240, 200, 80));
        p.drawPolygon(QPolygonF({{4, 13}, {13, 4}, {16, 7}, {7, 16}}));
        p.setBrush(QColor(40, 40, 40));
        p.drawPolygon(QPolygonF({{4, 13}, {7, 16}, {2.5, 17.5}}));
        p.setPen(stroke(c, 2));
        p.drawLine(QPointF(9, 18.5), QPointF(18, 18.5));
        break;
    case TKvGlyph::Measure:
        p.setPen(stroke(QColor(60, 40, 10), 1.2));
        p.setBrush(QColor(240, 200, 80));
        p.save();
        p.translate(10, 10);
        p.rotate(-35);
        p.drawRect(QRectF(-9, -3.5, 18, 7));
        p.setPen(stroke(c, 1.2));
        for (int i = -7; i <= 7; i += 2)
            p.drawLine(QPointF(i, -3.5), QPointF(i, i % 4 == 1 ? 0.5 : -1));
        p.restore();
        break;
    case TKvGlyph::Overview:
        p.setPen(stroke(QColor(40, 40, 40), 1.2));
        p.setBrush(QColor(225, 240, 225));
        p.drawRect(QRectF(1.5, 2.5, 17, 15));
        p.setPen(stroke(c, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(7, 7, 7, 6));
        break;
    case TKvGlyph::NewObject:
        p.setPen(stroke(QColor(0, 110, 0), 1.6));
        p.setBrush(QColor(170, 230, 170));
        p.drawPolygon(QPolygonF({{2, 8}, {10, 4}, {14, 12}, {5, 16}}));
        p.setPen(stroke(c, 2.5));
        p.drawLine(QPointF(15, 2), QPointF(15, 10));
        p.drawLine(QPointF(11, 6), QPointF(19, 6));
        break;
    case TKvGlyph::Settings:
        p.setPen(stroke(c, 1.5));
        p.setBrush(c.lighter(160));
        {
            QPainterPath gear;
            for (int i = 0; i < 16; ++i) {
                const double a = i * M_PI / 8;
                const double r = i % 2 ? 6 : 8.5;
                const QPointF q(10 + r * std::cos(a), 10 + r * std::sin(a));
                i == 0 ? gear.moveTo(q) : gear.lineTo(q);
            }
            gear.closeSubpath();
            p.drawPath(gear);
        }
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(10, 10), 2.5, 2.5);
        break;
    }
}

} // namespace

QIcon KvPaintedIcon(TKvGlyph glyph, QSize size, const QColor& colour)
{
    if (glyph == TKvGlyph::None || size.isEmpty())
        return QIcon();
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size.width() / kGrid, size.height() / kGrid);
    draw(painter, glyph, colour);
    painter.end();
    return QIcon(pixmap);
}

double KvInkShare(const QIcon& icon, QSize size)
{
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 128)
                continue;
            ++opaque;
            if (c.lightnessF() < 0.5 || (c.hslSaturationF() > 0.4 && c.lightnessF() < 0.75))
                ++ink;
        }
    return opaque ? double(ink) / opaque : 0;
}

QIcon KvProgramIcon()
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(side / kGrid, side / kGrid);
        // A map sheet with its grid, a lot drawn green and its boundary points red.
        p.setPen(stroke(QColor(128, 0, 0), 1));
        p.setBrush(QColor(255, 252, 230));
        p.drawRect(QRectF(1, 1, 18, 18));
        p.setPen(QPen(QColor(190, 160, 140), 0.5));
        for (double v = 5.5; v < 19; v += 4.5) {
            p.drawLine(QPointF(v, 1), QPointF(v, 19));
            p.drawLine(QPointF(1, v), QPointF(19, v));
        }
        const QPolygonF lot({{4, 7}, {12, 3.5}, {16.5, 10}, {13, 16.5}, {5, 14.5}});
        p.setPen(stroke(QColor(0, 128, 0), 1.6));
        p.setBrush(QColor(150, 220, 150, 200));
        p.drawPolygon(lot);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 0, 0));
        for (const QPointF& q : lot)
            p.drawEllipse(q, 1.4, 1.4);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
