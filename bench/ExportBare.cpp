#define NOMINMAX
#include <libEMF/emf.h>
#undef min
#undef max

#include "bench/ExportBare.h"
#include <dxflib/dl_dxf.h>
#include <cmath>
#include <cstdio>
#include <memory>

namespace bench {

void writeBareDxf(const char* path, const BarePage& page)
{
    DL_Dxf dxf;
    std::unique_ptr<DL_WriterA> dw(dxf.out(path, DL_Codes::AC1015));
    dxf.writeHeader(*dw);
    dw->dxfString(9, "$DWGCODEPAGE");
    dw->dxfString(3, "ANSI_1251");
    dw->sectionEnd();
    dw->sectionTables();
    dxf.writeVPort(*dw);
    dw->tableLinetypes(3);
    dxf.writeLinetype(*dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(*dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(*dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
    dw->tableEnd();
    dw->tableLayers(3);
    for (const char* layer : {"0", "PAGE", "LOTS"})
        dxf.writeLayer(*dw, DL_LayerData(layer, 0), DL_Attributes("", 7, 0, "CONTINUOUS", 1.0));
    dw->tableEnd();
    dw->tableStyle(1);
    dxf.writeStyle(*dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "arial.ttf", ""));
    dw->tableEnd();
    dxf.writeView(*dw);
    dxf.writeUcs(*dw);
    dw->tableAppid(1);
    dxf.writeAppid(*dw, "ACAD");
    dw->tableEnd();
    dxf.writeDimStyle(*dw, 1, 1, 1, 1, 1);
    dxf.writeBlockRecord(*dw);
    dw->tableEnd();
    dw->sectionEnd();
    dw->sectionBlocks();
    for (const char* block : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        dxf.writeBlock(*dw, DL_BlockData(block, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(*dw, block);
    }
    dw->sectionEnd();
    dw->sectionEntities();
    const DL_Attributes lots("LOTS", 1, 0x800000, 20, "CONTINUOUS");
    const DL_Attributes text("PAGE", 7, 0, -1, "CONTINUOUS");
    for (const std::vector<double>& p : page.polylines) {
        const int n = int(p.size() / 2);
        dxf.writePolyline(*dw, DL_PolylineData(n, 0, 0, 1), lots);
        for (int i = 0; i < n; ++i)
            dxf.writeVertex(*dw, DL_VertexData(p[std::size_t(2 * i)], p[std::size_t(2 * i + 1)]));
        dxf.writePolylineEnd(*dw);
    }
    for (const std::vector<double>& l : page.lines)
        dxf.writeLine(*dw, DL_LineData(l[0], l[1], 0, l[2], l[3], 0), text);
    for (const BareText& t : page.texts)
        dxf.writeText(*dw, DL_TextData(t.x, t.y, 0, t.x, t.y, 0, t.height, 1.0, 0, 0, 0, t.cp1251, "Standard", t.angle), text);
    dw->sectionEnd();
    dxf.writeObjects(*dw);
    dxf.writeObjectsEnd(*dw);
    dw->dxfEOF();
    dw->close();
}

void writeBareEmf(const char* path, const BarePage& page)
{
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return;
    const RECT frame{0, 0, LONG(std::lround(page.widthMm * 100)), LONG(std::lround(page.heightMm * 100))};
    HDC dc = CreateEnhMetaFileWithFILEW(0, file, &frame, nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, page.widthPx, page.heightPx, nullptr);
    SetViewportExtEx(dc, int(std::lround(page.widthMm * 1024 / 320)), int(std::lround(page.heightMm * 768 / 240)), nullptr);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    SetPolyFillMode(dc, ALTERNATE);
    const LOGBRUSH lb{BS_SOLID, RGB(128, 0, 0), 0};
    HGDIOBJ pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 5, &lb, 0, nullptr);
    SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    std::vector<POINT> points;
    for (std::size_t k = 0; k < page.polygonsPx.size(); ++k) {
        const std::vector<std::int32_t>& p = page.polygonsPx[k];
        HGDIOBJ brush = 0;
        if (page.filledPx[k]) {
            brush = CreateSolidBrush(RGB(0x90, 0xEE, 0x90));
            SelectObject(dc, brush);
        }
        points.resize(p.size() / 2);
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i] = POINT{p[2 * i], p[2 * i + 1]};
        Polygon(dc, points.data(), INT(points.size()));
        if (brush) {
            SelectObject(dc, GetStockObject(NULL_BRUSH));
            DeleteObject(brush);
        }
    }
    for (const std::vector<std::int32_t>& l : page.linesPx) {
        const POINT segment[2] = {{l[0], l[1]}, {l[2], l[3]}};
        Polyline(dc, segment, 2);
    }
    HGDIOBJ font = 0;
    double height = -1;
    for (const BareText& t : page.textsPx) {
        if (t.height != height) {
            LOGFONTW lf{};
            lf.lfHeight = -LONG(std::lround(t.height));
            lf.lfWeight = 400;
            lf.lfCharSet = DEFAULT_CHARSET;
            const char16_t face[] = u"DejaVu Sans";
            for (int i = 0; face[i]; ++i)
                lf.lfFaceName[i] = WCHAR(face[i]);
            HGDIOBJ next = CreateFontIndirectW(&lf);
            SelectObject(dc, next);
            if (font)
                DeleteObject(font);
            font = next;
            height = t.height;
        }
        ExtTextOutW(dc, int(std::lround(t.x)), int(std::lround(t.y)), 0, nullptr, reinterpret_cast<LPCWSTR>(t.utf16.data()),
            UINT(t.utf16.size()), nullptr);
    }
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(pen);
    if (font)
        DeleteObject(font);
    DeleteEnhMetaFile(CloseEnhMetaFileWithFILE(dc));
    std::fclose(file);
}

} // namespace bench
