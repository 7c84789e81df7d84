#include "data/uIBXUtils.h"
#include "data/uKvModuleIBDB.h"
#include "data/uKvModuleSemantic.h"
#include "kit/db/Database.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "tests/support/TestDatabase.h"
#include <gtest/gtest.h>
#include <set>

namespace {

struct ParamsCase {
    int isolation, access, lock;
    QStringList words;
};

// Words are compared as an ordered list, access first, then isolation, then lock. In {3, 1, 0}
// "read" appears twice, once from the access and once from "read consistency". Codes outside the
// known values, as in {9, 9, 9}, add no words.
const ParamsCase kParamsCases[] = {
    {0, 1, 1, {"read", "write", "read_committed", "rec_version", "nowait"}},
    {0, 0, 1, {"read", "read_committed", "rec_version", "nowait"}},
    {3, 1, 0, {"read", "write", "read", "consistency", "wait"}},
    {1, 2, 2, {"write", "read_committed", "no_rec_version"}},
    {2, 3, 0, {"concurrency", "wait"}},
    {9, 9, 9, {}},
};

void connectTo(db::Database& database, const testsupport::TestDatabase& file)
{
    database.setDatabaseName(file.path());
    database.params() = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password="),
                                    QStringLiteral("lc_ctype=WIN1251")};
    database.connect();
}

} // namespace

TEST(SetTransactionParams, WordsInAccessIsolationLockOrder)
{
    for (const ParamsCase& c : kParamsCases) {
        db::Transaction transaction;
        transaction.setParams({QStringLiteral("stale")});
        SetTransactionParams(transaction, static_cast<TKvIsolation>(c.isolation), static_cast<TKvAccess>(c.access),
                             static_cast<TKvLockWait>(c.lock));
        EXPECT_EQ(transaction.params(), c.words) << c.isolation << c.access << c.lock;
    }
}

TEST(SetWriteTransactionParams, WaitsALimitedTime)
{
    db::Transaction transaction;
    SetWriteTransactionParams(transaction);
    EXPECT_EQ(transaction.params(), (QStringList{"read", "write", "read_committed", "rec_version", "wait",
                                                 QStringLiteral("lock_timeout=%1").arg(KvLockTimeoutSeconds)}));
}

TEST(TransactionPool, HandsOutPreparedThenGrowsWithLimitedWait)
{
    testsupport::TestDatabase file;
    ASSERT_TRUE(file.isValid()) << file.error().toStdString();
    TKvSemanticModule semantic;
    connectTo(semantic.Database(), file);

    std::vector<db::Transaction*> handed;
    for (int i = 0; i < 21; ++i)
        handed.push_back(semantic.GetTransaction());
    EXPECT_EQ(std::set<db::Transaction*>(handed.begin(), handed.end()).size(), 21u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(handed[i]->params().size(), 5) << i;
    // Beyond the prepared ones: a writing transaction that never waits without end.
    EXPECT_TRUE(handed[20]->params().contains(QStringLiteral("lock_timeout=%1").arg(KvLockTimeoutSeconds)));
    EXPECT_FALSE(handed[0]->inTransaction());
    EXPECT_EQ(semantic.Pool().Count(), 21);
}

TEST(TransactionPool, NewQueryRunsOnAStartedPoolTransaction)
{
    testsupport::TestDatabase file;
    ASSERT_TRUE(file.isValid()) << file.error().toStdString();
    TKvSemanticModule semantic;
    connectTo(semantic.Database(), file);

    std::set<db::Transaction*> transactions;
    for (int i = 0; i < 25; ++i) {
        std::unique_ptr<db::Query> query = semantic.NewQuery();
        ASSERT_NE(query->transaction(), nullptr);
        EXPECT_TRUE(query->transaction()->inTransaction());
        transactions.insert(query->transaction());
        query->setSql(QStringLiteral("SELECT COUNT(*) FROM LOTS"));
        query->open();
        EXPECT_EQ(query->field(0).asInteger(), 0);
        // A commit does not free the transaction for the next round: 25 rounds give 25 different
        // ones.
        query->transaction()->commit();
    }
    EXPECT_EQ(transactions.size(), 25u);
}

TEST(MainConnection, StandingTransactionIsReadCommittedNowait)
{
    testsupport::TestDatabase file;
    ASSERT_TRUE(file.isValid()) << file.error().toStdString();
    TKvIBDBModule module;
    // Read before the connection is made, so the words must come from the module's construction.
    EXPECT_EQ(module.Transaction().params(),
              (QStringList{"read_committed", "rec_version", "nowait"}));
    connectTo(module.Database(), file);
    module.Transaction().start();
    EXPECT_TRUE(module.Transaction().inTransaction());
}
