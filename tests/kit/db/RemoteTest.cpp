// The network path: a database attached through a real server on 127.0.0.1:3050
// (scripts/firebird-server.sh start). Skipped when no server answers.
#include "kit/db/Error.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "tests/support/RemoteServer.h"
#include "tests/support/TestDatabase.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

using testsupport::TestDatabase;

using testsupport::serverAnswers;
using testsupport::serverPassword;

class RemoteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!serverAnswers())
            GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (scripts/firebird-server.sh start)";
        ASSERT_TRUE(m_file.isValid()) << m_file.error().toStdString();
        testsupport::openToServer(m_file);
    }

    // Returns a database that is set up but not attached. Each test connects by itself, so it can
    // change an option first or catch the failure. The host in front of the path in the name asks
    // for a server.
    std::unique_ptr<db::Database> remote(const QString& name, const QString& password)
    {
        auto database = std::make_unique<db::Database>();
        database->setDatabaseName(name);
        // The connection character set must cover the Cyrillic text and the № sign that the first
        // test writes and reads back.
        database->setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + password,
                             QStringLiteral("lc_ctype=WIN1251")});
        return database;
    }

    // gtest builds a new fixture for each test, so T starts empty and ID 1 is free.
    TestDatabase m_file{QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40));")};
};

TEST_F(RemoteTest, ServerNameAttachesOverTheNetwork)
{
    auto database = remote(QStringLiteral("127.0.0.1:") + m_file.path(), serverPassword());
    database->connect();
    // A successful connect alone would not show which way it went; the protocol reported for the
    // attachment does.
    EXPECT_EQ(testsupport::attachmentProtocol(*database), QStringLiteral("TCPv4"));

    // start() is not called: running the insert starts the transaction, and opening the second
    // query starts it again after the commit.
    db::Transaction transaction(database.get());
    transaction.setParams({"read", "write", "read_committed", "rec_version", "nowait"});
    db::Query insert;
    insert.setTransaction(&transaction);
    insert.setSql("INSERT INTO T (ID, NAME) VALUES (:ID, :NAME)");
    insert.paramByName("ID").setInt(1);
    // In WIN1251 the letters ё and Ё and the № sign lie outside the unbroken run from А to я, so a
    // conversion that handles only that run would fail here.
    insert.paramByName("NAME").setString(QStringLiteral("Улица ёЁ №1"));
    insert.execSQL();
    transaction.commit();

    db::Query read;
    read.setTransaction(&transaction);
    read.setSql("SELECT NAME FROM T WHERE ID=1");
    read.open();
    EXPECT_EQ(read.field(0).asString(), QStringLiteral("Улица ёЁ №1"));
}

TEST_F(RemoteTest, LocalhostGoesToTheServerWhenEmbeddedLocalhostIsOff)
{
    auto database = remote(QStringLiteral("localhost:") + m_file.path(), serverPassword());
    database->setEmbeddedLocalhost(false);
    database->connect();
    EXPECT_EQ(testsupport::attachmentProtocol(*database), QStringLiteral("TCPv4"));
}

TEST_F(RemoteTest, WrongPasswordCarriesTheServerText)
{
    auto database = remote(QStringLiteral("127.0.0.1:") + m_file.path(), serverPassword() + QStringLiteral("-wrong"));
    try {
        database->connect();
        // FAIL records the failure and returns, and by default throws nothing, so the catch below
        // cannot take it for the expected error.
        FAIL() << "attached with a wrong password";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("user name and password"))) << e.what();
        // A non-zero code shows that the engine's error number came along with its text.
        EXPECT_NE(e.gdsCode(), 0);
    }
    // The failed attempt must not leave the object looking connected.
    EXPECT_FALSE(database->isConnected());
}

} // namespace
