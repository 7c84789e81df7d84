#pragma once
// Helpers over all top-level windows of the application.
class QWidget;

namespace forms {

// Minimises every visible top-level window (the "minimise the whole application" command).
void minimizeAllWindows();

// Disables or enables every top-level window of the application except one (the progress
// window keeps the operator out of every other window while it is shown).
void setAllWindowsEnabled(bool enabled, QWidget* except = nullptr);

// Makes window a tool window that stays on top of its owner and goes with it.
// Window managers may ignore the stay-on-top request.
void makeStayOnTopToolWindow(QWidget* window, QWidget* owner);

} // namespace forms
