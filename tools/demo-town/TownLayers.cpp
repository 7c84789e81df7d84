#include "tools/demo-town/TownLayers.h"

#include "kit/gis/BoxEntities.h"
#include "kit/gis/FileLayer.h"
#include "kit/gis/GroupEntity.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/TextEntity.h"

#include <QFile>
#include <stdexcept>

namespace demotown {

namespace {

// Colour numbers, red in the lowest byte.
constexpr gis::Colour DarkGreen = 0x006400;
constexpr gis::Colour Purple = 0x800080;
constexpr gis::Colour Grey = 0x808080;
// With red in the lowest byte this is half-strength red; read as the usual RRGGBB it would be dark
// blue.
constexpr gis::Colour Maroon = 0x000080;
constexpr gis::Colour Teal = 0x808000;

gis::Vector vectorOf(const std::vector<Point>& points)
{
    gis::Vector v;
    v.reserve(int(points.size()));
    for (const Point& p : points)
        v.append(p.x, p.y);
    return v;
}

gis::Polygon area(const Ring& ring, gis::Colour colour, double width)
{
    gis::Polygon polygon(vectorOf(ring));
    polygon.pen() = gis::Pen{1, colour, width};
    polygon.brush() = gis::Brush{0, 0xFFFFFF, 0xFFFFFF};
    return polygon;
}

// A sheet as the sheet searches and the nomenclature read it: a group of the frame and the
// sheet's name as a text centred in it.
gis::GroupEntity sheetGroup(const Sheet& sheet, double textHeight, gis::Colour colour)
{
    // The frame is given by its north-west and south-east corners; y grows north, so y2 is the
    // top.
    auto frame = std::make_unique<gis::Rectangle>(gis::Point{sheet.frame.x1, sheet.frame.y2}, gis::Point{sheet.frame.x2, sheet.frame.y1});
    frame->pen() = gis::Pen{1, colour, 0};
    frame->brush() = gis::Brush{0, 0xFFFFFF, 0xFFFFFF};
    auto label = std::make_unique<gis::TrueTypeText>(gis::Point{0, 0}, textHeight, sheet.name);
    label->font().setColour(colour);
    const double cx = (sheet.frame.x1 + sheet.frame.x2) / 2;
    const double cy = (sheet.frame.y1 + sheet.frame.y2) / 2;
    // The block's size depends on the finished text, so the label is made at the origin and moved
    // afterwards. The base point is its upper left corner: half the width west and half the height
    // north of the centre.
    label->setBasePoint({cx - label->blockWidth() / 2, cy + label->blockHeight() / 2});
    label->updateExtent();
    gis::GroupEntity group;
    group.add(std::move(frame));
    group.add(std::move(label));
    return group;
}

void expectRecord(int actual, int expected, const QString& layer)
{
    // Records are numbered as they are added, so a changed order or an extra record in a layer
    // would shift the numbers the town already holds. The check stops at the first difference.
    if (actual != expected)
        throw std::runtime_error(QStringLiteral("layer %1: record %2 where %3 was planned").arg(layer).arg(actual).arg(expected).toStdString());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // Opened without text mode, so the bytes are kept exactly, with no line-end conversion.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1").arg(path).toStdString());
    return file.readAll();
}

class StoredLayer {
public:
    StoredLayer(const QString& folder, const QString& name) : m_layer(gis::FileLayer::create(folder + u'/' + name)) {}
    gis::FileLayer& layer() { return *m_layer; }
    std::vector<QByteArray> files()
    {
        // Saving comes first, because the contents are read back from disk and not from the layer
        // in memory. The list follows the order of extensions(), and one unreadable file makes the
        // whole call throw.
        m_layer->save();
        std::vector<QByteArray> out;
        for (const QString& extension : gis::FileLayer::extensions())
            out.push_back(readFile(m_layer->filePath(extension)));
        return out;
    }

private:
    std::unique_ptr<gis::FileLayer> m_layer;
};

} // namespace

std::vector<LayerRow> townLayers(const Town& town, const QString& workFolder)
{
    // LAYERS.ID orders the drawing and the picking (the last layer is on top, and the status bar
    // names the first object hit): the sheet grids lie beneath everything, the blocks and lots
    // beneath the districts, the districts beneath the town's border line, the streets on top,
    // so that the pointer shows the street, the town or the district it is over.
    std::vector<LayerRow> rows;

    // The 1:500 grid is dense; it is shown when a sheet is searched or chosen in the side bar.
    StoredLayer net500(workFolder, KvLayer::Net500);
    for (const Sheet& s : town.sheets500)
        net500.layer().add(sheetGroup(s, 25, Teal));
    net500.layer().setVisible(false);
    rows.push_back({10, KvLayer::Net500, QStringLiteral("Планшеты 1:500"), 1, net500.files()});

    StoredLayer net2000(workFolder, KvLayer::Net2000);
    for (const Sheet& s : town.sheets2000)
        net2000.layer().add(sheetGroup(s, 60, Maroon));
    rows.push_back({20, KvLayer::Net2000, QStringLiteral("Планшеты 1:2000"), 1, net2000.files()});

    rows.push_back({30, KvLayer::CadastralBlocks, QStringLiteral("Кадастровые кварталы"), 0, {}});
    rows.push_back({40, KvLayer::Lots, QStringLiteral("Земельные участки"), 0, {}});

    StoredLayer districts(workFolder, KvLayer::CityWards);
    for (const District& d : town.districts)
        expectRecord(districts.layer().add(area(d.outline, Purple, 1)), d.recordNumber, KvLayer::CityWards);
    rows.push_back({50, KvLayer::CityWards, QStringLiteral("Районы"), 1, districts.files()});

    // The districts cover the town, so the border is its closed outline: a point on it names
    // the town, a point inside names its district.
    StoredLayer border(workFolder, KvLayer::CityBorder);
    std::vector<Point> outline = town.border;
    if (!outline.empty() && !(outline.front().x == outline.back().x && outline.front().y == outline.back().y))
        outline.push_back(outline.front());
    gis::Polyline borderLine(vectorOf(outline));
    borderLine.pen() = gis::Pen{1, DarkGreen, 2};
    border.layer().add(borderLine);
    rows.push_back({60, KvLayer::CityBorder, QStringLiteral("Граница города"), 1, border.files()});


    StoredLayer streets(workFolder, KvLayer::Streets);
    for (const Street& s : town.streets) {
        gis::Polyline line(vectorOf(s.line));
        line.pen() = gis::Pen{1, Grey, 0};
        expectRecord(streets.layer().add(line), s.recordNumber, KvLayer::Streets);
    }
    rows.push_back({70, KvLayer::Streets, QStringLiteral("Улицы"), 1, streets.files()});
    return rows;
}

} // namespace demotown
