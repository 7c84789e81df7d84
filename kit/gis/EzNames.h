#pragma once
// The names the program's own code uses for the kit's classes, as aliases of the kit's types.
#include "kit/gis/BoxEntities.h"
#include "kit/gis/EntityRegistry.h"
#include "kit/gis/FileLayer.h"
#include "kit/gis/FontTool.h"
#include "kit/gis/GroupEntity.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/PreviewEntity.h"
#include "kit/gis/RichTextEntity.h"
#include "kit/gis/TableEntity.h"
#include "kit/gis/TextEntity.h"

namespace gis {

using TEzEntity = Entity;
using TEzPolyLine = Polyline;
using TEzPolygon = Polygon;
using TEzRectangle = Rectangle;
using TEzEllipse = Ellipse;
using TEzTableEntity = TableEntity;
using TEzGroupEntity = GroupEntity;
using TEzTrueTypeText = TrueTypeText;
using TEzRtfText = RichText;
using TEzPreviewEntity = PreviewEntity;
using TEzFontTool = FontTool;
using TEzVector = Vector;
using TEzEntityList = EntityList;
using TEzBaseLayer = Layer;
using TEzMemoryLayer = MemoryLayer;
using TEzLayer = FileLayer;
using TEzBaseGIS = Map;
using TEzGIS = Map;

} // namespace gis
