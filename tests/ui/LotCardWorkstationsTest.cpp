// Two workstations on one database through the project's test server: B has a lot open in its
// lot card while A, with a connection of its own and the program's own geometry storage,
// deletes the lot or holds its row. B's card never takes as stored what it did not store,
// tells the operator why in words and stays open with its edits; A never waits without end.
#include "data/uKvDbErrors.h"
#include "data/uKvIB.h"
#include "kit/db/Database.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "kit/forms/widgets/DataControls.h"
#include "tests/support/RemoteServer.h"
#include "tests/ui/LotCardFixture.h"
#include "ui/uKvLotInfoView.h"
#include "ui/uKvLotOwner.h"
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace lotcardtest;

constexpr int kLot = 7;
const QString kLots = QStringLiteral("LOTS");

// Workstation A: its own connection through the server and its own geometry storage.
struct OtherWorkstation {
    explicit OtherWorkstation(const QString& path) : database(testsupport::serverDatabase(path))
    {
        database->connect();
        storage.SetDatabase(database.get());
    }
    void deleteLot()
    {
        gis::Polygon lot(polygon({rect(0, 0, 20, 25)}));
        lot.setId(kLot);
        storage.DeleteEntity(kLots, lot);
    }
    // A transaction of A's that has run the statement and is not yet ended.
    std::unique_ptr<db::Transaction> run(const QString& sql)
    {
        auto transaction = std::make_unique<db::Transaction>(database.get());
        transaction->start();
        db::Query query;
        query.setTransaction(transaction.get());
        query.setSql(sql);
        query.execSQL();
        return transaction;
    }
    std::unique_ptr<db::Database> database;
    TKvIBStorage storage;
};

class LotCardWorkstations : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::serverAnswers())
            GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (scripts/firebird-server.sh start)";
        ASSERT_TRUE(f.error().isEmpty()) << f.error().toStdString();
        addLot();
        a = std::make_unique<OtherWorkstation>(f.database.filePath());
    }

    // The lot with one contour and its sign row; no semantic row yet.
    void addLot()
    {
        record = f.addLot(kLot, polygon({rect(0, 0, 20, 25)}));
        f.addContourRow(kLot, 1, QStringLiteral("Y"));
    }

    int count(const char* table)
    {
        return f.database.value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE LOT_ID=:L").arg(QLatin1String(table)),
                                {kLot})
            .toInt();
    }

    CardFixture f{datatest::DataFixture::ThroughServer{}};
    std::unique_ptr<OtherWorkstation> a;
    int record = 0;
};

struct DeletedCase {
    const char* name;
    bool storedRow; // the lot has its semantic row before the card opens
    const char* told;
};

TEST_F(LotCardWorkstations, ALotDeletedElsewhereIsNotTakenAsSaved)
{
    const DeletedCase cases[] = {
        {"the card's update of the lot's row", true,
         "Запись удалена на другом рабочем месте. Изменения не сохранены.\rОбновите данные."},
        {"the card's insert of the lot's first row", false,
         "Связанная запись не найдена: возможно, её удалили на другом рабочем месте (таблица LOTS_SEMANTIC). "
         "Изменения не сохранены."},
    };
    for (const DeletedCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.storedRow)
            f.addSemantic(kLot, QStringLiteral("Старая, 1"));
        bool stayedOpen = false;
        QString typed;
        const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
            typeInto(card.dbeAddress, QStringLiteral("Новая, 2"));
            a->deleteLot();
            QTest::mouseClick(card.btnOk, Qt::LeftButton);
            stayedOpen = card.isVisible();
            typed = card.dbeAddress->text();
            QTest::mouseClick(card.btnCancel, Qt::LeftButton);
        });
        ASSERT_FALSE(run.error) << run.error->toStdString();
        EXPECT_FALSE(run.result);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(typed, QStringLiteral("Новая, 2"));
        ASSERT_EQ(f.failures.told.size(), 1u) << f.failures.texts.back().toStdString();
        EXPECT_EQ(f.failures.told[0], QString::fromUtf8(c.told)) << f.failures.texts[0].toStdString();
        EXPECT_EQ(f.database.value(QStringLiteral("SELECT COUNT(*) FROM LOTS")).toInt(), 0);
        EXPECT_EQ(count("LOTS_SEMANTIC"), 0);
        f.failures.texts.clear();
        f.failures.told.clear();
        // The lot back for the next case.
        addLot();
    }
}

TEST_F(LotCardWorkstations, ARowHeldElsewhereIsToldAndTheSameCardStoresItLater)
{
    f.addSemantic(kLot, QStringLiteral("Старая, 1"));
    // A's card is storing the lot's row and has not committed yet.
    const std::unique_ptr<db::Transaction> holder =
        a->run(QStringLiteral("UPDATE LOTS_SEMANTIC SET EXECUTOR='А' WHERE LOT_ID=%1").arg(kLot));

    bool stayedOpen = false;
    std::vector<QString> toldWhileHeld;
    const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
        typeInto(card.dbeAddress, QStringLiteral("Новая, 2"));
        QTest::mouseClick(card.btnOk, Qt::LeftButton);
        stayedOpen = card.isVisible();
        toldWhileHeld = f.failures.told;
        // A is done; the same card, pressed again, stores its edit.
        holder->rollback();
        QTest::mouseClick(card.btnOk, Qt::LeftButton);
    });
    ASSERT_FALSE(run.error) << run.error->toStdString();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(toldWhileHeld.size(), 1u);
    EXPECT_EQ(toldWhileHeld[0],
              QStringLiteral("Данные редактируются на другом рабочем месте. Изменения не сохранены.\rПовторите попытку позже."))
        << f.failures.texts[0].toStdString();
    EXPECT_TRUE(run.result);
    EXPECT_EQ(f.failures.told.size(), 1u);
    EXPECT_EQ(f.database.value(QStringLiteral("SELECT ADDRESS FROM LOTS_SEMANTIC WHERE LOT_ID=:L"), {kLot}).toString(),
              QStringLiteral("Новая, 2"));
}

// A stores its edit of the lot's row while B's card, opened before, holds the older copy: B's
// save is refused in words, A's edit stays; the card opened again stores B's edit over it.
TEST_F(LotCardWorkstations, AnOlderCopyOfTheLotsRowDoesNotOverwriteAnEditStoredElsewhere)
{
    f.addSemantic(kLot, QStringLiteral("Старая, 1"));
    const QString executor = QStringLiteral("SELECT EXECUTOR FROM LOTS_SEMANTIC WHERE LOT_ID=:L");
    const QString address = QStringLiteral("SELECT ADDRESS FROM LOTS_SEMANTIC WHERE LOT_ID=:L");
    // Every column filled, texts and blobs, a number with no short decimal form: a card that
    // meets no edit elsewhere stores its own.
    f.database.exec(QStringLiteral("UPDATE LOTS_SEMANTIC SET LOT_NUMBER='12/4', REGION_ID=3, REGION_NAME='Центральный', "
                                   "AREA=:A, EXECUTOR='Иванов', NOMENCLATURE='Б-XII-7', DOCS='Постановление № 12', "
                                   "NEIGHBOURS='Соседи', PZ='ПЗ', INFO='Сведения', KADASTR_PLAN_NUMBER='1', "
                                   "LOT_KADASTR_NUMBER='2', TARGET='Для жилья', CUSTOMER='Заказчик' WHERE LOT_ID=:L"),
                    {1.0 / 3.0, kLot});
    const CardRun unchanged = f.runCard(record, [&](TKvLotInfoForm& card) {
        typeInto(card.dbeAddress, QStringLiteral("Старая, 3"));
        QTest::mouseClick(card.btnOk, Qt::LeftButton);
    });
    ASSERT_FALSE(unchanged.error) << unchanged.error->toStdString();
    EXPECT_TRUE(unchanged.result);
    EXPECT_TRUE(f.failures.told.empty());
    EXPECT_EQ(f.database.value(address, {kLot}).toString(), QStringLiteral("Старая, 3"));

    bool stayedOpen = false;
    const CardRun refused = f.runCard(record, [&](TKvLotInfoForm& card) {
        typeInto(card.dbeAddress, QStringLiteral("Новая, 2"));
        a->run(QStringLiteral("UPDATE LOTS_SEMANTIC SET EXECUTOR='Петров' WHERE LOT_ID=%1").arg(kLot))->commit();
        QTest::mouseClick(card.btnOk, Qt::LeftButton);
        stayedOpen = card.isVisible();
        QTest::mouseClick(card.btnCancel, Qt::LeftButton);
    });
    ASSERT_FALSE(refused.error) << refused.error->toStdString();
    EXPECT_FALSE(refused.result);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(f.failures.told.size(), 1u);
    EXPECT_EQ(f.failures.told[0], QStringLiteral("Данные участка изменены на другом рабочем месте. Изменения не сохранены.\r"
                                                 "Закройте карточку и откройте её снова."));
    EXPECT_EQ(f.database.value(executor, {kLot}).toString(), QStringLiteral("Петров"));
    EXPECT_EQ(f.database.value(address, {kLot}).toString(), QStringLiteral("Старая, 3"));

    const CardRun stored = f.runCard(record, [&](TKvLotInfoForm& card) {
        typeInto(card.dbeAddress, QStringLiteral("Новая, 2"));
        QTest::mouseClick(card.btnOk, Qt::LeftButton);
    });
    ASSERT_FALSE(stored.error) << stored.error->toStdString();
    EXPECT_TRUE(stored.result);
    EXPECT_EQ(f.failures.told.size(), 1u);
    EXPECT_EQ(f.database.value(executor, {kLot}).toString(), QStringLiteral("Петров"));
    EXPECT_EQ(f.database.value(address, {kLot}).toString(), QStringLiteral("Новая, 2"));
}

TEST_F(LotCardWorkstations, ADeleteMeetingAnOwnerNotYetStoredGivesUpAndTheCardStoresIt)
{
    f.screen.onOwner = [](TKvLotOwnerForm& dialog) {
        typeInto(dialog.dbeName, QStringLiteral("Иванов"));
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        return dialog.result();
    };
    QString refusal;
    const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
        typeInto(card.dbeAddress, QStringLiteral("Лесная, 3"));
        // The owner is posted in B's card transaction, which stays open with the card.
        QTest::mouseClick(card.btnOwnerAdd, Qt::LeftButton);
        try {
            a->deleteLot();
        } catch (const std::exception& error) {
            refusal = KvKnownErrorMessage(error);
        }
        QTest::mouseClick(card.btnOk, Qt::LeftButton);
    });
    ASSERT_FALSE(run.error) << run.error->toStdString();
    EXPECT_EQ(refusal, QStringLiteral("Участок редактируется на другом рабочем месте. Изменения не сохранены.\r"
                                      "Повторите попытку позже."));
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(f.failures.texts.empty()) << f.failures.texts.front().toStdString();
    EXPECT_EQ(f.database.value(QStringLiteral("SELECT COUNT(*) FROM LOTS")).toInt(), 1);
    EXPECT_EQ(f.database.value(QStringLiteral("SELECT NAME FROM LOTS_OWNERS WHERE LOT_ID=:L"), {kLot}).toString(),
              QStringLiteral("Иванов"));
    EXPECT_EQ(count("LOTS_SEMANTIC"), 1);
}

} // namespace
