#pragma once
// A map: an ordered list of layers (first = bottom = drawn first), a current layer, a
// project file, and the hooks every view of the map shares. The program's memory-only map
// derives from it and overrides the virtual operations; the base routes every internal use
// of them through the virtuals and works with no file name at all.
#include "kit/gis/Layer.h"
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace gis {

class Map;

enum class LayerKind {
    Primary = 0,     // base map: a file layer; the memory map: a memory layer
    Secondary = 1,   // base map: a memory layer; the memory map: none
};

enum class CoordinateUnits { Meter };

// Views and other parties that follow a map (selections, repaints).
class MapListener {
public:
    virtual ~MapListener() = default;
    virtual void mapRepaintRequested(Map&) {}
    // A record was deleted: drop it from selections.
    virtual void mapRecordRemoved(Map&, const Layer&, int recNo) {}
    // A layer was packed or is about to be removed: drop every selection on it.
    virtual void mapLayerReset(Map&, const Layer&) {}
    // The map was closed: clear selections.
    virtual void mapClosed(Map&) {}
    // The map is being destroyed: forget it.
    virtual void mapDestroyed(Map&) {}
};

struct MapHit {
    QString layerName;
    int recNo = 0;
    friend bool operator==(const MapHit&, const MapHit&) = default;
};

class Map {
public:
    // Called for every entity about to be drawn in any view, viewport, print or export of
    // the map, with a temporary copy: returning false skips it; the handler may change the
    // copy's pen and append entities to extras, which are drawn right after it and freed.
    using BeforePaintEntity = std::function<bool(const QString& layerName, int recNo, Entity& entity, EntityList& extras)>;

    Map();
    virtual ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    // --- project
    const QString& fileName() const { return m_fileName; }
    bool isActive() const { return m_active; }
    // Closes the map, writes an empty project file at the path, takes that file name and
    // becomes active with no layers.
    void createNew(const QString& projectPath);
    // The map becomes active and its views repaint.
    virtual void open();
    // Deactivates, clears the views' selections and removes all layers; writes nothing.
    virtual void close();
    // Writes the project file and flushes changed file layers; under the map's own file
    // name the map also becomes active.
    virtual void saveAs(const QString& path);
    virtual void writeProjectHeader(const QString& path);

    // --- layers
    int layerCount() const { return int(m_layers.size()); }
    Layer* layerAt(int i) const { return i >= 0 && i < layerCount() ? m_layers[std::size_t(i)].get() : nullptr; }
    // Exact, case-sensitive name.
    Layer* layerByName(const QString& name) const;
    int indexOfLayer(const QString& name) const;
    // Appends a layer; a name already in the map throws LayerError.
    Layer* addLayer(std::unique_ptr<Layer> layer);
    // Adds the file layer whose six files are basePath + ".EZX" ... ".RTX", reading them
    // completely; its name is basePath's last component.
    Layer* addLayerFromFiles(const QString& basePath);
    // Primary: a file layer whose empty files are created at nameOrPath (relative paths
    // next to the project file); Secondary: a memory layer. Appended on top; null when no
    // layer is made. A name already in the map throws LayerError.
    virtual Layer* createLayer(const QString& nameOrPath, LayerKind kind);
    // Layers are read when added, so opening an added layer does nothing; an unknown
    // name throws LayerError.
    void openLayer(const QString& name);
    void removeLayer(const QString& name);
    void removeAllLayers();

    // The layer that receives new entities; an unknown name leaves it unchanged.
    Layer* currentLayer() const;
    void setCurrentLayer(const QString& name);

    // Union of the extents of the visible, non-empty layers.
    Box extent() const;
    // Records hit at p: layers from the top down (visible only; all or the named one),
    // ascending record numbers within a layer; with firstOnly at most one.
    std::vector<MapHit> pickAt(const Point& p, double tolerance, const QString& layerName = QString(),
        bool firstOnly = false) const;

    // --- views
    void addListener(MapListener* listener);
    void removeListener(MapListener* listener);
    void repaintViews();

    // --- hooks and settings shared by all views
    BeforePaintEntity beforePaintEntity;
    // A full redraw shows the wait cursor while it runs.
    bool showWaitCursor = true;
    // Called once between layers during every full redraw and nowhere else.
    std::function<void()> timerCallback;
    CoordinateUnits coordinateUnits = CoordinateUnits::Meter;

protected:
    void setActive(bool active) { m_active = active; }
    void setFileName(const QString& name) { m_fileName = name; }

private:
    friend class Layer;
    void notifyRecordRemoved(const Layer& layer, int recNo);
    void notifyLayerReset(const Layer& layer);
    void checkNewName(const QString& name) const;

    QString m_fileName;
    bool m_active = false;
    std::vector<std::unique_ptr<Layer>> m_layers;
    QString m_currentLayer;
    std::vector<MapListener*> m_listeners;
};

} // namespace gis
