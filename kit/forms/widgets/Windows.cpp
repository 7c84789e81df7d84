/*
 * Applies one change to the application's top-level windows, passing over popups, tooltips, splash
 * screens and the desktop, and turns a single window into an owned tool window.
 */
#include "kit/forms/widgets/Windows.h"

#include <QApplication>
#include <QWidget>

namespace forms {

namespace {

bool isApplicationWindow(const QWidget* widget)
{
    if (!widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

} // namespace

void minimizeAllWindows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (isApplicationWindow(window) && window->isVisible() && !window->isMinimized())
            window->setWindowState((window->windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
}

// Hidden windows are included, so one shown later already has the new state.
void setAllWindowsEnabled(bool enabled, QWidget* except)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (window != except && isApplicationWindow(window))
            window->setEnabled(enabled);
}

void makeStayOnTopToolWindow(QWidget* window, QWidget* owner)
{
    // Read first, because setParent hides the window even if it was visible; without the show()
    // below it would vanish.
    const bool wasVisible = window->isVisible();
    window->setParent(owner, Qt::Tool | Qt::WindowStaysOnTopHint);
    if (wasVisible)
        window->show();
}

} // namespace forms
