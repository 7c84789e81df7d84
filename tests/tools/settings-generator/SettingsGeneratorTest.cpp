// The real KvXMLGen executable run on temporary program folders.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/stat.h>

#ifndef KV_XMLGEN_EXE
#error "KV_XMLGEN_EXE must name the KvXMLGen executable"
#endif

namespace {

const QString kSettingsFile = QStringLiteral("kvset_demo.xml");

// The codec is named outright, so the bytes don't depend on the locale the tests run under.
QByteArray cp1251(const QString& text)
{
    return QTextCodec::codecForName("windows-1251")->fromUnicode(text);
}

QString fromCp1251(const QByteArray& bytes)
{
    return QTextCodec::codecForName("windows-1251")->toUnicode(bytes);
}

// A file that can't be opened reads as empty, so a missing settings file shows up as a failed
// comparison.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if all the bytes were accepted. Earlier content is dropped, even when it was longer.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The mask keeps the permission bits and the set-id and sticky bits but drops the file type. If
// the file can't be examined the result is -1, which equals no real mode.
int modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The settings file the generator writes for the argument dirArgument, as laid out in
// data/kvset_demo.xml (code page 1251, CR LF), with the standard initial password.
QByteArray expectedFor(const QString& dirArgument)
{
    QByteArray expected = readFile(QStringLiteral(KV_XMLGEN_DATA "/kvset_demo.xml"));
    // Every placeholder is replaced by the argument exactly as given, including a trailing slash.
    // Nothing is escaped, so this suits only folders without characters that XML reserves.
    expected.replace("@DIR@", cp1251(dirArgument));
    return expected;
}

struct GeneratorRun {
    // Stays -1 when the program didn't start or didn't end normally, which sets such a run apart
    // from the exit codes 0 and 1 the tests expect.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the generator; without a password KV_INITIAL_PASSWORD is not set.
GeneratorRun generate(const QStringList& arguments, std::optional<QString> password = std::nullopt)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child inherits the environment of the tests, so a password set there has to be taken out
    // first or it would change the output.
    environment.remove(QStringLiteral("KV_INITIAL_PASSWORD"));
    // An empty string still sets the variable, to an empty value. Only a missing optional leaves
    // it unset.
    if (password)
        environment.insert(QStringLiteral("KV_INITIAL_PASSWORD"), *password);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KV_XMLGEN_EXE), arguments);
    GeneratorRun run;
    // The wait has no time limit, so a generator that hangs also holds up the tests.
    if (!process.waitForStarted() || !process.waitForFinished(-1))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Key values of a settings file, read back as an XML document: "SECTION/KEY" -> text.
std::map<QString, QString> readKeys(const QByteArray& bytes)
{
    QString text = fromCp1251(bytes);
    text.remove(0, text.indexOf(QLatin1String("?>")) + 2); // the text is decoded already
    QXmlStreamReader reader(text);
    std::map<QString, QString> keys;
    // Remembers the latest section opened. Keys are filed under it, so they must come after their
    // section's start tag.
    QString section;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("section"))
            section = reader.attributes().value(QLatin1String("name")).toString();
        else if (reader.name() == QLatin1String("key")) {
            const QString name = reader.attributes().value(QLatin1String("name")).toString();
            // Reading the text also moves the reader to the key's end tag. A key that occurs twice
            // in a section keeps its last value.
            keys[section + u'/' + name] = reader.readElementText();
        }
    }
    // A parse error is reported as an entry of its own. The name has no slash, so it can't clash
    // with a real key, and the tests check that it is absent.
    if (reader.hasError())
        keys[QStringLiteral("ERROR")] = reader.errorString();
    return keys;
}

// Each test gets a new fixture object and with it a new temporary root, which is deleted together
// with its contents when the object goes.
class SettingsGenerator : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    QString makeFolder(const QString& name)
    {
        const QString path = m_root.filePath(name);
        // A folder that already exists counts as success, so table rows may name the same one. The
        // check is EXPECT because the fatal form can't be used in a function that returns a value.
        EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
        return path;
    }

    QTemporaryDir m_root;
};

TEST_F(SettingsGenerator, WritesTheDefaultSettingsFileOfAFolder)
{
    struct Case {
        const char* name;
        const char* folder;
        const char* argumentEnd; // appended to the folder's path
        QStringList extraArguments;
    };
    const Case cases[] = {
        {"plain folder", "Kv", "", {}},
        {"Cyrillic folder", "Программа", "", {}},
        // A trailing separator is doubled in the file name (which the system accepts) and the paths.
        {"trailing separator", "Kv", "/", {}},
        {"further arguments ignored", "Kv", "", {"--other", "ignored"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = makeFolder(QString::fromUtf8(c.folder));
        const QString argument = folder + QString::fromUtf8(c.argumentEnd);
        const GeneratorRun run = generate(QStringList{argument} + c.extraArguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();

        // Looked up through the folder without the appended ending, while the expected content is
        // built from the argument as passed. The trailing separator therefore shows in the paths
        // but not in the file's place.
        const QString file = folder + u'/' + kSettingsFile;
        const QByteArray written = readFile(file);
        EXPECT_EQ(written, expectedFor(argument)) << fromCp1251(written).toStdString();
        EXPECT_EQ(modeOf(file), 0600);
        // Hidden entries are listed too, so a temporary file left beside the settings file would
        // be noticed.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{kSettingsFile});
        // Several rows share the folder Kv. Removing the file makes each of them start without
        // one.
        QFile::remove(file);
    }
}

TEST_F(SettingsGenerator, TrailingSeparatorDoublesTheSeparatorsOfThePaths)
{
    const QString folder = makeFolder(QStringLiteral("Kv"));
    ASSERT_EQ(generate({folder + u'/'}).exitCode, 0);
    const auto keys = readKeys(readFile(folder + u'/' + kSettingsFile));
    EXPECT_EQ(keys.count(QStringLiteral("ERROR")), 0u);
    // The argument already ends in a slash and the generator adds its own: ".../Kv/" and
    // "/Data/Kv.db" give ".../Kv//Data/Kv.db".
    EXPECT_EQ(keys.at(QStringLiteral("DATABASE/PATH")), folder + QStringLiteral("//Data/Kv.db"));
    EXPECT_EQ(keys.at(QStringLiteral("REPORTS/TMPL_DIR")), folder + QStringLiteral("//Шаблоны/"));
}

TEST_F(SettingsGenerator, ReplacesAnExistingFileAndMakesItOwnerOnly)
{
    const QString folder = makeFolder(QStringLiteral("Kv"));
    const QString file = folder + u'/' + kSettingsFile;
    ASSERT_TRUE(writeFile(file, "<kv-settings>old settings, longer than nothing</kv-settings>"));
    // Group and others may read the old file, so finding 0600 afterwards proves that the run
    // tightened the mode and didn't just carry it over.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::ReadOther));
    const GeneratorRun run = generate({folder});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(readFile(file), expectedFor(folder));
    EXPECT_EQ(modeOf(file), 0600);
}

TEST_F(SettingsGenerator, FailsWithItsReasonAndWritesNoFile)
{
    struct Case {
        const char* name;
        const char* folder;       // made under the root unless empty
        const char* argumentPart; // appended to the root (or the folder) to form the argument
        const char* reason;       // part of the message on standard error
        bool blockTarget;         // a folder stands where the file should go
    };
    const Case cases[] = {
        {"folder does not exist", "", "/missing", "No such file or directory", false},
        {"argument names a file", "", "/plain.txt", "Not a directory", false},
        {"a folder in the file's place", "Kv", "", "Is a directory", true},
        {"folder outside code page 1251", "数据", "", "code page 1251", false},
        {"control character in the folder", "a\tb", "", "control character", false},
    };
    // The second row passes this file where a folder is expected, so it has to exist before the
    // loop.
    ASSERT_TRUE(writeFile(m_root.filePath(QStringLiteral("plain.txt")), "text"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows without a folder work in the root itself, which is then also the folder whose
        // listing is compared.
        const QString folder = *c.folder ? makeFolder(QString::fromUtf8(c.folder)) : m_root.path();
        const QString argument = folder + QString::fromUtf8(c.argumentPart);
        const QString target = argument + u'/' + kSettingsFile;
        // A folder under the settings file's name makes it impossible to put a file there.
        if (c.blockTarget) {
            ASSERT_TRUE(QDir().mkpath(target));
        }
        // Taken after the blocking folder is made, so that folder belongs to the expected state.
        // It is taken anew for each row because earlier rows leave their folders in the root.
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const GeneratorRun run = generate({argument});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        const QString message = QString::fromLocal8Bit(run.err);
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(u'\n')) << message.toStdString();
        // Together with the check before it, this means the message is exactly one line, with its
        // only line break at the end.
        EXPECT_EQ(message.count(u'\n'), 1) << message.toStdString();
        // Nothing new: no settings file, no temporary file left behind.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        // Asks for a file rather than for mere existence, since in the blocked row a folder does
        // stand at this path.
        EXPECT_EQ(QFileInfo(target).isFile(), false);
    }
}

TEST_F(SettingsGenerator, MissingFolderMessageNamesTheFileAndTheSystemReason)
{
    const QString argument = m_root.filePath(QStringLiteral("missing"));
    const GeneratorRun run = generate({argument});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(QString::fromLocal8Bit(run.err),
              QStringLiteral("File creation error: cannot create file \"%1/kvset_demo.xml\": "
                             "No such file or directory\n")
                  .arg(argument));
    // The generator must not create the folder it was pointed at.
    EXPECT_FALSE(QFileInfo::exists(argument));
}

TEST_F(SettingsGenerator, AFailedRunKeepsTheOldFile)
{
    // The Cyrillic half of the name fits code page 1251 and the Chinese half doesn't, so the run
    // fails although a good settings file is already in place.
    const QString folder = makeFolder(QStringLiteral("Данные 数据"));
    const QString file = folder + u'/' + kSettingsFile;
    const QByteArray old = "<kv-settings>old</kv-settings>";
    ASSERT_TRUE(writeFile(file, old));
    EXPECT_EQ(generate({folder}).exitCode, 1);
    EXPECT_EQ(readFile(file), old);
}

TEST_F(SettingsGenerator, ReservedCharactersOfTheFolderAreWrittenAsEntityReferences)
{
    const QString folder = makeFolder(QStringLiteral("a&b<c>d\"e=f 'g'"));
    const GeneratorRun run = generate({folder});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray written = readFile(folder + u'/' + kSettingsFile);
    // Only the ampersand and the angle brackets turn into references. Quotes, apostrophes and the
    // equals sign are legal in element text and stay as they are.
    const QByteArray escapedFolder = cp1251(m_root.path()) + "/a&amp;b&lt;c&gt;d\"e=f 'g'";
    EXPECT_TRUE(written.contains("<key name=\"PATH\">" + escapedFolder + "/Data/Kv.db</key>\r\n"))
        << written.toStdString();
    // The main program's XML reader gets the folder back as it was given.
    const auto keys = readKeys(written);
    // Looking up a missing key with at() would throw, but the message is evaluated only on
    // failure, when the entry exists.
    EXPECT_EQ(keys.count(QStringLiteral("ERROR")), 0u) << keys.at(QStringLiteral("ERROR")).toStdString();
    EXPECT_EQ(keys.at(QStringLiteral("DATABASE/PATH")), folder + QStringLiteral("/Data/Kv.db"));
    EXPECT_EQ(keys.at(QStringLiteral("REPORTS/TMPL_DIR")), folder + QStringLiteral("/Шаблоны/"));
    // The key must be present with an empty value; if it were absent, at() would throw.
    EXPECT_EQ(keys.at(QStringLiteral("COMMON/REPORT_PATH")), QString());
}

TEST_F(SettingsGenerator, TakesTheInitialPasswordFromItsConfiguration)
{
    struct Case {
        const char* name;
        // Keeps a variable that isn't set apart from one set to nothing. The first two rows expect
        // the same built-in password for both.
        std::optional<QString> configured;
        QByteArray line;
    };
    const Case cases[] = {
        {"not configured", std::nullopt, "<key name=\"PASSWORD\">vintorpal</key>\r\n"},
        {"configured empty", QString(), "<key name=\"PASSWORD\">vintorpal</key>\r\n"},
        {"configured", QStringLiteral("s3cr&t<x>"), "<key name=\"PASSWORD\">s3cr&amp;t&lt;x&gt;</key>\r\n"},
        {"Cyrillic", QStringLiteral("пароль"), "<key name=\"PASSWORD\">" + cp1251(QStringLiteral("пароль")) + "</key>\r\n"},
    };
    // All rows use one folder, so each run replaces the file of the run before, and a password
    // left over from it would fail the check.
    const QString folder = makeFolder(QStringLiteral("Kv"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GeneratorRun run = generate({folder}, c.configured);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QByteArray written = readFile(folder + u'/' + kSettingsFile);
        EXPECT_TRUE(written.contains(c.line)) << written.toStdString();
        // Rules out a second password entry beside the expected one.
        EXPECT_EQ(written.count("<key name=\"PASSWORD\">"), 1);
    }
}

} // namespace
