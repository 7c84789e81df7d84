#pragma once
// The memory-only map of the map reports: its layers live only in memory and it never reads
// or writes a project file. Closing and saving leave it as it is.
#include "kit/gis/Map.h"

class TKvGIS : public gis::Map {
public:
    TKvGIS() = default;

    // Primary: a new memory layer named Name; Secondary: no layer, the list unchanged.
    gis::Layer* createLayer(const QString& Name, gis::LayerKind Kind) override;
    // The base open only: the map becomes active and its views repaint.
    void open() override;
    // Nothing: layers, entities and selections stay as they were.
    void close() override;
    // Nothing is written.
    void saveAs(const QString& FileName) override;
    void writeProjectHeader(const QString& FileName) override;
};
