#pragma once
// The main map's before-paint-entity handling: lots are drawn green, the highlighted lot (or
// its selected contour) red with vertex squares, streets grey and the selected street red.
#include <QString>

namespace gis {
class Entity;
class EntityList;
} // namespace gis

// What the painting of selected objects reads of the window.
struct TKvSelectionPaint {
    bool HighlightOn = false;  // a lot or contour node is selected
    int HighlightRecNo = 0;    // record of the highlighted lot in "LOTS"
    int ContourNumber = -1;    // N of a selected node "Контур N", -1 otherwise
    double ScaleValue = 0;     // the map view's scale value
    bool StreetOn = false;     // a street is selected
    int StreetRecNo = 0;       // its record in "STREETS"
};

// Sets the pen of entity (a temporary copy about to be drawn) and appends the highlight
// entities to extras. Never refuses an entity.
bool KvPaintSelection(const TKvSelectionPaint& State, const QString& LayerName, int RecNo, gis::Entity& Entity,
                      gis::EntityList& Extras);
