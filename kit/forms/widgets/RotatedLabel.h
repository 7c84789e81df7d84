#pragma once
// A label whose text is drawn at an angle (degrees, counter-clockwise), in its font and colour,
// optionally with a shadow; its mouse presses and moves reach the owner.
#include <QColor>
#include <QWidget>
#include <functional>

namespace forms {

class RotatedLabel : public QWidget {
    Q_OBJECT
public:
    explicit RotatedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    double angle() const { return m_angle; }
    void setAngle(double degrees);
    QColor textColor() const { return m_color; }
    void setTextColor(const QColor& color);
    bool shadow() const { return m_shadow; }
    void setShadow(bool on, const QColor& color = Qt::gray, int depth = 2);

    std::function<void(QMouseEvent& event)> onMouseDown;
    std::function<void(QMouseEvent& event)> onMouseMove;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QString m_text;
    double m_angle = 0;
    QColor m_color = Qt::black;
    bool m_shadow = false;
    QColor m_shadowColor = Qt::gray;
    int m_shadowDepth = 2;
};

} // namespace forms
