// The decoration editor's pointer, keys and selection: adding a text at a click, picking that
// steps through overlapping entities, dragging a selected text, right-button panning and the
// wheel.
#include "reports/uKvLotDecoratorEditor.h"
#include "app/uKvConsts.h"
#include "app/uKvModuleSettings.h"
#include "map/uKvEzActions.h"
#include "reports/uKvLotDecorator.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/CursorRegistry.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include "kit/gis/TextEntity.h"
#include <utility>

namespace {

// Holds the view's repaints while a handler runs, then repaints it once.
class HeldRepaint {
public:
    explicit HeldRepaint(gis::DrawBox& View) : m_view(View) { m_view.suspendRepaint(); }
    ~HeldRepaint()
    {
        m_view.repaint();
        m_view.resumeRepaint(true);
    }
    HeldRepaint(const HeldRepaint&) = delete;
    HeldRepaint& operator=(const HeldRepaint&) = delete;

private:
    gis::DrawBox& m_view;
};

// The editor's own selecting, on while it lasts.
class SelectingScope {
public:
    explicit SelectingScope(bool& Flag) : m_flag(Flag) { m_flag = true; }
    ~SelectingScope() { m_flag = false; }
    SelectingScope(const SelectingScope&) = delete;
    SelectingScope& operator=(const SelectingScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

void TKvLotDecoratorEditor::SetMouseMode(int Mode)
{
    m_mouseMode = Mode;
    if (Mode == mmAddingText) {
        CmdLine->clear();
        DrawBox->setCursor(forms::CursorRegistry::cursor(crKvText));
    } else {
        DrawBox->setCursor(Qt::ArrowCursor);
    }
}

void TKvLotDecoratorEditor::DrawBoxMouseDown2D(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers,
    const QPointF& Pixel, const gis::Point& MapPoint)
{
    const HeldRepaint held(*DrawBox);
    m_pressAddedText = false;
    if (Button == Qt::LeftButton && m_mouseMode == mmAddingText) {
        SetMouseMode(mmNone);
        m_pressAddedText = true;
        AddTextAt(MapPoint);
    } else if (Button == Qt::LeftButton) {
        PressPoint = MapPoint;
        SetMouseMode(mmNone);
    } else {
        KvStartRightButtonPan(*CmdLine, Button, Modifiers, Pixel, MapPoint);
    }
}

void TKvLotDecoratorEditor::AddTextAt(const gis::Point& MapPoint)
{
    if (!Decorator)
        return;
    gis::Map* map = DrawBox->map();
    gis::Layer* layer = map ? map->currentLayer() : nullptr;
    if (!layer)
        layer = &Decorator->TargetLayer();
    const int recNo = layer->add(gis::TrueTypeText(MapPoint, TKvBaseLotDecorator::LabelHeight, 0, NewTextCaption));
    DrawBox->clearSelection();
    {
        const SelectingScope selecting(Selecting);
        DrawBox->addToSelection(layer->name(), recNo);
    }
    Decorator->DoCommand(dcAddUserText);
}

void TKvLotDecoratorEditor::DrawBoxMouseMove2D(Qt::MouseButtons Buttons, const gis::Point&)
{
    if (SelectedText < 0 || m_mouseMode == mmMoving || !(Buttons & Qt::LeftButton))
        return;
    // A command of the command line (panning, a zoom window) keeps its drag.
    if (CmdLine->depth() > 0)
        return;
    const gis::Map* map = DrawBox->map();
    const gis::Layer* layer = map ? map->layerByName(SelectedTextLayer) : nullptr;
    if (!layer || !layer->isLive(SelectedText) || !IsPainted(SelectedTextLayer, SelectedText))
        return;
    SetMouseMode(mmMoving);
    CmdLine->doCommand(QStringLiteral("MOVE"));
    CmdLine->feedMouseDown(Qt::LeftButton, PressPoint);
}

void TKvLotDecoratorEditor::DrawBoxMouseUp2D(Qt::MouseButton Button, const gis::Point& MapPoint)
{
    if (m_mouseMode == mmMoving) {
        SetMouseMode(mmNone);
        CmdLine->feedMouseUp(Button, MapPoint);
        return;
    }
    // The release of the click that placed a text keeps that text selected (the text editor
    // that opened on the press usually takes the release itself).
    if (std::exchange(m_pressAddedText, false))
        return;
    // A command of the command line takes the clicks itself (a move's base point, a zoom).
    if (CmdLine->depth() > 0)
        return;
    PickAt(MapPoint);
}

bool TKvLotDecoratorEditor::IsPainted(const QString& LayerName, int RecNo) const
{
    gis::Map* map = DrawBox->map();
    const gis::Layer* layer = map ? map->layerByName(LayerName) : nullptr;
    if (!layer || !map->beforePaintEntity)
        return false;
    const std::unique_ptr<gis::Entity> entity = layer->loadEntity(RecNo);
    if (!entity)
        return false;
    gis::EntityList extras;
    return map->beforePaintEntity(LayerName, RecNo, *entity, extras);
}

void TKvLotDecoratorEditor::PickAt(const gis::Point& MapPoint)
{
    std::vector<gis::DrawBox::Hit> hits;
    DrawBox->pickAt(MapPoint, gis::DrawBox::DefaultAperture, QString(), &hits);
    if (hits.empty()) {
        DrawBox->clearSelection();
        DrawBox->repaint();
        return;
    }
    // The entry after the selected one, so that repeated clicks step through the entities
    // and wrap around.
    std::size_t candidate = 0;
    if (hits.size() > 1 && !DrawBox->isSelectionEmpty()) {
        const int selected = DrawBox->selectionCount() == 1 ? DrawBox->selection().front().recNo : -1;
        for (std::size_t i = 0; i < hits.size(); ++i)
            if (hits[i].recNo == selected) {
                candidate = i + 1 < hits.size() ? i + 1 : 0;
                break;
            }
    }
    DrawBox->clearSelection();
    {
        const SelectingScope selecting(Selecting);
        const QString layerName = hits[candidate].layerName;
        for (std::size_t i = candidate; i < hits.size(); ++i)
            if (DrawBox->addToSelection(layerName, hits[i].recNo))
                break;
    }
    DrawBox->repaint();
}

void TKvLotDecoratorEditor::DrawBoxBeforeSelect(bool& CanSelect) const { CanSelect = CanSelect && Selecting; }

void TKvLotDecoratorEditor::DrawBoxAfterSelect(const QString& LayerName, int RecNo)
{
    gis::Map* map = DrawBox->map();
    gis::Layer* layer = map ? map->layerByName(LayerName) : nullptr;
    if (!layer || !layer->isLive(RecNo))
        return;
    layer->goToRecord(RecNo);
    if (layer->recordKind(RecNo) == gis::Kind::TrueTypeText) {
        SelectedText = RecNo;
        SelectedTextLayer = LayerName;
    } else {
        DrawBoxAfterUnSelect();
    }
}

void TKvLotDecoratorEditor::DrawBoxAfterUnSelect()
{
    SelectedText = -1;
    SelectedTextLayer.clear();
}

void TKvLotDecoratorEditor::CmdLineAfterCommand(const QString& Command)
{
    if (Command == QLatin1String("MOVE") && Decorator)
        Decorator->DoCommand(dcStoreMoved);
}

void TKvLotDecoratorEditor::DrawBoxKeyPress(int Key)
{
    if ((Key != Qt::Key_Return && Key != Qt::Key_Enter) || m_mouseMode != mmNone)
        return;
    acEdit->runUpdate();
    if (acEdit->isEnabled() && Decorator)
        Decorator->DoCommand(dcEditText);
}

bool TKvLotDecoratorEditor::DrawBoxMouseWheel(int Delta) { return KvZoomByWheel(*DrawBox, Delta, InvertMouseWheel); }
