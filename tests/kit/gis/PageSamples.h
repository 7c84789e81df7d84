#pragma once
// A small printed page for the page view's tests and benchmarks: a map viewport onto a lot
// map at 1 : 500, a header text, a coordinate table and a footer. Page millimetres, y up.
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/PreviewBox.h"
#include "kit/gis/PreviewEntity.h"
#include "kit/gis/TableEntity.h"
#include "kit/gis/TextEntity.h"
#include <QString>

namespace gistest {

constexpr gis::Colour LotGreen = 0x008000;

// The viewport: page (20, -40), 170 x 120 mm, map window from (1000, 2060) at 1 : 500, so
// one map metre is 2 page millimetres.
constexpr double ViewportLeft = 20, ViewportTop = -40, ViewportWidth = 170, ViewportHeight = 120;
constexpr double MapLeft = 1000, MapTop = 2060, PageScale = 500;

inline const QString& headerText()
{
    static const QString text = QStringLiteral("План земельного участка");
    return text;
}

// The lot (1010, 2010)-(1050, 2040) filled green, and a lot outside the window (x 1090..1120),
// which the viewport clips away.
// kind: the kind that makes a memory layer in that map.
inline gis::Layer* makeLotMap(gis::Map& map, gis::LayerKind kind = gis::LayerKind::Secondary)
{
    gis::Layer* lots = map.createLayer(QStringLiteral("LOTS"), kind);
    auto lot = [](double x1, double y1, double x2, double y2) {
        gis::Polygon p(gis::Vector{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
        p.setPen({1, 0x000000, 0.1});
        p.setBrush({1, LotGreen, LotGreen});
        return p;
    };
    lots->add(lot(1010, 2010, 1050, 2040));
    lots->add(lot(1090, 2010, 1120, 2040));
    return lots;
}

// Page point of a map point seen through the viewport.
inline gis::Point pageOfMap(double x, double y)
{
    const double k = 1000 / PageScale;
    return {ViewportLeft + (x - MapLeft) * k, ViewportTop + (y - MapTop) * k};
}

inline gis::TableEntity coordinateTable(int rows, const gis::Point& topLeft)
{
    gis::TableEntity table;
    std::vector<gis::TableColumn> columns(3);
    const char* titles[] = {"№", "X", "Y"};
    for (int i = 0; i < 3; ++i) {
        columns[std::size_t(i)].title = QString::fromUtf8(titles[i]);
        columns[std::size_t(i)].width = i == 0 ? 12 : 30;
        columns[std::size_t(i)].titleFont = gis::FontTool(QStringLiteral("DejaVu Sans"), 3.5);
        columns[std::size_t(i)].cellFont = gis::FontTool(QStringLiteral("DejaVu Sans"), 3);
    }
    table.setColumns(columns);
    table.setRowCount(rows);
    table.setTitleHeight(6);
    table.setRowHeight(5);
    table.setGridPen({1, 0x000000, 0.1});
    for (int r = 0; r < rows; ++r) {
        table.setCell(r, 0, QString::number(r + 1));
        table.setCell(r, 1, QString::number(2010.0 + r, 'f', 2));
        table.setCell(r, 2, QString::number(1010.0 + r, 'f', 2));
    }
    table.setBox(topLeft, {topLeft.x + 72, topLeft.y - 6 - 5 * rows});
    return table;
}

struct SamplePage {
    int viewport = 0;
    int header = 0;
    int table = 0;
    int footer = 0;
};

// Fills the page of box; the lot map goes into slot 0.
inline SamplePage buildSamplePage(gis::PreviewBox& box, gis::Map& lotMap, int tableRows = 4)
{
    SamplePage page;
    box.setMapSlot(0, &lotMap);
    page.viewport = box.addMap(0, {ViewportLeft, ViewportTop}, QSizeF(ViewportWidth, ViewportHeight), {MapLeft, MapTop},
        PageScale);
    gis::TrueTypeText header({40, -15}, 8, headerText());
    header.font().setName(QStringLiteral("DejaVu Sans"));
    page.header = box.pageLayer()->add(header);
    page.table = box.pageLayer()->add(coordinateTable(tableRows, {20, -170}));
    gis::TrueTypeText footer({120, -175}, 4, QStringLiteral("Масштаб 1:500"));
    footer.font().setName(QStringLiteral("DejaVu Sans"));
    page.footer = box.pageLayer()->add(footer);
    box.repaint();
    return page;
}

} // namespace gistest
