// The office connection, document ownership and failures, against a real headless office.
#include "OfficeEnvironment.h"
#include "OfficeTestFiles.h"
#include "kit/office/LibreOffice.h"
#include "kit/office/OfficeError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <gtest/gtest.h>
#include <functional>

namespace office::test {

namespace {

// Exercises the shared LibreOffice instance: which documents quit closes, what stays open when a
// server is only destroyed, the error texts, and stopping, restarting and joining the office
// process. The suite converts one text document and one workbook once, and tests work on copies in
// folders of their own. Open documents and running processes are judged from outside, by lock
// files and the process table, not by the servers' own word alone. All tests use the same office
// instance, so the one that changes its options must put them back.
class LibreOfficeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        files = newTestFolder(QStringLiteral("office-files"));
        writeUtf8(files + QStringLiteral("/letter.fodt"), flatTextDocument({QStringLiteral("Письмо [NAME]")}));
        writeUtf8(files + QStringLiteral("/table.fods"), flatSpreadsheet({{{QStringLiteral("[ADDRESS]")}}}));
        // There is one converter run for each target format, because a run takes a single format
        // for all its inputs.
        convert({files + QStringLiteral("/letter.fodt")}, QStringLiteral("doc:MS Word 97"), files);
        convert({files + QStringLiteral("/table.fods")}, QStringLiteral("xls:MS Excel 97"), files);
    }

    void SetUp() override
    {
        folder = newTestFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }

    // QFile::copy does not overwrite, so a test must give each copy a new name. The check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    QString copyOf(const QString& file, const QString& as) const
    {
        const QString target = folder + QLatin1Char('/') + as;
        EXPECT_TRUE(QFile::copy(files + QLatin1Char('/') + file, target));
        return target;
    }

    // The office keeps a lock file beside every document it holds open.
    static bool heldOpen(const QString& path)
    {
        // For "a.doc" the lock file is ".~lock.a.doc#" in the same folder.
        const QFileInfo info(path);
        return QFileInfo::exists(info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + QLatin1Char('#'));
    }

    static inline QString files;
    QString folder;
};

TEST_F(LibreOfficeTest, QuitClosesOnlyTheDocumentsOfItsOwnServer)
{
    const QString a = copyOf(QStringLiteral("letter.doc"), QStringLiteral("a.doc"));
    const QString b = copyOf(QStringLiteral("letter.doc"), QStringLiteral("b.doc"));
    const QString c = copyOf(QStringLiteral("table.xls"), QStringLiteral("c.xls"));
    auto first = LibreOffice::instance().createWordServer();
    auto second = LibreOffice::instance().createWordServer();
    auto calc = LibreOffice::instance().createCalcServer();
    // A server without a document does not count as alive, even though the office can be reached.
    EXPECT_FALSE(first->isAlive());
    first->open(a);
    // Leaves the document changed but unsaved. Quit must close it all the same and drop the
    // change, which is why "[NAME]" is still in the file afterwards.
    first->replaceAll(QStringLiteral("[NAME]"), QStringLiteral("не сохранять"));
    second->open(b);
    calc->open(c);
    EXPECT_TRUE(heldOpen(a) && heldOpen(b) && heldOpen(c));
    EXPECT_TRUE(first->isAlive());

    first->quit();
    EXPECT_FALSE(first->isAlive());
    EXPECT_FALSE(heldOpen(a));
    // The other servers share the same office process, so these checks would fail if quit ended
    // the office instead of closing one document.
    EXPECT_TRUE(heldOpen(b));
    EXPECT_TRUE(heldOpen(c));
    EXPECT_TRUE(second->isAlive());
    EXPECT_TRUE(calc->isAlive());
    EXPECT_TRUE(LibreOffice::instance().isConnected());
    EXPECT_TRUE(documentText(a).contains(QStringLiteral("Письмо [NAME]"))); // closed unsaved

    second->quit();
    calc->quit();
    EXPECT_FALSE(heldOpen(b) || heldOpen(c));
    first->quit(); // twice is harmless
}

TEST_F(LibreOfficeTest, ReleasedServersLeaveTheirDocumentsOpen)
{
    const QString doc = copyOf(QStringLiteral("letter.doc"), QStringLiteral("Документ участка.doc"));
    const QString xls = copyOf(QStringLiteral("table.xls"), QStringLiteral("Координаты участка.xls"));
    openWordDocumentForUser(LibreOffice::instance(), doc);
    openCalcWorkbookForUser(LibreOffice::instance(), xls);
    EXPECT_TRUE(heldOpen(doc));
    EXPECT_TRUE(heldOpen(xls));
    {
        // The server is destroyed at the end of this block without quit, and its document must
        // stay open. This is what lets a document be handed to the user after the program has let
        // go of it.
        auto word = LibreOffice::instance().createWordServer();
        word->open(copyOf(QStringLiteral("letter.doc"), QStringLiteral("released.doc")));
    }
    EXPECT_TRUE(heldOpen(folder + QStringLiteral("/released.doc")));
}

TEST_F(LibreOfficeTest, FailuresAreOfficeErrorsWithPlainText)
{
    const QString doc = copyOf(QStringLiteral("letter.doc"), QStringLiteral("letter.doc"));
    const QString xls = copyOf(QStringLiteral("table.xls"), QStringLiteral("table.xls"));
    const QString missing = folder + QStringLiteral("/нет такого.doc");
    LibreOffice& office = LibreOffice::instance();
    // Each action must throw office::Error with the given words somewhere in its message; the name
    // only labels a failing case.
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* message; // a part of the error text
    };
    const Case cases[] = {
        {"open a missing file", [&] { office.createWordServer()->open(missing); }, "Невозможно открыть документ"},
        {"workbook as word document", [&] { office.createWordServer()->open(xls); }, "не является текстовым документом"},
        {"document as workbook", [&] { office.createCalcServer()->open(doc); }, "не является книгой"},
        {"replace without a document", [&] { office.createWordServer()->replaceAll(QStringLiteral("a"), QStringLiteral("b")); },
         "Нет открытого документа"},
        {"cell without a workbook", [&] { office.createCalcServer()->setCellText(1, 1, QStringLiteral("a")); },
         "Нет открытого документа"},
        {"insert before any copy",
         [&] {
             auto word = office.createWordServer();
             word->open(doc);
             // Calls quit although insertCopyAfterPageBreak throws; destroying the server alone
             // would leave the document open in the shared office. It is declared after word, so
             // it runs while the server still exists.
             struct Closer {
                 WordServer& server;
                 ~Closer() { server.quit(); }
             } closer{*word};
             word->insertCopyAfterPageBreak();
         },
         "Документ не скопирован"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.action();
            // Reached only if the action did not throw. It records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "no failure";
        } catch (const office::Error& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message))) << error.what();
        }
    }
    // The attempt to open a missing document must not create it.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(LibreOfficeTest, StartsAgainAfterTheOfficeEndedAndRefusesAForeignProfile)
{
    LibreOffice& office = LibreOffice::instance();
    auto word = office.createWordServer();
    word->open(copyOf(QStringLiteral("letter.doc"), QStringLiteral("before.doc")));
    ASSERT_TRUE(office.isConnected());
    // Kept to restore the working options later in the test.
    const LibreOfficeOptions good = office.options();

    office.shutDown();
    EXPECT_FALSE(office.isConnected());
    // The server outlives its office and must report that plainly, without throwing.
    EXPECT_FALSE(word->isAlive());

    LibreOfficeOptions linked = good;
    linked.profileFolder = folder + QStringLiteral("/linked-profile");
    // The link leads to the profile that has just worked, so being a link is the only thing that
    // can make it unacceptable.
    ASSERT_TRUE(QFile::link(good.profileFolder, linked.profileFolder));
    office.configure(linked);
    try {
        office.createWordServer();
        ADD_FAILURE() << "a linked profile was used";
    } catch (const office::Error& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Невозможно запустить офисное приложение!")))
            << error.what();
    }
    EXPECT_FALSE(office.isConnected());

    // Without this, the rest of this test and those after it would keep the refused profile.
    office.configure(good);
    // Creating a server is enough to start the office again; no separate start call is needed.
    auto again = office.createWordServer();
    const QString after = copyOf(QStringLiteral("letter.doc"), QStringLiteral("after.doc"));
    again->open(after);
    EXPECT_TRUE(again->isAlive());
    EXPECT_TRUE(heldOpen(after));
    again->quit();
}

// The office processes running on a profile, from the process table.
int officesOnProfile(const QString& profileFolder)
{
    // The profile is passed to the office as an encoded file URL, so the comparison uses the same
    // form.
    const QByteArray profile = QUrl::fromLocalFile(profileFolder).toEncoded();
    int count = 0;
    // The listing also holds directories that are not processes. Those without a readable cmdline
    // are skipped, and entries such as "self" fail the program name check below.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        // The kernel separates the arguments with NUL characters. Comparing whole arguments keeps
        // a profile whose path merely begins the same from being counted.
        const QList<QByteArray> arguments = cmdline.readAll().split('\0');
        // The soffice launcher starts soffice.bin, so only the latter is counted; otherwise one
        // office could count twice.
        if (!arguments.isEmpty() && arguments.first().endsWith("soffice.bin")
            && arguments.contains("-env:UserInstallation=" + profile))
            ++count;
    }
    return count;
}

TEST_F(LibreOfficeTest, JoinsTheOfficeAlreadyRunningOnItsProfile)
{
    LibreOffice& office = LibreOffice::instance();
    office.shutDown();
    const QString profile = office.options().profileFolder;
    // The final count of 1 means something only if the profile starts with no office on it.
    ASSERT_EQ(officesOnProfile(profile), 0);

    // As left running by an earlier run of the program.
    QProcess earlier;
    earlier.setProgram(QStringLiteral("soffice"));
    // The profile and the pipe name must be those of the configured instance: the pipe is where it
    // looks for a running office.
    earlier.setArguments({QStringLiteral("-env:UserInstallation=") + QString::fromLatin1(QUrl::fromLocalFile(profile).toEncoded()),
                          QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(office.pipeName()),
                          QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                          QStringLiteral("--nodefault")});
    earlier.setStandardOutputFile(QProcess::nullDevice());
    earlier.setStandardErrorFile(QProcess::nullDevice());
    // A detached process is not ended with its QProcess object. It may still be starting when the
    // server is created below, and even then no second office may appear.
    ASSERT_TRUE(earlier.startDetached());

    auto word = office.createWordServer();
    const QString doc = copyOf(QStringLiteral("letter.doc"), QStringLiteral("joined.doc"));
    word->open(doc);
    EXPECT_TRUE(heldOpen(doc));
    // One process means that the running office was joined; a second one on the profile would make
    // it 2.
    EXPECT_EQ(officesOnProfile(profile), 1);
    word->quit();
}

} // namespace

} // namespace office::test
