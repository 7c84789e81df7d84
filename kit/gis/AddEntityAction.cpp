/*
 * Builds an entity point by point from mouse and key events. The entity's own vector holds the
 * m_placed fixed points, followed by at most one moving point that mouse moves overwrite. Placing,
 * taking back and finishing each trim the vector first, so the moving point never counts as
 * placed. After the handover m_entity is null and the event methods do nothing, except that Esc
 * still finishes the action.
 */
#include "kit/gis/AddEntityAction.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"

namespace gis {

AddEntityAction::AddEntityAction(CmdLine& cmdLine, std::unique_ptr<VectorEntity> entity)
    : Action(cmdLine), m_entity(std::move(entity))
{
    if (m_entity) {
        m_entity->points().clear();
        m_entity->parts().clear();
    }
}

int AddEntityAction::minimumPoints() const { return m_entity && m_entity->isClosed() ? 3 : 2; }

Point AddEntityAction::placingPoint(const Point& raw) const
{
    // Without a launcher snapping stays on. Later points also pass the last placed point to the
    // snap; callers make sure m_entity is set.
    if (m_launcher && !m_launcher->objectSnap)
        return raw;
    if (m_placed > 0)
        return cmdLine().snapPoint(raw, m_entity->points()[m_placed - 1]);
    return cmdLine().snapPoint(raw);
}

void AddEntityAction::placePoint(const Point& mapPoint)
{
    if (!m_entity)
        return;
    Vector& points = m_entity->points();
    // With 2 placed and 1 moving point, the vector shrinks from 3 to 2 and grows to 3 with the new
    // point, so m_placed becomes 3.
    while (points.count() > m_placed)
        points.removeLast();
    points.append(mapPoint);
    m_placed = points.count();
    if (DrawBox* v = view())
        v->refresh();
}

void AddEntityAction::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, const QPointF&, const Point& mapPoint)
{
    if (button == Qt::LeftButton && m_entity)
        placePoint(placingPoint(mapPoint));
}

void AddEntityAction::mouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, const QPointF&, const Point& mapPoint)
{
    if (!m_entity || m_placed == 0)
        return;
    Vector& points = m_entity->points();
    const Point p = placingPoint(mapPoint);
    // The moving point sits at index m_placed: overwritten if present, appended on the first move
    // after a placement.
    if (points.count() > m_placed)
        points.set(m_placed, p);
    else
        points.append(p);
    if (DrawBox* v = view())
        v->refresh();
}

void AddEntityAction::keyPress(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_entity && m_placed >= minimumPoints())
            finishEntity();
        return;
    }
    if (key != Qt::Key_Escape)
        return;
    if (!m_entity || m_placed == 0) {
        finish();
        return;
    }
    // One placed point fewer and no moving point, counting what a subclass already took
    // away in this key press.
    Vector& points = m_entity->points();
    // With 3 placed and 1 moving point, keep is min(4, 2) = 2, so two points go. If a subclass
    // already cut the vector to 1, keep is 1 and nothing more is removed.
    const int keep = std::min(points.count(), m_placed - 1);
    while (points.count() > keep)
        points.removeLast();
    m_placed = keep;
    if (DrawBox* v = view())
        v->refresh();
}

void AddEntityAction::finishEntity()
{
    if (!m_entity)
        return;
    Vector& points = m_entity->points();
    while (points.count() > m_placed)
        points.removeLast();
    m_entity->updateExtent();
    // Moved into a base-class pointer, which the handler may take over or reset. If it stays set
    // but there is no map or current layer, the entity is destroyed on return.
    std::unique_ptr<Entity> entity = std::move(m_entity);
    if (m_launcher && m_launcher->onTrackedEntity)
        m_launcher->onTrackedEntity(id(), entity);
    if (entity)
        if (Map* m = map(); m && m->currentLayer()) {
            m->currentLayer()->add(*entity);
            m->repaintViews();
        }
    finish();
}

void AddEntityAction::paint(QPainter& painter)
{
    DrawBox* v = view();
    if (!v || !m_entity || m_entity->points().count() < 2)
        return;
    // A closed entity with two points has no area yet, so it is shown as an open line.
    if (m_entity->isClosed() && m_entity->points().count() < 3)
        v->drawRubberShape(painter, Polyline(m_entity->points()));
    else
        v->drawTemporary(painter, *m_entity);
}

} // namespace gis
