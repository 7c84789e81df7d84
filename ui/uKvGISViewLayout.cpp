// The main window's controls: menu, tool bars, left panel, map view, side bar, status bar.
#include "app/uKvModuleResource.h"
#include "data/uKvDataSet.h"
#include "data/uKvPtSet.h"
#include "kit/forms/core/DataSource.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/Colors.h"
#include "kit/forms/widgets/ControlBar.h"
#include "kit/forms/widgets/FontSubstitution.h"
#include "kit/forms/widgets/ImageList.h"
#include "kit/forms/widgets/PopupMenu.h"
#include "kit/forms/widgets/Splitter.h"
#include "kit/forms/widgets/StatusBar.h"
#include "kit/forms/widgets/ToolBar.h"
#include "kit/forms/widgets/ValueListEditor.h"
#include "kit/gis/AddEntityAction.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "map/uKvMapColours.h"
#include "ui/uDBGrid.h"
#include "ui/uKvGISView.h"
#include "ui/uKvLayerSideBar.h"
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Returns null while the resource module does not exist, so the toolbars and actions can be built
// without dereferencing an empty global. The list itself stays owned by that module.
const forms::ImageList* imageList()
{
    return KvResourceModule ? &KvResourceModule->ImageList() : nullptr;
}

const forms::ImageList* smallImages()
{
    return KvResourceModule ? &KvResourceModule->ilSmall() : nullptr;
}

// The parent owns the button. Qt's default action supplies its icon, text and enabled state and is
// triggered by a click, so callers connect nothing and the button follows whatever happens to the
// action.
QToolButton* flatButton(QWidget* parent, const QString& name, QAction* action)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setDefaultAction(action);
    return button;
}

// Resolves the colour against the widget's own palette, so the widget has to be created before its
// background can be chosen.
QColor infoBackground(const QWidget& widget)
{
    return forms::colorFromNumber(forms::SystemColor::InfoBackground, widget.palette());
}

} // namespace

void TKvGISView::setupUi()
{
    setObjectName(QStringLiteral("KvGISView"));
    resize(712, 572);
    setFont(forms::formFont(QStringLiteral("Tahoma")));

    CreateActions(*this, *this, imageList(), smallImages());
    connectOwnCommands();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    setupToolBars();
    column->addWidget(ControlBar);

    MapSplitter = new forms::Splitter(Qt::Horizontal, central);
    MapSplitter->setObjectName(QStringLiteral("MapSplitter"));
    MapSplitter->setChildrenCollapsible(false);
    MapSplitter->setHandleWidth(3);
    column->addWidget(MapSplitter, 1);

    setupPointSet();
    setupLeftPanel();
    setupMapView();
    LayerSideBar = new TKvLayerSideBar(MapSplitter);
    LayerSideBar->setObjectName(QStringLiteral("LayerSideBar"));
    LayerSideBar->SetAlign(TKvSideBar::TAlign::Right);
    MapSplitter->addWidget(LeftPanel);
    MapSplitter->addWidget(MainView);
    MapSplitter->addWidget(LayerSideBar);
    MapSplitter->setStretchFactor(0, 0);
    MapSplitter->setStretchFactor(1, 1);
    MapSplitter->setStretchFactor(2, 0);
    MapSplitter->setSizes({185, 712 - 185 - 156, 156});
    SplitterMapLeft = MapSplitter->handle(1);
    SplitterMapLeft->setObjectName(QStringLiteral("SplitterMapLeft"));
    SplitterMapRight = MapSplitter->handle(2);
    SplitterMapRight->setObjectName(QStringLiteral("SplitterMapRight"));
    // SplitterMapRightCanResize: the right splitter moves only while the side bar is expanded.
    MapSplitter->onCanResize = [this](int handle, int) { return handle != 2 || !LayerSideBar->Minimized(); };

    StatusBar = new forms::StatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->addPanel(150);
    StatusBar->addPanel(200);
    StatusBar->addPanel(50);
    setStatusBar(StatusBar);

    setupMenus();
    connectEditingCommands();
    connectOtherCommands();
}

// Entries reuse the actions that the toolbars show, so enabling or triggering one acts on both
// places. Only the help entries get actions of their own, created here.
void TKvGISView::setupMenus()
{
    MainMenu = menuBar();
    MainMenu->setObjectName(QStringLiteral("MainMenu"));

    QMenu* common = MainMenu->addMenu(QStringLiteral("Общее"));
    common->addAction(acPersInfo);
    common->addAction(acSettings);
    common->addAction(acRefreshLots);
    common->addSeparator();
    common->addAction(acExit);

    // This menu is a forms::PopupMenu and not a plain QMenu because its last entry goes through
    // addActionItem, which takes a caption separate from the action's own text.
    auto* find = new forms::PopupMenu(MainMenu);
    find->setTitle(QStringLiteral("Поиск"));
    MainMenu->addMenu(find);
    find->addAction(acFindStreet);
    // Points to the shared action, not to a separate menu item, so a change made through
    // miFindStreet reaches every control that shows acFindStreet.
    miFindStreet = acFindStreet;
    find->addAction(acFindLot);
    find->addAction(acFindMap500);
    find->addActionItem(acFindMap2000, QStringLiteral("планшет 1:2000 ..."));

    QMenu* view = MainMenu->addMenu(QStringLiteral("Вид"));
    view->addAction(acZoomIn);
    view->addAction(acZoomOut);
    view->addAction(acZoomAll);
    view->addAction(acZoomRect);
    view->addAction(acZoomPrev);

    // Starts without entries, as does PopupMenuPrint below. The menu is kept in a member so that
    // it can be filled later.
    miPrint = MainMenu->addMenu(QStringLiteral("Печать"));
    miPrint->setObjectName(QStringLiteral("miPrint"));

    QMenu* help = MainMenu->addMenu(QStringLiteral("Помошь"));
    auto* help1 = new forms::Action(QStringLiteral("Справка"), this);
    help1->setObjectName(QStringLiteral("N1"));
    auto* about = new forms::Action(QStringLiteral("О программе"), this);
    about->setObjectName(QStringLiteral("N33"));
    for (forms::Action* item : {help1, about}) {
        // The update rule ties the enabled state to the presence of an onExecute handler: without
        // one the entry is grey, and assigning one enables it at the next update. The explicit
        // setEnabled(false) covers the time before the first update.
        item->onUpdate = [](forms::Action& self) { self.setEnabled(bool(self.onExecute)); };
        item->setEnabled(false);
    }
    N1 = help1;
    N33 = about;
    help->addAction(N1);
    help->addSeparator();
    help->addAction(N33);

    PopupMenuPrint = new forms::PopupMenu(this);
    PopupMenuPrint->setObjectName(QStringLiteral("PopupMenuPrint"));

    PopupMenuPointList = new forms::PopupMenu(this);
    PopupMenuPointList->setObjectName(QStringLiteral("PopupMenuPointList"));
    // Offers the same five actions as the tbarPointList toolbar, in the same order and with the
    // separator in the same place.
    for (QAction* action : {acAddPoint, acDelPoint, acEditPoint})
        PopupMenuPointList->addAction(action);
    PopupMenuPointList->addSeparator();
    PopupMenuPointList->addAction(acPastePoints);
    PopupMenuPointList->addAction(acCopyPoints);

    // Gets no entries here. pmObjectsPopup clears and refills it on each opening, because the
    // entries depend on the selected tree node.
    pmObjects = new forms::PopupMenu(this);
    pmObjects->setObjectName(QStringLiteral("pmObjects"));
    pmObjects->onPopup = [this](forms::PopupMenu& menu, bool& cancel) { pmObjectsPopup(menu, cancel); };
}

void TKvGISView::setupToolBars()
{
    ControlBar = new forms::ControlBar(this);
    ControlBar->setObjectName(QStringLiteral("ControlBar"));
    ControlBar->setRowSize(30);

    const auto makeBar = [this](const char* name, const forms::ImageList* images) {
        auto* bar = new forms::ToolBar(QString::fromLatin1(name), ControlBar);
        bar->setImageList(images);
        return bar;
    };
    // Control order: the order in which the settings keep the bars' positions.
    tbasLots = makeBar("tbasLots", imageList());
    tbarZoom = makeBar("tbarZoom", imageList());
    ToolBar4 = makeBar("ToolBar4", imageList());
    tbarCommon = makeBar("tbarCommon", imageList());
    tbarPointList = makeBar("tbarPointList", smallImages());
    tbarCadastralBlocks = makeBar("tbarCadastralBlocks", imageList());

    tbarZoom->addActionButton(acZoomIn, QStringLiteral("tbViewZoomIn"));
    tbarZoom->addActionButton(acZoomOut, QStringLiteral("tbViewZoomOut"));
    tbarZoom->addActionButton(acZoomRect, QStringLiteral("tbViewWin"));
    tbarZoom->addActionButton(acZoomAll, QStringLiteral("tbViewAll"));
    tbarZoom->addActionButton(acZoomPrev, QStringLiteral("tbViewLast"));

    ToolBar4->addActionButton(acDefault, QStringLiteral("tbCursorDefault"));
    ToolBar4->addActionButton(acPanning, QStringLiteral("tbCursorHand"));
    ToolBar4->addSeparator();
    tbMeasure = ToolBar4->addActionButton(acMeasure, QStringLiteral("tbMeasure"));
    ToolBar4->addActionButton(acAerial, QStringLiteral("tbAerialView"));

    tbPrint = tbarCommon->addDropDownButton(QStringLiteral("tbPrint"), QStringLiteral("Печать"), nullptr,
                                            TKvResourceModule::imgPrint);
    // tbPrintClick: the menu pops up below the button's lower-left corner.
    connect(tbPrint, &QToolButton::clicked, this,
            [this] { PopupMenuPrint->popupAt(tbPrint->mapToGlobal(QPoint(0, tbPrint->height() + 1))); });
    forms::ToolBar::setButtonHint(tbarCommon->addActionButton(acSettings, QStringLiteral("tbSettings")),
                                  QStringLiteral("Настройка"));
    tbarCommon->addActionButton(acExit, QStringLiteral("tbExit"));

    tbarPointList->addActionButton(acAddPoint, QStringLiteral("tbPointAdd"));
    tbarPointList->addActionButton(acDelPoint, QStringLiteral("tbPointDelete"));
    tbarPointList->addActionButton(acEditPoint, QStringLiteral("tbPointEdit"));
    tbarPointList->addSeparator();
    tbarPointList->addActionButton(acPastePoints, QStringLiteral("tbPointPaste"));
    tbarPointList->addActionButton(acCopyPoints, QStringLiteral("tbPointCopy"));

    tbasLots->addActionButton(acNewLot, QStringLiteral("tbLotNew"));
    tbasLots->addActionButton(acAddLotContour, QStringLiteral("tbLotAddContour"));
    tbasLots->addActionButton(acEditLotContour, QStringLiteral("tbLotEditContour"));
    tbasLots->addActionButton(acDeleteLotContour, QStringLiteral("tbLotDeleteContour"));
    tbasLots->addActionButton(acViewLotData, QStringLiteral("tbLotViewInfo"));
    forms::ToolBar::setButtonHint(tbasLots->addActionButton(acFindLot, QStringLiteral("tbLotFind")),
                                  QStringLiteral("Искать участок"));
    tbasLots->addActionButton(acLocateLot, QStringLiteral("tbLotLocate"));
    tbasLots->addActionButton(acDeleteLot, QStringLiteral("tbLotDelete"));

    tbarCadastralBlocks->addActionButton(acNewCadastralBlock, QStringLiteral("tbCadastralBlockNew"));
    tbarCadastralBlocks->addActionButton(acEditCadastralBlock, QStringLiteral("tbCadastralBlockEdit"));
    tbarCadastralBlocks->addActionButton(acLocateCadastralBlock, QStringLiteral("tbCadastralBlockLocate"));
    tbarCadastralBlocks->addActionButton(acDeleteCadastralBlock, QStringLiteral("tbCadastralBlockDelete"));

    for (forms::ToolBar* bar : {tbasLots, tbarZoom, ToolBar4, tbarCommon, tbarPointList, tbarCadastralBlocks})
        ControlBar->addBar(bar);
    // Design positions.
    ControlBar->setBarPosition(QStringLiteral("tbarZoom"), 11, 2);
    ControlBar->setBarPosition(QStringLiteral("ToolBar4"), 161, 2);
    ControlBar->setBarPosition(QStringLiteral("tbarCommon"), 294, 2);
    ControlBar->setBarPosition(QStringLiteral("tbarPointList"), 403, 2);
    ControlBar->setBarPosition(QStringLiteral("tbasLots"), 11, 32);
    ControlBar->setBarPosition(QStringLiteral("tbarCadastralBlocks"), 11, 62);
    ControlBar->relayout();
}

// Builds the table of points behind the grid: the controller holds the points, PointSet presents
// them as records, and the data source links PointSet to the grid. LoadPointSet later fills the
// controller and opens the set.
void TKvGISView::setupPointSet()
{
    PointSetController = new TKvPointSetController(this);
    PointSetController->setObjectName(QStringLiteral("PointSetController"));
    PointSetController->SetPrecision(2);
    PointSet = new TKvDataSet(this);
    PointSet->setObjectName(QStringLiteral("PointSet"));
    PointSet->SetController(PointSetController);
    // These field names are repeated as strings in the grid's column list in setupLeftPanel;
    // renaming one here needs the same change there.
    PointSet->addField(QStringLiteral("Number"), forms::FieldType::Integer);
    PointSet->addField(QStringLiteral("X"), forms::FieldType::Float);
    PointSet->addField(QStringLiteral("Y"), forms::FieldType::Float);
    PointSet->addField(QStringLiteral("Length"), forms::FieldType::Float);
    // The azimuth is kept as text of up to 20 characters, while the length and coordinates are
    // numbers.
    PointSet->addField(QStringLiteral("Azimuth"), forms::FieldType::String, 20);
    // The unique_ptr owns the data source; DataSource is a plain pointer to the same object for
    // everyday use and must not be deleted.
    m_dataSource = std::make_unique<forms::DataSource>(PointSet);
    DataSource = m_dataSource.get();
    // Every post, delete and move of the point table draws the map again (the outline being
    // entered and the selected contour follow the table).
    const auto repaintMap = [this](forms::DataSet&) {
        // setupUi creates the point set before the map view, so an event may come while there is
        // nothing to draw.
        if (MainView)
            MainView->repaint();
    };
    PointSet->afterPost = repaintMap;
    PointSet->afterDelete = repaintMap;
    PointSet->afterScroll = repaintMap;
}

// Stacks three panes in a vertical splitter: the object tree, the point grid with its two buttons,
// and the property list. It needs the actions and DataSource to exist already.
void TKvGISView::setupLeftPanel()
{
    LeftPanel = new QWidget(MapSplitter);
    LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    auto* column = new QVBoxLayout(LeftPanel);
    column->setContentsMargins(0, 0, 0, 0);
    LeftSplitter = new forms::Splitter(Qt::Vertical, LeftPanel);
    LeftSplitter->setObjectName(QStringLiteral("LeftSplitter"));
    LeftSplitter->setChildrenCollapsible(false);
    LeftSplitter->setHandleWidth(3);
    column->addWidget(LeftSplitter);

    TreeView = new QTreeWidget(LeftSplitter);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setIndentation(23);
    // Right clicks then arrive as ordinary mouse presses without a context-menu event, and
    // TreeViewMouseDown can select the node under the cursor before it opens the menu.
    TreeView->setContextMenuPolicy(Qt::PreventContextMenu);
    forms::setBackgroundColor(TreeView, infoBackground(*TreeView));
    {
        // The selection stays visible while the tree has no focus.
        QPalette palette = TreeView->palette();
        for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
        TreeView->setPalette(palette);
    }
    // Item views receive mouse events on their viewport, so a filter on the tree itself would not
    // see the clicks.
    TreeView->viewport()->installEventFilter(this);
    // The signal comes for changes made by code as well as by the user; TreeEventsOn lets a
    // rebuild of the tree keep the node handlers quiet.
    connect(TreeView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { TreeViewChange(current); });

    // This panel has no layout manager. The grid and the two buttons keep the geometry that
    // layoutPoints gives them, so layoutPoints has to run again whenever the panel changes size.
    pPoints = new QWidget(LeftSplitter);
    pPoints->setObjectName(QStringLiteral("pPoints"));
    dbgPoints = new TsxDBGrid(pPoints);
    dbgPoints->setObjectName(QStringLiteral("dbgPoints"));
    dbgPoints->setDataSource(DataSource);
    {
        forms::DBGrid::Options options;
        options.titles = true;
        options.indicator = true;
        options.columnResize = true;
        options.columnLines = true;
        options.rowLines = true;
        options.tabs = true;
        options.cancelOnExit = true;
        // Cells cannot be typed into; the grid only shows and navigates the points.
        options.editing = false;
        dbgPoints->setOptions(options);
    }
    // The first string of each column names a field of PointSet. Azimuth is a text field and is
    // the one column with an explicit alignment, so that it lines up at the right.
    dbgPoints->setColumns({
        {QStringLiteral("Number"), QStringLiteral("№"), 23, std::nullopt, true},
        {QStringLiteral("X"), QString(), 50, std::nullopt, false},
        {QStringLiteral("Y"), QString(), 50, std::nullopt, false},
        {QStringLiteral("Length"), QStringLiteral("Длина, м"), 50, std::nullopt, true},
        {QStringLiteral("Azimuth"), QStringLiteral("Азимут"), 70, Qt::AlignRight | Qt::AlignVCenter, true},
    });
    dbgPoints->setBackgroundColor(forms::colorFromNumber(forms::colorSilver));
    dbgPoints->setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt reports this position in viewport coordinates for scroll areas, so it is the viewport and
    // not the grid that maps it to the screen.
    connect(dbgPoints, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenuPointList->popupAt(dbgPoints->viewport()->mapToGlobal(at)); });
    // The result of ForwardWheel tells the grid whether the wheel turn has been dealt with. The
    // property list below uses the same route.
    dbgPoints->onMouseWheel = [this](int delta, const QPoint& global, bool& handled) {
        handled = ForwardWheel(dbgPoints, delta, global);
    };
    btnPointsOK = flatButton(pPoints, QStringLiteral("btnPointsOK"), acCommit);
    btnPointsCancel = flatButton(pPoints, QStringLiteral("btnPointsCancel"), acRollBack);
    pPoints->installEventFilter(this);

    ListEditor = new forms::ValueListEditor(LeftSplitter);
    ListEditor->setObjectName(QStringLiteral("ListEditor"));
    ListEditor->setTitles(QStringLiteral("Параметр"), QStringLiteral("Значение"));
    ListEditor->setColumnWidth(0, 91);
    ListEditor->setColumnWidth(1, 92);
    ListEditor->setBackgroundColor(infoBackground(*ListEditor));
    ListEditor->setEditing(false);
    ListEditor->onMouseWheel = [this](QWheelEvent& event, bool& handled) {
        // Only the vertical part of the wheel movement is passed on, in Qt's units of an eighth of
        // a degree.
        handled = ForwardWheel(ListEditor, event.angleDelta().y(), event.globalPosition().toPoint());
    };

    // As in the map splitter, the order sets the indices: tree 0, points 1, property list 2. Only
    // the points pane has a stretch factor, so it takes the extra height when the window grows.
    LeftSplitter->addWidget(TreeView);
    LeftSplitter->addWidget(pPoints);
    LeftSplitter->addWidget(ListEditor);
    LeftSplitter->setStretchFactor(0, 0);
    LeftSplitter->setStretchFactor(1, 1);
    LeftSplitter->setStretchFactor(2, 0);
    LeftSplitter->setSizes({105, 300, 113});
    SplitterPointsTop = LeftSplitter->handle(1);
    SplitterPointsTop->setObjectName(QStringLiteral("SplitterPointsTop"));
    SplitterPointsBottom = LeftSplitter->handle(2);
    SplitterPointsBottom->setObjectName(QStringLiteral("SplitterPointsBottom"));
}

void TKvGISView::layoutPoints()
{
    // OK 16 pixels in from the right edge, Cancel 8 in from the left, both 1 pixel above the
    // bottom; the grid ends 1 pixel above the Cancel button.
    const int width = pPoints->width();
    const int height = pPoints->height();
    // Sizes come from the buttons' hints on every call, so a change of icon or font is picked up
    // at the next layout.
    const QSize ok = btnPointsOK->sizeHint();
    const QSize cancel = btnPointsCancel->sizeHint();
    btnPointsOK->setGeometry(width - 16 - ok.width(), height - 1 - ok.height(), ok.width(), ok.height());
    btnPointsCancel->setGeometry(8, height - 1 - cancel.height(), cancel.width(), cancel.height());
    // With a panel 300 high and a Cancel button 23 high, the button starts at 300 - 1 - 23 = 276
    // and the grid is 275 high. In a panel only 20 high the button would start at -4; the lower
    // bound then gives the grid height 0 and not -5.
    dbgPoints->setGeometry(0, 0, width, std::max(0, btnPointsCancel->y() - 1));
}

void TKvGISView::setupMapView()
{
    MainView = new gis::DrawBox(MapSplitter);
    MainView->setObjectName(QStringLiteral("MainView"));
    MainView->setShowHints(true);
    MainView->setRubberBandColour(KvColour::RubberBand);
    MainView->setXorMode(true);
    MainView->setBlinkCount(2);
    MainView->showMapExtents = false;
    MainView->showLayerExtents = false;

    pNavigation = new QFrame(MainView);
    pNavigation->setObjectName(QStringLiteral("pNavigation"));
    pNavigation->setGeometry(0, 0, 227, 27);
    pNavigation->setAutoFillBackground(true);
    int x = 4;
    const auto place = [&x](QWidget* widget, int width) {
        widget->setGeometry(x, 3, width, 21);
        x += width + 3;
    };
    auto* labelX = new QLabel(QStringLiteral("X"), pNavigation);
    place(labelX, 8);
    edXNav = new QLineEdit(QStringLiteral("0"), pNavigation);
    edXNav->setObjectName(QStringLiteral("edXNav"));
    place(edXNav, 60);
    auto* labelY = new QLabel(QStringLiteral("Y"), pNavigation);
    place(labelY, 8);
    edYNav = new QLineEdit(QStringLiteral("0"), pNavigation);
    edYNav->setObjectName(QStringLiteral("edYNav"));
    place(edYNav, 60);
    btnGoToPoint = flatButton(pNavigation, QStringLiteral("btnGoToPoint"), acGoToPoint);
    place(btnGoToPoint, 21);
    auto* bevel = new QFrame(pNavigation);
    bevel->setFrameShape(QFrame::VLine);
    place(bevel, 2);
    btnZoomIn = flatButton(pNavigation, QStringLiteral("btnZoomIn"), acFastZoomIn);
    place(btnZoomIn, 21);
    btnZoomOut = flatButton(pNavigation, QStringLiteral("btnZoomOut"), acFastZoomOut);
    place(btnZoomOut, 21);
    connect(edXNav, &QLineEdit::textChanged, this, [this] { NavigationEditChanged(edXNav); });
    connect(edYNav, &QLineEdit::textChanged, this, [this] { NavigationEditChanged(edYNav); });

    CmdLineMain = new gis::CmdLine(this);
    CmdLineMain->setObjectName(QStringLiteral("CmdLineMain"));
    CmdLineMain->visible = false;
    CmdLineMain->measureInfo = false;
    CmdLineMain->dynamicUpdate = false;
    CmdLineMain->addView(MainView);
    m_launcher = std::make_unique<gis::ActionLauncher>();
    ActionLauncher = m_launcher.get();
    ActionLauncher->objectSnap = true;
    ActionLauncher->accuDraw = false;
    ActionLauncher->cursorFrame = true;
    ActionLauncher->fullViewCursor = true;
}
