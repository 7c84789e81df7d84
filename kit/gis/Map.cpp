#include "kit/gis/Map.h"
#include "kit/gis/Errors.h"
#include "kit/gis/FileLayer.h"
#include <QDir>
#include <QFileInfo>
#include "kit/forms/core/SafeFile.h"
#include <QBuffer>
#include <QXmlStreamWriter>
#include <algorithm>

namespace gis {

Map::Map() = default;

Map::~Map()
{
    const std::vector<MapListener*> listeners = m_listeners;
    for (MapListener* l : listeners)
        l->mapDestroyed(*this);
    // The layers are destroyed after this body, when the listener list is already gone, so their
    // back pointers are cleared first.
    for (auto& layer : m_layers)
        layer->m_map = nullptr;
}

void Map::createNew(const QString& projectPath)
{
    // close() is virtual and an override may keep its layers, so they are removed explicitly;
    // after the base version this finds nothing left. The new file name is taken only once the
    // header is written: if that throws, the map stays inactive under its old name.
    close();
    removeAllLayers();
    writeProjectHeader(projectPath);
    m_fileName = projectPath;
    m_currentLayer.clear();
    m_active = true;
}

void Map::open()
{
    m_active = true;
    repaintViews();
}

void Map::close()
{
    // Listeners are called with the map already inactive but its layers still present, so they can
    // let go of selections before the layers go.
    m_active = false;
    const std::vector<MapListener*> listeners = m_listeners;
    for (MapListener* l : listeners)
        l->mapClosed(*this);
    removeAllLayers();
}

void Map::writeProjectHeader(const QString& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("kvgis"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    for (const auto& layer : m_layers) {
        xml.writeEmptyElement(QStringLiteral("layer"));
        xml.writeAttribute(QStringLiteral("name"), layer->name());
        const auto* fileLayer = dynamic_cast<const FileLayer*>(layer.get());
        xml.writeAttribute(QStringLiteral("path"), fileLayer ? fileLayer->basePath() : QString());
        xml.writeAttribute(QStringLiteral("visible"), layer->visible() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError())
        throw Error(QStringLiteral("cannot write the project file %1").arg(path));
    // A failed write passes as the file's own failure, naming the file and the reason.
    forms::writeFileSafely(path, bytes);
}

void Map::saveAs(const QString& path)
{
    // Layers are saved before the header, so a layer that fails to save stops the project file
    // from being rewritten. A different path does not become the map's file name.
    for (auto& layer : m_layers)
        if (auto* fileLayer = dynamic_cast<FileLayer*>(layer.get()); fileLayer && fileLayer->isModified())
            fileLayer->save();
    writeProjectHeader(path);
    if (path == m_fileName)
        m_active = true;
}

Layer* Map::layerByName(const QString& name) const
{
    const int i = indexOfLayer(name);
    return i < 0 ? nullptr : m_layers[std::size_t(i)].get();
}

int Map::indexOfLayer(const QString& name) const
{
    for (int i = 0; i < layerCount(); ++i)
        if (m_layers[std::size_t(i)]->name() == name)
            return i;
    return -1;
}

void Map::checkNewName(const QString& name) const
{
    if (name.isEmpty())
        throw LayerError("a layer needs a name");
    if (layerByName(name))
        throw LayerError(QStringLiteral("the map already has a layer %1").arg(name));
}

Layer* Map::addLayer(std::unique_ptr<Layer> layer)
{
    if (!layer)
        throw LayerError("no layer to add");
    checkNewName(layer->name());
    layer->m_map = this;
    m_layers.push_back(std::move(layer));
    return m_layers.back().get();
}

Layer* Map::addLayerFromFiles(const QString& basePath)
{
    // The name is checked before any file is read; "maps/roads" gives "roads". addLayer checks
    // again.
    checkNewName(basePath.section(u'/', -1));
    return addLayer(FileLayer::open(basePath));
}

Layer* Map::createLayer(const QString& nameOrPath, LayerKind kind)
{
    if (kind == LayerKind::Secondary) {
        checkNewName(nameOrPath);
        return addLayer(std::make_unique<MemoryLayer>(nameOrPath));
    }
    QString path = nameOrPath;
    // With the project file /data/town/a.xml, "roads" becomes /data/town/roads. Without a project
    // file the path stays relative. The name check comes before create(), so a clash makes no
    // files.
    if (QFileInfo(path).isRelative() && !m_fileName.isEmpty())
        path = QFileInfo(m_fileName).absolutePath() + u'/' + path;
    checkNewName(FileLayer::nameFromPath(path));
    return addLayer(FileLayer::create(path));
}

void Map::openLayer(const QString& name)
{
    if (!layerByName(name))
        throw LayerError(QStringLiteral("the map has no layer %1").arg(name));
}

void Map::removeLayer(const QString& name)
{
    const int i = indexOfLayer(name);
    if (i < 0)
        return;
    // Listeners get a layer that is still in the map. They must not add or remove layers here,
    // because the index found above is used again afterwards.
    notifyLayerReset(*m_layers[std::size_t(i)]);
    m_layers[std::size_t(i)]->m_map = nullptr;
    m_layers.erase(m_layers.begin() + i);
}

void Map::removeAllLayers()
{
    while (!m_layers.empty())
        removeLayer(m_layers.back()->name());
}

// Gives null once the named layer is removed; adding a layer of the same name makes it current
// again.
Layer* Map::currentLayer() const { return layerByName(m_currentLayer); }

void Map::setCurrentLayer(const QString& name)
{
    if (layerByName(name))
        m_currentLayer = name;
}

Box Map::extent() const
{
    Box box;
    for (const auto& layer : m_layers)
        if (layer->visible())
            box.include(layer->extent());
    return box;
}

std::vector<MapHit> Map::pickAt(const Point& p, double tolerance, const QString& layerName, bool firstOnly) const
{
    std::vector<MapHit> hits;
    for (int i = layerCount() - 1; i >= 0; --i) {
        const Layer& layer = *m_layers[std::size_t(i)];
        if (!layer.visible() || (!layerName.isEmpty() && layer.name() != layerName))
            continue;
        for (int n : layer.pick(p, tolerance, firstOnly)) {
            hits.push_back({layer.name(), n});
            if (firstOnly)
                return hits;
        }
    }
    return hits;
}

void Map::addListener(MapListener* listener)
{
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void Map::removeListener(MapListener* listener) { std::erase(m_listeners, listener); }

void Map::repaintViews()
{
    const std::vector<MapListener*> listeners = m_listeners;
    for (MapListener* l : listeners)
        l->mapRepaintRequested(*this);
}

void Map::notifyRecordRemoved(const Layer& layer, int recNo)
{
    // A listener unregistered during the round is still called from the copy, so it must outlive
    // the round.
    const std::vector<MapListener*> listeners = m_listeners;
    for (MapListener* l : listeners)
        l->mapRecordRemoved(*this, layer, recNo);
}

void Map::notifyLayerReset(const Layer& layer)
{
    const std::vector<MapListener*> listeners = m_listeners;
    for (MapListener* l : listeners)
        l->mapLayerReset(*this, layer);
}

} // namespace gis
