#pragma once
// The lot card's calculations over map entities: contour areas, the 1:500 sheets a lot meets
// and the cadastral block that holds it.
#include "kit/gis/Vector.h"
#include <QString>
#include <vector>

namespace gis {
class Entity;
class Layer;
class VectorEntity;
}

// The contours of a lot polygon, one vector per part, or the whole points vector when the
// parts list is empty.
std::vector<gis::Vector> LotContourVectors(const gis::VectorEntity& Lot);

// The unsigned area of the closed polygon through the vertices in order (shoelace, the last
// vertex joined to the first), in square metres.
double ContourArea(const gis::Vector& Vertices);

// The vertices a point list shows: all of them, less a last vertex exactly equal to the first.
int ListedVertexCount(const gis::Vector& Vertices);

// The labels of the 1:500 sheets the lot meets, in record order, joined by ", ". A sheet is a
// group of its frame and its label (the first TrueType text among its members); a sheet
// without a text adds nothing. Boxes are compared before a sheet is loaded.
QString LotNomenclature(const gis::Layer& Sheets, const gis::Entity& Lot);

// The block of a lot: none, a lot whose outline crosses or touches the outline of a block it
// meets, or the smallest block that holds the lot (the first of equal areas).
struct TKvLotBlock {
    enum class Outcome { NotFound, CrossesBorder, Found };
    Outcome Result = Outcome::NotFound;
    QString Name;
};
TKvLotBlock FindLotBlock(const gis::Layer& Blocks, const gis::Entity& Lot);
