#include "map/uKvEzActions.h"
#include "kit/forms/core/Errors.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include <QCursor>
#include <cmath>
#include <numbers>

// ---------------------------------------------------------------- measured values

double KvMeasureArea(const gis::Vector& Points)
{
    const int n = Points.count();
    if (n < 3)
        return 0;
    // Shoelace sum: the modulo closes the ring back to point 0. The square (0,0), (10,0), (10,10),
    // (0,10) gives 0 + 100 + 100 + 0 = 200, so area 100; the opposite direction gives -200, hence
    // the absolute value.
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const gis::Point& a = Points[i];
        const gis::Point& b = Points[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

double KvMeasureLength(const gis::Vector& Points)
{
    double length = 0;
    for (int i = 1; i < Points.count(); ++i)
        length += std::hypot(Points[i].x - Points[i - 1].x, Points[i].y - Points[i - 1].y);
    return length;
}

gis::Point KvPointByAzimuth(const gis::Point& From, double Distance, int Degrees, int Minutes, int Seconds)
{
    // A directional angle clockwise from north turned into a mathematical angle from east.
    const double theta = (90.0 - Degrees - Minutes / 60.0 - Seconds / 3600.0) * std::numbers::pi / 180.0;
    // Distance 100 at 90 degrees gives theta 0 and so a point 100 further east; at 0 degrees theta
    // is 90 degrees and the point lies due north.
    return {From.x + Distance * std::cos(theta), From.y + Distance * std::sin(theta)};
}

// ---------------------------------------------------------------- add-entity action

TKvAddEntityAction::TKvAddEntityAction(gis::CmdLine& CmdLine, std::unique_ptr<gis::VectorEntity> Entity)
    : gis::AddEntityAction(CmdLine, std::move(Entity))
{
}

void TKvAddEntityAction::Changed()
{
    if (OnChange && entity())
        OnChange(entity()->points());
}

void TKvAddEntityAction::keyPress(int key, Qt::KeyboardModifiers modifiers)
{
    const bool escape = key == Qt::Key_Escape;
    // Only an existing point is taken away, so Esc before the first click still ends the tool.
    if (escape && entity() && entity()->points().count() > 0)
        DeletePoint(entity()->points().count() - 1);
    gis::AddEntityAction::keyPress(key, modifiers);
    // The kit took back a placed point as well: the listeners get the points as they are now.
    if (escape && entity() && !isFinished()) {
        Changed();
        UpdateResults();
    }
}

// ---------------------------------------------------------------- measuring

TKvMeasureAction::TKvMeasureAction(gis::CmdLine& CmdLine, IKvMeasureResultView* Results)
    : TKvAddEntityAction(CmdLine, std::make_unique<gis::Polyline>()), m_results(Results)
{
}

TKvMeasureAction::~TKvMeasureAction()
{
    if (m_results)
        m_results->UnbindNextPoint(this);
}

void TKvMeasureAction::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPointF& pixel,
    const gis::Point& mapPoint)
{
    TKvAddEntityAction::mouseDown(button, modifiers, pixel, mapPoint);
    Changed();
    UpdateResults();
}

void TKvMeasureAction::mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPointF& pixel,
    const gis::Point& mapPoint)
{
    TKvAddEntityAction::mouseMove(buttons, modifiers, pixel, mapPoint);
    UpdateResults();
}

void TKvMeasureAction::DeletePoint(int Index)
{
    gis::VectorEntity* e = entity();
    // The removal below relies on this call not returning, since e may be null here.
    if (!e || Index < 0 || Index >= e->points().count())
        forms::abortSilently(QStringLiteral("Неверный индекс точки!"));
    e->points().remove(Index);
    Changed();
    if (gis::DrawBox* v = view())
        v->refresh();
}

void TKvMeasureAction::UpdateResults()
{
    double lastLength = -1, perimeter = -1, area = -1;
    if (const gis::VectorEntity* e = entity()) {
        const gis::Vector& all = e->points();
        // The clamp keeps the indexes below valid when points were removed and the placed count is
        // still the larger one. With (0,0) and (10,0) placed and the pointer at (13,4), the
        // perimeter is 10, the area 0 and the last length 5.
        const int placed = std::min(placedCount(), all.count());
        const gis::Vector points = all.mid(0, placed);
        area = KvMeasureArea(points);
        perimeter = KvMeasureLength(points);
        lastLength = 0;
        if (placed > 0 && all.count() > placed)
            lastLength = std::hypot(all[placed].x - all[placed - 1].x, all[placed].y - all[placed - 1].y);
    }
    if (m_results) {
        m_results->ShowMeasureResult(lastLength, perimeter, area);
        m_results->BindNextPoint(this);
    }
    if (gis::DrawBox* v = view())
        v->refresh();
}

void TKvMeasureAction::AddNextPoint(double Distance, int Degrees, int Minutes, int Seconds)
{
    const gis::VectorEntity* e = entity();
    // The kit keeps no moving point right after a click, so the placed points decide.
    if (!e || placedCount() < 1 || e->points().count() < placedCount())
        return;
    const gis::Point from = e->points()[placedCount() - 1];
    placePoint(KvPointByAzimuth(from, Distance, Degrees, Minutes, Seconds));
    Changed();
    UpdateResults();
    if (gis::DrawBox* v = view())
        v->refresh();
}

// ---------------------------------------------------------------- right-button panning

TKvAutoHandScrollAction::TKvAutoHandScrollAction(gis::CmdLine& CmdLine) : gis::Action(CmdLine)
{
    setCursor(QCursor(Qt::ArrowCursor));
    setCaption(QStringLiteral("Press Pick button and move the mouse to pan"));
    m_view = CmdLine.activeView();
    m_map = m_view ? m_view->map() : nullptr;
    // The wait cursor stays off for the whole life of the action, until the destructor puts the
    // saved setting back.
    if (m_map) {
        m_savedWaitCursor = m_map->showWaitCursor;
        m_map->showWaitCursor = false;
    }
}

TKvAutoHandScrollAction::~TKvAutoHandScrollAction()
{
    releaseView();
    if (m_map)
        m_map->showWaitCursor = m_savedWaitCursor;
}

void TKvAutoHandScrollAction::releaseView()
{
    // The flag lets button release, key press and destructor all call this, with only the first
    // call having an effect. m_view turns null by itself once the view is destroyed.
    if (m_suspended && m_view) {
        m_view->endPanOffset();
        m_view->resumeRepaint(true);
    }
    m_suspended = false;
}

void TKvAutoHandScrollAction::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, const QPointF& pixel,
    const gis::Point&)
{
    if (button != Qt::RightButton)
        return;
    m_origin = pixel;
    m_last = pixel;
    m_dragging = true;
    // A second right press during a drag restarts the origin but must not suspend repainting
    // twice, as it is resumed once.
    if (m_view && !m_suspended) {
        // The picture drawn so far moves with the pointer; the map is drawn anew at the end.
        m_view->suspendRepaint();
        m_view->beginPanOffset();
        m_suspended = true;
    }
}

void TKvAutoHandScrollAction::mouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, const QPointF& pixel, const gis::Point&)
{
    if (!m_dragging || !m_view)
        return;
    // A trembling press does not pan.
    const int threshold = m_view->logicalDpiX() / 30;
    // At 96 dpi the threshold is 96 / 30 = 3 pixels in integer division. It counts from the last
    // accepted position, so slow movement adds up until it is taken.
    if (std::abs(pixel.x() - m_last.x()) < threshold && std::abs(pixel.y() - m_last.y()) < threshold)
        return;
    const QPointF offset = pixel - m_origin;
    m_view->setPanOffset(offset.x(), offset.y());
    m_last = pixel;
}

void TKvAutoHandScrollAction::mouseUp(Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const gis::Point&)
{
    m_dragging = false;
    // m_last is used instead of the release position, so the map moves by exactly the shift last
    // shown. Dragging 10 pixels right and 20 down passes minus 10 and plus 20 pixels' worth of map
    // units.
    const QPointF offset = m_last - m_origin;
    if (m_view && !offset.isNull()) {
        // Screen y grows downwards, map y upwards.
        m_view->panBy(-m_view->pixelsToMap(offset.x()), m_view->pixelsToMap(offset.y()));
    }
    releaseView();
    if (m_view)
        m_view->repaint();
    finish();
}

void TKvAutoHandScrollAction::keyPress(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return;
    // No panBy here: these keys drop the shifted picture and the map stays where it was.
    releaseView();
    finish();
}

bool KvStartRightButtonPan(gis::CmdLine& CmdLine, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers,
    const QPointF& Pixel, const gis::Point& MapPoint)
{
    if (Button != Qt::RightButton)
        return false;
    const QString current = CmdLine.currentActionClassName();
    for (const char* panning : {"THandScrollAction", "TZoomWindowAction", "TPanningAction", "TKvAutoHandScrollAction"})
        if (current == QLatin1String(panning))
            return false;
    // The drag starts at this press.
    auto scroll = std::make_unique<TKvAutoHandScrollAction>(CmdLine);
    scroll->mouseDown(Button, Modifiers, Pixel, MapPoint);
    CmdLine.push(std::move(scroll), QStringLiteral("AutoScroll"), QStringLiteral("SCROLL"));
    return true;
}

std::optional<std::pair<bool, int>> KvWheelZoom(int Delta, bool InvertMouseWheel)
{
    if (Delta == 0)
        return std::nullopt;
    if (!InvertMouseWheel)
        Delta = -Delta;
    return std::pair<bool, int>(Delta > 0, std::min(std::abs(Delta), 90));
}

bool KvZoomByWheel(gis::DrawBox& View, int Delta, bool InvertMouseWheel)
{
    const std::optional<std::pair<bool, int>> zoom = KvWheelZoom(Delta, InvertMouseWheel);
    if (!zoom)
        return false;
    try {
        if (zoom->first)
            View.zoomIn(zoom->second);
        else
            View.zoomOut(zoom->second);
    } catch (const std::exception&) {
        // A failed wheel zoom leaves the view as it was.
    }
    return true;
}
