// The cadastral-blocks module against a real in-process database.
#include "data/ukvModuleCadastralBlocks.h"
#include "kit/db/Error.h"
#include "kit/forms/core/Errors.h"
#include "kit/gis/Layer.h"
#include "map/uKvAdditionalEntities.h"
#include "tests/data/DataFixture.h"
#include <gtest/gtest.h>
#include <tuple>

namespace {

using datatest::DataFixture;

constexpr gis::Colour kBlue = 0xFF0000;
const QString kCaption = QStringLiteral("Кадастровые кварталы");
const QString kLayer = QStringLiteral("CADASTRAL_BLOCKS");

// Corners run from (x, y) along x first. square(0, 0, 10, true) gives (0,0), (10,0), (10,10),
// (0,10) and (0,0) again: five points, against four when left open.
gis::Vector square(double x, double y, double side, bool closed)
{
    gis::Vector v{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    if (closed)
        v.append(x, y);
    return v;
}

// Builds the entity in memory only; nothing reaches the database until a test passes it to the
// module.
TEzCadastralBlockEntity block(const QString& name, const gis::Vector& outline, int id = 0)
{
    TEzCadastralBlockEntity b(outline);
    b.SetBlockName(name);
    b.setId(id);
    return b;
}

struct BlocksTest : ::testing::Test {
    // GoogleTest creates fixtures without arguments, which the default allows; a derived fixture
    // can pass a script for the database.
    explicit BlocksTest(const QString& script = QString()) : fixture(script) {}
    // A fatal failure in SetUp keeps the test body from running, so no test works on a database
    // that could not be prepared.
    void SetUp() override { ASSERT_TRUE(fixture.error().isEmpty()) << fixture.error().toStdString(); }

    int blockCount() { return fixture.value(QStringLiteral("SELECT COUNT(*) FROM CADASTRAL_BLOCKS")).toInt(); }
    int pointCount() { return fixture.value(QStringLiteral("SELECT COUNT(*) FROM CADASTRAL_BLOCK_POINTS")).toInt(); }
    // Writes the rows directly, past the module, so that loading and name checks can be given
    // outlines of any shape and chosen ids. Point ids count from 0 within each block, the
    // numbering that InsertBlock is expected to produce.
    void storeRaw(int id, const QString& name, const gis::Vector& points)
    {
        fixture.exec(QStringLiteral("INSERT INTO CADASTRAL_BLOCKS (ID, NAME) VALUES (:ID, :NAME)"), {id, name});
        for (int i = 0; i < points.count(); ++i)
            fixture.exec(QStringLiteral("INSERT INTO CADASTRAL_BLOCK_POINTS (ID, BLOCK_ID, X, Y) VALUES (:I, :B, :X, :Y)"),
                         {i, id, points[i].x, points[i].y});
    }

    // Declared before the module, so the database is ready when the module is built and is still
    // there when it is destroyed.
    DataFixture fixture;
    TKvCadastralBlocksModule blocks;
};

TEST_F(BlocksTest, InsertUpdateDelete)
{
    // The next value taken from the generator is then 7, the id that the rest of the test relies
    // on.
    fixture.exec(QStringLiteral("SET GENERATOR CADASTRAL_BLOCKS_GEN TO 6"));
    // Many decimals, so that rounding on the way into the database would show.
    const gis::Vector outline = square(1000.123456789, 2000.987654321, 50.5, true);
    TEzCadastralBlockEntity b = block(QStringLiteral("  12:01:07\t"), outline);
    blocks.InsertBlock(b);
    EXPECT_EQ(b.id(), 7);
    EXPECT_EQ(fixture.value(QStringLiteral("SELECT NAME FROM CADASTRAL_BLOCKS WHERE ID=7")), QVariant(QStringLiteral("12:01:07")));
    QList<QVariantList> points =
        fixture.rows(QStringLiteral("SELECT ID, X, Y FROM CADASTRAL_BLOCK_POINTS WHERE BLOCK_ID=7 ORDER BY ID"));
    ASSERT_EQ(points.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(points[i], (QVariantList{i, outline[i].x, outline[i].y}));

    b.SetBlockName(QStringLiteral(" 12:01:08 "));
    b.points() = square(0, 0, 10, true);
    // Puts (10, 5) between (10, 0) and (10, 10), making six points out of five. The update
    // therefore has to store an additional row as well as change the old ones.
    b.points().insert(2, {10, 5});
    blocks.UpdateBlock(b);
    EXPECT_EQ(fixture.value(QStringLiteral("SELECT NAME FROM CADASTRAL_BLOCKS WHERE ID=7")), QVariant(QStringLiteral("12:01:08")));
    points = fixture.rows(QStringLiteral("SELECT ID, X, Y FROM CADASTRAL_BLOCK_POINTS WHERE BLOCK_ID=7 ORDER BY ID"));
    ASSERT_EQ(points.size(), 6);
    EXPECT_EQ(points[2], (QVariantList{2, 10.0, 5.0}));

    blocks.DeleteBlock(b);
    EXPECT_EQ(blockCount(), 0);
    // The points must go together with their block; counting blocks alone would not reveal rows
    // left behind.
    EXPECT_EQ(pointCount(), 0);
}

TEST_F(BlocksTest, OnlyBlocksAreWritten)
{
    // A polygon has an outline too, but the write methods require the block type itself.
    gis::Polygon notABlock(square(0, 0, 1, true));
    const QString message = QStringLiteral("Bad entity type! TEzCadastralBlockEntity expected.");
    for (auto write : {&TKvCadastralBlocksModule::InsertBlock, &TKvCadastralBlocksModule::UpdateBlock}) {
        // Caught by hand rather than with EXPECT_THROW, because the message is compared as well.
        try {
            (blocks.*write)(notABlock);
            ADD_FAILURE() << "a polygon was written";
        } catch (const forms::Error& e) {
            EXPECT_EQ(e.message(), message);
        }
    }
    // The query below adds 0 to the generator, which reads its value without advancing it.
    EXPECT_EQ(blockCount(), 0);
    // No database work: the generator was not taken.
    EXPECT_EQ(fixture.value(QStringLiteral("SELECT GEN_ID(CADASTRAL_BLOCKS_GEN, 0) FROM RDB$DATABASE")).toLongLong(), 0);
}

TEST_F(BlocksTest, NameChecks)
{
    storeRaw(1, QStringLiteral("12:01:01"), square(0, 0, 1, true));
    storeRaw(2, QStringLiteral("АБВ"), square(5, 0, 1, true));
    // Thirty Cyrillic letters take more than thirty bytes in UTF-8, so the limit is shown to count
    // characters.
    const QString thirty(30, u'Ж');
    struct Case {
        QString name;
        // The id of the block being edited, whose own name does not count as taken; empty when the
        // block is new. That is why "АБВ" is refused with 1: it belongs to block 2.
        std::optional<int> except;
        bool valid;
    };
    // Blanks at both ends are removed before the length is checked: thirty letters with three
    // blanks around them pass, while thirty-one letters fail.
    const Case cases[] = {
        {QStringLiteral("12:01:02"), {}, true},
        {QString(), {}, false},
        {QStringLiteral(" \t\r\n"), {}, false},
        {thirty, {}, true},
        {QStringLiteral("  ") + thirty + QStringLiteral("\t"), {}, true},
        {thirty + u'Ж', {}, false},
        {QStringLiteral("12:01:01"), {}, false},
        {QStringLiteral(" 12:01:01 "), {}, false}, // checked as it would be stored
        {QStringLiteral("12:01:01"), 1, true},     // the edited block's own name
        {QStringLiteral(" 12:01:01\t"), 1, true},
        {QStringLiteral("АБВ"), 1, false},
        {QStringLiteral("абв"), {}, true},         // names are compared exactly
        {QStringLiteral("12:01:03 名"), {}, false}, // outside code page 1251: never storable
    };
    for (const Case& c : cases)
        EXPECT_EQ(blocks.IsNameValid(c.name, c.except), c.valid) << c.name.toStdString();
}

TEST_F(BlocksTest, InsertedNamePassesTheCheckOnlyForItself)
{
    TEzCadastralBlockEntity b = block(QStringLiteral(" 12:01:05 "), square(0, 0, 1, true));
    blocks.InsertBlock(b);
    EXPECT_FALSE(blocks.IsNameValid(QStringLiteral("12:01:05")));
    EXPECT_FALSE(blocks.IsNameValid(QStringLiteral(" 12:01:05 ")));
    // Passing the block's own id lets an edit keep its name, even when it is typed with blanks
    // again.
    EXPECT_TRUE(blocks.IsNameValid(QStringLiteral(" 12:01:05 "), b.id()));
}

using Progress = std::tuple<QString, int, int>;

TEST_F(BlocksTest, LoadLayerBuildsClosedBlueBlocksAndSkipsShortOutlines)
{
    // Stored in the order 3, 1, 2, so the expected order 1, 3 shows that the layer is filled by id
    // and not by insertion.
    storeRaw(3, QStringLiteral("12:01:03"), square(0, 0, 100, true));   // stored closed
    storeRaw(1, QStringLiteral("12:01:01"), square(200, 0, 100, false)); // stored open
    storeRaw(2, QStringLiteral("12:01:02"), gis::Vector{{0, 0}, {1, 1}}); // too short
    std::vector<Progress> progress;
    blocks.OnProgress = [&](const QString& name, int position, int max) { progress.emplace_back(name, position, max); };
    gis::MemoryLayer layer(kLayer);
    blocks.LoadLayer(layer);

    ASSERT_EQ(layer.liveCount(), 2);
    struct Expected {
        int id;
        QString name;
        gis::Vector outline;
    };
    // Block 1 was stored with four points and is expected with five: loading closes an open
    // outline. Block 3 was closed already and must not gain a sixth point.
    const Expected expected[] = {
        {1, QStringLiteral("12:01:01"), square(200, 0, 100, true)},
        {3, QStringLiteral("12:01:03"), square(0, 0, 100, true)},
    };
    for (int i = 0; i < 2; ++i) {
        // Layer records count from 1. The cast pointer below belongs to this object, so the object
        // has to live to the end of the pass.
        std::unique_ptr<gis::Entity> loaded = layer.loadEntity(i + 1);
        const auto* b = dynamic_cast<const TEzCadastralBlockEntity*>(loaded.get());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->id(), expected[i].id);
        EXPECT_EQ(b->GetBlockName(), expected[i].name);
        EXPECT_TRUE(b->points() == expected[i].outline) << i;
        EXPECT_EQ(b->pen().colour, kBlue);
        EXPECT_EQ(b->LabelFont().colour(), kBlue);
        EXPECT_EQ(b->LabelFont().height(), 25);
        const gis::Box label = b->Label().extent();
        // The label is centred on its block, at (50, 50) for block 3. The small tolerance allows
        // for floating-point error in placing the text.
        EXPECT_NEAR(label.centre().x, b->extent().centre().x, 1e-6);
        EXPECT_NEAR(label.centre().y, b->extent().centre().y, 1e-6);
    }
    // The opening reports carry the caption: 0 of 100 before the count is known, then 0 of 3. The
    // later ones carry the layer name and never go past 3, and the skipped short outline still
    // counts in that total.
    const std::vector<Progress> sequence = {{kCaption, 0, 100}, {kCaption, 0, 3}, {kLayer, 2, 3}, {kLayer, 3, 3}, {kLayer, 3, 3}};
    EXPECT_EQ(progress, sequence);
}

TEST_F(BlocksTest, LoadingNoBlocksReportsTheCountOnly)
{
    std::vector<Progress> progress;
    blocks.OnProgress = [&](const QString& name, int position, int max) { progress.emplace_back(name, position, max); };
    gis::MemoryLayer layer(kLayer);
    blocks.LoadLayer(layer);
    EXPECT_EQ(layer.recordCount(), 0);
    // The inner parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ(progress, (std::vector<Progress>{{kCaption, 0, 100}, {kCaption, 0, 0}}));
}

// The window writes a block first and changes its map layer only after the write returned.
struct RefusingBlocksTest : BlocksTest {
    // The scripts make the database itself refuse a point whose X is 666 and the deletion of a
    // block, so the failures come from real statements.
    RefusingBlocksTest()
        : BlocksTest(datatest::refuseInsertScript("CADASTRAL_BLOCK_POINTS", "X", "666")
                     + datatest::refuseDeleteScript("CADASTRAL_BLOCKS"))
    {
    }
    gis::MemoryLayer layer{kLayer};
};

TEST_F(RefusingBlocksTest, AFailedWriteReachesTheCallerAndChangesNothing)
{
    gis::Vector refused = square(0, 0, 10, true);
    // The third corner is the bad one, so the failure comes with part of the outline already
    // acceptable, and a half-written block would show in the counts.
    refused.setX(2, 666);

    // An unusual id, so the check below can tell that a failed insert left it untouched.
    TEzCadastralBlockEntity fresh = block(QStringLiteral("12:01:09"), refused, -5);
    // Both calls stand in one block: the exception skips layer.add(), just as it would in a caller
    // that writes first.
    EXPECT_THROW({ blocks.InsertBlock(fresh); layer.add(fresh); }, db::Error);
    EXPECT_EQ(fresh.id(), -5);
    EXPECT_EQ(blockCount(), 0);
    EXPECT_EQ(pointCount(), 0);

    TEzCadastralBlockEntity stored = block(QStringLiteral("12:01:10"), square(0, 0, 10, true));
    blocks.InsertBlock(stored);
    const int record = layer.add(stored);
    // Edits go to a copy, so stored keeps the name and outline that the database should still
    // hold.
    TEzCadastralBlockEntity edited = stored;
    edited.SetBlockName(QStringLiteral("12:01:11"));
    edited.points() = refused;
    EXPECT_THROW({ blocks.UpdateBlock(edited); layer.replace(record, edited); }, db::Error);
    EXPECT_THROW({ blocks.DeleteBlock(stored); layer.remove(record); }, db::Error);

    EXPECT_EQ(fixture.value(QStringLiteral("SELECT NAME FROM CADASTRAL_BLOCKS WHERE ID=:ID"), {stored.id()}),
              QVariant(QStringLiteral("12:01:10")));
    // A maximum of 10 with five points means that the original outline is intact: neither the
    // refused 666 nor a partly replaced set of points remains.
    EXPECT_EQ(fixture.value(QStringLiteral("SELECT MAX(X) FROM CADASTRAL_BLOCK_POINTS")).toDouble(), 10.0);
    EXPECT_EQ(pointCount(), 5);
    // The layer still holds its one record under the old name, since both the replacement and the
    // removal were skipped.
    ASSERT_EQ(layer.liveCount(), 1);
    EXPECT_EQ(dynamic_cast<const TEzCadastralBlockEntity&>(*layer.loadEntity(record)).GetBlockName(),
              QStringLiteral("12:01:10"));
}

} // namespace
