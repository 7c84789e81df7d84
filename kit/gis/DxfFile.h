#pragma once
// An AutoCAD 2000 DXF file written through dxflib: a header in millimetres with code page
// 1251, the tables (the given layers, the line types of the kit's pen styles, one text
// style), then entities on the current layer in the current colour, line weight and line
// type. Strings are written in code page 1251; a text it cannot hold throws Error.
#include "kit/gis/Geometry.h"
#include "kit/gis/Style.h"
#include <QByteArray>
#include <QString>
#include <memory>
#include <string>
#include <vector>

class DL_Dxf;
class DL_WriterA;
class DL_Attributes;

namespace gis {

// The AutoCAD colour index (1..255) nearest to a colour; black and white give 7.
int nearestAci(Colour colour);

class DxfFile {
public:
    enum HAlign { Left = 0, Centre = 1 };
    enum VAlign { Baseline = 0, Middle = 2 };

    // Opens path (file system encoding) and writes everything up to the entities; extent
    // is the drawing's area (page coordinates).
    DxfFile(const QByteArray& path, const std::vector<QString>& layerNames, const Box& extent);
    ~DxfFile();
    DxfFile(const DxfFile&) = delete;
    DxfFile& operator=(const DxfFile&) = delete;

    // A layer name as the file holds it (characters DXF names cannot hold become "_").
    static QString layerNameFor(const QString& name);

    void setLayer(const QString& name);
    // Colour with no pen width or style (texts).
    void setColour(Colour colour);
    // Colour, line type and line weight of a pen whose width is widthMm on paper.
    void setPen(const Pen& pen, double widthMm);

    void polyline(const Point* points, int n, bool closed);
    void line(const Point& a, const Point& b);
    // An ellipse by centre, end of its major axis relative to the centre and the minor to
    // major axis ratio (a circle when the ratio is 1).
    void ellipse(const Point& centre, const Point& majorAxis, double ratio);
    // A one-line text; the alignment point is the insertion point.
    void text(const Point& at, double height, double angle, const QString& text, HAlign h = Left, VAlign v = Baseline);
    // A multi-line text attached at its top-left corner, lines broken by "\n".
    void mtext(const Point& topLeft, double height, double width, double angle, const QString& text);

    // Writes the end of the file and closes it; a failed write throws Error.
    void finish();

    std::size_t entityCount() const { return m_entities; }

private:
    std::string encode(const QString& text) const;

    std::unique_ptr<DL_Dxf> m_dxf;
    std::unique_ptr<DL_WriterA> m_out;
    std::unique_ptr<DL_Attributes> m_attributes;
    QByteArray m_path;
    std::size_t m_entities = 0;
    bool m_finished = false;
};

} // namespace gis
