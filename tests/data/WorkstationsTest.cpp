// Two workstations on one database through the project's test server: each has its own
// connection and the program's own storage and blocks module. What one stores, deletes or
// holds locked must not silently undo or swallow the other's work.
#include "data/uIBXUtils.h"
#include "data/uKvDbErrors.h"
#include "data/uKvIB.h"
#include "data/ukvModuleCadastralBlocks.h"
#include "kit/db/Error.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "kit/gis/Layer.h"
#include "kit/gis/PolyEntities.h"
#include "map/uKvAdditionalEntities.h"
#include "tests/support/RemoteServer.h"
#include "tests/support/TestDatabase.h"
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

const QString kLots = QStringLiteral("LOTS");

gis::Vector square(double x, double y, double side)
{
    gis::Vector v;
    v.append(x, y);
    v.append(x + side, y);
    v.append(x + side, y + side);
    v.append(x, y + side);
    return v;
}

// One workstation: its own connection through the server and its own modules on it.
struct Workstation {
    explicit Workstation(const QString& path) : database(testsupport::serverDatabase(path))
    {
        database->connect();
        storage.SetDatabase(database.get());
        blocks.SetDatabase(database.get());
    }
    // The lot as this workstation's map holds it after loading the lots layer.
    std::unique_ptr<gis::Polygon> loadedLot(int id)
    {
        layer = std::make_unique<gis::MemoryLayer>(kLots);
        storage.LoadLayer(kLots, *layer);
        const int n = layer->findById(id);
        std::unique_ptr<gis::Entity> entity = n > 0 ? layer->loadEntity(n) : nullptr;
        return std::unique_ptr<gis::Polygon>(dynamic_cast<gis::Polygon*>(entity.release()));
    }
    // The first column of the first row, read in a transaction of its own.
    qint64 scalar(const QString& sql)
    {
        db::Transaction transaction(database.get());
        db::Query query;
        query.setTransaction(&transaction);
        query.setSql(sql);
        query.open();
        const qint64 value = query.isEmpty() ? -1 : query.field(0).asInt64();
        query.close();
        transaction.commit();
        return value;
    }

    // The block as this workstation's map holds it after loading the blocks layer.
    std::unique_ptr<TEzCadastralBlockEntity> loadedBlock(int id)
    {
        blockLayer = std::make_unique<gis::MemoryLayer>(QStringLiteral("CADASTRAL_BLOCKS"));
        blocks.LoadLayer(*blockLayer);
        const int n = blockLayer->findById(id);
        std::unique_ptr<gis::Entity> entity = n > 0 ? blockLayer->loadEntity(n) : nullptr;
        return std::unique_ptr<TEzCadastralBlockEntity>(dynamic_cast<TEzCadastralBlockEntity*>(entity.release()));
    }

    std::unique_ptr<db::Database> database;
    TKvIBStorage storage;
    TKvCadastralBlocksModule blocks;
    std::unique_ptr<gis::MemoryLayer> blockLayer;
    std::unique_ptr<gis::MemoryLayer> layer;
};

class WorkstationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::serverAnswers())
            GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (scripts/firebird-server.sh start)";
        ASSERT_TRUE(m_file.isValid()) << m_file.error().toStdString();
        testsupport::openToServer(m_file);
        a = std::make_unique<Workstation>(m_file.path());
        b = std::make_unique<Workstation>(m_file.path());
        // A lot of one contour, stored by A; both workstations then load the lots layer.
        gis::Polygon lot(square(0, 0, 10));
        a->storage.SaveEntity(kLots, lot);
        lotId = lot.id();
        ASSERT_GT(lotId, 0);
    }

    // The stored lot's points and parts as a fresh read sees them.
    quint64 storedChecksum()
    {
        TKvIBStorage reader;
        reader.SetDatabase(a->database.get());
        std::unique_ptr<gis::Polygon> stored = reader.LoadEntity(kLots, lotId);
        return stored ? TKvIBStorage::GeometryChecksum(stored->points(), stored->parts()) : 0;
    }

    // The text of the operator's message the call fails with; empty when it passes.
    template <class Call>
    static QString refusal(Call call)
    {
        try {
            call();
        } catch (const std::exception& error) {
            return KvKnownErrorMessage(error);
        }
        return QString();
    }

    testsupport::TestDatabase m_file;
    std::unique_ptr<Workstation> a, b;
    int lotId = 0;
};

TEST_F(WorkstationsTest, AnOlderCopyDoesNotOverwriteAContourAddedElsewhere)
{
    std::unique_ptr<gis::Polygon> onA = a->loadedLot(lotId);
    std::unique_ptr<gis::Polygon> onB = b->loadedLot(lotId);
    ASSERT_TRUE(onA && onB);

    // A adds a second contour and stores it.
    gis::Vector both = square(0, 0, 10);
    both.append(square(20, 0, 5));
    onA->setPoints(both);
    onA->setParts({0, 4});
    a->storage.SaveEntity(kLots, *onA);
    const quint64 afterA = storedChecksum();
    EXPECT_EQ(afterA, TKvIBStorage::GeometryChecksum(onA->points(), onA->parts()));

    // B, still holding the one-contour lot, moves a vertex and saves: refused, nothing written.
    gis::Vector moved = square(0, 0, 12);
    onB->setPoints(moved);
    const QString message = refusal([&] { b->storage.SaveEntity(kLots, *onB); });
    EXPECT_TRUE(message.contains(QStringLiteral("изменён на другом рабочем месте"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Обновите"))) << message.toStdString();
    EXPECT_EQ(storedChecksum(), afterA);
    EXPECT_EQ(onB->id(), lotId);

    // After refreshing, B's edit of the current lot is stored.
    std::unique_ptr<gis::Polygon> fresh = b->loadedLot(lotId);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->parts(), (gis::Parts{0, 4}));
    gis::Vector bothMoved = square(0, 0, 12);
    bothMoved.append(square(20, 0, 5));
    fresh->setPoints(bothMoved);
    EXPECT_NO_THROW(b->storage.SaveEntity(kLots, *fresh));
    // And A, whose copy is now older, is refused in turn.
    EXPECT_FALSE(refusal([&] { a->storage.SaveEntity(kLots, *onA); }).isEmpty());
}

TEST_F(WorkstationsTest, ALotDeletedElsewhereIsNotStoredAgainUnderANewId)
{
    std::unique_ptr<gis::Polygon> onB = b->loadedLot(lotId);
    ASSERT_TRUE(onB);
    std::unique_ptr<gis::Polygon> onA = a->loadedLot(lotId);
    a->storage.DeleteEntity(kLots, *onA);

    onB->setPoints(square(0, 0, 11));
    const QString message = refusal([&] { b->storage.SaveEntity(kLots, *onB); });
    EXPECT_TRUE(message.contains(QStringLiteral("удалён на другом рабочем месте"))) << message.toStdString();
    EXPECT_EQ(onB->id(), lotId);
    EXPECT_EQ(b->scalar(QStringLiteral("SELECT COUNT(*) FROM LOTS")), 0);
    EXPECT_EQ(b->scalar(QStringLiteral("SELECT COUNT(*) FROM LOTS_POINTS")), 0);

    // A new lot (an ID the storage never read) is still a new row.
    gis::Polygon fresh(square(50, 50, 5));
    EXPECT_NO_THROW(b->storage.SaveEntity(kLots, fresh));
    EXPECT_GT(fresh.id(), lotId);
}

TEST_F(WorkstationsTest, ALotHeldElsewhereGivesUpAfterTheLockTimeout)
{
    std::unique_ptr<gis::Polygon> onA = a->loadedLot(lotId);
    ASSERT_TRUE(onA);
    // B's lot card holds an owner of the lot, not yet committed; and in a second case B's
    // own geometry save is under way.
    const char* held[] = {"INSERT INTO LOTS_OWNERS (ID, LOT_ID, NAME) VALUES (1, %1, 'Иванов')",
                          "SELECT ID FROM LOTS WHERE ID=%1 WITH LOCK"};
    for (const char* sql : held) {
        db::Transaction holder(b->database.get());
        SetTransactionParams(holder, TKvIsolation::ReadCommitted, TKvAccess::ReadWrite, TKvLockWait::NoWait);
        holder.start();
        db::Query query;
        query.setTransaction(&holder);
        query.setSql(QString::fromUtf8(sql).arg(lotId));
        if (query.sql().first().startsWith(QLatin1String("SELECT")))
            query.open();
        else
            query.execSQL();

        QElapsedTimer timer;
        timer.start();
        const QString message = QString::fromUtf8(sql).startsWith(QLatin1String("INSERT"))
            ? refusal([&] { a->storage.DeleteEntity(kLots, *onA); })
            : refusal([&] { a->storage.SaveEntity(kLots, *onA); });
        const qint64 waited = timer.elapsed();
        EXPECT_TRUE(message.contains(QStringLiteral("редактируется на другом рабочем месте"))) << sql << ": "
                                                                                          << message.toStdString();
        // The wait is the lock timeout, not the time the other workstation keeps its lock.
        EXPECT_GE(waited, (KvLockTimeoutSeconds - 2) * 1000) << sql;
        EXPECT_LT(waited, (KvLockTimeoutSeconds + 5) * 1000) << sql;
        query.close();
        holder.rollback();
        EXPECT_EQ(a->scalar(QStringLiteral("SELECT COUNT(*) FROM LOTS")), 1) << sql;
        EXPECT_EQ(storedChecksum(), TKvIBStorage::GeometryChecksum(onA->points(), onA->parts())) << sql;
    }
}

TEST_F(WorkstationsTest, TwoBlocksOfOneNameAtOnceStoreOnlyOne)
{
    const QString name = QStringLiteral("12:01:0101");
    // Both workstations check the name before either stores its block.
    ASSERT_TRUE(a->blocks.IsNameValid(name));
    ASSERT_TRUE(b->blocks.IsNameValid(name));
    TEzCadastralBlockEntity first(square(0, 0, 100));
    first.SetBlockName(name);
    a->blocks.InsertBlock(first);
    TEzCadastralBlockEntity second(square(200, 0, 100));
    second.SetBlockName(QStringLiteral(" ") + name + QStringLiteral(" "));
    const QString message = refusal([&] { b->blocks.InsertBlock(second); });
    EXPECT_EQ(message, QStringLiteral("Имя квартала некорректно!\rПожалуйста, проверте его"));
    EXPECT_EQ(b->scalar(QStringLiteral("SELECT COUNT(*) FROM CADASTRAL_BLOCKS")), 1);
    EXPECT_EQ(b->scalar(QStringLiteral("SELECT COUNT(*) FROM CADASTRAL_BLOCK_POINTS")), 4);
    EXPECT_EQ(second.id(), 0);

    // Renaming a block to the other's name is refused the same way.
    TEzCadastralBlockEntity other(square(200, 0, 100));
    other.SetBlockName(QStringLiteral("12:01:0102"));
    b->blocks.InsertBlock(other);
    other.SetBlockName(name);
    EXPECT_EQ(refusal([&] { b->blocks.UpdateBlock(other); }), message);

    // A block deleted on A is not written again by B's update.
    a->blocks.DeleteBlock(other);
    other.SetBlockName(QStringLiteral("12:01:0103"));
    EXPECT_EQ(refusal([&] { b->blocks.UpdateBlock(other); }),
              QStringLiteral("Квартал удалён на другом рабочем месте. Изменения не сохранены.\rОбновите данные."));
    EXPECT_EQ(b->scalar(QStringLiteral("SELECT COUNT(*) FROM CADASTRAL_BLOCK_POINTS")), 4);
}

TEST_F(WorkstationsTest, AnOlderCopyOfABlockDoesNotUndoItsEditElsewhere)
{
    TEzCadastralBlockEntity stored(square(0, 0, 100));
    stored.SetBlockName(QStringLiteral("12:01:0101"));
    a->blocks.InsertBlock(stored);
    const QString points = QStringLiteral("SELECT SUM(X) FROM CADASTRAL_BLOCK_POINTS");
    const QString name = QStringLiteral("SELECT NAME FROM CADASTRAL_BLOCKS");

    struct Case {
        const char* name;
        void (*onA)(TEzCadastralBlockEntity&); // A's edit, stored first
        void (*onB)(TEzCadastralBlockEntity&); // B's edit of its older copy
    };
    const Case cases[] = {
        {"A moves the outline, B renames",
         [](TEzCadastralBlockEntity& block) { block.setPoints(square(10, 0, 100)); },
         [](TEzCadastralBlockEntity& block) { block.SetBlockName(QStringLiteral("12:01:0199")); }},
        {"A renames, B moves the outline",
         [](TEzCadastralBlockEntity& block) { block.SetBlockName(QStringLiteral("12:01:0102")); },
         [](TEzCadastralBlockEntity& block) { block.setPoints(square(50, 0, 100)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TEzCadastralBlockEntity> onA = a->loadedBlock(stored.id());
        std::unique_ptr<TEzCadastralBlockEntity> onB = b->loadedBlock(stored.id());
        ASSERT_TRUE(onA && onB);
        c.onA(*onA);
        a->blocks.UpdateBlock(*onA);
        const qint64 pointsAfterA = a->scalar(points);
        const QString nameAfterA = onA->GetBlockName();

        c.onB(*onB);
        EXPECT_EQ(refusal([&] { b->blocks.UpdateBlock(*onB); }),
                  QStringLiteral("Квартал изменён на другом рабочем месте. Изменения не сохранены.\r"
                                 "Перезапустите программу, чтобы загрузить его изменения."));
        EXPECT_EQ(b->scalar(points), pointsAfterA);
        EXPECT_EQ(b->scalar(QStringLiteral("SELECT COUNT(*) FROM CADASTRAL_BLOCKS WHERE NAME='%1'").arg(nameAfterA)), 1);

        // Loaded again, B's edit is stored; then A's copy is the older one.
        std::unique_ptr<TEzCadastralBlockEntity> fresh = b->loadedBlock(stored.id());
        ASSERT_TRUE(fresh);
        EXPECT_EQ(fresh->GetBlockName(), nameAfterA);
        c.onB(*fresh);
        EXPECT_NO_THROW(b->blocks.UpdateBlock(*fresh));
        EXPECT_FALSE(refusal([&] { a->blocks.UpdateBlock(*onA); }).isEmpty());
        // Its own edits one after another are no conflict for B.
        fresh->SetBlockName(QStringLiteral("12:01:0103"));
        EXPECT_NO_THROW(b->blocks.UpdateBlock(*fresh));
    }
}

} // namespace
