#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/KitActions.h"
#include <QMetaObject>
#include <QPainter>
#include <algorithm>

namespace gis {

namespace {

// Counts a running event or change, so actions that end meanwhile are dropped only after it.
class DispatchGuard {
public:
    explicit DispatchGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DispatchGuard() { --m_depth; }
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;

private:
    int& m_depth;
};

} // namespace

CmdLine::CmdLine(QObject* parent) : QObject(parent), m_default(std::make_unique<DefaultAction>(*this))
{
    // The default action does not pass through startAction(), so its state flags are set by hand
    // and its started() is not called here.
    m_default->m_onStack = true;
    m_default->m_started = true;
}

CmdLine::~CmdLine()
{
    m_destroying = true;
    onUnknownCommand = nullptr;
    while (!m_stack.empty()) {
        std::unique_ptr<Action> a = std::move(m_stack.back());
        m_stack.pop_back();
        a->m_onStack = false;
        a.reset();
    }
    m_ended.clear();
    m_default.reset();
    if (m_active && m_cursorSaved)
        m_active->setCursor(m_savedCursor);
    for (DrawBox* v : m_views)
        v->m_cmdLine = nullptr;
}

// ---------------------------------------------------------------- views

void CmdLine::addView(DrawBox* view)
{
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    // A view belongs to one command line at a time, so it leaves the former one before joining
    // this one.
    if (view->m_cmdLine && view->m_cmdLine != this)
        view->m_cmdLine->removeView(view);
    m_views.push_back(view);
    view->m_cmdLine = this;
    if (!m_active)
        m_active = view;
}

void CmdLine::removeView(DrawBox* view)
{
    const auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    if (view == m_active) {
        // The actions end while their view is still active and listed, so cleanup code can still
        // reach it.
        clear();
        // clear() already restores the cursor unless the default action has one of its own; this
        // covers that case.
        if (m_cursorSaved) {
            view->setCursor(m_savedCursor);
            m_cursorSaved = false;
        }
    }
    // Searched again because clear() runs onAfterCommand, which may have changed the list and
    // invalidated the first iterator.
    m_views.erase(std::find(m_views.begin(), m_views.end(), view));
    view->m_cmdLine = nullptr;
    if (view == m_active) {
        m_active = m_views.empty() ? nullptr : m_views.front();
        applyCursor();
    }
}

void CmdLine::clearViews()
{
    while (!m_views.empty())
        removeView(m_views.back());
}

void CmdLine::setActiveView(DrawBox* view)
{
    if (!view || view == m_active)
        return;
    // Keeps the rule that the active view is one of the listed views; a view already listed is
    // left where it is.
    addView(view);
    if (m_active) {
        clear();
        if (m_cursorSaved) {
            m_active->setCursor(m_savedCursor);
            m_cursorSaved = false;
        }
    }
    m_active = view;
    applyCursor();
}

// ---------------------------------------------------------------- actions

void CmdLine::setDefaultAction(std::unique_ptr<Action> action)
{
    if (!action)
        action = std::make_unique<DefaultAction>(*this);
    action->m_onStack = true;
    action->m_started = true;
    action->m_finished = false;
    std::unique_ptr<Action> old = std::move(m_default);
    m_default = std::move(action);
    if (old) {
        old->m_onStack = false;
        // The old default action may be the very code that called this, so it is parked rather
        // than destroyed.
        m_ended.push_back(std::move(old));
    }
    stackChanged();
    if (m_dispatching == 0)
        collectGarbage();
}

Action* CmdLine::currentAction() const { return m_stack.empty() ? m_default.get() : m_stack.back().get(); }

QString CmdLine::currentActionId() const
{
    const Action* a = currentAction();
    return a ? a->id() : QString();
}

QString CmdLine::currentActionClassName() const
{
    const Action* a = currentAction();
    return a ? a->className() : QString();
}

void CmdLine::doCommand(const QString& command, const QString& actionId)
{
    const QString name = command.trimmed().toUpper();
    std::unique_ptr<Action> action;
    if (name == u"ZOOMIN")
        action = std::make_unique<ZoomInOutAction>(*this, true);
    else if (name == u"ZOOMOUT")
        action = std::make_unique<ZoomInOutAction>(*this, false);
    else if (name == u"ZOOMWIN")
        action = std::make_unique<ZoomWindowAction>(*this);
    else if (name == u"SCROLL")
        action = std::make_unique<HandScrollAction>(*this);
    else if (name == u"MOVE")
        action = std::make_unique<MoveAction>(*this);
    else if (name == u"ROTATE")
        action = std::make_unique<RotateAction>(*this);
    // Unknown text returns before clear(), so it leaves the running actions alone. Matching
    // ignores case and outer blanks: " zoomin " counts as ZOOMIN.
    if (!action) {
        bool processed = false;
        if (onUnknownCommand)
            onUnknownCommand(command, actionId, processed);
        return;
    }
    clear();
    startAction(std::move(action), actionId, command);
}

void CmdLine::push(std::unique_ptr<Action> action, const QString& id, const QString& caption)
{
    if (action)
        startAction(std::move(action), id, caption);
}

void CmdLine::pushAfterClear(std::unique_ptr<Action> action, const QString& id, const QString& caption)
{
    // Runs even when the action is null, so such a call still ends everything above the default
    // action.
    clear();
    push(std::move(action), id, caption);
}

void CmdLine::startAction(std::unique_ptr<Action> action, const QString& id, const QString& command)
{
    Action* a = action.get();
    a->m_id = id;
    a->m_command = command;
    // A caption the action has set for itself wins over the command text.
    if (a->m_caption.isEmpty())
        a->m_caption = command;
    a->m_onStack = true;
    // Pushed before started() runs, so the action is already the current one there. Running it
    // through dispatch() lets an action finish inside its own started().
    m_stack.push_back(std::move(action));
    stackChanged();
    dispatch([&] {
        if (!a->m_started && !a->m_finished) {
            a->m_started = true;
            a->started();
        }
    });
}

void CmdLine::clear()
{
    {
        // The raised count keeps ended actions alive while onAfterCommand handlers run. An action
        // that a handler pushes during the loop is ended by the loop too.
        DispatchGuard guard(m_dispatching);
        while (!m_stack.empty()) {
            std::unique_ptr<Action> a = std::move(m_stack.back());
            m_stack.pop_back();
            a->m_finished = true;
            endAction(std::move(a));
        }
        stackChanged();
    }
    if (m_dispatching == 0)
        collectGarbage();
}

void CmdLine::endAction(std::unique_ptr<Action> action)
{
    action->m_onStack = false;
    const QString command = action->m_command;
    m_ended.push_back(std::move(action));
    if (!m_destroying)
        emit afterCommand(command);
}

// Removes finished actions wherever they are in the stack, lowest first. With A finished, B
// running and C finished, A ends, then C, and B stays. The search restarts after each one because
// the after-command handler may change the stack.
void CmdLine::popFinished()
{
    bool changed = false;
    for (;;) {
        const auto it = std::find_if(m_stack.begin(), m_stack.end(), [](const auto& a) { return a->m_finished; });
        if (it == m_stack.end())
            break;
        std::unique_ptr<Action> a = std::move(*it);
        m_stack.erase(it);
        changed = true;
        // Cursor and view are updated before the handler runs, so it meets a consistent state; the
        // call after the loop covers what handlers changed.
        stackChanged();
        endAction(std::move(a));
    }
    if (changed)
        stackChanged();
}

void CmdLine::actionFinished(Action& action)
{
    if (&action == m_default.get()) {
        action.m_finished = false;   // the default action never ends
        return;
    }
    if (!action.m_onStack || m_dispatching > 0)
        return;   // dropped when the running event returns
    {
        DispatchGuard guard(m_dispatching);
        popFinished();
    }
    // The action may still be running the code that finished it.
    scheduleCollect();
}

// Only the outermost call cleans up. If mouseDown() pushes an action, the nested dispatch sees a
// count of 1 on its way out and returns, and the outer one pops and destroys after mouseDown() has
// returned.
template <class F>
void CmdLine::dispatch(F&& f)
{
    {
        DispatchGuard guard(m_dispatching);
        f();
    }
    if (m_dispatching > 0)
        return;
    {
        // Guarded again so that commands started by after-command handlers do not pop or destroy
        // in the middle of this pass.
        DispatchGuard guard(m_dispatching);
        popFinished();
    }
    collectGarbage();
}

void CmdLine::collectGarbage()
{
    std::vector<std::unique_ptr<Action>> ended;
    // Swapped into a local list, so a destructor that ends further actions does not touch the list
    // being cleared.
    ended.swap(m_ended);
    ended.clear();
}

void CmdLine::scheduleCollect()
{
    if (m_collectScheduled)
        return;
    m_collectScheduled = true;
    // At most one call is queued at a time. Passing this as context makes Qt drop the call if the
    // command line is destroyed first. If an event is running when it arrives, as in a nested
    // event loop, it queues itself again.
    QMetaObject::invokeMethod(this, [this] {
        m_collectScheduled = false;
        if (m_dispatching == 0)
            collectGarbage();
        else
            scheduleCollect();
    }, Qt::QueuedConnection);
}

void CmdLine::stackChanged()
{
    applyCursor();
    if (m_active)
        m_active->refresh();
}

void CmdLine::applyCursor()
{
    if (!m_active)
        return;
    const Action* top = currentAction();
    if (top && top->cursor()) {
        // The view's own cursor is saved once, when the first action cursor replaces it. Moving
        // from one action cursor to another must not overwrite it.
        if (!m_cursorSaved) {
            m_savedCursor = m_active->cursor();
            m_cursorSaved = true;
        }
        m_active->setCursor(*top->cursor());
    } else if (m_cursorSaved) {
        m_active->setCursor(m_savedCursor);
        m_cursorSaved = false;
    }
}

// ---------------------------------------------------------------- events

void CmdLine::feedMouseDown(Qt::MouseButton button, const Point& mapPoint, Qt::KeyboardModifiers modifiers)
{
    if (m_active)
        deliverMouseDown(*m_active, button, modifiers, m_active->toPixel(mapPoint), mapPoint);
}

void CmdLine::feedMouseUp(Qt::MouseButton button, const Point& mapPoint, Qt::KeyboardModifiers modifiers)
{
    if (m_active)
        deliverMouseUp(*m_active, button, modifiers, m_active->toPixel(mapPoint), mapPoint);
}

void CmdLine::deliverMouseDown(DrawBox& view, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPointF& pixel,
    const Point& mapPoint)
{
    // Events from views other than the active one do not reach the actions.
    if (&view != m_active)
        return;
    dispatch([&] {
        if (Action* a = currentAction(); a && !a->isFinished())
            a->mouseDown(button, modifiers, pixel, mapPoint);
    });
}

void CmdLine::deliverMouseMove(DrawBox& view, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPointF& pixel,
    const Point& mapPoint)
{
    if (&view != m_active)
        return;
    dispatch([&] {
        if (Action* a = currentAction(); a && !a->isFinished())
            a->mouseMove(buttons, modifiers, pixel, mapPoint);
    });
}

void CmdLine::deliverMouseUp(DrawBox& view, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPointF& pixel,
    const Point& mapPoint)
{
    if (&view != m_active)
        return;
    dispatch([&] {
        if (Action* a = currentAction(); a && !a->isFinished())
            a->mouseUp(button, modifiers, pixel, mapPoint);
    });
}

void CmdLine::deliverKeyPress(DrawBox& view, int key, Qt::KeyboardModifiers modifiers)
{
    if (&view != m_active)
        return;
    dispatch([&] {
        if (Action* a = currentAction(); a && !a->isFinished())
            a->keyPress(key, modifiers);
    });
}

void CmdLine::deliverPaint(DrawBox& view, QPainter& painter)
{
    if (&view != m_active)
        return;
    Action* a = currentAction();
    if (!a || a->isFinished())
        return;
    // Uses the bare guard instead of dispatch(), so no action is popped and no after-command
    // handler runs inside a paint event.
    DispatchGuard guard(m_dispatching);
    painter.save();
    a->paint(painter);
    painter.restore();
}

// ---------------------------------------------------------------- snaps

Point CmdLine::snapPoint(const Point& raw, const std::optional<Point>& reference) const
{
    if (!m_active || !m_active->map())
        return raw;
    // The aperture is fixed on screen, so its map size follows the zoom: 8 pixels at 0.5 map units
    // per pixel are 4 units.
    const double tolerance = m_active->pixelsToMap(SnapAperturePx);
    return findSnapPoint(*m_active->map(), snaps.effectiveMode(), raw, tolerance, reference).value_or(raw);
}

} // namespace gis
