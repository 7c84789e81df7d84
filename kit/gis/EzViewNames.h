#pragma once
// The names the program's own code uses for the kit's view classes.
#include "kit/gis/AddEntityAction.h"
#include "kit/gis/AerialView.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/KitActions.h"

namespace gis {

using TEzDrawBox = DrawBox;
using TEzCmdLine = CmdLine;
using TEzAction = Action;
using TEzAerialView = AerialView;
using TEzActionLauncher = ActionLauncher;
using TAddEntityAction = AddEntityAction;
using TEzOSNAPSetting = ObjectSnap;

} // namespace gis
