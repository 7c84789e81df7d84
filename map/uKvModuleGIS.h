#pragma once
// The GIS module: owns the program's main map, the file-based map of the town's layers.
#include <QObject>
#include <QString>
#include <memory>

namespace gis {
class Map;
}

class TKvGISModule : public QObject {
    Q_OBJECT
public:
    explicit TKvGISModule(QObject* parent = nullptr);
    ~TKvGISModule() override;

    // The main map; it lives as long as the module.
    gis::Map& GetGIS() const { return *m_gis; }
    // Closes the main map, writes a new empty project file at FileName, takes that name,
    // empties the layer list and makes the map active.
    void OpenMapFile(const QString& FileName);

private:
    std::unique_ptr<gis::Map> m_gis;
};

extern TKvGISModule* KvGISModule;
