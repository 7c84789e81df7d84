// The cadastral drawing's decoration editor, opened from the drawing's preview window by its
// map viewport and driven by real clicks on its view: the block's outline is never selected,
// its numbers are, the second opening as the first; hiding the points leaves the block's.
#include "CadastralPlanFixture.h"
#include "lotplan/ModalDriver.h"
#include "app/uKvConsts.h"
#include "reports/uKvLotDecoratorEditor.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/gis/DrawBox.h"
#include <QTest>

using namespace cadastraltest;
using Editor = TKvLotDecoratorEditor;

namespace {

class CadastralEditor : public CadastralPlanTest {
protected:
    void SetUp() override
    {
        CadastralPlanTest::SetUp();
        RegisterKvCursors();
        // A block of 100 x 60 m close around the lot (120..150, 410..440), so that the
        // editor's view shows its corners and edges.
        block = MakeBlock(100, 400, 100, 60, QStringLiteral("02:55:010101"));
        report = Run();
        ASSERT_TRUE(failures.empty()) << failures[0].toStdString();
        window = Preview(report);
        decorator = Decorator(report);
        ASSERT_NE(qobject_cast<Editor*>(decorator->Editor), nullptr);
    }

    // The editor opened as the operator opens it: the viewport picked on the page and its
    // edit command; the steps run on its view showing the block whole.
    void Edit(const std::function<void(Editor&)>& Steps)
    {
        ASSERT_NO_FATAL_FAILURE(ClickPageItem(report, QStringLiteral("PREVIEW")));
        window->ActionList->updateAll();
        ASSERT_TRUE(window->acEditObject->isEnabled());
        const bool ran = lotplantest::driveModal<Editor>([&] { window->acEditObject->trigger(); }, [&](Editor& e) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
            e.ActionList->updateAll();
            e.DrawBox->setView(95, 395, 205, 465);
            Steps(e);
        });
        EXPECT_TRUE(ran);
        ASSERT_TRUE(failures.empty()) << failures[0].toStdString();
    }
    static void Click(Editor& e, const gis::Point& P)
    {
        QTest::mouseClick(e.DrawBox, Qt::LeftButton, Qt::NoModifier, e.DrawBox->toPixel(P).toPoint());
    }
    // The record selected now, -1 for none or several.
    static int Selected(const Editor& e)
    {
        const auto hit = e.DrawBox->singleSelection();
        return hit ? hit->recNo : -1;
    }
    // The record of the block number Text.
    int BlockNumber(const QString& Text) const
    {
        for (const TKvEzScene::TItem& item : decorator->BlockPointLabels->Items)
            if (const auto* text = dynamic_cast<const gis::TrueTypeText*>(item.Object->Entity.get()); text && text->text() == Text)
                return item.Object->ID;
        return -2;
    }

    TKvCadastralPlanReport* report = nullptr;
    TKvMapReportPreviewForm* window = nullptr;
    TKvCadastrDecorator* decorator = nullptr;
};

} // namespace

// A click on the block's edge selects nothing, on the lot's edge the lot's outline; a click
// where the block's east edge runs through the number "2" selects the number, every time it
// is repeated; the editor opened a second time does the same.
TEST_F(CadastralEditor, TheBlockOutlineIsNeverSelectedAndItsNumbersAreEachTimeTheEditorOpens)
{
    const int lotOutline = decorator->BlockOutlineRecord + 1;
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        Edit([&](Editor& e) {
            struct Case {
                const char* name;
                gis::Point at;
                int selected;
            };
            const Case cases[] = {
                {"block's south edge", {160, 400}, -1},
                {"block's east edge", {200, 430}, -1},
                {"lot's west edge", {120, 416}, lotOutline},
                {"number 2 on the east edge", {200.05, 401.3}, BlockNumber(QStringLiteral("2"))},
            };
            for (const Case& c : cases) {
                SCOPED_TRACE(c.name);
                e.DrawBox->clearSelection();
                for (int click = 0; click < 3; ++click) {
                    Click(e, c.at);
                    EXPECT_EQ(Selected(e), c.selected) << "click " << click + 1;
                    EXPECT_NE(Selected(e), decorator->BlockOutlineRecord);
                }
            }
            EXPECT_EQ(e.SelectedText, BlockNumber(QStringLiteral("2")));
        });
    }
}

// "точки" hidden in the editor hides the lot's markers; the block's stay painted.
TEST_F(CadastralEditor, HidingThePointsLeavesTheBlocksMarkers)
{
    Edit([&](Editor& e) {
        ASSERT_TRUE(e.acShowPoints->isChecked());
        e.acShowPoints->trigger();
        EXPECT_FALSE(decorator->IsSetShown(dsPoints));
        const TKvEzObject& lotMarker = *decorator->Points->GetObject(0);
        EXPECT_FALSE(decorator->ShowsEntity(lotMarker.GetLayerName(), lotMarker.ID));
        for (const TKvEzScene::TItem& item : decorator->BlockPoints->Items)
            EXPECT_TRUE(decorator->ShowsEntity(item.Object->GetLayerName(), item.Object->ID));
        // Clicks on the block's corner come to its marker (they step through the marker and
        // the corner's number).
        const int marker = decorator->BlockPoints->GetObject(0)->ID;
        for (int click = 0; click < 3 && Selected(e) != marker; ++click)
            Click(e, {99.8, 399.8});
        EXPECT_EQ(Selected(e), marker);
    });
}
