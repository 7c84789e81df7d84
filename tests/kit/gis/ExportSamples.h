#pragma once
// A page for the export tests and benchmarks: a header text, a map viewport over real parcels
// (slot 0) and a table listing them, on A4 at 600 dpi without a printer.
#include "RealCadastre.h"
#include "kit/gis/DrawContext.h"
#include "kit/gis/Map.h"
#include "kit/gis/PageLayout.h"
#include "kit/gis/PreviewEntity.h"
#include "kit/gis/TableEntity.h"
#include "kit/gis/TextEntity.h"
#include <algorithm>
#include <map>
#include <memory>

namespace gistest {

// The maps behind viewport slotMaps.
struct SlotMaps : gis::RenderServices {
    std::map<int, const gis::Map*> maps;
    const gis::Map* mapForSlot(int slot) const override
    {
        const auto it = maps.find(slot);
        return it == maps.end() ? nullptr : it->second;
    }
};

struct SamplePage {
    gis::Map page;
    gis::Map lots;
    SlotMaps slotMaps;
    gis::PageLayout layout;
    std::vector<RealParcel> parcels;   // the lots, record n = parcels[n - 1]
    int viewportRec = 0, tableRec = 0, headerRec = 0;

    const gis::PreviewEntity& viewport() const
    {
        return static_cast<const gis::PreviewEntity&>(*page.layerByName(QStringLiteral("PAGE"))->entityAt(viewportRec));
    }
};

// lotCount real parcels (fewer when the data holds fewer) in a 110 x 110 mm viewport whose
// map window is a little smaller than their extent, so the outer lots are cut by its edge;
// the table has tableRows rows; empty parcels when the data folder is absent.
inline std::unique_ptr<SamplePage> makeSamplePage(int lotCount, int tableRows)
{
    auto s = std::make_unique<SamplePage>();
    std::vector<RealParcel> all = loadRealParcels();
    if (all.empty())
        return s;
    all.resize(std::min<std::size_t>(all.size(), std::size_t(lotCount)));
    s->parcels = std::move(all);

    gis::Layer* lots = s->lots.createLayer(QStringLiteral("LOTS"), gis::LayerKind::Secondary);
    gis::Box extent;
    for (std::size_t i = 0; i < s->parcels.size(); ++i) {
        gis::Polygon lot = s->parcels[i].polygon;
        lot.setPen({1, 0x000080, 0.1});
        if (i % 7 == 3)
            lot.setBrush({1, 0x90EE90, 0xFFFFFF});
        lots->add(lot);
        extent.include(lot.extent());
    }
    s->slotMaps.maps[0] = &s->lots;

    gis::Layer* page = s->page.createLayer(QStringLiteral("PAGE"), gis::LayerKind::Secondary);
    gis::TrueTypeText header({10, -10}, 6, QStringLiteral("План земельных участков\r\nкадастровый квартал 75118"));
    header.font().setName(QStringLiteral("DejaVu Sans"));
    s->headerRec = page->add(header);

    const double viewMm = 110, side = std::max(extent.width(), extent.height()) * 0.92;
    gis::PreviewEntity viewport;
    viewport.setPageRect({10, -30}, viewMm, viewMm);
    viewport.setSlot(0);
    viewport.setScale(side * 1000 / viewMm);
    viewport.setMapTopLeft({extent.centre().x - side / 2, extent.centre().y + side / 2});
    viewport.setPen({1, 0, 0.3});
    s->viewportRec = page->add(viewport);

    gis::TableEntity table;
    std::vector<gis::TableColumn> columns(3);
    const char16_t* titles[] = {u"№", u"Кадастровый номер", u"Площадь, кв. м"};
    const double widths[] = {10, 40, 30};
    for (int c = 0; c < 3; ++c) {
        columns[std::size_t(c)].title = QString::fromUtf16(titles[c]);
        columns[std::size_t(c)].width = widths[c];
        columns[std::size_t(c)].titleFont = gis::FontTool(QStringLiteral("DejaVu Sans"), 2.5);
        columns[std::size_t(c)].cellFont = gis::FontTool(QStringLiteral("DejaVu Sans"), 1);
    }
    table.setColumns(columns);
    table.setRowCount(tableRows);
    table.setTitleHeight(8);
    table.setRowHeight(1.25);
    for (int r = 0; r < tableRows; ++r) {
        const RealParcel& p = s->parcels[std::size_t(r) % s->parcels.size()];
        table.setCell(r, 0, QString::number(r + 1));
        table.setCell(r, 1, p.id);
        table.setCell(r, 2, QString::number(p.computedArea, 'f', 1));
    }
    table.setBox({125, -30}, {205, -30 - 8 - 1.25 * tableRows});
    s->tableRec = page->add(table);
    return s;
}

} // namespace gistest
