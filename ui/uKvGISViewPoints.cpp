// Point entry in the main window: the add, delete and edit point commands, the point grid's
// keys (Insert, Delete, Ctrl+L) and the decimal mark typed into its cells.
#include "data/uKvDataSet.h"
#include "data/uKvPtSet.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/gis/PolyEntities.h"
#include "ui/uDBGrid.h"
#include "ui/uKvGISView.h"
#include "ui/uKvPointClipboard.h"
#include <QKeyEvent>

namespace {

// Runs the action when its enabling rule allows it now.
void runIfEnabled(forms::Action& action)
{
    action.runUpdate();
    if (action.isEnabled())
        action.trigger();
}

} // namespace

void TKvGISView::connectPointCommands()
{
    acAddPoint->onExecute = [this] { acAddPointExecute(); };
    acDelPoint->onExecute = [this] { acDelPointExecute(); };
    acEditPoint->onExecute = [this] { acEditPointExecute(); };
    dbgPoints->onKeyDown = [this](QKeyEvent& key) { return dbgPointsKeyDown(key); };
    // dbgPointsKeyPress: both marks enter the locale's decimal separator.
    dbgPoints->onKeyPress = [](QChar typed) { return KvPointEntryChar(typed); };
}

void TKvGISView::acAddPointExecute()
{
    PointSet->insert();
    FocusPointCell();
}

void TKvGISView::acDelPointExecute()
{
    PointSet->remove();
}

void TKvGISView::acEditPointExecute()
{
    PointSet->edit();
    FocusPointCell();
}

void TKvGISView::FocusPointCell()
{
    // The row being entered, on its X cell, ready for typing.
    forms::DataSetTableModel& model = *dbgPoints->tableModel();
    const int row = model.currentRow();
    const int column = dbgPoints->findColumn(QStringLiteral("X"));
    if (row >= 0 && column >= 0 && dbgPoints->currentIndex() != model.index(row, column))
        dbgPoints->setCurrentIndex(model.index(row, column));
    if (QWidget* editor = dbgPoints->activeEditor())
        editor->setFocus();
    else
        dbgPoints->setFocus();
}

bool TKvGISView::dbgPointsKeyDown(QKeyEvent& Key)
{
    if (!PointSet->isActive() || PointSet->isEditing())
        return false;
    const Qt::KeyboardModifiers modifiers = Key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && (Key.key() == Qt::Key_Insert || Key.key() == Qt::Key_Delete)) {
        // The keys are the point commands: outside an edit mode the table shows stored points
        // and stays as it is.
        runIfEnabled(Key.key() == Qt::Key_Insert ? *acAddPoint : *acDelPoint);
        return true;
    }
    if (modifiers == Qt::ControlModifier && forms::isLatinKey(Key, Qt::Key_L))
        ZoomToPoints();
    return false;
}

void TKvGISView::ZoomToPoints()
{
    const std::unique_ptr<gis::Vector> points = PointSetController->ToVector();
    if (points->count() < 2)
        return;
    ZoomToBox(gis::Polyline(*points).extent());
}
