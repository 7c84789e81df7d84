// libEMF's Windows headers define min/max, BOOL, RECT and more: they stay in this file.
#define NOMINMAX
#include <libEMF/emf.h>
#undef min
#undef max

#include "kit/gis/EmfRecorder.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdio_ext.h>
#include <vector>

namespace gis {

struct EmfRecorder::Impl {
    FILE* file = nullptr;
    HDC dc = 0;
    bool failed = false;
    // The objects selected now and what they were made from, so unchanged ones are kept.
    HGDIOBJ font = 0;
    int penStyle = -1, penWidth = -1, brushStyle = -1;
    std::uint32_t penColour = 0, brushColour = 0, textColour = 0xFFFFFFFF;
    QString fontFamily;
    int fontHeight = 0, fontAngle = 0, fontWeight = 0, fontFlags = -1;
    int fillMode = -1;
    std::vector<POINT> points;
    // Pens and brushes made so far, kept until the end: switching between a few of them
    // selects the one made before instead of making and deleting one each time.
    struct Made {
        int style;
        std::uint32_t colour;
        int width;
        HGDIOBJ object;
    };
    std::vector<Made> pens, brushes;

    template <class Make>
    HGDIOBJ madeOrNew(std::vector<Made>& made, int style, std::uint32_t colour, int width, HGDIOBJ stock, Make&& make)
    {
        for (const Made& m : made)
            if (m.style == style && m.colour == colour && m.width == width)
                return m.object;
        if (made.size() >= 64) {
            // None of them may stay selected while it is deleted.
            SelectObject(dc, stock);
            for (const Made& m : made)
                DeleteObject(m.object);
            made.clear();
        }
        const HGDIOBJ object = make();
        if (object)
            made.push_back({style, colour, width, object});
        return object;
    }
    void deleteMade()
    {
        for (std::vector<Made>* list : {&pens, &brushes}) {
            for (const Made& m : *list)
                DeleteObject(m.object);
            list->clear();
        }
    }

    void select(HGDIOBJ& current, HGDIOBJ replacement, bool owned)
    {
        SelectObject(dc, replacement);
        if (current)
            DeleteObject(current);
        current = owned ? replacement : 0;
    }
    void toPoints(const std::int32_t* xy, int n)
    {
        points.resize(std::size_t(n));
        for (int i = 0; i < n; ++i)
            points[std::size_t(i)] = POINT{xy[2 * i], xy[2 * i + 1]};
    }
};

EmfRecorder::EmfRecorder() : m_impl(std::make_unique<Impl>()) {}

EmfRecorder::~EmfRecorder()
{
    if (isOpen())
        close();
}

bool EmfRecorder::isOpen() const { return m_impl->dc != 0; }

bool EmfRecorder::open(const QByteArray& path, double widthMm, double heightMm, int widthPx, int heightPx)
{
    Impl& d = *m_impl;
    d.file = std::fopen(path.constData(), "wb");
    if (!d.file)
        return false;
    // libEMF writes every field with a call of its own; the file is this recorder's alone, so
    // the stream need not lock on each of them.
    __fsetlocking(d.file, FSETLOCKING_BYCALLER);
    // The frame in hundredths of a millimetre.
    const RECT frame{0, 0, LONG(std::lround(widthMm * 100)), LONG(std::lround(heightMm * 100))};
    static const char16_t description[] = u"Kvadrum\0page\0";
    d.dc = CreateEnhMetaFileWithFILEW(0, d.file, &frame, reinterpret_cast<LPCWSTR>(description));
    if (!d.dc) {
        std::fclose(d.file);
        d.file = nullptr;
        return false;
    }
    // The reference device is not the printer: the window holds the printer's pixels and the
    // viewport spans the frame in reference pixels, or whatever lies beyond the reference
    // size would be cut off.
    SetMapMode(d.dc, MM_ANISOTROPIC);
    SetWindowExtEx(d.dc, widthPx, heightPx, nullptr);
    const double pxPerMmX = double(GetDeviceCaps(d.dc, HORZRES)) / GetDeviceCaps(d.dc, HORZSIZE);
    const double pxPerMmY = double(GetDeviceCaps(d.dc, VERTRES)) / GetDeviceCaps(d.dc, VERTSIZE);
    SetViewportExtEx(d.dc, int(std::lround(widthMm * pxPerMmX)), int(std::lround(heightMm * pxPerMmY)), nullptr);
    SetBkMode(d.dc, TRANSPARENT);
    SetTextAlign(d.dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    d.failed = false;
    return true;
}

bool EmfRecorder::close()
{
    Impl& d = *m_impl;
    if (!d.dc)
        return false;
    SelectObject(d.dc, GetStockObject(BLACK_PEN));
    SelectObject(d.dc, GetStockObject(WHITE_BRUSH));
    SelectObject(d.dc, GetStockObject(SYSTEM_FONT));
    d.deleteMade();
    if (d.font) {
        DeleteObject(d.font);
        d.font = 0;
    }
    HENHMETAFILE metafile = CloseEnhMetaFileWithFILE(d.dc);
    d.dc = 0;
    bool ok = metafile != 0 && !d.failed;
    if (metafile)
        DeleteEnhMetaFile(metafile);
    if (std::fflush(d.file) != 0 || std::ferror(d.file))
        ok = false;
    if (std::fclose(d.file) != 0)
        ok = false;
    d.file = nullptr;
    d.penStyle = d.penWidth = d.brushStyle = d.fillMode = d.fontFlags = -1;
    d.textColour = 0xFFFFFFFF;
    return ok;
}

void EmfRecorder::setPen(int style, std::uint32_t colour, int width)
{
    Impl& d = *m_impl;
    if (style < 0 || style > 5)
        style = 1;
    width = std::max(width, 1);
    if (style == 0 && d.penStyle == 0)
        return;
    if (style == d.penStyle && colour == d.penColour && width == d.penWidth)
        return;
    d.penStyle = style;
    d.penColour = colour;
    d.penWidth = width;
    if (style == 0) {
        SelectObject(d.dc, GetStockObject(NULL_PEN));
        return;
    }
    static const DWORD styles[] = {PS_NULL, PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
    const HGDIOBJ pen = d.madeOrNew(d.pens, style, colour, width, GetStockObject(BLACK_PEN), [&]() -> HGDIOBJ {
        if (width <= 1)
            return CreatePen(INT(styles[style]), 0, COLORREF(colour));
        const LOGBRUSH lb{BS_SOLID, COLORREF(colour), 0};
        return ExtCreatePen(PS_GEOMETRIC | styles[style] | PS_ENDCAP_FLAT | PS_JOIN_MITER, DWORD(width), &lb, 0, nullptr);
    });
    if (!pen) {
        d.failed = true;
        return;
    }
    SelectObject(d.dc, pen);
}

void EmfRecorder::setBrush(int style, std::uint32_t colour)
{
    Impl& d = *m_impl;
    if (style == 0 && d.brushStyle == 0)
        return;
    if (style == d.brushStyle && colour == d.brushColour)
        return;
    d.brushStyle = style;
    d.brushColour = colour;
    if (style == 0) {
        SelectObject(d.dc, GetStockObject(NULL_BRUSH));
        return;
    }
    // Qt's horizontal, vertical, cross, backward, forward and crossed diagonal hatches.
    static const LONG hatches[] = {HS_HORIZONTAL, HS_VERTICAL, HS_CROSS, HS_BDIAGONAL, HS_FDIAGONAL, HS_DIAGCROSS};
    const HGDIOBJ brush = d.madeOrNew(d.brushes, style, colour, 0, GetStockObject(NULL_BRUSH), [&]() -> HGDIOBJ {
        LOGBRUSH lb{BS_SOLID, COLORREF(colour), 0};
        if (style >= 9 && style <= 14) {
            lb.lbStyle = BS_HATCHED;
            lb.lbHatch = ULONG_PTR(hatches[style - 9]);
        }
        return CreateBrushIndirect(&lb);
    });
    if (!brush) {
        d.failed = true;
        return;
    }
    SelectObject(d.dc, brush);
}

void EmfRecorder::setFillEvenOdd(bool evenOdd)
{
    Impl& d = *m_impl;
    const int mode = evenOdd ? ALTERNATE : WINDING;
    if (mode != d.fillMode) {
        SetPolyFillMode(d.dc, mode);
        d.fillMode = mode;
    }
}

void EmfRecorder::polyline(const std::int32_t* xy, int n)
{
    if (n < 2)
        return;
    m_impl->toPoints(xy, n);
    Polyline(m_impl->dc, m_impl->points.data(), n);
}

void EmfRecorder::polyPolygon(const std::int32_t* xy, const int* counts, int rings)
{
    int total = 0;
    for (int i = 0; i < rings; ++i)
        total += counts[i];
    if (total < 3)
        return;
    m_impl->toPoints(xy, total);
    if (rings == 1)
        Polygon(m_impl->dc, m_impl->points.data(), total);
    else
        PolyPolygon(m_impl->dc, m_impl->points.data(), counts, UINT(rings));
}

void EmfRecorder::ellipse(int left, int top, int right, int bottom) { Ellipse(m_impl->dc, left, top, right, bottom); }

void EmfRecorder::setFont(const QString& family, int height, int angleTenths, int weight, bool italic, bool underline,
    bool strikeOut)
{
    Impl& d = *m_impl;
    const int flags = (italic ? 1 : 0) | (underline ? 2 : 0) | (strikeOut ? 4 : 0);
    if (d.font && family == d.fontFamily && height == d.fontHeight && angleTenths == d.fontAngle && weight == d.fontWeight
        && flags == d.fontFlags)
        return;
    LOGFONTW lf{};
    lf.lfHeight = -height;   // negative: the em height, not the cell height
    lf.lfEscapement = angleTenths;
    lf.lfOrientation = angleTenths;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    const int n = int(std::min<qsizetype>(family.size(), LF_FACESIZE - 1));
    for (int i = 0; i < n; ++i)
        lf.lfFaceName[i] = WCHAR(family.at(i).unicode());
    HFONT font = CreateFontIndirectW(&lf);
    if (!font) {
        d.failed = true;
        return;
    }
    d.select(d.font, font, true);
    d.fontFamily = family;
    d.fontHeight = height;
    d.fontAngle = angleTenths;
    d.fontWeight = weight;
    d.fontFlags = flags;
}

void EmfRecorder::text(int x, int y, const QString& text, std::uint32_t colour)
{
    Impl& d = *m_impl;
    if (text.isEmpty())
        return;
    if (colour != d.textColour) {
        SetTextColor(d.dc, COLORREF(colour));
        d.textColour = colour;
    }
    ExtTextOutW(d.dc, x, y, 0, nullptr, reinterpret_cast<LPCWSTR>(text.utf16()), UINT(text.size()), nullptr);
}

} // namespace gis
