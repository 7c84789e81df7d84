// Picking on the main map, the object tree of picked lots and blocks, the property list, the
// tree's context menu, the locate commands, the painting of the selection and the lot hints.
#include "app/uKvModuleResource.h"
#include "data/uKvDataSet.h"
#include "data/uKvLotRows.h"
#include "data/uKvModuleLots.h"
#include "data/uKvPtSet.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ImageList.h"
#include "kit/forms/widgets/PopupMenu.h"
#include "kit/forms/widgets/ValueListEditor.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvEzActions.h"
#include "map/uKvEzScene.h"
#include "map/uKvEzUtils.h"
#include "map/uKvLayerNames.h"
#include "ui/uKvGISView.h"
#include <QApplication>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kContour = QStringLiteral("Контур ");

// Images of the small list by node kind.
constexpr int kLotImage = 0;
constexpr int kContourImage = 1;
constexpr int kBlockImage = 9;

// The tree node's data: the 1-based index of its object in the scene; contour nodes have none.
int nodeData(const QTreeWidgetItem* node)
{
    const QVariant data = node ? node->data(0, Qt::UserRole) : QVariant();
    return data.isValid() ? data.toInt() : -1;
}

bool hasData(const QTreeWidgetItem* node) { return node && node->data(0, Qt::UserRole).isValid(); }

QTreeWidgetItem* newNode(const QString& text, int image, std::optional<int> data)
{
    auto* node = new QTreeWidgetItem(QStringList{text});
    if (KvResourceModule)
        node->setIcon(0, KvResourceModule->ilSmall().icon(image));
    if (data)
        node->setData(0, Qt::UserRole, *data);
    return node;
}

bool isOneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (name == QLatin1String(candidate))
            return true;
    return false;
}

} // namespace

QTreeWidgetItem* TKvGISView::SelectedNode() const { return TreeView->currentItem(); }

int TKvGISView::SelectedContourNumber() const
{
    const QTreeWidgetItem* node = SelectedNode();
    if (TreeMode != TKvTreeMode::Lots || !node || !node->text(0).startsWith(kContour))
        return -1;
    bool ok = false;
    const int number = node->text(0).mid(kContour.size()).toInt(&ok);
    return ok ? number : -1;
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
    } else {
        // The right button pans without ending the current action.
        KvStartRightButtonPan(*CmdLineMain, Button, Modifiers, Pixel, MapPoint);
    }
}

// --- picking

void TKvGISView::PickAt(double X, double Y)
{
    const gis::Point p{X, Y};
    const QString layer = CurrentLayerName();
    if (layer == KvLayer::Lots)
        PickLots(p);
    else if (layer == KvLayer::CadastralBlocks)
        PickBlocks(p);
    PickStreets(p);
}

void TKvGISView::PickLots(const gis::Point& P)
{
    gis::Layer* layer = m_gis->layerByName(KvLayer::Lots);
    std::vector<gis::DrawBox::Hit> hits;
    MainView->pickAt(P, 0, KvLayer::Lots, &hits);
    if (!layer || hits.empty())
        return;
    m_lotsScene->Clear(false);
    for (const gis::DrawBox::Hit& hit : hits) {
        const std::unique_ptr<gis::Entity> entity = layer->loadEntity(hit.recNo);
        const forms::Variant address = KvLotsModule->LotValue(entity ? entity->id() : -1, QStringLiteral("ADDRESS"));
        const QString name = address.isClear() ? QStringLiteral("Неизвестный") : address.toString();
        m_lotsScene->AddFromLayer(name, hit.recNo, *layer, {});
    }
    RebuildLotTree(m_lotsScene->GetCount() == 1 ? 1 : 0);
}

void TKvGISView::PickBlocks(const gis::Point& P)
{
    gis::Layer* layer = m_gis->layerByName(KvLayer::CadastralBlocks);
    std::vector<gis::DrawBox::Hit> hits;
    MainView->pickAt(P, 0, KvLayer::CadastralBlocks, &hits);
    if (!layer || hits.empty())
        return;
    m_blocksScene->Clear(false);
    for (const gis::DrawBox::Hit& hit : hits) {
        const std::unique_ptr<gis::Entity> entity = layer->loadEntity(hit.recNo);
        if (const auto* block = dynamic_cast<const TEzCadastralBlockEntity*>(entity.get()))
            m_blocksScene->AddFromLayer(block->GetBlockName(), hit.recNo, *layer, {});
    }
    RebuildBlockTree(1);
}

void TKvGISView::PickStreets(const gis::Point& P)
{
    const std::optional<gis::DrawBox::Hit> hit = MainView->pickAt(P, 2, KvLayer::Streets);
    if (!hit)
        return;
    MainView->clearSelection();
    MainView->addToSelection(KvLayer::Streets, hit->recNo);
}

void TKvGISView::MainViewBeforeSelect(const QString& LayerName, int RecNo, bool& CanSelect)
{
    // The kit never marks selected objects itself: the painting of the selection does.
    CanSelect = false;
    if (LayerName != KvLayer::Streets)
        return;
    SelectedStreet.LayerName = LayerName;
    SelectedStreet.RecNo = RecNo;
    SelectedStreet.ID = 0;
    ShowStreetRow();
    SelectedStreet.On = true;
    MainView->repaint();
}

void TKvGISView::ShowStreetRow()
{
    ListEditor->clear();
    const std::optional<TKvStreetRow> street = KvReadStreetRow(SelectedStreet.RecNo);
    if (street)
        SelectedStreet.ID = street->ID;
    const int row = ListEditor->insertRow(street ? street->MarkingName : QString(), street ? street->Name : QString());
    if (street)
        ListEditor->setEditStyle(row, forms::ValueListEditor::EditStyle::Ellipsis);
}

// --- object tree

void TKvGISView::RebuildLotTree(int Mode)
{
    const QTreeWidgetItem* selected = SelectedNode();
    const int previousData = selected ? (hasData(selected) ? nodeData(selected) : nodeData(selected->parent())) : -1;
    const int previousContour = selected ? SelectedContourNumber() : -1;

    TreeEventsOn = false;
    TreeView->clear();
    TreeEventsOn = true;

    for (int k = 1; k <= m_lotsScene->GetCount(); ++k) {
        const TKvEzObject* object = m_lotsScene->GetObject(k - 1);
        if (!object || !object->Entity)
            continue;
        QTreeWidgetItem* lot = newNode(m_lotsScene->GetName(k - 1), kLotImage, k);
        const int contours = std::max<int>(1, int(object->Entity->outlines().size()));
        for (int c = 1; c <= contours; ++c)
            lot->addChild(newNode(kContour + QString::number(c), kContourImage, std::nullopt));
        TreeView->addTopLevelItem(lot);
    }
    TreeMode = TreeView->topLevelItemCount() > 0 ? TKvTreeMode::Lots : TKvTreeMode::None;

    QTreeWidgetItem* select = nullptr;
    if (TreeMode != TKvTreeMode::None) {
        if (Mode == 1) {
            select = TreeView->topLevelItem(0);
        } else if (Mode == 2) {
            QTreeWidgetItem* last = TreeView->topLevelItem(TreeView->topLevelItemCount() - 1);
            select = last->childCount() > 0 ? last->child(last->childCount() - 1) : last;
        } else if (Mode != 0 && previousData >= 0) {
            for (int i = 0; i < TreeView->topLevelItemCount() && !select; ++i) {
                QTreeWidgetItem* lot = TreeView->topLevelItem(i);
                if (nodeData(lot) != previousData)
                    continue;
                if (previousContour < 0) {
                    select = lot;
                } else {
                    for (int c = 0; c < lot->childCount(); ++c)
                        if (lot->child(c)->text(0) == kContour + QString::number(previousContour))
                            select = lot->child(c);
                    if (!select)
                        break;
                }
            }
        }
    }
    if (select) {
        TreeView->setCurrentItem(select);
        TreeView->scrollToItem(select);
    }
    if (HighlightedLot.On && !SelectedNode())
        HighlightedLot.On = false;
    MainView->repaint();
}

void TKvGISView::RebuildBlockTree(int Mode)
{
    TreeEventsOn = false;
    TreeView->clear();
    TreeEventsOn = true;
    for (int k = 1; k <= m_blocksScene->GetCount(); ++k) {
        const TKvEzObject* object = m_blocksScene->GetObject(k - 1);
        if (object && object->Entity)
            TreeView->addTopLevelItem(newNode(m_blocksScene->GetName(k - 1), kBlockImage, k));
    }
    TreeMode = TreeView->topLevelItemCount() > 0 ? TKvTreeMode::Blocks : TKvTreeMode::None;
    if (TreeMode != TKvTreeMode::None && (Mode == 1 || Mode == 2))
        TreeView->setCurrentItem(TreeView->topLevelItem(Mode == 1 ? 0 : TreeView->topLevelItemCount() - 1));
    HighlightedLot.On = false;
    MainView->repaint();
}

void TKvGISView::TreeViewChange(QTreeWidgetItem* Node)
{
    HighlightedLot.On = false;
    if (!SelectedNode())
        MainView->repaint();
    if (!TreeEventsOn)
        return;
    if (TreeMode == TKvTreeMode::Lots)
        LotNodeSelected(Node);
    else if (TreeMode == TKvTreeMode::Blocks)
        BlockNodeSelected(Node);
}

void TKvGISView::LotNodeSelected(QTreeWidgetItem* Node)
{
    tbPrint->setEnabled(Node != nullptr);
    if (!Node)
        return;
    if (hasData(Node)) {
        m_lotsScene->SelectedIndex = nodeData(Node) - 1;
        MarkLot();
        MainView->repaint();
        if (const TKvEzObject* lot = m_lotsScene->GetSelected())
            MainView->blinkRecord(KvLayer::Lots, lot->ID);
        PointSet->close();
    } else if (Node->text(0).contains(kContour) && hasData(Node->parent())) {
        m_lotsScene->SelectedIndex = nodeData(Node->parent()) - 1;
        MarkLot();
        PointSet->close();
        if (const TKvEzObject* lot = m_lotsScene->GetSelected(); lot && lot->Entity) {
            const std::unique_ptr<gis::Entity> contour = GetPartEntity(*lot->Entity, SelectedContourNumber() - 1);
            LoadPointSet(&static_cast<const gis::VectorEntity&>(*contour).points());
            MainView->blinkEntity(*contour);
        }
        FillLotProperties();
    }
    if (QApplication::keyboardModifiers() & Qt::ControlModifier)
        acLocateLotExecute();
}

void TKvGISView::BlockNodeSelected(QTreeWidgetItem* Node)
{
    tbPrint->setEnabled(false);
    if (!Node || !hasData(Node))
        return;
    m_blocksScene->SelectedIndex = nodeData(Node) - 1;
    const TKvEzObject* block = m_blocksScene->GetSelected();
    PointSet->close();
    if (const auto* outline = block ? dynamic_cast<const gis::VectorEntity*>(block->Entity.get()) : nullptr)
        LoadPointSet(&outline->points());
    ListEditor->clear();
    SelectedStreet.On = false;
    ListEditor->insertRow(QStringLiteral("Номер квартала"), m_blocksScene->GetName(m_blocksScene->SelectedIndex));
    if (block)
        MainView->blinkRecord(KvLayer::CadastralBlocks, block->ID);
    if (QApplication::keyboardModifiers() & Qt::ControlModifier)
        acLocateCadastralBlockExecute();
}

void TKvGISView::LoadPointSet(const gis::Vector* Vector)
{
    PointSet->close();
    PointSetController->LoadFromVector(Vector);
    PointSet->open();
}

void TKvGISView::MarkLot()
{
    HighlightedLot.On = true;
    const TKvEzObject* lot = m_lotsScene->GetSelected();
    if (lot && lot->ID != HighlightedLot.RecNo) {
        HighlightedLot.RecNo = lot->ID;
        FillLotProperties();
    }
}

void TKvGISView::FillLotProperties()
{
    SelectedStreet.On = false;
    ListEditor->clear();
    if (!HighlightedLot.On)
        return;
    const gis::Layer* layer = m_gis->layerByName(KvLayer::Lots);
    const std::unique_ptr<gis::Entity> entity = layer ? layer->loadEntity(HighlightedLot.RecNo) : nullptr;
    const std::optional<TKvLotSummary> lot = KvReadLotSummary(entity ? entity->id() : 0);
    if (!lot)
        return;
    ListEditor->insertRow(QStringLiteral("Адрес"), lot->Address);
    ListEditor->insertRow(QStringLiteral("Площадь"), lot->Area);
    ListEditor->insertRow(QStringLiteral("Геодезист"), lot->Executor);
    ListEditor->insertRow(QStringLiteral("Дата"), lot->Date);
    ListEditor->insertRow(QStringLiteral("Номер"), lot->Number);
}

// --- context menu

void TKvGISView::TreeViewMouseDown(const QPoint& Position)
{
    QTreeWidgetItem* node = TreeView->itemAt(Position);
    if (!node)
        return;
    TreeView->setCurrentItem(node);
    pmObjects->popupAt(TreeView->viewport()->mapToGlobal(Position));
}

void TKvGISView::pmObjectsPopup(forms::PopupMenu& Menu, bool& Cancel)
{
    const QTreeWidgetItem* node = SelectedNode();
    if (!node || EditMode() != TKvEditMode::None || TreeMode == TKvTreeMode::None) {
        Cancel = true;
        return;
    }
    Menu.clear();
    if (TreeMode == TKvTreeMode::Lots && !hasData(node)) {
        Menu.addActionItem(acAddLotContour, QStringLiteral("Добавить контур"));
        Menu.addActionItem(acEditLotContour, QStringLiteral("Редактировать контур"));
        Menu.addActionItem(acDeleteLotContour, QStringLiteral("Удалить контур"));
    } else if (TreeMode == TKvTreeMode::Lots) {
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
    TKvSelectionPaint state;
    state.HighlightOn = HighlightedLot.On;
    state.HighlightRecNo = HighlightedLot.RecNo;
    state.StreetOn = SelectedStreet.On;
    state.StreetRecNo = SelectedStreet.RecNo;
    // Only the highlighted lot needs the contour and the scale.
    if (state.HighlightOn && RecNo == state.HighlightRecNo && LayerName == KvLayer::Lots) {
        state.ContourNumber = SelectedContourNumber();
        state.ScaleValue = MainView->scaleValue();
    }
    return KvPaintSelection(state, LayerName, RecNo, Entity, Extras);
}

TKvSelectionPaint TKvGISView::SelectionPaintState() const
{
    TKvSelectionPaint state;
    state.HighlightOn = HighlightedLot.On;
    state.HighlightRecNo = HighlightedLot.RecNo;
    state.ContourNumber = SelectedContourNumber();
    state.ScaleValue = MainView->scaleValue();
    state.StreetOn = SelectedStreet.On;
    state.StreetRecNo = SelectedStreet.RecNo;
    return state;
}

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
