#pragma once
// Table (kind 13): a title row and rowCount body rows under the box's top-left corner, one
// column after another to the right. Grid lines are drawn with the grid pen around every
// title and body cell (the border flags choose outer border, title grid, body grid).
// Stream: header, 4 doubles box (x1, y1, x2, y2), pen block (grid), uint8 borderFlags,
// double margin, double titleHeight, double rowHeight, int32 columns, per column
// {string title, uint8 titleAlign, uint8 titleWrap, font record title, brush block title
// fill, double width, uint8 cellAlign, font record cell, brush block cell fill},
// int32 rows, rows x columns strings.
#include "kit/gis/Entity.h"
#include "kit/gis/FontTool.h"
#include "kit/gis/Style.h"
#include <QString>

namespace gis {

struct TableColumn {
    enum Align : std::uint8_t { Centred = 0, TopLeft = 1 };

    QString title;
    std::uint8_t titleAlign = Centred;
    bool titleWrap = false;
    FontTool titleFont;
    Brush titleFill;
    double width = 10;
    std::uint8_t cellAlign = Centred;
    FontTool cellFont;
    Brush cellFill;

    friend bool operator==(const TableColumn&, const TableColumn&) = default;
};

class TableEntity : public Entity {
public:
    enum BorderFlag : std::uint8_t { OuterBorder = 1, TitleGrid = 2, BodyGrid = 4, AllLines = 7 };

    TableEntity();

    int kind() const override { return Kind::Table; }
    std::unique_ptr<Entity> clone() const override { return std::make_unique<TableEntity>(*this); }
    void assign(const Entity& other) override;

    // The stored box; its top-left corner anchors the grid.
    Box box() const { return m_box; }
    void setBox(const Point& topLeft, const Point& bottomRight) { m_box = Box(topLeft, bottomRight); }
    Point topLeft() const { return {m_box.x1, m_box.y2}; }

    int rowCount() const { return m_rows; }
    // Keeps the texts of rows that stay; new rows are empty.
    void setRowCount(int rows);
    int columnCount() const { return int(m_columns.size()); }
    // Appending or removing columns empties the cell texts.
    void setColumns(const std::vector<TableColumn>& columns);
    const TableColumn& column(int i) const { return m_columns.at(std::size_t(i)); }
    TableColumn& column(int i) { return m_columns.at(std::size_t(i)); }

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);

    double titleHeight() const { return m_titleHeight; }
    void setTitleHeight(double h) { m_titleHeight = h; }
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double h) { m_rowHeight = h; }
    double margin() const { return m_margin; }
    void setMargin(double m) { m_margin = m; }
    std::uint8_t borderFlags() const { return m_borderFlags; }
    void setBorderFlags(std::uint8_t flags) { m_borderFlags = flags & AllLines; }
    Pen& gridPen() { return m_gridPen; }
    const Pen& gridPen() const { return m_gridPen; }
    void setGridPen(const Pen& pen) { m_gridPen = pen; }

    // The drawn grid: sum of column widths by title height + rows x row height.
    Box gridBox() const;

    // The grid lines drawn for body rows [rowFrom, rowTo): the outer border as a box (empty
    // when not drawn) and the inner lines as segments.
    struct GridLines {
        Box border;
        std::vector<std::pair<Point, Point>> lines;
    };
    GridLines gridLines(int rowFrom, int rowTo) const;
    GridLines gridLines() const { return gridLines(0, m_rows); }

    // The stored box united with the drawn grid.
    Box extent() const override;
    std::vector<Vector> outlines() const override;
    bool isClosed() const override { return true; }
    void move(double dx, double dy) override;
    void rotate(const Point& pivot, double angle) override;
    void draw(const DrawContext& ctx) const override;
    void save(ByteWriter& w) const override;
    void load(ByteReader& r) override;

protected:
    Pen* penSlot() const override { return const_cast<Pen*>(&m_gridPen); }

private:
    Box m_box{0, 0, 0, 0};
    Pen m_gridPen;
    std::uint8_t m_borderFlags = AllLines;
    double m_margin = 0.1;
    double m_titleHeight = 5;
    double m_rowHeight = 5;
    std::vector<TableColumn> m_columns;
    int m_rows = 0;
    std::vector<QString> m_cells;   // row-major, m_rows x columnCount()
};

} // namespace gis
