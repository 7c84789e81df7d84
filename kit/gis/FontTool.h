#pragma once
// The font of map texts: name, colour, height (em size in entity units), angle (radians,
// counter-clockwise) and style bits. Streamed as a fixed 49-byte record:
// char name[28] (code page 1251, NUL-padded, at most 27 bytes), uint32 colour,
// double height, double angle, uint8 style (bit 0 bold, 1 italic, 2 underline, 3 strikeout).
#include "kit/gis/Geometry.h"
#include <QFont>
#include <QString>
#include <cstdint>

namespace gis {

class ByteReader;
class ByteWriter;

class FontTool {
public:
    enum StyleBit : std::uint8_t { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
    static constexpr int RecordSize = 49;
    static constexpr int NameBytes = 28;
    // Pixel size of the font that metrics are taken from; extents scale linearly from it.
    static constexpr int MetricsPixelSize = 1000;

    FontTool() = default;
    FontTool(const QString& name, double height) : m_name(name), m_height(height) {}

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    Colour colour() const { return m_colour; }
    void setColour(Colour colour) { m_colour = colour; }
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    double angle() const { return m_angle; }
    void setAngle(double angle) { m_angle = angle; }
    std::uint8_t style() const { return m_style; }
    void setStyle(std::uint8_t style) { m_style = style & 0x0F; }
    bool bold() const { return m_style & Bold; }
    bool italic() const { return m_style & Italic; }
    bool underline() const { return m_style & Underline; }
    bool strikeOut() const { return m_style & StrikeOut; }

    // The Qt font at MetricsPixelSize with hinting off. The stored name is used as the
    // family; the application's font substitutions map names the system lacks.
    QFont metricsFont() const;

    friend bool operator==(const FontTool&, const FontTool&) = default;
    void save(ByteWriter& w) const;
    static FontTool load(ByteReader& r);

private:
    QString m_name = QStringLiteral("Arial");
    Colour m_colour = 0;
    double m_height = 1;
    double m_angle = 0;
    std::uint8_t m_style = 0;
};

} // namespace gis
