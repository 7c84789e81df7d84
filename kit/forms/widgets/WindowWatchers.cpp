/*
 * Three event filters, each owned by the window it serves through QObject parenting. KeyPreview
 * listens on the whole application, because keys go to the focused child and not to the form; the
 * other two listen on their window alone. MoveSizeWatcher only observes, while the others can
 * consume an event by returning true.
 */
#include "kit/forms/widgets/WindowWatchers.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>
#include <QWidget>

namespace forms {

KeyPreview::KeyPreview(QWidget* form, Handler handler)
    : QObject(form), m_form(form), m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    // qApp is null once the application object is gone.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !m_handler)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Keys in other windows, child dialogs included, are skipped. The form must itself be a
    // window, or this comparison never matches.
    if (widget->window() != m_form)
        return false;
    // A key not taken by a control travels up to its parents through the same filter; the
    // form sees it once, at the first receiver.
    QWidget* focus = QApplication::focusWidget();
    QWidget* first = focus && focus->window() == m_form ? focus : m_form;
    if (widget != first)
        return false;
    return m_handler(*static_cast<QKeyEvent*>(event));
}

MoveSizeWatcher::MoveSizeWatcher(QWidget* window, int quietMs) : QObject(window), m_window(window)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMs);
    connect(&m_quiet, &QTimer::timeout, this, &MoveSizeWatcher::finishSession);
    window->installEventFilter(this);
}

void MoveSizeWatcher::finishSession()
{
    if (!m_inSession)
        return;
    // Stops the timer for an early call. The flag is cleared before the callback, so a nested call
    // returns at once and a resize made there can open a new session.
    m_quiet.stop();
    m_inSession = false;
    if (onMoveSizeEnd)
        onMoveSizeEnd(m_before, m_window->size());
}

bool MoveSizeWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || !m_window->isVisible())
        return false;
    if (event->type() != QEvent::Move && event->type() != QEvent::Resize)
        return false;
    if (!m_inSession) {
        m_inSession = true;
        // The widget already has its new size when a resize event arrives, so the former one comes
        // from the event. It may be invalid on a first resize, hence the fallback below.
        m_before = event->type() == QEvent::Resize ? static_cast<QResizeEvent*>(event)->oldSize()
                                                   : m_window->size();
        if (!m_before.isValid())
            m_before = m_window->size();
        if (onMoveSizeBegin)
            onMoveSizeBegin(m_before);
    }
    // Restarts the wait: with 300 ms, events at 0, 200 and 400 ms end the session at 700 ms.
    m_quiet.start();
    return false;
}

FileDropTarget::FileDropTarget(QWidget* window, Handler handler)
    : QObject(window), m_handler(std::move(handler))
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

namespace {

// Drops URLs that are not local files: two files and a web link give two paths. Null data gives an
// empty list, which leaves the event to the window.
QStringList localFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

} // namespace

bool FileDropTarget::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Drag enter and drag move events both derive from QDropEvent, so one cast serves both.
        auto* drag = static_cast<QDropEvent*>(event);
        if (localFiles(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = localFiles(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->acceptProposedAction();
        if (m_handler)
            m_handler(paths);
        return true;
    }
    default:
        return false;
    }
}

} // namespace forms
