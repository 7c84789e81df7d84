#pragma once
// Window placement as the settings store keeps it: state and the normal (restored) rectangle.
class QWidget;

namespace forms {

struct WindowPlacement {
    enum class State { Normal, Minimized, Maximized };
    State state = State::Normal;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    bool operator==(const WindowPlacement&) const = default;
};

// Never an empty record: where the platform cannot tell positions (Wayland) the size is given
// with position 0.
WindowPlacement readPlacement(const QWidget& window);

// Maximised: the window is maximised and its normal rectangle becomes (0, 0, screen size).
// Otherwise the state is set and the rectangle applied as the normal geometry.
void applyPlacement(QWidget& window, const WindowPlacement& placement);

} // namespace forms
