/*
 * Checks the settings store from loading to saving: the start-up check, typed reads, plain values,
 * fonts and window placements. Most tests write a file into a temporary folder, create a Screen to
 * answer boxes and dialogs, and then load the file through LoadedStore, in that order. WriteValue
 * saves the whole document at once, while WriteFont and WriteForm leave their change in memory for
 * the next WriteValue to save. Loading also sets the global InvertMouseWheel, and some tests
 * override the global decimal separator, so they put it back at the end.
 */
#include "SettingsTestSupport.h"
#include "kit/forms/core/Numbers.h"
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

using namespace settingstest;

// A folder for reports, so that the start-up check has nothing to warn about.
QString reportBody(const QString& reports, const QString& commonKeys = QString())
{
    // Path, user, password and report folder are what the start-up check looks at, so all four are
    // filled. Both texts are passed to one arg call, which replaces them in a single pass: a
    // percent sign in the folder path is not taken for a place marker.
    return QStringLiteral("<section name=\"DATABASE\"><key name=\"PATH\">/db/Kv.fdb</key>"
                          "<key name=\"USER\">SYSDBA</key><key name=\"PASSWORD\">pw</key></section>"
                          "<section name=\"COMMON\"><key name=\"REPORT_PATH\">%1</key>%2</section>\r\n")
        .arg(reports, commonKeys);
}

// Tells apart a key that is not there (unassigned), a key without text (Null) and a key with text.
// Text comes back as a string even when it looks like a number or a Boolean, as with "-500" and
// "True".
TEST(SettingsStore, ReadsTheGeneratorsFileInThreeStates)
{
    ProgramFolder folder;
    folder.write(generatorFile());
    Screen screen;
    LoadedStore store(folder.settings);

    enum class State { Absent, Null, Text };
    struct Case {
        const char* section;
        const char* key;
        State state;
        const char* text;
    };
    const Case cases[] = {
        {"COMMON", "REPORT_PATH", State::Null, ""},
        {"COMMON", "INVERT_MOUSE", State::Text, "True"},
        {"DATABASE", "SERVER_NAME", State::Text, "localhost"},
        {"DATABASE", "PATH", State::Text, "/opt/kv/Data/Kv.db"},
        {"DATABASE", "CHARSET", State::Text, "WIN1251"},
        {"REPORTS", "TMPL_DIR", State::Text, "/opt/kv/Шаблоны/"},
        {"FIRM", "NAME", State::Null, ""},
        {"FIRM", "FIRM_ADDRESS", State::Null, ""},
        {"VIEW", "EXTENT_Y1", State::Text, "-500"},
        {"CONTROLS", "tbasLots_Left", State::Text, "11"},
        {"controls", "tbasLots_Left", State::Absent, ""}, // names compare with letter case
        {"Common", "INVERT_MOUSE", State::Absent, ""},
        {"COMMON", "invert_mouse", State::Absent, ""},
        {"NOWHERE", "PATH", State::Absent, ""},
        {"DATABASE", "NOWHERE", State::Absent, ""},
    };
    for (const Case& c : cases) {
        const forms::Variant value = store->ReadValue(utf8(c.section), utf8(c.key));
        // Unassigned and Null need separate checks because callers treat them differently: the
        // strict reads accept an absent key but fail on an empty one.
        switch (c.state) {
        case State::Absent:
            EXPECT_TRUE(value.isUnassigned()) << c.section << "/" << c.key;
            break;
        case State::Null:
            EXPECT_TRUE(value.isNull()) << c.section << "/" << c.key;
            // A caller's default replaces only Null.
            EXPECT_EQ(forms::varToStrDef(value, QStringLiteral("D")), QStringLiteral("D"));
            break;
        case State::Text:
            EXPECT_EQ(value.type(), forms::VarType::String) << c.section << "/" << c.key;
            EXPECT_EQ(value.toString(), utf8(c.text)) << c.section << "/" << c.key;
            break;
        }
    }
    // Loading has already turned the INVERT_MOUSE text "True" into the global flag, without any
    // read by this test.
    EXPECT_TRUE(InvertMouseWheel);
}

// A missing file has its own message; a file that is there but cannot be used gets the other one,
// whether it is empty, malformed or holds a bad flag.
TEST(SettingsStore, LoadFailuresGiveTheSettingsMessages)
{
    QTemporaryDir reports;
    struct Case {
        const char* what;
        std::optional<QByteArray> file; // nullopt: no file at all
        const char* message;
    };
    // The flag case has complete database and report settings, so the word "yes" is the only thing
    // left that can fail. Cutting the demo file at 200 bytes leaves its elements unclosed, which
    // is not well-formed XML.
    const Case cases[] = {
        {"missing", std::nullopt, "Файл настройки не найден!"},
        {"not XML", QByteArray("this is no XML"), "Файл настройки недоступен или содержит ошибку!"},
        {"cut short", generatorFile().left(200), "Файл настройки недоступен или содержит ошибку!"},
        {"empty", QByteArray(), "Файл настройки недоступен или содержит ошибку!"},
        {"wheel flag no Boolean",
         settingsText(reportBody(reports.path(), QStringLiteral("<key name=\"INVERT_MOUSE\">yes</key>"))),
         "Файл настройки недоступен или содержит ошибку!"},
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        if (c.file)
            folder.write(*c.file);
        Screen screen;
        // A bare store is used because LoadedStore loads in its constructor. A throw there would
        // destroy the store after the global pointer had been set to it.
        TKvSettingsModule store;
        EXPECT_EQ(failureOf([&] { store.LoadFromFile(folder.settings); }), utf8(c.message)) << c.what;
        EXPECT_TRUE(screen.requests.empty()) << c.what; // nothing was shown
    }
}

// An incomplete configuration does not make loading fail. It gives one warning box and then the
// settings dialog, which Screen cancels, and the store stays usable.
TEST(SettingsStore, StartupCheckWarnsAndShowsTheDialog)
{
    QTemporaryDir reports;
    struct Case {
        const char* path;
        const char* user;
        const char* password;
        QString report;
        const char* warning; // nullptr: no warning and no dialog
    };
    // The third case lacks both the password and the report folder but gets the database warning
    // alone, so the database is checked first. The fifth names a folder that does not exist, which
    // counts the same as naming none.
    const Case cases[] = {
        {"", "SYSDBA", "pw", reports.path(), "Необходимо настроить подключение к базе данных!"},
        {"/db", "", "pw", reports.path(), "Необходимо настроить подключение к базе данных!"},
        {"/db", "SYSDBA", "", "", "Необходимо настроить подключение к базе данных!"},
        {"/db", "SYSDBA", "pw", "", "Необходимо указать папку для хранения отчетов!"},
        {"/db", "SYSDBA", "pw", reports.path() + QStringLiteral("/absent"), "Необходимо указать папку для хранения отчетов!"},
        {"/db", "SYSDBA", "pw", reports.path(), nullptr},
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        folder.write(settingsText(QStringLiteral("<section name=\"DATABASE\"><key name=\"PATH\">%1</key>"
                                                 "<key name=\"USER\">%2</key><key name=\"PASSWORD\">%3</key></section>"
                                                 "<section name=\"COMMON\"><key name=\"REPORT_PATH\">%4</key></section>")
                                      .arg(utf8(c.path), utf8(c.user), utf8(c.password), c.report)));
        Screen screen;
        LoadedStore store(folder.settings);
        if (c.warning) {
            // Stops the test here on a wrong count, since the next lines index the first request.
            ASSERT_EQ(screen.requests.size(), 1u) << c.warning;
            EXPECT_EQ(screen.requests[0].text, utf8(c.warning));
            EXPECT_EQ(screen.requests[0].caption, QStringLiteral("Внимание!"));
            EXPECT_EQ(screen.requests[0].icon, forms::MessageBox::Icon::Warning);
            EXPECT_EQ(screen.captions, std::vector<QString>{QStringLiteral("Настройки")});
        } else {
            EXPECT_TRUE(screen.requests.empty());
            EXPECT_TRUE(screen.captions.empty());
        }
    }
}

// ReadText, ReadInteger and ReadNumber give "" or 0 for an absent key but throw for a key that is
// there without usable text. A caller therefore needs no default for a new key, yet learns of a
// damaged one.
TEST(SettingsStore, StrictReadsFailOnKeysWithoutTextOrWithBadNumbers)
{
    // The override makes number parsing independent of the machine's locale: "-12,5" is a number
    // here and "12.5" is not.
    forms::setDecimalSeparatorOverride(QLatin1Char(','));
    ProgramFolder folder;
    folder.write(settingsText(QStringLiteral("<section name=\"VIEW\"><key name=\"N\">250</key>"
                                             "<key name=\"R\">-12,5</key><key name=\"DOT\">12.5</key>"
                                             "<key name=\"WORD\">abc</key><key name=\"EMPTY\"></key>"
                                             "<key name=\"FONT\"><font name=\"A\" color=\"0\" size=\"1\"/></key></section>")));
    Screen screen;
    LoadedStore store(folder.settings);
    enum class Kind { Text, Integer, Number };
    struct Case {
        Kind kind;
        const char* key;
        const char* expected; // nullptr: fails
    };
    // EMPTY fails even as text, because its value is Null and not "". R is a valid number but
    // fails as an integer, since its fraction is not rounded away.
    const Case cases[] = {
        {Kind::Text, "N", "250"},      {Kind::Text, "ABSENT", ""},   {Kind::Text, "EMPTY", nullptr},
        {Kind::Text, "FONT", nullptr}, {Kind::Integer, "N", "250"},  {Kind::Integer, "ABSENT", "0"},
        {Kind::Integer, "EMPTY", nullptr}, {Kind::Integer, "WORD", nullptr}, {Kind::Integer, "R", nullptr},
        {Kind::Number, "R", "-12.5"},  {Kind::Number, "N", "250"},   {Kind::Number, "ABSENT", "0"},
        {Kind::Number, "DOT", nullptr}, {Kind::Number, "WORD", nullptr}, {Kind::Number, "EMPTY", nullptr},
    };
    for (const Case& c : cases) {
        const QString key = utf8(c.key);
        // Stays empty if the read throws; it is compared only where a value is expected.
        QString got;
        const QString failure = failureOf([&] {
            switch (c.kind) {
            case Kind::Text:
                got = store->ReadText(QStringLiteral("VIEW"), key);
                break;
            case Kind::Integer:
                got = QString::number(store->ReadInteger(QStringLiteral("VIEW"), key));
                break;
            case Kind::Number:
                // QString::number writes a point whatever the separator is, so "-12,5" in the file
                // is expected as "-12.5".
                got = QString::number(store->ReadNumber(QStringLiteral("VIEW"), key));
                break;
            }
        });
        if (c.expected) {
            EXPECT_TRUE(failure.isEmpty()) << c.key;
            EXPECT_EQ(got, utf8(c.expected)) << c.key;
        } else {
            EXPECT_EQ(failure, TKvSettingsModule::kFileInvalid) << c.key << " " << int(c.kind);
        }
    }
    // The override is global and would otherwise change how later tests read and write numbers.
    forms::setDecimalSeparatorOverride(std::nullopt);
}

// The words are accepted in any of the letter cases tried here, and a number counts as true unless
// it is 0, so -3 is true. A key without text and a missing key both give false.
TEST(SettingsStore, WheelFlagReadsBooleanWords)
{
    struct Case {
        const char* key; // nullptr: no key at all
        bool expected;
    };
    const Case cases[] = {
        {"<key name=\"INVERT_MOUSE\">true</key>", true},
        {"<key name=\"INVERT_MOUSE\">FALSE</key>", false},
        {"<key name=\"INVERT_MOUSE\">1</key>", true},
        {"<key name=\"INVERT_MOUSE\">0</key>", false},
        {"<key name=\"INVERT_MOUSE\">-3</key>", true},
        {"<key name=\"INVERT_MOUSE\"></key>", false},
        {"<key name=\"INVERT_MOUSE\"/>", false},
        {nullptr, false},
    };
    QTemporaryDir reports;
    for (const Case& c : cases) {
        ProgramFolder folder;
        // Starts from the opposite value, so the check passes only if loading really assigns the
        // flag, even when the key is missing.
        InvertMouseWheel = !c.expected;
        folder.write(settingsText(reportBody(reports.path(), c.key ? utf8(c.key) : QString())));
        Screen screen;
        LoadedStore store(folder.settings);
        EXPECT_EQ(InvertMouseWheel, c.expected) << (c.key ? c.key : "none");
    }
}

// Three states of the server key give three forms: a name is put before the path with a colon, an
// empty key stands for localhost, and without the key the path is used alone.
TEST(SettingsStore, DatabaseNameFollowsTheServerKey)
{
    struct Case {
        const char* server; // the SERVER_NAME element, or "" for none
        const char* expected;
    };
    const Case cases[] = {
        {"<key name=\"SERVER_NAME\">srv</key>", "srv:/base/Kv.db"},
        {"<key name=\"SERVER_NAME\"></key>", "localhost:/base/Kv.db"},
        {"", "/base/Kv.db"},
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        folder.write(settingsText(QStringLiteral("<section name=\"DATABASE\">%1<key name=\"PATH\">/base/Kv.db</key></section>")
                                      .arg(utf8(c.server))));
        Screen screen;
        LoadedStore store(folder.settings);
        EXPECT_EQ(store->GetDatabaseName(), utf8(c.expected));
        // A second call must not put the server in front again, as it would if the first had
        // stored its result as the path.
        EXPECT_EQ(store->GetDatabaseName(), utf8(c.expected)); // the same at every attempt
    }
}

TEST(SettingsStore, WorkFolderIsMadeInTheTempFolder)
{
    // No file is loaded: the work folder depends on the system's temporary folder and not on the
    // settings.
    TKvSettingsModule store;
    const QString folder = store.GetWorkFolder();
    // The result ends with a slash, so a file name can be appended directly.
    EXPECT_EQ(folder, QDir::tempPath() + QStringLiteral("/Kvadrum/"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// Follows one write down to the bytes on disk, then one value of each kind through a save and a
// fresh load.
TEST(SettingsStore, PlainWritesSaveTheWholeFileInItsCodePage)
{
    ProgramFolder folder;
    folder.write(generatorFile());
    Screen screen;
    LoadedStore store(folder.settings);
    const QByteArray before = folder.read();

    store->WriteValue(QStringLiteral("FIRM"), QStringLiteral("NAME"), QStringLiteral("ООО «Кадастр»"));
    const QByteArray first = folder.read();
    EXPECT_NE(first, before);
    EXPECT_TRUE(first.startsWith("<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>\r\n"));
    // The expected text is converted as well, because the comparison is on raw bytes. The leading
    // bracket ties the match to the whole value of the element.
    EXPECT_TRUE(first.contains(forms::toCp1251(QStringLiteral(">ООО «Кадастр»</key>"))));
    // A value this test never wrote must survive the save with its Cyrillic letters intact.
    EXPECT_TRUE(first.contains(forms::toCp1251(QStringLiteral("/opt/kv/Шаблоны/"))));
    EXPECT_FALSE(first.contains("\xc3")); // no UTF-8 in the file
    // Owner only: the file holds the database password.
    const QFileDevice::Permissions permissions = QFileInfo(folder.settings).permissions();
    EXPECT_TRUE(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));

    // Every plain write saves: a value of each kind, as its text.
    forms::setDecimalSeparatorOverride(QLatin1Char(','));
    struct Case {
        const char* key;
        forms::Variant value;
        const char* text;
    };
    // Values are stored in their display form: 12.5 becomes "12,5" with the comma set above, and
    // true becomes "True", the spelling the demo file uses.
    const Case cases[] = {
        {"LEFT_PANEL", 250, "250"},
        {"EXTENT_X1", 12.5, "12,5"},
        {"FLAG", true, "True"},
        {"last_layer", QStringLiteral("LOTS"), "LOTS"},
    };
    for (const Case& c : cases) {
        store->WriteValue(QStringLiteral("VIEW"), utf8(c.key), c.value);
        // Loading a copy in a new store shows what reached the disk; asking the first store would
        // only show its memory.
        ProgramFolder reread;
        reread.write(folder.read());
        Screen again;
        LoadedStore fresh(reread.settings);
        EXPECT_EQ(fresh->ReadValue(QStringLiteral("VIEW"), utf8(c.key)).toString(), utf8(c.text)) << c.key;
        // The fresh store took over the global pointer when it loaded and is destroyed at the end
        // of this pass, so the pointer goes back to the store that lives on.
        KvSettingsModule = store.store.get();
    }
    forms::setDecimalSeparatorOverride(std::nullopt);
}

// Saving must keep what the store does not understand: comments, foreign elements, extra
// attributes and sections without a name.
TEST(SettingsStore, WritingKeepsUnknownContentAndAddsSectionsAtTheEnd)
{
    ProgramFolder folder;
    folder.write(settingsText(QStringLiteral(
        "<!-- made by hand -->\r\n"
        "<section name=\"Common\" extra=\"kept\"><key name=\"INVERT_MOUSE\">False</key></section>\r\n"
        "<other>text kept</other>\r\n"
        "<section><key name=\"X\">nameless</key></section>\r\n")));
    Screen screen;
    LoadedStore store(folder.settings);

    // The file has only "Common", and names compare with letter case, so this adds a second
    // section and leaves the first at False.
    store->WriteValue(QStringLiteral("COMMON"), QStringLiteral("INVERT_MOUSE"), true);
    // An empty name is still a name: it does not match the section without a name attribute, so a
    // new section with an empty name is added.
    store->WriteValue(QStringLiteral(""), QStringLiteral("X"), QStringLiteral("named"));
    const QString text = forms::fromCp1251(folder.read());
    EXPECT_TRUE(text.contains(QStringLiteral("<!-- made by hand -->")));
    EXPECT_TRUE(text.contains(QStringLiteral("<other>text kept</other>")));
    EXPECT_TRUE(text.contains(QStringLiteral("extra=\"kept\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("<key name=\"INVERT_MOUSE\">False</key>")));
    EXPECT_TRUE(text.contains(QStringLiteral(">nameless</key>")));
    // The new sections come last, in the order written.
    const qsizetype common = text.indexOf(QStringLiteral("<section name=\"COMMON\">"));
    const qsizetype named = text.indexOf(QStringLiteral("<section name=\"\">"));
    // This also fails if the new section is missing, since indexOf then gives -1.
    EXPECT_GT(common, text.indexOf(QStringLiteral("nameless")));
    EXPECT_GT(named, common);
    // Both spellings stay readable side by side, each with its own value.
    EXPECT_EQ(store->ReadValue(QStringLiteral("Common"), QStringLiteral("INVERT_MOUSE")).toString(), QStringLiteral("False"));
    EXPECT_EQ(store->ReadValue(QStringLiteral("COMMON"), QStringLiteral("INVERT_MOUSE")).toString(), QStringLiteral("True"));
    EXPECT_EQ(store->ReadValue(QStringLiteral(""), QStringLiteral("X")).toString(), QStringLiteral("named"));
}

// A value that cannot be stored is refused before anything changes, in the file or in memory. This
// differs from a failed save, which keeps the new value in memory.
TEST(SettingsStore, RefusedWritesChangeNothing)
{
    ProgramFolder folder;
    folder.write(generatorFile());
    Screen screen;
    LoadedStore store(folder.settings);
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    store->WriteFont(QStringLiteral("plan_report"), QStringLiteral("title_font"), &font);
    // Saves the pending font too, so the file compared below already holds everything the store
    // has in memory.
    store->WriteValue(QStringLiteral("COMMON"), QStringLiteral("INVERT_MOUSE"), false);
    const QByteArray saved = folder.read();

    struct Case {
        const char* what;
        const char* section;
        const char* key;
        QString value;
    };
    // The first and third cases have characters that code page 1251 cannot hold, one in the value
    // and one in the key name. Character 1 is not allowed in XML 1.0. The last would put plain
    // text over a font element.
    const Case cases[] = {
        {"outside code page 1251", "FIRM", "NAME", QStringLiteral("Участок 中")},
        {"a control character", "FIRM", "NAME", QStringLiteral("a") + QChar(1) + QStringLiteral("b")},
        {"a key name outside the code page", "FIRM", "名", QStringLiteral("x")},
        {"a key holding a font", "plan_report", "title_font", QStringLiteral("x")},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(failureOf([&] { store->WriteValue(utf8(c.section), utf8(c.key), c.value); }).isEmpty()) << c.what;
        EXPECT_EQ(folder.read(), saved) << c.what;
    }
    // The file alone would not show a change left in memory, where the next successful write would
    // save it. NAME is still Null and the refused key was not created.
    EXPECT_TRUE(store->ReadValue(QStringLiteral("FIRM"), QStringLiteral("NAME")).isNull());
    EXPECT_TRUE(store->ReadValue(QStringLiteral("FIRM"), utf8("名")).isUnassigned());
    // A later plain write still saves.
    store->WriteValue(QStringLiteral("FIRM"), QStringLiteral("NAME"), QStringLiteral("Фирма"));
    EXPECT_TRUE(folder.read().contains(forms::toCp1251(QStringLiteral(">Фирма</key>"))));
}

// A key that holds an element is not reported as Null: a default would then hide that the key is
// used for something else.
TEST(SettingsStore, PlainReadOfAKeyWithAChildFails)
{
    ProgramFolder folder;
    folder.write(settingsText(QStringLiteral("<section name=\"plan_report\"><key name=\"cell_font\">"
                                             "<font name=\"Arial\" color=\"0\" size=\"9\"/></key></section>")));
    Screen screen;
    LoadedStore store(folder.settings);
    EXPECT_EQ(failureOf([&] { store->ReadValue(QStringLiteral("plan_report"), QStringLiteral("cell_font")); }),
              TKvSettingsModule::kFileInvalid);
}

// The value is accepted first and saved second, so an error from the disk does not take it back.
// The caller gets the exception, but later reads see the new value.
TEST(SettingsStore, FailedSaveKeepsTheChangeInMemory)
{
    ProgramFolder folder;
    folder.write(generatorFile());
    Screen screen;
    LoadedStore store(folder.settings);
    // The folder disappears: the file can be written nowhere.
    ASSERT_TRUE(QDir(folder.path).removeRecursively());
    EXPECT_FALSE(failureOf([&] { store->WriteValue(QStringLiteral("FIRM"), QStringLiteral("NAME"), QStringLiteral("x")); }).isEmpty());
    // The demo file has NAME without text, so "x" can only come from the change kept in memory.
    EXPECT_EQ(store->ReadValue(QStringLiteral("FIRM"), QStringLiteral("NAME")).toString(), QStringLiteral("x"));
}

// Covers the delayed save of fonts, the replacement of an earlier font, the exact attributes and
// the reading back into a font that already has a style.
TEST(SettingsStore, FontsReachTheFileWithTheNextPlainWrite)
{
    ProgramFolder folder;
    folder.write(generatorFile());
    Screen screen;
    LoadedStore store(folder.settings);
    const QByteArray before = folder.read();

    QFont written(QStringLiteral("Liberation Serif"), 14);
    written.setBold(true);
    written.setStrikeOut(true);
    store->WriteFont(QStringLiteral("plan_report"), QStringLiteral("title_font"), &written, 0x0000FF);
    // WriteFont alone must not touch the file.
    EXPECT_EQ(folder.read(), before);
    store->WriteFont(QStringLiteral("plan_report"), QStringLiteral("title_font"), &written, 0x008000); // replaces
    store->WriteFont(QStringLiteral("plan_report"), QStringLiteral("title_font"), nullptr);           // nothing
    store->WriteValue(QStringLiteral("VIEW"), QStringLiteral("last_layer"), QStringLiteral("LOTS"));
    const QString text = forms::fromCp1251(folder.read());
    // The second WriteFont replaced the first one's element and did not add another, and the null
    // font removed nothing.
    EXPECT_EQ(text.count(QStringLiteral("<font ")), 1);
    // The colour is written in decimal: 0x008000 is 32768. The four style flags are written as 1
    // or 0, the unset ones too.
    EXPECT_TRUE(text.contains(QStringLiteral("<font name=\"Liberation Serif\" color=\"32768\" size=\"14\" bold=\"1\" "
                                             "italic=\"0\" underline=\"0\" strikeout=\"1\"")))
        << text.toStdString();

    ProgramFolder copy;
    copy.write(folder.read());
    LoadedStore reread(copy.settings);
    QFont font(QStringLiteral("Tahoma"), 10);
    // Italic is set beforehand because the stored font is not italic: the read has to switch it
    // off as well as switch bold on.
    font.setItalic(true);
    // No stored colour here is -1, so the check below shows that the read filled it in.
    int color = -1;
    reread->ReadFont(QStringLiteral("plan_report"), QStringLiteral("title_font"), &font, &color);
    EXPECT_EQ(font.family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(font.pointSize(), 14);
    EXPECT_TRUE(font.bold());
    EXPECT_FALSE(font.italic()); // the style is cleared first
    EXPECT_FALSE(font.underline());
    EXPECT_TRUE(font.strikeOut());
    EXPECT_EQ(color, 0x008000);

    // Missing key or child: the font stays.
    QFont kept(QStringLiteral("Tahoma"), 10);
    reread->ReadFont(QStringLiteral("plan_report"), QStringLiteral("cell_font"), &kept);
    // This key exists but holds plain text. Unlike a plain read of a key with a child, that is no
    // failure.
    reread->ReadFont(QStringLiteral("VIEW"), QStringLiteral("last_layer"), &kept);
    EXPECT_EQ(kept, QFont(QStringLiteral("Tahoma"), 10));
}

// Once the font or form child is there, it must be complete and its numbers readable. The target
// is changed only after that, so a failure leaves no half-applied font or placement.
TEST(SettingsStore, BadFontAndFormChildrenFailAndLeaveTheTarget)
{
    struct Case {
        const char* child;
        bool font; // else a form
    };
    // Each font case lacks one of name, color and size, or has a size that is no number. The style
    // flags are not needed: none of these children has them, and neither does the font in the
    // strict read test.
    const Case cases[] = {
        {"<font color=\"0\" size=\"9\"/>", true},
        {"<font name=\"Arial\" size=\"9\"/>", true},
        {"<font name=\"Arial\" color=\"0\"/>", true},
        {"<font name=\"Arial\" color=\"0\" size=\"big\"/>", true},
        {"<form state=\"NORMAL\" top=\"1\" left=\"2\" bottom=\"30\"/>", false},
        {"<form top=\"1\" left=\"x\" bottom=\"30\" right=\"40\"/>", false},
        {"<form/>", false},
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        folder.write(settingsText(QStringLiteral("<section name=\"controls\"><key name=\"k\">%1</key></section>").arg(utf8(c.child))));
        Screen screen;
        LoadedStore store(folder.settings);
        if (c.font) {
            QFont font(QStringLiteral("Tahoma"), 10);
            EXPECT_EQ(failureOf([&] { store->ReadFont(QStringLiteral("controls"), QStringLiteral("k"), &font); }),
                      TKvSettingsModule::kFileInvalid) << c.child;
            EXPECT_EQ(font, QFont(QStringLiteral("Tahoma"), 10)) << c.child;
        } else {
            QWidget window;
            // Differs from the numbers in the form children, so even a partly applied placement
            // would show.
            window.setGeometry(10, 20, 300, 200);
            EXPECT_EQ(failureOf([&] { store->ReadForm(QStringLiteral("controls"), QStringLiteral("k"), &window); }),
                      TKvSettingsModule::kFileInvalid) << c.child;
            EXPECT_EQ(window.geometry(), QRect(10, 20, 300, 200)) << c.child;
        }
    }
}

TEST(SettingsStore, WindowPlacementsRoundTrip)
{
    ProgramFolder folder;
    folder.write(generatorFile());
    Screen screen;
    LoadedStore store(folder.settings);

    QWidget written;
    written.setGeometry(40, 50, 320, 240);
    // Like a font, the placement waits in memory; the WriteValue after it brings it into the file
    // checked below.
    store->WriteForm(QStringLiteral("controls"), QStringLiteral("measure_form"), &written);
    store->WriteValue(QStringLiteral("VIEW"), QStringLiteral("last_layer"), QStringLiteral("LOTS"));
    const QString text = forms::fromCp1251(folder.read());
    // Bottom and right are top plus height and left plus width: 50 + 240 = 290 and 40 + 320 = 360.
    // QRect's own bottom() and right() would give one less, so the two must not be mixed.
    EXPECT_TRUE(text.contains(QStringLiteral("<form state=\"NORMAL\" top=\"50\" left=\"40\" bottom=\"290\" right=\"360\"/>")))
        << text.toStdString();

    QWidget restored;
    restored.setGeometry(0, 0, 100, 100);
    // Reads from the same store, so the placement comes from its memory and the file is not loaded
    // again.
    store->ReadForm(QStringLiteral("controls"), QStringLiteral("measure_form"), &restored);
    EXPECT_EQ(restored.geometry(), QRect(40, 50, 320, 240));

    // Missing key: the placement is kept; a null window: nothing.
    store->ReadForm(QStringLiteral("controls"), QStringLiteral("absent"), &restored);
    EXPECT_EQ(restored.geometry(), QRect(40, 50, 320, 240));
    store->ReadForm(QStringLiteral("controls"), QStringLiteral("measure_form"), nullptr);
}

// For a maximized window the stored edges are not used; the window gets the maximized state and
// the whole primary screen as its normal geometry.
TEST(SettingsStore, MaximizedPlacementTakesTheScreen)
{
    ProgramFolder folder;
    // The edges would make a window of 2 by 2 (8 - 6 and 7 - 5), so using them by mistake would be
    // plain to see.
    folder.write(settingsText(QStringLiteral("<section name=\"VIEW\"><key name=\"VIEW\">"
                                             "<form state=\"MAXIMIZED\" top=\"5\" left=\"6\" bottom=\"7\" right=\"8\"/>"
                                             "</key></section>")));
    Screen screen;
    LoadedStore store(folder.settings);
    QMainWindow window;
    window.setGeometry(10, 10, 200, 100);
    store->ReadForm(QStringLiteral("VIEW"), QStringLiteral("VIEW"), &window);
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    const QSize screenSize = QGuiApplication::primaryScreen()->size();
    // The normal geometry is checked because it is the one a window returns to when it leaves the
    // maximized state.
    EXPECT_EQ(window.normalGeometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(window.normalGeometry().size(), screenSize);
}

} // namespace
