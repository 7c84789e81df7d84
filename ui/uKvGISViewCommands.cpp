// The main window's other commands: reloading the lots, the settings, firm details, help and
// About, the object snaps, the finders and sheet pickers, measuring and the overview window.
#include "app/uKvModal.h"
#include "app/uKvModuleSettings.h"
#include "data/uKvDataSet.h"
#include "data/uKvIB.h"
#include "data/uKvModuleLots.h"
#include "data/uKvModuleStreets.h"
#include "data/uKvPtSet.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/SystemServices.h"
#include "kit/gis/AddEntityAction.h"
#include "kit/gis/AerialView.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Map.h"
#include "map/uKvEzScene.h"
#include "map/uKvEzUtils.h"
#include "map/uKvLayerNames.h"
#include "ui/uKvAerial.h"
#include "ui/uKvFinderLot.h"
#include "ui/uKvFinderStreets.h"
#include "ui/uKvGISView.h"
#include "ui/uKvMeasureCommand.h"
#include "ui/uKvMeasureResult.h"
#include "ui/uKvPersInfo.h"
#include "ui/uKvPointClipboard.h"
#include "ui/uKvSheetSearch.h"
#include "ui/uKvViewAbout.h"
#include <QCoreApplication>
#include <QDir>
#include <QToolButton>
#include <QTreeWidget>
#include <unordered_map>

namespace {


// Chains a handler after the one already set, so both run.
template <class Handler, class Next>
Handler chained(Handler first, Next second)
{
    // An empty handler must not be wrapped, since the wrapper would call it; with nothing set
    // before, the new handler goes in alone.
    if (!first)
        return Handler(std::move(second));
    // The arguments pass as plain references, so both handlers work on the same objects: a
    // processed flag or an entity pointer changed by the first is seen as changed by the second.
    return [first = std::move(first), second = std::move(second)](auto&... args) {
        first(args...);
        second(args...);
    };
}

} // namespace

void TKvGISView::connectOtherCommands()
{
    acRefreshLots->onExecute = [this] { acRefreshLotsExecute(); };
    acSettings->onExecute = [this] { acSettingsExecute(); };
    acPersInfo->onExecute = [this] { acPersInfoExecute(); };
    static_cast<forms::Action*>(N1)->onExecute = [this] { N1Click(); };
    static_cast<forms::Action*>(N33)->onExecute = [this] { N33Click(); };
    acFindStreet->onExecute = [this] { acFindStreetExecute(); };
    acFindLot->onExecute = [this] { acFindLotExecute(); };
    acFindMap500->onExecute = [this] { FindSheet(500); };
    acFindMap2000->onExecute = [this] { FindSheet(2000); };
    acAerial->onExecute = [this] { acAerialExecute(); };
    acCopyPoints->onExecute = [this] { KvCopyPoints(*PointSetController); };
    acPastePoints->onExecute = [this] { KvPastePoints(*PointSet); };
    forms::Action* snaps[] = {acSnap1, acSnap2, acSnap3, acSnap4, acSnap5, acSnap6, acSnap7, acSnap8};
    for (int i = 0; i < 8; ++i) {
        snaps[i]->setCheckable(true);
        snaps[i]->onExecute = [this, i] { SetSnap(i + 1); };
    }

    m_measure = std::make_unique<TKvMeasureCommand>(*CmdLineMain, *ActionLauncher);
    m_measure->OnSwitch = [this](bool on) { SwitchMeasuring(on); };
    m_measure->OnMeasureResult = [this](const gis::Vector& points) { MeasureResult(points); };
    CmdLineMain->onUnknownCommand = chained(
        CmdLineMain->onUnknownCommand,
        [this](const QString& command, const QString& id, bool& processed) {
            m_measure->UnknownCommand(command, id, processed);
        });
    connect(CmdLineMain, &gis::CmdLine::afterCommand, this, [this](const QString& command) { m_measure->AfterCommand(command); });
    ActionLauncher->onTrackedEntity = chained(
        ActionLauncher->onTrackedEntity,
        [this](const QString& id, std::unique_ptr<gis::Entity>& entity) { m_measure->TrackedEntity(id, entity); });
    acMeasure->onExecute = [this] { CmdLineMain->doCommand(QStringLiteral("CALC"), QStringLiteral("IDCALC")); };
}

// --- lots reloaded from the database

void TKvGISView::acRefreshLotsExecute()
{
    gis::Layer* layer = m_gis ? m_gis->layerByName(KvLayer::Lots) : nullptr;
    if (!layer)
        return;
    // The scene's objects are found again by lot ID: their old record numbers mean nothing
    // in the reloaded layer.
    std::vector<int> ids;
    for (int i = 0; i < m_lotsScene->GetCount(); ++i) {
        const TKvEzObject* object = m_lotsScene->GetObject(i);
        ids.push_back(object && object->Entity ? object->Entity->id() : -1);
    }
    MainView->suspendRepaint();
    try {
        ClearLayer(*layer, true);
        KvLotsModule->GetStorage().LoadLayer(KvLayer::Lots, *layer);
    } catch (...) {
        MainView->resumeRepaint();
        RelinkLotsScene(ids);
        throw;
    }
    MainView->resumeRepaint();
    RelinkLotsScene(ids);
}

void TKvGISView::RelinkLotsScene(const std::vector<int>& LotIDs)
{
    gis::Layer& layer = *m_gis->layerByName(KvLayer::Lots);
    std::unordered_map<int, int> recordOfId;
    for (int n = 1; n <= layer.recordCount(); ++n)
        if (layer.isLive(n))
            if (const std::unique_ptr<gis::Entity> entity = layer.loadEntity(n))
                recordOfId.emplace(entity->id(), n);
    const int selected = m_lotsScene->SelectedIndex;
    bool allFound = true;
    for (int i = int(LotIDs.size()) - 1; i >= 0; --i) {
        const auto found = recordOfId.find(LotIDs[std::size_t(i)]);
        TKvEzObject* object = m_lotsScene->GetObject(i);
        if (found == recordOfId.end() || !object) {
            allFound = false;
            m_lotsScene->Delete(i, false);
            continue;
        }
        object->ID = found->second;
        m_lotsScene->ReloadObject(i);
    }
    // A tree that lists blocks stays as it is; the lots show in it again on their next rebuild.
    m_selection->LotsRelinked(allFound && selected >= 0);
}

// --- dialogs

void TKvGISView::acSettingsExecute()
{
    KvSettingsModule->ShowDialog();
    KvSettingsModule->ReadInvertMouse();
}

void TKvGISView::acPersInfoExecute()
{
    TKvPersInfo info;
    info.Edit();
}

QString TKvGISView::HelpFileName()
{
    // The program folder is the executable's folder.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Help/Help.chm");
}

void TKvGISView::N1Click()
{
    // The result is not tested: a missing viewer or file is no error of the program.
    forms::openWithSystemViewer(HelpFileName());
}

void TKvGISView::N33Click()
{
    TKvViewAbout about(this);
    KvShowModal(about);
}

// --- object snaps

void TKvGISView::SetSnap(int Action)
{
    // Indexed by Action - 1, so Action must be 1 to 8. For example 3 takes modes[2], osIntersect,
    // and checks acSnap3.
    static constexpr gis::ObjectSnap modes[] = {
        gis::ObjectSnap::osCenter,   gis::ObjectSnap::osEndPoint, gis::ObjectSnap::osIntersect,
        gis::ObjectSnap::osMidPoint, gis::ObjectSnap::osNearest,  gis::ObjectSnap::osCenter,
        gis::ObjectSnap::osPerpend,  gis::ObjectSnap::osTangent,
    };
    gis::SnapSettings& snaps = CmdLineMain->snaps;
    snaps.mode = modes[Action - 1];
    // Snaps 1 and 6 both set osCenter as the mode; what sets 6 apart is the override, which any
    // other snap switches off again.
    if (Action == 6) {
        snaps.overrideMode = gis::ObjectSnap::osCenter;
        snaps.overrideOn = true;
    } else {
        snaps.overrideOn = false;
    }
    forms::Action* actions[] = {acSnap1, acSnap2, acSnap3, acSnap4, acSnap5, acSnap6, acSnap7, acSnap8};
    actions[Action - 1]->setChecked(true);
}

// --- finders

void TKvGISView::acFindStreetExecute()
{
    MainView->clearSelection();
    // The finder is made on first use and kept, so its query and handler are set just once.
    if (!m_streetsFinder) {
        m_streetsFinder = std::make_unique<TKvStreetsFinder>(this);
        m_streetsFinder->SetQuery(&KvStreetsModule->GetQuery());
        m_streetsFinder->OnFound = [this](int value) { StreetFound(value); };
    }
    m_streetsFinder->SetActive(true);
}

void TKvGISView::acFindLotExecute()
{
    if (!m_lotFinder) {
        m_lotFinder = std::make_unique<TKvLotFinder>(this);
        m_lotFinder->OnFound = [this](int value) { LotFound(value); };
    }
    m_lotFinder->SetActive(true);
}

void TKvGISView::StreetFound(int)
{
    const gis::Layer* layer = m_gis ? m_gis->layerByName(KvLayer::Streets) : nullptr;
    if (!layer || !m_streetsFinder)
        return;
    const int uid = m_streetsFinder->UID();
    MainView->addToSelection(KvLayer::Streets, uid);
    if (!layer->isLive(uid))
        return;
    if (const std::unique_ptr<gis::Entity> entity = layer->loadEntity(uid)) {
        const gis::Box box = entity->extent();
        if (box.x2 > box.x1 && box.y2 > box.y1)
            MainView->setView(box);
    }
}

void TKvGISView::LotFound(int Value)
{
    if (Value == 0 || !m_lotFinder)
        return;
    if (m_lotFinder->Finished()) {
        RebuildLotTree(0);
        return;
    }
    if (!m_lotFinder->Found())
        m_lotsScene->Clear(false);
    gis::Layer* layer = m_gis ? m_gis->layerByName(KvLayer::Lots) : nullptr;
    const int recNo = layer ? layer->findById(Value) : 0;
    if (recNo == 0)
        return;
    // A search reports hundreds of lots: their addresses come through the shared read
    // transaction, not one transaction each.
    const forms::Variant address = KvLotsModule->ReadLotValue(Value, QStringLiteral("ADDRESS"));
    m_lotsScene->AddFromLayer(address.isClear() ? QStringLiteral("Неизвестный") : address.toString(), recNo, *layer,
                              {});
}

void TKvGISView::FindSheet(int Scale)
{
    if (!m_gis)
        return;
    // Any scale other than 500 is treated as 2000.
    FindMapSheet(this, *m_gis, Scale == 500 ? TKvSheetScale::Sheet500 : TKvSheetScale::Sheet2000,
                 [this](const gis::Box& box) { MainView->setView(box); });
}

// --- measuring

void TKvGISView::SwitchMeasuring(bool On)
{
    Measuring = On;
    // Starting to measure drops the tree node and the selected lot; stopping does not bring them
    // back.
    if (On) {
        TreeView->setCurrentItem(nullptr);
        m_lotsScene->SelectedIndex = -1;
    }
    tbMeasure->setCheckable(true);
    tbMeasure->setChecked(On);
}

void TKvGISView::MeasureResult(const gis::Vector& Points)
{
    // The point set is closed while its points are exchanged and then opened on the new ones, with
    // the last measured point as the current row.
    PointSet->close();
    PointSetController->LoadFromVector(&Points);
    PointSet->open();
    PointSet->last();
}

// --- overview

void TKvGISView::acAerialExecute()
{
    // Made once and owned by this window as its parent; later calls only show it again.
    if (!m_aerial) {
        m_aerial = new TfrmAerial(this);
        m_aerial->SetParentView(MainView);
    }
    m_aerial->show();
}
