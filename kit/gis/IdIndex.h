#pragma once
// Entity IDs of a layer's live records: an open-addressing table (linear probing) from an ID
// to its record numbers, one 8-byte slot per ID. The rare IDs held by several records keep
// their numbers in a sorted list of their own.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gis {

class IdIndex {
public:
    // Record n (n >= 1) holds id; a pair already held is kept once.
    void insert(std::int32_t id, int n);
    // Record n no longer holds id; a pair not held is ignored.
    void erase(std::int32_t id, int n);
    // The smallest record number holding id, or 0.
    int first(std::int32_t id) const;
    // Room for count IDs without growing.
    void reserve(std::size_t count);
    void clear();

private:
    struct Slot {
        std::int32_t id = 0;
        std::int32_t value = 0;   // 0: empty; > 0: the one record number; < 0: -(list + 1)
    };
    static constexpr std::size_t npos = std::size_t(-1);

    std::size_t home(std::int32_t id) const;
    std::size_t find(std::int32_t id) const;
    void rehash(std::size_t capacity);
    void eraseSlot(std::size_t i);
    int newList(int a, int b);
    void freeList(int list);

    std::vector<Slot> m_slots;   // a power of two long, or empty
    std::size_t m_used = 0;
    int m_shift = 64;
    std::vector<std::vector<int>> m_lists;
    std::vector<int> m_freeLists;
};

} // namespace gis
