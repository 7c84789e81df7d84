#pragma once
// A packed R-tree (sort-tile-recursive) over record boxes: built once from all items, then
// queried by box. Layers keep one per layer and rebuild it lazily after edits.
#include "kit/gis/Geometry.h"
#include <vector>

namespace gis {

class SpatialIndex {
public:
    struct Item {
        Box box;
        int id = 0;
    };
    static constexpr int NodeCapacity = 16;

    void build(std::vector<Item> items);
    void clear();
    bool isEmpty() const { return m_items.empty(); }
    int size() const { return int(m_items.size()); }

    // Calls visit(id) for every item whose box meets the query box (touching counts), in
    // no particular order.
    template <class Visit>
    void query(const Box& box, Visit&& visit) const;
    std::vector<int> query(const Box& box) const;

private:
    struct Node {
        Box box;
        int first = 0;   // first child: an item index on level 0, a node index one level down above
        int count = 0;
    };

    std::vector<Item> m_items;
    std::vector<std::vector<Node>> m_levels;   // level 0: leaves over m_items; last: the root level
};

template <class Visit>
void SpatialIndex::query(const Box& box, Visit&& visit) const
{
    if (m_levels.empty() || box.isEmpty())
        return;
    // Depth-first over (level, node) pairs. The root level holds at most NodeCapacity nodes
    // and every pop pushes at most NodeCapacity, so the stack never exceeds
    // NodeCapacity * (levels + 1) entries; 32 levels hold more items than memory does.
    struct Entry {
        int level;
        int node;
    };
    Entry stack[33 * NodeCapacity];
    int top = 0;
    const std::vector<Node>& roots = m_levels.back();
    const int rootLevel = int(m_levels.size()) - 1;
    for (int i = int(roots.size()) - 1; i >= 0; --i)
        if (roots[std::size_t(i)].box.intersects(box))
            stack[top++] = {rootLevel, i};
    while (top > 0) {
        const Entry e = stack[--top];
        const Node& n = m_levels[std::size_t(e.level)][std::size_t(e.node)];
        if (e.level == 0) {
            for (int k = n.first; k < n.first + n.count; ++k) {
                const Item& item = m_items[std::size_t(k)];
                if (item.box.intersects(box))
                    visit(item.id);
            }
            continue;
        }
        const std::vector<Node>& below = m_levels[std::size_t(e.level - 1)];
        for (int k = n.first; k < n.first + n.count; ++k)
            if (below[std::size_t(k)].box.intersects(box))
                stack[top++] = {e.level - 1, k};
    }
}

} // namespace gis
