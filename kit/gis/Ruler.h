#pragma once
// A ruler along a page view: millimetre marks read from the paper's left edge (horizontal)
// or top edge (vertical, showing -y), in the mark colour, and the pointer's position as a
// line in the rubber colour. It follows the view's zoom, scrolling and pointer by itself.
#include "kit/gis/Geometry.h"
#include <QWidget>
#include <optional>

namespace gis {

class PreviewBox;

class Ruler : public QWidget {
public:
    static constexpr int Thickness = 22;

    Ruler(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~Ruler() override;

    void setPreviewBox(PreviewBox* box);
    PreviewBox* previewBox() const { return m_box; }
    Qt::Orientation orientation() const { return m_orientation; }

    Colour markColour = 0x008080;    // olive
    Colour rubberColour = 0xFFFF00;  // aqua

    // The mark step in millimetres at the view's zoom (1, 5, 10, 50, ...), numbers every 10 steps.
    double markStepMm() const;
    // Ruler pixel of a paper millimetre (from the left or top edge), along the ruler.
    double pixelOfMm(double mm) const;
    // The pointer's reading in millimetres, when it is over the view.
    std::optional<double> pointerMm() const { return m_pointerMm; }

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;

private:
    Qt::Orientation m_orientation;
    PreviewBox* m_box = nullptr;   // detaches its rulers when it goes
    std::optional<double> m_pointerMm;
};

} // namespace gis
