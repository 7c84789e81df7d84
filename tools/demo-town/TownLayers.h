#pragma once
// The town's map layers as the database lists them: the stored layers with their six layer
// files (written through the GIS kit), and the layers the program fills from its own tables.
#include "map/uKvLayerNames.h"
#include "tools/demo-town/TownModel.h"
#include <QByteArray>
#include <QString>
#include <array>
#include <vector>

namespace demotown {

struct LayerRow {
    int id = 0;              // LAYERS.ID: load and drawing order
    QString name;            // LAYERS.NAME, also the base name of the layer files
    QString caption;         // LAYERS.VISIBLE_NAME
    int type = 0;            // LAYERS.LAYER_TYPE: 1 stored in LOCAL_LAYERS, 0 filled by the program
    // The files in the order EZX, EZD, EPJ, DBF, RTC, RTX; empty for a layer of type 0.
    std::vector<QByteArray> files;
};

// Builds the stored layers in workFolder (which must exist) and reads their files back.
// Needs a QGuiApplication for text metrics. Throws gis::Error on a layer failure and
// std::runtime_error when a record number comes out other than the model says.
std::vector<LayerRow> townLayers(const Town& town, const QString& workFolder);

} // namespace demotown
