#pragma once
// The command line of map views: a non-visual object holding a list of views (one of them
// active) and a stack of actions over a default action. Commands the kit knows ("ZOOMIN",
// "ZOOMOUT", "ZOOMWIN", "SCROLL", "MOVE", "ROTATE") end the running actions and start the
// kit's action; any other text goes to onUnknownCommand. Actions of the program are pushed
// on top of the current one, which resumes when they finish.
#include "kit/gis/Action.h"
#include "kit/gis/Snaps.h"
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace gis {

class DrawBox;

class CmdLine : public QObject {
    Q_OBJECT
public:
    // Snap candidates lie within this many pixels of the pointer.
    static constexpr double SnapAperturePx = 8;

    explicit CmdLine(QObject* parent = nullptr);
    ~CmdLine() override;

    // --- views ("draw-box list")
    // The first view added becomes the active one.
    void addView(DrawBox* view);
    // Removing the active view ends the actions and makes the first remaining view active.
    void removeView(DrawBox* view);
    void clearViews();
    void setActiveView(DrawBox* view);
    DrawBox* activeView() const { return m_active; }
    const std::vector<DrawBox*>& views() const { return m_views; }

    // --- actions
    // The action at the bottom of the stack; the kit's own pointer at first.
    void setDefaultAction(std::unique_ptr<Action> action);
    Action* defaultAction() const { return m_default.get(); }
    void doCommand(const QString& command, const QString& actionId = QString());
    // Puts an action on top of the current one; caption is the text the after-command event
    // reports for it.
    void push(std::unique_ptr<Action> action, const QString& id, const QString& caption);
    // Ends every running action first.
    void pushAfterClear(std::unique_ptr<Action> action, const QString& id, const QString& caption);
    // Ends every action above the default one.
    void clear();
    Action* currentAction() const;
    QString currentActionId() const;
    QString currentActionClassName() const;
    // Number of actions above the default one.
    int depth() const { return int(m_stack.size()); }

    // Synthetic press and release delivered to the current action (pixel from the map point).
    void feedMouseDown(Qt::MouseButton button, const Point& mapPoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void feedMouseUp(Qt::MouseButton button, const Point& mapPoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // --- events
    // The one handler of a command no action knows answers whether it took it.
    std::function<void(const QString& command, const QString& actionId, bool& processed)> onUnknownCommand;

    // --- settings
    // Dynamic update: panning draws the uncovered strips anew (off in every use).
    bool dynamicUpdate = false;
    // Accepted: no measure-info window and no visible command line exist.
    bool measureInfo = false;
    bool visible = false;
    // Options of the kit's default pointer.
    bool selectOnClick = false;
    bool clearSelectionOnEsc = true;

    // --- object snaps
    SnapSettings snaps;
    // The point a placing action puts at `raw` in the active view: the snap point of the
    // effective mode within SnapAperturePx, or raw itself.
    Point snapPoint(const Point& raw, const std::optional<Point>& reference = std::nullopt) const;

    // --- event delivery from the views (true when an action took it)
    void deliverMouseDown(DrawBox& view, Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const Point&);
    void deliverMouseMove(DrawBox& view, Qt::MouseButtons, Qt::KeyboardModifiers, const QPointF&, const Point&);
    void deliverMouseUp(DrawBox& view, Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const Point&);
    void deliverKeyPress(DrawBox& view, int key, Qt::KeyboardModifiers);
    void deliverPaint(DrawBox& view, QPainter& painter);

signals:
    // Once for every action started by doCommand or push*, when it finished for any
    // reason, after it left the stack; the argument is its command text or push caption.
    // Not sent while the command line is being destroyed.
    void afterCommand(const QString& command);

private:
    friend class Action;
    void startAction(std::unique_ptr<Action> action, const QString& id, const QString& command);
    // Pops finished actions from the top; actions below a running one that finished are
    // dropped when they become the top.
    void popFinished();
    void endAction(std::unique_ptr<Action> action);
    void actionFinished(Action& action);
    void stackChanged();
    void applyCursor();
    void collectGarbage();
    void scheduleCollect();
    template <class F>
    void dispatch(F&& f);

    std::vector<DrawBox*> m_views;
    DrawBox* m_active = nullptr;
    std::unique_ptr<Action> m_default;
    std::vector<std::unique_ptr<Action>> m_stack;
    std::vector<std::unique_ptr<Action>> m_ended;   // destroyed once no event runs in them
    int m_dispatching = 0;
    bool m_collectScheduled = false;
    bool m_cursorSaved = false;
    QCursor m_savedCursor;
    bool m_destroying = false;
};

} // namespace gis
