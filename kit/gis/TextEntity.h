#pragma once
// TrueType text (kind 15): a block of lines whose base point is its top-left corner; the
// block extends right and down (toward smaller y) and turns counter-clockwise about the base
// point by the font's angle. The height is the font's em size in entity units.
// Stream: header, double x, double y (base point), font record (49 bytes), string text.
#include "kit/gis/Entity.h"
#include "kit/gis/FontTool.h"
#include "kit/gis/Painting.h"
#include <QString>

namespace gis {

class TrueTypeText : public Entity {
public:
    TrueTypeText() = default;
    TrueTypeText(const Point& basePoint, double height, const QString& text);
    TrueTypeText(const Point& basePoint, double height, double angle, const QString& text);

    int kind() const override { return Kind::TrueTypeText; }
    std::unique_ptr<Entity> clone() const override { return std::make_unique<TrueTypeText>(*this); }
    void assign(const Entity& other) override;

    const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    const Point& basePoint() const { return m_base; }
    void setBasePoint(const Point& p) { m_base = p; }
    double height() const { return m_font.height(); }
    void setHeight(double h) { m_font.setHeight(h); }
    double angle() const { return m_font.angle(); }
    void setAngle(double a) { m_font.setAngle(a); }
    FontTool& font() { return m_font; }
    const FontTool& font() const { return m_font; }
    void setFont(const FontTool& font) { m_font = font; }

    // Block size in entity units (before rotation).
    double blockWidth() const;
    double blockHeight() const;
    QStringList lines() const { return splitTextLines(m_text); }

    Box extent() const override;
    void updateExtent() override { m_layoutValid = false; }
    // The rotated block as one closed 4-point outline: top-left, top-right, bottom-right,
    // bottom-left.
    std::vector<Vector> outlines() const override;
    bool isClosed() const override { return true; }
    bool hitTest(const Point& p, double tolerance) const override;
    void move(double dx, double dy) override { m_base = {m_base.x + dx, m_base.y + dy}; }
    // Turns the base point about the pivot and adds angle to the text's angle.
    void rotate(const Point& pivot, double angle) override;
    void draw(const DrawContext& ctx) const override;
    void save(ByteWriter& w) const override;
    void load(ByteReader& r) override;

private:
    const TextBlockMetrics& layout() const;

    Point m_base;
    QString m_text;
    FontTool m_font;

    mutable TextBlockMetrics m_layout;
    mutable QString m_layoutText;
    mutable FontTool m_layoutFont;
    mutable bool m_layoutValid = false;
};

} // namespace gis
