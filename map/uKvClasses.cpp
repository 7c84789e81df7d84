/*
 * Backs primary layers with memory layers owned by the map and leaves closing, saving and header
 * writing as empty bodies.
 */
#include "map/uKvClasses.h"

gis::Layer* TKvGIS::createLayer(const QString& Name, gis::LayerKind Kind)
{
    if (Kind != gis::LayerKind::Primary)
        return nullptr;
    return addLayer(std::make_unique<gis::MemoryLayer>(Name));
}

void TKvGIS::open() { gis::Map::open(); }

void TKvGIS::close() {}

void TKvGIS::saveAs(const QString&) {}

void TKvGIS::writeProjectHeader(const QString&) {}
