#include "kit/gis/DxfFile.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/gis/Errors.h"
#include <dxflib/dl_dxf.h>
#include <array>
#include <cmath>

namespace gis {
namespace {

constexpr const char* TextStyle = "Standard";

// The AutoCAD colour index palette: 1..9 fixed, 10..249 24 hues of five brightnesses, each
// full and half saturated, 250..255 greys.
const std::array<std::array<int, 3>, 256>& aciPalette()
{
    static const std::array<std::array<int, 3>, 256> palette = [] {
        std::array<std::array<int, 3>, 256> p{};
        const int fixed[10][3] = {{0, 0, 0}, {255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255},
            {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
        for (int i = 0; i < 10; ++i)
            p[std::size_t(i)] = {fixed[i][0], fixed[i][1], fixed[i][2]};
        const double values[5] = {255, 204, 153, 127, 76};
        for (int i = 10; i < 250; ++i) {
            const int hue = (i - 10) / 10, k = (i - 10) % 10;
            const double v = values[k / 2], low = (k % 2) ? v / 2 : 0;
            // Hue in steps of 15 degrees: red, yellow, green, cyan, blue, magenta.
            const double h = hue * 15.0 / 60.0;
            const int sector = int(h) % 6;
            const double f = h - std::floor(h);
            const double rise = low + (v - low) * f, fall = v - (v - low) * f;
            double r = 0, g = 0, b = 0;
            switch (sector) {
            case 0: r = v; g = rise; b = low; break;
            case 1: r = fall; g = v; b = low; break;
            case 2: r = low; g = v; b = rise; break;
            case 3: r = low; g = fall; b = v; break;
            case 4: r = rise; g = low; b = v; break;
            default: r = v; g = low; b = fall; break;
            }
            p[std::size_t(i)] = {int(std::lround(r)), int(std::lround(g)), int(std::lround(b))};
        }
        const int greys[6] = {51, 91, 132, 173, 214, 255};
        for (int i = 0; i < 6; ++i)
            p[std::size_t(250 + i)] = {greys[i], greys[i], greys[i]};
        return p;
    }();
    return palette;
}

// DXF line weights in hundredths of a millimetre.
constexpr int LineWeights[] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

int lineWeightFor(double widthMm)
{
    const double w = widthMm * 100;
    int best = 0;
    for (int lw : LineWeights)
        if (std::abs(lw - w) < std::abs(best - w))
            best = lw;
    return best;
}

// Line types of the pen styles 2..5 (dash, dot, dash-dot, dash-dot-dot), dashes in mm.
struct LineType {
    const char* name;
    const char* description;
    std::vector<double> pattern;
};
const std::vector<LineType>& lineTypes()
{
    static const std::vector<LineType> types{
        {"CONTINUOUS", "Solid line", {}},
        {"DASHED", "__ __ __", {2.0, -1.0}},
        {"DOT", ". . . .", {0.0, -0.5}},
        {"DASHDOT", "__ . __ .", {2.0, -0.5, 0.0, -0.5}},
        {"DIVIDE", "__ . . __", {2.0, -0.5, 0.0, -0.5, 0.0, -0.5}},
    };
    return types;
}

int trueColour(Colour c) { return int(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)); }

} // namespace

int nearestAci(Colour colour)
{
    const int r = int(colour & 0xFF), g = int((colour >> 8) & 0xFF), b = int((colour >> 16) & 0xFF);
    if ((r == 0 && g == 0 && b == 0) || (r == 255 && g == 255 && b == 255))
        return 7;
    const auto& palette = aciPalette();
    int best = 1;
    long bestDistance = -1;
    for (int i = 1; i < 256; ++i) {
        const auto& c = palette[std::size_t(i)];
        const long d = long(c[0] - r) * (c[0] - r) + long(c[1] - g) * (c[1] - g) + long(c[2] - b) * (c[2] - b);
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

QString DxfFile::layerNameFor(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("0");
    QString out = name;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || QStringLiteral("<>/\\\":;?*|=`,").contains(c))
            c = u'_';
    return out;
}

DxfFile::DxfFile(const QByteArray& path, const std::vector<QString>& layerNames, const Box& extent)
    : m_dxf(std::make_unique<DL_Dxf>()), m_attributes(std::make_unique<DL_Attributes>()), m_path(path)
{
    // Every layer name must be writable before anything is written.
    std::vector<std::string> layers;
    for (const QString& name : layerNames)
        layers.push_back(encode(layerNameFor(name)));

    m_out.reset(m_dxf->out(path.constData(), DL_Codes::AC1015));
    if (!m_out || m_out->openFailed())
        throw Error(QStringLiteral("Не удалось создать файл DXF «%1»").arg(QString::fromLocal8Bit(path)));
    DL_WriterA& dw = *m_out;
    m_dxf->writeHeader(dw);
    dw.dxfString(9, "$DWGCODEPAGE");
    dw.dxfString(3, "ANSI_1251");
    dw.dxfString(9, "$INSUNITS");
    dw.dxfInt(70, 4);   // millimetres
    dw.dxfString(9, "$MEASUREMENT");
    dw.dxfInt(70, 1);   // metric
    if (!extent.isEmpty()) {
        for (const auto& [name, p] : {std::pair{"$EXTMIN", Point{extent.x1, extent.y1}}, std::pair{"$EXTMAX", Point{extent.x2, extent.y2}},
                 std::pair{"$LIMMIN", Point{extent.x1, extent.y1}}, std::pair{"$LIMMAX", Point{extent.x2, extent.y2}}}) {
            dw.dxfString(9, name);
            dw.dxfReal(10, p.x);
            dw.dxfReal(20, p.y);
        }
    }
    dw.sectionEnd();

    dw.sectionTables();
    m_dxf->writeVPort(dw);
    dw.tableLinetypes(int(lineTypes().size()) + 2);
    m_dxf->writeLinetype(dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    m_dxf->writeLinetype(dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    for (const LineType& t : lineTypes()) {
        std::vector<double> pattern = t.pattern;
        double length = 0;
        for (double d : pattern)
            length += std::abs(d);
        m_dxf->writeLinetype(dw, DL_LinetypeData(t.name, t.description, 0, int(pattern.size()), length,
                                     pattern.empty() ? nullptr : pattern.data()));
    }
    dw.tableEnd();
    dw.tableLayers(int(layers.size()) + 1);
    m_dxf->writeLayer(dw, DL_LayerData("0", 0), DL_Attributes("", 7, 0, "CONTINUOUS", 1.0));
    for (const std::string& name : layers)
        if (name != "0")
            m_dxf->writeLayer(dw, DL_LayerData(name, 0), DL_Attributes("", 7, 0, "CONTINUOUS", 1.0));
    dw.tableEnd();
    dw.tableStyle(1);
    m_dxf->writeStyle(dw, DL_StyleData(TextStyle, 0, 0.0, 1.0, 0.0, 0, 2.5, "arial.ttf", ""));
    dw.tableEnd();
    m_dxf->writeView(dw);
    m_dxf->writeUcs(dw);
    dw.tableAppid(1);
    m_dxf->writeAppid(dw, "ACAD");
    dw.tableEnd();
    m_dxf->writeDimStyle(dw, 1, 1, 1, 1, 1);
    m_dxf->writeBlockRecord(dw);
    dw.tableEnd();
    dw.sectionEnd();

    dw.sectionBlocks();
    for (const char* block : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        m_dxf->writeBlock(dw, DL_BlockData(block, 0, 0.0, 0.0, 0.0));
        m_dxf->writeEndBlock(dw, block);
    }
    dw.sectionEnd();
    dw.sectionEntities();
    *m_attributes = DL_Attributes("0", 7, -1, 0, "CONTINUOUS");
}

DxfFile::~DxfFile()
{
    if (m_out && !m_finished)
        m_out->close();
}

std::string DxfFile::encode(const QString& text) const
{
    QByteArray bytes;
    if (!forms::tryToCp1251(text, bytes))
        throw Error(QStringLiteral("Текст «%1» нельзя записать в кодировке 1251").arg(text));
    return bytes.toStdString();
}

void DxfFile::setLayer(const QString& name) { m_attributes->setLayer(encode(layerNameFor(name))); }

void DxfFile::setColour(Colour colour)
{
    m_attributes->setColor(nearestAci(colour));
    m_attributes->setColor24(trueColour(colour));
    m_attributes->setWidth(-1);
    m_attributes->setLinetype("CONTINUOUS");
}

void DxfFile::setPen(const Pen& pen, double widthMm)
{
    setColour(pen.colour);
    m_attributes->setWidth(pen.scale > 0 ? lineWeightFor(widthMm) : 0);
    const int style = pen.style >= 1 && pen.style <= 5 ? pen.style : 1;
    m_attributes->setLinetype(lineTypes()[std::size_t(style - 1)].name);
}

void DxfFile::polyline(const Point* points, int n, bool closed)
{
    if (n < 2)
        return;
    m_dxf->writePolyline(*m_out, DL_PolylineData(n, 0, 0, closed ? 1 : 0), *m_attributes);
    for (int i = 0; i < n; ++i)
        m_dxf->writeVertex(*m_out, DL_VertexData(points[i].x, points[i].y));
    m_dxf->writePolylineEnd(*m_out);
    ++m_entities;
}

void DxfFile::line(const Point& a, const Point& b)
{
    m_dxf->writeLine(*m_out, DL_LineData(a.x, a.y, 0, b.x, b.y, 0), *m_attributes);
    ++m_entities;
}

void DxfFile::ellipse(const Point& centre, const Point& majorAxis, double ratio)
{
    if (std::abs(ratio - 1) < 1e-12)
        m_dxf->writeCircle(*m_out, DL_CircleData(centre.x, centre.y, 0, std::hypot(majorAxis.x, majorAxis.y)), *m_attributes);
    else
        m_dxf->writeEllipse(*m_out, DL_EllipseData(centre.x, centre.y, 0, majorAxis.x, majorAxis.y, 0, ratio, 0, 2 * M_PI),
            *m_attributes);
    ++m_entities;
}

namespace {

// Control characters have no place in a DXF string.
QString printable(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20)
            c = u' ';
    return out;
}

} // namespace

void DxfFile::text(const Point& at, double height, double angle, const QString& text, HAlign h, VAlign v)
{
    const std::string bytes = encode(printable(text));
    m_dxf->writeText(*m_out,
        DL_TextData(at.x, at.y, 0, at.x, at.y, 0, height, 1.0, 0, int(h), int(v), bytes, TextStyle, angle), *m_attributes);
    ++m_entities;
}

void DxfFile::mtext(const Point& topLeft, double height, double width, double angle, const QString& text)
{
    // MTEXT codes: "\P" breaks a paragraph; backslashes and braces are escaped.
    QString coded;
    for (const QChar c : text) {
        if (c == u'\n')
            coded += QStringLiteral("\\P");
        else if (c == u'\\' || c == u'{' || c == u'}')
            { coded += u'\\'; coded += c; }
        else if (c.unicode() < 0x20)
            coded += u' ';
        else
            coded += c;
    }
    const std::string bytes = encode(coded);
    m_dxf->writeMText(*m_out,
        DL_MTextData(topLeft.x, topLeft.y, 0, std::cos(angle), std::sin(angle), 0, height, width, 1, 1, 1, 1.0, bytes,
            TextStyle, angle),
        *m_attributes);
    ++m_entities;
}

void DxfFile::finish()
{
    DL_WriterA& dw = *m_out;
    dw.sectionEnd();
    m_dxf->writeObjects(dw);
    m_dxf->writeObjectsEnd(dw);
    dw.dxfEOF();
    const bool failedBefore = dw.openFailed();
    dw.close();
    m_finished = true;
    if (failedBefore || dw.openFailed())
        throw Error(QStringLiteral("Не удалось записать файл DXF «%1»").arg(QString::fromLocal8Bit(m_path)));
}

} // namespace gis
