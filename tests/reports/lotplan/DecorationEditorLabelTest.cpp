// The decoration editor with the program's own label dialog as the texts' editor: a text
// placed by a click is typed in the dialog, Cancel takes it back, Enter edits a selected one.
#include "LotPlanFixture.h"
#include "ModalDriver.h"
#include "TypeText.h"
#include "map/uKvEzScene.h"
#include "reports/uKvLotDecoratorEditor.h"
#include "ui/uKvTrueTypeTextEd.h"
#include "kit/forms/widgets/Action.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/TextEntity.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <optional>

using namespace lotplantest;
using Editor = TKvLotDecoratorEditor;

namespace {

class DecorationEditorLabel : public LotPlanTest {
protected:
    void SetUp() override
    {
        LotPlanTest::SetUp();
        SetEditTrueTypeText(EditTrueTypeText);
        report = Run();
        ASSERT_NE(report, nullptr);
        decorator = Decorator(report);
        ASSERT_NE(decorator, nullptr);
    }
    void TearDown() override
    {
        SetEditTrueTypeText(nullptr);
        LotPlanTest::TearDown();
    }
    // The label dialog, once it shows, shows its text, takes Typed (none: Cancel) and closes.
    void AnswerDialog(std::optional<QString> Typed)
    {
        QTimer::singleShot(0, [this, Typed] {
            TKvTrueTypeTextEditor& d = TrueTypeTextEditor();
            shownText = d.memoText->toPlainText();
            if (!Typed) {
                QTest::mouseClick(d.btnCancel, Qt::LeftButton);
                return;
            }
            d.memoText->selectAll();
            typeText(d.memoText, *Typed);
            QTest::mouseClick(d.btnOk, Qt::LeftButton);
        });
    }
    std::vector<QString> UserTexts() const
    {
        std::vector<QString> texts;
        for (const TKvEzScene::TItem& item : decorator->UserText->Items)
            if (const auto* text = dynamic_cast<const gis::TrueTypeText*>(item.Object->Entity.get()))
                texts.push_back(text->text());
        return texts;
    }

    TKvLotObjectMapReport* report = nullptr;
    TKvLotDecorator* decorator = nullptr;
    QString shownText;
};

} // namespace

TEST_F(DecorationEditorLabel, APlacedTextIsTypedInTheLabelDialogAndCancelTakesItBack)
{
    const gis::Point free{1040, 2040};
    const bool ran = driveModal<Editor>([&] { decorator->Edit(); }, [&](Editor& e) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
        const QPoint at = e.DrawBox->toPixel(free).toPoint();
        struct Case {
            const char* name;
            std::optional<QString> typed;
        };
        for (const Case& c : {Case{"cancel", std::nullopt}, Case{"ok", QStringLiteral("Ворота")}}) {
            SCOPED_TRACE(c.name);
            const int records = report->MapLayer->recordCount();
            e.acAddText->trigger();
            AnswerDialog(c.typed);
            QTest::mouseClick(e.DrawBox, Qt::LeftButton, Qt::NoModifier, at);
            EXPECT_EQ(shownText, Editor::NewTextCaption);
            EXPECT_EQ(e.MouseMode(), Editor::mmNone);
            EXPECT_EQ(report->MapLayer->isLive(records + 1), c.typed.has_value());
        }
        EXPECT_EQ(UserTexts(), std::vector<QString>{QStringLiteral("Ворота")});

        // Enter on the selected text opens the dialog on it.
        ASSERT_EQ(e.DrawBox->selectionCount(), 1);
        e.DrawBox->setFocus();
        AnswerDialog(QStringLiteral("Ворота 2"));
        QTest::keyClick(e.DrawBox, Qt::Key_Return);
        EXPECT_EQ(shownText, QStringLiteral("Ворота"));
        EXPECT_EQ(UserTexts(), std::vector<QString>{QStringLiteral("Ворота 2")});
        const auto* stored = dynamic_cast<const gis::TrueTypeText*>(
            report->MapLayer->entityAt(decorator->UserText->Items[0].Object->ID));
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->text(), QStringLiteral("Ворота 2"));
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(failures.empty());
}
