/*
 * Measures, hit-tests, draws and stores a text block, with its size always derived from text and
 * font instead of being stored. Size queries pass through a cached layout for a font of height 1,
 * which is scaled by the current height. The outline is built from that size, and both the extent
 * and hit testing rest on the outline.
 */
#include "kit/gis/TextEntity.h"
#include "kit/gis/ByteStream.h"
#include "kit/gis/PlaneGeometry.h"
#include <cmath>

namespace gis {

TrueTypeText::TrueTypeText(const Point& basePoint, double height, const QString& text) : m_base(basePoint), m_text(text)
{
    m_font.setHeight(height);
}

TrueTypeText::TrueTypeText(const Point& basePoint, double height, double angle, const QString& text)
    : TrueTypeText(basePoint, height, text)
{
    m_font.setAngle(angle);
}

void TrueTypeText::assign(const Entity& other)
{
    checkSameKind(other);
    *this = static_cast<const TrueTypeText&>(other);
}

// Compares the cached text and face with the current ones, so edits made through the mutable
// font() are noticed too. Changing only height, angle or colour keeps the cache.
const TextBlockMetrics& TrueTypeText::layout() const
{
    // Only the font's face matters for the per-unit metrics; height and angle scale them.
    FontTool face = m_font;
    face.setHeight(1);
    face.setAngle(0);
    face.setColour(0);
    if (!m_layoutValid || m_layoutText != m_text || !(m_layoutFont == face)) {
        m_layout = measureTextBlock(face, lines());
        m_layoutText = m_text;
        m_layoutFont = face;
        m_layoutValid = true;
    }
    return m_layout;
}

double TrueTypeText::blockWidth() const { return layout().width * height(); }
double TrueTypeText::blockHeight() const { return layout().height() * height(); }

std::vector<Vector> TrueTypeText::outlines() const
{
    const double w = blockWidth(), h = blockHeight();
    // The angle is in radians. At a quarter turn c = 0 and s = 1, so the top-right corner lands at
    // (x, y + w) and the bottom-left at (x + h, y).
    const double c = std::cos(angle()), s = std::sin(angle());
    // Local (u right, v down) turned counter-clockwise about the base point.
    auto at = [&](double u, double v) { return Point{m_base.x + u * c + v * s, m_base.y + u * s - v * c}; };
    return {Vector{at(0, 0), at(w, 0), at(w, h), at(0, h)}};
}

Box TrueTypeText::extent() const { return outlines().front().extent(); }

bool TrueTypeText::hitTest(const Point& p, double tolerance) const
{
    const std::vector<Vector> box = outlines();
    // Cheap rejection before the contour tests.
    if (!box.front().extent().expanded(tolerance).contains(p))
        return false;
    return pointInContours(box, p) || nearContours(box, true, p, tolerance);
}

void TrueTypeText::rotate(const Point& pivot, double angle)
{
    m_base = rotatedPoint(m_base, pivot, angle);
    m_font.setAngle(m_font.angle() + angle);
}

void TrueTypeText::draw(const DrawContext& ctx) const
{
    if (m_text.isEmpty())
        return;
    drawTextBlock(ctx, m_base, angle(), m_font, height(), lines());
}

void TrueTypeText::save(ByteWriter& w) const
{
    Entity::save(w);
    w.writePoint(m_base);
    m_font.save(w);
    w.writeString(m_text);
}

void TrueTypeText::load(ByteReader& r)
{
    // All fields are read before any is assigned, so a read that throws leaves the entity
    // unchanged.
    const std::int32_t id = r.readInt32();
    const Point base = r.readPoint();
    const FontTool font = FontTool::load(r);
    const QString text = r.readString();
    setId(id);
    m_base = base;
    m_font = font;
    m_text = text;
    m_layoutValid = false;
}

} // namespace gis
