#include "kit/gis/TableEntity.h"
#include "kit/gis/ByteStream.h"
#include "kit/gis/Errors.h"
#include "kit/gis/Painting.h"
#include "kit/gis/PlaneGeometry.h"
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace gis {

TableEntity::TableEntity() { m_gridPen = Pen{1, 0, 0.1}; }

void TableEntity::assign(const Entity& other)
{
    checkSameKind(other);
    *this = static_cast<const TableEntity&>(other);
}

void TableEntity::setRowCount(int rows)
{
    if (rows < 0)
        throw Error(QStringLiteral("a table cannot have %1 rows").arg(rows));
    m_rows = rows;
    // Cells are stored row by row, so resizing adds empty rows or drops rows at the end and leaves
    // the others in place.
    m_cells.resize(std::size_t(rows) * m_columns.size());
}

void TableEntity::setColumns(const std::vector<TableColumn>& columns)
{
    const bool sameCount = columns.size() == m_columns.size();
    m_columns = columns;
    // With the same number of columns the texts stay. Otherwise every cell is cleared, because the
    // old positions would fall in other rows and columns.
    if (!sameCount)
        m_cells.assign(std::size_t(m_rows) * m_columns.size(), QString());
}

QString TableEntity::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return QString();
    // With 3 columns, row 2, column 1 is at index 7.
    return m_cells[std::size_t(row) * m_columns.size() + std::size_t(column)];
}

void TableEntity::setCell(int row, int column, const QString& text)
{
    // Writing outside the table throws, while cell answers such a position with an empty string.
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        throw Error(QStringLiteral("table cell (%1, %2) outside %3 x %4").arg(row).arg(column).arg(m_rows).arg(columnCount()));
    m_cells[std::size_t(row) * m_columns.size() + std::size_t(column)] = text;
}

Box TableEntity::gridBox() const
{
    double width = 0;
    for (const TableColumn& c : m_columns)
        width += c.width;
    const Point tl = topLeft();
    // Height runs downwards: a title of 8 and 10 rows of 5 reach 58 below the top. draw takes y2
    // of this box as the top.
    return Box(tl.x, tl.y, tl.x + width, tl.y - m_titleHeight - m_rowHeight * m_rows);
}

Box TableEntity::extent() const { return m_box.united(gridBox()); }

std::vector<Vector> TableEntity::outlines() const
{
    const Box b = extent();
    return {Vector{{b.x1, b.y2}, {b.x2, b.y2}, {b.x2, b.y1}, {b.x1, b.y1}}};
}

void TableEntity::move(double dx, double dy) { m_box = Box(m_box.x1 + dx, m_box.y1 + dy, m_box.x2 + dx, m_box.y2 + dy); }

void TableEntity::rotate(const Point& pivot, double angle)
{
    const Point tl = rotatedPoint(topLeft(), pivot, angle);
    // Just the corner is turned; the table itself stays upright.
    move(tl.x - m_box.x1, tl.y - m_box.y2);
}

namespace {

// One cell's text: centred in the cell, or from its top-left corner (optionally wrapped).
void drawCellText(const DrawContext& ctx, const Box& cell, const QString& text, const FontTool& font,
    std::uint8_t align, bool wrap, double margin)
{
    if (text.isEmpty() || font.height() <= 0)
        return;
    const double h = font.height();
    // Wrapping has to come before measuring, since the centring below depends on the final lines.
    QStringList lines = splitTextLines(text);
    if (wrap)
        lines = wrapTextLines(font, h, lines, cell.width() - 2 * margin);
    const TextBlockMetrics m = measureTextBlock(font, lines);
    // Metrics are in multiples of the font height, so h converts them to table units.
    const double blockH = m.height() * h;
    if (align == TableColumn::TopLeft) {
        drawTextBlock(ctx, {cell.x1 + margin, cell.y2 - margin}, 0, font, h, lines);
        return;
    }
    std::vector<double> offsets;
    const double blockW = m.width * h;
    for (double w : m.lineWidths)
        offsets.push_back((blockW - w * h) / 2);
    // The margin plays no part here; a block larger than the cell sticks out equally on both
    // sides.
    const Point topLeft{cell.x1 + (cell.width() - blockW) / 2, cell.y2 - (cell.height() - blockH) / 2};
    drawTextBlock(ctx, topLeft, 0, font, h, lines, offsets);
}

void fillCell(const DrawContext& ctx, const Box& cell, const Brush& brush)
{
    if (brush.pattern == 0)
        return;
    ctx.painter.fillRect(ctx.transform.toDevice(cell), qtBrush(brush));
}

} // namespace

void TableEntity::draw(const DrawContext& ctx) const
{
    const Box grid = gridBox();
    const double top = grid.y2, titleBottom = top - m_titleHeight;
    QPainter& p = ctx.painter;

    double x = grid.x1;
    for (const TableColumn& c : m_columns) {
        const Box title(x, titleBottom, x + c.width, top);
        fillCell(ctx, title, c.titleFill);
        drawCellText(ctx, title, c.title, c.titleFont, c.titleAlign, c.titleWrap, m_margin);
        x += c.width;
    }
    // Only the rows that meet the visible box are drawn.
    int rowFrom = 0, rowTo = m_rows;
    if (m_rowHeight > 0 && !ctx.visible.isEmpty()) {
        rowFrom = int(std::clamp(std::floor((titleBottom - ctx.visible.y2) / m_rowHeight), 0.0, double(m_rows)));
        rowTo = int(std::clamp(std::ceil((titleBottom - ctx.visible.y1) / m_rowHeight), 0.0, double(m_rows)));
    } else if (m_rowHeight <= 0) {
        rowTo = std::min(m_rows, 1);
    }
    x = grid.x1;
    for (int col = 0; col < columnCount(); ++col) {
        const TableColumn& c = m_columns[std::size_t(col)];
        for (int row = rowFrom; row < rowTo; ++row) {
            const double y2 = titleBottom - m_rowHeight * row;
            const Box cellBox(x, y2 - m_rowHeight, x + c.width, y2);
            fillCell(ctx, cellBox, c.cellFill);
            drawCellText(ctx, cellBox, cell(row, col), c.cellFont, c.cellAlign, false, m_margin);
        }
        x += c.width;
    }

    if (m_gridPen.style == 0 || m_borderFlags == 0)
        return;
    p.setPen(qtPen(m_gridPen, ctx.transform));
    p.setBrush(Qt::NoBrush);
    const ViewTransform& t = ctx.transform;
    const GridLines lines = gridLines(rowFrom, rowTo);
    if (!lines.border.isEmpty())
        p.drawRect(t.toDevice(lines.border));
    for (const auto& [a, b] : lines.lines)
        p.drawLine(t.toDevice(a), t.toDevice(b));
}

TableEntity::GridLines TableEntity::gridLines(int rowFrom, int rowTo) const
{
    GridLines out;
    const Box grid = gridBox();
    const double top = grid.y2, titleBottom = top - m_titleHeight, bottom = grid.y1;
    auto line = [&](double ax, double ay, double bx, double by) { out.lines.push_back({Point{ax, ay}, Point{bx, by}}); };
    if (m_borderFlags & OuterBorder)
        out.border = grid;
    if (m_borderFlags & TitleGrid) {
        line(grid.x1, titleBottom, grid.x2, titleBottom);
        double cx = grid.x1;
        for (std::size_t i = 0; i + 1 < m_columns.size(); ++i) {
            cx += m_columns[i].width;
            line(cx, top, cx, titleBottom);
        }
    }
    if (m_borderFlags & BodyGrid) {
        for (int row = std::max(rowFrom, 1); row < rowTo && !m_columns.empty(); ++row)
            line(grid.x1, titleBottom - m_rowHeight * row, grid.x2, titleBottom - m_rowHeight * row);
        double cx = grid.x1;
        for (std::size_t i = 0; i + 1 < m_columns.size(); ++i) {
            cx += m_columns[i].width;
            line(cx, titleBottom, cx, bottom);
        }
    }
    return out;
}

void TableEntity::save(ByteWriter& w) const
{
    Entity::save(w);
    w.writeBox(m_box);
    m_gridPen.save(w);
    w.writeUInt8(m_borderFlags);
    w.writeDouble(m_margin);
    w.writeDouble(m_titleHeight);
    w.writeDouble(m_rowHeight);
    w.writeInt32(columnCount());
    for (const TableColumn& c : m_columns) {
        w.writeString(c.title);
        w.writeUInt8(c.titleAlign);
        w.writeUInt8(c.titleWrap ? 1 : 0);
        c.titleFont.save(w);
        c.titleFill.save(w);
        w.writeDouble(c.width);
        w.writeUInt8(c.cellAlign);
        c.cellFont.save(w);
        c.cellFill.save(w);
    }
    w.writeInt32(m_rows);
    // No cell count is written; load gets it from the row and column counts, so m_cells must match
    // them.
    for (const QString& text : m_cells)
        w.writeString(text);
}

void TableEntity::load(ByteReader& r)
{
    // Smallest column record: empty title (4) + 2 + 49 + 9 + 8 + 1 + 49 + 9 bytes.
    constexpr int minColumnBytes = 131;
    // Built aside and moved in at the end, so a read that throws leaves this table unchanged.
    TableEntity t;
    t.setId(r.readInt32());
    t.m_box = r.readBox();
    t.m_gridPen = Pen::load(r);
    // The mask drops bits that stand for no known line group.
    t.m_borderFlags = r.readUInt8() & AllLines;
    t.m_margin = r.readDouble();
    t.m_titleHeight = r.readDouble();
    t.m_rowHeight = r.readDouble();
    const int columns = r.readCount(minColumnBytes, "table column");
    t.m_columns.resize(std::size_t(columns));
    for (TableColumn& c : t.m_columns) {
        c.title = r.readString();
        c.titleAlign = r.readUInt8();
        c.titleWrap = r.readUInt8() != 0;
        c.titleFont = FontTool::load(r);
        c.titleFill = Brush::load(r);
        c.width = r.readDouble();
        c.cellAlign = r.readUInt8();
        c.cellFont = FontTool::load(r);
        c.cellFill = Brush::load(r);
    }
    // The count is checked against the bytes left before any cell is allocated: 1000 rows of 3
    // columns need at least 12000 bytes. The product is taken in 64 bits so it can't wrap as an
    // int. Without columns, rows take up no bytes and need no such check.
    const std::int32_t rows = r.readInt32();
    if (rows < 0)
        r.fail(QStringLiteral("negative table row count %1").arg(rows));
    // Every cell string takes at least its 4-byte length.
    if (columns > 0 && qint64(rows) * columns * 4 > r.remaining())
        r.fail(QStringLiteral("%1 table rows of %2 columns do not fit in %3 bytes").arg(rows).arg(columns).arg(r.remaining()));
    t.m_rows = rows;
    t.m_cells.resize(std::size_t(rows) * std::size_t(columns));
    for (QString& text : t.m_cells)
        text = r.readString();
    *this = std::move(t);
}

} // namespace gis
