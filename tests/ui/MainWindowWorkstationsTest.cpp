// Two workstations on one database through the project's test server: B is the main window,
// A another connection with the program's own geometry storage. B's older copy of a lot never
// undoes what A stored, a lot A deleted is never stored again, a lot A holds never freezes B;
// each refusal is told in words, writes nothing and leaves B's map as the database holds it.
#include "data/uIBXUtils.h"
#include "data/uKvDbErrors.h"
#include "kit/db/Database.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "map/uKvEzScene.h"
#include "map/uKvEzUtils.h"
#include "tests/support/RemoteServer.h"
#include "tests/ui/MainWindowEditingFixture.h"
#include <QElapsedTimer>

namespace mainwindowtest {
namespace {

const QString kLots = QStringLiteral("LOTS");
constexpr int kLotC = 3; // three contours at x = 300, 360, 420

// Workstation A: its own connection through the server and its own geometry storage.
struct OtherWorkstation {
    explicit OtherWorkstation(const QString& path) : database(testsupport::serverDatabase(path))
    {
        database->connect();
        storage.SetDatabase(database.get());
    }
    // A loads lot C and stores it with a fourth contour.
    void addContourToLotC()
    {
        std::unique_ptr<gis::Polygon> lot = storage.LoadEntity(kLots, kLotC);
        ASSERT_TRUE(lot);
        AddEntityPart(*lot, square(300, 100, 40));
        storage.SaveEntity(kLots, *lot);
    }
    std::unique_ptr<db::Database> database;
    TKvIBStorage storage;
};

class EditingWorkstations : public Editing {
public:
    EditingWorkstations() : Editing(datatest::DataFixture::ThroughServer{}) {}

    void SetUp() override
    {
        if (!testsupport::serverAnswers())
            GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (scripts/firebird-server.sh start)";
        Editing::SetUp();
        for (const char* sign : {"Y", "N", "Y"})
            fixture.data.exec(QStringLiteral("INSERT INTO LOTS_CONTOURS (LOT_ID, ID, POSITIVE) "
                                             "VALUES (3, GEN_ID(LOTS_CONTOURS_GEN, 1), :S)"),
                              {QString::fromLatin1(sign)});
        a = std::make_unique<OtherWorkstation>(fixture.data.filePath());
        // B selects lot C on its map.
        fixture.clickMap(320, 20);
        ASSERT_EQ(view().TreeView->topLevelItemCount(), 1);
        ASSERT_EQ(lotNode(0)->childCount(), 3);
    }

    // The contours of lot C as B's map shows it: the selected object's copy and the layer's record.
    size_t shownContours()
    {
        const TKvEzObject* selected = view().LotsScene().GetSelected();
        EXPECT_NE(selected, nullptr);
        const size_t onScene = selected && selected->Entity ? selected->Entity->outlines().size() : 0;
        EXPECT_EQ(lotRecord(fixture.town().lotC)->outlines().size(), onScene);
        return onScene;
    }
    QList<QVariantList> storedPoints()
    {
        return fixture.data.rows(QStringLiteral("SELECT X, Y FROM LOTS_POINTS WHERE LOTS_ID=3 ORDER BY ID"));
    }
    QList<QVariantList> storedSigns()
    {
        return fixture.data.rows(QStringLiteral("SELECT POSITIVE FROM LOTS_CONTOURS WHERE LOT_ID=3 ORDER BY ID"));
    }
    // The one failure the window's last command gave, and the failures cleared.
    QString told()
    {
        EXPECT_EQ(failures.size(), 1u);
        const QString text = failures.empty() ? QString() : failures.back();
        failures.clear();
        return text;
    }

    std::unique_ptr<OtherWorkstation> a;
};

TEST_F(EditingWorkstations, AContourEditOnAnOlderCopyKeepsTheContourAddedElsewhere)
{
    a->addContourToLotC();
    const auto stored = storedPoints();
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LOTS_PARTS WHERE LOTS_ID=3")), 4);

    // B, still showing three contours, moves contour 2 and commits: refused, nothing written.
    fixture.clickNode(lotNode(0, 2));
    run(view().acEditLotContour);
    enter(square(360, 0, 30));
    run(view().acCommit);
    const QString message = told();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Участок изменён на другом рабочем месте. Изменения не сохранены.")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Обновите участки"))) << message.toStdString();
    EXPECT_EQ(storedPoints(), stored);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LOTS_PARTS WHERE LOTS_ID=3")), 4);
    EXPECT_TRUE(cardRecords.empty());
    // The map shows the lot as B loaded it, not the refused edit; the mode stays open.
    EXPECT_EQ(shownContours(), 3u);
    EXPECT_DOUBLE_EQ(view().LotsScene().GetSelected()->Entity->outlines()[1].at(2).x, 400);
    EXPECT_EQ(view().EditMode(), TKvEditMode::EditContour);
    run(view().acRollBack);

    // Refreshed, B sees A's contour and its edit is stored over it.
    run(view().acRefreshLots);
    EXPECT_EQ(shownContours(), 4u);
    ASSERT_EQ(lotNode(0)->childCount(), 4);
    fixture.clickNode(lotNode(0, 2));
    run(view().acEditLotContour);
    enter(square(360, 0, 30));
    run(view().acCommit);
    EXPECT_TRUE(failures.empty()) << failures.front().toStdString();
    EXPECT_EQ(view().EditMode(), TKvEditMode::None);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LOTS_PARTS WHERE LOTS_ID=3")), 4);
    EXPECT_EQ(fixture.data.value(QStringLiteral("SELECT MAX(X) FROM LOTS_POINTS WHERE LOTS_ID=3 AND X < 400")).toDouble(),
              390.0);
}

TEST_F(EditingWorkstations, AContourDeletedOnAnOlderCopyKeepsItsSignAndTheMap)
{
    a->addContourToLotC();
    const auto stored = storedPoints();
    const auto signs = storedSigns();

    fixture.clickNode(lotNode(0, 2));
    run(view().acDeleteLotContour);
    EXPECT_TRUE(told().startsWith(QStringLiteral("Участок изменён на другом рабочем месте.")));
    EXPECT_EQ(storedPoints(), stored);
    EXPECT_EQ(storedSigns(), signs);
    // The contour is still on B's map and in its tree.
    EXPECT_EQ(shownContours(), 3u);
    EXPECT_EQ(lotNode(0)->childCount(), 3);
}

TEST_F(EditingWorkstations, ALotDeletedElsewhereIsNotStoredAgain)
{
    std::unique_ptr<gis::Polygon> lot = a->storage.LoadEntity(kLots, kLotC);
    ASSERT_TRUE(lot);
    a->storage.DeleteEntity(kLots, *lot);

    struct Case {
        const char* name;
        forms::Action* TKvGISView::*action;
        int contour; // the node selected first; 0 for the lot's own
    };
    const Case cases[] = {
        {"a contour edited", &TKvGISView::acEditLotContour, 2},
        {"a contour added", &TKvGISView::acAddLotContour, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture.clickNode(lotNode(0, c.contour));
        run(view().*c.action);
        enter(square(600, 0, 30));
        run(view().acCommit);
        const QString message = told();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Участок удалён на другом рабочем месте. Изменения не сохранены.")))
            << message.toStdString();
        EXPECT_EQ(fixture.data.rows(QStringLiteral("SELECT ID FROM LOTS ORDER BY ID")), (QList<QVariantList>{{1}, {2}}));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LOTS_POINTS WHERE LOTS_ID NOT IN (1, 2)")), 0);
        EXPECT_EQ(view().LotsScene().GetSelected()->Entity->id(), kLotC);
        EXPECT_EQ(shownContours(), 3u);
        run(view().acRollBack);
    }
}

TEST_F(EditingWorkstations, ALotHeldElsewhereIsKeptAfterTheLockWait)
{
    // A's lot card holds an owner of lot C, not yet committed.
    db::Transaction holder(a->database.get());
    SetTransactionParams(holder, TKvIsolation::ReadCommitted, TKvAccess::ReadWrite, TKvLockWait::NoWait);
    holder.start();
    db::Query insert;
    insert.setTransaction(&holder);
    insert.setSql(QStringLiteral("INSERT INTO LOTS_OWNERS (ID, LOT_ID, NAME) VALUES (1, 3, 'Иванов')"));
    insert.execSQL();

    fixture.answer = forms::MessageBox::Result::Yes;
    fixture.clickNode(lotNode(0));
    QElapsedTimer timer;
    timer.start();
    run(view().acDeleteLot);
    const qint64 waited = timer.elapsed();
    const QString message = told();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Участок редактируется на другом рабочем месте."))) << message.toStdString();
    EXPECT_LT(waited, (KvLockTimeoutSeconds + 5) * 1000);
    // Nothing changed: the lot is stored, on the map and in the tree.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LOTS WHERE ID=3")), 1);
    EXPECT_TRUE(fixture.layer("LOTS").isLive(fixture.town().lotC));
    ASSERT_EQ(view().TreeView->topLevelItemCount(), 1);
    EXPECT_EQ(shownContours(), 3u);

    // Once A's card is done, B's delete goes through.
    holder.rollback();
    fixture.clickNode(lotNode(0));
    run(view().acDeleteLot);
    EXPECT_TRUE(failures.empty()) << failures.front().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LOTS WHERE ID=3")), 0);
}

} // namespace
} // namespace mainwindowtest
