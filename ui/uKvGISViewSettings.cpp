// What the main window keeps between runs: restored when it is shown, saved when it closes.
#include "app/uKvModuleSettings.h"
#include "app/uKvWorkFolder.h"
#include "data/uKvDataSet.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/ControlBar.h"
#include "kit/forms/widgets/Splitter.h"
#include "kit/forms/widgets/ValueListEditor.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Map.h"
#include "map/uCommonUtils.h"
#include "map/uKvLayerNames.h"
#include "ui/uDBGrid.h"
#include "ui/uKvGISView.h"
#include "ui/uKvLayerSideBar.h"
#include <QCoreApplication>
#include <QLayout>
#include <QToolBar>
#include <QTreeWidget>

namespace {

const QString kView = QStringLiteral("VIEW");
const QString kControls = QStringLiteral("controls");

// The reference is fetched from the global pointer on each call, so KvSettingsModule must be set
// before the window is first shown and stay valid until FormClose has written its last value.
TKvSettingsModule& settings() { return *KvSettingsModule; }

// Sizes of a splitter's first and last widget; values not above 0 keep the size they have.
void applyEnds(QSplitter& splitter, int first, int last)
{
    // QSplitter gives one size for each of its widgets. With any count but three there is no
    // first, middle and last to speak of, so the splitter is left alone.
    QList<int> sizes = splitter.sizes();
    if (sizes.size() != 3)
        return;
    const int total = sizes[0] + sizes[1] + sizes[2];
    if (first > 0)
        sizes[0] = first;
    if (last > 0)
        sizes[2] = last;
    // The middle widget takes up the difference, so the sum stays as it was. Sizes 200, 600, 200
    // with first 250 and last 0 become 250, 550, 200. When the two ends ask for more than the
    // total, say 700 and 500 of 1000, the middle gets 0 instead of a negative size and QSplitter
    // scales the rest to fit.
    sizes[1] = std::max(0, total - sizes[0] - sizes[2]);
    splitter.setSizes(sizes);
}

} // namespace

// The order matters: the window placement is read first because RestorePanelSizes divides the size
// the window then has, and the view extents come after the panels so that no panel is resized here
// once the view is set.
void TKvGISView::FormShow()
{
    setWindowTitle(QCoreApplication::applicationName());
    SetKeyboardLayout(0);
    settings().ReadForm(kView, QStringLiteral("VIEW"), this);
    for (QToolBar* bar : ControlBar->bars()) {
        // The object name is part of the key, as in FormClose: a bar named Tools would use
        // Tools_Left and Tools_Top. Renaming a bar in the code therefore loses its stored
        // position.
        const QString name = bar->objectName();
        ControlBar->setBarPosition(name, settings().ReadInteger(kControls, name + QStringLiteral("_Left")),
                                   settings().ReadInteger(kControls, name + QStringLiteral("_Top")));
    }
    settings().ReadGridColumns(kView, QStringLiteral("POINT_GRID"), dbgPoints);
    RestorePanelSizes();
    const int column1 = settings().ReadInteger(kView, QStringLiteral("PROP_EDITOR_COLUMN1"));
    // A stored width not above 0 is ignored, so the column keeps its present width instead of
    // shrinking to nothing.
    if (column1 > 0)
        ListEditor->setColumnWidth(0, column1);
    const int column2 = settings().ReadInteger(kView, QStringLiteral("PROP_EDITOR_COLUMN2"));
    if (column2 > 0)
        ListEditor->setColumnWidth(1, column2);
    RestoreViewExtents();
    RestoreCurrentLayer();
    MainView->setFocus();
    // The window can be shown without a map, so the pointer is tested here as in
    // RestoreCurrentLayer. The units are not a stored setting: each showing puts them back to
    // metres.
    if (m_gis)
        m_gis->coordinateUnits = gis::CoordinateUnits::Meter;
    // The snap actions take their checked state from the command line before all actions are
    // refreshed, so that refresh already sees the right marks.
    SyncSnapActions();
    // The commands show their state at once, before the first input event.
    forms::ActionUpdater::instance().updateAllActions();
}

void TKvGISView::RestorePanelSizes()
{
    const int left = settings().ReadInteger(kView, QStringLiteral("LEFT_PANEL"));
    const int right = settings().ReadInteger(kView, QStringLiteral("RIGHT_PANEL"));
    const int tree = settings().ReadInteger(kView, QStringLiteral("TREEVIEW"));
    const int properties = settings().ReadInteger(kView, QStringLiteral("PROP_VIEW"));
    // The splitters share out the sizes the window has now (after its placement).
    if (QLayout* frame = layout())
        frame->activate();
    // The outer layout decides the size of the central widget, so the inner layout has to be
    // activated second. Without both calls the splitters could still report sizes from before the
    // placement.
    if (QLayout* client = centralWidget()->layout())
        client->activate();
    applyEnds(*MapSplitter, left, right);
    applyEnds(*LeftSplitter, tree, properties);
}

void TKvGISView::RestoreViewExtents()
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    try {
        // All four numbers are read before the view is touched, so a bad value in the last one
        // cannot leave a half-restored rectangle.
        x1 = settings().ReadNumber(kView, QStringLiteral("EXTENT_X1"));
        y1 = settings().ReadNumber(kView, QStringLiteral("EXTENT_Y1"));
        x2 = settings().ReadNumber(kView, QStringLiteral("EXTENT_X2"));
        y2 = settings().ReadNumber(kView, QStringLiteral("EXTENT_Y2"));
    } catch (const EKvSettingsError&) {
        // A value that is no number: the whole map instead.
        MainView->zoomToMap();
        return;
    }
    // A rectangle of no width or height (keys missing) leaves the view as it is.
    MainView->setView(x1, y1, x2, y2);
}

void TKvGISView::RestoreCurrentLayer()
{
    QString name = settings().ReadValue(kView, QStringLiteral("last_layer")).toString();
    if (name.isEmpty())
        name = KvLayer::Lots;
    if (!m_gis || !m_gis->layerByName(name))
        return;
    m_gis->setCurrentLayer(name);
    LayerSideBar->SetCurrentLayer(name);
}

// Checks the action that matches the snap mode of the command line. The numbers in the action
// names do not follow the order of the modes, so each pair is spelled out. A mode not listed here
// changes no action.
void TKvGISView::SyncSnapActions()
{
    switch (CmdLineMain->snaps.mode) {
    case gis::ObjectSnap::osEndPoint: acSnap2->setChecked(true); break;
    case gis::ObjectSnap::osMidPoint: acSnap4->setChecked(true); break;
    case gis::ObjectSnap::osCenter: acSnap1->setChecked(true); break;
    case gis::ObjectSnap::osIntersect: acSnap3->setChecked(true); break;
    case gis::ObjectSnap::osPerpend: acSnap7->setChecked(true); break;
    case gis::ObjectSnap::osTangent: acSnap8->setChecked(true); break;
    case gis::ObjectSnap::osNearest: acSnap5->setChecked(true); break;
    }
}

void TKvGISView::FormClose()
{
    CmdLineMain->clear();
    OnGetLayerLabel = nullptr;
    PointSet->close();

    // The plain writes save the file; the placement and the grid columns written before them
    // reach it with the next one.
    const gis::Box view = MainView->visibleRect();
    // The four edges come from one rectangle read once, so they belong together. The keys must
    // stay the same as those in RestoreViewExtents.
    settings().WriteValue(kView, QStringLiteral("EXTENT_X1"), view.x1);
    settings().WriteValue(kView, QStringLiteral("EXTENT_X2"), view.x2);
    settings().WriteValue(kView, QStringLiteral("EXTENT_Y1"), view.y1);
    settings().WriteValue(kView, QStringLiteral("EXTENT_Y2"), view.y2);
    for (QToolBar* bar : ControlBar->bars()) {
        const QString name = bar->objectName();
        const QPoint position = ControlBar->barPosition(name);
        settings().WriteValue(kControls, name + QStringLiteral("_Left"), position.x());
        settings().WriteValue(kControls, name + QStringLiteral("_Top"), position.y());
    }
    // Keep at least one WriteValue call after these two, since they rely on it to get into the
    // file.
    settings().WriteForm(kView, QStringLiteral("VIEW"), this);
    settings().WriteGridColumns(kView, QStringLiteral("POINT_GRID"), dbgPoints);
    // The sizes are taken from the widgets themselves, not from the splitters. A panel that
    // measures 0 is stored as 0, which applyEnds ignores at the next start.
    settings().WriteValue(kView, QStringLiteral("LEFT_PANEL"), LeftPanel->width());
    settings().WriteValue(kView, QStringLiteral("RIGHT_PANEL"), LayerSideBar->width());
    settings().WriteValue(kView, QStringLiteral("TREEVIEW"), TreeView->height());
    settings().WriteValue(kView, QStringLiteral("PROP_VIEW"), ListEditor->height());
    settings().WriteValue(kView, QStringLiteral("PROP_EDITOR_COLUMN1"), ListEditor->columnWidth(0));
    settings().WriteValue(kView, QStringLiteral("PROP_EDITOR_COLUMN2"), ListEditor->columnWidth(1));
    // An empty name is a valid value here: RestoreCurrentLayer then falls back to LOTS.
    settings().WriteValue(kView, QStringLiteral("last_layer"), CurrentLayerName());

    // The work folder is cleared last, once all settings are written. Nothing that must last until
    // the next run belongs in it.
    DeleteFilesByMask(KvWorkFolder(), QStringLiteral("*.*"));
}
