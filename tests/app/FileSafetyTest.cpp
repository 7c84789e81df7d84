// The settings file and the error log where writing fails: a protected program folder whose
// settings file stays writable, and a full disk.
#include "app/uKvErrorLog.h"
#include "app/uKvModal.h"
#include "app/uKvModuleApp.h"
#include "app/uKvModuleSettings.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/MessageBox.h"
#include "tests/support/ScratchMounts.h"
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using forms::MessageBox;

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

struct stat statOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

// The settings file the generator writes, with the given database path and report folder.
QByteArray generatedSettings(const QString& databasePath, const QString& reportFolder)
{
    QTemporaryDir dir;
    QProcess generator;
    generator.start(QStringLiteral(KV_BUILD_DIR "/KvXMLGen"), {dir.path()});
    generator.waitForFinished(10000);
    QString xml = forms::fromCp1251(readFile(dir.filePath(QStringLiteral("kvset_demo.xml"))));
    xml.replace(QRegularExpression(QStringLiteral("<key name=\"PATH\">[^<]*</key>")),
                QStringLiteral("<key name=\"PATH\">%1</key>").arg(databasePath));
    xml.replace(QRegularExpression(QStringLiteral("<key name=\"REPORT_PATH\">[^<]*</key>")),
                QStringLiteral("<key name=\"REPORT_PATH\">%1</key>").arg(reportFolder));
    return forms::toCp1251(xml);
}

const QByteArray kOldLog = "Kvadrum Error log\r\n=====\r\n01.01.2026 10:00:00\r\nold\r\n";

// Another user's file, as root can make it: the save must keep that owner.
constexpr uid_t kOwner = 4321;
constexpr gid_t kGroup = 4321;

} // namespace

TEST(FileSafety, SettingsAndErrorLogInAWritableAndAProtectedFolder)
{
    struct Case {
        const char* name;
        bool settings;  // the settings store's save; otherwise an error-log entry
        bool protectedFolder;
    };
    const Case cases[] = {
        {"settings, writable folder: atomic replace", true, false},
        {"settings, protected folder: in-place write", true, true},
        {"error log, writable folder: atomic replace", false, false},
        {"error log, protected folder: in-place write", false, true},
    };
    const QString reports = QDir::tempPath();
    for (const Case& c : cases) {
        const QString fileName = QString::fromLatin1(c.settings ? "kvset_demo.xml" : kverrorlog::kFileName);
        const QByteArray old = c.settings ? generatedSettings(QStringLiteral("/data/Kv.db"), reports) : kOldLog;
        QTemporaryDir plain;
        std::unique_ptr<testmounts::ProtectedFolder> protectedFolder;
        QString path;
        if (c.protectedFolder) {
            protectedFolder = std::make_unique<testmounts::ProtectedFolder>(fileName, old);
            if (!protectedFolder->ready()) {
                ADD_FAILURE() << c.name << ": " << protectedFolder->skipReason().toStdString();
                continue;
            }
            path = protectedFolder->file();
        } else {
            path = plain.filePath(fileName);
            ASSERT_TRUE(writeFile(path, old));
            ::chmod(QFile::encodeName(path).constData(), 0600);
        }
        const bool root = ::geteuid() == 0;
        if (root) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kOwner, kGroup), 0) << c.name;
        }
        const struct stat before = statOf(path);

        if (c.settings) {
            TKvSettingsModule store;
            KvSettingsModule = &store;
            store.LoadFromFile(path);
            store.WriteValue(QStringLiteral("VIEW"), QStringLiteral("LEFT_PANEL"), 321);
            TKvSettingsModule reread;
            reread.LoadFromFile(path);
            EXPECT_EQ(reread.ReadInteger(QStringLiteral("VIEW"), QStringLiteral("LEFT_PANEL")), 321) << c.name;
            EXPECT_EQ(reread.GetDatabaseName(), QStringLiteral("localhost:/data/Kv.db")) << c.name;
            KvSettingsModule = nullptr;
        } else {
            EXPECT_EQ(kverrorlog::appendEntry(path, QStringLiteral("новая запись")), QString()) << c.name;
            const QByteArray now = readFile(path);
            EXPECT_TRUE(now.startsWith(kOldLog)) << c.name;
            EXPECT_TRUE(now.endsWith(forms::toCp1251(QStringLiteral("новая запись\r\n")))) << c.name;
        }

        const struct stat after = statOf(path);
        EXPECT_EQ(after.st_mode & 07777, 0600u) << c.name;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
        EXPECT_EQ(after.st_gid, before.st_gid) << c.name;
        if (c.protectedFolder) {
            EXPECT_EQ(after.st_ino, before.st_ino) << c.name << ": not written in place";
        } else {
            EXPECT_NE(after.st_ino, before.st_ino) << c.name << ": not replaced";
        }
        const QString folder = QFileInfo(path).absolutePath();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{fileName}) << c.name;
    }
}

TEST(FileSafety, AFullDiskKeepsTheSettingsAndTheLogAndTellsTheOperator)
{
    testmounts::SmallTmpfs disk;
    if (!disk.ready())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString folder = disk.path();
    const QString settings = folder + QStringLiteral("kvset_demo.xml");
    const QString log = folder + QLatin1String(kverrorlog::kFileName);
    ASSERT_TRUE(writeFile(settings, generatedSettings(folder + QStringLiteral("missing.fdb"), folder)));
    ASSERT_TRUE(writeFile(log, kOldLog));

    std::vector<MessageBox::Request> shown;
    MessageBox::ResponderScope responder([&shown](const MessageBox::Request& request) {
        shown.push_back(request);
        return MessageBox::Result::No; // the login question: no settings dialog
    });
    TKvModalRunnerScope modal([](QDialog&) { return int(QDialog::Rejected); });
    TKvAppModule module;
    ASSERT_FALSE(module.Start(folder)); // the database is missing: the settings stay loaded
    ASSERT_NE(KvSettingsModule, nullptr);
    const QByteArray oldSettings = readFile(settings);
    disk.fill();
    shown.clear();

    // A plain settings write (as the window's close and the settings dialog do) on the full
    // disk reaches the application's handler like any failure of a command.
    forms::Application::setUnhandledExceptionHandler(
        [&module](const std::exception& error) { module.AppEventsException(error); });
    forms::guarded([] {
        KvSettingsModule->WriteValue(QStringLiteral("VIEW"), QStringLiteral("LEFT_PANEL"), QString(4000, u'7'));
    })();
    forms::Application::setUnhandledExceptionHandler({});

    EXPECT_EQ(readFile(settings), oldSettings);
    EXPECT_EQ(readFile(log), kOldLog);
    ASSERT_EQ(shown.size(), 2u);
    const QString reason = QStringLiteral(": на диске нет места. Прежнее содержимое файла сохранено.");
    EXPECT_EQ(shown[0].text, QStringLiteral("Невозможно записать файл %1").arg(settings) + reason);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Ошибка!"));
    EXPECT_EQ(shown[0].icon, MessageBox::Icon::Error);
    EXPECT_EQ(shown[1].text,
              QStringLiteral("Журнал ошибок не записан. Невозможно записать файл %1").arg(log) + reason);
}
