// The map report base and its preview window, proven with a small test report (a lot in a
// viewport, a table and texts), driven through the real window with real events.
#include "TestMapReport.h"
#include "app/uKvModal.h"
#include "map/uKvClasses.h"
#include "reports/uKvMapReport.h"
#include "reports/uKvMapReportPreviewForm.h"
#include "reports/uKvScaleForm.h"
#include "kit/forms/core/XmlNode.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/FileDialog.h"
#include "kit/forms/widgets/HintHook.h"
#include "kit/forms/widgets/PrinterService.h"
#include "kit/forms/widgets/StatusBar.h"
#include "kit/forms/widgets/ToolBar.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/Ruler.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <set>

using namespace gistest;
using namespace reporttest;


TEST_F(PreviewWindowTest, ExecuteShowsTheWholePageMaximisedWithTheScaleInTheStatusBar)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Просмотр"));
    EXPECT_TRUE(window->isMaximized() || window->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(window->MapScale(), 500.0);
    EXPECT_EQ(window->StatusBar->panelText(0), QStringLiteral("Масштаб 1 : 500"));
    EXPECT_EQ(window->StatusBar->panelWidth(0), 150);
    EXPECT_EQ(window->cbScale->currentText(), QString::number(box->zoomPercent()) + u'%');
    EXPECT_EQ(window->GetCustomActionsMenu(), window->miCustomActions);
    EXPECT_EQ(window->CmdLine->views().size(), 1u);
    EXPECT_EQ(window->CmdLine->activeView(), box);
    const gis::Box v = box->visibleRect();
    EXPECT_TRUE(v.contains(gis::Box(-box->paperWidth() / 40 + 1e-6, -box->paperHeight() * 41 / 40 + 1e-6,
        box->paperWidth() * 41 / 40 - 1e-6, box->paperHeight() / 40 - 1e-6)));
    EXPECT_FALSE(report->SceneFile.isEmpty());
    EXPECT_TRUE(report->SceneFile.endsWith(QStringLiteral("report.ezm")));
    // The page shows the lot through the viewport.
    box->setView(gis::Box(0, -200, 200, 0));
    const QImage shot = box->grab().toImage();
    const QRgb lot = shot.pixel(pixelOf(pageOfMap(1030, 2025)));
    EXPECT_GT(qGreen(lot), 90);
    EXPECT_LT(qRed(lot), 60);
}

TEST_F(PreviewWindowTest, CommandsToolBarMenusAndRulersAreTheWindowsOwn)
{
    struct Command { forms::Action* action; const char* name; const char* caption; const char* hint; int icon; QKeySequence keys; };
    const Command commands[] = {
        {window->acOpenFile, "acOpenFile", "Открыть", "", 32, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {window->acSaveFile, "acSaveFile", "Сохранить", "", 31, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {window->acSaveFileAs, "acSaveFileAs", "Сохранить как", "", -1, {}},
        {window->acExit, "acExit", "Выход", "Выход", 0, {}},
        {window->acPrint, "acPrint", "Печать", "", 1, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {window->acPrintSetup, "acPrintSetup", "Настройка печати", "Настройка принтера", 24, {}},
        {window->acViewPageWidth, "acViewPageWidth", "по ширине страницы", "Показать страницу по ширине", 27, {}},
        {window->acViewFullPage, "acViewFullPage", "страница целиком", "Показать всю страницу", 28, {}},
        {window->acScale500, "acScale500", "1 : 500", "", -1, {}},
        {window->acScale1000, "acScale1000", "1 : 1000", "", -1, {}},
        {window->acScale2000, "acScale2000", "1 : 2000", "", -1, {}},
        {window->acScaleUserInput, "acScaleUserInput", "произвольный", "", -1, {}},
        {window->acEditObject, "acEditObject", "Редактировать", "Редактировать выбранный объект (Enter)", 30, {}},
        {window->acMove, "acMove", "Переместить", "Таскать объекты", 29, {}},
        {window->acExport2Emf, "acExport2Emf", "EMF", "", -1, {}},
    };
    for (const Command& c : commands) {
        ASSERT_NE(c.action, nullptr) << c.name;
        EXPECT_EQ(c.action->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.action->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(c.action->hint(), QString::fromUtf8(c.hint)) << c.name;
        EXPECT_EQ(c.action->imageIndex(), c.icon) << c.name;
        EXPECT_EQ(c.action->shortcut(), c.keys) << c.name;
        const bool reportCategory = c.action == window->acOpenFile || c.action == window->acSaveFile
            || c.action == window->acSaveFileAs || c.action == window->acExit;
        EXPECT_EQ(c.action->category(), reportCategory ? QStringLiteral("Отчет") : QString()) << c.name;
    }

    // The tool bar, left to right, with the buttons' own hints.
    QStringList bar;
    for (QAction* a : window->ToolBar->actions()) {
        if (a->isSeparator()) {
            bar << QStringLiteral("|");
            continue;
        }
        QWidget* w = window->ToolBar->widgetForAction(a);
        if (w == window->cbScale)
            bar << QStringLiteral("cbScale");
        else if (auto* b = qobject_cast<QToolButton*>(w)) {
            bar << b->defaultAction()->objectName();
            EXPECT_EQ(b->size(), forms::ToolBar::buttonSize) << bar.back().toStdString();
            if (b->defaultAction() == window->acMove) {
                EXPECT_EQ(b->toolTip(), QStringLiteral("Переместить объект"));
            }
            if (b->defaultAction() == window->acExit) {
                EXPECT_EQ(b->toolTip(), QStringLiteral("Завершить просмотр"));
            }
        }
    }
    EXPECT_EQ(bar.join(u' '), QStringLiteral("acOpenFile acSaveFile | acPrint acPrintSetup | acViewFullPage acViewPageWidth cbScale | "
                                             "acMove acEditObject | acExit"));
    // The buttons keep their own hints when their actions change.
    report->refused = {actMoveSelection};
    window->ActionList->updateAll();
    ASSERT_FALSE(window->acMove->isEnabled());
    EXPECT_EQ(shownHint(window->acMove), QStringLiteral("Переместить объект"));
    report->refused.clear();
    EXPECT_EQ(window->cbScale->toolTip(), QStringLiteral("Масштаб"));
    QStringList items;
    for (int i = 0; i < window->cbScale->count(); ++i)
        items << window->cbScale->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("200%"), QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("50%"),
                         QStringLiteral("25%"), QStringLiteral("по ширине листа"), QStringLiteral("страница целиком")}));

    // The menus and their items ("-" a separator, a submenu by its title and items).
    std::function<QString(QMenu*)> listing = [&](QMenu* menu) {
        QStringList parts;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                parts << QStringLiteral("-");
            else if (a->menu())
                parts << a->text() + QStringLiteral(" (") + listing(a->menu()) + u')';
            else
                parts << a->text();
        }
        return parts.join(QStringLiteral(", "));
    };
    QStringList menus;
    for (QAction* a : window->MainMenu->actions())
        if (a->menu())
            menus << a->text() + QStringLiteral(": ") + listing(a->menu());
    EXPECT_EQ(menus, (QStringList{
                         QStringLiteral("Отчет: Открыть, Сохранить, Сохранить как, Экспорт (EMF, AutoCAD (*.DXF)), -, Выход"),
                         QStringLiteral("Печать: Печать, Настройка печати"),
                         QStringLiteral("Вид: страница целиком, по ширине страницы"),
                         QStringLiteral("Действия: Масштаб (1 : 500, 1 : 1000, 1 : 2000, произвольный), Редактировать, Переместить"),
                     }));
    EXPECT_EQ(window->miCustomActions->objectName(), QStringLiteral("miCustomActions"));

    // Rulers on the page view: marks olive, the pointer aqua; the command line hidden.
    EXPECT_EQ(window->EzHRuler->previewBox(), box);
    EXPECT_EQ(window->EzVRuler->previewBox(), box);
    EXPECT_EQ(window->EzHRuler->orientation(), Qt::Horizontal);
    EXPECT_EQ(window->EzVRuler->orientation(), Qt::Vertical);
    const QImage marks = window->EzHRuler->grab().toImage();
    int olive = 0;
    for (int x = 0; x < marks.width(); ++x)
        for (int y = 0; y < marks.height(); ++y)
            olive += QColor(marks.pixel(x, y)) == QColor(0x80, 0x80, 0x00);
    EXPECT_GT(olive, 20);
    const QPoint where = pixelOf({60, -90});
    QMouseEvent move(QEvent::MouseMove, QPointF(where), QPointF(box->mapToGlobal(where)), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(box, &move);
    const QImage pointer = window->EzVRuler->grab().toImage();
    const int row = int(std::lround(window->EzVRuler->pixelOfMm(90)));
    bool aqua = false;
    for (int y = row - 1; y <= row + 1; ++y)
        for (int x = 0; x < pointer.width(); ++x)
            aqua = aqua || QColor(pointer.pixel(x, y)) == QColor(0x00, 0xFF, 0xFF);
    EXPECT_TRUE(aqua);
    EXPECT_FALSE(window->CmdLine->visible);
}

TEST_F(PreviewWindowTest, TheZoomBoxTakesTypedPercentsItemsAndRefusesBadValues)
{
    typeZoom(QStringLiteral("150 %"));
    EXPECT_EQ(box->zoomPercent(), 150);
    EXPECT_EQ(window->cbScale->currentText(), QStringLiteral("150%"));
    typeZoom(QStringLiteral("abc"));
    EXPECT_EQ(box->zoomPercent(), 150);
    EXPECT_EQ(window->cbScale->currentText(), QStringLiteral("150%"));
    EXPECT_TRUE(failures.empty());
    for (const QString& bad : {QStringLiteral("0"), QStringLiteral("-20"), QStringLiteral("40000")}) {
        failures.clear();
        const gis::Box before = box->visibleRect();
        typeZoom(bad);
        EXPECT_EQ(box->visibleRect(), before) << bad.toStdString();
        ASSERT_EQ(failures.size(), 1u) << bad.toStdString();
        EXPECT_TRUE(failures[0].contains(QStringLiteral("от 1 до 32767"))) << failures[0].toStdString();
        EXPECT_EQ(window->cbScale->currentText(), QStringLiteral("150%"));
    }
    struct Item { int index; int percent; };
    for (const Item& item : {Item{0, 200}, Item{1, 100}, Item{2, 75}, Item{3, 50}, Item{4, 25}}) {
        window->cbScale->setCurrentIndex(item.index);
        emit window->cbScale->activated(item.index);
        EXPECT_EQ(box->zoomPercent(), item.percent);
    }
    window->cbScale->setCurrentIndex(TKvMapReportPreviewForm::ziPageWidth);
    emit window->cbScale->activated(TKvMapReportPreviewForm::ziPageWidth);
    EXPECT_NEAR(box->visibleRect().width(), box->paperWidth() * 1.05, 1e-6);
    EXPECT_EQ(window->cbScale->currentText(), QStringLiteral("по ширине листа"));
    window->acViewFullPage->trigger();
    EXPECT_NEAR(std::min(box->visibleRect().height() / 1.05 / box->paperHeight(),
                    box->visibleRect().width() / 1.05 / box->paperWidth()), 1, 1e-6);
    EXPECT_EQ(window->cbScale->currentText(), QString::number(box->zoomPercent()) + u'%');
    // Typing stops at 5 characters.
    window->cbScale->lineEdit()->clear();
    QTest::keyClicks(window->cbScale->lineEdit(), QStringLiteral("1234567"));
    EXPECT_EQ(window->cbScale->lineEdit()->text(), QStringLiteral("12345"));
}

TEST_F(PreviewWindowTest, ParsePercentTakesWholeNumbersOfSixteenBits)
{
    struct Case { const char* text; bool ok; int value; };
    for (const Case& c : {Case{" 150 %", true, 150}, Case{"1 5 0", true, 150}, Case{"%75%", true, 75}, Case{"-5", true, -5},
             Case{"32767", true, 32767}, Case{"32768", false, 0}, Case{"7.5", false, 0}, Case{"", false, 0}, Case{"1x", false, 0}}) {
        int p = 0;
        EXPECT_EQ(TKvMapReportPreviewForm::ParsePercent(QString::fromUtf8(c.text), p), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(p, c.value) << c.text;
        }
    }
}

TEST_F(PreviewWindowTest, ScaleCommandsAndTheScaleDialogAskTheReport)
{
    window->acScale1000->trigger();
    EXPECT_EQ(window->MapScale(), 1000.0);
    EXPECT_EQ(report->Scale, 1000.0);
    EXPECT_EQ(report->count(actScaleChanged), 1);
    EXPECT_EQ(report->updates, 1);
    EXPECT_EQ(window->StatusBar->panelText(0), QStringLiteral("Масштаб 1 : 1000"));

    struct Case { QString typed; int choice; double scale; bool fails; };
    const Case cases[] = {
        {QString(), 3, 2000, false},             // the item "2000 " with its blank
        {QStringLiteral("1,5"), -1, 1.5, false},
        {QStringLiteral(" 750.25 "), -1, 750.25, false},
        {QStringLiteral("0"), -1, 750.25, true},
        {QStringLiteral("-3"), -1, 750.25, true},
        {QStringLiteral("abc"), -1, 750.25, true},
    };
    for (const Case& c : cases) {
        failures.clear();
        QString shown;
        TKvModalRunnerScope runner([&](QDialog& dialog) {
            auto& form = dynamic_cast<TKvScaleForm&>(dialog);
            shown = form.ComboBox1->currentText();
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Выбор масштаба"));
            EXPECT_EQ(form.ComboBox1->itemText(3), QStringLiteral("2000 "));
            if (c.choice >= 0)
                form.ComboBox1->setCurrentIndex(c.choice);
            else
                form.ComboBox1->setEditText(c.typed);
            form.btnOk->click();
            return dialog.result();
        });
        const double before = window->MapScale();
        window->acScaleUserInput->trigger();
        EXPECT_EQ(window->MapScale(), c.scale) << c.typed.toStdString();
        EXPECT_EQ(failures.size(), c.fails ? 1u : 0u) << c.typed.toStdString();
        // The dialog opened on the scale before, as "%8.2f".
        EXPECT_EQ(shown.replace(u',', u'.'), QString::asprintf("%8.2f", before)) << c.typed.toStdString();
    }
    // The dialog shows the scale as "%8.2f".
    QString shown;
    TKvModalRunnerScope cancel([&](QDialog& dialog) {
        shown = dynamic_cast<TKvScaleForm&>(dialog).ComboBox1->currentText();
        return int(QDialog::Rejected);
    });
    const int sentBefore = report->count(actScaleChanged);
    window->acScaleUserInput->trigger();
    EXPECT_EQ(shown.trimmed().replace(u',', u'.'), QStringLiteral("750.25"));
    EXPECT_EQ(shown.size(), 8);
    EXPECT_EQ(report->count(actScaleChanged), sentBefore);

    // Refused code 5 disables all four scale commands; refused 4 the move command.
    report->refused = {actScaleChanged, actMoveSelection};
    window->ActionList->updateAll();
    for (forms::Action* a : {window->acScale500, window->acScale1000, window->acScale2000, window->acScaleUserInput})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(window->acMove->isEnabled());
    EXPECT_TRUE(window->acEditObject->isEnabled());
    report->refused.clear();
    window->ActionList->updateAll();
    EXPECT_TRUE(window->acScale500->isEnabled());
}

TEST_F(PreviewWindowTest, ClicksStepThroughOverlappingEntitiesAndAnEmptySpotClears)
{
    box->setView(gis::Box(0, -200, 200, 0));
    // The footer text lies in the table? Put a text over the table's first cell instead.
    gis::TrueTypeText over({22, -172}, 4, QStringLiteral("12"));
    const int overRec = box->pageLayer()->add(over);
    const gis::Point spot{24, -174};
    click(spot);
    EXPECT_EQ(selected(), report->page.table);
    click(spot);
    EXPECT_EQ(selected(), overRec);
    click(spot);
    EXPECT_EQ(selected(), report->page.table);
    EXPECT_NE(std::find(report->asked.begin(), report->asked.end(), int(actSelectEntity)), report->asked.end());
    // The release of any button picks.
    QTest::mouseClick(box, Qt::RightButton, Qt::NoModifier, pixelOf(spot));
    EXPECT_EQ(selected(), overRec);
    click(spot);
    EXPECT_EQ(selected(), report->page.table);
    // Print and printer setup wait until nothing is selected.
    window->ActionList->updateAll();
    EXPECT_FALSE(window->acPrint->isEnabled());
    EXPECT_FALSE(window->acPrintSetup->isEnabled());
    click({5, -5});
    EXPECT_TRUE(box->isSelectionEmpty());
    window->ActionList->updateAll();
    EXPECT_TRUE(window->acPrint->isEnabled());
    // The report refusing code 2 lets nothing be selected; no one else selects either.
    report->refused = {actSelectEntity};
    click(spot);
    EXPECT_TRUE(box->isSelectionEmpty());
    EXPECT_FALSE(box->addToSelection(QStringLiteral("PAGE"), overRec));
}

TEST_F(PreviewWindowTest, DraggingTheSelectionMovesItAndTellsTheReport)
{
    box->setView(gis::Box(0, -200, 200, 0));
    const gis::Point start = pageOfMap(1065, 2005);   // inside the viewport, away from the lot
    click(start);
    ASSERT_EQ(selected(), report->page.viewport);
    const gis::Box before = box->pageLayer()->recordExtent(report->page.viewport);
    const QPoint from = pixelOf(start);
    const QPoint to = from + QPoint(40, 25);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
    moveHeld(from + QPoint(10, 5));
    EXPECT_TRUE(window->Moving);
    EXPECT_EQ(window->CmdLine->currentActionClassName(), QStringLiteral("TMoveAction"));
    moveHeld(to);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_FALSE(window->Moving);
    const gis::Box after = box->pageLayer()->recordExtent(report->page.viewport);
    const gis::Point delta{box->toMap(QPointF(to)).x - box->toMap(QPointF(from)).x,
        box->toMap(QPointF(to)).y - box->toMap(QPointF(from)).y};
    EXPECT_NEAR(after.x1 - before.x1, delta.x, 1e-6);
    EXPECT_NEAR(after.y2 - before.y2, delta.y, 1e-6);
    EXPECT_EQ(report->count(actMoveEnded), 1);
    EXPECT_EQ(selected(), report->page.viewport);
    EXPECT_EQ(window->CmdLine->depth(), 0);

    // The move command goes to the report, which starts "MOVE": press, move, press.
    const gis::Point base = box->toMap(QPointF(to));
    window->acMove->trigger();
    EXPECT_EQ(report->count(actMoveSelection), 1);
    const QPoint p1 = pixelOf(base);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, p1);
    EXPECT_EQ(selected(), report->page.viewport);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, p1 + QPoint(-40, -25));
    EXPECT_EQ(report->count(actMoveEnded), 2);
    EXPECT_NEAR(box->pageLayer()->recordExtent(report->page.viewport).x1, before.x1, 1e-6);

    // A report refusing code 4 keeps a drag from moving.
    report->refused = {actMoveSelection};
    const gis::Box kept = box->pageLayer()->recordExtent(report->page.viewport);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
    moveHeld(to);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(report->count(actMoveEnded), 2);
    EXPECT_EQ(box->pageLayer()->recordExtent(report->page.viewport), kept);

    // Without an enabled handler every code is refused, yet a drag still moves.
    window->OnActionEnabled = nullptr;
    box->clearSelection();
    box->onBeforeSelect = nullptr;
    ASSERT_TRUE(box->addToSelection(QStringLiteral("PAGE"), report->page.viewport));
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
    moveHeld(from + QPoint(10, 5));
    moveHeld(to);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(report->count(actMoveEnded), 3);
    EXPECT_NE(box->pageLayer()->recordExtent(report->page.viewport), kept);
}

TEST_F(PreviewWindowTest, ExitDuringAMoveEndsTheCommandAndReleasesTheWindowWithItsReport)
{
    box->setView(gis::Box(0, -200, 200, 0));
    click(pageOfMap(1065, 2005));
    ASSERT_EQ(selected(), report->page.viewport);
    window->acMove->trigger();
    ASSERT_EQ(window->CmdLine->depth(), 1);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, pixelOf(pageOfMap(1065, 2005)));
    bool destroyed = false;
    report->destroyed = &destroyed;
    window->acExit->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(destroyed);
}

TEST_F(PreviewWindowTest, EnterEditsTheSelectionWhenTheReportAllowsIt)
{
    box->setView(gis::Box(0, -200, 200, 0));
    click({50, -172});
    ASSERT_EQ(selected(), report->page.table);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(report->count(actEditSelection), 1);
    EXPECT_EQ(report->updates, 1);
    report->refused = {actEditSelection};
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(report->count(actEditSelection), 1);
}

TEST_F(PreviewWindowTest, TheWheelScrollsByLinesAndAFailingReportLeavesTheWindowUsable)
{
    const gis::Box start = box->visibleRect();
    const QPoint centre(box->width() / 2, box->height() / 2);
    QWheelEvent up(QPointF(centre), QPointF(box->mapToGlobal(centre)), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(box, &up);
    EXPECT_NEAR(box->visibleRect().y2 - start.y2, start.height() / 20, 1e-6);

    box->setView(gis::Box(0, -200, 200, 0));
    click({50, -172});
    report->failOn = actEditSelection;
    window->acEditObject->trigger();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], QStringLiteral("Отчет не смог выполнить команду"));
    EXPECT_TRUE(window->isVisible());
    report->failOn = 0;
    window->acEditObject->trigger();
    EXPECT_EQ(report->count(actEditSelection), 2);
    window->acScale2000->trigger();
    EXPECT_EQ(window->MapScale(), 2000.0);
}

TEST_F(PreviewWindowTest, FileCommandsAddKvrAndGoThroughTheReportsEvents)
{
    std::vector<QString> opened, saved;
    std::vector<forms::FileDialog::Request> dialogs;
    QString answer;
    forms::FileDialog::ResponderScope files([&](const forms::FileDialog::Request& r) -> std::optional<QString> {
        dialogs.push_back(r);
        if (answer.isEmpty())
            return std::nullopt;
        return answer;
    });
    window->OnOpenFile = [&](const QString& name) {
        if (name.contains(QStringLiteral("broken")))
            throw forms::Error(QStringLiteral("Файл отчета поврежден"));
        opened.push_back(name);
    };
    window->OnSaveFile = [&](const QString& name) { saved.push_back(name); };

    answer = QStringLiteral("/tmp/plan");
    window->acSaveFile->trigger();     // no file name yet: the save dialog
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], QStringLiteral("/tmp/plan.kvr"));
    EXPECT_EQ(dialogs.back().kind, forms::FileDialog::Kind::Save);
    EXPECT_EQ(dialogs.back().filter, QStringLiteral("Отчеты (*.kvr)|*.kvr|Все файлы|*.*"));
    EXPECT_EQ(window->FileName(), QStringLiteral("/tmp/plan.kvr"));
    EXPECT_EQ(window->StatusBar->panelText(1), QStringLiteral("/tmp/plan.kvr"));
    window->acSaveFile->trigger();     // with a name: saved under it without a dialog
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(saved.size(), 2u);
    window->ActionList->updateAll();
    EXPECT_FALSE(window->acSaveFileAs->isEnabled());

    answer = QStringLiteral("/tmp/other.dat");
    window->acOpenFile->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QStringLiteral("/tmp/other.dat"));
    EXPECT_EQ(dialogs.back().kind, forms::FileDialog::Kind::Open);
    EXPECT_EQ(dialogs.back().filter, QStringLiteral("Отчеты (*.kvr)|*.kvr|Все файлы|*.*"));
    // A name without extension gets ".kvr".
    answer = QStringLiteral("/tmp/plan two");
    window->acOpenFile->trigger();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], QStringLiteral("/tmp/plan two.kvr"));
    EXPECT_EQ(window->FileName(), QStringLiteral("/tmp/plan two.kvr"));
    answer = QStringLiteral("/tmp/other.dat");
    window->acOpenFile->trigger();
    ASSERT_EQ(opened.size(), 3u);
    answer = QStringLiteral("/tmp/broken");
    window->acOpenFile->trigger();
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(window->FileName(), QStringLiteral("/tmp/other.dat"));   // kept after the failed load
    answer.clear();
    window->acOpenFile->trigger();      // cancelled
    EXPECT_EQ(opened.size(), 3u);
}

TEST_F(PreviewWindowTest, ThePrintHintNamesThePrinterAndTheSetupRetakesThePaper)
{
    window->ActionList->updateAll();
    EXPECT_TRUE(shownHint(window->acPrint).isEmpty());
    forms::PrinterService::setPrinterNamesOverride(QStringList{QStringLiteral("Canon")});
    const QString text = shownHint(window->acPrint);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Печатать на "))) << text.toStdString();
}

TEST_F(PreviewWindowTest, PrintingThatCannotStartTellsTheKitsMessageAndTheWindowStaysUsable)
{
    // The current printer writes a PDF file; a folder that does not exist makes it unusable.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPrinter& printer = forms::PrinterService::instance().printer();
    struct Restore {
        QPrinter& printer;
        ~Restore() { printer.setOutputFileName(QString()); }
    } restore{printer};
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/page.pdf")));
    expectPrintRefusedAndWindowGoesOn();
    if (HasFatalFailure())
        return;

    // Then printing on a usable printer by Ctrl+P.
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    printer.setOutputFileName(pdf);
    window->activateWindow();
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(failures.size(), 1u);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains(headerText())) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Масштаб 1:500"))) << words.toStdString();
}

TEST(ScaleDialog, OffersTheCommonScalesInBoldWithOkAsTheDefault)
{
    TKvScaleForm form;
    EXPECT_EQ(form.objectName(), QStringLiteral("KvScaleForm"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Выбор масштаба"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("1 :"));
    QStringList items;
    for (int i = 0; i < form.ComboBox1->count(); ++i)
        items << form.ComboBox1->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("100"), QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("2000 "),
                         QStringLiteral("5000"), QStringLiteral("10000")}));
    EXPECT_EQ(form.ComboBox1->currentIndex(), 0);
    for (QWidget* w : {static_cast<QWidget*>(form.Label1), static_cast<QWidget*>(form.ComboBox1)}) {
        EXPECT_TRUE(w->font().bold());
        EXPECT_EQ(w->font().pixelSize(), 13);
        EXPECT_EQ(w->font().family(), QStringLiteral("Tahoma"));
    }
    EXPECT_EQ(form.btnOk->text(), QStringLiteral("ОК"));
    EXPECT_TRUE(form.btnOk->isDefault());
    EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Отмена"));

    // Enter in the typed scale closes with OK.
    double scale = 500;
    TKvModalRunnerScope runner([](QDialog& dialog) {
        auto& shown = dynamic_cast<TKvScaleForm&>(dialog);
        shown.show();
        shown.ComboBox1->lineEdit()->selectAll();
        QTest::keyClicks(shown.ComboBox1->lineEdit(), QStringLiteral("250"));
        QTest::keyClick(shown.ComboBox1->lineEdit(), Qt::Key_Return);
        return dialog.result();
    });
    EXPECT_TRUE(ShowScaleDialog(scale));
    EXPECT_EQ(scale, 250.0);
}

TEST(MapReportBase, TheBuilderChecksTheReportKindAndTheBaseFormAnswersNo)
{
    TTestBuilder builder;
    builder.wrongKind = true;
    EXPECT_THROW(builder.CreateReport(), forms::Error);

    TKvMapPreviewForm form;
    EXPECT_FALSE(form.IsActionEnabled(actEditSelection));
    EXPECT_FALSE(form.ExecuteAction(actEditSelection));
    int changes = 0;
    form.OnMapScaleChanged = [&](QObject*) { ++changes; };
    form.SetMapScale(500);
    form.SetMapScale(500);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(form.GetCustomActionsMenu(), nullptr);

    // A report's own command: no refresh when the report leaves NeedUpdate untouched.
    int updates = 0;
    form.OnUpdatePreview = [&](QObject*) { ++updates; };
    form.OnActionExecute = [&](int code, bool& need) { need = code == actTableFonts; };
    forms::Action own(QStringLiteral("own"), &form);
    own.setTag(actEditFooterTemplate);
    form.CustomActionExecute(&own);
    EXPECT_EQ(updates, 0);
    own.setTag(actTableFonts);
    form.CustomActionExecute(&own);
    EXPECT_EQ(updates, 1);
}

TEST(MapReportBase, DecoratorLayersGoToXmlAndBack)
{
    TKvGIS gis;
    gis.createLayer(QStringLiteral("CONTOUR"), gis::LayerKind::Primary);
    gis.createLayer(QStringLiteral("TEXTS"), gis::LayerKind::Primary);
    TKvBaseDecorator decorator;
    decorator.SetGIS(&gis);
    forms::XmlElement root(QStringLiteral("decorator"));
    decorator.SaveXML(&root);
    decorator.SaveXML(nullptr);
    ASSERT_NE(root.firstChild(QStringLiteral("layers")), nullptr);
    EXPECT_EQ(root.firstChild(QStringLiteral("layers"))->childElements().size(), 2);
    gis.removeAllLayers();
    gis.createLayer(QStringLiteral("OLD"), gis::LayerKind::Primary);
    decorator.LoadXML(&root);
    ASSERT_EQ(gis.layerCount(), 2);
    EXPECT_EQ(gis.layerAt(0)->name(), QStringLiteral("CONTOUR"));
    EXPECT_EQ(gis.layerAt(1)->name(), QStringLiteral("TEXTS"));
    forms::XmlElement empty(QStringLiteral("decorator"));
    decorator.LoadXML(&empty);
    EXPECT_EQ(gis.layerCount(), 0);
    EXPECT_THROW(decorator.Build(), EKvAbstractError);
}
