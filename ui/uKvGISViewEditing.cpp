// Editing of lots and cadastral blocks through the point grid: the five edit modes, their
// commit and rollback, the delete commands, the lot card command and the outline drawn
// while points are entered.
#include "data/uKvDataSet.h"
#include "data/uKvLotRows.h"
#include "data/uKvIB.h"
#include "data/uKvModuleLots.h"
#include "data/uKvPtSet.h"
#include "data/ukvModuleCadastralBlocks.h"
#include "kit/forms/core/Field.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/Colors.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/ValueListEditor.h"
#include "kit/gis/BoxEntities.h"
#include "kit/gis/CmdLine.h"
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
#include "ui/uKvGISView.h"
#include <QTreeWidget>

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

void TKvGISView::connectEditingCommands()
{
    acNewLot->onExecute = [this] { acNewLotExecute(); };
    acAddLotContour->onExecute = [this] { acAddLotContourExecute(); };
    acEditLotContour->onExecute = [this] { acEditLotContourExecute(); };
    acNewCadastralBlock->onExecute = [this] { acNewCadastralBlockExecute(); };
    acEditCadastralBlock->onExecute = [this] { acEditCadastralBlockExecute(); };
    acCommit->onExecute = [this] { acCommitExecute(); };
    acRollBack->onExecute = [this] { acRollBackExecute(); };
    acDeleteLotContour->onExecute = [this] { acDeleteLotContourExecute(); };
    acDeleteLot->onExecute = [this] { acDeleteLotExecute(); };
    acDeleteCadastralBlock->onExecute = [this] { acDeleteCadastralBlockExecute(); };
    acViewLotData->onExecute = [this] { acViewLotDataExecute(); };
    TrackTypedCoordinates();
    connectPointCommands();
    connect(MainView, &gis::DrawBox::endRepaint, this, &TKvGISView::MainViewEndRepaint, Qt::DirectConnection);
}

void TKvGISView::SetPointInput(bool Value)
{
    PointInput = Value;
    TreeView->setEnabled(!Value);
    dbgPoints->setEditing(Value);
    dbgPoints->setBackgroundColor(Value ? forms::colorFromNumber(forms::SystemColor::InfoBackground, palette())
                                        : forms::colorFromNumber(forms::colorSilver));
}

// --- opening the modes

void TKvGISView::acNewLotExecute()
{
    CmdLineMain->clear();
    EditMode = TKvEditMode::NewLot;
    PointSet->close();
    PointSetController->LoadFromVector(nullptr);
    PointSet->open();
    SetPointInput(true);
}

void TKvGISView::acAddLotContourExecute()
{
    acNewLotExecute();
    EditMode = TKvEditMode::AddContour;
}

void TKvGISView::acEditLotContourExecute()
{
    CmdLineMain->clear();
    EditMode = TKvEditMode::EditContour;
    SetPointInput(true);
}

void TKvGISView::acNewCadastralBlockExecute()
{
    CmdLineMain->clear();
    EditMode = TKvEditMode::NewBlock;
    ListEditor->clear();
    ListEditor->insertRow(kBlockNameRow, QString());
    ListEditor->setEditing(true);
    PointSet->close();
    PointSetController->LoadFromVector(nullptr);
    PointSet->open();
    SetPointInput(true);
}

void TKvGISView::acEditCadastralBlockExecute()
{
    CmdLineMain->clear();
    EditMode = TKvEditMode::EditBlock;
    SetPointInput(true);
    ListEditor->setEditing(true);
}

// --- commit

void TKvGISView::acCommitExecute()
{
    if (!FinishPendingPoint())
        return;
    const std::unique_ptr<gis::Vector> points = PointSetController->ToVector();
    if (points->count() < 3) {
        const QString what = EditMode == TKvEditMode::NewBlock || EditMode == TKvEditMode::EditBlock ? QStringLiteral("Квартал") : QStringLiteral("Контур");
        MB::show(what + QStringLiteral(" должен содержать более двух точек!"), QStringLiteral("Внимание!"),
                 MB::Icon::None, MB::Buttons::Ok, MB::Result::Default, this);
        dbgPoints->setFocus();
        return;
    }
    switch (EditMode) {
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

bool TKvGISView::FinishPendingPoint()
{
    if (!PointSet->isEditing())
        return true;
    PointSet->updateRecord(); // the open cell's text goes into its field
    if (PointSet->state() == forms::DataSetState::Insert) {
        // A row made by Down past the last row or by the add command, nothing typed into it,
        // is no point of the contour.
        if (!PointSet->modified() || m_typedCoordinates == 0) {
            PointSet->cancel();
            return true;
        }
        if (m_typedCoordinates != (kTypedX | kTypedY)) {
            MB::show(QStringLiteral("Точка не дописана: введите обе координаты, X и Y, или отмените точку "
                                    "клавишей Esc."),
                     QStringLiteral("Внимание!"), MB::Icon::Warning, MB::Buttons::Ok, MB::Result::Default, this);
            dbgPoints->setFocus();
            return false;
        }
    }
    PointSet->post();
    return true;
}

void TKvGISView::TrackTypedCoordinates()
{
    PointSet->onNewRecord = [this](forms::DataSet&) { m_typedCoordinates = 0; };
    PointSet->fieldByName(QStringLiteral("X")).onChange = [this](forms::Field&) { m_typedCoordinates |= kTypedX; };
    PointSet->fieldByName(QStringLiteral("Y")).onChange = [this](forms::Field&) { m_typedCoordinates |= kTypedY; };
}

void TKvGISView::EndAfterWrite()
{
    // What is written stays written; the mode ends so that committing again cannot write it twice.
    EndEditing();
    m_gis->repaintViews();
}

void TKvGISView::EndEditing()
{
    SetPointInput(false);
    EditMode = TKvEditMode::None;
}

void TKvGISView::CommitNewLot(const gis::Vector& Points)
{
    gis::Polygon lot(Points);
    SetEntityPenColor(lot, KvColour::Green);
    // A failed save writes nothing: the mode stays open.
    KvLotsModule->GetStorage().SaveEntity(KvLayer::Lots, lot);
    try {
        gis::Layer& layer = *m_gis->layerByName(KvLayer::Lots);
        const int recNo = layer.add(lot);
        const int index = m_lotsScene->AddFromLayer(QStringLiteral("Новый участок"), recNo, layer, {});
        m_lotsScene->SelectedIndex = index;
        KvLotsModule->AddContour(lot.id());
        RebuildLotTree(2);
        if (KvLotsModule->EditLot(recNo)) {
            m_lotsScene->SetName(index, lotName(lot.id()));
            m_gis->repaintViews();
            m_lotsScene->ReloadObject(index);
            RebuildLotTree(2);
        } else {
            // The card was cancelled: the lot leaves the map; its rows stay in the database.
            m_lotsScene->Delete(index, true);
            m_gis->repaintViews();
            RebuildLotTree(1);
        }
    } catch (...) {
        // The lot is stored and stays listed as "Новый участок"; its card can be opened again.
        EndAfterWrite();
        throw;
    }
    EndEditing();
}

void TKvGISView::CommitAddContour(const gis::Vector& Points)
{
    TKvEzObject* object = m_lotsScene->GetSelected();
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
        m_gis->layerByName(KvLayer::Lots)->replace(object->ID, lot);
        KvLotsModule->AddContour(lot.id());
        m_lotsScene->ReloadObject(m_lotsScene->SelectedIndex);
        m_gis->repaintViews();
        RebuildLotTree(5);
    } catch (...) {
        EndAfterWrite();
        throw;
    }
    EndEditing();
}

void TKvGISView::CommitEditContour(const gis::Vector& Points)
{
    TKvEzObject* object = m_lotsScene->GetSelected();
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
        ReplaceEntityPart(lot, SelectedContourNumber() - 1, Points);
    else
        lot.setPoints(Points);
    KvLotsModule->GetStorage().SaveEntity(KvLayer::Lots, lot);
    try {
        m_gis->layerByName(KvLayer::Lots)->replace(recNo, lot);
        const int index = m_lotsScene->IndexOfEntity(KvLayer::Lots, recNo);
        m_lotsScene->ReloadObject(index);
        m_lotsScene->SelectedIndex = index;
        KvLotsModule->EditLot(recNo);
    } catch (...) {
        EndAfterWrite();
        throw;
    }
    const int index = m_lotsScene->SelectedIndex;
    m_gis->repaintViews();
    m_lotsScene->ReloadObject(index);
    RebuildLotTree(5);
    EndEditing();
}

bool TKvGISView::CommitBlock(const gis::Vector& Points)
{
    // The block is named without blanks around the name, as the database keeps it.
    const QString name = ListEditor->value(kBlockNameRow).trimmed();
    std::optional<int> except;
    const TKvEzObject* current = EditMode == TKvEditMode::EditBlock ? m_blocksScene->GetSelected() : nullptr;
    if (current && current->Entity)
        except = current->Entity->id();
    if (!KvCadastralBlocksModule->IsNameValid(name, except)) {
        MB::show(KvBadBlockNameMessage(), QStringLiteral("Внимание!"),
                 MB::Icon::Warning, MB::Buttons::Ok, MB::Result::Default, this);
        ListEditor->setFocus();
        return false;
    }
    gis::Layer& layer = *m_gis->layerByName(KvLayer::CadastralBlocks);
    if (EditMode == TKvEditMode::NewBlock) {
        TEzCadastralBlockEntity block(Points);
        CloseContour(block);
        block.SetBlockName(name);
        SetEntityPenColor(block, KvColour::Blue);
        block.LabelFont().setColour(KvColour::Blue);
        // A failed write leaves the map as it was.
        KvCadastralBlocksModule->InsertBlock(block);
        ListEditor->clear();
        ListEditor->setEditing(false);
        MainView->setFocus();
        const int recNo = layer.add(block);
        m_blocksScene->SelectedIndex = m_blocksScene->AddFromLayer(name, recNo, layer, {});
        RebuildBlockTree(2);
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
        m_blocksScene->ReloadObject(m_blocksScene->SelectedIndex);
        m_blocksScene->SetName(m_blocksScene->SelectedIndex, name);
        RebuildBlockTree(0);
        ListEditor->setValue(kBlockNameRow, name); // the row stays, showing the name as stored
        ListEditor->setEditing(false);
        MainView->setFocus();
    }
    m_gis->repaintViews();
    EndEditing();
    return true;
}

// --- rollback

void TKvGISView::acRollBackExecute()
{
    if (!PointInput)
        return;
    if (PointSet->isEditing())
        PointSet->cancel();
    if (EditMode == TKvEditMode::NewLot || EditMode == TKvEditMode::AddContour || EditMode == TKvEditMode::NewBlock) {
        PointSetController->LoadFromVector(nullptr);
        PointSet->close();
    }
    if (EditMode == TKvEditMode::NewBlock || EditMode == TKvEditMode::EditBlock) {
        ListEditor->clear();
        ListEditor->setEditing(false);
        MainView->setFocus();
    }
    EditMode = TKvEditMode::None;
    MainView->repaint();
    SetPointInput(false);
    if (QTreeWidgetItem* node = TreeView->currentItem()) {
        TreeView->setCurrentItem(nullptr);
        TreeView->setCurrentItem(node);
    }
}

// --- deletes

void TKvGISView::DeleteCurrentLot()
{
    TKvEzObject* object = m_lotsScene->GetSelected();
    if (!object || !object->Entity)
        return;
    const gis::Box extent = object->Entity->extent();
    KvLotsModule->GetStorage().DeleteEntity(KvLayer::Lots, *object->Entity);
    m_lotsScene->Delete(m_lotsScene->SelectedIndex, true);
    MainView->repaintRect(extent);
    RebuildLotTree(0);
}

void TKvGISView::acDeleteLotContourExecute()
{
    TKvEzObject* object = m_lotsScene->GetSelected();
    auto* current = object ? dynamic_cast<gis::VectorEntity*>(object->Entity.get()) : nullptr;
    if (current && current->parts().size() >= 2) {
        const int index = SelectedContourNumber() - 1;
        // The contour leaves a copy: a refused save keeps it on the map and its sign row.
        const std::unique_ptr<gis::Entity> copy = object->CopyEntity();
        auto& lot = dynamic_cast<gis::VectorEntity&>(*copy);
        DeleteEntityPart(lot, index);
        KvLotsModule->GetStorage().SaveEntity(KvLayer::Lots, lot);
        KvDeleteContourSign(lot.id(), index);
        m_gis->layerByName(KvLayer::Lots)->replace(object->ID, lot);
        m_lotsScene->ReloadObject(m_lotsScene->SelectedIndex);
        MainView->repaint();
        RebuildLotTree(5);
        return;
    }
    if (askDelete(QStringLiteral("Удалить участок?"), this))
        DeleteCurrentLot();
}

void TKvGISView::acDeleteLotExecute()
{
    if (askDelete(QStringLiteral("Удалить участок?"), this))
        DeleteCurrentLot();
}

void TKvGISView::acDeleteCadastralBlockExecute()
{
    if (!askDelete(QStringLiteral("Удалить кадастровый квартал?"), this))
        return;
    TKvEzObject* object = m_blocksScene->GetSelected();
    if (!object || !object->Entity)
        return;
    const std::unique_ptr<gis::Entity> copy = object->CopyEntity();
    KvCadastralBlocksModule->DeleteBlock(*copy);
    m_blocksScene->Delete(m_blocksScene->SelectedIndex, true);
    MainView->repaintRect(copy->extent());
    RebuildBlockTree(0);
}

// --- lot card

void TKvGISView::acViewLotDataExecute()
{
    TKvEzObject* object = m_lotsScene->GetSelected();
    if (!object)
        return;
    const int index = m_lotsScene->SelectedIndex;
    if (!KvLotsModule->EditLot(object->ID))
        return;
    const forms::Variant address =
        KvLotsModule->LotValue(object->Entity ? object->Entity->id() : -1, QStringLiteral("ADDRESS"));
    m_lotsScene->SetName(index, address.isClear() ? QString() : address.toString());
    RebuildLotTree(5);
}

// --- the outline while entering

void TKvGISView::MainViewEndRepaint(QPainter& Painter)
{
    if (!PointSet->isActive() || PointSet->isEmpty())
        return;
    if (m_lotsScene->GetSelected()) {
        const double x = PointSet->fieldByName(QStringLiteral("Y")).asFloat();
        const double y = PointSet->fieldByName(QStringLiteral("X")).asFloat();
        const double r = MainView->scaleValue() * 5 / 100 / 2;
        gis::Ellipse marker(gis::Point{x - r, y - r}, gis::Point{x + r, y + r});
        MainView->drawTemporary(Painter, marker);
    }
    if (EditMode == TKvEditMode::None)
        return;
    const std::unique_ptr<gis::Vector> points = PointSetController->ToVector();
    if (points->count() < 2)
        return;
    std::unique_ptr<gis::VectorEntity> outline;
    if (points->count() == 2)
        outline = std::make_unique<gis::Polyline>(*points);
    else
        outline = std::make_unique<gis::Polygon>(*points);
    SetEntityPenColor(*outline, KvColour::Red);
    MainView->drawTemporary(Painter, *outline);
}
