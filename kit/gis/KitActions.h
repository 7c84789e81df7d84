#pragma once
// The kit's own map actions, started by the command line's commands, and its default pointer.
#include "kit/gis/Action.h"
#include <vector>

namespace gis {

// The pointer at the bottom of every command line: selects on click when the command
// line's selectOnClick is on, clears the selection on Esc when clearSelectionOnEsc is on.
class DefaultAction : public Action {
public:
    using Action::Action;
    QString className() const override { return QStringLiteral("TDefaultAction"); }
    void mouseDown(Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const Point&) override;
    void keyPress(int key, Qt::KeyboardModifiers) override;
};

// A kit action that Esc ends.
class CancellableAction : public Action {
public:
    using Action::Action;
    void keyPress(int key, Qt::KeyboardModifiers) override;
};

// "ZOOMIN" / "ZOOMOUT": each left click zooms by 2 in or out, centred on the click.
class ZoomInOutAction : public CancellableAction {
public:
    ZoomInOutAction(CmdLine& cmdLine, bool zoomIn);
    QString className() const override { return QStringLiteral("TZoomInOutAction"); }
    void mouseDown(Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const Point&) override;

private:
    bool m_zoomIn;
};

// "ZOOMWIN": a press gives the first corner, a second click (or the release after a drag)
// the second; the view zooms to the rectangle and the action ends.
class ZoomWindowAction : public CancellableAction {
public:
    explicit ZoomWindowAction(CmdLine& cmdLine);
    QString className() const override { return QStringLiteral("TZoomWindowAction"); }
    void mouseDown(Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const Point&) override;
    void mouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, const QPointF&, const Point&) override;
    void mouseUp(Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const Point&) override;
    void paint(QPainter& painter) override;

private:
    void complete(const QPointF& pixel);

    bool m_hasFirst = false;
    QPointF m_first;
    QPointF m_pointer;
    bool m_dragged = false;
};

// "SCROLL": left-dragging pans the view (one history entry per release).
class HandScrollAction : public CancellableAction {
public:
    explicit HandScrollAction(CmdLine& cmdLine);
    QString className() const override { return QStringLiteral("THandScrollAction"); }
    void mouseDown(Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const Point&) override;
    void mouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, const QPointF&, const Point&) override;
    void mouseUp(Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const Point&) override;
    ~HandScrollAction() override;

private:
    bool m_dragging = false;
    QPointF m_origin;
};

// "MOVE": the first left press is the base point, the next press (or the release after the
// pointer left the base) the end point; every selected record is replaced by its copy
// moved by (end - base). An empty selection ends it at once; Esc cancels.
class MoveAction : public CancellableAction {
public:
    explicit MoveAction(CmdLine& cmdLine);
    QString className() const override { return QStringLiteral("TMoveAction"); }
    void started() override;
    void mouseDown(Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const Point&) override;
    void mouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, const QPointF&, const Point&) override;
    void mouseUp(Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const Point&) override;
    void paint(QPainter& painter) override;

private:
    void complete(const Point& end);

    bool m_hasBase = false;
    Point m_base;
    QPointF m_basePixel;
    Point m_pointer;
    bool m_leftBase = false;
};

// "ROTATE": press 1 is the pivot, press 2 the start direction, press 3 the end direction;
// the selected records turn counter-clockwise by the angle between. Esc cancels.
class RotateAction : public CancellableAction {
public:
    explicit RotateAction(CmdLine& cmdLine);
    QString className() const override { return QStringLiteral("TRotateAction"); }
    void started() override;
    void mouseDown(Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const Point&) override;
    void mouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, const QPointF&, const Point&) override;
    void paint(QPainter& painter) override;

private:
    double angleTo(const Point& p) const;

    std::vector<Point> m_points;   // pivot, start direction
    Point m_pointer;
};

} // namespace gis
