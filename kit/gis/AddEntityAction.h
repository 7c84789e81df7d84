#pragma once
// The add-entity action: the operator places the points of a polyline or polygon by
// clicks; a moving point follows the mouse; Enter finishes the entity when it has enough
// points, Esc takes back the last placed point or ends the action when none is placed.
// The finished entity goes to the action launcher's handler, then (when the handler leaves
// it) into the map's current layer.
#include "kit/gis/Action.h"
#include "kit/gis/PolyEntities.h"
#include <functional>
#include <memory>

namespace gis {

class ActionLauncher {
public:
    // Accepted settings; object snaps act only while objectSnap is on.
    bool objectSnap = true;
    bool accuDraw = false;
    bool cursorFrame = true;
    bool fullViewCursor = true;
    // The finished entity of an add-entity action with this launcher, under the action's
    // id; a handler that resets the pointer keeps the entity out of the map.
    std::function<void(const QString& trackId, std::unique_ptr<Entity>& entity)> onTrackedEntity;
};

class AddEntityAction : public Action {
public:
    // The entity's points are replaced by the placed ones.
    AddEntityAction(CmdLine& cmdLine, std::unique_ptr<VectorEntity> entity);
    QString className() const override { return QStringLiteral("TAddEntityAction"); }

    void mouseDown(Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const Point&) override;
    void mouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, const QPointF&, const Point&) override;
    void keyPress(int key, Qt::KeyboardModifiers) override;
    void paint(QPainter& painter) override;

    // The entity being drawn (null after it was handed over).
    VectorEntity* entity() const { return m_entity.get(); }
    // Points placed so far; right after a placement the vector holds exactly these, after
    // the next mouse move they are followed by the moving point.
    int placedCount() const { return m_placed; }
    bool hasMovingPoint() const { return m_entity && m_entity->points().count() > m_placed; }
    // Places a point as if it had been clicked (no snapping).
    void placePoint(const Point& mapPoint);
    // Points needed before Enter finishes: 2 for a polyline, 3 for a closed entity.
    int minimumPoints() const;

    ActionLauncher* launcher() const { return m_launcher; }
    void setLauncher(ActionLauncher* launcher) { m_launcher = launcher; }

protected:
    // Hands the entity over (launcher, then the current layer) and finishes.
    void finishEntity();

private:
    Point placingPoint(const Point& raw) const;

    std::unique_ptr<VectorEntity> m_entity;
    int m_placed = 0;
    ActionLauncher* m_launcher = nullptr;
};

} // namespace gis
