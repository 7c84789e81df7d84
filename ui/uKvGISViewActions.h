#pragma once
// The action table of the main window: two action lists (main actions and point/navigation
// actions) with every action's caption, hints, shortcut, category, group and enabling rule.
// An action runs what its onExecute holds; an action whose onExecute is empty stays disabled,
// so a command is switched on by the unit that implements it assigning onExecute.
#include <QString>

class QWidget;

namespace forms {
class Action;
class ActionList;
class ImageList;
} // namespace forms

// The window's edit modes, numbered as the program has always numbered them.
enum class TKvEditMode : int {
    None = 0,
    NewLot = 1,
    AddContour = 2,
    EditContour = 3,
    NewBlock = 4,
    EditBlock = 5,
};

// What the object tree lists.
enum class TKvTreeMode : int {
    None = 0,
    Lots = 1,
    Blocks = 2,
};

// What the enabling rules ask of the window.
class TKvActionContext {
public:
    virtual ~TKvActionContext() = default;
    virtual TKvEditMode GetEditMode() const = 0;
    virtual bool GetPointInput() const = 0;
    virtual TKvTreeMode GetTreeMode() const = 0;
    // The lots / blocks scene has a selected object.
    virtual bool HasCurrentLot() const = 0;
    virtual bool HasCurrentBlock() const = 0;
    // A node "Контур N" is selected while the tree lists lots.
    virtual bool IsContourNodeSelected() const = 0;
    virtual bool IsTreeNodeSelected() const = 0;
    // The name of the map's current layer ("" without one).
    virtual QString CurrentLayerName() const = 0;
    virtual bool HasPreviousView() const = 0;
    virtual bool IsPointTableOpen() const = 0;
    virtual bool IsPointTableEmpty() const = 0;
    virtual bool ClipboardHasText() const = 0;
    // The streets module found a layer "STREETS".
    virtual bool HasStreets() const = 0;
    virtual bool IsGoToAllowed() const = 0;
};

// Every action of the window's two lists; the window derives from this table, so the actions
// are reached by their names (view.acNewLot).
struct TKvGISViewActions {
    forms::ActionList* ActionList = nullptr;  // main actions, images of ImageList
    forms::ActionList* alPointList = nullptr; // point and fast-navigation actions, images of ilSmall

    // Zoom
    forms::Action* acZoomIn = nullptr;
    forms::Action* acZoomOut = nullptr;
    forms::Action* acZoomRect = nullptr;
    forms::Action* acZoomAll = nullptr;
    forms::Action* acZoomPrev = nullptr;
    forms::Action* acPanning = nullptr;
    forms::Action* acDefault = nullptr;
    // Common
    forms::Action* acExit = nullptr;
    forms::Action* acMeasure = nullptr;
    forms::Action* acAerial = nullptr;
    forms::Action* acRefreshLots = nullptr;
    forms::Action* acSettings = nullptr;
    forms::Action* acPersInfo = nullptr;
    // Object
    forms::Action* acNewLot = nullptr;
    forms::Action* acAddLotContour = nullptr;
    forms::Action* acEditLotContour = nullptr;
    forms::Action* acDeleteLotContour = nullptr;
    forms::Action* acDeleteLot = nullptr;
    forms::Action* acViewLotData = nullptr;
    forms::Action* acLocateLot = nullptr;
    forms::Action* acNewCadastralBlock = nullptr;
    forms::Action* acEditCadastralBlock = nullptr;
    forms::Action* acDeleteCadastralBlock = nullptr;
    forms::Action* acLocateCadastralBlock = nullptr;
    // Find
    forms::Action* acFindStreet = nullptr;
    forms::Action* acFindLot = nullptr;
    forms::Action* acFindMap500 = nullptr;
    forms::Action* acFindMap2000 = nullptr;
    // Snaps: one exclusive group that checks itself, bound to no control
    forms::Action* acSnap1 = nullptr;
    forms::Action* acSnap2 = nullptr;
    forms::Action* acSnap3 = nullptr;
    forms::Action* acSnap4 = nullptr;
    forms::Action* acSnap5 = nullptr;
    forms::Action* acSnap6 = nullptr;
    forms::Action* acSnap7 = nullptr;
    forms::Action* acSnap8 = nullptr;
    // PointList
    forms::Action* acCommit = nullptr;
    forms::Action* acRollBack = nullptr;
    forms::Action* acAddPoint = nullptr;
    forms::Action* acDelPoint = nullptr;
    forms::Action* acEditPoint = nullptr;
    forms::Action* acPastePoints = nullptr;
    forms::Action* acCopyPoints = nullptr;
    // Fast Navigation
    forms::Action* acGoToPoint = nullptr;
    forms::Action* acFastZoomIn = nullptr;
    forms::Action* acFastZoomOut = nullptr;

    // Makes both lists on form (which serves their shortcuts) with every action, its texts and
    // enabling rule asked of context. No action has an execute handler yet.
    void CreateActions(QWidget& form, const TKvActionContext& context, const forms::ImageList* images,
                       const forms::ImageList* smallImages);

    // The rule of a print action made at run time: a current lot and no point input.
    static bool PrintActionAllowed(const TKvActionContext& context);
};
