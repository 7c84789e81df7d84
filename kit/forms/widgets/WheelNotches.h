#pragma once
// Turns wheel deltas into whole notches of 120: fine-resolution wheels and touchpads deliver
// small steps, which are accumulated until they make a notch.
namespace forms {

class WheelNotches {
public:
    static constexpr int notch = 120;

    // Adds a delta and returns the whole notches it completes (signed); the rest is kept.
    int add(int delta)
    {
        m_rest += delta;
        const int notches = m_rest / notch;
        m_rest -= notches * notch;
        return notches;
    }
    int rest() const { return m_rest; }
    void reset() { m_rest = 0; }

private:
    int m_rest = 0;
};

} // namespace forms
