// The main window's action table: texts, shortcuts, groups, and enabling rules checked on the
// window as the program builds it.
#include "MainWindowFixture.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/SystemServices.h"
#include "kit/gis/Map.h"
#include "ui/uKvGISViewActions.h"
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct FakeContext : TKvActionContext {
    TKvEditMode editMode = TKvEditMode::None;
    bool pointInput = false;
    TKvTreeMode treeMode = TKvTreeMode::None;
    // Independent of treeMode: a lot can stay current while the tree shows blocks.
    bool currentLot = false;
    bool currentBlock = false;
    bool contourNode = false;
    bool treeNode = false;
    QString layer;
    bool previousView = false;
    bool tableOpen = false;
    bool tableEmpty = true;
    bool clipboardText = false;
    bool streets = false;
    // On by default, so acGoToPoint belongs to the enabled actions of every case that does not
    // switch this off.
    bool goTo = true;

    TKvEditMode GetEditMode() const override { return editMode; }
    bool GetPointInput() const override { return pointInput; }
    TKvTreeMode GetTreeMode() const override { return treeMode; }
    bool HasCurrentLot() const override { return currentLot; }
    bool HasCurrentBlock() const override { return currentBlock; }
    bool IsContourNodeSelected() const override { return contourNode; }
    bool IsTreeNodeSelected() const override { return treeNode; }
    QString CurrentLayerName() const override { return layer; }
    bool HasPreviousView() const override { return previousView; }
    bool IsPointTableOpen() const override { return tableOpen; }
    bool IsPointTableEmpty() const override { return tableEmpty; }
    bool ClipboardHasText() const override { return clipboardText; }
    bool HasStreets() const override { return streets; }
    bool IsGoToAllowed() const override { return goTo; }
};

// The real action table on a bare form. CreateActions is called in the constructor body because
// form is a member of this struct and does not exist yet while the base is being constructed.
struct Table : TKvGISViewActions {
    explicit Table(FakeContext& context) { CreateActions(form, context, nullptr, nullptr); }

    // Looks in the main list first and then in the point list, so callers need not know where an
    // action lives. The result is null when neither list has the name.
    forms::Action* byName(const char* name) const
    {
        forms::Action* action = ActionList->action(QString::fromLatin1(name));
        return action ? action : alPointList->action(QString::fromLatin1(name));
    }
    // Every action gets a command that counts its runs.
    void connectAll()
    {
        for (forms::ActionList* list : {ActionList, alPointList})
            for (forms::Action* action : list->actions()) {
                // Copied into the command by value, so each action records its own name after the
                // loop has ended. The command also holds this object's address, so the table must
                // stay where it is.
                const QString name = action->objectName();
                action->onExecute = [this, name] { runs.push_back(name); };
            }
    }
    // Applies the enabling rules to both lists. Call it after changing the context or connecting a
    // command and before reading isEnabled().
    void update()
    {
        ActionList->updateAll();
        alPointList->updateAll();
    }

    QWidget form;
    // Names of the executed actions in the order they ran.
    QStringList runs;
};

TEST(MainWindowActions, TextsShortcutsAndCategories)
{
    struct Case {
        const char* name;
        const char* category;
        const char* caption;
        const char* toolTip;
        const char* statusTip;
        const char* shortcut;
        // Selects the list the action is expected in: alPointList if set, otherwise ActionList.
        bool pointList;
    };
    // Captions and tips differ on purpose for some actions, and the line breaks within tips are
    // part of the expected text. Both locate commands carry Ctrl+L, which is no mistake: the last
    // test in this file shows how they share it.
    const Case cases[] = {
        {"acZoomIn", "Zoom", "Увеличить", "Увеличить", "Увеличение", "", false},
        {"acZoomOut", "Zoom", "Уменьшить", "Уменьшить", "Уменьшение", "", false},
        {"acZoomRect", "Zoom", "Показать прямоугольник", "Область на карте", "Показать область", "", false},
        {"acZoomAll", "Zoom", "Показать все", "Показать всю карту", "Показать все", "", false},
        {"acZoomPrev", "Zoom", "Предыдущий вид", "Предыдущий вид", "Предыдущий вид", "", false},
        {"acPanning", "", "Перетаскивание", "Перетаскивание", "Перетаскивание", "", false},
        {"acDefault", "", "Стрелка", "Стрелка", "Стрелка", "", false},
        {"acExit", "Common", "Выход", "Закончить работу", "Закончить работу с программой", "", false},
        {"acMeasure", "Common", "Измерения", "Измерения", "Закончить измерения", "", false},
        {"acRefreshLots", "Common", "Обновить участки", "Загрузить информацию об участках с сервера",
         "Загрузить информацию об участках с сервера", "", false},
        {"acSettings", "Common", "Настройки...", "Изменить настройки программы", "Изменить настройки программы", "",
         false},
        {"acPersInfo", "", "Персональная информация...", "Изменить персональную информацию",
         "Изменить персональную информацию", "", false},
        {"acEditLotContour", "Object", "Редактировать контур", "Редактировать контур", "Редактировать участок", "",
         false},
        {"acDeleteLot", "Object", "Удалить участок", "Удалить участок", "Уничтожить участок", "", false},
        {"acViewLotData", "Object", "Информация по участку", "Информация по участку", "Данные по участку...", "",
         false},
        {"acLocateLot", "Object", "Показать участок на карте", "Показать участок на карте",
         "Показать участок\r\n(Ctrl+L)", "Ctrl+L", false},
        {"acLocateCadastralBlock", "Object", "Показать кадастровый квартал на карте", "", "", "Ctrl+L", false},
        {"acFindStreet", "Find", "улицы...", "", "", "", false},
        {"acFindLot", "Find", "участки...", "Поиск земельного участка", "Поиск земельного участка", "", false},
        {"acFindMap2000", "Find", "планашет 1:2000 ...", "", "", "", false},
        {"acSnap2", "Snaps", "Привязка на края", "Привязка на края", "Привязка на края", "", false},
        {"acCommit", "PointList", "Подтвердить изменения", "Подтвердить изменения", "Подтвердить изменения", "", true},
        {"acPastePoints", "PointList", "Вставить из буфера обмена",
         "Вставить координаты \r\nиз буфера обмена\r\n(Ctrl+Alt+V)",
         "Вставить координаты \r\nиз буфера обмена\r\n(Ctrl+Alt+V)", "Ctrl+Alt+V", true},
        {"acCopyPoints", "PointList", "Копировать точки в буфер обмена",
         "Скопировать координаты \r\nв буфер обмена\r\n(Ctrl+Alt+C)",
         "Скопировать координаты \r\nв буфер обмена\r\n(Ctrl+Alt+C)", "Ctrl+Alt+C", true},
        {"acGoToPoint", "Fast Navigation", "Перейти к точке", "Перейти к точке", "Перейти к точке", "", true},
        {"acFastZoomOut", "Fast Navigation", "-", "Уменьшить", "Уменьшить", "", true},
    };
    FakeContext context;
    Table table(context);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is chosen explicitly instead of using byName(), so an action placed in the
        // wrong list fails the test.
        forms::ActionList* list = c.pointList ? table.alPointList : table.ActionList;
        forms::Action* action = list->action(QString::fromLatin1(c.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->category(), QString::fromLatin1(c.category));
        EXPECT_EQ(action->text(), QString::fromUtf8(c.caption));
        // An empty tooltip in the table means that it is not checked, as for acFindStreet. An
        // empty status tip is compared and must really be empty.
        if (*c.toolTip) {
            EXPECT_EQ(action->toolTip(), QString::fromUtf8(c.toolTip));
        }
        EXPECT_EQ(action->statusTip(), QString::fromUtf8(c.statusTip));
        // An empty string gives an empty key sequence, so this also proves that an action has no
        // shortcut.
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut)));
    }
}

// The two mouse modes share group 1 and the eight snaps share group 2. No update runs here, so the
// tick on acSnap2 must come from creating the actions.
TEST(MainWindowActions, GroupsAndTheSnapTickedAtStart)
{
    FakeContext context;
    Table table(context);
    EXPECT_EQ(table.acPanning->groupIndex(), 1);
    EXPECT_EQ(table.acDefault->groupIndex(), 1);
    for (forms::Action* snap : {table.acSnap1, table.acSnap2, table.acSnap3, table.acSnap4, table.acSnap5,
                                table.acSnap6, table.acSnap7, table.acSnap8}) {
        EXPECT_EQ(snap->groupIndex(), 2);
        // The right-hand side is true for acSnap2 alone, so one comparison checks both the ticked
        // snap and the seven others.
        EXPECT_EQ(snap->isChecked(), snap == table.acSnap2) << snap->objectName().toStdString();
    }
}

TEST(MainWindowActions, AnActionWithoutItsCommandStaysDisabled)
{
    FakeContext context;
    // With this layer the rules would allow acMeasure, acNewLot and acGoToPoint, as the first case
    // of the next test shows. Here the missing command is all that keeps them disabled.
    context.layer = QStringLiteral("LOTS");
    Table table(context);
    table.update();
    for (forms::ActionList* list : {table.ActionList, table.alPointList})
        for (forms::Action* action : list->actions())
            EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    // An empty command is enough: what counts is that one is assigned, not what it does.
    table.acZoomIn->onExecute = [] {};
    table.update();
    EXPECT_TRUE(table.acZoomIn->isEnabled());
    // Connecting one action must not enable its neighbours.
    EXPECT_FALSE(table.acZoomOut->isEnabled());
}

// Each case brings the window as the program builds it into one state by real clicks and
// commands and names the actions enabled there; every other action of the rules checked here
// is disabled.
TEST(MainWindowActions, EnablingRulesOnTheWindowAsBuilt)
{
    using mainwindowtest::WindowFixture;
    const std::vector<const char*> ruled = {
        "acZoomPrev", "acMeasure", "acNewLot", "acAddLotContour", "acEditLotContour", "acDeleteLotContour",
        "acDeleteLot", "acViewLotData", "acLocateLot", "acNewCadastralBlock", "acEditCadastralBlock",
        "acDeleteCadastralBlock", "acLocateCadastralBlock", "acFindStreet", "acCommit", "acRollBack", "acAddPoint",
        "acDelPoint", "acEditPoint", "acPastePoints", "acCopyPoints", "acGoToPoint"};
    const auto run = [](WindowFixture& f, forms::Action* action) {
        f.updateActions();
        ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        action->trigger();
    };
    const auto contourOfLotC = [](WindowFixture& f) {
        f.clickMap(320, 20);
        f.clickNode(f.view().TreeView->topLevelItem(0)->child(0));
    };
    struct Case {
        const char* what;
        std::function<void(WindowFixture&)> state;
        std::vector<const char*> enabled;
    };
    const Case cases[] = {
        {"nothing picked, layer LOTS", [](WindowFixture&) {}, {"acMeasure", "acNewLot", "acGoToPoint"}},
        {"go-to edit holds no integer, layer STREETS",
         [](WindowFixture& f) {
             f.map().setCurrentLayer(QStringLiteral("STREETS"));
             f.view().edXNav->selectAll();
             QTest::keyClicks(f.view().edXNav, QStringLiteral("12.5"));
         },
         {"acMeasure"}},
        {"a lot node selected, layer LOTS", [](WindowFixture& f) { f.clickMap(10, 10); },
         {"acMeasure", "acNewLot", "acAddLotContour", "acDeleteLot", "acViewLotData", "acLocateLot", "acGoToPoint"}},
        {"a contour node selected, its points shown, clipboard text",
         [&](WindowFixture& f) {
             contourOfLotC(f);
             forms::clipboard::setText(QStringLiteral("1;2"));
         },
         {"acMeasure", "acNewLot", "acAddLotContour", "acEditLotContour", "acDeleteLotContour", "acDeleteLot",
          "acViewLotData", "acLocateLot", "acCopyPoints", "acGoToPoint"}},
        {"a contour node selected, layer STREETS",
         [&](WindowFixture& f) {
             contourOfLotC(f);
             f.map().setCurrentLayer(QStringLiteral("STREETS"));
         },
         {"acMeasure", "acAddLotContour", "acDeleteLotContour", "acViewLotData", "acLocateLot", "acCopyPoints",
          "acGoToPoint"}},
        {"a new lot being entered into an empty table, clipboard text",
         [&](WindowFixture& f) {
             forms::clipboard::setText(QStringLiteral("1;2"));
             run(f, f.view().acNewLot);
         },
         {"acCommit", "acRollBack", "acAddPoint", "acPastePoints", "acGoToPoint"}},
        {"a contour being edited, clipboard empty, lot still current",
         [&](WindowFixture& f) {
             contourOfLotC(f);
             run(f, f.view().acEditLotContour);
         },
         {"acViewLotData", "acLocateLot", "acCommit", "acRollBack", "acAddPoint", "acDelPoint", "acEditPoint",
          "acGoToPoint"}},
        {"a block node selected, layer CADASTRAL_BLOCKS, a previous view",
         [&](WindowFixture& f) {
             f.clickMap(10, 10); // the lot picked before stays current
             f.map().setCurrentLayer(QStringLiteral("CADASTRAL_BLOCKS"));
             f.clickMap(50, 250);
             run(f, f.view().acFastZoomIn);
         },
         {"acZoomPrev", "acMeasure", "acAddLotContour", "acViewLotData", "acNewCadastralBlock",
          "acEditCadastralBlock", "acDeleteCadastralBlock", "acLocateCadastralBlock", "acCopyPoints",
          "acGoToPoint"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture fixture;
        forms::clipboard::clear();
        fixture.openWindow();
        c.state(fixture);
        fixture.updateActions();
        TKvGISView& view = fixture.view();
        for (const char* name : ruled) {
            forms::Action* action = view.ActionList->action(QString::fromLatin1(name));
            if (!action)
                action = view.alPointList->action(QString::fromLatin1(name));
            ASSERT_NE(action, nullptr) << name;
            const bool expected = std::find_if(c.enabled.begin(), c.enabled.end(), [name](const char* e) {
                                      return std::strcmp(e, name) == 0;
                                  }) != c.enabled.end();
            EXPECT_EQ(action->isEnabled(), expected) << name;
        }
        EXPECT_EQ(TKvGISViewActions::PrintActionAllowed(view), view.HasCurrentLot() && !view.PointInput());
    }
}

// Every action of the built window has its command: none stays disabled for want of one.
TEST(MainWindowActions, EveryActionOfTheBuiltWindowHasItsCommand)
{
    mainwindowtest::WindowFixture fixture;
    fixture.openWindow();
    for (forms::ActionList* list : {fixture.view().ActionList, fixture.view().alPointList})
        for (forms::Action* action : list->actions())
            EXPECT_TRUE(bool(action->onExecute)) << action->objectName().toStdString();
}

// Ctrl+L belongs to both locate commands; only the one the tree's contents allow runs, also
// when the Russian layout makes the key arrive as "Д".
TEST(MainWindowActions, CtrlLRunsTheLocateCommandOfTheTree)
{
    struct Case {
        TKvTreeMode treeMode;
        int key;
        const char* runs;
    };
    const Case cases[] = {
        {TKvTreeMode::Lots, Qt::Key_L, "acLocateLot"},
        {TKvTreeMode::Blocks, Qt::Key_L, "acLocateCadastralBlock"},
        {TKvTreeMode::Lots, 0x0414, "acLocateLot"},
        {TKvTreeMode::Blocks, 0x0414, "acLocateCadastralBlock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runs);
        FakeContext context;
        context.treeMode = c.treeMode;
        context.currentLot = c.treeMode == TKvTreeMode::Lots;
        context.currentBlock = c.treeMode == TKvTreeMode::Blocks;
        Table table(context);
        table.connectAll();
        table.form.show();
        QApplication::setActiveWindow(&table.form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&table.form));
        table.update();
        const QString text = c.key == Qt::Key_L ? QStringLiteral("l") : QString(QChar(c.key));
        QTest::sendKeyEvent(QTest::Press, &table.form, Qt::Key(c.key), text, Qt::ControlModifier);
        QTest::sendKeyEvent(QTest::Release, &table.form, Qt::Key(c.key), text, Qt::ControlModifier);
        EXPECT_EQ(table.runs, QStringList{QString::fromLatin1(c.runs)});
    }
}

} // namespace
