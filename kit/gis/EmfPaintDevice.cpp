#include "kit/gis/EmfPaintDevice.h"
#include "kit/gis/EmfRecorder.h"
#include "kit/gis/Errors.h"
#include "kit/gis/FileReplacement.h"
#include "kit/gis/Map.h"
#include "kit/gis/MapRenderer.h"
#include "kit/gis/Painting.h"
#include "kit/gis/Predicates.h"
#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <cmath>
#include <numbers>

namespace gis {

class EmfPaintEngine : public QPaintEngine, public TextRunEngine {
public:
    explicit EmfPaintEngine(const EmfPaintDevice& device) : QPaintEngine(AllFeatures), m_device(device) {}

    bool begin(QPaintDevice*) override;
    bool end() override;
    Type type() const override { return User; }
    void updateState(const QPaintEngineState& state) override;

    void drawPolygon(const QPointF* points, int n, PolygonDrawMode mode) override;
    void drawPolygon(const QPoint* points, int n, PolygonDrawMode mode) override;
    void drawPath(const QPainterPath& path) override;
    void drawRects(const QRectF* rects, int n) override;
    void drawRects(const QRect* rects, int n) override;
    void drawLines(const QLineF* lines, int n) override;
    void drawLines(const QLine* lines, int n) override;
    void drawEllipse(const QRectF& r) override;
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }
    void drawPoints(const QPointF* points, int n) override;
    void drawPoints(const QPoint* points, int n) override;
    void drawTextItem(const QPointF& p, const QTextItem& item) override;
    void drawTextRun(const QTransform& transform, const QPointF& p, const QString& text, const QFont& font,
        const QColor& colour) override;
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}

private:
    void updateClip();
    // A run whose baseline starts at p and whose extent is local (logical coordinates of
    // transform), dropped when wholly outside the clip.
    void recordText(const QTransform& transform, const QPointF& p, const QRectF& local, const QString& text,
        const QFont& font, const QColor& colour);
    void applyPen();
    void applyBrush(bool none);
    // Device-pixel primitives, clipped to the clip box.
    void stroke(const QPolygonF& path, bool closed);
    void fillAndStroke(const std::vector<QPolygonF>& rings, bool evenOdd);
    void recordPolyline(const Vector& v);
    void recordRings(const std::vector<Vector>& rings);
    double pixelSizeOf(const QFont& font) const
    {
        return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * m_device.logicalDpiY() / 72.0;
    }
    bool hasPen() const { return m_pen.style() != Qt::NoPen && m_pen.brush().style() != Qt::NoBrush; }
    bool hasBrush() const { return m_brush.style() != Qt::NoBrush; }

    const EmfPaintDevice& m_device;
    EmfRecorder m_out;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    Box m_deviceBox;
    Box m_clip;
    std::vector<std::int32_t> m_xy;
    QPolygonF m_points;   // reused buffer of device points
    std::vector<int> m_counts;
};

namespace {

Box boxOf(const QRectF& r) { return Box(r.left(), r.top(), r.right(), r.bottom()); }

Box boundsOf(const QPolygonF& p)
{
    Box b;
    for (const QPointF& q : p)
        b.include(Point{q.x(), q.y()});
    return b;
}

Vector vectorOf(const QPolygonF& p)
{
    Vector v;
    v.reserve(int(p.size()));
    for (const QPointF& q : p)
        v.append(q.x(), q.y());
    return v;
}

// Device pixels are far inside the int32 range once clipped; larger values are clamped.
std::int32_t px(double v)
{
    if (!(v > -1e9 && v < 1e9))
        return v > 0 ? 1000000000 : -1000000000;
    return std::int32_t(v >= 0 ? v + 0.5 : v - 0.5);
}

std::uint32_t colourRef(const QColor& c) { return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16); }

// The ring without its repeated closing point.
QPolygonF openRing(QPolygonF ring)
{
    if (ring.size() > 1 && ring.first() == ring.last())
        ring.removeLast();
    return ring;
}

} // namespace

bool EmfPaintEngine::begin(QPaintDevice*)
{
    const PageLayout& layout = m_device.layout();
    if (!m_out.open(QFile::encodeName(m_device.fileName()), layout.printableWidthMm(), layout.printableHeightMm(),
            m_device.widthPx(), m_device.heightPx()))
        return false;
    m_deviceBox = Box(0, 0, m_device.widthPx(), m_device.heightPx());
    m_clip = m_deviceBox;
    m_transform = QTransform();
    m_pen = QPen();
    m_brush = QBrush();
    setActive(true);
    return true;
}

bool EmfPaintEngine::end()
{
    setActive(false);
    return m_out.close();
}

void EmfPaintEngine::updateState(const QPaintEngineState& state)
{
    const DirtyFlags flags = state.state();
    if (flags & DirtyTransform)
        m_transform = state.transform();
    if (flags & DirtyPen)
        m_pen = state.pen();
    if (flags & DirtyBrush)
        m_brush = state.brush();
    if (flags & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled | DirtyTransform))
        updateClip();
}

void EmfPaintEngine::updateClip()
{
    // Clips are rectangles in every drawing of the kit (viewports): their bounding box in
    // device pixels, within the device.
    m_clip = m_deviceBox;
    QPainter* p = painter();
    if (!p || !p->hasClipping())
        return;
    const Box clip = boxOf(p->transform().mapRect(p->clipBoundingRect()));
    m_clip = Box(std::max(clip.x1, m_clip.x1), std::max(clip.y1, m_clip.y1), std::min(clip.x2, m_clip.x2),
        std::min(clip.y2, m_clip.y2));
}

void EmfPaintEngine::applyPen()
{
    if (!hasPen()) {
        m_out.setPen(0, 0, 0);
        return;
    }
    double width = m_pen.widthF();
    if (!m_pen.isCosmetic()) {
        const double scale = std::sqrt(std::abs(m_transform.determinant()));
        width *= scale;
    }
    const Qt::PenStyle style = m_pen.style();
    const int number = style >= Qt::SolidLine && style <= Qt::DashDotDotLine ? int(style) : 1;
    m_out.setPen(number, colourRef(m_pen.color()), int(std::lround(width)));
}

void EmfPaintEngine::applyBrush(bool none)
{
    if (none || !hasBrush()) {
        m_out.setBrush(0, 0);
        return;
    }
    m_out.setBrush(int(m_brush.style()), colourRef(m_brush.color()));
}

void EmfPaintEngine::recordPolyline(const Vector& v)
{
    m_xy.clear();
    for (const Point& p : v.points()) {
        m_xy.push_back(px(p.x));
        m_xy.push_back(px(p.y));
    }
    m_out.polyline(m_xy.data(), v.count());
}

void EmfPaintEngine::recordRings(const std::vector<Vector>& rings)
{
    m_xy.clear();
    m_counts.clear();
    for (const Vector& r : rings) {
        int n = r.count();
        if (n > 1 && r.first() == r.last())
            --n;
        if (n < 3)
            continue;
        for (int i = 0; i < n; ++i) {
            m_xy.push_back(px(r[i].x));
            m_xy.push_back(px(r[i].y));
        }
        m_counts.push_back(n);
    }
    if (!m_counts.empty())
        m_out.polyPolygon(m_xy.data(), m_counts.data(), int(m_counts.size()));
}

void EmfPaintEngine::stroke(const QPolygonF& path, bool closed)
{
    if (!hasPen() || path.size() < 2 || m_clip.isEmpty())
        return;
    const Box box = boundsOf(path);
    if (!box.intersects(m_clip))
        return;
    applyPen();
    Vector v = vectorOf(path);
    if (closed && !(v.first() == v.last()))
        v.append(v.first());
    if (m_clip.contains(box)) {
        recordPolyline(v);
        return;
    }
    for (const Vector& piece : clipLinesToBox({v}, m_clip))
        recordPolyline(piece);
}

void EmfPaintEngine::fillAndStroke(const std::vector<QPolygonF>& rings, bool evenOdd)
{
    if (m_clip.isEmpty())
        return;
    Box box;
    for (const QPolygonF& r : rings)
        box.include(boundsOf(r));
    if (!box.intersects(m_clip))
        return;
    std::vector<Vector> vectors;
    vectors.reserve(rings.size());
    for (const QPolygonF& r : rings)
        vectors.push_back(vectorOf(openRing(r)));
    if (m_clip.contains(box)) {
        // One record fills and outlines.
        applyPen();
        applyBrush(false);
        m_out.setFillEvenOdd(evenOdd);
        recordRings(vectors);
        return;
    }
    // Across the clip edge: the fill clipped as an area, the outline as lines.
    if (hasBrush()) {
        m_out.setPen(0, 0, 0);
        applyBrush(false);
        m_out.setFillEvenOdd(true);
        recordRings(clipAreaToBox(vectors, m_clip));
    }
    for (const QPolygonF& r : rings)
        stroke(openRing(r), true);
}

void EmfPaintEngine::drawPolygon(const QPointF* points, int n, PolygonDrawMode mode)
{
    m_points.resize(n);
    Box box;
    const bool identity = m_transform.type() == QTransform::TxNone;
    for (int i = 0; i < n; ++i) {
        const QPointF d = identity ? points[i] : m_transform.map(points[i]);
        m_points[i] = d;
        box.include(Point{d.x(), d.y()});
    }
    if (mode == PolylineMode) {
        stroke(m_points, false);
        return;
    }
    if (n >= 3 && m_clip.contains(box)) {
        // The common case, a ring inside the clip: one record, no copies.
        applyPen();
        applyBrush(false);
        m_out.setFillEvenOdd(mode != WindingMode);
        m_xy.resize(std::size_t(2 * n));
        for (int i = 0; i < n; ++i) {
            m_xy[std::size_t(2 * i)] = px(m_points[i].x());
            m_xy[std::size_t(2 * i + 1)] = px(m_points[i].y());
        }
        m_out.polyPolygon(m_xy.data(), &n, 1);
        return;
    }
    fillAndStroke({m_points}, mode != WindingMode);
}

void EmfPaintEngine::drawPolygon(const QPoint* points, int n, PolygonDrawMode mode)
{
    QPolygonF f(n);
    for (int i = 0; i < n; ++i)
        f[i] = points[i];
    drawPolygon(f.constData(), n, mode);
}

void EmfPaintEngine::drawPath(const QPainterPath& path)
{
    const QList<QPolygonF> parts = path.toSubpathPolygons(m_transform);
    if (parts.isEmpty())
        return;
    if (hasBrush()) {
        fillAndStroke(std::vector<QPolygonF>(parts.begin(), parts.end()), path.fillRule() == Qt::OddEvenFill);
        return;
    }
    for (const QPolygonF& part : parts)
        stroke(part, part.size() > 2 && part.first() == part.last());
}

void EmfPaintEngine::drawRects(const QRectF* rects, int n)
{
    for (int i = 0; i < n; ++i) {
        const QRectF& r = rects[i];
        const QPolygonF corners = m_transform.map(QPolygonF{r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
        fillAndStroke({corners}, true);
    }
}

void EmfPaintEngine::drawRects(const QRect* rects, int n)
{
    for (int i = 0; i < n; ++i) {
        const QRectF r(rects[i]);
        drawRects(&r, 1);
    }
}

void EmfPaintEngine::drawLines(const QLineF* lines, int n)
{
    for (int i = 0; i < n; ++i)
        stroke(QPolygonF{m_transform.map(lines[i].p1()), m_transform.map(lines[i].p2())}, false);
}

void EmfPaintEngine::drawLines(const QLine* lines, int n)
{
    for (int i = 0; i < n; ++i) {
        const QLineF l(lines[i]);
        drawLines(&l, 1);
    }
}

void EmfPaintEngine::drawEllipse(const QRectF& r)
{
    const bool axisAligned = m_transform.type() <= QTransform::TxScale;
    const QRectF device = m_transform.mapRect(r).normalized();
    if (axisAligned && m_clip.contains(boxOf(device))) {
        applyPen();
        applyBrush(false);
        m_out.ellipse(px(device.left()), px(device.top()), px(device.right()), px(device.bottom()));
        return;
    }
    QPainterPath path;
    path.addEllipse(r);
    drawPath(path);
}

void EmfPaintEngine::drawPoints(const QPointF* points, int n)
{
    // A point is a square of the pen's width in its colour.
    if (!hasPen())
        return;
    const QBrush brush = m_brush;
    const QPen pen = m_pen;
    m_brush = QBrush(m_pen.color());
    m_pen = QPen(Qt::NoPen);
    const double w = std::max(1.0, pen.widthF()) / 2;
    for (int i = 0; i < n; ++i) {
        const QPointF c = points[i];
        const QRectF square(c.x() - w, c.y() - w, 2 * w, 2 * w);
        drawRects(&square, 1);
    }
    m_brush = brush;
    m_pen = pen;
}

void EmfPaintEngine::drawPoints(const QPoint* points, int n)
{
    for (int i = 0; i < n; ++i) {
        const QPointF p(points[i]);
        drawPoints(&p, 1);
    }
}

void EmfPaintEngine::drawTextItem(const QPointF& p, const QTextItem& item)
{
    const QRectF local(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    recordText(m_transform, p, local, item.text(), item.font(), m_pen.color());
}

void EmfPaintEngine::drawTextRun(const QTransform& transform, const QPointF& p, const QString& text, const QFont& font,
    const QColor& colour)
{
    // Called past the painter: its clip may not have reached the engine yet.
    updateClip();
    // Without shaping the run's width is not known: no glyph is wider than two ems.
    const double size = pixelSizeOf(font);
    const QRectF local(p.x(), p.y() - size, 2 * size * double(text.size()), 2 * size);
    recordText(transform, p, local, text, font, colour);
}

void EmfPaintEngine::recordText(const QTransform& transform, const QPointF& p, const QRectF& local,
    const QString& text, const QFont& font, const QColor& colour)
{
    if (text.isEmpty() || m_clip.isEmpty())
        return;
    const double size = pixelSizeOf(font);
    const QPointF origin = transform.map(p);
    const QPointF ux = transform.map(p + QPointF(1, 0)) - origin;
    const QPointF uy = transform.map(p + QPointF(0, 1)) - origin;
    const double height = size * std::hypot(uy.x(), uy.y());
    if (!(height >= 1) || !(height < 1e6))
        return;
    // A text wholly outside the clip is dropped; one that reaches into it is kept whole.
    if (!boxOf(transform.mapRect(local)).intersects(m_clip))
        return;
    const double angle = std::atan2(-ux.y(), ux.x()) * 180 / std::numbers::pi;
    m_out.setFont(font.family(), int(std::lround(height)), int(std::lround(angle * 10)), int(font.weight()), font.italic(),
        font.underline(), font.strikeOut());
    m_out.text(px(origin.x()), px(origin.y()), text, colourRef(colour));
}

EmfPaintDevice::EmfPaintDevice(const QString& path, const PageLayout& layout)
    : m_path(path), m_layout(layout), m_engine(std::make_unique<EmfPaintEngine>(*this))
{
}

EmfPaintDevice::~EmfPaintDevice() = default;

int EmfPaintDevice::widthPx() const { return std::max(1, int(std::lround(m_layout.printableSizePx().width()))); }
int EmfPaintDevice::heightPx() const { return std::max(1, int(std::lround(m_layout.printableSizePx().height()))); }

QPaintEngine* EmfPaintDevice::paintEngine() const { return m_engine.get(); }

int EmfPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return widthPx();
    case PdmHeight: return heightPx();
    case PdmWidthMM: return int(std::lround(m_layout.printableWidthMm()));
    case PdmHeightMM: return int(std::lround(m_layout.printableHeightMm()));
    case PdmNumColors: return 0x7FFFFFFF;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmPhysicalDpiX: return int(std::lround(m_layout.dpiX));
    case PdmDpiY:
    case PdmPhysicalDpiY: return int(std::lround(m_layout.dpiY));
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
    }
}

void exportPageToEmf(const QString& path, const Map& page, const RenderServices* slotMaps, const PageLayout& layout)
{
    if (!(layout.printableWidthMm() > 0) || !(layout.printableHeightMm() > 0) || !(layout.dpiX > 0) || !(layout.dpiY > 0))
        throw Error(QStringLiteral("Не удалось записать метафайл «%1»: неверный размер страницы").arg(path));
    FileReplacement target(path);
    {
        EmfPaintDevice device(target.tempPath(), layout);
        QPainter painter;
        if (!painter.begin(&device))
            throw Error(QStringLiteral("Не удалось создать метафайл «%1»").arg(path));
        MapRenderer::renderPage(painter, page, layout, slotMaps);
        if (!painter.end())
            throw Error(QStringLiteral("Не удалось записать метафайл «%1»").arg(path));
    }
    target.commit();
}

} // namespace gis
