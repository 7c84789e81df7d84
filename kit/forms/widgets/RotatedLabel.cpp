/*
 * Paints one line of text turned about the widget's centre and passes mouse events to optional
 * handlers. The setters store a value and call update(), so painting happens later in
 * paintEvent(), which reads all of the state afresh.
 */
#include "kit/forms/widgets/RotatedLabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace forms {

RotatedLabel::RotatedLabel(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) {}

void RotatedLabel::setText(const QString& text)
{
    m_text = text;
    update();
}

void RotatedLabel::setAngle(double degrees)
{
    m_angle = degrees;
    update();
}

void RotatedLabel::setTextColor(const QColor& color)
{
    m_color = color;
    update();
}

void RotatedLabel::setShadow(bool on, const QColor& color, int depth)
{
    m_shadow = on;
    m_shadowColor = color;
    m_shadowDepth = depth;
    update();
}

QSize RotatedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Width plus height bounds the turned text at any angle, so the hint does not depend on it:
    // text 80 wide and 16 high gives 96 x 96.
    const int side = metrics.horizontalAdvance(m_text) + metrics.height();
    return QSize(side, side);
}

void RotatedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    // The origin moves to the centre before the rotation; in the other order the text would swing
    // around the top left corner.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(-m_angle); // counter-clockwise on the screen
    const QFontMetrics metrics(font());
    // The box is centred on the origin: text 80 wide and 16 high gives x -41, y -8, size 82 x 16.
    const QRect box(-metrics.horizontalAdvance(m_text) / 2 - 1, -metrics.height() / 2,
                    metrics.horizontalAdvance(m_text) + 2, metrics.height());
    if (m_shadow) {
        // The shadow goes first so the text covers it. Its offset is in turned coordinates: at 90
        // degrees, depth 2 shifts it right and up.
        painter.setPen(m_shadowColor);
        painter.drawText(box.translated(m_shadowDepth, m_shadowDepth), Qt::AlignCenter, m_text);
    }
    painter.setPen(m_color);
    painter.drawText(box, Qt::AlignCenter, m_text);
}

void RotatedLabel::mousePressEvent(QMouseEvent* event)
{
    // A handler replaces the default handling; without one QWidget ignores the press and it passes
    // on to the parent.
    if (onMouseDown)
        onMouseDown(*event);
    else
        QWidget::mousePressEvent(event);
}

void RotatedLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (onMouseMove)
        onMouseMove(*event);
    else
        QWidget::mouseMoveEvent(event);
}

} // namespace forms
