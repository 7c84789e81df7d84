#pragma once
// The bare loops the page exports are measured against: the same primitives written straight
// through dxflib and libEMF, without the kit (libEMF's Windows headers stay in ExportBare.cpp).
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct BareText {
    double x = 0, y = 0, height = 0, angle = 0;
    std::string cp1251;     // DXF
    std::u16string utf16;   // EMF
};

struct BarePage {
    // DXF: page millimetres.
    std::vector<std::vector<double>> polylines;   // x, y pairs, closed
    std::vector<std::vector<double>> lines;       // x1, y1, x2, y2
    std::vector<BareText> texts;
    // EMF: device pixels at 600 dpi.
    int widthPx = 0, heightPx = 0;
    double widthMm = 0, heightMm = 0;
    std::vector<std::vector<std::int32_t>> polygonsPx;
    std::vector<bool> filledPx;                     // polygons with a solid fill
    std::vector<std::vector<std::int32_t>> linesPx;
    std::vector<BareText> textsPx;
};

void writeBareDxf(const char* path, const BarePage& page);
void writeBareEmf(const char* path, const BarePage& page);

} // namespace bench
