/*
 * Keeps the selected records in a plain vector searched from the front. add is the one place that
 * inserts, and its check keeps items unique.
 */
#include "kit/gis/Selection.h"
#include <algorithm>

namespace gis {

bool Selection::contains(const QString& layerName, int recNo) const
{
    return std::find(m_items.begin(), m_items.end(), MapHit{layerName, recNo}) != m_items.end();
}

bool Selection::add(const QString& layerName, int recNo)
{
    if (contains(layerName, recNo))
        return false;
    m_items.push_back({layerName, recNo});
    return true;
}

bool Selection::remove(const QString& layerName, int recNo)
{
    return std::erase(m_items, MapHit{layerName, recNo}) > 0;
}

std::vector<MapHit> Selection::removeLayer(const QString& layerName)
{
    std::vector<MapHit> removed;
    // The test also collects: it sees each item once, in order, so the result keeps the order of
    // addition.
    std::erase_if(m_items, [&](const MapHit& h) {
        if (h.layerName != layerName)
            return false;
        removed.push_back(h);
        return true;
    });
    return removed;
}

std::vector<MapHit> Selection::takeAll()
{
    std::vector<MapHit> removed;
    // Swapping with an empty vector empties the selection without copying.
    removed.swap(m_items);
    return removed;
}

} // namespace gis
