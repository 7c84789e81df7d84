#pragma once
// Pen and brush of entities, and their stream blocks.
// Pen styles are numbered as Qt::PenStyle (0 none, 1 solid, 2 dash, 3 dot, 4 dash-dot,
// 5 dash-dot-dot); brush patterns as Qt::BrushStyle (0 none, 1 solid, 2.. hatches).
// The pen scale is the line width in the units of the entity's own coordinates (metres on a
// map, millimetres on a page); 0 draws a cosmetic one-pixel line.
#include "kit/gis/Geometry.h"
#include <cstdint>

namespace gis {

class ByteReader;
class ByteWriter;

struct Pen {
    std::uint8_t style = 1;
    Colour colour = 0;
    double scale = 0;

    friend bool operator==(const Pen&, const Pen&) = default;
    void save(ByteWriter& w) const;   // uint8 style, uint32 colour, double scale
    static Pen load(ByteReader& r);
};

struct Brush {
    std::uint8_t pattern = 0;
    Colour colour = 0xFFFFFF;
    Colour backColour = 0xFFFFFF;

    friend bool operator==(const Brush&, const Brush&) = default;
    void save(ByteWriter& w) const;   // uint8 pattern, uint32 colour, uint32 backColour
    static Brush load(ByteReader& r);
};

} // namespace gis
