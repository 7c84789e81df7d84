/*
 * Gives a lot's contours in the forms its users need and assembles whole towns. A lot's points and
 * parts belong together, a flat list and the start of each contour in it, while its rings are
 * separate and open for measuring. Both builders take a plan from the layout, add the map sheets
 * and then the records, and hand over only the town.
 */
#include "tools/demo-town/TownModel.h"

#include "tools/demo-town/TownLayout.h"
#include "tools/demo-town/TownRecords.h"

#include <QStringList>
#include <cmath>

namespace demotown {

std::vector<Point> Lot::points() const
{
    std::vector<Point> out;
    for (const Contour& c : contours)
        out.insert(out.end(), c.points.begin(), c.points.end());
    return out;
}

std::vector<int> Lot::parts() const
{
    std::vector<int> out;
    // A single contour needs no starts; contours of 5 and 4 points give 0 and 5.
    if (contours.size() < 2)
        return out;
    int start = 0;
    for (const Contour& c : contours) {
        out.push_back(start);
        start += int(c.points.size());
    }
    return out;
}

std::vector<Ring> Lot::rings() const
{
    std::vector<Ring> out;
    for (const Contour& c : contours) {
        Ring ring = c.points;
        if (ring.size() > 1 && ring.front() == ring.back())
            ring.pop_back();
        out.push_back(std::move(ring));
    }
    return out;
}

double lotArea(const Lot& lot)
{
    double sum = 0;
    const std::vector<Ring> rings = lot.rings();
    // The rings keep the order of the contours, so k finds the sign: an outline of 600 with a hole
    // of 50 gives 550.
    for (std::size_t k = 0; k < rings.size(); ++k)
        sum += lot.contours[k].positive ? area(rings[k]) : -area(rings[k]);
    return std::round(sum * 1000) / 1000;
}

QString nomenclatureOf(const std::vector<Ring>& rings, const std::vector<Sheet>& sheets500)
{
    QStringList names;
    for (const Sheet& sheet : sheets500)
        if (ringsMeetBox(rings, sheet.frame))
            names << sheet.name;
    return names.join(QStringLiteral(", "));
}

Town buildTown(const TownOptions& options)
{
    TownPlan plan = layOutTown(options);
    addSheets(plan.town);
    addRecords(plan, options.seed);
    return std::move(plan.town);
}

Town buildTownOnParcels(const std::vector<std::vector<Ring>>& parcels, std::uint64_t seed)
{
    TownPlan plan = layOutTownOnParcels(parcels, seed);
    addSheets(plan.town);
    addRecords(plan, seed);
    return std::move(plan.town);
}

} // namespace demotown
