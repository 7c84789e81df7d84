// The office reports' failures against a real office: a missing template, a report folder that
// cannot be made, an output that cannot be deleted, the host failing and the office dying
// during a fill, no office at all. The report's own documents close, the office's other
// documents stay, nothing unfinished is left under the output name.
#include "OfficeEnvironment.h"
#include "OfficeReportFixture.h"
#include "OfficeTestFiles.h"
#include "kit/forms/core/Errors.h"
#include "kit/office/FakeOffice.h"
#include "kit/office/LibreOffice.h"
#include "reports/uKvOfficeReport.h"
#include "tests/support/ScratchMounts.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sys/types.h>

namespace officereports {

namespace {

struct Kind {
    int type;
    const char* templateKey;
    const char* prefix;
    const char* extension;
    bool trims;
};

const Kind kinds[] = {
    {2, "REPORT_TEMPLATE_FOLDER", "Координаты - ", ".doc", true},
    {5, "REPORT_TEMPLATE_LOT_DECSRIPTION", "Описание участка - ", ".doc", true},
    {6, "REPORT_TEMPLATE_LOT_FORM11", "ЕГРЗ. Ф.1.1. - ", ".doc", true},
    {8, "REPORT_TEMPLATE_RECEIPTS", "Расписки - ", ".doc", false},
    {9, "REPORT_TEMPLATE_EXCEL_COORDS", "Координаты - ", ".xls", false},
};

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The processes of the office that listens on this pipe (the office the test run started).
std::vector<pid_t> officeProcesses(const QString& pipe)
{
    std::vector<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (cmdline.open(QIODevice::ReadOnly) && QString::fromUtf8(cmdline.readAll()).contains(pipe))
            found.push_back(pid);
    }
    return found;
}

class OfficeFaults : public OfficeReportTest, public ::testing::WithParamInterface<Kind> {
protected:
    QString output() const
    {
        const QString raw = hostText(pkLot, QStringLiteral("ADDRESS"));
        const QString address = GetParam().trims ? KvTrimBlanks(raw) : raw;
        return lotFolder(address) + QString::fromUtf8(GetParam().prefix) + LotFolderName(address)
            + QString::fromLatin1(GetParam().extension);
    }
    // An earlier output of the operator's under the output name.
    bool writeOutput(const QByteArray& bytes) const
    {
        QFile existing(output());
        return QDir().mkpath(QFileInfo(existing).absolutePath()) && existing.open(QIODevice::WriteOnly)
            && existing.write(bytes) == bytes.size();
    }
    bool word() const { return QString::fromLatin1(GetParam().extension) == QLatin1String(".doc"); }
    size_t made() const { return word() ? servers.words.size() : servers.calcs.size(); }
    bool lastAlive() const { return word() ? servers.words.back()->isAlive() : servers.calcs.back()->isAlive(); }
    // A document of the operator's, open in the same office.
    std::unique_ptr<office::WordServer> operatorsDocument()
    {
        const QString folder = office::test::newTestFolder(QStringLiteral("operator-%1").arg(GetParam().type));
        office::test::writeUtf8(folder + QStringLiteral("/mine.fodt"), office::test::flatTextDocument({QStringLiteral("Мой документ")}));
        const QString doc = office::test::convert({folder + QStringLiteral("/mine.fodt")}, QStringLiteral("doc:MS Word 97"), folder).first();
        auto mine = office::LibreOffice::instance().createWordServer();
        mine->open(doc);
        return mine;
    }
};

TEST_P(OfficeFaults, AMissingTemplateFailsBeforeAnythingIsWrittenOrDeleted)
{
    const QString missing = testFolder + QStringLiteral("/нет/шаблона.doc");
    valueOverrides[QString::fromLatin1(GetParam().templateKey)] = missing;
    EXPECT_EQ(run(GetParam().type), QStringLiteral("Файл шаблона %1 не найден!").arg(missing));
    EXPECT_FALSE(QFileInfo::exists(output()));
    ASSERT_EQ(made(), 1u);
    EXPECT_FALSE(lastAlive());

    // An existing output answered No stays when there is no template to replace it with.
    QFile existing(output());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    answer = forms::MessageBox::Result::No;
    EXPECT_EQ(run(GetParam().type), QStringLiteral("Файл шаблона %1 не найден!").arg(missing));
    EXPECT_EQ(QFileInfo(output()).size(), 3);
}

TEST_P(OfficeFaults, AReportFolderThatCannotBeMadeFailsBeforeTheOfficeIsAsked)
{
    // The report root is a file, so no folder can be made in it.
    const QString file = testFolder + QStringLiteral("/файл");
    QFile blocker(file);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    (*m_settings)->WriteValue(QStringLiteral("COMMON"), QStringLiteral("REPORT_PATH"), file);
    const QString raw = hostText(pkLot, QStringLiteral("ADDRESS"));
    const QString folder = file + QLatin1Char('/') + LotFolderName(GetParam().trims ? KvTrimBlanks(raw) : raw) + QLatin1Char('/');
    EXPECT_EQ(run(GetParam().type), QStringLiteral("Невозможно создать папку %1!").arg(folder));
    EXPECT_EQ(made(), 0u);

    // So is an address too long for a folder name.
    (*m_settings)->WriteValue(QStringLiteral("COMMON"), QStringLiteral("REPORT_PATH"), reportRoot);
    valueOverrides[QStringLiteral("ADDRESS")] = QString(10000, QChar(0x0416));
    EXPECT_TRUE(run(GetParam().type).startsWith(QStringLiteral("Невозможно создать папку ")));
    EXPECT_EQ(made(), 0u);

    // And no report folder setting at all.
    valueOverrides.clear();
    (*m_settings)->WriteValue(QStringLiteral("COMMON"), QStringLiteral("REPORT_PATH"), QStringLiteral("  "));
    EXPECT_EQ(run(GetParam().type), QStringLiteral("Настройки неверны!\rПапка хранения отчетов не задана."));
    EXPECT_EQ(made(), 0u);
}

TEST_P(OfficeFaults, AnOutputThatCannotBeDeletedFailsWithItsNameAndStays)
{
    // A folder under the output name cannot be deleted as a file.
    ASSERT_TRUE(QDir().mkpath(output() + QStringLiteral("/внутри")));
    answer = forms::MessageBox::Result::No;
    EXPECT_EQ(run(GetParam().type), QStringLiteral("Невозможно удалить файл \r%1").arg(output()));
    EXPECT_TRUE(QFileInfo(output()).isDir());
    ASSERT_EQ(made(), 1u);
    EXPECT_FALSE(lastAlive());
}

TEST_P(OfficeFaults, AHostFailureDuringTheFillClosesOnlyTheReportsDocumentAndRemovesTheOutput)
{
    std::unique_ptr<office::WordServer> mine = operatorsDocument();
    onParam = [](const QString& name) {
        if (name == QLatin1String("ADDRESS") || name == QLatin1String("MAP_OBJECT_LOT"))
            return;
        if (name == QLatin1String("AREA") || name == QLatin1String("LOT_ID"))
            throw forms::Error(QStringLiteral("Сбой запроса к базе данных"));
    };
    const QString result = run(GetParam().type);
    if (GetParam().type == 9) {
        // The spreadsheet asks the host for nothing while it fills.
        EXPECT_EQ(result, QString());
    } else {
        EXPECT_EQ(result, QStringLiteral("Сбой запроса к базе данных"));
        EXPECT_FALSE(QFileInfo::exists(output()));
        ASSERT_EQ(made(), 1u);
        EXPECT_FALSE(lastAlive());
    }
    EXPECT_TRUE(mine->isAlive());
    mine->quit();
}

// The operator answered No to replace an output, and the run fails: the old output is back
// under its name, with its bytes, and nothing else is left in the lot's folder.
TEST_P(OfficeFaults, AFullDiskKeepsTheReplacedOutputAndSaysSo)
{
    testmounts::SmallTmpfs disk;
    if (!disk.ready())
        GTEST_SKIP() << disk.skipReason().toStdString();
    (*m_settings)->WriteValue(QStringLiteral("COMMON"), QStringLiteral("REPORT_PATH"), disk.path());
    reportRoot = disk.path();
    const QString out = output();
    ASSERT_TRUE(writeOutput("the operator's earlier output"));
    disk.fill();

    answer = forms::MessageBox::Result::No;
    const QString result = run(GetParam().type);
    EXPECT_TRUE(result.startsWith(QStringLiteral("Невозможно сохранить документ ") + out)) << result.toStdString();
    EXPECT_EQ(bytesOf(out), QByteArray("the operator's earlier output"));
    EXPECT_EQ(QDir(QFileInfo(out).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QFileInfo(out).fileName()});
    ASSERT_EQ(made(), 1u);
    EXPECT_FALSE(lastAlive());
}

TEST_P(OfficeFaults, AFillThatFailsGivesTheReplacedOutputBack)
{
    if (GetParam().type == 9)
        GTEST_SKIP() << "the spreadsheet asks the host for nothing while it fills";
    const QString out = output();
    ASSERT_TRUE(writeOutput("old"));
    onParam = [](const QString& name) {
        if (name == QLatin1String("AREA") || name == QLatin1String("LOT_ID"))
            throw forms::Error(QStringLiteral("Сбой запроса к базе данных"));
    };
    answer = forms::MessageBox::Result::No;
    EXPECT_EQ(run(GetParam().type), QStringLiteral("Сбой запроса к базе данных"));
    EXPECT_EQ(bytesOf(out), QByteArray("old"));
    EXPECT_EQ(QDir(QFileInfo(out).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QFileInfo(out).fileName()});

    // A run that succeeds replaces it for good, leaving no kept copy; beside the output only
    // the office's lock file of the document it holds open for the operator.
    onParam = nullptr;
    EXPECT_EQ(run(GetParam().type), QString());
    EXPECT_NE(bytesOf(out), QByteArray("old"));
    const QString name = QFileInfo(out).fileName();
    EXPECT_EQ(QDir(QFileInfo(out).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{QStringLiteral(".~lock.") + name + u'#', name}));
}

INSTANTIATE_TEST_SUITE_P(OfficeReports, OfficeFaults, ::testing::ValuesIn(kinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::to_string(info.param.type); });

// The office dies while the case folder is being filled: the report fails with the office's
// message, leaves no output, and the next report starts a new office.
TEST_F(OfficeReportTest, TheOfficeDyingDuringAFillFailsTheReportAndTheNextOneStartsAnew)
{
    const QString pipe = office::LibreOffice::instance().pipeName();
    onParam = [&](const QString& name) {
        if (name != QLatin1String("AREA"))
            return;
        for (pid_t pid : officeProcesses(pipe))
            ::kill(pid, SIGKILL);
    };
    const QString result = run(2);
    EXPECT_FALSE(result.isEmpty());
    EXPECT_NE(result, QStringLiteral("silent"));
    const QString out = lotFolder(address()) + QStringLiteral("Координаты - ") + LotFolderName(address()) + QStringLiteral(".doc");
    EXPECT_FALSE(QFileInfo::exists(out));

    onParam = nullptr;
    servers.words.clear();
    EXPECT_EQ(run(2), QString());
    EXPECT_TRUE(QFileInfo(out).isFile());
}

// The office dies just before one of the report's own calls to it, for each kind of report:
// the report fails (never silently), its output is gone, the owners' copies stop where they
// were, and the next run of the same report starts a new office and writes its output.
TEST_F(OfficeReportTest, TheOfficeDyingAtAnyStepOfAnyReportFailsItAndLeavesNoOutput)
{
    struct Case {
        int kind; // index into kinds
        const char* operation;
        int call; // the call of that operation to die at, from 1
    };
    const Case cases[] = {
        {0, "saveAs", 1},                   // the case folder, before the template's copy is written
        {1, "replaceAllAtOnce", 1},         // the lot description, at its fill
        {3, "replaceAllAtOnce", 2},         // the receipts, the second owner's fill, the first copy filled
        {2, "activate", 1},                 // the register form, filled, when it is shown
        {3, "insertCopyAfterPageBreak", 2}, // the receipts, the third owner's copy
        {4, "setColumnTexts", 3},           // the coordinates, the third column
    };
    setOwners({{QStringLiteral("Первый П. П."), QStringLiteral("№ 1")},
               {QStringLiteral("Второй В. В."), QString()},
               {QStringLiteral("Третий Т. Т."), QStringLiteral("№ 3")}});
    const QString pipe = office::LibreOffice::instance().pipeName();
    for (const Case& c : cases) {
        const Kind& kind = kinds[c.kind];
        SCOPED_TRACE(std::string(std::to_string(kind.type)) + " " + c.operation);
        const QString raw = hostText(pkLot, QStringLiteral("ADDRESS"));
        const QString address = kind.trims ? KvTrimBlanks(raw) : raw;
        const QString out = lotFolder(address) + QString::fromUtf8(kind.prefix) + LotFolderName(address)
            + QString::fromLatin1(kind.extension);
        QFile::remove(out);
        int calls = 0;
        bool killed = false;
        servers.onCall = [&](const QString& operation) {
            if (operation != QLatin1String(c.operation) || ++calls != c.call)
                return;
            for (pid_t pid : officeProcesses(pipe))
                ::kill(pid, SIGKILL);
            killed = true;
        };
        const QString result = run(kind.type);
        servers.onCall = nullptr;
        EXPECT_TRUE(killed);
        EXPECT_FALSE(result.isEmpty());
        EXPECT_NE(result, QStringLiteral("silent"));
        EXPECT_FALSE(QFileInfo::exists(out)) << out.toStdString();

        servers.words.clear();
        servers.calcs.clear();
        EXPECT_EQ(run(kind.type), QString());
        EXPECT_TRUE(QFileInfo(out).isFile()) << out.toStdString();
    }
}

// Without an office every report fails with the office's message and writes nothing.
TEST_F(OfficeReportTest, WithoutAnOfficeTheReportsFailAndWriteNothing)
{
    office::FakeOffice none;
    none.failAt(QStringLiteral("Word.create"));
    none.failAt(QStringLiteral("Word.create"), 2);
    none.failAt(QStringLiteral("Word.create"), 3);
    none.failAt(QStringLiteral("Word.create"), 4);
    none.failAt(QStringLiteral("Calc.create"));
    SetKvOfficeServers(&none);
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.type);
        const QString result = run(kind.type);
        EXPECT_TRUE(result.startsWith(QStringLiteral("Сбой офисного приложения"))) << result.toStdString();
    }
    SetKvOfficeServers(&servers);
    for (const QString& folder : QDir(reportRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_TRUE(QDir(reportRoot + folder).isEmpty()) << folder.toStdString();
}

// The real office cannot be started (its profile folder is refused): every report fails with
// the office layer's message and writes nothing; the office starts again once it can.
TEST_F(OfficeReportTest, WhenTheOfficeCannotBeStartedTheReportsSaySoAndWriteNothing)
{
    office::LibreOffice& office = office::LibreOffice::instance();
    const office::LibreOfficeOptions good = office.options();
    office.shutDown();
    office::LibreOfficeOptions linked = good;
    linked.profileFolder = testFolder + QStringLiteral("/linked-profile");
    ASSERT_TRUE(QFile::link(good.profileFolder, linked.profileFolder));
    office.configure(linked);
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.type);
        const QString result = run(kind.type);
        EXPECT_TRUE(result.startsWith(QStringLiteral("Невозможно запустить офисное приложение!"))) << result.toStdString();
    }
    office.configure(good);
    for (const QString& folder : QDir(reportRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_TRUE(QDir(reportRoot + folder).isEmpty()) << folder.toStdString();
    EXPECT_TRUE(servers.words.empty());
    EXPECT_TRUE(servers.calcs.empty());
    EXPECT_EQ(run(9), QString());
}

} // namespace

} // namespace officereports
