#pragma once
// The demo town's random numbers: SplitMix64, so that a seed gives the same town with every
// compiler and standard library (the standard distributions are not portable).
#include <cstdint>
#include <vector>

namespace demotown {

class TownRandom {
public:
    explicit TownRandom(std::uint64_t seed) : m_state(seed) {}
    // A generator of its own for one part of the town, independent of how much this one
    // has been used.
    TownRandom derived(std::uint64_t a, std::uint64_t b = 0) const
    {
        TownRandom r(m_seed0 ^ (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full));
        r.next();
        return r;
    }

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return double(next() >> 11) * 0x1.0p-53; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // Uniform in [lo, hi].
    int between(int lo, int hi) { return lo + int(next() % std::uint64_t(hi - lo + 1)); }
    bool chance(double p) { return unit() < p; }
    template <class T>
    const T& pick(const std::vector<T>& items) { return items[std::size_t(next() % items.size())]; }
    template <class T>
    void shuffle(std::vector<T>& items)
    {
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[std::size_t(next() % i)]);
    }

private:
    std::uint64_t m_state;
    std::uint64_t m_seed0 = m_state;
};

} // namespace demotown
