// The main window's editing commands: the five edit modes, commit, rollback, the deletes and
// the lot card run in the editing controller, which reaches the window through the seam below.
#include "kit/forms/widgets/Action.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "map/uKvEzScene.h"
#include "ui/uKvEditingController.h"
#include "ui/uKvGISView.h"
#include <QTreeWidget>

// The window's controls as the editing controller sees them.
class TKvGISView::TEditingWindow final : public TKvEditingWindow {
public:
    explicit TEditingWindow(TKvGISView& View) : m_view(View) {}
    gis::Map& EditedMap() override { return *m_view.m_gis; }
    gis::DrawBox& MapView() override { return *m_view.MainView; }
    TKvEzScene& LotsScene() override { return *m_view.m_lotsScene; }
    TKvEzScene& BlocksScene() override { return *m_view.m_blocksScene; }
    TKvDataSet& Points() override { return *m_view.PointSet; }
    TKvPointSetController& PointRows() override { return *m_view.PointSetController; }
    TsxDBGrid& PointGrid() override { return *m_view.dbgPoints; }
    forms::ValueListEditor& Properties() override { return *m_view.ListEditor; }
    QWidget& DialogParent() override { return m_view; }
    void EndMapCommand() override { m_view.CmdLineMain->clear(); }
    void EnableTree(bool On) override { m_view.TreeView->setEnabled(On); }
    void ReselectTreeNode() override
    {
        if (QTreeWidgetItem* node = m_view.TreeView->currentItem()) {
            m_view.TreeView->setCurrentItem(nullptr);
            m_view.TreeView->setCurrentItem(node);
        }
    }
    void RebuildLotTree(int Mode) override { m_view.RebuildLotTree(Mode); }
    void RebuildBlockTree(int Mode) override { m_view.RebuildBlockTree(Mode); }
    int SelectedContourNumber() const override { return m_view.SelectedContourNumber(); }
    void ZoomToBox(const gis::Box& Box) override { m_view.ZoomToBox(Box); }

private:
    TKvGISView& m_view;
};

void TKvGISView::connectEditingCommands()
{
    m_editing = std::make_unique<TKvEditingController>(std::make_unique<TEditingWindow>(*this));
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
    connectPointCommands();
    connect(
        MainView, &gis::DrawBox::endRepaint, this, [this](QPainter& Painter) { m_editing->DrawOutline(Painter); },
        Qt::DirectConnection);
}

void TKvGISView::acNewLotExecute() { m_editing->NewLot(); }
void TKvGISView::acAddLotContourExecute() { m_editing->AddContour(); }
void TKvGISView::acEditLotContourExecute() { m_editing->EditContour(); }
void TKvGISView::acNewCadastralBlockExecute() { m_editing->NewBlock(); }
void TKvGISView::acEditCadastralBlockExecute() { m_editing->EditBlock(); }
void TKvGISView::acCommitExecute() { m_editing->Commit(); }
void TKvGISView::acRollBackExecute() { m_editing->RollBack(); }
void TKvGISView::acDeleteLotContourExecute() { m_editing->DeleteContour(); }
void TKvGISView::acDeleteLotExecute() { m_editing->DeleteLot(); }
void TKvGISView::acDeleteCadastralBlockExecute() { m_editing->DeleteBlock(); }
void TKvGISView::acViewLotDataExecute() { m_editing->ViewLotData(); }
