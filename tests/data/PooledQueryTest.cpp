// Units of work on the second connection's pooled queries, against a real database.
#include "data/uKvLotRows.h"
#include "data/uKvPooledQuery.h"
#include "kit/db/Query.h"
#include "tests/data/DataFixture.h"
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using datatest::DataFixture;

struct PooledQueryTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(fixture.error().isEmpty()) << fixture.error().toStdString();
        fixture.exec(QStringLiteral("INSERT INTO LOTS (ID) VALUES (7)"));
        for (int id : {71, 72, 73})
            fixture.exec(QStringLiteral("INSERT INTO LOTS_CONTOURS (ID, LOT_ID, POSITIVE) VALUES (:ID, 7, 'Y')"), {id});
    }
    QList<QVariantList> contourIds()
    {
        return fixture.rows(QStringLiteral("SELECT ID FROM LOTS_CONTOURS WHERE LOT_ID=7 ORDER BY ID"));
    }

    DataFixture fixture;
};

TEST_F(PooledQueryTest, LeavingWithoutCommitRollsBackAndKeepsTheFirstFailure)
{
    try {
        TKvPooledQuery query;
        query->setSql(QStringLiteral("DELETE FROM LOTS_CONTOURS WHERE LOT_ID=7"));
        query->execSQL();
        throw std::runtime_error("the unit's own failure");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the unit's own failure");
    }
    EXPECT_EQ(contourIds().size(), 3);

    TKvPooledQuery query;
    query->setSql(QStringLiteral("DELETE FROM LOTS_CONTOURS WHERE ID=72"));
    query->execSQL();
    query.commit();
    EXPECT_EQ(contourIds(), (QList<QVariantList>{{71}, {73}}));
}

TEST_F(PooledQueryTest, ContourSignDeletedByTheContoursPlace)
{
    struct Case {
        int index;
        QList<QVariantList> left;
    };
    const Case cases[] = {
        {0, {{72}, {73}}},
        {2, {{71}, {72}}},
        {3, {{71}, {72}, {73}}},   // no such contour: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        fixture.exec(QStringLiteral("DELETE FROM LOTS_CONTOURS"));
        for (int id : {71, 72, 73})
            fixture.exec(QStringLiteral("INSERT INTO LOTS_CONTOURS (ID, LOT_ID, POSITIVE) VALUES (:ID, 7, 'Y')"), {id});
        KvDeleteContourSign(7, c.index);
        EXPECT_EQ(contourIds(), c.left);
    }
}

TEST_F(PooledQueryTest, LotSummaryOnlyForAStoredRow)
{
    fixture.exec(QStringLiteral("INSERT INTO LOTS_SEMANTIC (LOT_ID, ADDRESS, EXECUTOR, LOT_NUMBER) "
                                "VALUES (7, 'ул. Садовая, 3', 'Иванов И. И.', '15')"));
    const std::optional<TKvLotSummary> lot = KvReadLotSummary(7);
    ASSERT_TRUE(lot);
    EXPECT_EQ(lot->Address, QStringLiteral("ул. Садовая, 3"));
    EXPECT_EQ(lot->Executor, QStringLiteral("Иванов И. И."));
    EXPECT_EQ(lot->Number, QStringLiteral("15"));
    EXPECT_FALSE(KvReadLotSummary(8));
    EXPECT_FALSE(KvReadStreetRow(12345));
}

} // namespace
