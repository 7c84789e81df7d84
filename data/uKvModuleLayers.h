#pragma once
// The layers module: builds the main map from the table LAYERS (stored layers unpacked from
// LOCAL_LAYERS into the work folder, an empty layer for every other entry, all in LAYERS.ID
// order), keeps the layer names with their captions for the layer side bar, and gives the
// status-bar label of the entities of "CITYBORDER", "CITYWARDS" and "STREETS".
#include "data/uKvClasses.h"
#include "kit/forms/core/Variant.h"
#include <QObject>
#include <QString>
#include <QStringList>

namespace gis {
class Map;
}

class TKvLayersModule : public QObject {
    Q_OBJECT
public:
    // The label of every entity of the layer "CITYBORDER".
    static const QString& TownName();

    // Map: the main map, which receives the layers; WorkFolder (ending with "/"): where the
    // layer files are unpacked.
    TKvLayersModule(gis::Map& Map, const QString& WorkFolder, QObject* parent = nullptr);
    ~TKvLayersModule() override;

    TKvProgressEvent OnProgress;

    // Once at start: every LAYERS row becomes a map layer, then the map is saved under its
    // own file name. Throws "Слой не найден!" for a stored layer without files; a layer whose
    // data is damaged is left out and named in DamagedLayers.
    void LoadLayers();
    // Writes the six files of the stored layer LayerID as work folder + Name + ".EZX" ...
    // ".RTX"; a null or empty column gives an empty file.
    void ExtractLayerFiles(int LayerID, const QString& Name);

    int LayerCount() const { return int(m_captions.size()); }
    QString LayerNameAt(int Index) const;
    QString LayerCaptionAt(int Index) const;
    // Exact, case-sensitive name.
    bool HasLayer(const QString& Name) const;
    // The "NAME=VISIBLE_NAME" entries in LAYERS.ID order.
    const QStringList& Captions() const { return m_captions; }
    // One message per layer whose stored data was damaged and left out by LoadLayers.
    const QStringList& DamagedLayers() const { return m_damaged; }

    // Sets Value to the label of record RecNo of the layer; other layers leave it as it was.
    void GetLayerLabel(const QString& LayerName, int RecNo, forms::Variant& Value);

private:
    gis::Map& m_map;
    QString m_workFolder;
    QStringList m_captions;
    QStringList m_damaged;
};

extern TKvLayersModule* KvLayersModule;
