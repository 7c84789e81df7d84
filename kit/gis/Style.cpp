/*
 * Writes and reads the pen and brush blocks, 13 and 9 bytes long. They carry no tag or length, so
 * save and load must keep the same field order and widths.
 */
#include "kit/gis/Style.h"
#include "kit/gis/ByteStream.h"

namespace gis {

void Pen::save(ByteWriter& w) const
{
    w.writeUInt8(style);
    w.writeUInt32(colour);
    w.writeDouble(scale);
}

Pen Pen::load(ByteReader& r)
{
    Pen pen;
    pen.style = r.readUInt8();
    pen.colour = r.readUInt32();
    pen.scale = r.readDouble();
    return pen;
}

void Brush::save(ByteWriter& w) const
{
    w.writeUInt8(pattern);
    w.writeUInt32(colour);
    w.writeUInt32(backColour);
}

Brush Brush::load(ByteReader& r)
{
    Brush brush;
    brush.pattern = r.readUInt8();
    brush.colour = r.readUInt32();
    brush.backColour = r.readUInt32();
    return brush;
}

} // namespace gis
