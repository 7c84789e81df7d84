// The decoration editor "Участок" of the lot plan, opened from the plan's preview window or by
// its decorator, driven by real mouse, wheel and key events on its view.
#include "LotPlanFixture.h"
#include "ModalDriver.h"
#include "app/uKvConsts.h"
#include "app/uKvModal.h"
#include "app/uKvModuleSettings.h"
#include "map/uKvClasses.h"
#include "map/uKvEzScene.h"
#include "reports/uKvCadastralPlanReport.h"
#include "reports/uKvLotDecoratorEditor.h"
#include "reports/uKvPointParams.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/CursorRegistry.h"
#include "kit/forms/widgets/ToolBar.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/TextEntity.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMenuBar>
#include <QToolButton>
#include <QWheelEvent>
#include <optional>

using namespace lotplantest;
using Editor = TKvLotDecoratorEditor;

namespace {

// A free spot of the plan's map, off the lot, its numbers, lengths and crosses.
const gis::Point kFree{1040, 2040};

class DecorationEditor : public LotPlanTest {
protected:
    void SetUp() override
    {
        LotPlanTest::SetUp();
        RegisterKvCursors();
        report = Run();
        ASSERT_NE(report, nullptr);
        window = Preview(report);
        ASSERT_NE(window, nullptr);
        decorator = Decorator(report);
        ASSERT_NE(decorator, nullptr);
        editor = qobject_cast<Editor*>(decorator->Editor);
        ASSERT_NE(editor, nullptr);
        // The text editor answers with the next reply: a new text, or a cancel when none.
        SetEditTrueTypeText([this](gis::TrueTypeText& Text) {
            edited.push_back(Text.text());
            if (!reply)
                return false;
            Text.setText(*reply);
            return true;
        });
    }
    void TearDown() override
    {
        SetEditTrueTypeText(nullptr);
        InvertMouseWheel = false;
        LotPlanTest::TearDown();
    }

    // Runs steps inside the editor shown by its decorator.
    void Edit(const std::function<void(Editor&)>& Steps)
    {
        const bool ran = driveModal<Editor>([this] { decorator->Edit(); }, [&](Editor& e) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
            e.ActionList->updateAll();
            Steps(e);
        });
        EXPECT_TRUE(ran);
    }
    static QPoint PixelOf(const Editor& e, const gis::Point& P) { return e.DrawBox->toPixel(P).toPoint(); }
    static void Click(Editor& e, const gis::Point& P, Qt::MouseButton Button = Qt::LeftButton)
    {
        QTest::mouseClick(e.DrawBox, Button, Qt::NoModifier, PixelOf(e, P));
    }
    static void MoveHeld(Editor& e, const QPoint& To, Qt::MouseButton Button)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(To), QPointF(e.DrawBox->mapToGlobal(To)), Qt::NoButton, Button,
            Qt::NoModifier);
        QCoreApplication::sendEvent(e.DrawBox, &move);
    }
    static void Drag(Editor& e, const QPoint& From, const QPoint& To, Qt::MouseButton Button)
    {
        QTest::mousePress(e.DrawBox, Button, Qt::NoModifier, From);
        MoveHeld(e, (From + To) / 2, Button);
        MoveHeld(e, To, Button);
        QTest::mouseRelease(e.DrawBox, Button, Qt::NoModifier, To);
    }
    // A text of the operator's, placed by the add-text command at P and named by the reply.
    void AddText(Editor& e, const gis::Point& P, const QString& Text)
    {
        reply = Text;
        e.acAddText->trigger();
        Click(e, P);
        reply.reset();
    }
    // The text of the one selected record, empty when not exactly one text is selected.
    static QString SelectedText(const Editor& e)
    {
        const auto hit = e.DrawBox->singleSelection();
        const gis::Layer* layer = hit ? e.DrawBox->map()->layerByName(hit->layerName) : nullptr;
        const auto* text = layer ? dynamic_cast<const gis::TrueTypeText*>(layer->entityAt(hit->recNo)) : nullptr;
        return text ? text->text() : QString();
    }
    // The operator's texts as the scene holds them, with their base points.
    std::vector<std::pair<QString, gis::Point>> UserTexts() const
    {
        std::vector<std::pair<QString, gis::Point>> texts;
        for (const TKvEzScene::TItem& item : decorator->UserText->Items) {
            const auto* text = dynamic_cast<const gis::TrueTypeText*>(item.Object->Entity.get());
            if (text)
                texts.emplace_back(text->text(), text->basePoint());
        }
        return texts;
    }
    static double Width(const gis::Box& B) { return B.x2 - B.x1; }

    TKvLotObjectMapReport* report = nullptr;
    TKvMapReportPreviewForm* window = nullptr;
    TKvLotDecorator* decorator = nullptr;
    Editor* editor = nullptr;
    std::optional<QString> reply;
    std::vector<QString> edited;
};

QStringList Captions(const QMenu* Menu)
{
    QStringList captions;
    for (const QAction* a : Menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return captions;
}

} // namespace

TEST_F(DecorationEditor, ThePreviewsViewportOpensItMaximisedOnTheDecorationsWithItsCommands)
{
    ASSERT_NO_FATAL_FAILURE(ClickPageItem(report, QStringLiteral("PREVIEW")));
    window->ActionList->updateAll();
    ASSERT_TRUE(window->acEditObject->isEnabled());
    const bool ran = driveModal<Editor>([&] { window->acEditObject->trigger(); }, [&](Editor& e) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
        e.ActionList->updateAll();
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Участок"));
        EXPECT_TRUE(e.isMaximized());
        // The whole extent fits the view, touching it on one axis.
        const gis::Box extent = decorator->GetExtent();
        const gis::Box shown = e.DrawBox->visibleRect();
        EXPECT_LE(shown.x1, extent.x1 + 1e-6);
        EXPECT_GE(shown.x2, extent.x2 - 1e-6);
        EXPECT_LE(shown.y1, extent.y1 + 1e-6);
        EXPECT_GE(shown.y2, extent.y2 - 1e-6);
        EXPECT_TRUE(std::abs(Width(shown) - Width(extent)) < 1e-6
            || std::abs((shown.y2 - shown.y1) - (extent.y2 - extent.y1)) < 1e-6);

        const QList<QAction*> menus = e.menuBar()->actions();
        ASSERT_EQ(menus.size(), 4);
        EXPECT_EQ(Captions(menus[0]->menu()), (QStringList{"Увеличение", "Уменьшение", "Показать область", "Показать все",
                                                  "Предыдущий вид", "-", "Закрыть"}));
        EXPECT_EQ(Captions(menus[1]->menu()), (QStringList{"Стандарт", "Перетаскивание", "Переместить объект"}));
        EXPECT_EQ(Captions(menus[2]->menu()), (QStringList{"Добавить текст", "Удалить текст", "Изменить текст"}));
        EXPECT_EQ(Captions(menus[3]->menu()),
            (QStringList{"Параметры участка", "Параметры точек", "Показать/скрыть объекты"}));
        const QStringList sets{"номера точек", "меры линий", "дополнительные метки", "точки", "кресты"};
        EXPECT_EQ(Captions(menus[3]->menu()->actions().last()->menu()), sets);
        EXPECT_EQ(Captions(e.pmShowText), sets);

        // The tool bar in its order, each button with its hint.
        QStringList bar;
        for (QAction* a : e.ToolBar->actions()) {
            if (a->isSeparator())
                bar << QStringLiteral("-");
            else if (auto* own = qobject_cast<forms::Action*>(a))
                bar << own->objectName() + u'=' + own->toolTip();
        }
        EXPECT_EQ(bar, (QStringList{"-", "acZoomIn=Увеличение", "acZoomOut=Уменьшение", "acZoomRect=Показать область",
                           "acZoomAll=Показать все", "acZoomPrev=Предыдущий вид", "-", "acPanning=Перетаскивание",
                           "acDefault=Стрелка", "acMove=Переместить текст", "acEdit=Изменить текст",
                           "acRotate=Повернуть текст", "-", "acAddText=Добавить текст", "acDelText=Удалить текст",
                           "acLotParams=Параметры отображения участка", "acPointsParams=Параметры отображения точек",
                           "-", "acExit=Закончить редактирование участка"}));
        const QToolButton* sets_button = e.ToolBar->button(QStringLiteral("tbShowText"));
        ASSERT_NE(sets_button, nullptr);
        EXPECT_EQ(sets_button->toolTip(), QStringLiteral("Показать/скрыть объекты"));
        EXPECT_EQ(sets_button->menu(), e.pmShowText);
        EXPECT_FALSE(e.acRotate->isVisible());
        // Nothing selected: the text commands wait for a text, the rest are open.
        EXPECT_FALSE(e.acDelText->isEnabled());
        EXPECT_FALSE(e.acEdit->isEnabled());
        EXPECT_FALSE(e.acMove->isEnabled());
        EXPECT_TRUE(e.acPointsParams->isEnabled());
        EXPECT_TRUE(e.acLotParams->isEnabled());
        QTest::mouseClick(e.ToolBar->widgetForAction(e.acExit), Qt::LeftButton);
        EXPECT_FALSE(e.isVisible());
    });
    EXPECT_TRUE(ran);
    // Closed by its command, the editor is hidden, not freed.
    EXPECT_EQ(decorator->Editor, editor);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(failures.empty());
}

TEST_F(DecorationEditor, RepeatedClicksStepThroughOverlappingTextsAndAClickOnEmptyMapClears)
{
    Edit([&](Editor& e) {
        AddText(e, kFree, QStringLiteral("Первый"));
        AddText(e, kFree, QStringLiteral("Второй"));
        // Placing a text selects it.
        EXPECT_EQ(SelectedText(e), QStringLiteral("Второй"));
        Click(e, {kFree.x - 10, kFree.y});
        EXPECT_TRUE(e.DrawBox->isSelectionEmpty());
        EXPECT_EQ(e.SelectedText, -1);
        const gis::Point inside{kFree.x + 0.4, kFree.y - 0.8};
        for (const char* expected : {"Первый", "Второй", "Первый"}) {
            Click(e, inside);
            EXPECT_EQ(SelectedText(e), QString::fromUtf8(expected));
            EXPECT_EQ(e.SelectedText, e.DrawBox->singleSelection()->recNo);
        }
        // The kit's pointer never selects by itself.
        EXPECT_FALSE(e.CmdLine->selectOnClick);
        EXPECT_FALSE(e.DrawBox->addToSelection(e.DrawBox->singleSelection()->layerName, 1));
    });
    EXPECT_TRUE(failures.empty());
}

TEST_F(DecorationEditor, AddTextPlacesTheNewTextAtTheClickAndARightDragPansMeanwhile)
{
    struct Case {
        const char* name;
        std::optional<QString> reply; // none: the text editor is cancelled
        gis::Point at;
    };
    const Case cases[] = {
        {"accepted", QStringLiteral("Ворота"), kFree},
        {"cancelled", std::nullopt, {kFree.x - 5, kFree.y - 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edited.clear();
        const std::size_t textsBefore = UserTexts().size();
        const int recordsBefore = report->MapLayer->recordCount();
        Edit([&](Editor& e) {
            QTest::mouseClick(e.ToolBar->widgetForAction(e.acAddText), Qt::LeftButton);
            EXPECT_EQ(e.MouseMode(), Editor::mmAddingText);
            EXPECT_EQ(e.DrawBox->cursor().shape(), Qt::BitmapCursor);
            // The right button pans without leaving the mode.
            const gis::Box before = e.DrawBox->visibleRect();
            Drag(e, QPoint(300, 200), QPoint(340, 220), Qt::RightButton);
            const gis::Box after = e.DrawBox->visibleRect();
            EXPECT_NE(after.x1, before.x1);
            EXPECT_NEAR(Width(after), Width(before), 1e-9);
            EXPECT_EQ(e.MouseMode(), Editor::mmAddingText);
            EXPECT_EQ(e.CmdLine->depth(), 0);

            reply = c.reply;
            const QPoint pixel = PixelOf(e, c.at);
            QTest::mouseClick(e.DrawBox, Qt::LeftButton, Qt::NoModifier, pixel);
            reply.reset();
            EXPECT_EQ(e.MouseMode(), Editor::mmNone);
            EXPECT_EQ(e.DrawBox->cursor().shape(), Qt::ArrowCursor);
            EXPECT_EQ(edited, std::vector<QString>{QStringLiteral("Новый текст")});
            const auto texts = UserTexts();
            if (!c.reply) {
                EXPECT_EQ(texts.size(), textsBefore);
                EXPECT_FALSE(report->MapLayer->isLive(recordsBefore + 1));
                return;
            }
            ASSERT_EQ(texts.size(), textsBefore + 1);
            EXPECT_EQ(texts.back().first, *c.reply);
            // Exactly at the click, its top-left corner there.
            const gis::Point clicked = e.DrawBox->toMap(QPointF(pixel));
            EXPECT_EQ(texts.back().second.x, clicked.x);
            EXPECT_EQ(texts.back().second.y, clicked.y);
            const auto* stored = dynamic_cast<const gis::TrueTypeText*>(report->MapLayer->entityAt(recordsBefore + 1));
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(stored->text(), *c.reply);
            EXPECT_DOUBLE_EQ(stored->height(), TKvBaseLotDecorator::LabelHeight);
            EXPECT_EQ(stored->angle(), 0);
            EXPECT_EQ(SelectedText(e), *c.reply);
        });
    }
    EXPECT_TRUE(failures.empty());
}

TEST_F(DecorationEditor, TheWheelZoomsOutOrInByTheSettingsFlag)
{
    struct Case {
        bool invert;
        int delta; // positive: turned away from the operator
        double factor;
    };
    const Case cases[] = {{false, 120, 1 / 0.9}, {false, -120, 0.9}, {true, 120, 0.9}, {true, -120, 1 / 0.9}};
    Edit([&](Editor& e) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "invert " << c.invert << " delta " << c.delta);
            InvertMouseWheel = c.invert;
            const gis::Box before = e.DrawBox->visibleRect();
            const QPointF at(200, 150);
            QWheelEvent wheel(at, e.DrawBox->mapToGlobal(at), QPoint(), QPoint(0, c.delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(e.DrawBox, &wheel);
            const gis::Box after = e.DrawBox->visibleRect();
            EXPECT_NEAR(Width(after) / Width(before), c.factor, 1e-9);
            EXPECT_NEAR(after.x1 + after.x2, before.x1 + before.x2, 1e-6);
            EXPECT_TRUE(wheel.isAccepted());
        }
    });
    EXPECT_TRUE(failures.empty());
}

TEST_F(DecorationEditor, EnterEditsTheSelectedTextADragMovesItAndEnterWhileMovingDoesNothing)
{
    Edit([&](Editor& e) {
        AddText(e, kFree, QStringLiteral("Калитка"));
        const gis::Point inside{kFree.x + 0.4, kFree.y - 0.8};
        Click(e, {kFree.x - 10, kFree.y});
        Click(e, inside);
        ASSERT_EQ(SelectedText(e), QStringLiteral("Калитка"));
        e.DrawBox->setFocus();

        edited.clear();
        reply = QStringLiteral("Калитка 2");
        QTest::keyClick(e.DrawBox, Qt::Key_Return);
        EXPECT_EQ(edited, std::vector<QString>{QStringLiteral("Калитка")});
        EXPECT_EQ(SelectedText(e), QStringLiteral("Калитка 2"));

        // A drag of the selected text: moving while the button is held, Enter ignored then.
        edited.clear();
        const gis::Point placed = UserTexts().at(0).second;
        const QPoint from = PixelOf(e, inside);
        const QPoint to = from + QPoint(60, 30);
        QTest::mousePress(e.DrawBox, Qt::LeftButton, Qt::NoModifier, from);
        MoveHeld(e, from + QPoint(30, 15), Qt::LeftButton);
        EXPECT_EQ(e.MouseMode(), Editor::mmMoving);
        EXPECT_EQ(e.CmdLine->currentActionClassName(), QStringLiteral("TMoveAction"));
        QTest::keyClick(e.DrawBox, Qt::Key_Return);
        EXPECT_TRUE(edited.empty());
        MoveHeld(e, to, Qt::LeftButton);
        QTest::mouseRelease(e.DrawBox, Qt::LeftButton, Qt::NoModifier, to);
        reply.reset();
        EXPECT_EQ(e.MouseMode(), Editor::mmNone);
        EXPECT_EQ(e.CmdLine->depth(), 0);
        // The layer and the scene both hold the moved text, moved by the drag (the kit's move
        // takes its points from the object snap within its aperture).
        const gis::Point moved = e.DrawBox->toMap(QPointF(to)), pressed = e.DrawBox->toMap(QPointF(from));
        const double snap = 2 * e.DrawBox->pixelsToMap(gis::CmdLine::SnapAperturePx);
        const auto texts = UserTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NEAR(texts[0].second.x, placed.x + moved.x - pressed.x, snap);
        EXPECT_NEAR(texts[0].second.y, placed.y + moved.y - pressed.y, snap);
        EXPECT_GT(std::abs(texts[0].second.x - placed.x), snap);
        const auto* stored = dynamic_cast<const gis::TrueTypeText*>(
            report->MapLayer->entityAt(decorator->UserText->Items[0].Object->ID));
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->basePoint().x, texts[0].second.x);
        EXPECT_EQ(stored->basePoint().y, texts[0].second.y);
    });
    EXPECT_TRUE(failures.empty());
}

TEST_F(DecorationEditor, AHiddenTextIsNotDraggedAndPanningKeepsItsDrag)
{
    Edit([&](Editor& e) {
        AddText(e, kFree, QStringLiteral("Сарай"));
        const gis::Point inside{kFree.x + 0.4, kFree.y - 0.8};
        ASSERT_EQ(SelectedText(e), QStringLiteral("Сарай"));
        const gis::Point placed = UserTexts().at(0).second;
        struct Case {
            const char* name;
            forms::Action* before;   // run before the drag
            forms::Action* after;    // run after it
            bool pans;
        };
        const Case cases[] = {
            {"texts hidden", e.acShowCustomLabels, e.acShowCustomLabels, false},
            {"panning", e.acPanning, e.acDefault, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Click(e, inside);
            ASSERT_EQ(SelectedText(e), QStringLiteral("Сарай"));
            c.before->trigger();
            const gis::Box view = e.DrawBox->visibleRect();
            const QPoint from = PixelOf(e, inside);
            Drag(e, from, from + QPoint(60, 30), Qt::LeftButton);
            EXPECT_EQ(e.MouseMode(), Editor::mmNone);
            EXPECT_EQ(UserTexts().at(0).second.x, placed.x);
            EXPECT_EQ(e.DrawBox->visibleRect().x1 != view.x1, c.pans);
            c.after->trigger();
        }
    });
    EXPECT_TRUE(failures.empty());
}

TEST_F(DecorationEditor, EachSetIsHiddenAndShownAgainByItsMenuItem)
{
    struct Case {
        int set;
        forms::Action* Editor::*action;
    };
    const Case cases[] = {
        {dsPointLabels, &Editor::acShowPointLabels}, {dsLineLabels, &Editor::acShowLineLabels},
        {dsUserText, &Editor::acShowCustomLabels}, {dsPoints, &Editor::acShowPoints},
        {dsCrosses, &Editor::acShowCrosses},
    };
    Edit([&](Editor& e) {
        QMenu* settings = e.menuBar()->actions().at(3)->menu();
        QMenu* sets = settings->actions().last()->menu();
        for (const Case& c : cases) {
            forms::Action* action = e.*c.action;
            SCOPED_TRACE(action->text().toStdString());
            QAction* item = nullptr;
            for (QAction* a : sets->actions())
                if (a->text() == action->text())
                    item = a;
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(action->isChecked());
            EXPECT_TRUE(action->isEnabled());
            for (const bool shown : {false, true}) {
                item->trigger();
                EXPECT_EQ(decorator->IsSetShown(c.set), shown);
                EXPECT_EQ(action->isChecked(), shown);
                EXPECT_EQ(item->isChecked(), shown);
            }
        }
    });
    EXPECT_TRUE(failures.empty());
}

TEST_F(DecorationEditor, TheCadastralDrawingsEditorTicksTheCrossesAndKeepsThemDisabled)
{
    // The drawing's builder makes its decorator joined to an editor of its own.
    const std::unique_ptr<TKvBaseDecorator> cadastral = TKvCadastralPlanReportBuilder().CreateDecorator();
    auto* other = qobject_cast<Editor*>(cadastral->Editor);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, editor);
    EXPECT_EQ(other->Decorator, cadastral.get());
    EXPECT_EQ(other->GetDrawBox(), other->DrawBox);
    // Before the first update the lot parameters wait.
    EXPECT_FALSE(other->acLotParams->isEnabled());
    other->ActionList->updateAll();
    EXPECT_TRUE(other->acLotParams->isEnabled());
    EXPECT_TRUE(other->acShowCrosses->isChecked());
    EXPECT_FALSE(other->acShowCrosses->isEnabled());
    EXPECT_TRUE(other->acShowPoints->isEnabled());
    other->acShowCrosses->trigger();
    EXPECT_TRUE(cadastral->IsSetShown(dsCrosses));
    // The lot plan's editor toggles its crosses.
    Edit([&](Editor& e) {
        EXPECT_TRUE(e.acShowCrosses->isEnabled());
        e.acShowCrosses->trigger();
        EXPECT_FALSE(decorator->IsSetShown(dsCrosses));
    });
    EXPECT_TRUE(failures.empty());
}

TEST_F(DecorationEditor, TextsAreDeletedAndThePointsSetFromTheToolBar)
{
    Edit([&](Editor& e) {
        AddText(e, kFree, QStringLiteral("Колодец"));
        const int record = e.DrawBox->singleSelection()->recNo;
        // The lot's outline is no text: nothing to delete, edit or move.
        Click(e, {1015, 2015});
        e.ActionList->updateAll();
        ASSERT_EQ(e.DrawBox->selectionCount(), 1);
        EXPECT_EQ(e.SelectedText, -1);
        for (forms::Action* a : {e.acDelText, e.acEdit, e.acMove})
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        Click(e, {kFree.x + 0.4, kFree.y - 0.8});
        e.ActionList->updateAll();
        ASSERT_TRUE(e.acDelText->isEnabled());
        QTest::mouseClick(e.ToolBar->widgetForAction(e.acDelText), Qt::LeftButton);
        EXPECT_TRUE(UserTexts().empty());
        EXPECT_FALSE(report->MapLayer->isLive(record));

        // The point parameters dialog over the editor: a bigger white marker.
        QString shown;
        const TKvModalRunnerScope runner([&](QDialog& dialog) {
            auto& form = dynamic_cast<TKvPointParamsForm&>(dialog);
            shown = form.edSize->text();
            form.edSize->selectAll();
            QTest::keyClicks(form.edSize, QStringLiteral("1.2"));
            form.cbPointFill->setCurrentIndex(TKvPointParamsForm::fiWhite);
            QTest::mouseClick(form.btnOk, Qt::LeftButton);
            return dialog.result();
        });
        e.ActionList->updateAll();
        QTest::mouseClick(e.ToolBar->widgetForAction(e.acPointsParams), Qt::LeftButton);
        EXPECT_EQ(shown, QStringLiteral("0") + forms::decimalSeparator() + QStringLiteral("8"));
        EXPECT_DOUBLE_EQ(decorator->PointSize, 1.2);
        EXPECT_EQ(int(decorator->PointFill), int(pfWhite));
        const TKvEzObject& marker = *decorator->Points->Items.front().Object;
        EXPECT_NEAR(marker.Layer->recordExtent(marker.ID).width(), 1.2, 1e-9);
    });
    EXPECT_TRUE(failures.empty());
}

TEST_F(DecorationEditor, TheViewCommandsStartTheKitsActionsAndComeBackToTheDecorations)
{
    struct Case {
        forms::Action* Editor::*action;
        const char* current;
    };
    const Case cases[] = {
        {&Editor::acZoomIn, "TZoomInOutAction"}, {&Editor::acZoomOut, "TZoomInOutAction"},
        {&Editor::acZoomRect, "TZoomWindowAction"}, {&Editor::acPanning, "THandScrollAction"},
        {&Editor::acDefault, "TDefaultAction"}, {&Editor::acMove, "TMoveAction"},
    };
    Edit([&](Editor& e) {
        AddText(e, kFree, QStringLiteral("Баня"));
        for (const Case& c : cases) {
            forms::Action* action = e.*c.action;
            e.ActionList->updateAll();
            ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
            action->trigger();
            EXPECT_EQ(e.CmdLine->currentActionClassName(), QString::fromLatin1(c.current))
                << action->objectName().toStdString();
        }
        // While the text is being moved the decorator's commands wait.
        EXPECT_EQ(e.CmdLine->currentActionId(), TKvBaseLotDecorator::MoveActionId);
        e.ActionList->updateAll();
        EXPECT_FALSE(e.acPointsParams->isEnabled());
        EXPECT_FALSE(e.acShowPoints->isEnabled());
        e.acDefault->trigger();

        const gis::Box whole = e.DrawBox->visibleRect();
        e.DrawBox->zoomIn(50);
        const gis::Box zoomed = e.DrawBox->visibleRect();
        e.acZoomAll->trigger();
        EXPECT_NEAR(Width(e.DrawBox->visibleRect()), Width(whole), 1e-9);
        e.acZoomPrev->trigger();
        EXPECT_NEAR(Width(e.DrawBox->visibleRect()), Width(zoomed), 1e-9);
    });
    EXPECT_TRUE(failures.empty());
}

TEST_F(DecorationEditor, ATextAddedInTheEditorReachesThePageAndTheReportFile)
{
    ASSERT_NO_FATAL_FAILURE(ClickPageItem(report, QStringLiteral("PREVIEW")));
    window->ActionList->updateAll();
    const bool ran = driveModal<Editor>([&] { window->acEditObject->trigger(); }, [&](Editor& e) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
        AddText(e, kFree, QStringLiteral("Гараж"));
        // Left in add-text mode: the mode carries over to the next showing.
        e.acAddText->trigger();
        e.close();
    });
    ASSERT_TRUE(ran);
    ASSERT_EQ(UserTexts().size(), 1u);
    const TKvEzObject& text = *decorator->UserText->Items[0].Object;
    gis::EntityList extras;
    EXPECT_TRUE(report->Map->beforePaintEntity(text.GetLayerName(), text.ID, *text.Entity, extras));
    // The plan's file keeps it.
    const QString file = root.filePath(QStringLiteral("plan.kvr"));
    report->SaveReportFile(file);
    TKvLotObjectMapReport* reopened = Open(file);
    ASSERT_NE(reopened, nullptr);
    std::vector<QString> texts;
    for (const TKvEzScene::TItem& item : Decorator(reopened)->UserText->Items)
        if (const auto* t = dynamic_cast<const gis::TrueTypeText*>(item.Object->Entity.get()))
            texts.push_back(t->text());
    EXPECT_EQ(texts, std::vector<QString>{QStringLiteral("Гараж")});
    Edit([&](Editor& e) { EXPECT_EQ(e.MouseMode(), Editor::mmAddingText); });
    EXPECT_TRUE(failures.empty());
}
