#pragma once
// The records selected in one view, as (layer name, record number) pairs in order of
// addition, each at most once.
#include "kit/gis/Map.h"
#include <vector>

namespace gis {

class Selection {
public:
    bool isEmpty() const { return m_items.empty(); }
    int count() const { return int(m_items.size()); }
    const std::vector<MapHit>& items() const { return m_items; }
    bool contains(const QString& layerName, int recNo) const;
    // False when the record was already selected.
    bool add(const QString& layerName, int recNo);
    bool remove(const QString& layerName, int recNo);
    // Removes and returns every item of the layer.
    std::vector<MapHit> removeLayer(const QString& layerName);
    // Removes and returns everything.
    std::vector<MapHit> takeAll();

private:
    std::vector<MapHit> m_items;
};

} // namespace gis
