#pragma once
// The program's own map actions, plugged into a map view's command line like the kit's:
// an add-entity action that reports every change of the entity being drawn, the measuring
// tool of the main map, and panning by dragging with the right mouse button.
#include "kit/gis/AddEntityAction.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Geometry.h"
#include "kit/gis/Vector.h"
#include <QPointF>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class TKvMeasureAction;

// Where a measuring action shows its values and offers the next point by distance and
// azimuth (the measuring window).
class IKvMeasureResultView {
public:
    virtual ~IKvMeasureResultView() = default;
    // A negative value leaves its field as it was.
    virtual void ShowMeasureResult(double LastLength, double Perimeter, double Area) = 0;
    // The next-point step of the window now leads to this action.
    virtual void BindNextPoint(TKvMeasureAction* Action) = 0;
    // Called by a dying action: the step no longer leads to it.
    virtual void UnbindNextPoint(TKvMeasureAction* Action) = 0;
};

class TKvAddEntityAction : public gis::AddEntityAction {
public:
    TKvAddEntityAction(gis::CmdLine& CmdLine, std::unique_ptr<gis::VectorEntity> Entity);

    // Receives the entity's points after every change.
    std::function<void(const gis::Vector& Points)> OnChange;

    virtual void Changed();
    virtual void UpdateResults() = 0;
    // Deletes point Index of the entity; another index is cancelled silently.
    virtual void DeletePoint(int Index) = 0;

    // Esc first takes away the entity's last point, then the kit's handling runs.
    void keyPress(int key, Qt::KeyboardModifiers modifiers) override;
};

class TKvMeasureAction : public TKvAddEntityAction {
public:
    // Results: the window that shows the values; none shows nothing.
    TKvMeasureAction(gis::CmdLine& CmdLine, IKvMeasureResultView* Results);
    ~TKvMeasureAction() override;
    QString className() const override { return QStringLiteral("TKvMeasureAction"); }

    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPointF& pixel,
        const gis::Point& mapPoint) override;
    void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPointF& pixel,
        const gis::Point& mapPoint) override;

    // Area of the polygon through the placed points, length of the open line through them,
    // distance from the last placed point to the moving point; all -1 without an entity.
    void UpdateResults() override;
    void DeletePoint(int Index) override;

    // Places the next point at Distance from the last placed point along the directional
    // angle Degrees, Minutes, Seconds (clockwise from north); nothing before the first point.
    void AddNextPoint(double Distance, int Degrees, int Minutes, int Seconds);

private:
    IKvMeasureResultView* m_results;
};

// The measured values of a line's points: area of the closed polygon (unsigned, 0 below three
// points) and length of the open line.
double KvMeasureArea(const gis::Vector& Points);
double KvMeasureLength(const gis::Vector& Points);
// The point at Distance from From along the directional angle (degrees, minutes, seconds
// clockwise from north); x east, y north.
gis::Point KvPointByAzimuth(const gis::Point& From, double Distance, int Degrees, int Minutes, int Seconds);

// Right-button panning: pushed over the current action when the right button goes down on a
// map view and handed that press; the picture follows the pointer and the view moves when
// the button is released, which ends the action.
class TKvAutoHandScrollAction : public gis::Action {
public:
    explicit TKvAutoHandScrollAction(gis::CmdLine& CmdLine);
    ~TKvAutoHandScrollAction() override;
    QString className() const override { return QStringLiteral("TKvAutoHandScrollAction"); }

    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPointF& pixel,
        const gis::Point& mapPoint) override;
    void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPointF& pixel,
        const gis::Point& mapPoint) override;
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPointF& pixel,
        const gis::Point& mapPoint) override;
    void keyPress(int key, Qt::KeyboardModifiers modifiers) override;

    bool Dragging() const { return m_dragging; }

private:
    // Ends the shifted picture and gives the view its repainting back.
    void releaseView();

    QPointF m_origin;
    QPointF m_last;
    bool m_dragging = false;
    QPointer<gis::DrawBox> m_view;   // the command line's view when the action was made
    bool m_suspended = false;        // this action holds the view's repainting
    gis::Map* m_map = nullptr;       // the view's map, whose wait-cursor setting is saved
    bool m_savedWaitCursor = true;
};

// A right-button press starts panning on top of the current action, unless that action pans
// or zooms to a window itself: an auto hand-scroll action takes the press and is pushed as
// "AutoScroll" with the command text "SCROLL". True when it was pushed.
bool KvStartRightButtonPan(gis::CmdLine& CmdLine, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers,
    const QPointF& Pixel, const gis::Point& MapPoint);

// The zoom a wheel step asks for: (zoom in, percent), none for a step of 0. The step's sign
// is reversed unless InvertMouseWheel is set; the percent is at most 90.
std::optional<std::pair<bool, int>> KvWheelZoom(int Delta, bool InvertMouseWheel);
// Zooms View by a wheel step about its centre (a failed zoom leaves it as it was); false for
// a step of 0, which is left to the platform.
bool KvZoomByWheel(gis::DrawBox& View, int Delta, bool InvertMouseWheel);
