#pragma once
// The print menu of the main window: one action per report registered with the report
// manager, each running its report for the window's current lot.
#include "reports/uKvReportClasses.h"
#include <QList>
#include <vector>

class QMenu;
class TKvActionContext;

namespace forms {
class Action;
class ActionList;
} // namespace forms

// For every registered report, in registration order: a new action of Actions with the
// report's caption, its type as tag and its icon's image index, and an item for it appended
// to each of Menus. An action is enabled while there is a current lot and no point input; it
// runs Manager.Run(tag, OnGetParam, OnGetObject), failures going to the application's handler.
// Manager and Context must outlive the actions. Returns the actions made.
std::vector<forms::Action*> KvFillPrintMenu(TKvBaseReportManager& Manager, forms::ActionList& Actions,
                                            const QList<QMenu*>& Menus, const TKvActionContext& Context,
                                            TKvGetParamEvent OnGetParam, TKvGetObjectEvent OnGetObject);
