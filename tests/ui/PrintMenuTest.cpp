// The print menu over a report registry of test builders: one action per report in
// registration order in both menus, enabled for a current lot without point input, and
// running its report with the host's two callbacks when chosen in the menu.
#include "kit/forms/core/Errors.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/PopupMenu.h"
#include "kit/gis/PolyEntities.h"
#include "reports/uKvReportManager.h"
#include "ui/uKvGISViewActions.h"
#include "ui/uKvPrintMenu.h"
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// What a test report saw of its host.
struct Seen {
    // None of the test kinds has type 0, so a record that was not filled in is recognisable.
    int type = 0;
    forms::Variant address;
    bool gotLot = false;
};
// Kept outside the fixture because the reports are created by their builders and the tests hold no
// pointer to them. SetUp() empties it.
std::vector<Seen> seen;

struct Kind {
    int type;
    int image;
    const char* caption;
    bool fails;
};
// The types 3, 2, 9 are deliberately not in numerical order, so a menu sorted by type would differ
// from one in registration order.
constexpr Kind kinds[] = {
    {3, 33, "План земельного участка", false},
    {2, 23, "Землеустроительное дело", false},
    {9, 39, "Координаты участка", true},
};

// Prepare() queries the host and records the answers, and Execute() only succeeds or throws. A
// report that fails while executing has therefore already left its record.
class TestReport : public TKvBaseReport {
public:
    explicit TestReport(const Kind& kind) : m_kind(kind) {}
    void Prepare() override
    {
        Seen s;
        s.type = m_kind.type;
        GetParam(pkLot, QStringLiteral("ADDRESS"), s.address);
        // The report owns the lot it receives and frees it on return, so only the fact that one
        // arrived is kept.
        std::unique_ptr<gis::Entity> lot;
        GetObject(QStringLiteral("MAP_OBJECT_LOT"), lot);
        s.gotLot = lot != nullptr;
        seen.push_back(s);
    }
    void Execute() override
    {
        if (m_kind.fails)
            throw forms::Error(QStringLiteral("Шаблон не найден"));
    }

private:
    // A reference is enough, since the kinds array lasts for the whole program.
    const Kind& m_kind;
};

// Builders are registered by type, not as objects, so the index of the kind has to be part of the
// type.
template <int N>
class TestBuilder : public TKvReportBuilder {
public:
    std::unique_ptr<TKvBaseReport> CreateReport() override { return std::make_unique<TestReport>(kinds[N]); }
    QString GetCaption() const override { return QString::fromUtf8(kinds[N].caption); }
    int GetReportType() const override { return kinds[N].type; }
    int GetImageIndex() const override { return kinds[N].image; }
};

struct Context : TKvActionContext {
    bool lot = true;
    bool pointInput = false;
    TKvEditMode GetEditMode() const override { return pointInput ? TKvEditMode::NewLot : TKvEditMode::None; }
    bool GetPointInput() const override { return pointInput; }
    TKvTreeMode GetTreeMode() const override { return TKvTreeMode::Lots; }
    bool HasCurrentLot() const override { return lot; }
    bool HasCurrentBlock() const override { return false; }
    bool IsContourNodeSelected() const override { return false; }
    bool IsTreeNodeSelected() const override { return lot; }
    QString CurrentLayerName() const override { return QStringLiteral("LOTS"); }
    bool HasPreviousView() const override { return false; }
    bool IsPointTableOpen() const override { return false; }
    bool IsPointTableEmpty() const override { return true; }
    bool ClipboardHasText() const override { return false; }
    bool HasStreets() const override { return false; }
    bool IsGoToAllowed() const override { return false; }
};

// A window's print menus over a registry of the three test kinds.
class PrintMenu : public ::testing::Test {
protected:
    // Registration follows the order of the kinds array, so the tests can use one index for kinds,
    // actions and menu items.
    void SetUp() override
    {
        seen.clear();
        manager.Register(ReportBuilderClass<TestBuilder<0>>);
        manager.Register(ReportBuilderClass<TestBuilder<1>>);
        manager.Register(ReportBuilderClass<TestBuilder<2>>);
        // These objects are children of the form and are deleted with it, hence the plain
        // pointers.
        actions = new forms::ActionList(&form);
        miPrint = new QMenu(QStringLiteral("Печать"), &form);
        popup = new forms::PopupMenu(&form);
    }

    // The two callbacks stand for the host. They answer one parameter and one object by name and
    // leave any other request untouched.
    std::vector<forms::Action*> fill()
    {
        return KvFillPrintMenu(
            manager, *actions, {miPrint, popup}, context,
            [](TKvParamKind kind, const QString& name, forms::Variant& value) {
                if (kind == pkLot && name == QLatin1String("ADDRESS"))
                    value = QStringLiteral("ул. Ленина, 1");
            },
            [](const QString& name, std::unique_ptr<gis::Entity>& entity) {
                if (name == QLatin1String("MAP_OBJECT_LOT"))
                    entity = std::make_unique<gis::Polygon>();
            });
    }

    // The manager and the context come before the form, so they outlive the menus and actions that
    // the form owns.
    TKvReportManager manager;
    Context context;
    QWidget form;
    forms::ActionList* actions = nullptr;
    QMenu* miPrint = nullptr;
    forms::PopupMenu* popup = nullptr;
};

TEST_F(PrintMenu, ListsTheReportsInRegistrationOrderInBothMenus)
{
    const std::vector<forms::Action*> made = fill();
    ASSERT_EQ(made.size(), std::size(kinds));
    ASSERT_EQ(miPrint->actions().size(), qsizetype(std::size(kinds)));
    ASSERT_EQ(popup->actions().size(), qsizetype(std::size(kinds)));
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        forms::Action* action = made[i];
        EXPECT_EQ(action->text(), QString::fromUtf8(kinds[i].caption));
        EXPECT_EQ(action->tag(), kinds[i].type);
        EXPECT_EQ(action->imageIndex(), kinds[i].image);
        // Both menus and the action list hold the same object, not copies, so enabling or
        // disabling it once takes effect everywhere.
        EXPECT_EQ(miPrint->actions()[qsizetype(i)], action);
        EXPECT_EQ(popup->actions()[qsizetype(i)], action);
        EXPECT_EQ(actions->actions()[i], action);
    }
}

// Empty callbacks will do here, as there is no report that could call them.
TEST_F(PrintMenu, NoReportsGiveEmptyMenus)
{
    TKvReportManager empty;
    const std::vector<forms::Action*> made =
        KvFillPrintMenu(empty, *actions, {miPrint, popup}, context, TKvGetParamEvent(), TKvGetObjectEvent());
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(miPrint->actions().isEmpty());
    EXPECT_TRUE(popup->actions().isEmpty());
}

// The context changes after the menus are filled, so the actions must ask it again at each update
// instead of keeping the state they were made with.
TEST_F(PrintMenu, ActionsNeedACurrentLotAndNoPointInput)
{
    const std::vector<forms::Action*> made = fill();
    struct Case {
        bool lot;
        bool pointInput;
        bool enabled;
    };
    const Case cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        context.lot = c.lot;
        context.pointInput = c.pointInput;
        forms::ActionUpdater::instance().updateAllActions();
        for (forms::Action* action : made)
            EXPECT_EQ(action->isEnabled(), c.enabled) << c.lot << c.pointInput;
    }
}

// Chosen with the keyboard in the pop-up menu, the second item runs its own report type with
// the host's callbacks.
TEST_F(PrintMenu, ChoosingAnItemRunsItsReportForTheHost)
{
    fill();
    form.show();
    ASSERT_TRUE(popup->popupAt(form.mapToGlobal(QPoint(0, 0))));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    // The menu opens with no item selected: the first Down goes to item one and the second to item
    // two, whose type is 2.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, 2);
    EXPECT_EQ(seen[0].address, forms::Variant(QStringLiteral("ул. Ленина, 1")));
    EXPECT_TRUE(seen[0].gotLot);
}

TEST_F(PrintMenu, AFailingReportGoesToTheApplicationsHandler)
{
    const std::vector<forms::Action*> made = fill();
    std::vector<QString> handled;
    forms::Application::setUnhandledExceptionHandler(
        [&handled](const std::exception& e) { handled.push_back(QString::fromUtf8(e.what())); });
    // The third kind throws in Execute(). The exception must not leave trigger() but arrive at the
    // handler, with its message intact.
    made[2]->trigger();
    // Removed before the local list it captures goes out of scope, and before the assertions,
    // which may leave the test early.
    forms::Application::setUnhandledExceptionHandler(nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, 9);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0], QStringLiteral("Шаблон не найден"));
}

} // namespace
