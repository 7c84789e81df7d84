#pragma once
// DXF files read back through GDAL's ogrinfo: the listing split into features with their
// layer, entity kind, text and vertices.
#include "kit/gis/Geometry.h"
#include <QString>
#include <QStringList>
#include <vector>

namespace dxflisting {

using gis::Point;

// The program's standard output; throws when it cannot run or fails.
QString run(const QString& program, const QStringList& arguments);

// One feature of ogrinfo's listing.
struct Feature {
    QString layer, subclasses, text;
    std::vector<Point> points;
    // A text's height and angle (degrees) from its style; 0 when it names none.
    double textHeight = 0, textAngle = 0;
    bool isText() const { return subclasses.contains(QStringLiteral("AcDbText")) || subclasses.contains(QStringLiteral("AcDbMText")); }
    bool isPolyline() const { return subclasses.contains(QStringLiteral("AcDbPolyline")); }
    bool isLine() const { return subclasses.contains(QStringLiteral("AcDbLine")); }
    bool closed() const { return points.size() > 3 && points.front() == points.back(); }
};

// The features of ogrinfo -al of the file, in file order.
std::vector<Feature> readDxf(const QString& path);

} // namespace dxflisting
