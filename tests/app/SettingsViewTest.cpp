/*
 * Drives a real settings dialog with simulated keys and clicks and checks what the operator would
 * see: edit texts, focus, enabled buttons and the dialog's result. Message boxes and file dialogs
 * are answered by responder lambdas that also record the requests, so no test waits for a person.
 * Every test builds its own view, so no edit text or modified mark carries over between tests. The
 * order of steps matters in two places: changing the database type can rewrite the server edit,
 * and edits count as changes only once the dialog is visible.
 */
#include "app/uKvSettingsView.h"
#include "kit/forms/widgets/FileDialog.h"
#include "kit/forms/widgets/MessageBox.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <vector>

namespace {

using forms::MessageBox;

// Records every message box and answers OK.
struct BoxRecorder {
    // Declared before the scope, so the list already exists when the responder is installed and is
    // destroyed after it.
    std::vector<MessageBox::Request> requests;
    // The lambda keeps this, so a recorder has to stay where it was built while the scope is
    // alive.
    MessageBox::ResponderScope scope{[this](const MessageBox::Request& request) {
        requests.push_back(request);
        return MessageBox::Result::Ok;
    }};
};

// Sends one key press per step and rereads the index after it. The index must exist in the list:
// at the last entry Key_Down changes nothing, so a larger index would keep the first loop running
// forever. With the wanted index already selected no key is sent.
void choose(TKvSettingsView& view, int index)
{
    // A closed drop-down list moves its selection with the arrow keys, as the operator does.
    while (view.cbDBType->currentIndex() < index)
        QTest::keyClick(view.cbDBType, Qt::Key_Down);
    while (view.cbDBType->currentIndex() > index)
        QTest::keyClick(view.cbDBType, Qt::Key_Up);
}

TEST(SettingsView, ServerEditFollowsTheDatabaseType)
{
    // Each row gives the server text before the switch, the type index to choose and the text
    // expected after it.
    struct Case {
        const char* serverBefore;
        int type;
        const char* serverAfter;
    };
    const Case cases[] = {
        {"localhost", 1, ""},         // the local name is emptied for a network database
        {"LOCALHOST", 1, "LOCALHOST"}, // only exactly "localhost" is emptied
        {"srv", 1, "srv"},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        // A new view for each row, so the type chosen for the previous row does not turn choose()
        // into a no-op.
        TKvSettingsView view;
        view.show();
        // The text is set before the type changes, because it is the change that decides whether
        // to empty it.
        view.edServer->setText(QString::fromLatin1(c.serverBefore));
        choose(view, c.type);
        EXPECT_EQ(view.cbDBType->currentText(), TKvSettingsView::kNetwork);
        EXPECT_EQ(view.edServer->text(), QString::fromLatin1(c.serverAfter)) << c.serverBefore;
        EXPECT_FALSE(view.btnDBPath->isEnabled());
        // Back to the local type always puts "localhost" there and enables the browse button.
        choose(view, 0);
        // The row "srv" shows that this step overwrites: "srv" survives the switch to type 1 and
        // is still replaced by "localhost" on the way back.
        EXPECT_EQ(view.edServer->text(), QStringLiteral("localhost"));
        EXPECT_TRUE(view.btnDBPath->isEnabled());
    }
}

TEST(SettingsView, EmptiedServerEditTakesTheFocus)
{
    TKvSettingsView view;
    view.show();
    // Focus starts on another edit, so finding it on the server edit afterwards proves that the
    // type change moved it.
    view.edUser->setFocus();
    view.edServer->setText(QStringLiteral("localhost"));
    choose(view, 1);
    EXPECT_EQ(view.focusWidget(), view.edServer);
}

TEST(SettingsView, OkChecksTheFieldsInOrder)
{
    // A row holds the whole input and the first complaint expected for it. The first row leaves
    // all four checked fields blank and still expects just the server warning, which shows that
    // checking stops at the first bad field.
    struct Case {
        int type;
        const char* server;
        const char* path;
        const char* user;
        const char* report;
        const char* warning; // nullptr: the dialog closes with OK
        const char* focused;
    };
    const Case cases[] = {
        {1, "  ", "", "", "", "Проверте имя сервера!", "edServer"},
        {1, "srv", " ", "u", "r", "Проверте путь к базе!", "edDBPath"},
        {0, "", "", "u", "r", "Проверте путь к базе!", "edDBPath"}, // no server check when local
        {0, "localhost", "/db/Kv.fdb", "  ", "r", "Введите имя пользователя!", "edUser"},
        {0, "localhost", "/db/Kv.fdb", "SYSDBA", "\t ", "Введите путь для отчетов!", "edReportPath"},
        {1, "srv", "/db/Kv.fdb", "SYSDBA", "/nowhere", nullptr, nullptr}, // nothing must exist
        {0, "", "/db/Kv.fdb", "SYSDBA", "/r", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        TKvSettingsView view;
        view.show();
        // The type comes first because switching it may write the server edit. In the last row the
        // empty server text would otherwise be replaced by "localhost" and the case would no
        // longer test an empty name.
        choose(view, c.type);
        view.edServer->setText(QString::fromUtf8(c.server));
        view.edDBPath->setText(QString::fromUtf8(c.path));
        view.edUser->setText(QString::fromUtf8(c.user));
        view.edPassword->clear(); // the password may be empty
        view.edReportPath->setText(QString::fromUtf8(c.report));
        // Created after the fields are filled, so it records just the boxes caused by the click on
        // OK.
        BoxRecorder boxes;
        QTest::mouseClick(view.btnOk, Qt::LeftButton);
        if (c.warning) {
            // Must be fatal: the next lines read requests[0], which does not exist if no box was
            // shown.
            ASSERT_EQ(boxes.requests.size(), 1u) << c.warning;
            EXPECT_EQ(boxes.requests[0].text, QString::fromUtf8(c.warning));
            EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Внимание!"));
            EXPECT_EQ(boxes.requests[0].icon, MessageBox::Icon::Warning);
            EXPECT_EQ(boxes.requests[0].buttons, MessageBox::Buttons::Ok);
            EXPECT_TRUE(view.isVisible());
            // Rejected is also the value a QDialog starts with, so this says that OK was not
            // accepted, while the visibility check shows that the dialog stayed open.
            EXPECT_EQ(view.result(), QDialog::Rejected);
            ASSERT_NE(view.focusWidget(), nullptr);
            EXPECT_EQ(view.focusWidget()->objectName(), QString::fromLatin1(c.focused));
        } else {
            EXPECT_TRUE(boxes.requests.empty());
            EXPECT_FALSE(view.isVisible());
            EXPECT_EQ(view.result(), QDialog::Accepted);
        }
    }
}

TEST(SettingsView, ChangesMarkTheDialogOnlyWhileVisible)
{
    TKvSettingsView view;
    // Clears the mark first, so the text set while the dialog is hidden is the one thing that
    // could set it again.
    view.SetModified(false);
    view.edUser->setText(QStringLiteral("before show"));
    EXPECT_FALSE(view.Modified());
    EXPECT_FALSE(view.btnRestore->isEnabled());

    view.show();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The lambdas hold the view by reference and run later in the loop. The last one flips the
    // type whatever it is now: from 0 it chooses 1 - 0 = 1, and from 1 it chooses 0, so there is a
    // change in either case.
    const Case cases[] = {
        {"server", [&] { QTest::keyClicks(view.edServer, QStringLiteral("x")); }},
        {"path", [&] { QTest::keyClicks(view.edDBPath, QStringLiteral("x")); }},
        {"user", [&] { QTest::keyClicks(view.edUser, QStringLiteral("x")); }},
        {"password", [&] { QTest::keyClicks(view.edPassword, QStringLiteral("x")); }},
        {"report", [&] { QTest::keyClicks(view.edReportPath, QStringLiteral("x")); }},
        {"type", [&] { choose(view, 1 - view.cbDBType->currentIndex()); }},
    };
    for (const Case& c : cases) {
        // Reset for each row, otherwise the mark left by the first change would let the later rows
        // pass without doing anything.
        view.SetModified(false);
        ASSERT_FALSE(view.btnRestore->isEnabled());
        c.change();
        EXPECT_TRUE(view.Modified()) << c.what;
        EXPECT_TRUE(view.btnRestore->isEnabled()) << c.what;
    }
}

TEST(SettingsView, RestoreButtonIsEnabledWhenTheDialogOpens)
{
    TKvSettingsView view;
    view.show();
    // No SetModified(false) comes before this, unlike in the test above, where that call disables
    // the button.
    EXPECT_TRUE(view.btnRestore->isEnabled());
}

TEST(SettingsView, CancelClosesWithoutOk)
{
    TKvSettingsView view;
    view.show();
    QTest::mouseClick(view.btnCancel, Qt::LeftButton);
    // This is the check that proves the click worked, since the result below would be Rejected
    // even for an untouched dialog.
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(view.result(), QDialog::Rejected);
}

TEST(SettingsView, BrowseButtonsFillTheirEdits)
{
    TKvSettingsView view;
    view.show();
    std::vector<forms::FileDialog::Request> asked;
    // Answers by the kind of request, so a button that opened the wrong kind of dialog would put
    // the other path into its edit.
    forms::FileDialog::ResponderScope files([&](const forms::FileDialog::Request& request)
                                                -> std::optional<QString> {
        asked.push_back(request);
        if (request.kind == forms::FileDialog::Kind::Open)
            return QStringLiteral("/data/base/Kv.fdb");
        return QStringLiteral("/data/reports");
    });

    QTest::mouseClick(view.btnDBPath, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, forms::FileDialog::Kind::Open);
    EXPECT_EQ(asked[0].filter, QStringLiteral("Файлы БД Interbase (*.gdb)|*.gdb|Файлы БД Firebird (*.fdb)|*.fdb|Все файлы|*.*"));
    EXPECT_EQ(asked[0].filterIndex, 1);
    EXPECT_TRUE(asked[0].folder.isEmpty());
    EXPECT_EQ(view.edDBPath->text(), QStringLiteral("/data/base/Kv.fdb"));

    QTest::mouseClick(view.btnReportPath, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].kind, forms::FileDialog::Kind::Folder);
    EXPECT_EQ(asked[1].title, QStringLiteral("Папка для отчетов"));
    // The folder arrives exactly as the dialog returned it, with no slash added at the end.
    EXPECT_EQ(view.edReportPath->text(), QStringLiteral("/data/reports"));
}

TEST(SettingsView, CancelledBrowsersLeaveTheEdits)
{
    TKvSettingsView view;
    view.show();
    view.edDBPath->setText(QStringLiteral("/kept.fdb"));
    view.edReportPath->setText(QStringLiteral("/kept"));
    forms::FileDialog::ResponderScope files([](const forms::FileDialog::Request&) -> std::optional<QString> {
        // An empty optional is how the responder reports that the operator cancelled.
        return std::nullopt;
    });
    QTest::mouseClick(view.btnDBPath, Qt::LeftButton);
    QTest::mouseClick(view.btnReportPath, Qt::LeftButton);
    EXPECT_EQ(view.edDBPath->text(), QStringLiteral("/kept.fdb"));
    EXPECT_EQ(view.edReportPath->text(), QStringLiteral("/kept"));
}

} // namespace
