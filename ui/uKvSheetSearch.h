#pragma once
// The map-sheet searches of the main window: the operator picks a sheet's name in the
// picker of its scale, and the first sheet of the map's sheet layer that carries that label
// is zoomed to.
#include "kit/gis/Geometry.h"
#include <QString>
#include <functional>

class QWidget;

namespace gis {
class Layer;
class Map;
}

enum class TKvSheetScale { Sheet2000, Sheet500 };

// "NET2000" or "NET500".
QString SheetLayerName(TKvSheetScale scale);

// The first live record of the layer whose sheet carries exactly the label name: a group
// with a TrueType text member of that text, or a 1:500 sheet entity of that sheet name.
// 0 when there is none.
int FindSheetRecord(const gis::Layer& layer, const QString& name);

// The extent enlarged by 5 percent about its centre.
gis::Box SheetZoomBox(const gis::Box& extent);

// Shows the picker of the scale modally over owner and, on OK, looks for the picked sheet
// in the map's layer of that scale. A hit calls zoomTo with the sheet's zoom box, makes the
// layer visible and gives true. Cancel, a map without that layer or a name no sheet carries
// give false and change nothing; nothing is said to the operator.
bool FindMapSheet(QWidget* owner, gis::Map& map, TKvSheetScale scale, const std::function<void(const gis::Box&)>& zoomTo);
