// Editing of lots and cadastral blocks through the point grid: the five edit modes, their
// commit and rollback, the delete commands, the lot card command, point entry and the outline
// drawn while points are entered.
#include "ui/uKvEditingController.h"
#include "data/uKvDataSet.h"
#include "data/uKvIB.h"
#include "data/uKvLotRows.h"
#include "data/uKvModuleLots.h"
#include "data/uKvPtSet.h"
#include "data/ukvModuleCadastralBlocks.h"
#include "kit/forms/core/Field.h"
#include "kit/forms/widgets/Colors.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/ValueListEditor.h"
#include "kit/gis/BoxEntities.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/FontTool.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvEzScene.h"
#include "map/uKvEzUtils.h"
#include "map/uKvLayerNames.h"
#include "map/uKvMapColours.h"
#include "ui/uDBGrid.h"

namespace {

const QString kBlockNameRow = QStringLiteral("Номер квартала");

using MB = forms::MessageBox;

bool askDelete(const QString& question, QWidget* parent)
{
    return MB::show(question, QStringLiteral("Подтверждение"), MB::Icon::Question, MB::Buttons::YesNo,
                    MB::Result::Default, parent)
        == MB::Result::Yes;
}

// The lot's name in the scene: its address, "Неизвестный" without one.
QString lotName(int LotID)
{
    const forms::Variant address = KvLotsModule->LotValue(LotID, QStringLiteral("ADDRESS"));
    return address.isClear() ? QStringLiteral("Неизвестный") : address.toString();
}

} // namespace

TKvEditingController::TKvEditingController(std::unique_ptr<TKvEditingWindow> Window)
    : m_seam(std::move(Window)), m_window(*m_seam)
{
    TrackTypedCoordinates();
}

TKvEditingController::~TKvEditingController()
{
    TKvDataSet& points = m_window.Points();
    points.onNewRecord = nullptr;
    points.fieldByName(QStringLiteral("X")).onChange = nullptr;
    points.fieldByName(QStringLiteral("Y")).onChange = nullptr;
}

void TKvEditingController::SetPointInput(bool Value)
{
    m_pointInput = Value;
    m_window.EnableTree(!Value);
    TsxDBGrid& grid = m_window.PointGrid();
    grid.setEditing(Value);
    grid.setBackgroundColor(Value ? forms::colorFromNumber(forms::SystemColor::InfoBackground,
                                                           m_window.DialogParent().palette())
                                  : forms::colorFromNumber(forms::colorSilver));
}

void TKvEditingController::EmptyPointTable()
{
    TKvDataSet& points = m_window.Points();
    points.close();
    m_window.PointRows().LoadFromVector(nullptr);
    points.open();
}

// --- opening the modes

void TKvEditingController::NewLot()
{
    m_window.EndMapCommand();
    m_mode = TKvEditMode::NewLot;
    EmptyPointTable();
    SetPointInput(true);
}

void TKvEditingController::AddContour()
{
    NewLot();
    m_mode = TKvEditMode::AddContour;
}

void TKvEditingController::EditContour()
{
    m_window.EndMapCommand();
    m_mode = TKvEditMode::EditContour;
    SetPointInput(true);
}

void TKvEditingController::NewBlock()
{
    m_window.EndMapCommand();
    m_mode = TKvEditMode::NewBlock;
    forms::ValueListEditor& properties = m_window.Properties();
    properties.clear();
    properties.insertRow(kBlockNameRow, QString());
    properties.setEditing(true);
    EmptyPointTable();
    SetPointInput(true);
}

void TKvEditingController::EditBlock()
{
    m_window.EndMapCommand();
    m_mode = TKvEditMode::EditBlock;
    SetPointInput(true);
    m_window.Properties().setEditing(true);
}

// --- commit

void TKvEditingController::Commit()
{
    if (!FinishPendingPoint())
        return;
    const std::unique_ptr<gis::Vector> points = m_window.PointRows().ToVector();
    if (points->count() < 3) {
        const QString what = m_mode == TKvEditMode::NewBlock || m_mode == TKvEditMode::EditBlock
            ? QStringLiteral("Квартал")
            : QStringLiteral("Контур");
        MB::show(what + QStringLiteral(" должен содержать более двух точек!"), QStringLiteral("Внимание!"),
                 MB::Icon::None, MB::Buttons::Ok, MB::Result::Default, &m_window.DialogParent());
        m_window.PointGrid().setFocus();
        return;
    }
    switch (m_mode) {
    case TKvEditMode::NewLot: CommitNewLot(*points); break;
    case TKvEditMode::AddContour: CommitAddContour(*points); break;
    case TKvEditMode::EditContour: CommitEditContour(*points); break;
    case TKvEditMode::NewBlock:
    case TKvEditMode::EditBlock:
        if (!CommitBlock(*points))
            return;
        break;
    case TKvEditMode::None: return;
    }
}

bool TKvEditingController::FinishPendingPoint()
{
    TKvDataSet& points = m_window.Points();
    if (!points.isEditing())
        return true;
    points.updateRecord(); // the open cell's text goes into its field
    if (points.state() == forms::DataSetState::Insert) {
        // A row made by Down past the last row or by the add command, nothing typed into it,
        // is no point of the contour.
        if (!points.modified() || m_typedCoordinates == 0) {
            points.cancel();
            return true;
        }
        if (m_typedCoordinates != (kTypedX | kTypedY)) {
            MB::show(QStringLiteral("Точка не дописана: введите обе координаты, X и Y, или отмените точку "
                                    "клавишей Esc."),
                     QStringLiteral("Внимание!"), MB::Icon::Warning, MB::Buttons::Ok, MB::Result::Default,
                     &m_window.DialogParent());
            m_window.PointGrid().setFocus();
            return false;
        }
    }
    points.post();
    return true;
}

void TKvEditingController::TrackTypedCoordinates()
{
    TKvDataSet& points = m_window.Points();
    points.onNewRecord = [this](forms::DataSet&) { m_typedCoordinates = 0; };
    points.fieldByName(QStringLiteral("X")).onChange = [this](forms::Field&) { m_typedCoordinates |= kTypedX; };
    points.fieldByName(QStringLiteral("Y")).onChange = [this](forms::Field&) { m_typedCoordinates |= kTypedY; };
}

void TKvEditingController::EndAfterWrite()
{
    // What is written stays written; the mode ends so that committing again cannot write it twice.
    EndEditing();
    m_window.EditedMap().repaintViews();
}

void TKvEditingController::EndEditing()
{
    SetPointInput(false);
    m_mode = TKvEditMode::None;
}

void TKvEditingController::CommitNewLot(const gis::Vector& Points)
{
    gis::Polygon lot(Points);
    SetEntityPenColor(lot, KvColour::Green);
    // A failed save writes nothing: the mode stays open.
    KvLotsModule->GetStorage().SaveEntity(KvLayer::Lots, lot);
    try {
        gis::Map& map = m_window.EditedMap();
        TKvEzScene& scene = m_window.LotsScene();
        gis::Layer& layer = *map.layerByName(KvLayer::Lots);
        const int recNo = layer.add(lot);
        const int index = scene.AddFromLayer(QStringLiteral("Новый участок"), recNo, layer, {});
        scene.SelectedIndex = index;
        KvLotsModule->AddContour(lot.id());
        m_window.RebuildLotTree(2);
        if (KvLotsModule->EditLot(recNo)) {
            scene.SetName(index, lotName(lot.id()));
            map.repaintViews();
            scene.ReloadObject(index);
            m_window.RebuildLotTree(2);
        } else {
            // The card was cancelled: the lot leaves the map; its rows stay in the database.
            scene.Delete(index, true);
            map.repaintViews();
            m_window.RebuildLotTree(1);
        }
    } catch (...) {
        // The lot is stored and stays listed as "Новый участок"; its card can be opened again.
        EndAfterWrite();
        throw;
    }
    EndEditing();
}

void TKvEditingController::CommitAddContour(const gis::Vector& Points)
{
    TKvEzScene& scene = m_window.LotsScene();
    TKvEzObject* object = scene.GetSelected();
    auto* current = object ? dynamic_cast<gis::VectorEntity*>(object->Entity.get()) : nullptr;
    if (!current) {
        EndEditing();
        return;
    }
    // The contour joins a copy first: a failed save leaves the lot, the layer and the mode as
    // they were, so committing again cannot add the contour twice.
    const std::unique_ptr<gis::Entity> copy = object->CopyEntity();
    auto& lot = dynamic_cast<gis::VectorEntity&>(*copy);
    AddEntityPart(lot, Points);
    SetEntityPenColor(lot, KvColour::Green);
    KvLotsModule->GetStorage().SaveEntity(KvLayer::Lots, lot);
    try {
        gis::Map& map = m_window.EditedMap();
        map.layerByName(KvLayer::Lots)->replace(object->ID, lot);
        KvLotsModule->AddContour(lot.id());
        scene.ReloadObject(scene.SelectedIndex);
        map.repaintViews();
        m_window.RebuildLotTree(5);
    } catch (...) {
        EndAfterWrite();
        throw;
    }
    EndEditing();
}

void TKvEditingController::CommitEditContour(const gis::Vector& Points)
{
    TKvEzScene& scene = m_window.LotsScene();
    TKvEzObject* object = scene.GetSelected();
    if (!object || !dynamic_cast<gis::VectorEntity*>(object->Entity.get())) {
        EndEditing();
        return;
    }
    const int recNo = object->ID;
    // The edit goes into a copy: a refused save (the lot changed or deleted on another
    // workstation) leaves the lot on the map as it is stored, and the mode open.
    const std::unique_ptr<gis::Entity> copy = object->CopyEntity();
    auto& lot = dynamic_cast<gis::VectorEntity&>(*copy);
    if (!lot.parts().empty())
        ReplaceEntityPart(lot, m_window.SelectedContourNumber() - 1, Points);
    else
        lot.setPoints(Points);
    KvLotsModule->GetStorage().SaveEntity(KvLayer::Lots, lot);
    gis::Map& map = m_window.EditedMap();
    try {
        map.layerByName(KvLayer::Lots)->replace(recNo, lot);
        const int index = scene.IndexOfEntity(KvLayer::Lots, recNo);
        scene.ReloadObject(index);
        scene.SelectedIndex = index;
        KvLotsModule->EditLot(recNo);
    } catch (...) {
        EndAfterWrite();
        throw;
    }
    const int index = scene.SelectedIndex;
    map.repaintViews();
    scene.ReloadObject(index);
    m_window.RebuildLotTree(5);
    EndEditing();
}

void TKvEditingController::EndBlockName()
{
    forms::ValueListEditor& properties = m_window.Properties();
    properties.clear();
    properties.setEditing(false);
    m_window.MapView().setFocus();
}

bool TKvEditingController::CommitBlock(const gis::Vector& Points)
{
    forms::ValueListEditor& properties = m_window.Properties();
    TKvEzScene& scene = m_window.BlocksScene();
    // The block is named without blanks around the name, as the database keeps it.
    const QString name = properties.value(kBlockNameRow).trimmed();
    std::optional<int> except;
    const TKvEzObject* current = m_mode == TKvEditMode::EditBlock ? scene.GetSelected() : nullptr;
    if (current && current->Entity)
        except = current->Entity->id();
    if (!KvCadastralBlocksModule->IsNameValid(name, except)) {
        MB::show(KvBadBlockNameMessage(), QStringLiteral("Внимание!"), MB::Icon::Warning, MB::Buttons::Ok,
                 MB::Result::Default, &m_window.DialogParent());
        properties.setFocus();
        return false;
    }
    gis::Map& map = m_window.EditedMap();
    gis::Layer& layer = *map.layerByName(KvLayer::CadastralBlocks);
    if (m_mode == TKvEditMode::NewBlock) {
        TEzCadastralBlockEntity block(Points);
        CloseContour(block);
        block.SetBlockName(name);
        SetEntityPenColor(block, KvColour::Blue);
        block.LabelFont().setColour(KvColour::Blue);
        // A failed write leaves the map as it was.
        KvCadastralBlocksModule->InsertBlock(block);
        EndBlockName();
        const int recNo = layer.add(block);
        scene.SelectedIndex = scene.AddFromLayer(name, recNo, layer, {});
        m_window.RebuildBlockTree(2);
    } else {
        if (!current || !current->Entity) {
            EndEditing();
            return true;
        }
        std::unique_ptr<gis::Entity> copy = current->CopyEntity();
        auto& block = dynamic_cast<TEzCadastralBlockEntity&>(*copy);
        block.setPoints(Points);
        CloseContour(block);
        block.SetBlockName(name);
        KvCadastralBlocksModule->UpdateBlock(block);
        layer.replace(current->ID, block);
        // The scene shows the block as it now stands.
        scene.ReloadObject(scene.SelectedIndex);
        scene.SetName(scene.SelectedIndex, name);
        m_window.RebuildBlockTree(0);
        properties.setValue(kBlockNameRow, name); // the row stays, showing the name as stored
        properties.setEditing(false);
        m_window.MapView().setFocus();
    }
    map.repaintViews();
    EndEditing();
    return true;
}

// --- rollback

void TKvEditingController::RollBack()
{
    if (!m_pointInput)
        return;
    TKvDataSet& points = m_window.Points();
    if (points.isEditing())
        points.cancel();
    if (m_mode == TKvEditMode::NewLot || m_mode == TKvEditMode::AddContour || m_mode == TKvEditMode::NewBlock) {
        m_window.PointRows().LoadFromVector(nullptr);
        points.close();
    }
    if (m_mode == TKvEditMode::NewBlock || m_mode == TKvEditMode::EditBlock)
        EndBlockName();
    m_mode = TKvEditMode::None;
    m_window.MapView().repaint();
    SetPointInput(false);
    m_window.ReselectTreeNode();
}

// --- deletes

void TKvEditingController::DeleteCurrentLot()
{
    TKvEzScene& scene = m_window.LotsScene();
    TKvEzObject* object = scene.GetSelected();
    if (!object || !object->Entity)
        return;
    const gis::Box extent = object->Entity->extent();
    KvLotsModule->GetStorage().DeleteEntity(KvLayer::Lots, *object->Entity);
    scene.Delete(scene.SelectedIndex, true);
    m_window.MapView().repaintRect(extent);
    m_window.RebuildLotTree(0);
}

void TKvEditingController::DeleteContour()
{
    TKvEzScene& scene = m_window.LotsScene();
    TKvEzObject* object = scene.GetSelected();
    auto* current = object ? dynamic_cast<gis::VectorEntity*>(object->Entity.get()) : nullptr;
    if (current && current->parts().size() >= 2) {
        const int index = m_window.SelectedContourNumber() - 1;
        // The contour leaves a copy: a refused save keeps it on the map and its sign row.
        const std::unique_ptr<gis::Entity> copy = object->CopyEntity();
        auto& lot = dynamic_cast<gis::VectorEntity&>(*copy);
        DeleteEntityPart(lot, index);
        KvLotsModule->GetStorage().SaveEntity(KvLayer::Lots, lot);
        KvDeleteContourSign(lot.id(), index);
        m_window.EditedMap().layerByName(KvLayer::Lots)->replace(object->ID, lot);
        scene.ReloadObject(scene.SelectedIndex);
        m_window.MapView().repaint();
        m_window.RebuildLotTree(5);
        return;
    }
    DeleteLot();
}

void TKvEditingController::DeleteLot()
{
    if (askDelete(QStringLiteral("Удалить участок?"), &m_window.DialogParent()))
        DeleteCurrentLot();
}

void TKvEditingController::DeleteBlock()
{
    if (!askDelete(QStringLiteral("Удалить кадастровый квартал?"), &m_window.DialogParent()))
        return;
    TKvEzScene& scene = m_window.BlocksScene();
    TKvEzObject* object = scene.GetSelected();
    if (!object || !object->Entity)
        return;
    const std::unique_ptr<gis::Entity> copy = object->CopyEntity();
    KvCadastralBlocksModule->DeleteBlock(*copy);
    scene.Delete(scene.SelectedIndex, true);
    m_window.MapView().repaintRect(copy->extent());
    m_window.RebuildBlockTree(0);
}

// --- lot card

void TKvEditingController::ViewLotData()
{
    TKvEzScene& scene = m_window.LotsScene();
    TKvEzObject* object = scene.GetSelected();
    if (!object)
        return;
    const int index = scene.SelectedIndex;
    if (!KvLotsModule->EditLot(object->ID))
        return;
    const forms::Variant address =
        KvLotsModule->LotValue(object->Entity ? object->Entity->id() : -1, QStringLiteral("ADDRESS"));
    scene.SetName(index, address.isClear() ? QString() : address.toString());
    m_window.RebuildLotTree(5);
}

// --- point entry

void TKvEditingController::AddPoint()
{
    m_window.Points().insert();
    FocusPointCell();
}

void TKvEditingController::DeletePoint()
{
    m_window.Points().remove();
}

void TKvEditingController::EditPoint()
{
    m_window.Points().edit();
    FocusPointCell();
}

void TKvEditingController::FocusPointCell()
{
    // The row being entered, on its X cell, ready for typing.
    TsxDBGrid& grid = m_window.PointGrid();
    forms::DataSetTableModel& model = *grid.tableModel();
    const int row = model.currentRow();
    const int column = grid.findColumn(QStringLiteral("X"));
    if (row >= 0 && column >= 0 && grid.currentIndex() != model.index(row, column))
        grid.setCurrentIndex(model.index(row, column));
    if (QWidget* editor = grid.activeEditor())
        editor->setFocus();
    else
        grid.setFocus();
}

void TKvEditingController::ZoomToPoints()
{
    const std::unique_ptr<gis::Vector> points = m_window.PointRows().ToVector();
    if (points->count() < 2)
        return;
    m_window.ZoomToBox(gis::Polyline(*points).extent());
}

// --- the outline while entering

void TKvEditingController::DrawOutline(QPainter& Painter)
{
    TKvDataSet& pointSet = m_window.Points();
    if (!pointSet.isActive() || pointSet.isEmpty())
        return;
    gis::DrawBox& view = m_window.MapView();
    if (m_window.LotsScene().GetSelected()) {
        const double x = pointSet.fieldByName(QStringLiteral("Y")).asFloat();
        const double y = pointSet.fieldByName(QStringLiteral("X")).asFloat();
        const double r = view.scaleValue() * 5 / 100 / 2;
        gis::Ellipse marker(gis::Point{x - r, y - r}, gis::Point{x + r, y + r});
        view.drawTemporary(Painter, marker);
    }
    if (m_mode == TKvEditMode::None)
        return;
    const std::unique_ptr<gis::Vector> points = m_window.PointRows().ToVector();
    if (points->count() < 2)
        return;
    std::unique_ptr<gis::VectorEntity> outline;
    if (points->count() == 2)
        outline = std::make_unique<gis::Polyline>(*points);
    else
        outline = std::make_unique<gis::Polygon>(*points);
    SetEntityPenColor(*outline, KvColour::Red);
    view.drawTemporary(Painter, *outline);
}
