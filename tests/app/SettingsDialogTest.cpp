/*
 * Runs the settings dialog as an operator would, with keys and mouse clicks, and checks what it
 * shows and what it leaves in the settings. A fixture writes a settings file, loads a store from
 * it and lets the store open the dialog; a function given by the test then works the fields and
 * returns the dialog's result. Values are checked both in the store and in the file on disk,
 * because OK has to change them and the other ways out must not. The screen stands in for the user
 * and records boxes and dialogs.
 */
#include "SettingsTestSupport.h"
#include "app/uKvSettingsView.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace settingstest;

// A loaded store whose file has a connection and a report folder, so that loading shows nothing.
struct Fixture {
    // The argument is the text of the whole DATABASE section. Both places are filled by one call
    // of arg, which does not look again at what it has put in, so a percent sign in the path does
    // no harm.
    explicit Fixture(const QString& database)
    {
        folder.write(settingsText(QStringLiteral("<section name=\"COMMON\"><key name=\"REPORT_PATH\">%1</key>"
                                                 "<key name=\"INVERT_MOUSE\">False</key></section>%2")
                                      .arg(reports.path(), database)));
        store = std::make_unique<LoadedStore>(folder.settings);
    }

    // Runs the dialog through the store; drive gets the shown dialog and returns its result.
    void showDialog(const std::function<int(TKvSettingsView&)>& drive)
    {
        // The function captures drive by reference, which is valid only during this call. It is
        // therefore removed again after ShowDialog, or a later dialog would call into a function
        // that no longer exists.
        screen.onDialog = [&](QDialog& dialog) {
            auto& view = dynamic_cast<TKvSettingsView&>(dialog);
            view.show();
            return drive(view);
        };
        (*store)->ShowDialog();
        screen.onDialog = nullptr;
    }

    QTemporaryDir reports;
    ProgramFolder folder;
    Screen screen;
    std::unique_ptr<LoadedStore> store;
};

// "%1" is the server name, which a test fills in before the text goes to the fixture.
const char* kConnection = "<section name=\"DATABASE\"><key name=\"SERVER_NAME\">%1</key>"
                          "<key name=\"PATH\">/db/Kv.fdb</key><key name=\"USER\">SYSDBA</key>"
                          "<key name=\"PASSWORD\">pw</key></section>";

// An empty name and "localhost" in any letter case mean the local type 0, and the field then shows
// "localhost" in small letters. Any other name is type 1 and is shown as it was stored, so
// "Host.local" keeps its capital.
TEST(SettingsDialog, FillsTheTypeFromTheServerName)
{
    struct Case {
        const char* server; // the SERVER_NAME key's text
        int type;
        const char* serverEdit;
    };
    const Case cases[] = {
        {"LOCALHOST", 0, "localhost"},
        {"localhost", 0, "localhost"},
        {"", 0, "localhost"},
        {"srv", 1, "srv"},
        {"Host.local", 1, "Host.local"},
    };
    for (const Case& c : cases) {
        Fixture fixture(utf8(kConnection).arg(utf8(c.server)));
        fixture.showDialog([&](TKvSettingsView& view) {
            EXPECT_EQ(view.windowTitle(), QStringLiteral("Настройки"));
            EXPECT_EQ(view.cbDBType->currentIndex(), c.type) << c.server;
            EXPECT_EQ(view.edServer->text(), utf8(c.serverEdit)) << c.server;
            EXPECT_EQ(view.edDBPath->text(), QStringLiteral("/db/Kv.fdb"));
            EXPECT_EQ(view.edUser->text(), QStringLiteral("SYSDBA"));
            EXPECT_EQ(view.edPassword->text(), QStringLiteral("pw"));
            EXPECT_EQ(view.edReportPath->text(), fixture.reports.path());
            EXPECT_TRUE(view.rbMouseNormal->isChecked());
            return int(QDialog::Rejected);
        });
        // The checks inside the function count only if it ran, and one recorded caption proves
        // that the dialog was shown once.
        ASSERT_EQ(fixture.screen.captions.size(), 1u);
    }
}

TEST(SettingsDialog, OkStoresTrimmedValuesAndTheWheelFlag)
{
    Fixture fixture(utf8(kConnection).arg(QStringLiteral("localhost")));
    // The flag is a global, so it is set to false here; the true expected at the end cannot then
    // be left over from another test.
    InvertMouseWheel = false;
    fixture.showDialog([](TKvSettingsView& view) {
        // One step down moves the list from the local type, index 0, to the network type, index 1.
        QTest::keyClick(view.cbDBType, Qt::Key_Down); // "Сетевая"
        typeInto(view.edServer, QStringLiteral("  srv  "));
        typeInto(view.edDBPath, QStringLiteral(" /base/Новая.fdb"));
        typeInto(view.edUser, QStringLiteral("ADMIN "));
        typeInto(view.edPassword, QStringLiteral(" secret "));
        typeInto(view.edReportPath, QStringLiteral("/reports "));
        QTest::mouseClick(view.rbMouseInvert, Qt::LeftButton);
        QTest::mouseClick(view.btnOk, Qt::LeftButton);
        return view.result();
    });
    struct Case {
        const char* section;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"DATABASE", "SERVER_NAME", "srv"},   {"DATABASE", "PATH", "/base/Новая.fdb"},
        {"DATABASE", "USER", "ADMIN"},        {"DATABASE", "PASSWORD", "secret"},
        {"COMMON", "REPORT_PATH", "/reports"}, {"COMMON", "INVERT_MOUSE", "True"},
    };
    // Read back from the saved file, not from memory (the report folder does not exist, so the
    // check warns and the dialog is cancelled).
    ProgramFolder copy;
    // The saved bytes go to a second program folder and are loaded there, so the values compared
    // have been through writing and parsing.
    copy.write(fixture.folder.read());
    LoadedStore reread(copy.settings);
    for (const Case& c : cases)
        EXPECT_EQ(reread->ReadValue(utf8(c.section), utf8(c.key)).toString(), utf8(c.text)) << c.key;
    EXPECT_TRUE(InvertMouseWheel);
    // The database name is the server, a colon and the path, built from the trimmed values.
    EXPECT_EQ(reread->GetDatabaseName(), utf8("srv:/base/Новая.fdb"));
}

TEST(SettingsDialog, EmptyPasswordIsStoredAsAKeyWithoutText)
{
    Fixture fixture(utf8(kConnection).arg(QStringLiteral("localhost")));
    fixture.showDialog([](TKvSettingsView& view) {
        typeInto(view.edPassword, QString());
        QTest::mouseClick(view.btnOk, Qt::LeftButton);
        return view.result();
    });
    // An empty password is accepted without a warning.
    EXPECT_TRUE(fixture.screen.requests.empty());
    // Null here means that the key is there without content. The file may write it in either of
    // the two forms below, which mean the same in XML.
    EXPECT_TRUE((*fixture.store)->ReadValue(QStringLiteral("DATABASE"), QStringLiteral("PASSWORD")).isNull());
    EXPECT_TRUE(fixture.folder.read().contains("<key name=\"PASSWORD\"></key>")
                || fixture.folder.read().contains("<key name=\"PASSWORD\"/>"));
}

// The type in the list stays local while the server field is emptied. The empty name is stored as
// Null, and GetDatabaseName puts "localhost" in its place, so the connection still works out to
// "localhost:/db/Kv.fdb".
TEST(SettingsDialog, LocalTypeWithAnEmptiedServerStoresAnEmptyServerName)
{
    Fixture fixture(utf8(kConnection).arg(QStringLiteral("localhost")));
    fixture.showDialog([](TKvSettingsView& view) {
        typeInto(view.edServer, QString());
        QTest::mouseClick(view.btnOk, Qt::LeftButton);
        return view.result();
    });
    EXPECT_TRUE((*fixture.store)->ReadValue(QStringLiteral("DATABASE"), QStringLiteral("SERVER_NAME")).isNull());
    EXPECT_EQ((*fixture.store)->GetDatabaseName(), QStringLiteral("localhost:/db/Kv.fdb"));
}

// The Cancel button, closing the window and the Escape key have to behave alike: the edited user
// name is dropped, the file keeps its exact bytes and the store keeps its value.
TEST(SettingsDialog, CancelAndCloseLeaveTheSettings)
{
    struct Case {
        const char* what;
        std::function<void(TKvSettingsView&)> leave;
    };
    const Case cases[] = {
        {"cancel", [](TKvSettingsView& view) { QTest::mouseClick(view.btnCancel, Qt::LeftButton); }},
        {"close", [](TKvSettingsView& view) { view.close(); }},
        {"escape", [](TKvSettingsView& view) { QTest::keyClick(&view, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        Fixture fixture(utf8(kConnection).arg(QStringLiteral("srv")));
        // Taken after the fixture has loaded the store, so a change made by loading would not be
        // blamed on the dialog.
        const QByteArray before = fixture.folder.read();
        fixture.showDialog([&](TKvSettingsView& view) {
            typeInto(view.edUser, QStringLiteral("OTHER"));
            c.leave(view);
            EXPECT_FALSE(view.isVisible()) << c.what;
            return view.result();
        });
        EXPECT_EQ(fixture.folder.read(), before) << c.what;
        EXPECT_EQ((*fixture.store)->ReadValue(QStringLiteral("DATABASE"), QStringLiteral("USER")).toString(),
                  QStringLiteral("SYSDBA"));
        EXPECT_EQ(fixture.store->store->Dialog(), nullptr); // released after showing
    }
}

// Restore fills the fields from the stored settings again, without closing the dialog. It has
// nothing left to undo afterwards and disables itself until a field changes.
TEST(SettingsDialog, RestoreRefillsTheFieldsAndDisablesItself)
{
    Fixture fixture(utf8(kConnection).arg(QStringLiteral("srv")));
    fixture.showDialog([](TKvSettingsView& view) {
        EXPECT_TRUE(view.btnRestore->isEnabled());
        QTest::keyClick(view.cbDBType, Qt::Key_Up); // "Локальная"
        typeInto(view.edUser, QStringLiteral("OTHER"));
        typeInto(view.edReportPath, QStringLiteral("/elsewhere"));
        QTest::mouseClick(view.rbMouseInvert, Qt::LeftButton);
        EXPECT_TRUE(view.btnRestore->isEnabled());

        QTest::mouseClick(view.btnRestore, Qt::LeftButton);
        // Refilling changes the fields too, so this also checks that those changes do not enable
        // the button again.
        EXPECT_FALSE(view.btnRestore->isEnabled());
        EXPECT_EQ(view.cbDBType->currentIndex(), 1);
        EXPECT_EQ(view.edServer->text(), QStringLiteral("srv"));
        // The type is back at 1, the network type, for which the button beside the database path
        // is off.
        EXPECT_FALSE(view.btnDBPath->isEnabled());
        EXPECT_EQ(view.edUser->text(), QStringLiteral("SYSDBA"));
        EXPECT_TRUE(view.rbMouseNormal->isChecked());

        // The next change enables it again.
        QTest::keyClicks(view.edUser, QStringLiteral("2"));
        EXPECT_TRUE(view.btnRestore->isEnabled());
        QTest::mouseClick(view.btnCancel, Qt::LeftButton);
        return view.result();
    });
}

// The settings file is kept in code page 1251, which has no place for these characters. OK is
// refused before anything is stored, so the file cannot end up with part of the new values.
TEST(SettingsDialog, TextOutsideTheCodePageIsRefusedBeforeStoring)
{
    Fixture fixture(utf8(kConnection).arg(QStringLiteral("localhost")));
    const QByteArray before = fixture.folder.read();
    fixture.showDialog([&](TKvSettingsView& view) {
        typeInto(view.edUser, QStringLiteral("用户"));
        QTest::mouseClick(view.btnOk, Qt::LeftButton);
        // The dialog stays open with the focus in the field at fault, so the operator can correct
        // it. The test has to leave by Cancel, as OK does not close it.
        EXPECT_TRUE(view.isVisible());
        EXPECT_EQ(view.focusWidget(), view.edUser);
        QTest::mouseClick(view.btnCancel, Qt::LeftButton);
        return view.result();
    });
    ASSERT_EQ(fixture.screen.requests.size(), 1u);
    EXPECT_EQ(fixture.screen.requests[0].caption, QStringLiteral("Внимание!"));
    EXPECT_TRUE(fixture.screen.requests[0].text.contains(QStringLiteral("1251")));
    EXPECT_EQ(fixture.folder.read(), before);
}

// Loading the store checks the settings, warns about the empty report folder and opens the dialog
// once. The program goes on after OK and after Cancel alike; after Cancel the key simply stays
// Null.
TEST(SettingsDialog, StartupCheckShowsTheDialogAndGoesOnWhateverItsResult)
{
    QTemporaryDir reports;
    struct Case {
        bool ok;
    };
    const Case cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        ProgramFolder folder;
        folder.write(generatorFile()); // REPORT_PATH without text: the check warns
        Screen screen;
        // Has to be in place before the store is created, because the check runs during loading
        // and opens the dialog from there.
        screen.onDialog = [&](QDialog& dialog) {
            auto& view = dynamic_cast<TKvSettingsView&>(dialog);
            view.show();
            typeInto(view.edReportPath, reports.path());
            QTest::mouseClick(c.ok ? view.btnOk : view.btnCancel, Qt::LeftButton);
            return view.result();
        };
        LoadedStore store(folder.settings);
        ASSERT_EQ(screen.requests.size(), 1u);
        EXPECT_EQ(screen.requests[0].text, QStringLiteral("Необходимо указать папку для хранения отчетов!"));
        EXPECT_EQ(screen.captions.size(), 1u);
        const forms::Variant stored = store->ReadValue(QStringLiteral("COMMON"), QStringLiteral("REPORT_PATH"));
        if (c.ok)
            EXPECT_EQ(stored.toString(), reports.path());
        else
            EXPECT_TRUE(stored.isNull());
        // The wheel flag comes from the settings file and is not touched in the dialog, so it
        // shows that loading went on to its later steps.
        EXPECT_TRUE(InvertMouseWheel); // read after the check in both cases
    }
}

} // namespace
