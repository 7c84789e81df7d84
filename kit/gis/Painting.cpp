#include "kit/gis/Painting.h"
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <memory>
#include <numbers>

namespace gis {
namespace {

// The metrics font of a face (name and style) with its metrics and the advances of the
// lines measured before: advances are not cached by the font engines of vector devices
// (printers, metafiles), and tables measure every cell on every drawing.
struct Face {
    QFont font;
    QFontMetricsF metrics;
    QHash<QString, double> advances;

    explicit Face(const QFont& f) : font(f), metrics(f) {}
    double advance(const QString& line)
    {
        const auto it = advances.constFind(line);
        if (it != advances.constEnd())
            return *it;
        if (advances.size() > 50000)
            advances.clear();
        const double w = metrics.horizontalAdvance(line);
        advances.insert(line, w);
        return w;
    }
};

// The faces made so far, and the last one asked for: texts come in runs of one face (a
// table's cells), so it is tried first.
struct FaceCache {
    QHash<QString, std::shared_ptr<Face>> faces;
    QString lastName;
    int lastStyle = -1;
    std::shared_ptr<Face> last;
    void clear()
    {
        faces.clear();
        last.reset();
        lastStyle = -1;
    }
};

// Fonts are used on the GUI thread only; the cache goes with the application object, before
// the font database it refers to.
FaceCache& faceCache()
{
    static FaceCache* cache = [] {
        qAddPostRoutine([] { faceCache().clear(); });
        return new FaceCache;
    }();
    return *cache;
}

Face& faceOf(const FontTool& font)
{
    FaceCache& cache = faceCache();
    if (cache.last && font.style() == cache.lastStyle && font.name() == cache.lastName)
        return *cache.last;
    const QString key = font.name() + QChar(u'\x1f') + QChar(u'0' + font.style());
    auto it = cache.faces.find(key);
    if (it == cache.faces.end()) {
        if (cache.faces.size() > 256)
            cache.faces.clear();
        it = cache.faces.insert(key, std::make_shared<Face>(font.metricsFont()));
    }
    cache.lastName = font.name();
    cache.lastStyle = font.style();
    cache.last = *it;
    return *cache.last;
}

} // namespace

QPen qtPen(const Pen& pen, const ViewTransform& transform)
{
    if (pen.style == 0)
        return QPen(Qt::NoPen);
    const Qt::PenStyle style = pen.style <= 5 ? Qt::PenStyle(pen.style) : Qt::SolidLine;
    // The pen's scale is a map distance. A result under one device unit, say 0.4, becomes width 0,
    // which Qt draws as a one-pixel line whatever the painter's transform; otherwise thin lines
    // would fade when zoomed out.
    const double width = pen.scale > 0 ? transform.distanceToDevice(pen.scale) : 0;
    QPen out(toQColor(pen.colour), width >= 1 ? width : 0, style);
    out.setCapStyle(Qt::FlatCap);
    out.setJoinStyle(Qt::MiterJoin);
    return out;
}

QBrush qtBrush(const Brush& brush)
{
    // Values above DiagCrossPattern are Qt's gradient and texture styles, which a plain colour
    // cannot fill, so they give no brush.
    if (brush.pattern == 0 || brush.pattern > Qt::DiagCrossPattern)
        return QBrush(Qt::NoBrush);
    return QBrush(toQColor(brush.colour), Qt::BrushStyle(brush.pattern));
}

void toDevice(const ViewTransform& t, const Point* pts, int n, QPolygonF& out)
{
    out.resize(n);
    QPointF* dst = out.data();
    for (int i = 0; i < n; ++i)
        dst[i] = t.toDevice(pts[i]);
}

void drawContours(const DrawContext& ctx, const Vector& points, const Parts& parts, bool closed)
{
    const int n = points.count();
    if (n == 0)
        return;
    QPainter& p = ctx.painter;
    // A single contour needs no path. Closed ones with fewer than three points cannot enclose an
    // area and are drawn as a line or a point.
    if (parts.empty() || sanitizedParts(parts, n).size() == 1) {
        toDevice(ctx.transform, points.data(), n, ctx.scratch);
        if (closed && n >= 3)
            p.drawPolygon(ctx.scratch, Qt::OddEvenFill);
        else if (n == 1)
            p.drawPoint(ctx.scratch[0]);
        else
            p.drawPolyline(ctx.scratch);
        return;
    }
    const std::vector<int> starts = sanitizedParts(parts, n);
    if (!closed) {
        for (std::size_t k = 0; k < starts.size(); ++k) {
            // A part ends where the next begins, the last at n: starts 0 and 4 with n = 7 give
            // points 0 to 3 and 4 to 6.
            const int end = k + 1 < starts.size() ? starts[k + 1] : n;
            toDevice(ctx.transform, points.data() + starts[k], end - starts[k], ctx.scratch);
            if (ctx.scratch.size() == 1)
                p.drawPoint(ctx.scratch[0]);
            else
                p.drawPolyline(ctx.scratch);
        }
        return;
    }
    // All rings go into one path so that the odd-even rule leaves inner rings as holes; drawn one
    // by one, they would be filled over.
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const int end = k + 1 < starts.size() ? starts[k + 1] : n;
        toDevice(ctx.transform, points.data() + starts[k], end - starts[k], ctx.scratch);
        path.addPolygon(ctx.scratch);
        path.closeSubpath();
    }
    p.drawPath(path);
}

QStringList splitTextLines(const QString& text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(current);
            current.clear();
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            current.append(c);
        }
    }
    // A final line break adds no empty line: "a\r\nb\n" gives "a" and "b", while "a\n\n" gives "a"
    // and an empty line. Empty text still gives one empty line.
    if (!current.isEmpty() || lines.isEmpty())
        lines.append(current);
    return lines;
}

TextBlockMetrics measureTextBlock(const FontTool& font, const QStringList& lines)
{
    Face& face = faceOf(font);
    const QFontMetricsF& fm = face.metrics;
    const double unit = 1.0 / FontTool::MetricsPixelSize;
    TextBlockMetrics m;
    m.lineSpacing = fm.lineSpacing() * unit;
    m.ascent = fm.ascent() * unit;
    m.lineWidths.reserve(std::size_t(lines.size()));
    for (const QString& line : lines) {
        const double w = face.advance(line) * unit;
        m.lineWidths.push_back(w);
        m.width = std::max(m.width, w);
    }
    return m;
}

QStringList wrapTextLines(const FontTool& font, double height, const QStringList& lines, double width)
{
    if (height <= 0)
        return lines;
    Face& face = faceOf(font);
    const double limit = width / height * FontTool::MetricsPixelSize;
    QStringList out;
    for (const QString& line : lines) {
        const QStringList words = line.split(u' ', Qt::KeepEmptyParts);
        QString current;
        for (const QString& word : words) {
            const QString candidate = current.isEmpty() ? word : current + u' ' + word;
            if (!current.isEmpty() && face.advance(candidate) > limit) {
                out.append(current);
                current = word;
            } else {
                current = candidate;
            }
        }
        out.append(current);
    }
    return out;
}

void drawTextBlock(const DrawContext& ctx, const Point& topLeft, double angle, const FontTool& font, double height,
    const QStringList& lines, const std::vector<double>& xOffsets)
{
    const double sy = ctx.transform.pixelsPerUnitY() * height / FontTool::MetricsPixelSize;
    // Below half a device pixel a text is not legible; above 2^15 Qt's text engines misbehave.
    if (!(height > 0) || sy * FontTool::MetricsPixelSize < 0.5 || sy * FontTool::MetricsPixelSize > 32768)
        return;
    QPainter& p = ctx.painter;
    Face& face = faceOf(font);
    const QFontMetricsF& fm = face.metrics;
    // Entity units with y down, turned counter-clockwise in the y-up frame, then font units.
    QTransform t = p.transform();
    const QPointF origin = ctx.transform.toDevice(topLeft);
    t.translate(origin.x(), origin.y());
    t.scale(ctx.transform.pixelsPerUnitX(), ctx.transform.pixelsPerUnitY());
    if (angle != 0)
        t.rotate(-angle * 180 / std::numbers::pi);
    t.scale(height / FontTool::MetricsPixelSize, height / FontTool::MetricsPixelSize);
    const double unitToFont = FontTool::MetricsPixelSize / height;
    auto lineStart = [&](qsizetype i) {
        const double dx = std::size_t(i) < xOffsets.size() ? xOffsets[std::size_t(i)] * unitToFont : 0;
        return QPointF(dx, fm.ascent() + fm.lineSpacing() * double(i));
    };
    if (auto* runs = dynamic_cast<TextRunEngine*>(p.paintEngine())) {
        const QColor colour = toQColor(font.colour());
        for (qsizetype i = 0; i < lines.size(); ++i)
            runs->drawTextRun(t, lineStart(i), lines.at(i), face.font, colour);
        return;
    }
    p.save();
    p.setFont(face.font);
    p.setPen(toQColor(font.colour()));
    p.setTransform(t);
    for (qsizetype i = 0; i < lines.size(); ++i)
        p.drawText(lineStart(i), lines.at(i));
    p.restore();
}

} // namespace gis
