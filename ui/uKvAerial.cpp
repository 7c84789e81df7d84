#include "ui/uKvAerial.h"
#include "kit/forms/widgets/FontSubstitution.h"
#include "app/uKvModuleResource.h"
#include "kit/forms/widgets/ImageList.h"
#include "kit/forms/widgets/WindowWatchers.h"
#include "map/uKvMapColours.h"
#include <QFont>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

// ---------------------------------------------------------------- default action

TAerialDefaultAction::TAerialDefaultAction(gis::AerialView& View, gis::CmdLine& CmdLine)
    : gis::Action(CmdLine), m_view(View), m_rect(std::make_unique<gis::Rectangle>(gis::Point{0, 0}, gis::Point{0, 0}))
{
}

TAerialDefaultAction::~TAerialDefaultAction() = default;

// Moves all points from index m_corners on: with 0 the whole rectangle collapses onto Point, with
// 1 the first corner stays and the rest follows.
void TAerialDefaultAction::SetCorner(const gis::Point& Point)
{
    gis::Vector& points = m_rect->points();
    for (int i = m_corners; i < points.count(); ++i)
        points.set(i, Point);
    m_rect->updateExtent();
}

// Needs a parent view, which paint() checks beforehand. During a drag the window is shifted by the
// total movement since the press: x from 100 to 200, dragged from 150 to 170, gives 120 to 220.
gis::Box TAerialDefaultAction::markedRect() const
{
    const gis::DrawBox* parent = m_view.parentView();
    if (!m_dragging)
        return parent->visibleRect();
    const double dx = m_pointer.x - m_dragStart.x, dy = m_pointer.y - m_dragStart.y;
    return gis::Box(m_dragWindow.x1 + dx, m_dragWindow.y1 + dy, m_dragWindow.x2 + dx, m_dragWindow.y2 + dy);
}

void TAerialDefaultAction::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, const QPointF&, const gis::Point& mapPoint)
{
    gis::DrawBox* parent = m_view.parentView();
    if (!parent || button == Qt::RightButton)
        return;
    if (m_corners == 0 && parent->visibleRect().contains(mapPoint)) {
        m_dragging = true;
        m_dragStart = mapPoint;
        m_pointer = mapPoint;
        m_dragWindow = parent->visibleRect();
        return;
    }
    if (m_corners == 0) {
        SetCorner(mapPoint);
        m_corners = 1;
        // Drawing the same shape again with XOR erases it, so the points must not change until the
        // matching second call; SetCorner runs only after that.
        m_view.drawXor(RubberBandId, *m_rect);
        return;
    }
    // The second corner: the rubber band goes, the main view shows the window.
    m_view.drawXor(RubberBandId, *m_rect);
    // m_corners is still 1 here, so the first corner stays. Resetting it before this call would
    // collapse the rectangle onto one point and give the main view an empty box.
    SetCorner(mapPoint);
    m_corners = 0;
    parent->setView(m_rect->box());
    parent->setFocus();
}

void TAerialDefaultAction::mouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, const QPointF&, const gis::Point& mapPoint)
{
    const gis::DrawBox* parent = m_view.parentView();
    if (!parent)
        return;
    if (m_dragging) {
        // Only the mark in the overview follows the pointer; the main view moves once, in mouseUp.
        m_pointer = mapPoint;
        m_view.refresh();
        return;
    }
    if (m_corners == 1) {
        m_view.drawXor(RubberBandId, *m_rect);
        SetCorner(mapPoint);
        m_view.drawXor(RubberBandId, *m_rect);
        return;
    }
    // The hand shows where a press starts a drag, the cross where it sets a corner.
    setCursor(parent->visibleRect().contains(mapPoint) ? Qt::PointingHandCursor : Qt::CrossCursor);
}

void TAerialDefaultAction::mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, const QPointF&, const gis::Point& mapPoint)
{
    gis::DrawBox* parent = m_view.parentView();
    if (!parent || button == Qt::RightButton)
        return;
    if (m_dragging) {
        const double dx = mapPoint.x - m_dragStart.x, dy = mapPoint.y - m_dragStart.y;
        parent->setView(m_dragWindow.x1 + dx, m_dragWindow.y1 + dy, m_dragWindow.x2 + dx, m_dragWindow.y2 + dy);
        m_view.refresh();
    }
    m_dragging = false;
}

void TAerialDefaultAction::paint(QPainter& painter)
{
    if (!m_view.parentView() || m_view.isRepaintSuspended())
        return;
    // The first paint fits the map into the overview. The flag is set before the zoom so that a
    // paint caused by the zoom does not zoom again.
    if (!m_painted) {
        m_painted = true;
        m_view.zoomToMap();
    }
    m_view.drawViewMark(painter, markedRect());
}

// ---------------------------------------------------------------- window

TfrmAerial::TfrmAerial(QWidget* Owner) : QWidget(Owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmAerial"));
    setWindowTitle(QStringLiteral("Видовое окно"));
    setFont(forms::formFont(QStringLiteral("MS Sans Serif")));
    resize(236, 257);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(29);
    struct ButtonSpec {
        QToolButton** button;
        const char* name;
        const char* hint;
        int image;
        void (TfrmAerial::*click)();
    };
    using R = TKvResourceModule;
    const ButtonSpec buttons[] = {
        {&btnResetZoom, "btnResetZoom", "Reset zoom extension", R::imgZoomAll, &TfrmAerial::btnResetZoomClick},
        {&SpeedButton2, "SpeedButton2", "", R::imgZoomIn, &TfrmAerial::SpeedButton2Click},
        {&SpeedButton3, "SpeedButton3", "", R::imgZoomOut, &TfrmAerial::SpeedButton3Click},
        {&SpeedButton1, "SpeedButton1", "", R::imgZoomRect, &TfrmAerial::SpeedButton1Click},
        {&BtnHand, "BtnHand", "Dynamic pan", R::imgPanning, &TfrmAerial::BtnHandClick},
        {&SpeedButton4, "SpeedButton4", "", R::imgDefault, &TfrmAerial::SpeedButton4Click},
    };
    int left = 2;
    for (const ButtonSpec& spec : buttons) {
        auto* button = new QToolButton(Panel1);
        button->setObjectName(QLatin1String(spec.name));
        button->setAutoRaise(true);
        button->setToolTip(QLatin1String(spec.hint));
        if (KvResourceModule)
            button->setIcon(KvResourceModule->ImageList().icon(spec.image));
        button->setGeometry(left, 2, 25, 25);
        left += 26;
        QObject::connect(button, &QToolButton::clicked, this, [this, click = spec.click] { (this->*click)(); });
        *spec.button = button;
    }

    AerialView = new gis::AerialView(this);
    AerialView->setObjectName(QStringLiteral("AerialView"));
    AerialView->setCursor(Qt::CrossCursor);
    AerialView->showMapExtents = false;
    AerialView->showLayerExtents = false;
    AerialView->setInnerColour(KvColour::Red);
    AerialView->setOuterColour(KvColour::Blue);
    AerialView->setInverted(false);
    connect(AerialView, &gis::DrawBox::beginRepaint, this, &TfrmAerial::AerialViewBeginRepaint);
    connect(AerialView, &gis::DrawBox::endRepaint, this, &TfrmAerial::AerialViewEndRepaint, Qt::DirectConnection);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(AerialView, 1);

    CmdLineAerial = new gis::CmdLine(this);
    CmdLineAerial->setObjectName(QStringLiteral("CmdLineAerial"));
    CmdLineAerial->dynamicUpdate = false;
    CmdLineAerial->addView(AerialView);

    MoveSizeWatcher = new forms::MoveSizeWatcher(this);
    MoveSizeWatcher->onMoveSizeBegin = [this](QSize before) { EnterSizeMove(before); };
    MoveSizeWatcher->onMoveSizeEnd = [this](QSize, QSize) { ExitSizeMove(); };

    FormCreate();
}

TfrmAerial::~TfrmAerial()
{
    // The command line's actions refer to the view: they go first.
    delete CmdLineAerial;
    CmdLineAerial = nullptr;
    // Gives the map its timer callback back if the window goes away between the begin and end of a
    // repaint; otherwise m_timerMap is null and this does nothing.
    AerialViewEndRepaint();
}

void TfrmAerial::FormCreate()
{
    CmdLineAerial->setDefaultAction(std::make_unique<TAerialDefaultAction>(*AerialView, *CmdLineAerial));
}

void TfrmAerial::SetParentView(gis::DrawBox* View) { AerialView->setParentView(View); }

void TfrmAerial::AerialViewBeginRepaint()
{
    // A second begin before the end is ignored; it would save the empty callback over the real one
    // and lose it.
    gis::Map* map = AerialView->map();
    if (!map || m_timerMap)
        return;
    // The GIS's timer work waits while the overview draws.
    m_savedTimer = std::exchange(map->timerCallback, [] {});
    // Remembered so that the callback goes back to this same map even if the view has another one
    // by then.
    m_timerMap = map;
}

void TfrmAerial::AerialViewEndRepaint()
{
    if (!m_timerMap)
        return;
    m_timerMap->timerCallback = std::move(m_savedTimer);
    m_savedTimer = nullptr;
    m_timerMap = nullptr;
}

void TfrmAerial::EnterSizeMove(QSize)
{
    if (m_sizeMoveSuspended)
        return;
    AerialView->suspendRepaint();
    m_savedSize = AerialView->size();
    m_sizeMoveSuspended = true;
}

void TfrmAerial::ExitSizeMove()
{
    if (!m_sizeMoveSuspended)
        return;
    m_sizeMoveSuspended = false;
    // A mere move leaves the size equal and asks for no fresh drawing; only a changed size does.
    const bool resized = AerialView->size() != m_savedSize;
    AerialView->resumeRepaint(resized);
    if (resized)
        AerialView->repaint();
}

void TfrmAerial::command(const char* Command)
{
    // Drops whatever command is under way before the new one starts.
    CmdLineAerial->clear();
    CmdLineAerial->doCommand(QLatin1String(Command));
}

void TfrmAerial::btnResetZoomClick() { AerialView->zoomToMap(); }
void TfrmAerial::SpeedButton2Click() { command("ZOOMIN"); }
void TfrmAerial::SpeedButton3Click() { command("ZOOMOUT"); }
void TfrmAerial::SpeedButton1Click() { command("ZOOMWIN"); }
void TfrmAerial::BtnHandClick() { command("SCROLL"); }
// Starts no command after clearing, which leaves the mouse to the default action.
void TfrmAerial::SpeedButton4Click() { CmdLineAerial->clear(); }
