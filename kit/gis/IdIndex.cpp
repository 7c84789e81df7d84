/*
 * Maps entity IDs to record numbers. A slot holds a lone number directly; when a second number
 * arrives it links to a sorted list instead, and it returns to the plain form once one number
 * remains. Lookups stop at the first empty slot, so erasing closes gaps in a probe run, and
 * insertion grows the table before it can fill up.
 */
#include "kit/gis/IdIndex.h"
#include <algorithm>
#include <bit>

namespace gis {
namespace {

constexpr std::size_t MinCapacity = 16;

// At most three quarters of the slots are taken.
bool fits(std::size_t count, std::size_t capacity) { return count * 4 <= capacity * 3; }

} // namespace

// The shift keeps the top bits of the product: 16 slots give a shift of 60 and results 0 to 15.
// The table must not be empty, as shifting by 64 is undefined.
std::size_t IdIndex::home(std::int32_t id) const
{
    // Fibonacci hashing: consecutive IDs spread evenly over the table.
    return std::size_t((std::uint64_t(std::uint32_t(id)) * 0x9E3779B97F4A7C15ull) >> m_shift);
}

std::size_t IdIndex::find(std::int32_t id) const
{
    if (m_slots.empty())
        return npos;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = home(id);; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.value == 0)
            return npos;
        if (slot.id == id)
            return i;
    }
}

void IdIndex::rehash(std::size_t capacity)
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(capacity, Slot{});
    m_shift = 64 - std::countr_zero(capacity);
    const std::size_t mask = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.value == 0)
            continue;
        std::size_t i = home(slot.id);
        // The old table held each ID once, so looking for an empty slot is enough.
        while (m_slots[i].value != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

void IdIndex::reserve(std::size_t count)
{
    std::size_t capacity = std::max(m_slots.size(), MinCapacity);
    // 16 slots take 12 IDs; a count of 13 (52 > 48) doubles them to 32.
    while (!fits(count, capacity))
        capacity *= 2;
    if (capacity != m_slots.size())
        rehash(capacity);
}

void IdIndex::clear()
{
    std::fill(m_slots.begin(), m_slots.end(), Slot{});
    m_used = 0;
    m_lists.clear();
    m_freeLists.clear();
}

int IdIndex::newList(int a, int b)
{
    std::vector<int> numbers{std::min(a, b), std::max(a, b)};
    if (m_freeLists.empty()) {
        m_lists.push_back(std::move(numbers));
        return int(m_lists.size()) - 1;
    }
    const int list = m_freeLists.back();
    m_freeLists.pop_back();
    m_lists[std::size_t(list)] = std::move(numbers);
    return list;
}

void IdIndex::freeList(int list)
{
    m_lists[std::size_t(list)] = {};
    m_freeLists.push_back(list);
}

void IdIndex::insert(std::int32_t id, int n)
{
    // An empty table fails this test too, so the first insert allocates it.
    if (!fits(m_used + 1, m_slots.size()))
        reserve(m_used + 1);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = home(id);
    while (m_slots[i].value != 0 && m_slots[i].id != id)
        i = (i + 1) & mask;
    Slot& slot = m_slots[i];
    if (slot.value == 0) {
        slot = {id, n};
        ++m_used;
    } else if (slot.value > 0) {
        // List 0 is stored as -1, list 1 as -2, which leaves 0 free to mean an empty slot.
        if (slot.value != n)
            slot.value = -(newList(slot.value, n) + 1);
    } else {
        std::vector<int>& numbers = m_lists[std::size_t(-slot.value - 1)];
        const auto at = std::lower_bound(numbers.begin(), numbers.end(), n);
        if (at == numbers.end() || *at != n)
            numbers.insert(at, n);
    }
}

void IdIndex::eraseSlot(std::size_t i)
{
    // Backward shift: later slots of the probe run move up so that no run has a hole.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t j = (i + 1) & mask; m_slots[j].value != 0; j = (j + 1) & mask) {
        const std::size_t from = home(m_slots[j].id);
        // An entry may move only if its home is not past the hole. With 16 slots, hole 15 and j =
        // 1, the hole is 2 steps back: an entry with home 14 (3 steps) moves, one with home 0 (1
        // step) stays, since find() would start after slot 15 and miss it.
        if (((j - from) & mask) >= ((j - i) & mask)) {
            m_slots[i] = m_slots[j];
            i = j;
        }
    }
    m_slots[i] = Slot{};
    --m_used;
}

void IdIndex::erase(std::int32_t id, int n)
{
    const std::size_t i = find(id);
    if (i == npos)
        return;
    Slot& slot = m_slots[i];
    if (slot.value > 0) {
        if (slot.value == n)
            eraseSlot(i);
        return;
    }
    const int list = -slot.value - 1;
    std::vector<int>& numbers = m_lists[std::size_t(list)];
    const auto at = std::lower_bound(numbers.begin(), numbers.end(), n);
    if (at == numbers.end() || *at != n)
        return;
    numbers.erase(at);
    // Lists start with two numbers and dissolve at one, so first() can take front() unchecked.
    if (numbers.size() == 1) {
        slot.value = numbers.front();
        freeList(list);
    }
}

int IdIndex::first(std::int32_t id) const
{
    const std::size_t i = find(id);
    if (i == npos)
        return 0;
    const Slot& slot = m_slots[i];
    return slot.value > 0 ? slot.value : m_lists[std::size_t(-slot.value - 1)].front();
}

} // namespace gis
