#pragma once
// Drives a window that a routine under test shows modally: the steps run inside its modal
// loop as soon as it is shown; a window the steps leave open is closed with Cancel, so that
// no test can hang on it.
#include "kit/forms/widgets/AppForm.h"
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

namespace lotplantest {

// The visible top-level window of class T, or null.
template <class T>
T* shownWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// Runs steps(window) once the modal window of class T is shown, while run() is inside its
// modal loop; returns whether the steps ran.
template <class T>
bool driveModal(const std::function<void()>& run, const std::function<void(T&)>& steps)
{
    bool ran = false;
    std::function<void()> poll;
    int tries = 0;
    poll = [&] {
        T* window = shownWindow<T>();
        if (!window) {
            if (++tries < 200)
                QTimer::singleShot(10, qApp, poll);
            return;
        }
        ran = true;
        steps(*window);
        if (window->isVisible()) {
            if (auto* form = qobject_cast<forms::AppForm*>(window); form && form->isRunningModal())
                form->hide();
            else
                window->hide();
        }
    };
    QTimer::singleShot(0, qApp, poll);
    run();
    return ran;
}

} // namespace lotplantest
