// Point entry in the main window: the add, delete and edit point commands (run by the editing
// controller), the point grid's keys (Insert, Delete, Ctrl+L) and the decimal mark typed into
// its cells.
#include "data/uKvDataSet.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "ui/uDBGrid.h"
#include "ui/uKvEditingController.h"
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

void TKvGISView::acAddPointExecute() { m_editing->AddPoint(); }
void TKvGISView::acDelPointExecute() { m_editing->DeletePoint(); }
void TKvGISView::acEditPointExecute() { m_editing->EditPoint(); }
void TKvGISView::ZoomToPoints() { m_editing->ZoomToPoints(); }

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
