/*
 * Builds a packed tree of boxes from the bottom up. build sorts the items so that neighbours share
 * a leaf, then groups each level into the next until one level fits in a single node's capacity.
 * Nodes point to children by index, so a level's order must not change once its parents exist.
 */
#include "kit/gis/SpatialIndex.h"
#include <algorithm>
#include <cmath>

namespace gis {
namespace {

// Sort-tile-recursive order of boxes: vertical slices by centre x, each sorted by centre y.
template <class T, class BoxOf>
void strSort(std::vector<T>& v, BoxOf boxOf)
{
    const std::size_t n = v.size();
    const std::size_t leaves = (n + SpatialIndex::NodeCapacity - 1) / SpatialIndex::NodeCapacity;
    // About as many slices as leaves per slice, for roughly square tiles. With 1000 items and
    // capacity 16 there are 63 leaves, 8 slices and 128 items per slice.
    const std::size_t slices = std::max<std::size_t>(1, std::size_t(std::ceil(std::sqrt(double(leaves)))));
    const std::size_t perSlice = slices * SpatialIndex::NodeCapacity;
    // The sum is twice the centre, which sorts the same way without halving.
    auto cx = [&](const T& t) { const Box& b = boxOf(t); return b.x1 + b.x2; };
    auto cy = [&](const T& t) { const Box& b = boxOf(t); return b.y1 + b.y2; };
    std::sort(v.begin(), v.end(), [&](const T& a, const T& b) { return cx(a) < cx(b); });
    for (std::size_t s = 0; s < n; s += perSlice) {
        const auto first = v.begin() + std::ptrdiff_t(s);
        const auto last = v.begin() + std::ptrdiff_t(std::min(n, s + perSlice));
        std::sort(first, last, [&](const T& a, const T& b) { return cy(a) < cy(b); });
    }
}

} // namespace

void SpatialIndex::clear()
{
    m_items.clear();
    m_levels.clear();
}

void SpatialIndex::build(std::vector<Item> items)
{
    clear();
    // Items without a box can never meet a query.
    std::erase_if(items, [](const Item& i) { return i.box.isEmpty(); });
    // Leaves m_levels empty, which query tests before it takes the root level.
    if (items.empty())
        return;
    strSort(items, [](const Item& i) -> const Box& { return i.box; });
    // The item order is final from here on, as leaves store positions in m_items.
    m_items = std::move(items);

    std::vector<Node> level;
    level.reserve((m_items.size() + NodeCapacity - 1) / NodeCapacity);
    for (std::size_t i = 0; i < m_items.size(); i += NodeCapacity) {
        Node node;
        node.first = int(i);
        node.count = int(std::min<std::size_t>(NodeCapacity, m_items.size() - i));
        for (int k = node.first; k < node.first + node.count; ++k)
            node.box.include(m_items[std::size_t(k)].box);
        level.push_back(node);
    }
    m_levels.push_back(std::move(level));
    // 1000 items give 63 leaves, then 4 nodes, and the loop stops with two levels.
    while (m_levels.back().size() > NodeCapacity) {
        // Nodes refer to their children by index ranges, so the newest level may be reordered
        // before the level above it is packed.
        std::vector<Node>& below = m_levels.back();
        strSort(below, [](const Node& n) -> const Box& { return n.box; });
        std::vector<Node> up;
        up.reserve((below.size() + NodeCapacity - 1) / NodeCapacity);
        for (std::size_t i = 0; i < below.size(); i += NodeCapacity) {
            Node node;
            node.first = int(i);
            node.count = int(std::min<std::size_t>(NodeCapacity, below.size() - i));
            for (int k = node.first; k < node.first + node.count; ++k)
                node.box.include(below[std::size_t(k)].box);
            up.push_back(node);
        }
        // May reallocate m_levels and invalidate below, so each pass takes the reference afresh.
        m_levels.push_back(std::move(up));
    }
}

std::vector<int> SpatialIndex::query(const Box& box) const
{
    std::vector<int> ids;
    query(box, [&](int id) { ids.push_back(id); });
    return ids;
}

} // namespace gis
