#include "SettingsTestSupport.h"
#include "kit/forms/widgets/EditControls.h"
#include "ui/uKvPersInfo.h"
#include "ui/uKvPersInfoView.h"
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace settingstest;

// A store over a file whose check has nothing to warn about, plus extra sections.
struct Fixture {
    explicit Fixture(const QString& sections)
    {
        // The file must be written before LoadedStore is created below. Both placeholders are
        // filled in one arg() call, so a percent sign in the path is not taken for a placeholder.
        folder.write(settingsText(QStringLiteral("<section name=\"DATABASE\"><key name=\"PATH\">/db</key>"
                                                 "<key name=\"USER\">U</key><key name=\"PASSWORD\">P</key></section>"
                                                 "<section name=\"COMMON\"><key name=\"REPORT_PATH\">%1</key></section>%2")
                                      .arg(reports.path(), sections)));
        store = std::make_unique<LoadedStore>(folder.settings);
    }

    // Runs TKvPersInfo::Edit; drive gets the shown dialog and returns its result.
    void edit(const std::function<int(TKvPersInfoForm&)>& drive)
    {
        // The cast to a reference throws if some other dialog appears, so a wrong dialog can't be
        // driven by mistake. The handler refers to drive, which is only sure to exist during this
        // call, hence the reset after Edit().
        screen.onDialog = [&](QDialog& dialog) {
            auto& form = dynamic_cast<TKvPersInfoForm&>(dialog);
            form.show();
            return drive(form);
        };
        TKvPersInfo().Edit();
        screen.onDialog = nullptr;
    }

    // Declared before the store and so destroyed after it: the report folder and the settings file
    // outlast the store that was loaded from them.
    QTemporaryDir reports;
    ProgramFolder folder;
    Screen screen;
    std::unique_ptr<LoadedStore> store;
};

// Asks the store already in memory. Tests that care about the file read it separately through
// folder.
QString firm(const Fixture& fixture, const char* key)
{
    return (*fixture.store)->ReadValue(QStringLiteral("FIRM"), QString::fromLatin1(key)).toString();
}

TEST(FirmDetails, ShowsItsCaptionLabelsAndButtons)
{
    TKvPersInfoForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Персональная информация"));
    struct Case {
        forms::LabeledEdit* edit;
        const char* label;
    };
    const Case cases[] = {
        {form.ledFirmName, "Организация"},
        {form.ledFirmAddress, "Адрес"},
        {form.ledFirmBossName, "Руководитель"},
        {form.ledFirmBossPost, "Должность руководителя"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.edit->label()->text(), QString::fromUtf8(c.label));
    EXPECT_EQ(form.Button1->text(), QStringLiteral("Сохранить"));
    // OkStoresTheAddressJustTyped relies on this when it saves with the Return key.
    EXPECT_TRUE(form.Button1->isDefault());
    EXPECT_EQ(form.Button2->text(), QStringLiteral("Отмена"));
}

TEST(FirmDetails, MissingSectionOpensEmptyAndOkAddsItAtTheEnd)
{
    Fixture fixture{QString()};
    fixture.edit([](TKvPersInfoForm& form) {
        for (forms::LabeledEdit* edit : {form.ledFirmName, form.ledFirmAddress, form.ledFirmBossName, form.ledFirmBossPost})
            EXPECT_TRUE(edit->text().isEmpty());
        typeInto(form.ledFirmName->edit(), QStringLiteral("  ООО \"Межа\""));
        typeInto(form.ledFirmAddress->edit(), QStringLiteral("ул. Ленина, 1 "));
        typeInto(form.ledFirmBossName->edit(), QStringLiteral("Иванов И. И."));
        typeInto(form.ledFirmBossPost->edit(), QStringLiteral("Директор"));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        return form.result();
    });
    // Stored as typed, blanks included, and saved to the file.
    ProgramFolder copy;
    // Loading a copy in a second folder shows that the values reached the file, not just the first
    // store's memory.
    copy.write(fixture.folder.read());
    LoadedStore reread(copy.settings);
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"NAME", "  ООО \"Межа\""},
        {"FIRM_ADDRESS", "ул. Ленина, 1 "},
        {"BOSS_NAME", "Иванов И. И."},
        {"BOSS_POST", "Директор"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reread->ReadValue(QStringLiteral("FIRM"), QString::fromLatin1(c.key)).toString(), QString::fromUtf8(c.text));
    // The section comes last, its keys in the order written.
    const QString text = forms::fromCp1251(fixture.folder.read());
    // If the section is missing this is -1, and the comparison below fails.
    const qsizetype section = text.indexOf(QStringLiteral("<section name=\"FIRM\">"));
    EXPECT_GT(section, text.indexOf(QStringLiteral("REPORT_PATH")));
    // Starting from the section's position also forces the first key to come after the section
    // tag. The expected order differs from the order of typing: the address is typed second but
    // stored last.
    qsizetype last = section;
    for (const char* key : {"NAME", "BOSS_NAME", "BOSS_POST", "FIRM_ADDRESS"}) {
        const qsizetype at = text.indexOf(QStringLiteral("<key name=\"%1\">").arg(QString::fromLatin1(key)));
        EXPECT_GT(at, last) << key;
        last = at;
    }
}

TEST(FirmDetails, FillsFromTheSettingsAndCancelWritesNothing)
{
    // ADDRESS is a decoy: the address field must be filled from FIRM_ADDRESS. BOSS_NAME is present
    // but empty, unlike the missing section in the test above.
    Fixture fixture(QStringLiteral("<section name=\"FIRM\"><key name=\"NAME\">Фирма</key><key name=\"BOSS_NAME\"></key>"
                                   "<key name=\"BOSS_POST\">Глава</key><key name=\"FIRM_ADDRESS\">Адрес 1</key>"
                                   "<key name=\"ADDRESS\">не тот</key></section>"));
    const QByteArray before = fixture.folder.read();
    fixture.edit([](TKvPersInfoForm& form) {
        EXPECT_EQ(form.ledFirmName->text(), QStringLiteral("Фирма"));
        EXPECT_EQ(form.ledFirmAddress->text(), QStringLiteral("Адрес 1"));
        EXPECT_EQ(form.ledFirmBossName->text(), QString());
        EXPECT_EQ(form.ledFirmBossPost->text(), QStringLiteral("Глава"));
        // Without a changed field, Cancel would have nothing to discard and the byte comparison
        // below would prove little.
        typeInto(form.ledFirmName->edit(), QStringLiteral("Другая"));
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        return form.result();
    });
    EXPECT_EQ(fixture.folder.read(), before);
    EXPECT_EQ(firm(fixture, "NAME"), QStringLiteral("Фирма"));
}

TEST(FirmDetails, OkStoresTheAddressJustTyped)
{
    Fixture fixture(QStringLiteral("<section name=\"FIRM\"><key name=\"FIRM_ADDRESS\">Старый</key></section>"));
    fixture.edit([](TKvPersInfoForm& form) {
        typeInto(form.ledFirmAddress->edit(), QStringLiteral("Новый адрес"));
        // Return is pressed while the address field still has the focus, so the text must be
        // stored without the user leaving the field first.
        QTest::keyClick(form.ledFirmAddress->edit(), Qt::Key_Return); // the default button
        return form.result();
    });
    EXPECT_EQ(firm(fixture, "FIRM_ADDRESS"), QStringLiteral("Новый адрес"));
    // The surrounding tag characters pin the whole value: leftovers of the old address would break
    // the match. The file is in code page 1251, so the expected text is converted before the
    // search.
    EXPECT_TRUE(fixture.folder.read().contains(forms::toCp1251(QStringLiteral(">Новый адрес</key>"))));
}

TEST(FirmDetails, TextOutsideTheCodePageKeepsTheDialogOpen)
{
    Fixture fixture{QString()};
    const QByteArray before = fixture.folder.read();
    fixture.edit([](TKvPersInfoForm& form) {
        typeInto(form.ledFirmName->edit(), QStringLiteral("Фирма"));
        typeInto(form.ledFirmBossPost->edit(), QStringLiteral("主任"));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.focusWidget(), form.ledFirmBossPost->edit());
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        return form.result();
    });
    ASSERT_EQ(fixture.screen.requests.size(), 1u);
    EXPECT_EQ(fixture.screen.requests[0].caption, QStringLiteral("Внимание!"));
    EXPECT_EQ(fixture.screen.requests[0].text,
              QStringLiteral("Поле «Должность руководителя» содержит символ «主», которого нет в кодировке "
                             "Windows-1251.\rЗамените этот символ."));
    EXPECT_EQ(fixture.folder.read(), before); // nothing written, not even the name
}

} // namespace
