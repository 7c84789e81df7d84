/*
 * Converts between a live window and a stored state with its restored rectangle. Reading takes the
 * normal geometry of a minimised or maximised window; applying first returns the window to the
 * normal state, then sets the rectangle, then the final state. Both sides treat right and bottom
 * as exclusive edges.
 */
#include "kit/forms/widgets/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace forms {

namespace {

// The prefix test also matches variants such as "wayland-egl".
bool positionsUnknown()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QSize screenSize(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(800, 600);
}

} // namespace

WindowPlacement readPlacement(const QWidget& window)
{
    WindowPlacement placement;
    if (window.isMinimized())
        placement.state = WindowPlacement::State::Minimized;
    else if (window.isMaximized())
        placement.state = WindowPlacement::State::Maximized;
    QRect rect = window.geometry();
    if (placement.state != WindowPlacement::State::Normal && window.normalGeometry().isValid())
        rect = window.normalGeometry();
    // Moves the rectangle without changing its size.
    if (positionsUnknown())
        rect.moveTopLeft(QPoint(0, 0));
    placement.top = rect.top();
    placement.left = rect.left();
    // Not QRect::bottom(), which is one less. Top 100 and height 400 store 500, and applyPlacement
    // gets 500 - 100 = 400 back.
    placement.bottom = rect.top() + rect.height();
    placement.right = rect.left() + rect.width();
    return placement;
}

void applyPlacement(QWidget& window, const WindowPlacement& placement)
{
    // Keeps the remaining state bits, such as the active one.
    const Qt::WindowStates kept = window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized
                                                             | Qt::WindowFullScreen);
    switch (placement.state) {
    case WindowPlacement::State::Maximized:
        // The state is cleared before the geometry is set, so that the rectangle becomes the one
        // the window restores to.
        window.setWindowState(kept);
        window.setGeometry(QRect(QPoint(0, 0), screenSize(window)));
        window.setWindowState(kept | Qt::WindowMaximized);
        return;
    case WindowPlacement::State::Minimized:
    case WindowPlacement::State::Normal:
        window.setWindowState(kept);
        window.setGeometry(placement.left, placement.top, placement.right - placement.left,
                           placement.bottom - placement.top);
        if (placement.state == WindowPlacement::State::Minimized)
            window.setWindowState(kept | Qt::WindowMinimized);
        return;
    }
}

} // namespace forms
