/*
 * Creates the main map together with its module and keeps KvGISModule pointing to the module
 * constructed last.
 */
#include "map/uKvModuleGIS.h"
#include "kit/gis/Map.h"

TKvGISModule* KvGISModule = nullptr;

TKvGISModule::TKvGISModule(QObject* parent) : QObject(parent), m_gis(std::make_unique<gis::Map>())
{
    setObjectName(QStringLiteral("KvGISModule"));
    KvGISModule = this;
}

TKvGISModule::~TKvGISModule()
{
    // Destroying an older module must not clear a newer one's pointer.
    if (KvGISModule == this)
        KvGISModule = nullptr;
}

void TKvGISModule::OpenMapFile(const QString& FileName) { m_gis->createNew(FileName); }
