#pragma once
// Base of every map action (the kit's own and the program's): a tool that receives the
// mouse, key and paint events of the command line's active view while it is the current
// action of that command line. An action ends by finish(), after which the command line
// returns to the action below it (at last the default action).
#include "kit/gis/Geometry.h"
#include <QCursor>
#include <QPointF>
#include <QString>
#include <optional>

class QPainter;

namespace gis {

class CmdLine;
class DrawBox;
class Map;

class Action {
public:
    explicit Action(CmdLine& cmdLine);
    virtual ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    // The class name the program compares as text ("TZoomWindowAction", ...).
    virtual QString className() const { return QStringLiteral("TEzAction"); }

    // Events of the active view. Pixels are logical pixels of the view; map points are
    // its pixels through the view's transform, never snapped.
    virtual void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPointF& pixel, const Point& mapPoint) {}
    virtual void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPointF& pixel, const Point& mapPoint) {}
    virtual void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPointF& pixel, const Point& mapPoint) {}
    // key: a Qt::Key value.
    virtual void keyPress(int key, Qt::KeyboardModifiers modifiers) {}
    // Called at the end of every paint of the active view while the action is current;
    // the painter works in the view's logical pixels. What is drawn is not kept.
    virtual void paint(QPainter& painter) {}
    // Called once when the command line makes the action current for the first time.
    virtual void started() {}

    // Cursor shown over the view while the action is current; none keeps the view's own.
    const std::optional<QCursor>& cursor() const { return m_cursor; }
    void setCursor(const QCursor& cursor);
    // Prompt text.
    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    const QString& id() const { return m_id; }
    void setId(const QString& id) { m_id = id; }

    bool isFinished() const { return m_finished; }
    // Ends the action as Esc does: the command line drops it (after the running event
    // returns) and fires its after-command event.
    void finish();

    CmdLine& cmdLine() const { return m_cmdLine; }
    // The command line's active view and its map; null when there is none.
    DrawBox* view() const;
    Map* map() const;

private:
    friend class CmdLine;
    CmdLine& m_cmdLine;
    std::optional<QCursor> m_cursor;
    QString m_caption;
    QString m_id;
    QString m_command;   // the command text or push caption, for the after-command event
    bool m_finished = false;
    bool m_started = false;
    bool m_onStack = false;
};

} // namespace gis
