/*
 * Runs a form modally on a nested event loop and spreads its minimising to the application's
 * windows. showModal waits in the loop; setModalResult stores the answer and closes the form, and
 * the hide that follows, or the destructor, ends the loop.
 */
#include "kit/forms/widgets/AppForm.h"

#include "kit/forms/widgets/Windows.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWindowStateChangeEvent>

namespace forms {

AppForm::AppForm(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags) {}

AppForm::~AppForm()
{
    if (m_loop)
        m_loop->exit();
}

ModalResult AppForm::showModal()
{
    m_result = ModalResult::None;
    const Qt::WindowModality previous = windowModality();
    setWindowModality(Qt::ApplicationModal);
    show();
    QPointer<AppForm> self(this);
    QEventLoop loop;
    m_loop = &loop;
    // A form hidden again during show() sent its hide event before m_loop was set, so entering the
    // loop would wait for an exit that has already passed.
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    // The form may have been deleted while the loop ran; no member may be touched then.
    if (!self)
        return ModalResult::Cancel;
    m_loop = nullptr;
    setWindowModality(previous);
    if (m_result == ModalResult::None)
        m_result = ModalResult::Cancel;
    return m_result;
}

void AppForm::setModalResult(ModalResult result)
{
    m_result = result;
    if (result != ModalResult::None)
        close();
}

void AppForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Qt has no "before minimise" hook: the form's own minimise is seen here and spread.
    if (event->type() != QEvent::WindowStateChange || !m_minimizeApplication || m_minimizing)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (isMinimized() && !(change->oldState() & Qt::WindowMinimized)) {
        // Guards against re-entry from state changes that minimising the windows brings back to
        // this form.
        m_minimizing = true;
        minimizeAllWindows();
        m_minimizing = false;
    }
}

void AppForm::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    // A spontaneous hide (the window manager minimising) leaves the widget visible.
    if (m_loop && !isVisible())
        m_loop->exit();
}

} // namespace forms
