#include "kit/gis/Ruler.h"
#include "kit/gis/PreviewBox.h"
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace gis {

Ruler::Ruler(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), m_orientation(orientation)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(Thickness);
    else
        setFixedWidth(Thickness);
}

Ruler::~Ruler() { setPreviewBox(nullptr); }

void Ruler::setPreviewBox(PreviewBox* box)
{
    if (m_box) {
        m_box->removeEventFilter(this);
        m_box->forgetRuler(this);
    }
    m_box = box;
    m_pointerMm.reset();
    if (m_box) {
        m_box->installEventFilter(this);
        m_box->keepRuler(this);
    }
    update();
}

QSize Ruler::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(200, Thickness) : QSize(Thickness, 200);
}

bool Ruler::eventFilter(QObject* watched, QEvent* event)
{
    if (m_box && watched == static_cast<QObject*>(m_box)) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* e = static_cast<QMouseEvent*>(event);
            const Point p = m_box->toMap(e->position());
            m_pointerMm = m_orientation == Qt::Horizontal ? p.x : -p.y;
            update();
            break;
        }
        case QEvent::Leave:
            m_pointerMm.reset();
            update();
            break;
        case QEvent::Paint:
        case QEvent::Resize:
        case QEvent::Move:
            update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

double Ruler::markStepMm() const
{
    if (!m_box)
        return 10;
    const double pxPerMm = m_box->transform().distanceToDevice(1);
    for (double step : {1.0, 5.0, 10.0, 50.0, 100.0, 500.0, 1000.0})
        if (step * pxPerMm >= 4)
            return step;
    return 1000;
}

double Ruler::pixelOfMm(double mm) const
{
    if (!m_box)
        return 0;
    const QPointF boxPixel = m_box->toPixel(m_orientation == Qt::Horizontal ? Point{mm, 0} : Point{0, -mm});
    const QPoint offset = m_box->mapToGlobal(QPoint(0, 0)) - mapToGlobal(QPoint(0, 0));
    return m_orientation == Qt::Horizontal ? boxPixel.x() + offset.x() : boxPixel.y() + offset.y();
}

void Ruler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!m_box || m_box->visibleRect().isEmpty())
        return;
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    const double step = markStepMm();
    const double pxPerMm = m_box->transform().distanceToDevice(1);
    const double first = pixelOfMm(0);
    const double from = std::floor(-first / pxPerMm / step) * step;
    const double to = std::ceil((length - first) / pxPerMm / step) * step;
    p.setPen(QPen(toQColor(markColour), 0));
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    for (double mm = from; mm <= to; mm += step) {
        const double at = pixelOfMm(mm);
        const long index = std::lround(mm / step);
        const bool major = index % 10 == 0;
        const double tick = major ? Thickness * 0.6 : (index % 5 == 0 ? Thickness * 0.4 : Thickness * 0.2);
        if (horizontal)
            p.drawLine(QPointF(at, Thickness), QPointF(at, Thickness - tick));
        else
            p.drawLine(QPointF(Thickness, at), QPointF(Thickness - tick, at));
        if (major) {
            const QString label = QString::number(std::lround(mm));
            if (horizontal)
                p.drawText(QPointF(at + 2, 9), label);
            else {
                p.save();
                p.translate(9, at - 2);
                p.rotate(-90);
                p.drawText(QPointF(0, 0), label);
                p.restore();
            }
        }
    }
    if (m_pointerMm) {
        p.setPen(QPen(toQColor(rubberColour), 0));
        const double at = pixelOfMm(*m_pointerMm);
        if (horizontal)
            p.drawLine(QPointF(at, 0), QPointF(at, Thickness));
        else
            p.drawLine(QPointF(0, at), QPointF(Thickness, at));
    }
}

} // namespace gis
