// The lot's report folder, its saved documents and the small conversions of the program.
#include "SettingsTestSupport.h"
#include "app/uKvCommon.h"
#include "app/uKvSettingsView.h"
#include "kit/office/FakeOffice.h"
#include "kit/office/OfficeError.h"
#include "reports/uKvReportManager.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace settingstest;

// ASSERT_TRUE returns from this helper alone, so after a failed open the calling test still goes
// on. The destructor of QFile closes the file, so the bytes are flushed before the test hands the
// path to the code it checks.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The name is changed in place, one underscore for one listed character, so its length stays the
// same. A name made up wholly of dots has its dots replaced too, because "." and ".." would
// otherwise point at the current or the parent folder.
TEST(KvCommon, MakeFileNameSafeReplacesTheListedCharactersOnly)
{
    struct Case {
        const char* text;
        const char* safe;
    };
    // "../.." shows how the two rules meet: the slash becomes an underscore, and the result
    // ".._.." is no longer a name of dots alone, so its dots stay. ". ." and "..a" keep their dots
    // for the same reason. Control characters, "*", "?", "<" and ">" pass through unchanged.
    const Case cases[] = {
        {"ул. Мира, 5/1 \"А\"", "ул. Мира, 5_1 _А_"},
        {"a|b:c\\d$e", "a_b_c_d_e"},
        {"\"", "_"},
        {"$", "_"},
        {"/", "_"},
        {":", "_"},
        {"\\", "_"},
        {"|", "_"},
        {"*?<>", "*?<>"},
        {"'tab\there'", "'tab\there'"},
        {"\x01\x1f", "\x01\x1f"},
        {".", "_"},
        {"..", "__"},
        {"...", "___"},
        {"../..", ".._.."},
        {"/..", "_.."},
        {"..a", "..a"},
        {". .", ". ."},
        {"a.b.", "a.b."},
        {"", ""},
        {"Без адреса", "Без адреса"},
    };
    for (const Case& c : cases) {
        // MakeFileNameSafe writes into its argument, so every case needs a QString of its own.
        QString s = utf8(c.text);
        MakeFileNameSafe(s);
        EXPECT_EQ(s, utf8(c.safe)) << c.text;
    }
}

// The separator added is "/", whatever the function's name says. A closing backslash does not
// count as a separator, so "C:\Reports\" still gets a slash. An empty path stays empty; with a
// slash added it would become "/", the root of the file system.
TEST(KvCommon, AddTrailingBackslashAddsOneSeparator)
{
    struct Case {
        const char* path;
        const char* result;
    };
    const Case cases[] = {
        {"/srv/Отчеты", "/srv/Отчеты/"},
        {"/srv/Отчеты/", "/srv/Отчеты/"},
        {"/", "/"},
        {"relative", "relative/"},
        {"C:\\Reports\\", "C:\\Reports\\/"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddTrailingBackslash(utf8(c.path)), utf8(c.result)) << c.path;
}

// The result is the root with one separator, the address made fit for a file name, and a closing
// separator. An address that is empty or has nothing but blanks gives the folder "Без адреса";
// other addresses keep their outer blanks, since trimming is left to GetReportFolder.
TEST(KvCommon, LotFolderIsTheRootAndTheSafeAddress)
{
    struct Case {
        const char* root;
        const char* address;
        const char* folder;
    };
    // An address has to stay a single level below the root. In "../../etc" both slashes become
    // underscores, which gives the one folder name ".._.._etc", and ".." alone becomes "__", so
    // neither climbs out of the root.
    const Case cases[] = {
        {"/srv/Отчеты", "пер. Тихий, 3/2", "/srv/Отчеты/пер. Тихий, 3_2/"},
        {"/srv/Отчеты/", "ул. Мира, 5", "/srv/Отчеты/ул. Мира, 5/"},
        {"/srv/Отчеты", "", "/srv/Отчеты/Без адреса/"},
        {"/srv/Отчеты", "   ", "/srv/Отчеты/Без адреса/"},
        {"/srv/Отчеты", " ул. Мира ", "/srv/Отчеты/ ул. Мира /"}, // kept as given
        {"/srv/Отчеты", "..", "/srv/Отчеты/__/"},
        {"/srv/Отчеты", "../../etc", "/srv/Отчеты/.._.._etc/"},
        {"/srv/Отчеты", "/", "/srv/Отчеты/_/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LotReportFolder(utf8(c.root), utf8(c.address)), utf8(c.folder)) << c.address;
}

// A loaded settings store whose report root is given (a key holding the text, or missing
// when null); loading boxes and dialogs are recorded and then forgotten.
struct StoreFixture {
    // The argument is the XML text put into the COMMON section, not a path. A "%1" in it stands
    // for the temporary reports folder, and null leaves the section empty, so the REPORT_PATH key
    // is missing altogether.
    explicit StoreFixture(const char* reportPathKey)
    {
        QString common = reportPathKey ? utf8(reportPathKey) : QString();
        // Uses replace and not arg, because some of the key texts have no "%1" and arg prints a
        // warning when it finds no place to fill.
        common.replace(QStringLiteral("%1"), reports.path());
        folder.write(settingsText(QStringLiteral("<section name=\"DATABASE\"><key name=\"PATH\">/db/Kv.fdb</key>"
                                                 "<key name=\"USER\">SYSDBA</key><key name=\"PASSWORD\">pw</key></section>"
                                                 "<section name=\"COMMON\">%1</section>\r\n")
                                      .arg(common)));
        // Loading checks the settings and may show a box or the settings dialog when the report
        // folder is not given. The records are therefore cleared after it, so that a test counts
        // just what its own calls bring up.
        store = std::make_unique<LoadedStore>(folder.settings);
        screen.requests.clear();
        screen.captions.clear();
    }
    // The body of a destructor runs before the members are destroyed, so the global pointer is
    // already null while the store is torn down and the next test does not meet a stale one.
    ~StoreFixture() { KvSettingsModule = nullptr; }

    QTemporaryDir reports;
    ProgramFolder folder;
    Screen screen;
    // Held by pointer because the store can be loaded only after the constructor body has written
    // the settings file. Declared last, it is destroyed first, while the screen and the program
    // folder still exist.
    std::unique_ptr<LoadedStore> store;
};

TEST(KvCommon, GetReportFolderTakesTheRootOfTheSettingsAndTheTrimmedAddress)
{
    StoreFixture fixture("<key name=\"REPORT_PATH\">%1</key>");
    const QString root = fixture.reports.path();
    struct Case {
        const char* address;
        const char* folder;
    };
    // Trimming comes before the name is made safe: " .. " turns into ".." and then into "__".
    // Without that order the blanks would keep it from being a name of dots alone, and the dots
    // would stay.
    const Case cases[] = {
        {"  пер. Тихий, 3/2  ", "/пер. Тихий, 3_2/"},
        {"", "/Без адреса/"},
        {" \t ", "/Без адреса/"},
        {" .. ", "/__/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetReportFolder(utf8(c.address)), root + utf8(c.folder)) << c.address;
    // With a root in the settings the folder name is worked out without asking the operator
    // anything.
    EXPECT_TRUE(fixture.screen.requests.empty());
    EXPECT_TRUE(fixture.screen.captions.empty());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Без адреса"))); // not created
}

// A missing key, a key without content and a key with empty text count alike as no root. The
// answer No ends the call with an exception instead of returning an empty path, so a caller cannot
// go on with a folder name that lacks its root.
TEST(KvCommon, GetReportFolderWithoutARootAsksAndFailsOnNo)
{
    const char* const keys[] = {nullptr, "<key name=\"REPORT_PATH\"/>", "<key name=\"REPORT_PATH\"></key>"};
    for (const char* key : keys) {
        SCOPED_TRACE(key ? key : "missing");
        StoreFixture fixture(key);
        // This responder answers in place of the screen and so has to record the request itself.
        // It is declared after the fixture and is gone before the list it writes to.
        forms::MessageBox::ResponderScope no([&](const forms::MessageBox::Request& request) {
            fixture.screen.requests.push_back(request);
            return forms::MessageBox::Result::No;
        });
        // failureOf gives the message of the exception, or an empty string when nothing was
        // thrown. The CR in the message is part of the expected text.
        EXPECT_EQ(failureOf([] { GetReportFolder(QStringLiteral("ул. Мира")); }),
                  QStringLiteral("Настройки неверны!\rПапка хранения отчетов не задана."));
        // One request shows that No stops the asking at once. It is an ASSERT because the next
        // line takes element 0.
        ASSERT_EQ(fixture.screen.requests.size(), 1u);
        const auto& question = fixture.screen.requests[0];
        EXPECT_EQ(question.text, QStringLiteral("В настройках не указана папку для хранения отчетов.\rХотите изменить настройки сейчас?"));
        EXPECT_EQ(question.caption, QStringLiteral("Внимание!"));
        EXPECT_EQ(question.icon, forms::MessageBox::Icon::Warning);
        EXPECT_EQ(question.buttons, forms::MessageBox::Buttons::YesNo);
        EXPECT_TRUE(fixture.screen.captions.empty()); // no settings dialog
    }
}

// The control flow is a loop: ask, show the settings dialog on Yes, then read the root again. Here
// the first dialog is cancelled, so the root is still missing and the question comes a second
// time; the second dialog supplies the root and the loop ends.
TEST(KvCommon, GetReportFolderAsksUntilTheSettingsDialogGivesARoot)
{
    StoreFixture fixture(nullptr);
    QTemporaryDir chosen;
    // Two answers are provided for the two expected questions. A third question would make at()
    // throw, so a loop that does not end fails the test instead of hanging it.
    std::vector<forms::MessageBox::Result> answers{forms::MessageBox::Result::Yes, forms::MessageBox::Result::Yes};
    int questions = 0;
    forms::MessageBox::ResponderScope boxes([&](const forms::MessageBox::Request& request) {
        // Any box other than the expected question is reported as a failure but still gets an
        // answer, so the code under test can return.
        if (request.caption == QStringLiteral("Внимание!") && request.buttons == forms::MessageBox::Buttons::YesNo)
            return answers.at(size_t(questions++));
        ADD_FAILURE() << request.text.toStdString();
        return forms::MessageBox::Result::Ok;
    });
    int dialogs = 0;
    fixture.screen.onDialog = [&](QDialog& dialog) {
        auto& view = dynamic_cast<TKvSettingsView&>(dialog);
        view.show();
        // Cancelling leaves the fields as they are. The dialog's result does not end the loop;
        // what counts is whether the settings hold a root afterwards.
        if (++dialogs == 1)
            return int(QDialog::Rejected); // the first time the operator cancels
        // The path is typed and confirmed as the operator would do it, so it reaches
        // GetReportFolder by way of the settings store and not through a return value.
        typeInto(view.edReportPath, chosen.path());
        QTest::mouseClick(view.btnOk, Qt::LeftButton);
        return view.result();
    };
    EXPECT_EQ(GetReportFolder(QStringLiteral(" ул. Мира, 5 ")), chosen.path() + QStringLiteral("/ул. Мира, 5/"));
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(dialogs, 2);
    // The chosen root stays in the settings, so a later call finds it without asking.
    EXPECT_EQ(KvSettingsModule->ReadText(QStringLiteral("COMMON"), QStringLiteral("REPORT_PATH")), chosen.path());
}

// An existing folder is accepted silently, and a missing one is made if its parent exists. A
// missing parent is an error and is not created, so a mistyped or unmounted root does not quietly
// turn into a new folder tree.
TEST(KvCommon, CreateReportFolderMakesTheLastLevelOnly)
{
    QTemporaryDir root;
    const QString file = root.filePath(QStringLiteral("файл"));
    writeFile(file, "x");
    struct Case {
        QString folder;
        bool made; // exists as a folder afterwards
    };
    // A closing slash is allowed, as LotReportFolder returns one. The last case puts a plain file
    // where the folder should be: the path exists without the slash, yet the call has to fail
    // because it is not a folder.
    const Case cases[] = {
        {root.path(), true},
        {root.filePath(QStringLiteral("Без адреса/")), true},
        {root.filePath(QStringLiteral("ул. Мира, 5")), true},
        {root.filePath(QStringLiteral("нет корня/ул. Мира, 5/")), false},
        {file + QStringLiteral("/"), false},
    };
    for (const Case& c : cases) {
        const QString failure = failureOf([&] { CreateReportFolder(c.folder); });
        // The message repeats the folder as it was passed, including a closing slash.
        EXPECT_EQ(failure, c.made ? QString() : QStringLiteral("Невозможно создать папку %1!").arg(c.folder))
            << c.folder.toStdString();
        EXPECT_EQ(QFileInfo(c.folder).isDir(), c.made) << c.folder.toStdString();
    }
}

// Day, month, hour, minute and second take two places, filled with a blank and not a zero. The 5th
// of March 2006 at 09:07:03 becomes " 5. 3.2006  9: 7: 3", with two blanks before the 9: one
// separates the date from the time, the other pads the hour.
TEST(KvCommon, SystemTimeToTextPadsWithBlanks)
{
    struct Case {
        QDateTime time;
        const char* text;
    };
    const Case cases[] = {
        {QDateTime(QDate(2006, 3, 5), QTime(9, 7, 3), Qt::UTC), " 5. 3.2006  9: 7: 3"},
        {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC), "31.12.1999 23:59:59"},
        {QDateTime(QDate(2024, 1, 10), QTime(0, 0, 0), Qt::UTC), "10. 1.2024  0: 0: 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemTimeToText(c.time), utf8(c.text));
}

TEST(KvCommon, ListsTheDocumentsOfAFolderByMasksWithoutLetterCase)
{
    QTemporaryDir folder;
    // The names cover both sides of the mask. Hidden files and extensions in other letter cases
    // are listed; "x.docx", "doc", "kvr." and "report.kvr.bak" are left out, because a name has to
    // end in a dot and one of the known extensions.
    const char* const names[] = {"b.doc", "A.DOC", "c.Xls", "plan.kvr", "Чертеж.KVR", ".hidden.doc",
                                 "note.txt", "x.docx", "doc", "kvr.", "report.kvr.bak"};
    for (const char* name : names)
        writeFile(folder.filePath(utf8(name)), "x");
    // A folder whose name fits the mask must not appear among the documents.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.doc")));
    // A fixed time for b.doc lets its text be compared with a literal below. The other files carry
    // the time of the test run, so theirs can only be compared through the same conversion.
    const QDateTime written(QDate(2006, 3, 5), QTime(9, 7, 3), Qt::UTC);
    {
        QFile file(folder.filePath(QStringLiteral("b.doc")));
        // setFileTime needs an open file. ReadWrite without Truncate keeps the content, and the
        // inner block closes the file before the folder is listed.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }

    struct Row {
        const char* name;
        int image;
    };
    // The rows stand in the order the list must have. Letter case does not matter for being listed
    // but does for the image: "b.doc" has 23 and "plan.kvr" 33, while "A.DOC" and "Чертеж.KVR" get
    // -1.
    const Row rows[] = {
        {".hidden.doc", 23}, {"A.DOC", -1}, {"b.doc", 23}, {"c.Xls", -1}, {"plan.kvr", 33}, {"Чертеж.KVR", -1},
    };
    const QList<TKvReportFileItem> items = ListReportFiles(folder.path());
    // Stops the test on a wrong count, because the loop uses the same index for rows and would
    // read past its end.
    ASSERT_EQ(items.size(), qsizetype(std::size(rows)));
    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(items[i].FileName, utf8(rows[i].name));
        EXPECT_EQ(items[i].FullPath, folder.filePath(utf8(rows[i].name)));
        EXPECT_EQ(items[i].ImageIndex, rows[i].image);
        // Times are shown in UTC, so the text does not depend on the time zone of the machine.
        EXPECT_EQ(items[i].Modified,
                  SystemTimeToText(QFileInfo(items[i].FullPath).lastModified().toTimeZone(QTimeZone::utc())));
    }
    EXPECT_EQ(items[2].Modified, QStringLiteral(" 5. 3.2006  9: 7: 3"));

    // A folder that does not exist gives an empty list and no error. An empty path does too; QDir
    // by itself would take it as the current folder.
    EXPECT_TRUE(ListReportFiles(folder.filePath(QStringLiteral("нет такой"))).isEmpty());
    EXPECT_TRUE(ListReportFiles(QString()).isEmpty());
}

// The return value tells whether the file was deleted: No gives false and leaves the file in
// place. A deletion that was confirmed but did not succeed is an exception, so false cannot be
// mistaken for a failure.
TEST(KvCommon, DeletesAFileOnlyAfterYes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Дело - ул. Мира.doc"));
    writeFile(path, "x");
    std::vector<forms::MessageBox::Request> asked;
    // The responder reads this variable by reference, so assigning it later changes the answer to
    // the next question.
    forms::MessageBox::Result answer = forms::MessageBox::Result::No;
    forms::MessageBox::ResponderScope boxes([&](const forms::MessageBox::Request& request) {
        asked.push_back(request);
        return answer;
    });

    EXPECT_FALSE(DeleteReportFile(path));
    EXPECT_TRUE(QFileInfo::exists(path));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, QStringLiteral("Удалить файл?"));
    EXPECT_EQ(asked[0].caption, QStringLiteral("Подтверждение"));
    EXPECT_EQ(asked[0].icon, forms::MessageBox::Icon::Question);
    EXPECT_EQ(asked[0].buttons, forms::MessageBox::Buttons::YesNo);

    answer = forms::MessageBox::Result::Yes;
    EXPECT_TRUE(DeleteReportFile(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(failureOf([&] { DeleteReportFile(path); }), QStringLiteral("Невозможно удалить файл \r") + path);
    // The third question belongs to the failing call: confirmation is asked before it is found
    // that the file is gone.
    EXPECT_EQ(asked.size(), 3u);
}

// The extension picks the server, Word for .doc and Calc for .xls, and the whole extension has to
// match, so "x.docx" and "a.doc.bak" open nothing. An unknown extension is not an error.
TEST(KvCommon, OfficeDocumentsOpenByTheirExtensionInAnyLetterCase)
{
    QTemporaryDir folder;
    struct Case {
        const char* name;
        const char* server; // "" when nothing opens
    };
    const Case cases[] = {
        {"Дело - ул. Мира.doc", "Word"},
        {"ACT.DOC", "Word"},
        {"Координаты.xls", "Calc"},
        {"T.XLS", "Calc"},
        {"note.txt", ""},
        {"x.docx", ""},
        {"doc", ""},
        {"a.doc.bak", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(utf8(c.name));
        writeFile(path, "текст");
        // A fresh fake for each case keeps the recorded calls of one document out of the next
        // comparison.
        office::FakeOffice fake;
        OpenReportFile(path, fake);
        const QString server = utf8(c.server);
        // The order of the calls is part of the check: the document is opened before the window is
        // shown and brought to the front. Visibility is asked first, and setVisible follows
        // because the fake answers that the window is hidden.
        const QStringList expected = server.isEmpty()
            ? QStringList()
            : QStringList{server + QStringLiteral(".create()"), server + QStringLiteral(".open(") + path + QLatin1Char(')'),
                          server + QStringLiteral(".isVisible()"), server + QStringLiteral(".setVisible(true)"),
                          server + QStringLiteral(".activate()")};
        EXPECT_EQ(fake.calls(), expected);
    }

    for (const char* name : {"нет.doc", "нет.XLS"}) {
        const QString path = folder.filePath(utf8(name));
        office::FakeOffice fake;
        EXPECT_EQ(failureOf([&] { OpenReportFile(path, fake); }), QStringLiteral("Файл %1 не найден!").arg(path));
        // The file is looked for before a server is created, so a missing document does not leave
        // an office program running.
        EXPECT_TRUE(fake.calls().isEmpty()) << name;
    }
    // A folder named like a document exists on disk but is not a file, so it gets the same message
    // as a missing one.
    const QString directory = folder.filePath(QStringLiteral("папка.doc"));
    ASSERT_TRUE(QDir().mkdir(directory));
    office::FakeOffice fake;
    EXPECT_EQ(failureOf([&] { OpenWordDocument(directory, fake); }), QStringLiteral("Файл %1 не найден!").arg(directory));
    fake.failAt(QStringLiteral("Calc.open"));
    writeFile(folder.filePath(QStringLiteral("t.xls")), "x");
    // A failure inside the office server reaches the caller as office::Error and is not turned
    // into one of the program's own messages.
    EXPECT_THROW(OpenExcelWorkbook(folder.filePath(QStringLiteral("t.xls")), fake), office::Error);
}

// Builders of report types 3 and 7 that record the files they load; type 5 is an office
// report without a file form.
std::vector<std::string> loaded;
// Makes LoadFile throw before it records anything, so a failed load leaves the list of loaded
// files empty.
bool loadFails = false;

template <int Type>
class FileReport : public TKvBaseReport {
public:
    void Prepare() override {}
    void Execute() override { loaded.push_back("execute " + std::to_string(Type)); }
    void LoadFile(const QString& FileName) override
    {
        if (loadFails)
            throw forms::Error(QStringLiteral("Невозможно загрузить отчет"));
        loaded.push_back("load " + std::to_string(Type) + " " + QFileInfo(FileName).fileName().toStdString());
    }
};

// Does not override LoadFile, so loading a saved file into it ends in whatever the base class
// does. The office.kvr case expects that to come out as a format error.
class OfficeReport : public TKvBaseReport {
public:
    void Prepare() override {}
    void Execute() override { loaded.push_back("execute office"); }
};

// The type number is a template argument so that each registered builder is a class of its own, as
// ReportBuilderClass takes a class and not an object.
template <int Type, class Report>
class Builder : public TKvReportBuilder {
public:
    std::unique_ptr<TKvBaseReport> CreateReport() override { return std::make_unique<Report>(); }
    QString GetCaption() const override { return QString::number(Type); }
    int GetReportType() const override { return Type; }
    int GetImageIndex() const override { return 33; }
};

// The path goes from the file's system element to its reptype, from there to the registered
// builder, and then to LoadFile and Execute of the report it creates. The entries in the loaded
// list prove both the choice of the builder and the order of the last two steps.
TEST(KvCommon, SavedReportsReopenThroughTheManagerByTheirStoredType)
{
    QTemporaryDir folder;
    // Types 3, 7 and 5 are registered out of numeric order, and 8 is left out on purpose for the
    // unknown.kvr case.
    InstallReportManager({ReportBuilderClass<Builder<3, FileReport<3>>>, ReportBuilderClass<Builder<7, FileReport<7>>>,
                          ReportBuilderClass<Builder<5, OfficeReport>>});
    // Frees the manager on every way out of the test. As it is also freed by hand further down,
    // FreeReportManager has to bear a second call.
    struct Release {
        ~Release() { FreeReportManager(); }
    } release;
    struct Case {
        const char* name;
        const char* text;     // UTF-8, stored in code page 1251; nullptr: no file
        bool loadFails;
        const char* failure;  // "" none; "%1" stands for the path
        std::vector<std::string> loaded;
    };
    // A system element without a type, or with a type nobody registered, opens nothing and reports
    // nothing. A missing or broken system element, or a report that cannot load, gives the format
    // message. In fails.kvr the builder for type 3 is found and LoadFile throws its own text,
    // which the caller replaces.
    const Case cases[] = {
        {"План - ул. Мира.kvr", "<system reptype=\"3\" version=\"1\"/><caption>План</caption>", false, "",
         {"load 3 План - ул. Мира.kvr", "execute 3"}},
        {"PLAN.KVR", "<caption>Чертеж</caption>\r\n<system reptype=\"7\"/>", false, "", {"load 7 PLAN.KVR", "execute 7"}},
        {"no-type.kvr", "<system version=\"1\"/>", false, "", {}},
        {"unknown.kvr", "<system reptype=\"8\"/>", false, "", {}},
        {"office.kvr", "<system reptype=\"5\"/>", false, "Неверный формат отчета!", {}},
        {"no-system.kvr", "<caption>План</caption>", false, "Неверный формат отчета!", {}},
        {"broken.kvr", "<system reptype=\"3\"", false, "Неверный формат отчета!", {}},
        {"fails.kvr", "<system reptype=\"3\"/>", true, "Неверный формат отчета!", {}},
        {"missing.kvr", nullptr, false, "Файл %1 не найден!", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(utf8(c.name));
        if (c.text)
            writeFile(path, forms::toCp1251(utf8(c.text)));
        // Both globals are set again for each case, since the report classes share them and would
        // carry over the last result.
        loaded.clear();
        loadFails = c.loadFails;
        office::FakeOffice fake;
        EXPECT_EQ(failureOf([&] { OpenReportFile(path, fake); }), utf8(c.failure).replace(QStringLiteral("%1"), path));
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_TRUE(fake.calls().isEmpty());
    }
    loadFails = false;

    FreeReportManager(); // without a registry nothing opens
    loaded.clear();
    // The file is still there from the first case and opened properly then, so the silence comes
    // from the missing registry alone.
    EXPECT_EQ(failureOf([&] { OpenSavedReport(folder.filePath(utf8("План - ул. Мира.kvr"))); }), QString());
    EXPECT_TRUE(loaded.empty());
}

TEST(KvCommon, BooleanCharacters)
{
    EXPECT_EQ(BoolToYN(true), QLatin1Char('Y'));
    EXPECT_EQ(BoolToYN(false), QLatin1Char('N'));
    EXPECT_EQ(BoolToSign(true), QLatin1Char('+'));
    EXPECT_EQ(BoolToSign(false), QLatin1Char('-'));
    EXPECT_TRUE(YNToBool(QLatin1Char('Y')));
    EXPECT_FALSE(YNToBool(QLatin1Char('N')));
    // Reading is strict: a small "y" or "n", a blank or a digit is refused, and the message names
    // the character.
    for (const char16_t c : {u'y', u'n', u' ', u'1', u'Д'})
        EXPECT_EQ(failureOf([&] { YNToBool(QChar(c)); }), QStringLiteral("Неверное булевское обозначение %1 !").arg(QChar(c)));
}

// Null and an absent value differ as text: Null takes the default, an absent value gives an empty
// string. As a boolean both are false.
TEST(KvCommon, SettingsValuesReadAsTextAndBoolean)
{
    struct TextCase {
        forms::Variant value;
        const char* text;
    };
    const TextCase texts[] = {
        {forms::Variant(), ""},
        {forms::Variant::null(), "по умолчанию"},
        {forms::Variant(QStringLiteral("/srv/Отчеты")), "/srv/Отчеты"},
        {forms::Variant(QString()), ""},
        {forms::Variant(5), "5"},
        {forms::Variant(true), "True"},
    };
    for (const TextCase& c : texts)
        EXPECT_EQ(VarToStrDefault(c.value, QStringLiteral("по умолчанию")), utf8(c.text)) << c.text;

    enum Outcome { False, True, Fails };
    struct BoolCase {
        forms::Variant value;
        Outcome outcome;
    };
    // A text is read as true or false in any letter case, or else as a number, where anything but
    // zero is true, so "-2" gives true. Text that is neither, the empty one included, raises
    // ConvertError and does not fall back to false.
    const BoolCase booleans[] = {
        {forms::Variant(), False},
        {forms::Variant::null(), False},
        {forms::Variant(QStringLiteral("true")), True},
        {forms::Variant(QStringLiteral("TRUE")), True},
        {forms::Variant(QStringLiteral("False")), False},
        {forms::Variant(QStringLiteral("1")), True},
        {forms::Variant(QStringLiteral("0")), False},
        {forms::Variant(QStringLiteral("-2")), True},
        {forms::Variant(QStringLiteral("yes")), Fails},
        {forms::Variant(QStringLiteral("")), Fails},
    };
    for (const BoolCase& c : booleans) {
        SCOPED_TRACE(forms::varToStr(c.value).toStdString());
        if (c.outcome == Fails)
            EXPECT_THROW(VarToBoolDefault(c.value), forms::ConvertError);
        else
            EXPECT_EQ(VarToBoolDefault(c.value), c.outcome == True);
    }

    // As the settings store gives them: a key without content is Null, a missing key absent.
    StoreFixture fixture("<key name=\"REPORT_PATH\"/><key name=\"INVERT_MOUSE\">true</key>");
    const auto read = [](const char* key) { return KvSettingsModule->ReadValue(QStringLiteral("COMMON"), utf8(key)); };
    // REPORT_PATH is present without content, so it reads as Null and takes the default "D".
    // NO_SUCH_KEY is absent and gives an empty text although the same default is offered.
    EXPECT_EQ(VarToStrDefault(read("REPORT_PATH"), QStringLiteral("D")), QStringLiteral("D"));
    EXPECT_EQ(VarToStrDefault(read("NO_SUCH_KEY"), QStringLiteral("D")), QString());
    EXPECT_TRUE(VarToBoolDefault(read("INVERT_MOUSE")));
    EXPECT_FALSE(VarToBoolDefault(read("REPORT_PATH")));
    EXPECT_FALSE(VarToBoolDefault(read("NO_SUCH_KEY")));
}

} // namespace
