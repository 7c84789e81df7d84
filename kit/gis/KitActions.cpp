/*
 * Turns mouse and key events on a view into selection, zooming, panning and edits of the selected
 * records. The multi-step actions remember earlier presses in member state, redraw a preview from
 * it as the pointer moves, and commit on the last press or release, then finish. Edits are made on
 * clones: painting draws the changed clones, while committing hands them to the layer under the
 * same record number. Esc ends the cancellable actions without committing.
 */
#include "kit/gis/KitActions.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include <QPainter>
#include <cmath>

namespace gis {

namespace {

// A press and a release this many pixels apart (or more) make a drag.
constexpr double DragThresholdPx = 3;

bool isEscape(int key) { return key == Qt::Key_Escape; }

// Each axis is tested on its own, not the straight distance: (2, 2) pixels is still a click, while
// (3, 0) is a drag.
bool movedAway(const QPointF& a, const QPointF& b)
{
    return std::abs(a.x() - b.x()) >= DragThresholdPx || std::abs(a.y() - b.y()) >= DragThresholdPx;
}

// Calls f(layer, recNo, entity) for every live selected record of the view.
template <class F>
void forEachSelected(const DrawBox& view, F&& f)
{
    const Map* map = view.map();
    if (!map)
        return;
    // A selection entry is a layer name and a record number, resolved anew here. Entries whose
    // layer is not found, or whose record is deleted, out of range or could not be decoded, are
    // skipped.
    for (const MapHit& hit : view.selection())
        if (Layer* layer = map->layerByName(hit.layerName))
            if (const Entity* e = layer->entityAt(hit.recNo))
                f(*layer, hit.recNo, *e);
}

// Every live selected record of the view is replaced by its copy changed by change(copy);
// then the map's views repaint.
template <class F>
void replaceSelected(DrawBox& view, F&& change)
{
    forEachSelected(view, [&](Layer& layer, int recNo, const Entity& e) {
        // The change goes to a clone because e is the layer's own entity, borrowed and const.
        // replace() destroys it, so e must not be used after that call.
        std::unique_ptr<Entity> changed = e.clone();
        change(*changed);
        layer.replace(recNo, *changed);
    });
    // Layer::replace() notifies no map, so the repaint is asked for here, once for the whole
    // selection.
    view.map()->repaintViews();
}

// Draws every live selected record of the view as a rubber shape, as change(copy) leaves it.
template <class F>
void drawSelectedRubber(DrawBox& view, QPainter& painter, F&& change)
{
    forEachSelected(view, [&](Layer&, int, const Entity& e) {
        std::unique_ptr<Entity> changed = e.clone();
        change(*changed);
        view.drawRubberShape(painter, *changed);
    });
}

} // namespace

// ---------------------------------------------------------------- default pointer

void DefaultAction::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPointF&, const Point& mapPoint)
{
    DrawBox* v = view();
    if (button != Qt::LeftButton || !v || !cmdLine().selectOnClick)
        return;
    const std::optional<MapHit> hit = v->pickAt(mapPoint, DrawBox::DefaultAperture);
    // Without Shift a click on empty space still clears the selection; with Shift the earlier
    // selection stays and a hit is added to it.
    if (!(modifiers & Qt::ShiftModifier))
        v->clearSelection();
    if (hit)
        v->addToSelection(hit->layerName, hit->recNo);
}

void DefaultAction::keyPress(int key, Qt::KeyboardModifiers)
{
    if (isEscape(key) && cmdLine().clearSelectionOnEsc)
        if (DrawBox* v = view())
            v->clearSelection();
}

void CancellableAction::keyPress(int key, Qt::KeyboardModifiers)
{
    if (isEscape(key))
        finish();
}

// ---------------------------------------------------------------- zoom in / out

ZoomInOutAction::ZoomInOutAction(CmdLine& cmdLine, bool zoomIn) : CancellableAction(cmdLine), m_zoomIn(zoomIn)
{
    setCursor(Qt::CrossCursor);
}

void ZoomInOutAction::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, const QPointF&, const Point& mapPoint)
{
    DrawBox* v = view();
    if (button != Qt::LeftButton || !v)
        return;
    const Box r = v->visibleRect();
    if (r.isEmpty())
        return;
    // The factor applies to the full width to give the new half width. For a view 100 wide,
    // zooming in gives 25 on each side (50 in all), zooming out 100 on each side (200 in all).
    const double f = m_zoomIn ? 0.25 : 1.0;   // half sizes: halved or doubled
    const double hw = r.width() * f, hh = r.height() * f;
    v->setView(mapPoint.x - hw, mapPoint.y - hh, mapPoint.x + hw, mapPoint.y + hh);
}

// ---------------------------------------------------------------- zoom window

ZoomWindowAction::ZoomWindowAction(CmdLine& cmdLine) : CancellableAction(cmdLine) { setCursor(Qt::CrossCursor); }

void ZoomWindowAction::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, const QPointF& pixel, const Point&)
{
    if (button != Qt::LeftButton || !view())
        return;
    // A second press completes the window at once; the release that follows it finds m_hasFirst
    // false and does nothing.
    if (m_hasFirst) {
        complete(pixel);
        return;
    }
    m_hasFirst = true;
    m_first = m_pointer = pixel;
    m_dragged = false;
    view()->refresh();
}

void ZoomWindowAction::mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers, const QPointF& pixel, const Point&)
{
    if (!m_hasFirst || !view())
        return;
    m_pointer = pixel;
    // Once set, the flag stays until the next first corner, so a drag that comes back near its
    // start still ends on release.
    if ((buttons & Qt::LeftButton) && movedAway(pixel, m_first))
        m_dragged = true;
    view()->refresh();
}

void ZoomWindowAction::mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, const QPointF& pixel, const Point&)
{
    // A release close to the first corner, such as 2 pixels away, leaves the action waiting for a
    // second click. The distance is tested again here in case no move event came before the
    // release.
    if (button == Qt::LeftButton && m_hasFirst && (m_dragged || movedAway(pixel, m_first)))
        complete(pixel);
}

void ZoomWindowAction::complete(const QPointF& pixel)
{
    DrawBox* v = view();
    // Both corners are kept in pixels and must be converted before setView() changes the mapping
    // between pixels and map.
    const Point a = v->toMap(m_first), b = v->toMap(pixel);
    m_hasFirst = false;
    v->setView(Box(a, b));
    finish();
}

void ZoomWindowAction::paint(QPainter& painter)
{
    if (!m_hasFirst || !view())
        return;
    painter.setBrush(Qt::NoBrush);
    // Width 0 makes a cosmetic pen, one pixel wide whatever the painter's scale. The rectangle is
    // normalized because the pointer may lie above or left of the first corner.
    painter.setPen(QPen(toQColor(view()->rubberBandColour()), 0));
    painter.drawRect(QRectF(m_first, m_pointer).normalized());
}

// ---------------------------------------------------------------- hand scroll

HandScrollAction::HandScrollAction(CmdLine& cmdLine) : CancellableAction(cmdLine) { setCursor(Qt::OpenHandCursor); }

// Esc can end the action in mid-drag; the pan offset begun by the press is then closed here,
// without a panBy().
HandScrollAction::~HandScrollAction()
{
    if (m_dragging)
        if (DrawBox* v = view())
            v->endPanOffset();
}

void HandScrollAction::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, const QPointF& pixel, const Point&)
{
    if (button != Qt::LeftButton || !view())
        return;
    m_dragging = true;
    m_origin = pixel;
    view()->beginPanOffset();
}

void HandScrollAction::mouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, const QPointF& pixel, const Point&)
{
    // The offset is the whole distance from the press, not the step since the last move, so missed
    // move events do no harm.
    if (m_dragging && view())
        view()->setPanOffset(pixel.x() - m_origin.x(), pixel.y() - m_origin.y());
}

void HandScrollAction::mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, const QPointF& pixel, const Point&)
{
    DrawBox* v = view();
    if (button != Qt::LeftButton || !m_dragging || !v)
        return;
    m_dragging = false;
    // The temporary offset ends before the real pan, so the two are not in force together.
    // Dragging 10 pixels right moves the view 10 pixels' worth of map to the left, which makes the
    // content follow the pointer.
    v->endPanOffset();
    const double dx = pixel.x() - m_origin.x(), dy = pixel.y() - m_origin.y();
    // Screen y grows downward, map y upward.
    if (dx != 0 || dy != 0)
        v->panBy(-v->pixelsToMap(dx), v->pixelsToMap(dy));
}

// ---------------------------------------------------------------- move

MoveAction::MoveAction(CmdLine& cmdLine) : CancellableAction(cmdLine) {}

void MoveAction::started()
{
    if (!view() || view()->isSelectionEmpty())
        finish();
}

void MoveAction::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, const QPointF& pixel, const Point& mapPoint)
{
    if (button != Qt::LeftButton || !view())
        return;
    if (m_hasBase) {
        complete(cmdLine().snapPoint(mapPoint, m_base));
        return;
    }
    // Later points are snapped with this base as reference. m_basePixel keeps the unsnapped
    // pointer position, so snapping cannot pass for a drag.
    m_base = m_pointer = cmdLine().snapPoint(mapPoint);
    m_basePixel = pixel;
    m_hasBase = true;
    m_leftBase = false;
    view()->refresh();
}

void MoveAction::mouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, const QPointF& pixel, const Point& mapPoint)
{
    if (!m_hasBase || !view())
        return;
    m_pointer = cmdLine().snapPoint(mapPoint, m_base);
    // Like the zoom window's flag, this one is not reset when the pointer returns, so
    // press-drag-release and click-click both work.
    if (movedAway(pixel, m_basePixel))
        m_leftBase = true;
    view()->refresh();
}

void MoveAction::mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, const QPointF& pixel, const Point& mapPoint)
{
    if (button == Qt::LeftButton && m_hasBase && (m_leftBase || movedAway(pixel, m_basePixel)))
        complete(cmdLine().snapPoint(mapPoint, m_base));
}

void MoveAction::complete(const Point& end)
{
    const double dx = end.x - m_base.x, dy = end.y - m_base.y;
    m_hasBase = false;
    DrawBox* v = view();
    // A zero move replaces nothing, which keeps the layers from being marked as modified.
    if (v && (dx != 0 || dy != 0))
        replaceSelected(*v, [&](Entity& e) { e.move(dx, dy); });
    finish();
}

void MoveAction::paint(QPainter& painter)
{
    DrawBox* v = view();
    if (!m_hasBase || !v)
        return;
    // Each repaint starts from the unmoved records and applies the full distance, so the preview
    // matches what complete() would store.
    drawSelectedRubber(*v, painter, [&](Entity& e) { e.move(m_pointer.x - m_base.x, m_pointer.y - m_base.y); });
}

// ---------------------------------------------------------------- rotate

RotateAction::RotateAction(CmdLine& cmdLine) : CancellableAction(cmdLine) {}

void RotateAction::started()
{
    if (!view() || view()->isSelectionEmpty())
        finish();
}

// Direction from the pivot to p in radians, within -pi to pi. m_points must already hold the
// pivot; a p equal to the pivot gives 0.
double RotateAction::angleTo(const Point& p) const
{
    return std::atan2(p.y - m_points[0].y, p.x - m_points[0].x);
}

void RotateAction::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, const QPointF&, const Point& mapPoint)
{
    DrawBox* v = view();
    if (button != Qt::LeftButton || !v)
        return;
    const Point p = m_points.empty() ? cmdLine().snapPoint(mapPoint) : cmdLine().snapPoint(mapPoint, m_points[0]);
    m_pointer = p;
    // The first two presses store the pivot and the start direction; the third falls through and
    // is not stored.
    if (m_points.size() < 2) {
        m_points.push_back(p);
        v->refresh();
        return;
    }
    // The difference is not normalized: from 170 to -170 degrees it is -340, which leaves the
    // entity where a turn of +20 would.
    const double angle = angleTo(p) - angleTo(m_points[1]);
    // The pivot is copied because m_points is emptied before the rotation uses it.
    const Point pivot = m_points[0];
    m_points.clear();
    if (angle != 0)
        replaceSelected(*v, [&](Entity& e) { e.rotate(pivot, angle); });
    finish();
}

void RotateAction::mouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, const QPointF&, const Point& mapPoint)
{
    if (m_points.empty() || !view())
        return;
    m_pointer = cmdLine().snapPoint(mapPoint, m_points[0]);
    view()->refresh();
}

void RotateAction::paint(QPainter& painter)
{
    DrawBox* v = view();
    if (m_points.empty() || !v)
        return;
    // The line from pivot to pointer shows from the first press on; the turned entities need the
    // start direction too, so they wait for the second.
    v->drawRubberShape(painter, Polyline(Vector{m_points[0], m_pointer}));
    if (m_points.size() < 2)
        return;
    const double angle = angleTo(m_pointer) - angleTo(m_points[1]);
    drawSelectedRubber(*v, painter, [&](Entity& e) { e.rotate(m_points[0], angle); });
}

} // namespace gis
