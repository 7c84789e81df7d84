#pragma once
// Rich text (kind 21): a box (two corners) holding RTF bytes, kept unchanged.
// Stream: header, 4 doubles (box corners x1, y1, x2, y2), int32 length + RTF bytes.
// Drawing goes through a painter function: kit/rtf's by default (the same on screen, paper and
// in exports); another can be installed, nullptr restores the default.
#include "kit/gis/Entity.h"
#include <QByteArray>
#include <QSizeF>
#include <functional>

class QPainter;

namespace gis {

class RichText : public Entity {
public:
    // Paints rtf with its top-left corner at the painter's origin; painter units are entity
    // units with y down; box is the entity's box size.
    using Painter = std::function<void(QPainter& painter, const QByteArray& rtf, const QSizeF& box)>;
    static void setPainter(Painter painter);

    RichText() = default;
    RichText(const Point& a, const Point& b) : m_box(a, b) {}

    int kind() const override { return Kind::RichText; }
    std::unique_ptr<Entity> clone() const override { return std::make_unique<RichText>(*this); }
    void assign(const Entity& other) override;

    const QByteArray& rtf() const { return m_rtf; }
    void setRtf(const QByteArray& rtf) { m_rtf = rtf; }
    // Reads the whole file as the content; a file that cannot be read throws Error.
    void loadRtfFile(const QString& path);

    // The text without formatting, paragraphs as line breaks (exports).
    QString plainText() const;

    Box box() const { return m_box; }
    void setBox(const Point& a, const Point& b) { m_box = Box(a, b); }

    Box extent() const override { return m_box; }
    std::vector<Vector> outlines() const override;
    bool isClosed() const override { return true; }
    void move(double dx, double dy) override;
    void rotate(const Point& pivot, double angle) override;
    void draw(const DrawContext& ctx) const override;
    void save(ByteWriter& w) const override;
    void load(ByteReader& r) override;

private:
    Box m_box{0, 0, 0, 0};
    QByteArray m_rtf;
};

} // namespace gis
