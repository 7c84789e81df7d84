#pragma once
// A point table over the virtual data set, as the main window keeps it, with helpers that
// load points in the shown form (X north, Y east) and read the rows back.
#include "data/uKvDataSet.h"
#include "data/uKvPtSet.h"
#include "kit/forms/core/Field.h"
#include "kit/gis/Vector.h"
#include <initializer_list>
#include <utility>
#include <vector>

namespace recordstest {

struct XY {
    double x = 0; // north
    double y = 0; // east
};

// A map vector (easting, northing) from shown pairs.
inline gis::Vector mapVector(std::initializer_list<XY> points)
{
    gis::Vector v;
    for (const XY& p : points)
        v.append(p.y, p.x);
    return v;
}

struct PointTable {
    TKvPointSetController controller;
    TKvDataSet dataSet;

    PointTable() { dataSet.SetController(&controller); }

    // Loads the points and opens the data set on the first row.
    void load(std::initializer_list<XY> points)
    {
        dataSet.close();
        const gis::Vector v = mapVector(points);
        controller.LoadFromVector(&v);
        dataSet.open();
    }
    // Rows 1 .. n, each X the row's northing, as the ring stands.
    std::vector<double> xs() const
    {
        std::vector<double> out;
        const TKvPointList& list = controller.PointList();
        for (int i = 1; i < list.Count(); ++i)
            out.push_back(list.Items(i)->X);
        return out;
    }
    forms::Field& field(const char* name) { return dataSet.fieldByName(QString::fromLatin1(name)); }
    const TKvPoint& point(int recNo) const { return *controller.PointList().Items(recNo); }
};

} // namespace recordstest
