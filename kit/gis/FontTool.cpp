/*
 * Builds the Qt font used for measuring map texts and converts the font settings to and from their
 * record. save() and load() must keep the same field order and widths: 28 + 4 + 8 + 8 + 1 = 49
 * bytes.
 */
#include "kit/gis/FontTool.h"
#include "kit/gis/ByteStream.h"

namespace gis {

QFont FontTool::metricsFont() const
{
    QFont font(m_name);
    font.setPixelSize(MetricsPixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    font.setBold(bold());
    font.setItalic(italic());
    font.setUnderline(underline());
    font.setStrikeOut(strikeOut());
    return font;
}

void FontTool::save(ByteWriter& w) const
{
    w.writeFixedString(m_name, NameBytes);
    w.writeUInt32(m_colour);
    w.writeDouble(m_height);
    w.writeDouble(m_angle);
    w.writeUInt8(m_style);
}

FontTool FontTool::load(ByteReader& r)
{
    FontTool font;
    font.m_name = r.readFixedString(NameBytes);
    font.m_colour = r.readUInt32();
    font.m_height = r.readDouble();
    font.m_angle = r.readDouble();
    // setStyle() keeps the low four bits, so 0x1F becomes 0x0F.
    font.setStyle(r.readUInt8());
    return font;
}

} // namespace gis
