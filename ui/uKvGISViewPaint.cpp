/*
 * Chooses pens for lots and streets just before they are drawn and adds extra entities that mark
 * the selection. KvPaintSelection branches on the layer name and compares the record number with
 * the selection state it is given; it keeps no state of its own. A highlighted lot goes on to
 * paintHighlightedLot, which splits it into selected and remaining contours.
 */
#include "ui/uKvGISViewPaint.h"
#include "kit/gis/Entity.h"
#include "kit/gis/PolyEntities.h"
#include "map/uKvEzUtils.h"

namespace {

constexpr gis::Colour kRed = 0x0000FF;
constexpr gis::Colour kGreen = 0x008000;
constexpr gis::Colour kWhite = 0xFFFFFF;
constexpr gis::Colour kGrey = 0x666666;
constexpr std::uint8_t kSolid = 1;
constexpr std::uint8_t kHighlight = 4;

void setPen(gis::Entity& entity, gis::Colour colour, std::uint8_t style)
{
    // Entities without a pen are left as they are.
    if (gis::Pen* pen = entity.penIfAny()) {
        pen->colour = colour;
        pen->style = style;
    }
}

// The highlighted lot: its selected contour red over the rest green, or the whole lot red.
void paintHighlightedLot(const TKvSelectionPaint& state, gis::Polygon& lot, gis::EntityList& extras)
{
    // Squares measure 5 percent of the scale value: 200 gives 10.
    const double side = state.ScaleValue * 5 / 100;
    // Contour numbers start at 1, part indices at 0; numbers beyond the last contour highlight the
    // whole lot.
    const int contour = state.ContourNumber - 1;
    const int contours = int(lot.outlines().size());
    if (state.ContourNumber > 0 && contour < contours) {
        std::unique_ptr<gis::Entity> selected = GetPartEntity(lot, contour);
        setPen(*selected, kRed, kHighlight);
        const gis::Entity& drawn = extras.at(extras.add(std::move(selected)));
        AddVertexSquares(extras, drawn, kRed, side);
        if (contours < 2)
            return;
        // Works on a copy, because deleting the contour from the lot would change the entity being
        // drawn.
        auto rest = std::make_unique<gis::Polygon>(lot);
        DeleteEntityPart(*rest, contour);
        setPen(*rest, kGreen, kHighlight);
        const gis::Entity& others = extras.at(extras.add(std::move(rest)));
        AddVertexSquares(extras, others, kGreen, side);
        setPen(lot, kWhite, kSolid);
        return;
    }
    setPen(lot, kRed, kHighlight);
    AddVertexSquares(extras, lot, kRed, side);
}

} // namespace

bool KvPaintSelection(const TKvSelectionPaint& State, const QString& LayerName, int RecNo, gis::Entity& Entity,
                      gis::EntityList& Extras)
{
    if (LayerName == QLatin1String("LOTS")) {
        // The check makes the cast below valid.
        if (Entity.kind() != gis::Kind::Polygon)
            return true;
        auto& lot = static_cast<gis::Polygon&>(Entity);
        if (State.HighlightOn && RecNo == State.HighlightRecNo)
            paintHighlightedLot(State, lot, Extras);
        else
            setPen(lot, kGreen, kSolid);
    } else if (LayerName == QLatin1String("STREETS")) {
        SetEntityPenColor(Entity, State.StreetOn && RecNo == State.StreetRecNo ? kRed : kGrey);
    }
    return true;
}
