#pragma once
// The layer side bar of the main window: one row per map layer under the collapsible bar's
// panel. A click on a row's name makes that layer the map's current layer; a row's button
// shows or hides its layer.
#include "ui/uKvSideBar.h"
#include <functional>

class TKvLayerControlFrame;

namespace gis {
class Map;
}

class TKvLayerSideBar : public TKvSideBar {
public:
    explicit TKvLayerSideBar(QWidget* parent = nullptr);
    ~TKvLayerSideBar() override;

    // Binds the map and removes every row.
    void SetGIS(gis::Map* GIS);
    gis::Map* GIS() const { return m_gis; }
    // A row for a layer of the map (nothing for a name the map lacks), below the rows so far.
    void AddLayer(const QString& LayerName, const QString& Caption);
    // Every row becomes current exactly when its layer has this name (exact comparison);
    // nothing when the name is the current one already.
    void SetCurrentLayer(const QString& LayerName);
    const QString& CurrentLayer() const { return m_currentLayer; }

    // Rows added since the map was bound, and the row of a layer (null when none).
    int LayerCount() const { return m_layerCount; }
    TKvLayerControlFrame* LayerControl(const QString& LayerName) const;

    // After a click on a row's name made its layer current.
    std::function<void(const QString& LayerName)> OnLayerClick;

    void FrameResize() override;

private:
    gis::Map* m_gis = nullptr;
    int m_layerCount = 0;
    QString m_currentLayer;
};
