#pragma once
// Map viewport (kind 28, "preview"): a page rectangle that shows the map of a slot of the
// page view at 1 : scale. A map point (X, Y) goes to the page point
// (x0 + (X - X1) k, y0 + (Y - Y2) k), k = unitsPerMapUnit / scale, where (x0, y0) is the
// rectangle's top-left corner and (X1, Y2) the map window's top-left corner.
// Stream: header, 4 doubles page rect (left, top, width, height), int32 slot,
// 2 doubles map top-left, double scale, double unitsPerMapUnit, uint8 centred, pen block.
#include "kit/gis/Entity.h"
#include "kit/gis/Style.h"

namespace gis {

class PreviewEntity : public Entity {
public:
    static constexpr int NoSlot = -1;
    // Viewports inside viewports are drawn this deep at most.
    static constexpr int MaxNesting = 4;

    PreviewEntity();

    int kind() const override { return Kind::Preview; }
    std::unique_ptr<Entity> clone() const override { return std::make_unique<PreviewEntity>(*this); }
    void assign(const Entity& other) override;

    Point pageTopLeft() const { return m_topLeft; }
    double pageWidth() const { return m_width; }
    double pageHeight() const { return m_height; }
    void setPageRect(const Point& topLeft, double width, double height);
    int slot() const { return m_slot; }
    void setSlot(int slot) { m_slot = slot; }
    // With centred set, mapTopLeft is the map point shown at the rectangle's centre.
    Point mapTopLeft() const { return m_mapTopLeft; }
    void setMapTopLeft(const Point& p) { m_mapTopLeft = p; }
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    double unitsPerMapUnit() const { return m_unitsPerMapUnit; }
    void setUnitsPerMapUnit(double u) { m_unitsPerMapUnit = u; }
    bool centred() const { return m_centred; }
    void setCentred(bool c) { m_centred = c; }
    // The frame pen; style 0 (the default) draws no frame.
    Pen& pen() { return m_pen; }
    const Pen& pen() const { return m_pen; }
    void setPen(const Pen& pen) { m_pen = pen; }

    // The page rectangle.
    Box pageBox() const { return Box(m_topLeft.x, m_topLeft.y - m_height, m_topLeft.x + m_width, m_topLeft.y); }
    // The map window shown, or an empty box when the scale is not positive.
    Box mapWindow() const;

    Box extent() const override { return pageBox(); }
    std::vector<Vector> outlines() const override;
    bool isClosed() const override { return true; }
    void move(double dx, double dy) override { m_topLeft = {m_topLeft.x + dx, m_topLeft.y + dy}; }
    void rotate(const Point& pivot, double angle) override;
    void draw(const DrawContext& ctx) const override;
    void save(ByteWriter& w) const override;
    void load(ByteReader& r) override;

protected:
    Pen* penSlot() const override { return const_cast<Pen*>(&m_pen); }

private:
    Point m_topLeft;
    double m_width = 0;
    double m_height = 0;
    int m_slot = NoSlot;
    Point m_mapTopLeft;
    double m_scale = 1;
    double m_unitsPerMapUnit = 1000;
    bool m_centred = false;
    Pen m_pen;
};

} // namespace gis
