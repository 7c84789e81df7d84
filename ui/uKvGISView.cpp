#include "ui/uKvGISView.h"
#include "map/uKvEzActions.h"
#include "app/uKvModuleSettings.h"
#include "data/uKvDataSet.h"
#include "data/uKvModuleStreets.h"
#include "kit/forms/core/DataSource.h"
#include "kit/forms/core/Format.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/Colors.h"
#include "kit/forms/widgets/HintHook.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/StatusBar.h"
#include "kit/forms/widgets/SystemServices.h"
#include "kit/gis/AddEntityAction.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Map.h"
#include "map/uKvEzScene.h"
#include "map/uKvLayerNames.h"
#include "map/uKvModuleGIS.h"
#include "ui/uDBGrid.h"
#include "ui/uKvAerial.h"
#include "ui/uKvFinderLot.h"
#include "ui/uKvFinderStreets.h"
#include "ui/uKvLayerSideBar.h"
#include "ui/uKvMeasureCommand.h"
#include "ui/uKvRichTextEd.h"
#include "ui/uKvTrueTypeTextEd.h"
#include <QCloseEvent>
#include <QLineEdit>
#include <QSplitter>
#include <QTreeWidget>
#include <QWheelEvent>
#include <cstdlib>

TKvGISView* KvGISView = nullptr;

namespace {


} // namespace

// The width of 8 is a minimum: 12.5 is padded to "   12.50", while 1234567.891 takes ten
// characters and is not cut.
QString KvCoordinatesText(double Northing, double Easting)
{
    return QStringLiteral("[X: ") + forms::format(QStringLiteral("%8.2f"), Northing) + QStringLiteral("; Y: ")
        + forms::format(QStringLiteral("%8.2f"), Easting) + QStringLiteral("]");
}

bool KvIsIntegerText(const QString& Text)
{
    int value = 0;
    return forms::tryStrToInt(Text, value);
}

TKvGISView::TKvGISView(QWidget* parent) : TKvAppForm(parent)
{
    setupUi();
    FormCreate();
}

TKvGISView::~TKvGISView()
{
    // FormDestroy: the scenes go with the window; the command line ends its actions before
    // the view they draw on.
    forms::HintHook::setHandler(nullptr);
    if (CmdLineMain) {
        CmdLineMain->clear();
        CmdLineMain->onUnknownCommand = nullptr;
        CmdLineMain->disconnect(this);
    }
    if (ActionLauncher)
        ActionLauncher->onTrackedEntity = nullptr;
    // The tree goes after the selection presenter it reports to.
    if (TreeView)
        TreeView->disconnect(this);
    if (m_gis && m_gis->beforePaintEntity)
        m_gis->beforePaintEntity = nullptr;
    if (KvGISView == this)
        KvGISView = nullptr;
}

void TKvGISView::FormCreate()
{
    setWindowTitle(QCoreApplication::applicationName());
    // The scenes' text objects are edited in the program's two text editors.
    SetEditTrueTypeText(EditTrueTypeText);
    SetEditRtfText(EditRtfText);
    m_lotsScene = std::make_unique<TKvEzScene>();
    m_blocksScene = std::make_unique<TKvEzScene>();
    connectSelection();
    GoToAllowed = true;
    // The tree's and the property list's wheel turns reach the map when the pointer is over it
    // (wired in the layout); the application's hints go to the lot-hint handler.
    forms::HintHook::setHandler([this](forms::HintHook::Hint& hint) {
        return ApplicationShowHint(hint.widget, hint.globalPosition, hint.text, hint.reshowAfterMs);
    });
}

void TKvGISView::connectOwnCommands()
{
    // Assigning onExecute is also what lets an action be enabled, as its update rule keeps an
    // action without a command off. The action pointers are set by CreateActions, which must have
    // run before this.
    acZoomIn->onExecute = [this] { MapCommand("ZOOMIN"); };
    acZoomOut->onExecute = [this] { MapCommand("ZOOMOUT"); };
    acZoomRect->onExecute = [this] { MapCommand("ZOOMWIN"); };
    acPanning->onExecute = [this] { MapCommand("SCROLL"); };
    acDefault->onExecute = [this] { CmdLineMain->clear(); };
    acZoomAll->onExecute = [this] { MainView->zoomToMap(); };
    acZoomPrev->onExecute = [this] { MainView->previousView(); };
    acExit->onExecute = [this] { close(); };
    // Unlike acZoomIn, which starts a map command, the two fast zooms change the view at once and
    // do not clear the command line.
    acFastZoomIn->onExecute = [this] { MainView->zoomIn(90); };
    acFastZoomOut->onExecute = [this] { MainView->zoomOut(90); };
    acGoToPoint->onExecute = [this] { GoToPoint(); };
    acLocateLot->onExecute = [this] { acLocateLotExecute(); };
    acLocateCadastralBlock->onExecute = [this] { acLocateCadastralBlockExecute(); };
}

void TKvGISView::MapCommand(const char* Command)
{
    // Ends the command still in progress, so the new one does not start on top of it.
    CmdLineMain->clear();
    CmdLineMain->doCommand(QString::fromLatin1(Command));
}

void TKvGISView::BindMap()
{
    // KvGISModule must exist by the time this overload is called.
    BindMap(KvGISModule->GetGIS());
}

void TKvGISView::BindMap(gis::Map& GIS)
{
    m_gis = &GIS;
    MainView->setMap(&GIS);
    GIS.beforePaintEntity = [this](const QString& layer, int recNo, gis::Entity& entity, gis::EntityList& extras) {
        return PaintHook(layer, recNo, entity, extras);
    };
    if (!GIS.isActive())
        GIS.open();
    // A map opens showing all of it; the extents stored by the last run replace that view.
    if (MainView->visibleRect().isEmpty())
        MainView->zoomToMap();
    LayerSideBar->OnMinimize = [this](QObject*) { SplitterMapRight->setEnabled(false); };
    LayerSideBar->OnMaximize = [this](QObject*) { SplitterMapRight->setEnabled(true); };
    LayerSideBar->SetGIS(&GIS);
    m_hasStreets = KvStreetsModule && KvStreetsModule->IsOpen();
    miFindStreet->setVisible(m_hasStreets);
    if (FillPrintMenu)
        FillPrintMenu();

    MainView->onMouseWheel = [this](int delta, const QPointF&, bool& handled) { handled = MainViewMouseWheel(delta); };
    connect(MainView, &gis::DrawBox::mouseMoved2D, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers, const QPointF&, const gis::Point& p) { MainViewMouseMove2D(p); });
    connect(MainView, &gis::DrawBox::mousePressed2D, this, &TKvGISView::MainViewMouseDown2D);
    MainView->onBeforeSelect = [this](const QString& layer, int recNo, bool& canSelect) {
        MainViewBeforeSelect(layer, recNo, canSelect);
    };
    MainView->onShowHint = [this](const QString& layer, int recNo, QString& text, bool& show) {
        MainViewShowHint(layer, recNo, text, show);
    };
    connect(MainView, &gis::DrawBox::zoomChanged, this, [this] {
        if (m_aerial)
            m_aerial->AerialView->refresh();
        if (OnMapZoomChanged)
            OnMapZoomChanged();
    });
    connect(MainView, &gis::DrawBox::resized, this, [this] { pNavigation->move(0, 0); });
}

// --- showing and closing

void TKvGISView::showEvent(QShowEvent* event)
{
    TKvAppForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they must not repeat the start-up work of FormShow.
    if (!event->spontaneous())
        FormShow();
}

void TKvGISView::closeEvent(QCloseEvent* event)
{
    if (m_closingWithoutQuestions) {
        CloseQuietly();
    } else {
        if (!FormCloseQuery()) {
            event->ignore();
            return;
        }
        FormClose();
    }
    TKvAppForm::closeEvent(event);
    // Closing the program's main window ends the message loop, whatever other windows are open.
    if (KvGISView == this)
        QCoreApplication::quit();
}

bool TKvGISView::FormCloseQuery()
{
    if (PointInput()) {
        // The first letter is a Latin C, as the program always showed it.
        forms::MessageBox::show(QStringLiteral("Cначала закончите ввод координат!"), QStringLiteral("Внимание!"),
                                forms::MessageBox::Icon::Warning, forms::MessageBox::Buttons::Ok,
                                forms::MessageBox::Result::Default, this);
        return false;
    }
    return forms::MessageBox::show(QStringLiteral("Хотите выйти?"), QStringLiteral("Подтверждение"),
                                   forms::MessageBox::Icon::Question, forms::MessageBox::Buttons::YesNo,
                                   forms::MessageBox::Result::Default, this)
        == forms::MessageBox::Result::Yes;
}

// --- navigation

bool TKvGISView::MainViewMouseWheel(int Delta)
{
    return KvZoomByWheel(*MainView, Delta, InvertMouseWheel);
}

bool TKvGISView::ForwardWheel(QObject* watched, int delta, const QPoint& globalPosition)
{
    // Only a turn made while the pointer lies over the map reaches it; otherwise the control
    // keeps the wheel (the point grid then moves its current row).
    const QRect map(MainView->mapToGlobal(QPoint(0, 0)), MainView->size());
    if (!map.contains(globalPosition))
        return false;
    // The grid's delta is divided afresh on each call, so 240 makes 2 notches and 60 makes none.
    // Deltas from other controls go through the shared m_forwardedWheel instead.
    const int notches = watched == dbgPoints ? delta / forms::WheelNotches::notch : m_forwardedWheel.add(delta);
    // One call per notch, because KvWheelZoom caps a delta at 90 percent: a single call with 240
    // would zoom no further than one with 120.
    for (int i = 0; i < std::abs(notches); ++i)
        MainViewMouseWheel(notches > 0 ? forms::WheelNotches::notch : -forms::WheelNotches::notch);
    return true;
}

bool TKvGISView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pPoints && event->type() == QEvent::Resize)
        layoutPoints();
    else if (watched == TreeView->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (ForwardWheel(TreeView, wheel->angleDelta().y(), wheel->globalPosition().toPoint()))
            return true;
    } else if (watched == TreeView->viewport() && PointInput()
               && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                   || event->type() == QEvent::MouseButtonDblClick)) {
        // While a mode is open the tree keeps its node, whichever button is pressed: the mode
        // works on it.
        return true;
    } else if (watched == TreeView->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton && mouse->buttons() == Qt::RightButton
            && mouse->modifiers() == Qt::NoModifier) {
            TreeViewMouseDown(mouse->position().toPoint());
            return true;
        }
        if (CtrlClickOnSelectedNode(*mouse))
            return true;
    }
    return TKvAppForm::eventFilter(watched, event);
}

bool TKvGISView::CtrlClickOnSelectedNode(const QMouseEvent& Mouse)
{
    // The tree would take the selection off the node while the map keeps it highlighted; the
    // node stays selected and the click shows it on the map, as Ctrl with a new node does.
    if (Mouse.button() != Qt::LeftButton || !(Mouse.modifiers() & Qt::ControlModifier))
        return false;
    QTreeWidgetItem* node = TreeView->itemAt(Mouse.position().toPoint());
    if (!node || !node->isSelected())
        return false;
    forms::Action* locate = GetTreeMode() == TKvTreeMode::Blocks ? acLocateCadastralBlock : acLocateLot;
    locate->runUpdate();
    if (locate->isEnabled())
        locate->trigger();
    return true;
}

void TKvGISView::NavigationEditChanged(QLineEdit* Edit)
{
    const bool integer = KvIsIntegerText(Edit->text());
    forms::setBackgroundColor(Edit, integer ? palette().color(QPalette::Base) : forms::colorFromNumber(0x9999FF));
    // Both edits are read although only one has changed: a corrected X must not allow the jump
    // while Y is still no integer. The colour above concerns the changed edit alone.
    GoToAllowed = KvIsIntegerText(edXNav->text()) && KvIsIntegerText(edYNav->text());
}

void TKvGISView::GoToPoint()
{
    // Expects integers in both edits; the rule of acGoToPoint ensures this through GoToAllowed.
    const int northing = forms::strToInt(edXNav->text());
    const int easting = forms::strToInt(edYNav->text());
    const gis::Box view = MainView->visibleRect();
    const double w = (view.x2 - view.x1) / 2;
    const double h = (view.y2 - view.y1) / 2;
    // Moves the centre and keeps the extent. A view 200 wide and 100 high sent to northing 500,
    // easting 300 has w = 100 and h = 50 and becomes (200, 450, 400, 550).
    MainView->setView(easting - w, northing - h, easting + w, northing + h);
}

void TKvGISView::MainViewMouseMove2D(const gis::Point& MapPoint)
{
    const std::optional<gis::DrawBox::Hit> hit = MainView->pickAt(MapPoint, 0);
    if (hit && OnGetLayerLabel) {
        forms::Variant value;
        OnGetLayerLabel(hit->layerName, hit->recNo, value);
        StatusBar->setPanelText(2, value.toString());
    } else {
        // Without this the label of the object last pointed at would stay in the panel over empty
        // ground.
        StatusBar->setPanelText(2, QString());
    }
    // X is the map's vertical axis (north), as in every display of the program.
    StatusBar->setPanelText(0, KvCoordinatesText(MapPoint.y, MapPoint.x));
}

// --- what the enabling rules ask

bool TKvGISView::HasCurrentLot() const { return m_lotsScene && m_lotsScene->SelectedIndex >= 0; }

// The scenes are made in FormCreate, after setupUi, so the null test answers false for a rule
// evaluated before then. A negative index means no current block.
bool TKvGISView::HasCurrentBlock() const { return m_blocksScene && m_blocksScene->SelectedIndex >= 0; }

bool TKvGISView::IsTreeNodeSelected() const { return SelectedNode() != nullptr; }

QString TKvGISView::CurrentLayerName() const
{
    // Before BindMap, or with no current layer, the name is empty, which fails every rule that
    // asks for a particular layer.
    const gis::Layer* layer = m_gis ? m_gis->currentLayer() : nullptr;
    return layer ? layer->name() : QString();
}

bool TKvGISView::HasPreviousView() const { return MainView->hasPreviousView(); }

bool TKvGISView::IsPointTableOpen() const { return PointSet->isActive(); }

// Says nothing about whether the table is open; the rules ask IsPointTableOpen first.
bool TKvGISView::IsPointTableEmpty() const { return PointSet->isEmpty(); }

bool TKvGISView::ClipboardHasText() const { return !forms::clipboard::text().isEmpty(); }
