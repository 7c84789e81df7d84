/*
 * Builds ready-made entities that tests can write, read back and compare without preparing data of
 * their own. Each builder returns a new entity that the caller owns, so a test may change one
 * without affecting another. allSamples() lists the builders in a table made on first use, and a
 * test walks it and calls make() on each entry. sameEntity() then judges whether what came back
 * equals what was written.
 */
#pragma once
// Sample entities of every kit kind, filled with non-default values, for the gis tests.
#include "kit/gis/BoxEntities.h"
#include "kit/gis/EntityRegistry.h"
#include "kit/gis/GroupEntity.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/PreviewEntity.h"
#include "kit/gis/RichTextEntity.h"
#include "kit/gis/TableEntity.h"
#include "kit/gis/TextEntity.h"
#include <functional>
#include <memory>
#include <vector>

namespace gistest {

// The contour lists four corners and does not repeat the first. The box runs from (x, y) to (x +
// size, y + size), which tests use to work out extents.
inline gis::Polygon lotPolygon(double x, double y, double size, std::int32_t id = 0)
{
    gis::Polygon p(gis::Vector{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
    p.setId(id);
    return p;
}

inline std::unique_ptr<gis::Entity> samplePolyline()
{
    auto e = std::make_unique<gis::Polyline>(gis::Vector{{105, 200}, {95, 200}, {100, 205}, {100, 195}});
    // Parts hold the index of each part's first point. Points 0 and 1 form a horizontal stroke and
    // points 2 and 3 a vertical one, a cross centred on (100, 200).
    e->setParts({0, 2});
    e->setPen({4, 0x0000FF, 0.25});
    e->setId(7);
    return e;
}

inline std::unique_ptr<gis::Entity> samplePolygon()
{
    // Two contours, the second a hole; parts kept exactly as given.
    auto e = std::make_unique<gis::Polygon>(gis::Vector{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {2, 2}, {8, 2}, {8, 8}, {2, 8}});
    e->setParts({0, 4});
    e->setPen({1, 0x008000, 0.1});
    e->setBrush({1, 0xFF0000, 0x00FFFF});
    e->setId(123456);
    return e;
}

inline std::unique_ptr<gis::Entity> sampleRectangle()
{
    auto e = std::make_unique<gis::Rectangle>(gis::Point{1500, 12000}, gis::Point{1750, 11750});
    e->setPen({2, 0x666666, 0});
    e->setBrush({11, 0x000080, 0xFFFFFF});
    e->setId(-5);
    return e;
}

inline std::unique_ptr<gis::Entity> sampleEllipse()
{
    auto e = std::make_unique<gis::Ellipse>(gis::Point{-1, -2}, gis::Point{3, 4});
    e->setPen({1, 0x0000FF, 0.5});
    e->setBrush({0, 0, 0});
    return e;
}

inline std::unique_ptr<gis::Entity> sampleText()
{
    auto e = std::make_unique<gis::TrueTypeText>(gis::Point{10, 20}, 4, 0.5, QStringLiteral("Участок №42\r\nвторая строка"));
    e->font().setName(QStringLiteral("DejaVu Sans"));
    e->font().setColour(0x000080);
    e->font().setStyle(gis::FontTool::Bold | gis::FontTool::Italic);
    e->setId(3);
    return e;
}

inline std::unique_ptr<gis::Entity> sampleTable()
{
    auto e = std::make_unique<gis::TableEntity>();
    std::vector<gis::TableColumn> columns(3);
    const char16_t* titles[] = {u"№", u"X", u"Длина"};
    for (int i = 0; i < 3; ++i) {
        columns[i].title = QString::fromUtf16(titles[i]);
        columns[i].width = 12 + i;
        columns[i].titleFont = gis::FontTool(QStringLiteral("DejaVu Sans"), 3.5);
        columns[i].cellFont = gis::FontTool(QStringLiteral("DejaVu Sans"), 3);
        // The last column alone is top left and wrapped, and the middle one alone is filled, so
        // settings that land in the wrong column change the result.
        columns[i].titleAlign = i == 2 ? gis::TableColumn::TopLeft : gis::TableColumn::Centred;
        columns[i].titleWrap = i == 2;
        columns[i].cellFill = {i == 1 ? std::uint8_t(1) : std::uint8_t(0), 0xEEEEEE, 0};
    }
    // Columns and rows are set before the cells, so the indices used below lie within the table.
    e->setColumns(columns);
    e->setRowCount(2);
    e->setTitleHeight(7.5);
    e->setRowHeight(3.5);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            e->setCell(r, c, QStringLiteral("%1.%2").arg(r + 1).arg(c));
    // The box matches the parts: widths 12 + 13 + 14 = 39 run from 20 to 59, and the title of 7.5
    // plus two rows of 3.5 makes 14.5, from -100 down to -114.5.
    e->setBox({20, -100}, {59, -114.5});
    e->setId(13);
    return e;
}

inline std::unique_ptr<gis::Entity> sampleRichText()
{
    auto e = std::make_unique<gis::RichText>(gis::Point{10, -10}, gis::Point{190, -60});
    e->setRtf(QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'eb\\'e0\\'ed}", 40));
    return e;
}

inline std::unique_ptr<gis::Entity> samplePreview()
{
    auto e = std::make_unique<gis::PreviewEntity>();
    e->setPageRect({104.99, -148.5}, 80, 60);
    e->setSlot(0);
    e->setMapTopLeft({1000, 2030});
    e->setScale(500);
    e->setPen({1, 0, 0.1});
    return e;
}

inline std::unique_ptr<gis::Entity> sampleGroup()
{
    // A group inside a group makes saving and loading handle nesting.
    auto inner = std::make_unique<gis::GroupEntity>();
    inner->add(sampleEllipse());
    auto e = std::make_unique<gis::GroupEntity>();
    e->add(sampleRectangle());
    e->add(sampleText());
    e->add(std::move(inner));
    e->setId(14);
    return e;
}

struct Sample {
    const char* name;
    std::function<std::unique_ptr<gis::Entity>()> make;
};

// One sample per kit kind.
inline const std::vector<Sample>& allSamples()
{
    static const std::vector<Sample> samples = {
        {"empty", [] { return std::unique_ptr<gis::Entity>(std::make_unique<gis::EmptyEntity>()); }},
        {"polyline", samplePolyline},
        {"polygon", samplePolygon},
        {"rectangle", sampleRectangle},
        {"ellipse", sampleEllipse},
        {"table", sampleTable},
        {"group", sampleGroup},
        {"text", sampleText},
        {"rich text", sampleRichText},
        {"preview", samplePreview},
    };
    return samples;
}

// Same kind and the same stream form.
inline bool sameEntity(const gis::Entity& a, const gis::Entity& b)
{
    // The kind is compared as well, since equal bytes alone need not mean equal kinds. Numbers
    // must match exactly, and a field that saveEntity() leaves out goes unnoticed.
    return a.kind() == b.kind() && gis::saveEntity(a) == gis::saveEntity(b);
}

} // namespace gistest
