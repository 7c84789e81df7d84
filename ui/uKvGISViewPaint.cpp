#include "ui/uKvGISViewPaint.h"
#include "kit/gis/Entity.h"
#include "kit/gis/PolyEntities.h"
#include "map/uKvEzUtils.h"
#include "map/uKvLayerNames.h"
#include "map/uKvMapColours.h"

namespace {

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
    const double side = state.ScaleValue * 5 / 100;
    const int contour = state.ContourNumber - 1;
    const int contours = int(lot.outlines().size());
    if (state.ContourNumber > 0 && contour < contours) {
        std::unique_ptr<gis::Entity> selected = GetPartEntity(lot, contour);
        setPen(*selected, KvColour::Red, kHighlight);
        const gis::Entity& drawn = extras.at(extras.add(std::move(selected)));
        AddVertexSquares(extras, drawn, KvColour::Red, side);
        if (contours < 2)
            return;
        auto rest = std::make_unique<gis::Polygon>(lot);
        DeleteEntityPart(*rest, contour);
        setPen(*rest, KvColour::Green, kHighlight);
        const gis::Entity& others = extras.at(extras.add(std::move(rest)));
        AddVertexSquares(extras, others, KvColour::Green, side);
        setPen(lot, KvColour::White, kSolid);
        return;
    }
    setPen(lot, KvColour::Red, kHighlight);
    AddVertexSquares(extras, lot, KvColour::Red, side);
}

} // namespace

bool KvPaintSelection(const TKvSelectionPaint& State, const QString& LayerName, int RecNo, gis::Entity& Entity,
                      gis::EntityList& Extras)
{
    if (LayerName == KvLayer::Lots) {
        if (Entity.kind() != gis::Kind::Polygon)
            return true;
        auto& lot = static_cast<gis::Polygon&>(Entity);
        if (State.HighlightOn && RecNo == State.HighlightRecNo)
            paintHighlightedLot(State, lot, Extras);
        else
            setPen(lot, KvColour::Green, kSolid);
    } else if (LayerName == KvLayer::Streets) {
        SetEntityPenColor(Entity, State.StreetOn && RecNo == State.StreetRecNo ? KvColour::Red : KvColour::Grey);
    }
    return true;
}
