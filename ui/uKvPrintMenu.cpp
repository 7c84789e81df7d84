/*
 * Makes one action per report of the manager and puts it into the given menus, with the report's
 * type carried in the action's tag.
 */
#include "ui/uKvPrintMenu.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "ui/uKvGISViewActions.h"
#include <QMenu>

std::vector<forms::Action*> KvFillPrintMenu(TKvBaseReportManager& Manager, forms::ActionList& Actions,
                                            const QList<QMenu*>& Menus, const TKvActionContext& Context,
                                            TKvGetParamEvent OnGetParam, TKvGetObjectEvent OnGetObject)
{
    std::vector<forms::Action*> made;
    for (int i = 0; i < Manager.Count(); ++i) {
        forms::Action* action = Actions.create(QStringLiteral("acPrintReport%1").arg(i), Manager.CaptionAt(i));
        action->setTag(Manager.TypeAt(i));
        action->setImageIndex(Manager.ImageAt(i));
        // PrintReportUpdate and PrintReportExecute.
        action->onUpdate = [&Context](forms::Action& self) {
            // Asks the context anew at each update, so the state follows it.
            self.setEnabled(TKvGISViewActions::PrintActionAllowed(Context));
        };
        // The callbacks are captured by value because these parameters end with this call, while
        // the handler runs later.
        action->onExecute = [&Manager, action, OnGetParam, OnGetObject] {
            Manager.Run(action->tag(), OnGetParam, OnGetObject);
        };
        // Sets the first enabled state before the action enters a menu.
        action->runUpdate();
        // The menus share one action, so its state changes in all of them together; null menus are
        // skipped.
        for (QMenu* menu : Menus)
            if (menu)
                menu->addAction(action);
        made.push_back(action);
    }
    return made;
}
