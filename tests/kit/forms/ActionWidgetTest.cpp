/*
 * Drives the action widgets with real Qt events and checks what the user would get: enabled
 * states, shortcuts, menu items, checked buttons and hints. Actions mostly come from a list on a
 * small form, and their callbacks write to local variables that the tests then compare. Updates
 * after input arrive through the event loop and must be waited for, while a menu or a direct call
 * to the updater refreshes at once. The exception handler and the hint handler are shared by the
 * whole program, so a test that sets one clears it before its locals go away.
 */
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/HintHook.h"
#include "kit/forms/widgets/ImageList.h"
#include "kit/forms/widgets/PopupMenu.h"
#include "kit/forms/widgets/ToolBar.h"

#include "FormsWidgetTestHelpers.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using forms::Action;
using forms::ActionList;
using forms::ActionUpdater;

namespace {

// A form with an edit, a button and an action list on it.
struct Form {
    // Owns everything below: the edit, the button and the list are its children and are deleted
    // with it, so the plain pointers are valid as long as the form lives.
    QWidget window;
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
    ActionList* actions = nullptr;

    Form()
    {
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        button = new QPushButton(QStringLiteral("ОК"), &window);
        layout->addWidget(edit);
        layout->addWidget(button);
        actions = new ActionList(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus and shortcuts need an active window. EXPECT is used because gtest's fatal
        // assertions cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
    }
};

} // namespace

TEST(ActionWidget, UpdateHandlersRunAfterUserInputAndBeforeAMenuOpens)
{
    Form form;
    Action* paste = form.actions->create(QStringLiteral("acPastePoints"), QStringLiteral("Вставить"));
    int updates = 0;
    bool allowed = false;
    // The handler copies the flag to the action, so an enabled state that follows the flag proves
    // that the handler ran after the flag changed.
    paste->onUpdate = [&](Action& action) {
        ++updates;
        action.setEnabled(allowed);
    };
    struct Case {
        const char* input;
        std::function<void()> send;
    };
    const Case cases[] = {
        {"mouse click", [&] { QTest::mouseClick(form.button, Qt::LeftButton); }},
        {"key", [&] { QTest::keyClick(form.edit, Qt::Key_A); }},
    };
    for (const Case& c : cases) {
        // Flipped before each step, so the expected state always differs from the last one: true
        // for the click, false for the key and true for the menu.
        allowed = !allowed;
        const int before = updates;
        c.send();
        // The update comes some time after the input, so events are processed until the counter
        // moves. A timeout ends the test, as the state check would then mean nothing.
        ASSERT_TRUE(formstest::pumpUntil([&] { return updates > before; })) << c.input;
        EXPECT_EQ(paste->isEnabled(), allowed) << c.input;
    }
    QMenu menu(&form.window);
    menu.addAction(paste);
    allowed = !allowed;
    const int before = updates;
    // No events are pumped after this call: the handlers must have run by the time it returns, or
    // the menu would show stale states.
    menu.popup(form.window.mapToGlobal(QPoint(5, 5)));
    EXPECT_GT(updates, before); // synchronously, as the menu shows
    EXPECT_EQ(paste->isEnabled(), allowed);
    menu.close();
    EXPECT_EQ(ActionUpdater::timerIntervalMs, 200);
}

TEST(ActionWidget, AFailingUpdateHandlerReachesTheExceptionHandler)
{
    std::vector<std::string> errors;
    forms::Application::setUnhandledExceptionHandler([&](const std::exception& e) { errors.emplace_back(e.what()); });
    // This action is on no list, and the updater still has to reach it.
    Action action(QStringLiteral("x"), nullptr);
    action.onUpdate = [](Action&) { throw std::runtime_error("update failed"); };
    // The exception must not escape from this call; it goes to the handler set above, exactly
    // once.
    ActionUpdater::instance().updateAllActions();
    // The handler refers to the local vector, so it must be removed before the test returns.
    forms::Application::setUnhandledExceptionHandler({});
    EXPECT_EQ(errors, std::vector<std::string>{"update failed"});
}

TEST(ActionWidget, LatinShortcutsFireUnderTheRussianLayout)
{
    struct Case {
        const char* name;
        int key;
        bool lotEnabled;
        bool blockEnabled;
        int lotRuns;
        int blockRuns;
    };
    // 0x0414 and 0x0434 are the capital and small Д, which share a key with L. Both actions use
    // Ctrl+L, and a disabled one does not compete, so the enabled one runs. With both enabled the
    // shortcut is ambiguous and neither runs.
    const Case cases[] = {
        {"latin, lot", Qt::Key_L, true, false, 1, 0},
        {"cyrillic, lot", 0x0414, true, false, 1, 0},
        {"cyrillic lower-case letter, block", 0x0434, false, true, 0, 1},
        {"both enabled: ambiguous", 0x0414, true, true, 0, 0},
        {"both disabled", Qt::Key_L, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        // A new form for each case, so no shortcut from the case before is left to compete.
        Form form;
        int lotRuns = 0;
        int blockRuns = 0;
        Action* lot = form.actions->create(QStringLiteral("acLocateLot"));
        Action* block = form.actions->create(QStringLiteral("acLocateCadastralBlock"));
        lot->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
        block->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
        lot->onExecute = [&] { ++lotRuns; };
        block->onExecute = [&] { ++blockRuns; };
        lot->setEnabled(c.lotEnabled);
        block->setEnabled(c.blockEnabled);
        // A Cyrillic key as the Russian layout delivers it (keyClick knows only Latin keys).
        QTest::sendKeyEvent(QTest::Click, form.edit, Qt::Key(c.key), QString(), Qt::ControlModifier);
        EXPECT_EQ(lotRuns, c.lotRuns) << c.name;
        EXPECT_EQ(blockRuns, c.blockRuns) << c.name;
    }
}

TEST(ActionWidget, LatinKeysOfCyrillicLetters)
{
    struct Case {
        int key;
        int latin;
    };
    // The match is by place on the keyboard, not by sound: М gives V, С gives C, Й gives Q and Ь
    // gives M. The result is 0 for a key that is already Latin and for Ё, whose key carries no
    // Latin letter.
    const Case cases[] = {
        {0x0414, Qt::Key_L}, {0x0434, Qt::Key_L}, {0x041C, Qt::Key_V}, {0x0421, Qt::Key_C},
        {0x0419, Qt::Key_Q}, {0x042C, Qt::Key_M}, {Qt::Key_L, 0},      {0x0401, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(forms::latinKeyOf(c.key), c.latin) << std::hex << c.key;
        if (c.latin) {
            const QKeyEvent event(QEvent::KeyPress, c.key, Qt::ControlModifier);
            EXPECT_TRUE(forms::isLatinKey(event, Qt::Key(c.latin)));
            // The key that must not match is Z, or Y if Z is the expected one, so a row for Z
            // could be added without breaking the check.
            EXPECT_FALSE(forms::isLatinKey(event, Qt::Key_Z == c.latin ? Qt::Key_Y : Qt::Key_Z));
        }
    }
    const QKeyEvent latin(QEvent::KeyPress, Qt::Key_L, Qt::ControlModifier);
    // A Latin key matches itself, although latinKeyOf gives 0 for it.
    EXPECT_TRUE(forms::isLatinKey(latin, Qt::Key_L));
}

TEST(ActionWidget, HintsSplitIntoToolTipAndStatusText)
{
    struct Case {
        QString hint;
        QString shown;
        QString toolTip;
        QString statusTip;
    };
    // A bar splits the hint: the part before it becomes the tool tip and the part after it the
    // status text. Without a bar both get the whole hint, line breaks included. A shown hint
    // replaces the tool tip only. hint() returns the full text as it was set.
    const Case cases[] = {
        {QStringLiteral("Увеличение"), QStringLiteral("Увеличить"), QStringLiteral("Увеличить"),
         QStringLiteral("Увеличение")},
        {QStringLiteral("Измерения|Закончить измерения"), QString(), QStringLiteral("Измерения"),
         QStringLiteral("Закончить измерения")},
        {QStringLiteral("Показать участок\r\n(Ctrl+L)"), QString(), QStringLiteral("Показать участок\r\n(Ctrl+L)"),
         QStringLiteral("Показать участок\r\n(Ctrl+L)")},
    };
    for (const Case& c : cases) {
        Action action(QStringLiteral("a"), nullptr);
        action.setHint(c.hint);
        if (!c.shown.isEmpty())
            action.setShownHint(c.shown);
        EXPECT_EQ(action.hint(), c.hint);
        EXPECT_EQ(action.toolTip(), c.toolTip);
        EXPECT_EQ(action.statusTip(), c.statusTip);
    }
}

TEST(ActionWidget, ActionsOfOneGroupAreExclusiveAndTakeTheirImages)
{
    forms::ImageList images(QSize(16, 16));
    QPixmap green(16, 16);
    green.fill(Qt::green);
    images.set(2, QIcon(green));
    QWidget form;
    ActionList list(&form);
    list.setImageList(&images);
    Action* panning = list.create(QStringLiteral("acPanning"));
    Action* pointer = list.create(QStringLiteral("acDefault"));
    // The tests never make the actions checkable themselves: a shared group index has to do that
    // and also make them exclusive, so that checking one clears the other.
    panning->setGroupIndex(1);
    pointer->setGroupIndex(1);
    panning->setImageIndex(2);
    // One pixel inside the icon is enough to tell that image 2 was taken from the list.
    EXPECT_EQ(panning->icon().pixmap(16, 16).toImage().pixelColor(3, 3), QColor(Qt::green));
    panning->trigger();
    EXPECT_TRUE(panning->isChecked());
    pointer->trigger();
    EXPECT_TRUE(pointer->isChecked());
    EXPECT_FALSE(panning->isChecked());
    EXPECT_EQ(list.action(QStringLiteral("acDefault")), pointer);
    EXPECT_EQ(list.action(QStringLiteral("none")), nullptr);
    panning->setTag(7);
    panning->setCategory(QStringLiteral("Zoom"));
    EXPECT_EQ(panning->tag(), 7);
    EXPECT_EQ(panning->category(), QStringLiteral("Zoom"));
}

TEST(ActionWidget, PopupItemsCarryTheirOwnCaptionsAndThePopupCanBeCancelled)
{
    Form form;
    Action* addContour = form.actions->create(QStringLiteral("acAddLotContour"), QStringLiteral("Контур"));
    int runs = 0;
    addContour->onExecute = [&] { ++runs; };
    forms::PopupMenu menu(&form.window);
    bool cancel = false;
    int popups = 0;
    // Runs before each showing and rebuilds the menu; without the clear, items would pile up. Its
    // last parameter is the answer to the menu, while cancel is the test's own switch.
    menu.onPopup = [&](forms::PopupMenu& popup, bool& cancelled) {
        ++popups;
        popup.clear();
        popup.addActionItem(addContour, QStringLiteral("Добавить контур"));
        cancelled = cancel;
    };
    ASSERT_TRUE(menu.popupAt(form.window.mapToGlobal(QPoint(5, 5))));
    ASSERT_EQ(menu.actions().size(), 1);
    // The menu holds a separate item with its own caption, so the action keeps its text. The
    // enabled state still follows the action, and triggering the item runs the action's handler.
    QAction* item = menu.actions().front();
    EXPECT_EQ(item->text(), QStringLiteral("Добавить контур"));
    EXPECT_EQ(addContour->text(), QStringLiteral("Контур"));
    addContour->setEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    addContour->setEnabled(true);
    item->trigger();
    EXPECT_EQ(runs, 1);
    menu.close();
    cancel = true;
    EXPECT_FALSE(menu.popupAt(form.window.mapToGlobal(QPoint(5, 5))));
    EXPECT_FALSE(menu.isVisible());
    // The handler ran the second time too; it was its answer that stopped the menu from showing.
    EXPECT_EQ(popups, 2);
}

TEST(ActionWidget, HintHookChangesSuppressesAndAsksForAReshow)
{
    Form form;
    forms::ToolBar bar(QStringLiteral("tbarCommon"), &form.window);
    Action* print = form.actions->create(QStringLiteral("acPrint"), QStringLiteral("Печать"));
    print->setHint(QStringLiteral("Печать"));
    bool havePrinter = true;
    // The text can be changed through the reference, but the return value decides: with false
    // nothing is shown, even though the text was changed.
    print->onHint = [&](QString& hint) {
        hint = QStringLiteral("Печатать на PDF");
        return havePrinter;
    };
    QToolButton* printButton = bar.addActionButton(print, QStringLiteral("tbPrint"));
    bar.show();
    int reshow = -1;
    std::vector<QString> seen;
    // Writes the reshow delay for every hint it gets but replaces the text for the edit alone, so
    // the button keeps the text from its action.
    forms::HintHook::setHandler([&](forms::HintHook::Hint& hint) {
        seen.push_back(hint.text);
        hint.reshowAfterMs = reshow;
        if (hint.widget == form.edit)
            hint.text = QStringLiteral("Участок 12");
        return true;
    });
    struct Case {
        const char* name;
        QWidget* widget;
        bool printer;
        int reshowMs;
        QString shown;
    };
    // A reshow of -1 asks for none. The last case has no action behind it, so both its text and
    // the 200 ms come from the application's handler.
    const Case cases[] = {
        {"action hint changed", printButton, true, -1, QStringLiteral("Печатать на PDF")},
        {"action hint suppressed", printButton, false, -1, QString()},
        {"application handler with reshow", form.edit, true, 200, QStringLiteral("Участок 12")},
    };
    for (const Case& c : cases) {
        havePrinter = c.printer;
        reshow = c.reshowMs;
        forms::HintHook::Hint hint{c.widget, QPoint(3, 3), c.widget->mapToGlobal(QPoint(3, 3)), c.widget->toolTip()};
        // Each case goes two ways, first by a direct call and then through a real tool tip event,
        // and both must give the same text.
        EXPECT_EQ(forms::HintHook::instance().resolve(hint), c.shown) << c.name;
        QHelpEvent event(QEvent::ToolTip, QPoint(3, 3), c.widget->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(c.widget, &event);
        EXPECT_EQ(forms::HintHook::instance().lastShownText(), c.shown) << c.name;
        // For a suppressed hint only the hook's own record is checked, not what Qt's tip window
        // may still hold.
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(QToolTip::text(), c.shown) << c.name;
        }
        EXPECT_EQ(forms::HintHook::instance().pendingReshowMs(), c.reshowMs) << c.name;
    }
    // The handler refers to local variables, so it must not outlive them.
    forms::HintHook::setHandler({});
    QToolTip::hideText();
}

TEST(ActionWidget, WithoutHandlersQtShowsItsOwnToolTips)
{
    // Makes the test independent of any handler set earlier.
    forms::HintHook::setHandler({});
    QListWidget list;
    auto* item = new QListWidgetItem(QStringLiteral("Улица"), &list);
    item->setToolTip(QStringLiteral("ул. Ленина"));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QPoint at = list.visualItemRect(item).center();
    QHelpEvent event(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
    // Item views receive mouse and tool tip events on their viewport, so both the event and the
    // item's rectangle use viewport coordinates.
    QApplication::sendEvent(list.viewport(), &event);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("ул. Ленина")); // the item's own tip
    QToolTip::hideText();
}
