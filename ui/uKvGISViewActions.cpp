#include "ui/uKvGISViewActions.h"
#include "app/uKvModuleResource.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "map/uKvLayerNames.h"
#include <QKeySequence>
#include <QWidget>

namespace {

using Rule = bool (*)(const TKvActionContext&);


// For commands that depend on no window state; they too stay disabled while they have no
// onExecute.
bool always(const TKvActionContext&) { return true; }
// The open test comes first, so a closed table is not asked whether it is empty. Deleting, editing
// and copying points need a row to work on; adding and pasting ask only for an open table.
bool pointTableRows(const TKvActionContext& c) { return c.IsPointTableOpen() && !c.IsPointTableEmpty(); }

// The choice of list also settles the picture set: rows of Main use the img constants and rows of
// Points the sml ones, apart from those with -1. A row moved to the other list needs a constant of
// the other kind.
enum class List { Main, Points };

// Rows are filled by position, so a new field has to be added at the same place in all of them.
// The texts are string literals, which last as long as the program, so plain pointers are enough.
struct Spec {
    // The action pointer that the row fills. Nothing checks it against the name beside it, and two
    // rows with the same member would leave only the later action reachable through it.
    forms::Action* TKvGISViewActions::*member;
    const char* name;
    List list;
    // May be empty, as for acPanning and acPersInfo; it is then set as an empty category.
    const char* category;
    const char* caption;
    const char* hint;  // "short|long" for a hint in two parts
    // With nullptr setShownHint is not called at all, whereas an empty hint is still passed to
    // setHint.
    const char* shown; // the tool tip when it differs from the hint
    // Stored as an int, which is why the rows call toCombined on combinations such as Ctrl+L.
    int key;           // a shortcut as Qt key combination, 0 for none
    int image;
    // 0 leaves the action without a group. Group 1 joins panning and the arrow, group 2 the eight
    // snap actions.
    int group;
    // A plain function pointer, to which only lambdas without captures convert; whatever a rule
    // needs must therefore come through the context.
    Rule rule;
};

using R = TKvResourceModule;

const Spec specs[] = {
    {&TKvGISViewActions::acZoomIn, "acZoomIn", List::Main, "Zoom", "Увеличить", "Увеличение", "Увеличить", 0,
     R::imgZoomIn, 0, always},
    {&TKvGISViewActions::acZoomOut, "acZoomOut", List::Main, "Zoom", "Уменьшить", "Уменьшение", "Уменьшить", 0,
     R::imgZoomOut, 0, always},
    {&TKvGISViewActions::acZoomRect, "acZoomRect", List::Main, "Zoom", "Показать прямоугольник", "Показать область",
     "Область на карте", 0, R::imgZoomRect, 0, always},
    {&TKvGISViewActions::acZoomAll, "acZoomAll", List::Main, "Zoom", "Показать все", "Показать все",
     "Показать всю карту", 0, R::imgZoomAll, 0, always},
    {&TKvGISViewActions::acZoomPrev, "acZoomPrev", List::Main, "Zoom", "Предыдущий вид", "Предыдущий вид", nullptr,
     0, R::imgZoomPrev, 0, [](const TKvActionContext& c) { return c.HasPreviousView(); }},
    {&TKvGISViewActions::acPanning, "acPanning", List::Main, "", "Перетаскивание", "Перетаскивание", nullptr, 0,
     R::imgPanning, 1, always},
    {&TKvGISViewActions::acDefault, "acDefault", List::Main, "", "Стрелка", "Стрелка", nullptr, 0,
     R::imgDefault, 1, always},

    {&TKvGISViewActions::acExit, "acExit", List::Main, "Common", "Выход", "Закончить работу с программой",
     "Закончить работу", 0, R::imgExit, 0, always},
    {&TKvGISViewActions::acMeasure, "acMeasure", List::Main, "Common", "Измерения",
     "Измерения|Закончить измерения", "Измерения", 0, R::imgMeasure, 0,
     [](const TKvActionContext& c) { return c.GetEditMode() == TKvEditMode::None; }},
    {&TKvGISViewActions::acAerial, "acAerial", List::Main, "Common", "Видовое окно", "", nullptr,
     0, R::imgAerial, 0, always},
    {&TKvGISViewActions::acRefreshLots, "acRefreshLots", List::Main, "Common", "Обновить участки",
     "Загрузить информацию об участках с сервера", nullptr, 0, R::imgRefresh, 0, always},
    {&TKvGISViewActions::acSettings, "acSettings", List::Main, "Common", "Настройки...",
     "Изменить настройки программы", nullptr, 0, R::imgSettings, 0, always},
    {&TKvGISViewActions::acPersInfo, "acPersInfo", List::Main, "", "Персональная информация...",
     "Изменить персональную информацию", nullptr, 0, R::imgPersInfo, 0, always},

    {&TKvGISViewActions::acNewLot, "acNewLot", List::Main, "Object", "Новый участок", "Новый участок", nullptr,
     0, R::imgNewObject, 0,
     [](const TKvActionContext& c) { return !c.GetPointInput() && c.CurrentLayerName() == KvLayer::Lots; }},
    {&TKvGISViewActions::acAddLotContour, "acAddLotContour", List::Main, "Object", "Добавить контур",
     "Добавить контур к участку", nullptr, 0, R::imgAddContour, 0,
     [](const TKvActionContext& c) { return c.HasCurrentLot() && !c.GetPointInput(); }},
    {&TKvGISViewActions::acEditLotContour, "acEditLotContour", List::Main, "Object", "Редактировать контур",
     "Редактировать участок", "Редактировать контур", 0, R::imgEdit, 0,
     [](const TKvActionContext& c) {
         return c.IsContourNodeSelected() && !c.GetPointInput() && c.CurrentLayerName() == KvLayer::Lots;
     }},
    {&TKvGISViewActions::acDeleteLotContour, "acDeleteLotContour", List::Main, "Object", "Удалить контур",
     "Удалить контур", nullptr, 0, R::imgDeleteContour, 0,
     [](const TKvActionContext& c) { return c.IsContourNodeSelected() && !c.GetPointInput(); }},
    {&TKvGISViewActions::acDeleteLot, "acDeleteLot", List::Main, "Object", "Удалить участок", "Уничтожить участок",
     "Удалить участок", 0, R::imgDelete, 0,
     [](const TKvActionContext& c) {
         return c.GetTreeMode() == TKvTreeMode::Lots && c.HasCurrentLot() && !c.GetPointInput() && c.CurrentLayerName() == KvLayer::Lots;
     }},
    {&TKvGISViewActions::acViewLotData, "acViewLotData", List::Main, "Object", "Информация по участку",
     "Данные по участку...", "Информация по участку", 0, R::imgViewObject, 0,
     [](const TKvActionContext& c) { return c.HasCurrentLot(); }},
    {&TKvGISViewActions::acLocateLot, "acLocateLot", List::Main, "Object", "Показать участок на карте",
     "Показать участок\r\n(Ctrl+L)", "Показать участок на карте", (Qt::CTRL | Qt::Key_L).toCombined(),
     R::imgLocate, 0, [](const TKvActionContext& c) { return c.GetTreeMode() == TKvTreeMode::Lots && c.HasCurrentLot(); }},
    {&TKvGISViewActions::acNewCadastralBlock, "acNewCadastralBlock", List::Main, "Object",
     "Новый кадастровый квартал", "Новый кадастровый квартал", nullptr, 0, R::imgNewObject, 0,
     [](const TKvActionContext& c) { return !c.GetPointInput() && c.CurrentLayerName() == KvLayer::CadastralBlocks; }},
    {&TKvGISViewActions::acEditCadastralBlock, "acEditCadastralBlock", List::Main, "Object",
     "Редактировать кадастровый квартал", "Редактировать кадастровый квартал", nullptr, 0, R::imgEdit, 0,
     [](const TKvActionContext& c) {
         return c.GetTreeMode() == TKvTreeMode::Blocks && c.IsTreeNodeSelected() && !c.GetPointInput()
             && c.CurrentLayerName() == KvLayer::CadastralBlocks;
     }},
    {&TKvGISViewActions::acDeleteCadastralBlock, "acDeleteCadastralBlock", List::Main, "Object",
     "Удалить кадастровый квартал", "Удалить кадастровый квартал", nullptr, 0, R::imgDelete, 0,
     [](const TKvActionContext& c) {
         return c.GetTreeMode() == TKvTreeMode::Blocks && c.HasCurrentBlock() && !c.GetPointInput()
             && c.CurrentLayerName() == KvLayer::CadastralBlocks;
     }},
    // Ctrl+L as its secondary shortcut: only one of the two locate actions is ever enabled.
    {&TKvGISViewActions::acLocateCadastralBlock, "acLocateCadastralBlock", List::Main, "Object",
     "Показать кадастровый квартал на карте", "", nullptr, (Qt::CTRL | Qt::Key_L).toCombined(), R::imgLocate, 0,
     [](const TKvActionContext& c) { return c.GetTreeMode() == TKvTreeMode::Blocks && c.HasCurrentBlock(); }},

    {&TKvGISViewActions::acFindStreet, "acFindStreet", List::Main, "Find", "улицы...", "", nullptr, 0,
     R::imgFind, 0, [](const TKvActionContext& c) { return c.HasStreets(); }},
    {&TKvGISViewActions::acFindLot, "acFindLot", List::Main, "Find", "участки...", "Поиск земельного участка",
     nullptr, 0, R::imgFind, 0, always},
    {&TKvGISViewActions::acFindMap500, "acFindMap500", List::Main, "Find", "планшет 1:500 ...", "", nullptr, 0,
     R::imgFind, 0, always},
    {&TKvGISViewActions::acFindMap2000, "acFindMap2000", List::Main, "Find", "планашет 1:2000 ...", "", nullptr,
     0, R::imgFind, 0, always},

    {&TKvGISViewActions::acSnap1, "acSnap1", List::Main, "Snaps", "Привязка на центр", "Привязка на центр", nullptr, 0,
     -1, 2, always},
    {&TKvGISViewActions::acSnap2, "acSnap2", List::Main, "Snaps", "Привязка на края", "Привязка на края", nullptr, 0,
     -1, 2, always},
    {&TKvGISViewActions::acSnap3, "acSnap3", List::Main, "Snaps", "Привязка на пересечение", "Привязка на пересечение", nullptr,
     0, -1, 2, always},
    {&TKvGISViewActions::acSnap4, "acSnap4", List::Main, "Snaps", "Привязка на середину", "Привязка на середину", nullptr,
     0, -1, 2, always},
    {&TKvGISViewActions::acSnap5, "acSnap5", List::Main, "Snaps", "Привязка на ближайшую", "Привязка на ближайшую", nullptr,
     0, -1, 2, always},
    {&TKvGISViewActions::acSnap6, "acSnap6", List::Main, "Snaps", "", "", nullptr, 0, -1, 2, always},
    {&TKvGISViewActions::acSnap7, "acSnap7", List::Main, "Snaps", "Привязка на перпендикуляр", "Привязка на перпендикуляр", nullptr,
     0, -1, 2, always},
    {&TKvGISViewActions::acSnap8, "acSnap8", List::Main, "Snaps", "Привязка на касательную", "Привязка на касательную", nullptr,
     0, -1, 2, always},

    {&TKvGISViewActions::acCommit, "acCommit", List::Points, "PointList", "Подтвердить изменения",
     "Подтвердить изменения", nullptr, 0, R::smlCommit, 0,
     [](const TKvActionContext& c) { return c.GetPointInput(); }},
    {&TKvGISViewActions::acRollBack, "acRollBack", List::Points, "PointList", "Отменить изменения",
     "Отменить изменения", nullptr, 0, R::smlRollBack, 0,
     [](const TKvActionContext& c) { return c.GetPointInput(); }},
    {&TKvGISViewActions::acAddPoint, "acAddPoint", List::Points, "PointList", "Вставить новую точку", "", nullptr,
     0, R::smlPointAdd, 0, [](const TKvActionContext& c) { return c.GetPointInput() && c.IsPointTableOpen(); }},
    {&TKvGISViewActions::acDelPoint, "acDelPoint", List::Points, "PointList", "Удалить точку", "", nullptr, 0,
     R::smlPointDelete, 0, [](const TKvActionContext& c) { return c.GetPointInput() && pointTableRows(c); }},
    {&TKvGISViewActions::acEditPoint, "acEditPoint", List::Points, "PointList", "Изменить точку", "", nullptr,
     0, R::smlPointEdit, 0, [](const TKvActionContext& c) { return c.GetPointInput() && pointTableRows(c); }},
    {&TKvGISViewActions::acPastePoints, "acPastePoints", List::Points, "PointList", "Вставить из буфера обмена",
     "Вставить координаты \r\nиз буфера обмена\r\n(Ctrl+Alt+V)", nullptr,
     (Qt::CTRL | Qt::ALT | Qt::Key_V).toCombined(), R::smlPaste, 0,
     [](const TKvActionContext& c) { return c.GetPointInput() && c.IsPointTableOpen() && c.ClipboardHasText(); }},
    {&TKvGISViewActions::acCopyPoints, "acCopyPoints", List::Points, "PointList", "Копировать точки в буфер обмена",
     "Скопировать координаты \r\nв буфер обмена\r\n(Ctrl+Alt+C)", nullptr,
     (Qt::CTRL | Qt::ALT | Qt::Key_C).toCombined(), R::smlCopy, 0,
     [](const TKvActionContext& c) { return !c.GetPointInput() && pointTableRows(c); }},

    {&TKvGISViewActions::acGoToPoint, "acGoToPoint", List::Points, "Fast Navigation", "Перейти к точке",
     "Перейти к точке", nullptr, 0, R::smlPoint, 0, [](const TKvActionContext& c) { return c.IsGoToAllowed(); }},
    {&TKvGISViewActions::acFastZoomIn, "acFastZoomIn", List::Points, "Fast Navigation", "+", "Увеличить",
     nullptr, 0, -1, 0, always},
    {&TKvGISViewActions::acFastZoomOut, "acFastZoomOut", List::Points, "Fast Navigation", "-", "Уменьшить",
     nullptr, 0, -1, 0, always},
};

} // namespace

// Each action keeps a reference to the context, which must therefore live at least as long as the
// actions do. Meant to run once per window: a second call would make another pair of lists and
// redirect all the members to the new actions.
void TKvGISViewActions::CreateActions(QWidget& form, const TKvActionContext& context, const forms::ImageList* images,
                                      const forms::ImageList* smallImages)
{
    // Both lists get the form as their parent. Each has its own image list, so the same picture
    // index means different pictures in the two.
    ActionList = new forms::ActionList(&form);
    ActionList->setObjectName(QStringLiteral("ActionList"));
    ActionList->setImageList(images);
    alPointList = new forms::ActionList(&form);
    alPointList->setObjectName(QStringLiteral("alPointList"));
    alPointList->setImageList(smallImages);

    for (const Spec& spec : specs) {
        forms::ActionList& list = spec.list == List::Main ? *ActionList : *alPointList;
        // Captions and hints hold Cyrillic text and need fromUtf8, as fromLatin1 would turn every
        // byte into a character of its own. Names and categories are plain ASCII, where fromLatin1
        // is enough.
        forms::Action* action = list.create(QString::fromLatin1(spec.name), QString::fromUtf8(spec.caption));
        action->setCategory(QString::fromLatin1(spec.category));
        action->setHint(QString::fromUtf8(spec.hint));
        if (spec.shown)
            action->setShownHint(QString::fromUtf8(spec.shown));
        // Key 0 must be skipped, so that an action without a shortcut is not given a key sequence
        // made from 0.
        if (spec.key)
            action->setShortcut(QKeySequence(spec.key));
        action->setImageIndex(spec.image);
        if (spec.group > 0)
            action->setGroupIndex(spec.group);
        // Until a unit gives the action its command, the action stays disabled.
        const Rule rule = spec.rule;
        // The rule is copied into the lambda because spec is only the loop's reference; the
        // context is captured by reference, so each update sees its present state.
        action->onUpdate = [&context, rule](forms::Action& self) {
            // onExecute is tested first, and without it the rule is not run. With LOTS current and
            // no point input, acNewLot is still disabled until it has a command, and is enabled at
            // the next update after it gets one.
            self.setEnabled(bool(self.onExecute) && rule(context));
        };
        // Covers the time before the first update, when no rule has run yet.
        action->setEnabled(false);
        // Fills the member named by the row, for instance acZoomIn for the first one.
        this->*spec.member = action;
    }
    // Has to follow the loop, which sets acSnap2. It makes this snap the checked one of group 2 at
    // the start.
    acSnap2->setChecked(true);
}

bool TKvGISViewActions::PrintActionAllowed(const TKvActionContext& context)
{
    // The same condition as in the row of acAddLotContour: neither the current layer nor the tree
    // mode matters, only a current lot and no open point input.
    return context.HasCurrentLot() && !context.GetPointInput();
}
