#include "kit/rtf/Layout.h"
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <cmath>

namespace rtf {
namespace {

constexpr double mmPerInch = 25.4;

// Metrics only are asked of it; it lives as long as the program.
QPaintDevice* layoutDevice()
{
    static QImage* device = [] {
        auto* image = new QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = static_cast<int>(std::lround(layoutDpi / mmPerInch * 1000.0));
        image->setDotsPerMeterX(dotsPerMeter);
        image->setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

} // namespace

void useLayoutDpi(QTextDocument& document)
{
    if (document.documentLayout()->paintDevice() != layoutDevice())
        document.documentLayout()->setPaintDevice(layoutDevice());
}

void layoutForBox(QTextDocument& document, double widthMm)
{
    useLayoutDpi(document);
    if (document.documentMargin() != 0)
        document.setDocumentMargin(0);
    const double width = std::max(0.0, widthMm) * layoutDpi / mmPerInch;
    if (document.textWidth() != width)
        document.setTextWidth(width);
}

void paint(QPainter& painter, QTextDocument& document, const QRectF& boxMm)
{
    layoutForBox(document, boxMm.width());
    painter.save();
    painter.translate(boxMm.topLeft());
    painter.scale(mmPerInch / layoutDpi, mmPerInch / layoutDpi);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace rtf
