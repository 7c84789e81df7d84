#pragma once
// The main window: the map view with its navigation panel and command line, the object tree,
// the point grid and the property list on the left, the layer side bar on the right, six
// tool bars, the menu and the status bar. It keeps its placement, tool-bar positions, panel
// sizes, view extents and current layer between runs, picks lots, blocks and streets on the
// map, lists the picked objects in the tree and shows their fields in the property list.
//
// Units that build on the window switch its commands on by giving an action its onExecute
// (view.acNewLot->onExecute = ...); until then the action stays disabled. They reach the
// window's state and controls through the public members below.
#include "app/uKvAppForm.h"
#include "kit/forms/core/Variant.h"
#include "kit/forms/widgets/WheelNotches.h"
#include "kit/gis/Geometry.h"
#include "ui/uKvEditingController.h"
#include "ui/uKvGISViewActions.h"
#include "ui/uKvGISViewPaint.h"
#include "ui/uKvSelectionPresenter.h"
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QMouseEvent;
class QSplitterHandle;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmAerial;
class TKvDataSet;
class TKvEzScene;
class TKvLotFinder;
class TKvMeasureCommand;
class TKvStreetsFinder;
class TKvLayerSideBar;
class TKvPointSetController;
class TsxDBGrid;

namespace forms {
class ControlBar;
class DataSource;
class PopupMenu;
class Splitter;
class StatusBar;
class ToolBar;
class ValueListEditor;
} // namespace forms

namespace gis {
class ActionLauncher;
class CmdLine;
class DrawBox;
class Entity;
class EntityList;
class Layer;
class Map;
class Vector;
} // namespace gis

class TKvGISView : public TKvAppForm, public TKvGISViewActions, public TKvActionContext {
    Q_OBJECT
public:
    // Supplies the status-bar label of a map object (layer name, record number, value).
    using TKvGetLayerLabel = std::function<void(const QString& LayerName, int RecNo, forms::Variant& Value)>;

    explicit TKvGISView(QWidget* parent = nullptr);
    ~TKvGISView() override;

    // Binds the window to the map of the GIS module: map view, paint hook, layer side bar,
    // the street finder's menu item and the print menu.
    void BindMap();
    void BindMap(gis::Map& GIS);
    gis::Map* GIS() const { return m_gis; }

    // --- window state: the editing controller and the selection presenter hold theirs,
    // read here; the window keeps only its tools' flags.
    // The editing of lots and blocks (edit modes, point input, commit and rollback), made
    // with the point table; no mode is open before.
    TKvEditingController& Editing() const { return *m_editing; }
    TKvEditMode EditMode() const { return m_editing ? m_editing->Mode() : TKvEditMode::None; }
    bool PointInput() const { return m_editing && m_editing->PointInput(); } // the point grid accepts input
    bool Measuring = false;    // the measuring tool runs
    bool GoToAllowed = true;   // both navigation edits hold integers
    // The picking, the object tree and the property list, made with the window.
    TKvSelectionPresenter& Selection() const { return *m_selection; }
    TKvTreeMode TreeMode() const { return m_selection ? m_selection->TreeMode() : TKvTreeMode::None; }
    const TKvHighlightedLot& HighlightedLot() const { return m_selection->HighlightedLot(); }
    const TKvSelectedStreet& SelectedStreet() const { return m_selection->SelectedStreet(); }
    TKvGetLayerLabel OnGetLayerLabel;
    TKvEzScene& LotsScene() const { return *m_lotsScene; }
    TKvEzScene& BlocksScene() const { return *m_blocksScene; }

    // Hooks of the units that build on the window, set before BindMap / before use.
    std::function<void()> FillPrintMenu;      // fills miPrint and PopupMenuPrint
    std::function<void()> OnMapZoomChanged;   // e.g. the overview window follows the view

    // --- selection, object tree and property list (uKvGISViewSelection.cpp), run by the
    // selection presenter
    // The left-button click on the map: lots or blocks by the current layer, then streets.
    void PickAt(double X, double Y);
    // Mode: 0 no selection, 1 the first node, 2 the last node, any other the node selected
    // before (lot or contour).
    void RebuildLotTree(int Mode);
    void RebuildBlockTree(int Mode);
    // N of a selected node "Контур N" while the tree lists lots; -1 otherwise.
    int SelectedContourNumber() const;
    // The view set to the entity's extent enlarged by 5 percent about its centre.
    void ZoomToRecord(const QString& LayerName, int RecNo);
    void ZoomToBox(const gis::Box& Box);
    // The state the paint hook reads.
    TKvSelectionPaint SelectionPaintState() const;

    // --- editing (uKvGISViewEditing.cpp), run by the editing controller
    void acNewLotExecute();
    void acAddLotContourExecute();
    void acEditLotContourExecute();
    void acNewCadastralBlockExecute();
    void acEditCadastralBlockExecute();
    void acCommitExecute();
    void acRollBackExecute();
    void acDeleteLotContourExecute();
    void acDeleteLotExecute();
    void acDeleteCadastralBlockExecute();
    void acViewLotDataExecute();

    // --- point entry (uKvGISViewPoints.cpp), run by the editing controller
    void acAddPointExecute();
    void acDelPointExecute();
    void acEditPointExecute();
    // The point grid's keys while no row is being entered: Insert and Delete run the add and
    // delete commands (consumed); Ctrl+L (Ctrl+Д) zooms to the points (not consumed).
    bool dbgPointsKeyDown(QKeyEvent& Key);
    // The map set to the points' extent enlarged by 5 percent; nothing for fewer than two.
    void ZoomToPoints();

    // --- other commands (uKvGISViewCommands.cpp)
    void acRefreshLotsExecute();
    void acSettingsExecute();
    void acPersInfoExecute();
    void N1Click();
    void N33Click();
    void acFindStreetExecute();
    void acFindLotExecute();
    void StreetFound(int Value);
    void LotFound(int Value);
    void acAerialExecute();
    // Ends the program as the close box does but asks nothing: open dialogs are cancelled (a
    // lot card rolls back), pending point input is rolled back, the view state is saved and
    // the work folder emptied (uKvGISViewShutdown.cpp). For the termination signals.
    void CloseWithoutQuestions();
    // The help file: the program folder + "Help/Help.chm".
    static QString HelpFileName();
    TKvLotFinder* LotFinder() const { return m_lotFinder.get(); }

    // --- navigation
    // Zoom wheel rule: one notch (120) zooms by 90 percent; without the invert flag the
    // direction is reversed. False (unhandled) for a delta of 0.
    bool MainViewMouseWheel(int Delta);
    void GoToPoint();

    // --- TKvActionContext
    TKvEditMode GetEditMode() const override { return EditMode(); }
    bool GetPointInput() const override { return PointInput(); }
    TKvTreeMode GetTreeMode() const override { return TreeMode(); }
    bool HasCurrentLot() const override;
    bool HasCurrentBlock() const override;
    bool IsContourNodeSelected() const override { return SelectedContourNumber() > 0; }
    bool IsTreeNodeSelected() const override;
    QString CurrentLayerName() const override;
    bool HasPreviousView() const override;
    bool IsPointTableOpen() const override;
    bool IsPointTableEmpty() const override;
    bool ClipboardHasText() const override;
    bool HasStreets() const override { return m_hasStreets; }
    bool IsGoToAllowed() const override { return GoToAllowed; }

    // --- controls, named as the window's layout names them
    QMenuBar* MainMenu = nullptr;
    QMenu* miPrint = nullptr;
    QAction* miFindStreet = nullptr;
    QAction* N1 = nullptr;   // "Справка"
    QAction* N33 = nullptr;  // "О программе"
    forms::PopupMenu* PopupMenuPrint = nullptr;
    forms::PopupMenu* PopupMenuPointList = nullptr;
    forms::PopupMenu* pmObjects = nullptr;

    forms::ControlBar* ControlBar = nullptr;
    forms::ToolBar* tbarZoom = nullptr;
    forms::ToolBar* ToolBar4 = nullptr;
    forms::ToolBar* tbarCommon = nullptr;
    forms::ToolBar* tbarPointList = nullptr;
    forms::ToolBar* tbasLots = nullptr;
    forms::ToolBar* tbarCadastralBlocks = nullptr;
    QToolButton* tbPrint = nullptr;
    QToolButton* tbMeasure = nullptr;

    forms::Splitter* MapSplitter = nullptr;   // holds SplitterMapLeft and SplitterMapRight
    QSplitterHandle* SplitterMapLeft = nullptr;
    QSplitterHandle* SplitterMapRight = nullptr;
    QWidget* LeftPanel = nullptr;
    forms::Splitter* LeftSplitter = nullptr;  // holds SplitterPointsTop and SplitterPointsBottom
    QSplitterHandle* SplitterPointsTop = nullptr;
    QSplitterHandle* SplitterPointsBottom = nullptr;
    QTreeWidget* TreeView = nullptr;
    QWidget* pPoints = nullptr;
    TsxDBGrid* dbgPoints = nullptr;
    QToolButton* btnPointsOK = nullptr;
    QToolButton* btnPointsCancel = nullptr;
    forms::ValueListEditor* ListEditor = nullptr;

    gis::DrawBox* MainView = nullptr;
    QWidget* pNavigation = nullptr;
    QLineEdit* edXNav = nullptr;
    QLineEdit* edYNav = nullptr;
    QToolButton* btnGoToPoint = nullptr;
    QToolButton* btnZoomIn = nullptr;
    QToolButton* btnZoomOut = nullptr;
    TKvLayerSideBar* LayerSideBar = nullptr;

    gis::CmdLine* CmdLineMain = nullptr;
    gis::ActionLauncher* ActionLauncher = nullptr;
    forms::StatusBar* StatusBar = nullptr;

    TKvDataSet* PointSet = nullptr;
    TKvPointSetController* PointSetController = nullptr;
    forms::DataSource* DataSource = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();
    void setupMenus();
    void setupToolBars();
    void setupLeftPanel();
    void setupMapView();
    void setupPointSet();
    void connectOwnCommands();
    void layoutPoints();

    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    // FormClose for a close nobody watches: failures go to the standard error.
    void CloseQuietly();
    bool m_closingWithoutQuestions = false;
    int m_dialogRounds = 0;
    void RestoreViewExtents();
    void RestoreCurrentLayer();
    void RestorePanelSizes();
    void SyncSnapActions();
    void connectSelection();
    void connectEditingCommands();
    void connectPointCommands();
    void connectOtherCommands();
    void SetSnap(int Action);

    // The kit command issued after clearing the command line.
    void MapCommand(const char* Command);
    void NavigationEditChanged(QLineEdit* Edit);
    bool ForwardWheel(QObject* watched, int delta, const QPoint& globalPosition);
    void MainViewMouseMove2D(const gis::Point& MapPoint);

    // selection (uKvGISViewSelection.cpp)
    void MainViewMouseDown2D(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, const QPointF& Pixel,
                             const gis::Point& MapPoint);
    void MainViewBeforeSelect(const QString& LayerName, int RecNo, bool& CanSelect);
    void TreeViewChange(QTreeWidgetItem* Node);
    void TreeViewMouseDown(const QPoint& Position);
    bool CtrlClickOnSelectedNode(const QMouseEvent& Mouse);
    void pmObjectsPopup(forms::PopupMenu& Menu, bool& Cancel);
    void acLocateLotExecute();
    void acLocateCadastralBlockExecute();
    void MainViewShowHint(const QString& LayerName, int RecNo, QString& Text, bool& Show);
    bool ApplicationShowHint(QWidget* Widget, const QPoint& GlobalPosition, QString& Text, int& ReshowMs);
    QTreeWidgetItem* SelectedNode() const;
    bool PaintHook(const QString& LayerName, int RecNo, gis::Entity& Entity, gis::EntityList& Extras);

    // The lots scene rebuilt by lot ID over the reloaded layer.
    void RelinkLotsScene(const std::vector<int>& LotIDs);
    void SwitchMeasuring(bool On);
    void MeasureResult(const gis::Vector& Points);
    void FindSheet(int Scale);

    gis::Map* m_gis = nullptr;
    bool m_hasStreets = false;
    std::unique_ptr<TKvEzScene> m_lotsScene;
    std::unique_ptr<TKvEzScene> m_blocksScene;
    std::unique_ptr<forms::DataSource> m_dataSource;
    std::unique_ptr<gis::ActionLauncher> m_launcher;
    forms::WheelNotches m_forwardedWheel;
    std::unique_ptr<TKvStreetsFinder> m_streetsFinder;
    std::unique_ptr<TKvLotFinder> m_lotFinder;
    std::unique_ptr<TKvMeasureCommand> m_measure;
    TfrmAerial* m_aerial = nullptr;  // a child window of this one
    class TSelectionWindow;
    std::unique_ptr<TKvSelectionPresenter> m_selection;
    class TEditingWindow;
    std::unique_ptr<TKvEditingController> m_editing;
};

// The window made by the program body; null before and after.
extern TKvGISView* KvGISView;

// "[X: " + "%8.2f" of the northing + "; Y: " + "%8.2f" of the easting + "]".
QString KvCoordinatesText(double Northing, double Easting);
// A navigation edit's text is an integer.
bool KvIsIntegerText(const QString& Text);
