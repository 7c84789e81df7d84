// Picking on the main map, the object tree of picked lots and blocks, the property list and
// the state of the painted selection.
#include "ui/uKvSelectionPresenter.h"
#include "app/uKvModuleResource.h"
#include "data/uKvDataSet.h"
#include "data/uKvLotRows.h"
#include "data/uKvModuleLots.h"
#include "data/uKvPtSet.h"
#include "kit/forms/widgets/ImageList.h"
#include "kit/forms/widgets/ValueListEditor.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvEzScene.h"
#include "map/uKvEzUtils.h"
#include "map/uKvLayerNames.h"
#include <QApplication>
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

} // namespace

TKvSelectionPresenter::TKvSelectionPresenter(std::unique_ptr<TKvSelectionWindow> Window)
    : m_seam(std::move(Window)), m_window(*m_seam)
{
}

QTreeWidgetItem* TKvSelectionPresenter::SelectedNode() const { return m_window.Tree().currentItem(); }

int TKvSelectionPresenter::SelectedContourNumber() const
{
    const QTreeWidgetItem* node = SelectedNode();
    if (m_treeMode != TKvTreeMode::Lots || !node || !node->text(0).startsWith(kContour))
        return -1;
    bool ok = false;
    const int number = node->text(0).mid(kContour.size()).toInt(&ok);
    return ok ? number : -1;
}

// --- picking

void TKvSelectionPresenter::PickAt(double X, double Y)
{
    const gis::Point p{X, Y};
    const QString layer = m_window.CurrentLayerName();
    if (layer == KvLayer::Lots)
        PickLots(p);
    else if (layer == KvLayer::CadastralBlocks)
        PickBlocks(p);
    PickStreets(p);
}

void TKvSelectionPresenter::PickLots(const gis::Point& P)
{
    gis::Layer* layer = m_window.SelectedMap()->layerByName(KvLayer::Lots);
    std::vector<gis::DrawBox::Hit> hits;
    m_window.MapView().pickAt(P, 0, KvLayer::Lots, &hits);
    if (!layer || hits.empty())
        return;
    TKvEzScene& scene = m_window.LotsScene();
    scene.Clear(false);
    for (const gis::DrawBox::Hit& hit : hits) {
        const std::unique_ptr<gis::Entity> entity = layer->loadEntity(hit.recNo);
        const forms::Variant address = KvLotsModule->LotValue(entity ? entity->id() : -1, QStringLiteral("ADDRESS"));
        const QString name = address.isClear() ? QStringLiteral("Неизвестный") : address.toString();
        scene.AddFromLayer(name, hit.recNo, *layer, {});
    }
    RebuildLotTree(scene.GetCount() == 1 ? 1 : 0);
}

void TKvSelectionPresenter::PickBlocks(const gis::Point& P)
{
    gis::Layer* layer = m_window.SelectedMap()->layerByName(KvLayer::CadastralBlocks);
    std::vector<gis::DrawBox::Hit> hits;
    m_window.MapView().pickAt(P, 0, KvLayer::CadastralBlocks, &hits);
    if (!layer || hits.empty())
        return;
    TKvEzScene& scene = m_window.BlocksScene();
    scene.Clear(false);
    for (const gis::DrawBox::Hit& hit : hits) {
        const std::unique_ptr<gis::Entity> entity = layer->loadEntity(hit.recNo);
        if (const auto* block = dynamic_cast<const TEzCadastralBlockEntity*>(entity.get()))
            scene.AddFromLayer(block->GetBlockName(), hit.recNo, *layer, {});
    }
    RebuildBlockTree(1);
}

void TKvSelectionPresenter::PickStreets(const gis::Point& P)
{
    gis::DrawBox& view = m_window.MapView();
    const std::optional<gis::DrawBox::Hit> hit = view.pickAt(P, 2, KvLayer::Streets);
    if (!hit)
        return;
    view.clearSelection();
    view.addToSelection(KvLayer::Streets, hit->recNo);
}

void TKvSelectionPresenter::BeforeSelect(const QString& LayerName, int RecNo, bool& CanSelect)
{
    // The kit never marks selected objects itself: the painting of the selection does.
    CanSelect = false;
    if (LayerName != KvLayer::Streets)
        return;
    m_selectedStreet.LayerName = LayerName;
    m_selectedStreet.RecNo = RecNo;
    m_selectedStreet.ID = 0;
    ShowStreetRow();
    m_selectedStreet.On = true;
    m_window.MapView().repaint();
}

void TKvSelectionPresenter::ShowStreetRow()
{
    forms::ValueListEditor& properties = m_window.Properties();
    properties.clear();
    const std::optional<TKvStreetRow> street = KvReadStreetRow(m_selectedStreet.RecNo);
    if (street)
        m_selectedStreet.ID = street->ID;
    const int row = properties.insertRow(street ? street->MarkingName : QString(), street ? street->Name : QString());
    if (street)
        properties.setEditStyle(row, forms::ValueListEditor::EditStyle::Ellipsis);
}

// --- object tree

void TKvSelectionPresenter::ClearTree()
{
    m_treeEventsOn = false;
    m_window.Tree().clear();
    m_treeEventsOn = true;
}

void TKvSelectionPresenter::RebuildLotTree(int Mode)
{
    const QTreeWidgetItem* selected = SelectedNode();
    const int previousData = selected ? (hasData(selected) ? nodeData(selected) : nodeData(selected->parent())) : -1;
    const int previousContour = selected ? SelectedContourNumber() : -1;

    QTreeWidget& tree = m_window.Tree();
    const TKvEzScene& scene = m_window.LotsScene();
    ClearTree();
    for (int k = 1; k <= scene.GetCount(); ++k) {
        const TKvEzObject* object = scene.GetObject(k - 1);
        if (!object || !object->Entity)
            continue;
        QTreeWidgetItem* lot = newNode(scene.GetName(k - 1), kLotImage, k);
        const int contours = std::max<int>(1, int(object->Entity->outlines().size()));
        for (int c = 1; c <= contours; ++c)
            lot->addChild(newNode(kContour + QString::number(c), kContourImage, std::nullopt));
        tree.addTopLevelItem(lot);
    }
    m_treeMode = tree.topLevelItemCount() > 0 ? TKvTreeMode::Lots : TKvTreeMode::None;

    QTreeWidgetItem* select = nullptr;
    if (m_treeMode != TKvTreeMode::None) {
        if (Mode == 1) {
            select = tree.topLevelItem(0);
        } else if (Mode == 2) {
            QTreeWidgetItem* last = tree.topLevelItem(tree.topLevelItemCount() - 1);
            select = last->childCount() > 0 ? last->child(last->childCount() - 1) : last;
        } else if (Mode != 0 && previousData >= 0) {
            for (int i = 0; i < tree.topLevelItemCount() && !select; ++i) {
                QTreeWidgetItem* lot = tree.topLevelItem(i);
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
        tree.setCurrentItem(select);
        tree.scrollToItem(select);
    }
    if (m_highlightedLot.On && !SelectedNode())
        m_highlightedLot.On = false;
    m_window.MapView().repaint();
}

void TKvSelectionPresenter::RebuildBlockTree(int Mode)
{
    QTreeWidget& tree = m_window.Tree();
    const TKvEzScene& scene = m_window.BlocksScene();
    ClearTree();
    for (int k = 1; k <= scene.GetCount(); ++k) {
        const TKvEzObject* object = scene.GetObject(k - 1);
        if (object && object->Entity)
            tree.addTopLevelItem(newNode(scene.GetName(k - 1), kBlockImage, k));
    }
    m_treeMode = tree.topLevelItemCount() > 0 ? TKvTreeMode::Blocks : TKvTreeMode::None;
    if (m_treeMode != TKvTreeMode::None && (Mode == 1 || Mode == 2))
        tree.setCurrentItem(tree.topLevelItem(Mode == 1 ? 0 : tree.topLevelItemCount() - 1));
    m_highlightedLot.On = false;
    m_window.MapView().repaint();
}

void TKvSelectionPresenter::LotsRelinked(bool KeepNode)
{
    if (const TKvEzObject* lot = m_window.LotsScene().GetSelected())
        m_highlightedLot.RecNo = lot->ID;
    else
        m_highlightedLot.On = false;
    if (m_treeMode != TKvTreeMode::Blocks)
        RebuildLotTree(KeepNode ? 5 : 0);
}

void TKvSelectionPresenter::TreeNodeChanged(QTreeWidgetItem* Node)
{
    m_highlightedLot.On = false;
    if (!SelectedNode())
        m_window.MapView().repaint();
    if (!m_treeEventsOn)
        return;
    if (m_treeMode == TKvTreeMode::Lots)
        LotNodeSelected(Node);
    else if (m_treeMode == TKvTreeMode::Blocks)
        BlockNodeSelected(Node);
}

void TKvSelectionPresenter::LotNodeSelected(QTreeWidgetItem* Node)
{
    m_window.EnablePrint(Node != nullptr);
    if (!Node)
        return;
    TKvEzScene& scene = m_window.LotsScene();
    gis::DrawBox& view = m_window.MapView();
    if (hasData(Node)) {
        scene.SelectedIndex = nodeData(Node) - 1;
        MarkLot();
        view.repaint();
        if (const TKvEzObject* lot = scene.GetSelected())
            view.blinkRecord(KvLayer::Lots, lot->ID);
        m_window.Points().close();
    } else if (Node->text(0).contains(kContour) && hasData(Node->parent())) {
        scene.SelectedIndex = nodeData(Node->parent()) - 1;
        MarkLot();
        m_window.Points().close();
        if (const TKvEzObject* lot = scene.GetSelected(); lot && lot->Entity) {
            const std::unique_ptr<gis::Entity> contour = GetPartEntity(*lot->Entity, SelectedContourNumber() - 1);
            LoadPointSet(&static_cast<const gis::VectorEntity&>(*contour).points());
            view.blinkEntity(*contour);
        }
        FillLotProperties();
    }
    if (QApplication::keyboardModifiers() & Qt::ControlModifier)
        m_window.LocateLot();
}

void TKvSelectionPresenter::BlockNodeSelected(QTreeWidgetItem* Node)
{
    m_window.EnablePrint(false);
    if (!Node || !hasData(Node))
        return;
    TKvEzScene& scene = m_window.BlocksScene();
    scene.SelectedIndex = nodeData(Node) - 1;
    const TKvEzObject* block = scene.GetSelected();
    m_window.Points().close();
    if (const auto* outline = block ? dynamic_cast<const gis::VectorEntity*>(block->Entity.get()) : nullptr)
        LoadPointSet(&outline->points());
    forms::ValueListEditor& properties = m_window.Properties();
    properties.clear();
    m_selectedStreet.On = false;
    properties.insertRow(QStringLiteral("Номер квартала"), scene.GetName(scene.SelectedIndex));
    if (block)
        m_window.MapView().blinkRecord(KvLayer::CadastralBlocks, block->ID);
    if (QApplication::keyboardModifiers() & Qt::ControlModifier)
        m_window.LocateBlock();
}

void TKvSelectionPresenter::LoadPointSet(const gis::Vector* Vector)
{
    TKvDataSet& points = m_window.Points();
    points.close();
    m_window.PointRows().LoadFromVector(Vector);
    points.open();
}

void TKvSelectionPresenter::MarkLot()
{
    m_highlightedLot.On = true;
    const TKvEzObject* lot = m_window.LotsScene().GetSelected();
    if (lot && lot->ID != m_highlightedLot.RecNo) {
        m_highlightedLot.RecNo = lot->ID;
        FillLotProperties();
    }
}

void TKvSelectionPresenter::FillLotProperties()
{
    m_selectedStreet.On = false;
    forms::ValueListEditor& properties = m_window.Properties();
    properties.clear();
    if (!m_highlightedLot.On)
        return;
    const gis::Layer* layer = m_window.SelectedMap()->layerByName(KvLayer::Lots);
    const std::unique_ptr<gis::Entity> entity = layer ? layer->loadEntity(m_highlightedLot.RecNo) : nullptr;
    const std::optional<TKvLotSummary> lot = KvReadLotSummary(entity ? entity->id() : 0);
    if (!lot)
        return;
    properties.insertRow(QStringLiteral("Адрес"), lot->Address);
    properties.insertRow(QStringLiteral("Площадь"), lot->Area);
    properties.insertRow(QStringLiteral("Геодезист"), lot->Executor);
    properties.insertRow(QStringLiteral("Дата"), lot->Date);
    properties.insertRow(QStringLiteral("Номер"), lot->Number);
}

// --- painting

bool TKvSelectionPresenter::Paint(const QString& LayerName, int RecNo, gis::Entity& Entity,
                                  gis::EntityList& Extras) const
{
    TKvSelectionPaint state;
    state.HighlightOn = m_highlightedLot.On;
    state.HighlightRecNo = m_highlightedLot.RecNo;
    state.StreetOn = m_selectedStreet.On;
    state.StreetRecNo = m_selectedStreet.RecNo;
    // Only the highlighted lot needs the contour and the scale.
    if (state.HighlightOn && RecNo == state.HighlightRecNo && LayerName == KvLayer::Lots) {
        state.ContourNumber = SelectedContourNumber();
        state.ScaleValue = m_window.MapView().scaleValue();
    }
    return KvPaintSelection(state, LayerName, RecNo, Entity, Extras);
}

TKvSelectionPaint TKvSelectionPresenter::PaintState() const
{
    TKvSelectionPaint state;
    state.HighlightOn = m_highlightedLot.On;
    state.HighlightRecNo = m_highlightedLot.RecNo;
    state.ContourNumber = SelectedContourNumber();
    state.ScaleValue = m_window.MapView().scaleValue();
    state.StreetOn = m_selectedStreet.On;
    state.StreetRecNo = m_selectedStreet.RecNo;
    return state;
}
