// Loading the engine's client library at run time.
#include "kit/db/Client.h"
#include "kit/db/Database.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "tests/support/TestDatabase.h"
#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>
#include <cstdlib>

namespace {

// Tests how the Firebird client library is found and loaded at run time, and how a process behaves
// when it is absent or when it ends while still connected. The loading and name tests call the
// library class directly. Cases that need a process of their own come in pairs: a ClientLibrary
// test calls runChild, which starts this executable again with a filter for one ClientLibraryChild
// test, and then judges its exit code, its output and the database file it left. KV_DB_CHILD tells
// the two roles apart, so in an ordinary run the child tests skip themselves.
const QString kNotFound = QStringLiteral("Не найдена клиентская библиотека базы данных!");

TEST(ClientLibrary, NamesThatDoNotLoadGiveTheNotFoundMessage)
{
    struct Case {
        const char* what;
        QStringList names;
    };
    const Case cases[] = {
        {"no such file", {"/nonexistent/libfbclient.so.2"}},
        {"a library without the entry points", {"libz.so.1"}},
        {"nothing to try", {}},
    };
    // ADD_FAILURE is reached only when load returned instead of throwing. It does not stop the
    // test, so the remaining rows still run.
    for (const Case& c : cases) {
        try {
            db::client::Library::load(c.names);
            ADD_FAILURE() << c.what;
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), kNotFound) << c.what;
        }
    }
}

TEST(ClientLibrary, FirstNameThatLoadsWins)
{
    const auto lib = db::client::Library::load({"/nonexistent/libfbclient.so.2", "libfbclient.so.2"});
    // The path is the name as it was given, not the full location the loader resolved it to.
    EXPECT_EQ(lib->path(), QStringLiteral("libfbclient.so.2"));
    EXPECT_NE(lib->master(), nullptr);
    EXPECT_NE(lib->util(), nullptr);
}

TEST(ClientLibrary, OwnNameFromEnvironmentIsTheOnlyCandidate)
{
    const char* old = std::getenv("KV_FBCLIENT");
    // The value is copied because the pointer from getenv may stop being valid once setenv changes
    // the same variable.
    const QByteArray saved = old ? QByteArray(old) : QByteArray();
    setenv("KV_FBCLIENT", "/opt/test/libfbclient.so.2", 1);
    EXPECT_EQ(db::client::Library::candidateNames(), QStringList{"/opt/test/libfbclient.so.2"});
    unsetenv("KV_FBCLIENT");
    const QStringList names = db::client::Library::candidateNames();
    // Without the variable there are two candidates in order: a full path first, then the bare
    // name, which is left to the system loader's own search.
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names[0].endsWith(QStringLiteral("/libfbclient.so.2")));
    EXPECT_EQ(names[1], QStringLiteral("libfbclient.so.2"));
    if (old)
        setenv("KV_FBCLIENT", saved.constData(), 1);
}

} // namespace

namespace {

// Runs this test executable again with one test of the child suite selected.
int runChild(const QString& test, const QStringList& environment, QString* output = nullptr)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_DB_CHILD"), QStringLiteral("1"));
    // Each entry is split at its first '=' only, so "A=b=c" sets A to "b=c" and a path containing
    // '=' survives.
    for (const QString& entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    child.setProcessEnvironment(env);
    // Standard error is merged in so that the caller can print everything the child wrote when its
    // check fails.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ClientLibraryChild.") + test});
    // The -1 removes Qt's default 30 second limit on waiting.
    if (!child.waitForStarted() || !child.waitForFinished(-1))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(child.readAll());
    // A crash gives -1, as does a failed start, so a caller that expects 0 sees both as failures.
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

bool isChild() { return qEnvironmentVariableIsSet("KV_DB_CHILD"); }

TEST(ClientLibraryChild, FirstDatabaseThrowsWithoutTheLibrary)
{
    if (!isChild())
        GTEST_SKIP() << "run by ClientLibrary.FirstDatabaseOfAProcessWithoutTheLibraryThrows";
    try {
        db::Database database;
        FAIL() << "made a database without the client library";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), kNotFound);
    }
}

TEST(ClientLibraryChild, WritesAndEndsWhileConnected)
{
    if (!isChild())
        GTEST_SKIP() << "run by ClientLibrary.ProcessEndingWhileConnectedLeavesTheFileUsable";
    auto* database = new db::Database; // still connected when the process ends
    database->setDatabaseName(qEnvironmentVariable("KV_DB_CHILD_FILE"));
    database->setParams({"user_name=SYSDBA", "lc_ctype=WIN1251"});
    database->connect();
    // Neither object is deleted, so no destructor ends the transaction or the connection before
    // the process does.
    auto* transaction = new db::Transaction(database);
    db::Query query;
    query.setTransaction(transaction);
    query.setSql("INSERT INTO T (ID) VALUES (1)");
    query.execSQL();
    transaction->commit();
    // The commit ended the first transaction, and this insert runs in a new one that is left open.
    query.setSql("INSERT INTO T (ID) VALUES (2)");
    query.execSQL(); // left active: the engine's shutdown rolls it back
}

TEST(ClientLibrary, FirstDatabaseOfAProcessWithoutTheLibraryThrows)
{
    QString output;
    EXPECT_EQ(runChild(QStringLiteral("FirstDatabaseThrowsWithoutTheLibrary"),
                       {QStringLiteral("KV_FBCLIENT=/nonexistent/libfbclient.so.2")}, &output),
              0)
        << output.toStdString();
    // Exit code 0 is not enough, because a skipped test also gives 0. Only a test that really ran
    // and passed is counted in this line.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(ClientLibrary, ProcessEndingWhileConnectedLeavesTheFileUsable)
{
    testsupport::TestDatabase file{QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);")};
    ASSERT_TRUE(file.isValid()) << file.error().toStdString();
    QString output;
    ASSERT_EQ(runChild(QStringLiteral("WritesAndEndsWhileConnected"), {QStringLiteral("KV_DB_CHILD_FILE=") + file.path()},
                       &output),
              0)
        << output.toStdString();
    ASSERT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();

    auto database = file.connect();
    db::Transaction transaction(database.get());
    db::Query query;
    query.setTransaction(&transaction);
    query.setSql("SELECT ID FROM T ORDER BY ID");
    query.open();
    // One row means that the committed insert survived and the open one was undone.
    ASSERT_EQ(query.recordCount(), 1);
    EXPECT_EQ(query.field(0).asInteger(), 1);
}

} // namespace
