#pragma once
// The overview window "Видовое окно": the whole map small, with the part the main view shows
// marked as a rectangle. Dragging the rectangle moves the main view; two clicks elsewhere
// zoom the main view to the window between them; the buttons zoom and pan the overview.
#include "kit/gis/BoxEntities.h"
#include "kit/gis/EzViewNames.h"
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>

class QToolButton;

namespace forms {
class MoveSizeWatcher;
}

// The overview's default action: drags the main view's rectangle or picks a zoom window for
// the main view, and marks the main view's rectangle after every paint.
class TAerialDefaultAction : public gis::Action {
public:
    // The overlay id of the rubber band of a zoom window.
    static constexpr int RubberBandId = 1;

    TAerialDefaultAction(gis::AerialView& View, gis::CmdLine& CmdLine);
    ~TAerialDefaultAction() override;
    QString className() const override { return QStringLiteral("TAerialDefaultAction"); }

    // Point number (corners picked) of the rubber band and every later point become Point.
    void SetCorner(const gis::Point& Point);
    int CornersPicked() const { return m_corners; }
    bool Dragging() const { return m_dragging; }
    const gis::Rectangle& RubberBand() const { return *m_rect; }

    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPointF& pixel,
        const gis::Point& mapPoint) override;
    void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPointF& pixel,
        const gis::Point& mapPoint) override;
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPointF& pixel,
        const gis::Point& mapPoint) override;
    void paint(QPainter& painter) override;

private:
    // The main view's rectangle as the overview marks it now.
    gis::Box markedRect() const;

    gis::AerialView& m_view;
    std::unique_ptr<gis::Rectangle> m_rect;
    int m_corners = 0;
    bool m_dragging = false;
    gis::Point m_dragStart;
    gis::Point m_pointer;          // the map point under the mouse during a drag
    gis::Box m_dragWindow;         // the main view's rectangle when the drag started
    bool m_painted = false;
};

class TfrmAerial : public QWidget {
public:
    // Owner: the window the overview stays on top of and goes with (the main window); it is
    // the Qt parent, so it frees the overview unless that was freed before.
    explicit TfrmAerial(QWidget* Owner = nullptr);
    ~TfrmAerial() override;

    gis::AerialView* AerialView = nullptr;
    QWidget* Panel1 = nullptr;
    QToolButton* btnResetZoom = nullptr;
    QToolButton* SpeedButton2 = nullptr;   // "ZOOMIN"
    QToolButton* SpeedButton3 = nullptr;   // "ZOOMOUT"
    QToolButton* SpeedButton1 = nullptr;   // "ZOOMWIN"
    QToolButton* BtnHand = nullptr;        // "SCROLL"
    QToolButton* SpeedButton4 = nullptr;   // back to the default action
    gis::CmdLine* CmdLineAerial = nullptr;
    forms::MoveSizeWatcher* MoveSizeWatcher = nullptr;

    // The main view whose rectangle the overview marks and moves; the overview shows its map.
    void SetParentView(gis::DrawBox* View);

    void btnResetZoomClick();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton1Click();
    void BtnHandClick();
    void SpeedButton4Click();

private:
    void FormCreate();
    void AerialViewBeginRepaint();
    void AerialViewEndRepaint();
    void EnterSizeMove(QSize Before);
    void ExitSizeMove();
    void command(const char* Command);

    QSize m_savedSize;
    bool m_sizeMoveSuspended = false;
    std::function<void()> m_savedTimer;
    gis::Map* m_timerMap = nullptr;   // the map whose timer callback is held during a repaint
};
