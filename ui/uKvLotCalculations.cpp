/*
 * Measures the contours of a lot and places the lot among map sheets and cadastral blocks, without
 * using the form or the database. Contours are split first; area and vertex counts then work on
 * one contour at a time, so the caller adds up parts and signs itself. The two layer searches
 * narrow the candidates by box or spatial query and then test or rank those that remain.
 */
#include "ui/uKvLotCalculations.h"
#include "kit/gis/GroupEntity.h"
#include "kit/gis/Layer.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/Predicates.h"
#include "kit/gis/TextEntity.h"
#include "map/uKvAdditionalEntities.h"
#include <cmath>
#include <memory>

std::vector<gis::Vector> LotContourVectors(const gis::VectorEntity& Lot)
{
    if (Lot.parts().empty())
        return {Lot.points()};
    return gis::splitByParts(Lot.points(), Lot.parts());
}

double ContourArea(const gis::Vector& Vertices)
{
    const int n = Vertices.count();
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const gis::Point& a = Vertices[i];
        const gis::Point& b = Vertices[(i + 1) % n];
        // For the square (0,0), (0,10), (10,10), (10,0) the terms are 0, -100, -100 and 0, so
        // twice is -200 and the area 100. A repeated closing vertex only adds a zero term.
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

int ListedVertexCount(const gis::Vector& Vertices)
{
    const int n = Vertices.count();
    return n > 1 && Vertices.first() == Vertices.last() ? n - 1 : n;
}

namespace {

const gis::TrueTypeText* sheetLabel(const gis::Entity& sheet)
{
    const auto* group = dynamic_cast<const gis::GroupEntity*>(&sheet);
    if (!group)
        return nullptr;
    for (int i = 0; i < group->count(); ++i)
        if (const auto* text = dynamic_cast<const gis::TrueTypeText*>(&group->member(i)))
            return text;
    return nullptr;
}

} // namespace

QString LotNomenclature(const gis::Layer& Sheets, const gis::Entity& Lot)
{
    QString text;
    for (int n : Sheets.recordsInBox(Lot.extent())) {
        const std::unique_ptr<gis::Entity> sheet = Sheets.loadEntity(n);
        if (!sheet || !gis::intersects(*sheet, Lot))
            continue;
        // The label points into the loaded sheet, so its text is taken before the sheet is freed
        // at the end of this pass.
        if (const gis::TrueTypeText* label = sheetLabel(*sheet)) {
            if (!text.isEmpty())
                text += QStringLiteral(", ");
            text += label->text();
        }
    }
    return text;
}

TKvLotBlock FindLotBlock(const gis::Layer& Blocks, const gis::Entity& Lot)
{
    // Border contact is tested before containment, so a lot inside one block that touches its
    // outline is reported as crossing, without a name.
    for (int n : Blocks.query(Lot, gis::Relation::Intersects)) {
        const gis::Entity* block = Blocks.entityAt(n);
        if (block && gis::outlinesTouch(Lot, *block))
            return {TKvLotBlock::Outcome::CrossesBorder, QString()};
    }
    const TEzCadastralBlockEntity* smallest = nullptr;
    double smallestArea = 0;
    for (int n : Blocks.query(Lot, gis::Relation::Covers)) {
        const auto* block = dynamic_cast<const TEzCadastralBlockEntity*>(Blocks.entityAt(n));
        if (!block)
            continue;
        const double area = gis::area(*block);
        if (!smallest || area < smallestArea) {
            smallest = block;
            smallestArea = area;
        }
    }
    if (!smallest)
        return {};
    return {TKvLotBlock::Outcome::Found, smallest->GetBlockName()};
}
