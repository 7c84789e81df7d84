// The main window's side of the selection: the map's mouse, the tree's change events and
// context menu, the locate commands, the paint hook and the lot hints; picking, the tree and
// the property list run in the selection presenter, which reaches the window through the seam
// below.
#include "data/uKvModuleLots.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/PopupMenu.h"
#include "kit/forms/widgets/ValueListEditor.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Map.h"
#include "map/uKvEzActions.h"
#include "map/uKvEzScene.h"
#include "map/uKvLayerNames.h"
#include "ui/uKvGISView.h"
#include <QToolButton>
#include <QTreeWidget>

namespace {

bool isOneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (name == QLatin1String(candidate))
            return true;
    return false;
}

} // namespace

// The window's controls as the selection presenter sees them.
class TKvGISView::TSelectionWindow final : public TKvSelectionWindow {
public:
    explicit TSelectionWindow(TKvGISView& View) : m_view(View) {}
    gis::Map* SelectedMap() override { return m_view.m_gis; }
    gis::DrawBox& MapView() override { return *m_view.MainView; }
    TKvEzScene& LotsScene() override { return *m_view.m_lotsScene; }
    TKvEzScene& BlocksScene() override { return *m_view.m_blocksScene; }
    QTreeWidget& Tree() override { return *m_view.TreeView; }
    forms::ValueListEditor& Properties() override { return *m_view.ListEditor; }
    TKvDataSet& Points() override { return *m_view.PointSet; }
    TKvPointSetController& PointRows() override { return *m_view.PointSetController; }
    QString CurrentLayerName() const override { return m_view.CurrentLayerName(); }
    void EnablePrint(bool On) override { m_view.tbPrint->setEnabled(On); }
    void LocateLot() override { m_view.acLocateLotExecute(); }
    void LocateBlock() override { m_view.acLocateCadastralBlockExecute(); }

private:
    TKvGISView& m_view;
};

void TKvGISView::connectSelection()
{
    m_selection = std::make_unique<TKvSelectionPresenter>(std::make_unique<TSelectionWindow>(*this));
}

QTreeWidgetItem* TKvGISView::SelectedNode() const { return TreeView->currentItem(); }

int TKvGISView::SelectedContourNumber() const
{
    return m_selection ? m_selection->SelectedContourNumber() : -1;
}

// --- mouse

void TKvGISView::MainViewMouseDown2D(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, const QPointF& Pixel,
                                     const gis::Point& MapPoint)
{
    const QString current = CmdLineMain->currentActionClassName();
    if (current == QLatin1String("TKvMeasureAction"))
        return;
    if (Button == Qt::LeftButton) {
        if (!isOneOf(current, {"TZoomInOutAction", "TZoomWindowAction", "THandScrollAction", "TPanningAction"})
            && !PointInput())
            PickAt(MapPoint.x, MapPoint.y);
    } else if (Button == Qt::RightButton) {
        if (isOneOf(current, {"THandScrollAction", "TZoomWindowAction", "TPanningAction", "TKvAutoHandScrollAction"}))
            return;
        // The right button pans without ending the current action; the drag starts here.
        auto scroll = std::make_unique<TKvAutoHandScrollAction>(*CmdLineMain);
        scroll->mouseDown(Button, Modifiers, Pixel, MapPoint);
        CmdLineMain->push(std::move(scroll), QStringLiteral("AutoScroll"), QStringLiteral("SCROLL"));
    }
}

// --- picking and the object tree

void TKvGISView::PickAt(double X, double Y) { m_selection->PickAt(X, Y); }

void TKvGISView::MainViewBeforeSelect(const QString& LayerName, int RecNo, bool& CanSelect)
{
    m_selection->BeforeSelect(LayerName, RecNo, CanSelect);
}

void TKvGISView::RebuildLotTree(int Mode) { m_selection->RebuildLotTree(Mode); }

void TKvGISView::RebuildBlockTree(int Mode) { m_selection->RebuildBlockTree(Mode); }

void TKvGISView::TreeViewChange(QTreeWidgetItem* Node) { m_selection->TreeNodeChanged(Node); }

// --- context menu

void TKvGISView::TreeViewMouseDown(const QPoint& Position)
{
    // The position is in viewport coordinates. A press on empty space keeps the selection and
    // opens no menu.
    QTreeWidgetItem* node = TreeView->itemAt(Position);
    if (!node)
        return;
    // The node becomes current before the menu opens, because pmObjectsPopup chooses the entries
    // by the current node.
    TreeView->setCurrentItem(node);
    pmObjects->popupAt(TreeView->viewport()->mapToGlobal(Position));
}

void TKvGISView::pmObjectsPopup(forms::PopupMenu& Menu, bool& Cancel)
{
    const QTreeWidgetItem* node = SelectedNode();
    const TKvTreeMode treeMode = TreeMode();
    if (!node || EditMode() != TKvEditMode::None || treeMode == TKvTreeMode::None) {
        Cancel = true;
        return;
    }
    Menu.clear();
    // Lot nodes carry their object's index; their contour nodes carry none.
    if (treeMode == TKvTreeMode::Lots && !node->data(0, Qt::UserRole).isValid()) {
        Menu.addActionItem(acAddLotContour, QStringLiteral("Добавить контур"));
        Menu.addActionItem(acEditLotContour, QStringLiteral("Редактировать контур"));
        Menu.addActionItem(acDeleteLotContour, QStringLiteral("Удалить контур"));
    } else if (treeMode == TKvTreeMode::Lots) {
        Menu.addActionItem(acNewLot, QStringLiteral("Создать новый участок"));
        Menu.addActionItem(acViewLotData, QStringLiteral("Редактировать информацию по участку"));
        Menu.addActionItem(acAddLotContour, QStringLiteral("Добавить контур"));
        Menu.addActionItem(acDeleteLot, QStringLiteral("Удалить участок"));
        Menu.addActionItem(acLocateLot, QStringLiteral("Показать участок на карте"));
    } else {
        Menu.addActionItem(acNewCadastralBlock, QStringLiteral("Создать новый кадастровый квартал"));
        Menu.addActionItem(acEditCadastralBlock, QStringLiteral("Редактировать кадастровый квартал"));
        Menu.addActionItem(acDeleteCadastralBlock, QStringLiteral("Удалить кадастровый квартал"));
        Menu.addActionItem(acLocateCadastralBlock, QStringLiteral("Показать кадастровый квартал на карте"));
    }
}

// --- locate

void TKvGISView::ZoomToRecord(const QString& LayerName, int RecNo)
{
    const gis::Layer* layer = m_gis ? m_gis->layerByName(LayerName) : nullptr;
    const std::unique_ptr<gis::Entity> entity = layer ? layer->loadEntity(RecNo) : nullptr;
    if (entity)
        ZoomToBox(entity->extent());
}

void TKvGISView::ZoomToBox(const gis::Box& box)
{
    const double cx = (box.x1 + box.x2) / 2, cy = (box.y1 + box.y2) / 2;
    const double w = (box.x2 - box.x1) * 1.05 / 2, h = (box.y2 - box.y1) * 1.05 / 2;
    MainView->setView(cx - w, cy - h, cx + w, cy + h);
}

void TKvGISView::acLocateLotExecute()
{
    if (const TKvEzObject* lot = m_lotsScene->GetSelected())
        ZoomToRecord(KvLayer::Lots, lot->ID);
}

void TKvGISView::acLocateCadastralBlockExecute()
{
    if (const TKvEzObject* block = m_blocksScene->GetSelected())
        ZoomToRecord(KvLayer::CadastralBlocks, block->ID);
}

// --- painting and hints

bool TKvGISView::PaintHook(const QString& LayerName, int RecNo, gis::Entity& Entity, gis::EntityList& Extras)
{
    return m_selection->Paint(LayerName, RecNo, Entity, Extras);
}

TKvSelectionPaint TKvGISView::SelectionPaintState() const { return m_selection->PaintState(); }

void TKvGISView::MainViewShowHint(const QString& LayerName, int RecNo, QString& Text, bool& Show)
{
    Show = false;
    if (!isActiveWindow() || Measuring || LayerName != KvLayer::Lots)
        return;
    const gis::Layer* layer = m_gis->layerByName(KvLayer::Lots);
    const std::unique_ptr<gis::Entity> entity = layer ? layer->loadEntity(RecNo) : nullptr;
    Text = KvLotsModule->LotHint(entity ? entity->id() : -1);
    Show = !Text.isEmpty();
}

bool TKvGISView::ApplicationShowHint(QWidget* Widget, const QPoint& GlobalPosition, QString& Text, int& ReshowMs)
{
    if (!m_gis || Widget != MainView)
        return true;
    const QPoint local = MainView->mapFromGlobal(GlobalPosition);
    if (!MainView->rect().contains(local) || CurrentLayerName() != KvLayer::Lots)
        return true;
    const std::optional<gis::DrawBox::Hit> hit = MainView->pickAt(MainView->toMap(local), 0, KvLayer::Lots);
    if (!hit)
        return true;
    bool show = false;
    MainViewShowHint(hit->layerName, hit->recNo, Text, show);
    ReshowMs = 200;
    return show;
}
