/*
 * Exercises window helpers on real top-level widgets: minimising together, closing by a modal
 * result, placement records, enabling in bulk, and watchers for keys, sizes and dropped files.
 * Tests that need a live window show it and wait until it is exposed or active, because that state
 * arrives through events. Windows are local objects, so they are gone before the next test, which
 * matters to functions that act on all windows. A watcher is declared after its window and is
 * therefore destroyed before it.
 */
#include "kit/forms/widgets/AppForm.h"
#include "kit/forms/widgets/WindowPlacement.h"
#include "kit/forms/widgets/WindowWatchers.h"
#include "kit/forms/widgets/Windows.h"

#include "FormsWidgetTestHelpers.h"

#include <QApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using forms::WindowPlacement;
using State = WindowPlacement::State;

namespace {

void showAndWait(QWidget& window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

// For tests that type: a child gets the keyboard focus only while its window is the active one, so
// being exposed is not enough.
void activate(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

} // namespace

TEST(WindowWidget, MinimisingAnAppFormMinimisesEveryWindow)
{
    QWidget mainWindow;
    forms::AppForm preview;
    QWidget hiddenWindow; // never shown: stays as it is
    showAndWait(mainWindow);
    showAndWait(preview);
    // The two windows are not parent and child, so the form has to find mainWindow through the
    // application.
    preview.showMinimized();
    EXPECT_TRUE(preview.isMinimized());
    EXPECT_TRUE(mainWindow.isMinimized());
    EXPECT_FALSE(hiddenWindow.isMinimized());
    EXPECT_FALSE(hiddenWindow.isVisible());
}

TEST(WindowWidget, AnAppFormWithoutTheFlagMinimisesOnlyItself)
{
    QWidget mainWindow;
    forms::AppForm tool;
    // The flag is on by default; the test above relies on that without setting it.
    tool.setMinimizeApplication(false);
    showAndWait(mainWindow);
    showAndWait(tool);
    tool.showMinimized();
    EXPECT_TRUE(tool.isMinimized());
    EXPECT_FALSE(mainWindow.isMinimized());
}

TEST(WindowWidget, ModalResultClosesTheForm)
{
    forms::AppForm form;
    showAndWait(form);
    // Setting a result is enough to close the form, even with no modal loop running, and the
    // result can still be read afterwards.
    form.setModalResult(forms::ModalResult::Ok);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.modalResult(), forms::ModalResult::Ok);
}

TEST(WindowWidget, PlacementRoundTrips)
{
    // A maximised window is expected to cover the whole primary screen, so the size is taken at
    // run time.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    struct Case {
        const char* name;
        WindowPlacement applied;
        WindowPlacement read;
    };
    // The last two numbers are the bottom and right edges in that order, hence the screen's height
    // before its width. A minimised window reads back the rectangle it was given, but a maximised
    // one reads back the screen and not its 20, 20, 600, 600.
    const Case cases[] = {
        {"normal", {State::Normal, 20, 30, 420, 630}, {State::Normal, 20, 30, 420, 630}},
        {"minimised", {State::Minimized, 40, 50, 340, 450}, {State::Minimized, 40, 50, 340, 450}},
        {"maximised", {State::Maximized, 20, 20, 600, 600},
         {State::Maximized, 0, 0, screen.height(), screen.width()}},
    };
    for (const Case& c : cases) {
        QWidget window;
        // The placement is applied before the first show, so the window has to come up in the
        // recorded state.
        forms::applyPlacement(window, c.applied);
        showAndWait(window);
        EXPECT_EQ(forms::readPlacement(window), c.read) << c.name;
        // Reading and applying again keeps the record.
        QWidget second;
        // In the maximised row the record passed on is already the size of the screen, and it must
        // come out unchanged.
        forms::applyPlacement(second, forms::readPlacement(window));
        showAndWait(second);
        EXPECT_EQ(forms::readPlacement(second), c.read) << c.name;
    }
}

TEST(WindowWidget, PlacementOfAWindowNeverShownHasItsSize)
{
    QWidget window;
    window.resize(300, 200);
    // Only differences are compared, since the position of a window never shown is not fixed here.
    // The right edge is exclusive: a width of 300 gives right - left = 300, where QRect::right()
    // would lead to 299.
    const WindowPlacement placement = forms::readPlacement(window);
    EXPECT_EQ(placement.state, State::Normal);
    EXPECT_EQ(placement.right - placement.left, 300);
    EXPECT_EQ(placement.bottom - placement.top, 200);
}

TEST(WindowWidget, AllWindowsAreDisabledAndEnabledExceptOne)
{
    QWidget main;
    QWidget other;
    QWidget progress;
    other.setEnabled(false); // disabled for another reason: enabled again all the same
    showAndWait(main);
    showAndWait(other);
    // The same exception is passed to both calls, so progress is touched by neither.
    forms::setAllWindowsEnabled(false, &progress);
    EXPECT_FALSE(main.isEnabled());
    EXPECT_FALSE(other.isEnabled());
    EXPECT_TRUE(progress.isEnabled());
    forms::setAllWindowsEnabled(true, &progress);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(other.isEnabled());
}

TEST(WindowWidget, StayOnTopToolWindowGoesWithItsOwner)
{
    QWidget owner;
    // Made without a parent and handed over by the call below; the owner then deletes it, so no
    // delete is needed.
    auto* tool = new QWidget;
    forms::makeStayOnTopToolWindow(tool, &owner);
    EXPECT_EQ(tool->parentWidget(), &owner);
    // QWidget::setParent() without flags turns a window into an embedded child, so the flags have
    // to be given along with the new owner.
    EXPECT_TRUE(tool->isWindow());
    EXPECT_EQ(tool->windowType(), Qt::Tool);
    EXPECT_TRUE(tool->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(WindowWidget, KeyPreviewSeesKeysBeforeTheControlOnce)
{
    struct Case {
        Qt::Key key;
        bool consume;
        QString editText;
    };
    const Case cases[] = {
        {Qt::Key_A, false, QStringLiteral("a")},
        {Qt::Key_B, true, QString()},
    };
    for (const Case& c : cases) {
        QWidget form;
        auto* edit = new QLineEdit(&form);
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(edit);
        std::vector<int> seen;
        // Returning true consumes the key before the edit gets it: A is let through and typed,
        // while B is seen by the handler but leaves the edit empty.
        forms::KeyPreview preview(&form, [&](QKeyEvent& event) {
            seen.push_back(event.key());
            return c.consume;
        });
        activate(form);
        edit->setFocus();
        QTest::keyClick(edit, c.key);
        EXPECT_EQ(seen, std::vector<int>{c.key});
        EXPECT_EQ(edit->text(), c.editText);
        // A key the edit ignores travels to the form without being previewed twice.
        seen.clear();
        // Qt passes an ignored key event on to the parent widget, so a filter that covers both the
        // edit and the form meets F5 a second time and has to recognise it.
        QTest::keyClick(edit, Qt::Key_F5);
        EXPECT_EQ(seen, std::vector<int>{Qt::Key_F5});
    }
}

TEST(WindowWidget, MoveSizeSessionReportsTheSizesBeforeAndAfter)
{
    QWidget window;
    window.resize(200, 150);
    showAndWait(window);
    std::vector<QSize> begins;
    std::vector<std::pair<QSize, QSize>> ends;
    forms::MoveSizeWatcher watcher(&window);
    watcher.onMoveSizeBegin = [&](QSize before) { begins.push_back(before); };
    watcher.onMoveSizeEnd = [&](QSize before, QSize after) { ends.emplace_back(before, after); };
    // The first change opens a session and the later ones join it, so the begin handler runs once,
    // with the 200 x 150 from before.
    window.resize(220, 150);
    window.resize(260, 170);
    // A move belongs to the same session: it neither ends it nor reports another begin.
    window.move(window.pos() + QPoint(10, 0));
    EXPECT_TRUE(watcher.inSession());
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(begins[0], QSize(200, 150));
    EXPECT_TRUE(ends.empty());
    // The end report spans the session, from 200 x 150 to 260 x 170; the 220 x 150 in between is
    // not reported.
    watcher.finishSession();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].first, QSize(200, 150));
    EXPECT_EQ(ends[0].second, QSize(260, 170));
    // A move alone keeps the size.
    window.move(window.pos() + QPoint(5, 5));
    // The move alone has opened a second session, so there is one to finish, with 260 x 170 on
    // both sides.
    watcher.finishSession();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1].first, ends[1].second);
}

TEST(WindowWidget, DroppedFilesReachTheHandler)
{
    QWidget window;
    window.resize(100, 100);
    std::vector<QStringList> drops;
    forms::FileDropTarget target(&window, [&](const QStringList& paths) { drops.push_back(paths); });
    // Qt delivers drag and drop events only to widgets that accept drops, so the target has to
    // switch this on itself.
    EXPECT_TRUE(window.acceptDrops());
    showAndWait(window);

    // The events keep only a pointer to this object, so it has to outlive them.
    QMimeData files;
    // The web address between the two files is not a local path and is left out; the files keep
    // their order.
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Шаблон подписи.rtf")),
                   QUrl(QStringLiteral("https://example.org/x.rtf")),
                   QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    ASSERT_EQ(drops.size(), 1u);
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(drops[0], (QStringList{QStringLiteral("/tmp/Шаблон подписи.rtf"), QStringLiteral("/tmp/b.txt")}));

    QMimeData text;
    text.setText(QStringLiteral("не файл"));
    QDropEvent textDrop(QPointF(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Data without file addresses must not reach the handler, not even as an empty list, so the
    // count stays at 1.
    QApplication::sendEvent(&window, &textDrop);
    EXPECT_EQ(drops.size(), 1u);
}
