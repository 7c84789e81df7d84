// The lots module against a real in-process database over both connections.
#include "data/uKvIB.h"
#include "data/uKvModuleLots.h"
#include "kit/db/Transaction.h"
#include "tests/data/DataFixture.h"
#include <QLocale>
#include <gtest/gtest.h>

namespace {

using datatest::DataFixture;

// The database fixture is declared before the module, so the module is destroyed while the
// database still exists.
struct LotsModuleTest : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(fixture.error().isEmpty()) << fixture.error().toStdString(); }

    void addLot(int id) { fixture.exec(QStringLiteral("INSERT INTO LOTS (ID) VALUES (:ID)"), {id}); }

    DataFixture fixture;
    TKvLotsModule lots;
};

TEST_F(LotsModuleTest, OneStorageMadeOnFirstRequest)
{
    // Repeated calls return the same object, whose parent is the module. The global KvLotsModule
    // points to the module under test.
    TKvIBStorage& first = lots.GetStorage();
    EXPECT_EQ(&lots.GetStorage(), &first);
    EXPECT_EQ(first.parent(), &lots);
    EXPECT_EQ(KvLotsModule, &lots);
}

TEST_F(LotsModuleTest, AddContourAddsAPositiveRowOnlyForAStoredLot)
{
    addLot(10);
    // Fixing the generator makes the ids predictable: the next two values are 101 and 102.
    fixture.exec(QStringLiteral("SET GENERATOR LOTS_CONTOURS_GEN TO 100"));
    lots.AddContour(11); // no LOTS row: nothing, and no failure
    lots.AddContour(10);
    lots.AddContour(10);
    const QList<QVariantList> rows =
        fixture.rows(QStringLiteral("SELECT LOT_ID, ID, POSITIVE FROM LOTS_CONTOURS ORDER BY ID"));
    // Two rows, not three: the call for lot 11 added none, and the second call for lot 10 added a
    // row instead of changing the first.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QVariantList{10, 101, QStringLiteral("Y")}));
    EXPECT_EQ(rows[1], (QVariantList{10, 102, QStringLiteral("Y")}));
}

TEST_F(LotsModuleTest, HintIsFiveLinesOrEmpty)
{
    addLot(1);
    addLot(2);
    addLot(3);
    fixture.exec(QStringLiteral("INSERT INTO LOTS_SEMANTIC (LOT_ID, ADDRESS, NOMENCLATURE, AREA, EXECUTOR, "
                                "KADASTR_PLAN_NUMBER) VALUES (1, 'ул. Ленина, 5', 'Б-XII-3, Б-XII-4', 1500.25, "
                                "'Петров П. П.', '12:01:02')"));
    fixture.exec(QStringLiteral("INSERT INTO LOTS_SEMANTIC (LOT_ID, ADDRESS) VALUES (2, 'пер. Тихий, 1')"));
    // The hint uses the system's decimal separator and no thousands separator, so the expected
    // text is built the same way to hold under any locale.
    const QString area = QStringLiteral("1500") + QLocale::system().decimalPoint() + QStringLiteral("25");
    struct Case {
        int lot;
        QString hint;
    };
    // Lines are joined by a carriage return. Lot 2 has NULL columns, which become empty text while
    // the captions and all four separators stay. Lot 3 has no LOTS_SEMANTIC row and lot 4 does not
    // exist; both give an empty hint.
    const Case cases[] = {
        {1, QStringLiteral("ул. Ленина, 5\rПлощадь: ") + area
                + QStringLiteral(" кв.м.\rБ-XII-3, Б-XII-4\rГеодезист: Петров П. П.\rКадастровый план №: 12:01:02")},
        {2, QStringLiteral("пер. Тихий, 1\rПлощадь:  кв.м.\r\rГеодезист: \rКадастровый план №: ")},
        {3, QString()},
        {4, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lots.LotHint(c.lot), c.hint) << c.lot;
}

TEST_F(LotsModuleTest, HintsShareOneReadTransactionAndSeeLaterCommits)
{
    addLot(1);
    // This empty result must not be remembered: once a row is committed below, the same lot has a
    // hint.
    EXPECT_EQ(lots.LotHint(1), QString());
    for (int i = 0; i < 30; ++i)
        lots.LotHint(1);
    // Thirty-one calls made one request on the first connection, and the second was not used.
    EXPECT_EQ(fixture.requests(1), 1);
    EXPECT_EQ(fixture.requests(2), 0);
    fixture.exec(QStringLiteral("INSERT INTO LOTS_SEMANTIC (LOT_ID, ADDRESS) VALUES (1, 'Новая, 2')"));
    EXPECT_TRUE(lots.LotHint(1).startsWith(QStringLiteral("Новая, 2\r")));
    EXPECT_EQ(fixture.requests(1), 1);
}

// Both reads give the same values: LotValue on a pool transaction of its own, ReadLotValue on
// the shared read transaction (taken once, and seeing later commits).
TEST_F(LotsModuleTest, LotValueIsTheColumnOrNull)
{
    addLot(1);
    addLot(2);
    fixture.exec(QStringLiteral("INSERT INTO LOTS_SEMANTIC (LOT_ID, ADDRESS, AREA, LOT_DATE) VALUES (1, 'Садовая, 7', 600.5, "
                                "'2008-03-14')"));
    fixture.exec(QStringLiteral("INSERT INTO LOTS_SEMANTIC (LOT_ID) VALUES (2)"));
    using Read = forms::Variant (TKvLotsModule::*)(int, const QString&);
    for (Read read : {&TKvLotsModule::LotValue, &TKvLotsModule::ReadLotValue}) {
        SCOPED_TRACE(read == &TKvLotsModule::LotValue ? "LotValue" : "ReadLotValue");
        EXPECT_EQ((lots.*read)(1, QStringLiteral("ADDRESS")), forms::Variant(QStringLiteral("Садовая, 7")));
        EXPECT_EQ((lots.*read)(1, QStringLiteral("AREA")), forms::Variant(600.5));
        EXPECT_EQ((lots.*read)(1, QStringLiteral("LOT_DATE")), forms::Variant(QDate(2008, 3, 14)));
        EXPECT_TRUE((lots.*read)(2, QStringLiteral("ADDRESS")).isNull());
        EXPECT_TRUE((lots.*read)(3, QStringLiteral("ADDRESS")).isNull());
        EXPECT_THROW((lots.*read)(1, QStringLiteral("ADDRESS FROM LOTS_OWNERS --")), std::invalid_argument);
    }
    const int shared = fixture.requests(1);
    fixture.exec(QStringLiteral("UPDATE LOTS_SEMANTIC SET ADDRESS='Садовая, 9' WHERE LOT_ID=1"));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(lots.ReadLotValue(1, QStringLiteral("ADDRESS")), forms::Variant(QStringLiteral("Садовая, 9")));
    EXPECT_EQ(fixture.requests(1), shared);
}

TEST_F(LotsModuleTest, EditLotShowsTheCardThroughTheWindowHook)
{
    // With no hook set there is no card to show, so the result is false.
    EXPECT_FALSE(lots.EditLot(3));
    std::vector<int> shown;
    db::Transaction* given = nullptr;
    lots.SetLotCardHook([&](int recNo, db::Transaction& transaction) {
        shown.push_back(recNo);
        given = &transaction;
        // EditLot passes this result on, so lot 7 gives true and lot 8 gives false.
        return recNo == 7;
    });
    EXPECT_TRUE(lots.EditLot(7));
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->database(), &fixture.semantic().Database());
    // Checked after EditLot has returned: the transaction belongs to the semantic database and is
    // not left running.
    EXPECT_FALSE(given->inTransaction());
    EXPECT_FALSE(lots.EditLot(8));
    EXPECT_EQ(shown, (std::vector<int>{7, 8}));
}

} // namespace
