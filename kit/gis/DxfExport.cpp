#include "kit/gis/DxfExport.h"
#include "kit/gis/BoxEntities.h"
#include "kit/gis/DxfFile.h"
#include "kit/gis/Errors.h"
#include "kit/gis/FileReplacement.h"
#include "kit/gis/GroupEntity.h"
#include "kit/gis/Map.h"
#include "kit/gis/MapRenderer.h"
#include "kit/gis/Painting.h"
#include "kit/gis/Predicates.h"
#include "kit/gis/PreviewEntity.h"
#include "kit/gis/RichTextEntity.h"
#include "kit/gis/TableEntity.h"
#include "kit/gis/TextEntity.h"
#include <QFontMetricsF>
#include <QHash>
#include <cmath>
#include <set>

namespace gis {
namespace {

// Entity coordinates to page millimetres: p -> o + p k (viewports scale and shift only).
struct Placement {
    double k = 1, ox = 0, oy = 0;
    Point map(const Point& p) const { return {ox + p.x * k, oy + p.y * k}; }
    Box map(const Box& b) const { return b.isEmpty() ? b : Box(map(Point{b.x1, b.y1}), map(Point{b.x2, b.y2})); }
    // This placement after inner.
    Placement after(const Placement& inner) const { return {k * inner.k, ox + inner.ox * k, oy + inner.oy * k}; }
};

// Where an entity is written: its placement, the clip box (page coordinates) and the layer.
struct Frame {
    Placement at;
    bool clipped = false;
    Box clip;
    int depth = 0;
    QString layer;
};

// Per-unit metrics of a font face (its height and angle aside).
struct FaceMetrics {
    double ascent = 0, lineSpacing = 0, capHeight = 0;
};

// Lines meeting end to start (pieces of one ring cut at its start point) are joined.
void joinPieces(std::vector<Vector>& pieces)
{
    if (pieces.size() < 2)
        return;
    Vector& first = pieces.front();
    const Vector& last = pieces.back();
    if (last.last() == first.first()) {
        Vector joined = last;
        for (int i = 1; i < first.count(); ++i)
            joined.append(first[i]);
        first = std::move(joined);
        pieces.pop_back();
    }
}

class PageWriter {
public:
    PageWriter(DxfFile& file, const RenderServices* slotMaps) : m_file(file), m_slots(slotMaps) {}

    void writeRecords(const Map* map, const Layer& layer, const Frame& frame, const Box& window);
    void write(const Entity& e, const Frame& f);

private:
    void setLayer(const QString& name)
    {
        if (name != m_layer) {
            m_file.setLayer(name);
            m_layer = name;
        }
    }
    void writeViewport(const PreviewEntity& v, const Frame& f);
    void writeTable(const TableEntity& t, const Frame& f);
    void writeText(const TrueTypeText& t, const Frame& f);
    void writeEllipse(const Ellipse& e, const Frame& f);
    void writeRichText(const RichText& r, const Frame& f);
    void writeOutlines(const Entity& e, const Frame& f);
    // Contours (entity coordinates) placed, clipped and written with the current pen.
    void strokeContours(const std::vector<Vector>& contours, bool closed, const Frame& f);
    bool penFor(const Entity& e, const Frame& f);
    void textLine(const Point& baseline, double height, double angle, const QString& text, const Frame& f,
        DxfFile::HAlign h = DxfFile::Left);
    const FaceMetrics& metrics(const FontTool& font);

    DxfFile& m_file;
    const RenderServices* m_slots;
    QString m_layer;
    QHash<QString, FaceMetrics> m_metrics;
};

void PageWriter::writeRecords(const Map* map, const Layer& layer, const Frame& frame, const Box& window)
{
    auto one = [&](int n) {
        const Entity* e = layer.entityAt(n);
        if (!e)
            return;
        MapRenderer::forEachShown(map, layer, n, *e, [&](const Entity& shown) { write(shown, frame); });
    };
    if (window.isEmpty()) {
        for (int n = 1; n <= layer.recordCount(); ++n)
            one(n);
        return;
    }
    const Box layerBox = layer.extent();
    if (!layerBox.intersects(window))
        return;
    if (window.contains(layerBox)) {
        for (int n = 1; n <= layer.recordCount(); ++n)
            if (layer.entityAt(n) && layer.recordExtent(n).intersects(window))
                one(n);
        return;
    }
    for (int n : layer.recordsInBox(window))
        one(n);
}

void PageWriter::write(const Entity& e, const Frame& f)
{
    if (f.clipped && !f.at.map(e.extent()).intersects(f.clip))
        return;
    setLayer(f.layer);
    if (const auto* group = dynamic_cast<const GroupEntity*>(&e)) {
        for (int i = 0; i < group->count(); ++i)
            write(group->member(i), f);
    } else if (const auto* viewport = dynamic_cast<const PreviewEntity*>(&e)) {
        writeViewport(*viewport, f);
    } else if (const auto* table = dynamic_cast<const TableEntity*>(&e)) {
        writeTable(*table, f);
    } else if (const auto* text = dynamic_cast<const TrueTypeText*>(&e)) {
        writeText(*text, f);
    } else if (const auto* ellipse = dynamic_cast<const Ellipse*>(&e)) {
        writeEllipse(*ellipse, f);
    } else if (const auto* rich = dynamic_cast<const RichText*>(&e)) {
        writeRichText(*rich, f);
    } else {
        writeOutlines(e, f);
    }
}

bool PageWriter::penFor(const Entity& e, const Frame& f)
{
    const Pen* pen = e.penIfAny();
    if (pen && pen->style != 0) {
        m_file.setPen(*pen, pen->scale * f.at.k);
        return true;
    }
    // An area drawn by its fill alone shows its outline in the fill colour.
    const Brush* brush = e.brushIfAny();
    if (brush && brush->pattern != 0) {
        m_file.setColour(brush->colour);
        return true;
    }
    return false;
}

void PageWriter::writeOutlines(const Entity& e, const Frame& f)
{
    if (penFor(e, f))
        strokeContours(e.outlines(), e.isClosed(), f);
}

void PageWriter::strokeContours(const std::vector<Vector>& contours, bool closed, const Frame& f)
{
    Vector placed;
    for (const Vector& c : contours) {
        placed.clear();
        placed.reserve(c.count() + 1);
        for (const Point& p : c.points())
            placed.append(f.at.map(p));
        if (placed.count() < 2)
            continue;
        const Box box = placed.extent();
        if (!f.clipped || f.clip.contains(box)) {
            m_file.polyline(placed.data(), placed.count(), closed);
            continue;
        }
        if (!box.intersects(f.clip))
            continue;
        if (closed)
            placed.append(placed.first());
        std::vector<Vector> pieces = clipLinesToBox({placed}, f.clip);
        if (closed)
            joinPieces(pieces);
        for (const Vector& piece : pieces) {
            const bool ring = piece.count() > 3 && piece.first() == piece.last();
            m_file.polyline(piece.data(), ring ? piece.count() - 1 : piece.count(), ring);
        }
    }
}

void PageWriter::writeEllipse(const Ellipse& e, const Frame& f)
{
    if (!penFor(e, f))
        return;
    const Box box = f.at.map(e.box());
    if (f.clipped && !f.clip.contains(box)) {
        strokeContours(e.outlines(), true, f);
        return;
    }
    const double rx = box.width() / 2, ry = box.height() / 2;
    if (rx <= 0 && ry <= 0)
        return;
    if (rx >= ry)
        m_file.ellipse(box.centre(), {rx, 0}, rx > 0 ? ry / rx : 1);
    else
        m_file.ellipse(box.centre(), {0, ry}, rx / ry);
}

const FaceMetrics& PageWriter::metrics(const FontTool& font)
{
    const QString key = font.name() + u'\x1f' + QString::number(font.style());
    auto it = m_metrics.find(key);
    if (it == m_metrics.end()) {
        FontTool face(font.name(), 1);
        face.setStyle(font.style());
        const QFontMetricsF fm(face.metricsFont());
        const double unit = 1.0 / FontTool::MetricsPixelSize;
        it = m_metrics.insert(key, FaceMetrics{fm.ascent() * unit, fm.lineSpacing() * unit, fm.capHeight() * unit});
    }
    return *it;
}

void PageWriter::textLine(const Point& baseline, double height, double angle, const QString& text, const Frame& f,
    DxfFile::HAlign h)
{
    if (text.isEmpty())
        return;
    const Point at = f.at.map(baseline);
    if (f.clipped && !f.clip.contains(at))
        return;
    m_file.text(at, height * f.at.k, angle, text, h);
}

void PageWriter::writeText(const TrueTypeText& t, const Frame& f)
{
    if (t.text().isEmpty() || !(t.height() > 0))
        return;
    const FaceMetrics& m = metrics(t.font());
    const double h = t.height(), c = std::cos(t.angle()), s = std::sin(t.angle());
    const Point base = t.basePoint();
    m_file.setColour(t.font().colour());
    const QStringList lines = t.lines();
    // The block's top-left corner is the base point: each line's baseline lies one ascent
    // below its top, the lines one line pitch apart, all turned about the base point.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double v = (m.ascent + m.lineSpacing * double(i)) * h;
        textLine({base.x + v * s, base.y - v * c}, m.capHeight * h, t.angle(), lines[i], f);
    }
}

void PageWriter::writeTable(const TableEntity& t, const Frame& f)
{
    const Box grid = t.gridBox();
    const double top = grid.y2, titleBottom = top - t.titleHeight();
    auto cellText = [&](const Box& cell, const QString& text, const FontTool& font, std::uint8_t align, bool wrap) {
        if (text.isEmpty() || !(font.height() > 0))
            return;
        const FaceMetrics& m = metrics(font);
        const double h = font.height(), margin = t.margin();
        QStringList lines = splitTextLines(text);
        if (wrap)
            lines = wrapTextLines(font, h, lines, cell.width() - 2 * margin);
        m_file.setColour(font.colour());
        const double pitch = m.lineSpacing * h, capHeight = m.capHeight * h;
        if (align == TableColumn::TopLeft) {
            for (qsizetype i = 0; i < lines.size(); ++i)
                textLine({cell.x1 + margin, cell.y2 - margin - m.ascent * h - pitch * double(i)}, capHeight, 0, lines[i], f);
            return;
        }
        // Centred: each line centred across the cell, the block centred down it.
        const double blockTop = cell.centre().y + pitch * double(lines.size()) / 2;
        for (qsizetype i = 0; i < lines.size(); ++i)
            textLine({cell.centre().x, blockTop - m.ascent * h - pitch * double(i)}, capHeight, 0, lines[i], f,
                DxfFile::Centre);
    };
    double x = grid.x1;
    for (int col = 0; col < t.columnCount(); ++col) {
        const TableColumn& c = t.column(col);
        cellText(Box(x, titleBottom, x + c.width, top), c.title, c.titleFont, c.titleAlign, c.titleWrap);
        for (int row = 0; row < t.rowCount(); ++row) {
            const double y2 = titleBottom - t.rowHeight() * row;
            cellText(Box(x, y2 - t.rowHeight(), x + c.width, y2), t.cell(row, col), c.cellFont, c.cellAlign, false);
        }
        x += c.width;
    }
    if (t.gridPen().style == 0 || t.borderFlags() == 0)
        return;
    m_file.setPen(t.gridPen(), t.gridPen().scale * f.at.k);
    const TableEntity::GridLines lines = t.gridLines();
    std::vector<Vector> segments;
    if (!lines.border.isEmpty()) {
        const Box& b = lines.border;
        segments.push_back(Vector{{b.x1, b.y2}, {b.x2, b.y2}});
        segments.push_back(Vector{{b.x2, b.y2}, {b.x2, b.y1}});
        segments.push_back(Vector{{b.x2, b.y1}, {b.x1, b.y1}});
        segments.push_back(Vector{{b.x1, b.y1}, {b.x1, b.y2}});
    }
    for (const auto& [a, b] : lines.lines)
        segments.push_back(Vector{a, b});
    for (const Vector& s : segments) {
        const Point a = f.at.map(s[0]), b = f.at.map(s[1]);
        if (!f.clipped || (f.clip.contains(a) && f.clip.contains(b))) {
            m_file.line(a, b);
            continue;
        }
        for (const Vector& piece : clipLinesToBox({Vector{a, b}}, f.clip))
            m_file.line(piece.first(), piece.last());
    }
}

void PageWriter::writeRichText(const RichText& r, const Frame& f)
{
    const QString text = r.plainText();
    if (text.isEmpty())
        return;
    // The plain text carries no sizes: 10-point letters.
    constexpr double emMm = 10 * 25.4 / 72;
    const FontTool face;
    const Box box = r.box();
    m_file.setColour(0);
    m_file.mtext(f.at.map(Point{box.x1, box.y2}), emMm * metrics(face).capHeight * f.at.k, box.width() * f.at.k, 0, text);
}

void PageWriter::writeViewport(const PreviewEntity& v, const Frame& f)
{
    const Map* map = m_slots ? m_slots->mapForSlot(v.slot()) : nullptr;
    const Box window = v.mapWindow();
    if (map && !window.isEmpty() && f.depth < PreviewEntity::MaxNesting) {
        const double k = v.unitsPerMapUnit() / v.scale();
        const Point tl = v.pageTopLeft();
        Frame inner;
        inner.at = f.at.after(Placement{k, tl.x - window.x1 * k, tl.y - window.y2 * k});
        inner.clip = f.at.map(v.pageBox());
        if (f.clipped)
            inner.clip = Box(std::max(inner.clip.x1, f.clip.x1), std::max(inner.clip.y1, f.clip.y1),
                std::min(inner.clip.x2, f.clip.x2), std::min(inner.clip.y2, f.clip.y2));
        inner.clipped = true;
        inner.depth = f.depth + 1;
        if (!inner.clip.isEmpty()) {
            for (int i = 0; i < map->layerCount(); ++i) {
                const Layer& layer = *map->layerAt(i);
                if (!layer.visible())
                    continue;
                inner.layer = layer.name();
                writeRecords(map, layer, inner, window);
            }
        }
        setLayer(f.layer);
    }
    if (v.pen().style != 0) {
        m_file.setPen(v.pen(), v.pen().scale * f.at.k);
        strokeContours(v.outlines(), true, f);
    }
}

// The DXF layers behind the viewports of a layer: the visible layers of the slot maps (and
// of their viewports), each name once, in order of appearance.
void collectViewportLayers(const Layer& layer, const RenderServices* slotMaps, int depth, std::vector<QString>& names,
    std::set<QString>& seen)
{
    if (!slotMaps || depth >= PreviewEntity::MaxNesting)
        return;
    for (int n = 1; n <= layer.recordCount(); ++n) {
        const auto* v = dynamic_cast<const PreviewEntity*>(layer.entityAt(n));
        const Map* map = v ? slotMaps->mapForSlot(v->slot()) : nullptr;
        if (!map)
            continue;
        for (int i = 0; i < map->layerCount(); ++i) {
            const Layer& inner = *map->layerAt(i);
            if (!inner.visible())
                continue;
            if (seen.insert(DxfFile::layerNameFor(inner.name())).second)
                names.push_back(inner.name());
            collectViewportLayers(inner, slotMaps, depth + 1, names, seen);
        }
    }
}

} // namespace

DxfExport::DxfExport(const Map& page, const RenderServices* slotMaps, const PageLayout& layout)
    : m_page(page), m_slots(slotMaps), m_layout(layout)
{
    for (int i = 0; i < page.layerCount(); ++i)
        m_layers.push_back({page.layerAt(i)->name(), page.layerAt(i)});
}

void DxfExport::exportFile(const QString& path) const
{
    try {
        std::vector<QString> names;
        std::set<QString> seen;
        for (const LayerRef& ref : m_layers) {
            if (!ref.layer)
                continue;
            if (seen.insert(DxfFile::layerNameFor(ref.name)).second)
                names.push_back(ref.name);
            collectViewportLayers(*ref.layer, m_slots, 0, names, seen);
        }
        FileReplacement target(path);
        {
            DxfFile file(target.tempPathBytes(), names, m_layout.paperBox());
            PageWriter writer(file, m_slots);
            for (const LayerRef& ref : m_layers) {
                if (!ref.layer)
                    continue;
                Frame frame;
                frame.layer = ref.name;
                writer.writeRecords(&m_page, *ref.layer, frame, Box());
            }
            file.finish();
        }
        target.commit();
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        throw Error(QStringLiteral("Не удалось записать файл DXF «%1»: %2").arg(path, forms::errorText(e)));
    }
}

} // namespace gis
