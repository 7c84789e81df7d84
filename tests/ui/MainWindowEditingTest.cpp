// Editing lots and blocks in the main window on a real database: new lots typed into the
// point grid, contours added and deleted, lots deleted, blocks created and refused, rollback,
// reloading the lots, and the dialogs of the other commands.
#include "MainWindowEditingFixture.h"
#include "app/uKvModal.h"
#include "data/uKvDataSet.h"
#include "data/uKvIB.h"
#include "data/uKvPtSet.h"
#include "data/ukvModuleCadastralBlocks.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/PopupMenu.h"
#include "kit/forms/widgets/SystemServices.h"
#include "kit/forms/widgets/ValueListEditor.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvEzScene.h"
#include "ui/uDBGrid.h"
#include "ui/uKvFinderLot.h"
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace mainwindowtest;

TEST_F(Editing, ANewLotTypedIntoTheGridIsStoredAndShown)
{
    run(view().acNewLot);
    EXPECT_EQ(view().EditMode(), TKvEditMode::NewLot);
    EXPECT_TRUE(view().PointInput());
    EXPECT_FALSE(view().TreeView->isEnabled());
    TsxDBGrid& grid = *view().dbgPoints;
    const Typed points[] = {{"6531,20", "1340,05"}, {"6531,20", "1360,05"}, {"6551,20", "1360,05"}};
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.tableModel()->index(0, colX)).center());
    for (std::size_t i = 0; i < std::size(points); ++i) {
        for (const QString& text : {points[i].x, points[i].y}) {
            QTest::keyClicks(&grid, text.left(1));
            ASSERT_NE(grid.activeEditor(), nullptr);
            QTest::keyClicks(grid.activeEditor(), text.mid(1));
            QTest::keyClick(grid.activeEditor(), Qt::Key_Return);
            if (text == points[i].x)
                QTest::keyClick(&grid, Qt::Key_Right);
        }
        QTest::keyClick(&grid, Qt::Key_Left);
        if (i + 1 < std::size(points))
            QTest::keyClick(&grid, Qt::Key_Down);
    }

    const int lotsBefore = count(QStringLiteral("SELECT COUNT(*) FROM LOTS"));
    const int recordsBefore = fixture.layer("LOTS").recordCount();
    run(view().acCommit);
    EXPECT_EQ(view().EditMode(), TKvEditMode::None);
    EXPECT_FALSE(view().PointInput());
    EXPECT_TRUE(view().TreeView->isEnabled());

    const int id = count(QStringLiteral("SELECT MAX(ID) FROM LOTS"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LOTS")), lotsBefore + 1);
    EXPECT_EQ(fixture.data.rows(QStringLiteral("SELECT X, Y FROM LOTS_POINTS WHERE LOTS_ID=:I ORDER BY ID"), {id}),
              (QList<QVariantList>{{1340.05, 6531.2}, {1360.05, 6531.2}, {1360.05, 6551.2}}));
    // One contour: an empty parts list, no parts rows.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LOTS_PARTS WHERE LOTS_ID=:I"), {id}), 0);
    EXPECT_EQ(fixture.data.rows(QStringLiteral("SELECT POSITIVE FROM LOTS_CONTOURS WHERE LOT_ID=:I"), {id}),
              (QList<QVariantList>{{QStringLiteral("Y")}}));
    // The layer holds it, the card opened for its record and the tree lists it by name.
    ASSERT_EQ(fixture.layer("LOTS").recordCount(), recordsBefore + 1);
    const auto stored = lotRecord(recordsBefore + 1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->id(), id);
    EXPECT_EQ(cardRecords, std::vector<int>{recordsBefore + 1});
    const QTreeWidgetItem* node = view().TreeView->currentItem();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), QStringLiteral("Контур 1"));
    EXPECT_EQ(node->parent()->text(0), QStringLiteral("Неизвестный"));
}

TEST_F(Editing, TooFewPointsKeepTheModeOpenWithItsMessage)
{
    struct Case {
        forms::Action* TKvGISViewActions::*open;
        const char* layer;
        const char* message;
    };
    const Case cases[] = {
        {&TKvGISViewActions::acNewLot, "LOTS", "Контур должен содержать более двух точек!"},
        {&TKvGISViewActions::acNewCadastralBlock, "CADASTRAL_BLOCKS", "Квартал должен содержать более двух точек!"},
    };
    for (const Case& c : cases) {
        fixture.map().setCurrentLayer(QString::fromLatin1(c.layer));
        run(view().*c.open);
        enter(gis::Vector{{0, 0}, {10, 10}});
        fixture.boxes.clear();
        run(view().acCommit);
        ASSERT_EQ(fixture.boxes.size(), 1u) << c.layer;
        EXPECT_EQ(fixture.boxes[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(fixture.boxes[0].caption, QStringLiteral("Внимание!"));
        EXPECT_TRUE(view().PointInput());
        run(view().acRollBack);
        EXPECT_EQ(view().EditMode(), TKvEditMode::None);
    }
}

TEST_F(Editing, ANewLotWhoseCardIsCancelledLeavesTheMapButStaysStored)
{
    cardAnswer = false;
    const int lotsBefore = count(QStringLiteral("SELECT COUNT(*) FROM LOTS"));
    run(view().acNewLot);
    enter(square(1000, 1000, 20));
    run(view().acCommit);
    EXPECT_EQ(view().EditMode(), TKvEditMode::None);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LOTS")), lotsBefore + 1);
    const int recNo = fixture.layer("LOTS").recordCount();
    EXPECT_FALSE(fixture.layer("LOTS").isLive(recNo));
    EXPECT_EQ(view().LotsScene().GetCount(), 0);
}

TEST_F(Editing, AContourAddedAndDeletedKeepsTheOtherContoursSigns)
{
    // Lot C: three contours signed Y, N, Y.
    for (const char* sign : {"Y", "N", "Y"})
        fixture.data.exec(QStringLiteral("INSERT INTO LOTS_CONTOURS (LOT_ID, ID, POSITIVE) "
                                         "VALUES (3, GEN_ID(LOTS_CONTOURS_GEN, 1), :S)"),
                          {QString::fromLatin1(sign)});
    fixture.clickMap(320, 20);
    ASSERT_EQ(view().TreeView->topLevelItemCount(), 1);
    fixture.clickNode(lotNode(0));
    run(view().acAddLotContour);
    EXPECT_EQ(view().EditMode(), TKvEditMode::AddContour);
    enter(square(480, 0, 40));
    run(view().acCommit);
    const QString signs = QStringLiteral("SELECT POSITIVE FROM LOTS_CONTOURS WHERE LOT_ID=3 ORDER BY ID");
    EXPECT_EQ(fixture.data.rows(signs), (QList<QVariantList>{{"Y"}, {"N"}, {"Y"}, {"Y"}}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LOTS_PARTS WHERE LOTS_ID=3")), 4);
    EXPECT_EQ(lotRecord(fixture.town().lotC)->outlines().size(), 4u);
    ASSERT_EQ(lotNode(0)->childCount(), 4);

    // Deleting contour 2 (the "N" one) takes its sign row; the others keep theirs.
    fixture.clickNode(lotNode(0, 2));
    run(view().acDeleteLotContour);
    EXPECT_EQ(fixture.data.rows(signs), (QList<QVariantList>{{"Y"}, {"Y"}, {"Y"}}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LOTS_PARTS WHERE LOTS_ID=3")), 3);
    const auto lot = lotRecord(fixture.town().lotC);
    ASSERT_EQ(lot->outlines().size(), 3u);
    EXPECT_DOUBLE_EQ(lot->outlines()[1].at(0).x, 420);
    EXPECT_EQ(lotNode(0)->childCount(), 3);
    EXPECT_TRUE(fixture.boxes.empty()) << "no question for one of several contours";
}

// Both answers are tried on the same lot, No first, since the Yes pass needs the lot to be still
// there.
TEST_F(Editing, ALotIsDeletedOnlyAfterYes)
{
    struct Case {
        forms::MessageBox::Result answer;
        bool deleted;
    };
    const Case cases[] = {{forms::MessageBox::Result::No, false}, {forms::MessageBox::Result::Yes, true}};
    for (const Case& c : cases) {
        // (10, 10) is in lot A only; lot B begins at 50.
        fixture.clickMap(10, 10);
        fixture.clickNode(lotNode(0));
        fixture.answer = c.answer;
        fixture.boxes.clear();
        run(view().acDeleteLot);
        ASSERT_EQ(fixture.boxes.size(), 1u);
        EXPECT_EQ(fixture.boxes[0].text, QStringLiteral("Удалить участок?"));
        EXPECT_EQ(fixture.boxes[0].caption, QStringLiteral("Подтверждение"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LOTS WHERE ID=1")), c.deleted ? 0 : 1);
        EXPECT_EQ(fixture.layer("LOTS").isLive(fixture.town().lotA), !c.deleted);
        EXPECT_EQ(view().TreeView->currentItem() == nullptr, c.deleted);
    }
}

TEST_F(Editing, BlockNamesAreCheckedBeforeTheBlockIsWritten)
{
    fixture.map().setCurrentLayer(QStringLiteral("CADASTRAL_BLOCKS"));
    const QString thirty = QString(30, QLatin1Char('7'));
    struct Case {
        QString name;
        bool accepted;
    };
    const Case cases[] = {
        {thirty, true},
        {QString(31, QLatin1Char('8')), false},
        {thirty, false}, // a duplicate of the first
        {QStringLiteral("   "), false},
    };
    int stored = 0;
    for (const Case& c : cases) {
        run(view().acNewCadastralBlock);
        EXPECT_EQ(view().EditMode(), TKvEditMode::NewBlock);
        view().ListEditor->setValue(QStringLiteral("Номер квартала"), c.name);
        enter(square(0, 500, 50));
        fixture.boxes.clear();
        const int records = fixture.layer("CADASTRAL_BLOCKS").recordCount();
        run(view().acCommit);
        if (c.accepted) {
            ++stored;
            EXPECT_TRUE(fixture.boxes.empty());
            EXPECT_EQ(view().EditMode(), TKvEditMode::None);
            EXPECT_EQ(fixture.layer("CADASTRAL_BLOCKS").recordCount(), records + 1);
            EXPECT_EQ(view().TreeView->currentItem()->text(0), c.name);
            continue;
        }
        ASSERT_EQ(fixture.boxes.size(), 1u) << c.name.size();
        EXPECT_EQ(fixture.boxes[0].text, QStringLiteral("Имя квартала некорректно!\rПожалуйста, проверте его"));
        EXPECT_EQ(view().EditMode(), TKvEditMode::NewBlock);
        EXPECT_EQ(fixture.layer("CADASTRAL_BLOCKS").recordCount(), records);
        run(view().acRollBack);
    }
    EXPECT_EQ(fixture.data.rows(QStringLiteral("SELECT NAME FROM CADASTRAL_BLOCKS")), (QList<QVariantList>{{thirty}}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CADASTRAL_BLOCK_POINTS")), stored * 5);
}

TEST_F(Editing, RollingBackAContourEditLeavesEverythingAsItWas)
{
    fixture.clickMap(320, 20);
    fixture.clickNode(lotNode(0, 2));
    const auto before = lotRecord(fixture.town().lotC);
    const auto rowsBefore = fixture.data.rows(QStringLiteral("SELECT X, Y FROM LOTS_POINTS WHERE LOTS_ID=3 ORDER BY ID"));
    run(view().acEditLotContour);
    EXPECT_EQ(view().EditMode(), TKvEditMode::EditContour);
    enter(square(700, 700, 5));
    run(view().acRollBack);
    EXPECT_EQ(view().EditMode(), TKvEditMode::None);
    EXPECT_FALSE(view().PointInput());
    // The grid shows the stored contour again, its node selected.
    ASSERT_NE(view().TreeView->currentItem(), nullptr);
    EXPECT_EQ(view().TreeView->currentItem()->text(0), QStringLiteral("Контур 2"));
    ASSERT_EQ(view().PointSetController->GetRecordCount(), 4);
    EXPECT_DOUBLE_EQ(view().PointSetController->PointList().Items(1)->Y, 360);
    EXPECT_EQ(lotRecord(fixture.town().lotC)->outlines(), before->outlines());
    EXPECT_EQ(fixture.data.rows(QStringLiteral("SELECT X, Y FROM LOTS_POINTS WHERE LOTS_ID=3 ORDER BY ID")),
              rowsBefore);
}

TEST_F(Editing, ReloadingTheLotsShowsOthersLotsAndKeepsTheSelectedLot)
{
    fixture.clickMap(320, 20);
    ASSERT_EQ(view().LotsScene().GetCount(), 1);
    // Another workstation deletes lot B and adds a lot: lot C moves to another record.
    TKvIBStorage other;
    other.SetDatabase(&fixture.data.mainDatabase());
    other.DeleteEntity(QStringLiteral("LOTS"), *lotRecord(fixture.town().lotB));
    gis::Polygon added(square(600, 0, 30));
    other.SaveEntity(QStringLiteral("LOTS"), added);

    run(view().acRefreshLots);
    const gis::Layer& layer = fixture.layer("LOTS");
    std::vector<int> ids;
    for (int n = 1; n <= layer.recordCount(); ++n)
        if (layer.isLive(n))
            ids.push_back(layer.loadEntity(n)->id());
    EXPECT_EQ(ids, (std::vector<int>{1, 3, added.id()}));
    const TKvEzObject* selected = view().LotsScene().GetSelected();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(layer.loadEntity(selected->ID)->id(), 3);
    EXPECT_EQ(selected->Entity->id(), 3);
    EXPECT_EQ(view().HighlightedLot().RecNo, selected->ID);
}

// Each case sets either an action or a menu item and leaves the other null. Actions go through
// run(), the item is triggered directly.
TEST_F(Editing, TheDialogCommandsOpenTheirDialogs)
{
    struct Case {
        forms::Action* TKvGISViewActions::*action;
        QAction* TKvGISView::*item;
        const char* dialogClass;
    };
    const Case cases[] = {
        {&TKvGISViewActions::acSettings, nullptr, "TKvSettingsView"},
        {&TKvGISViewActions::acPersInfo, nullptr, "TKvPersInfoForm"},
        {nullptr, &TKvGISView::N33, "TKvViewAbout"},
    };
    for (const Case& c : cases) {
        std::vector<QString> shown;
        // While the scope lives, dialogs come to this function instead of waiting for a user. It
        // notes the class and answers as if the dialog was cancelled.
        TKvModalRunnerScope runner([&](QDialog& dialog) {
            shown.push_back(QString::fromLatin1(dialog.metaObject()->className()));
            return int(QDialog::Rejected);
        });
        if (c.action)
            run(view().*c.action);
        else
            (view().*c.item)->trigger();
        EXPECT_EQ(shown, std::vector<QString>{QString::fromLatin1(c.dialogClass)});
    }
}

// The cases share one window, so their order counts: the second turns overrideOn on, and the third
// shows that another snap command turns it off again.
TEST_F(Editing, SnapCommandsSetTheCommandLinesSnap)
{
    struct Case {
        forms::Action* TKvGISViewActions::*action;
        gis::ObjectSnap mode;
        bool overrideOn;
    };
    const Case cases[] = {
        {&TKvGISViewActions::acSnap1, gis::ObjectSnap::osCenter, false},
        {&TKvGISViewActions::acSnap6, gis::ObjectSnap::osCenter, true},
        {&TKvGISViewActions::acSnap3, gis::ObjectSnap::osIntersect, false},
        {&TKvGISViewActions::acSnap8, gis::ObjectSnap::osTangent, false},
    };
    for (const Case& c : cases) {
        run(view().*c.action);
        EXPECT_EQ(view().CmdLineMain->snaps.mode, c.mode);
        EXPECT_EQ(view().CmdLineMain->snaps.overrideOn, c.overrideOn);
        EXPECT_TRUE((view().*c.action)->isChecked());
    }
}

TEST_F(Editing, PastedLinesEnterTheLotsPoints)
{
    run(view().acNewLot);
    forms::clipboard::setText(QStringLiteral("6531,20;1340,05\r\n6531,20;1360,05\r\n6551,20;1360,05\r\n"));
    run(view().acPastePoints);
    ASSERT_EQ(view().PointSetController->GetRecordCount(), 3);
    EXPECT_DOUBLE_EQ(view().PointSetController->PointList().Items(3)->X, 6551.2);
    EXPECT_DOUBLE_EQ(view().PointSetController->PointList().Items(3)->Y, 1360.05);
    run(view().acCommit);
    EXPECT_EQ(view().EditMode(), TKvEditMode::None);
    const int id = count(QStringLiteral("SELECT MAX(ID) FROM LOTS"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LOTS_POINTS WHERE LOTS_ID=:I"), {id}), 3);
}

// The row pending at commit: one made by Down past the last row or by the add command with
// nothing typed is dropped, one with a single coordinate typed is refused and stays for the
// operator to finish, a finished one is posted (also with its last cell's editor still open).
TEST_F(Editing, ThePendingRowAtCommitIsDroppedRefusedOrPosted)
{
    using Rows = std::vector<std::pair<double, double>>;
    const Rows entered = {{1000, 1000}, {1000, 1020}, {1020, 1020}, {1020, 1000}};
    const Rows finished = {{1000, 1000}, {1000, 1020}, {1020, 1020}, {1020, 1000}, {1030, 1010}};
    const QString refusal = QStringLiteral("Точка не дописана: введите обе координаты, X и Y, или отмените точку "
                                           "клавишей Esc.");
    struct Case {
        const char* what;
        std::function<void(Editing&)> type;
        bool refused;
        Rows stored;
    };
    const auto down = [](Editing& t) {
        t.clickCell(3, colX);
        QTest::keyClick(t.view().dbgPoints, Qt::Key_Down);
    };
    const Case cases[] = {
        {"Down past the last row", down, false, entered},
        {"the add command, nothing typed",
         [](Editing& t) {
             t.clickCell(1, colX);
             t.run(t.view().acAddPoint);
         },
         false, entered},
        {"only X typed",
         [&](Editing& t) {
             down(t);
             t.typeCell(QStringLiteral("1030"));
         },
         true, {}},
        {"only Y typed",
         [&](Editing& t) {
             down(t);
             QTest::keyClick(t.view().dbgPoints, Qt::Key_Right);
             t.typeCell(QStringLiteral("1010"));
         },
         true, {}},
        {"both typed, the editor of Y still open",
         [&](Editing& t) {
             down(t);
             t.typeCell(QStringLiteral("1030"));
             QTest::keyClick(t.view().dbgPoints, Qt::Key_Right);
             QTest::keyClicks(t.view().dbgPoints, QStringLiteral("1"));
             QTest::keyClicks(t.view().dbgPoints->activeEditor(), QStringLiteral("010"));
         },
         false, finished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(view().acNewLot);
        enter(square(1000, 1000, 20));
        c.type(*this);
        ASSERT_TRUE(view().PointSet->isEditing());
        fixture.boxes.clear();
        run(view().acCommit);
        if (c.refused) {
            ASSERT_EQ(fixture.boxes.size(), 1u);
            EXPECT_EQ(fixture.boxes[0].text, refusal);
            EXPECT_EQ(fixture.boxes[0].caption, QStringLiteral("Внимание!"));
            EXPECT_EQ(fixture.boxes[0].icon, forms::MessageBox::Icon::Warning);
            EXPECT_EQ(view().EditMode(), TKvEditMode::NewLot);
            EXPECT_EQ(view().PointSet->state(), forms::DataSetState::Insert);
            run(view().acRollBack);
            continue;
        }
        EXPECT_TRUE(fixture.boxes.empty());
        ASSERT_EQ(view().EditMode(), TKvEditMode::None);
        const int id = count(QStringLiteral("SELECT MAX(ID) FROM LOTS"));
        Rows stored;
        for (const QVariantList& row :
             fixture.data.rows(QStringLiteral("SELECT Y, X FROM LOTS_POINTS WHERE LOTS_ID=:I ORDER BY ID"), {id}))
            stored.emplace_back(row[0].toDouble(), row[1].toDouble());
        EXPECT_EQ(stored, c.stored);
    }
    EXPECT_TRUE(failures.empty());
}

// A lot card that fails after the lot was written ends the mode with the lot kept: the
// failure reaches the handler, and no second commit can store the lot again.
TEST_F(Editing, ALotCardFailingAfterTheWriteEndsTheModeWithTheLotKept)
{
    KvLotsModule->SetLotCardHook([](int, db::Transaction&) -> bool { throw forms::Error(std::string("отказ")); });
    struct Case {
        const char* what;
        bool newLot;
    };
    for (const Case& c : {Case{"a new lot", true}, Case{"an edited contour", false}}) {
        SCOPED_TRACE(c.what);
        failures.clear();
        const int lots = count(QStringLiteral("SELECT COUNT(*) FROM LOTS"));
        if (c.newLot) {
            run(view().acNewLot);
            enter(square(2000, 2000, 20));
        } else {
            fixture.clickMap(320, 20);
            fixture.clickNode(lotNode(0, 1));
            run(view().acEditLotContour);
            enter(square(300, 0, 30));
        }
        run(view().acCommit);
        EXPECT_EQ(failures, std::vector<QString>{QStringLiteral("отказ")});
        EXPECT_EQ(view().EditMode(), TKvEditMode::None);
        EXPECT_FALSE(view().PointInput());
        EXPECT_TRUE(view().TreeView->isEnabled());
        fixture.updateActions();
        EXPECT_FALSE(view().acCommit->isEnabled());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LOTS")), lots + (c.newLot ? 1 : 0));
        if (c.newLot) {
            const int id = count(QStringLiteral("SELECT MAX(ID) FROM LOTS"));
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LOTS_POINTS WHERE LOTS_ID=:I"), {id}), 4);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LOTS_CONTOURS WHERE LOT_ID=:I"), {id}), 1);
            const gis::Layer& layer = fixture.layer("LOTS");
            ASSERT_TRUE(layer.isLive(layer.recordCount()));
            EXPECT_EQ(lotRecord(layer.recordCount())->id(), id);
            ASSERT_NE(view().TreeView->currentItem(), nullptr);
            EXPECT_EQ(view().TreeView->currentItem()->parent()->text(0), QStringLiteral("Новый участок"));
        } else {
            EXPECT_EQ(lotRecord(fixture.town().lotC)->outlines()[0].at(1).x, 330);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LOTS_POINTS WHERE LOTS_ID=3 AND X=330")), 2);
        }
    }
}

// A contour save refused because another workstation changed the lot keeps the mode open and
// leaves the lot in the scene and the layer as stored: after the rollback the map, the grid and
// a later save show and write nothing of the refused edit.
TEST_F(Editing, ARefusedContourSaveLeavesTheLotAsStored)
{
    struct Case {
        const char* what;
        forms::Action* TKvGISViewActions::*open;
        TKvEditMode mode;
    };
    const Case cases[] = {
        {"a contour added", &TKvGISViewActions::acAddLotContour, TKvEditMode::AddContour},
        {"a contour edited", &TKvGISViewActions::acEditLotContour, TKvEditMode::EditContour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        failures.clear();
        fixture.openWindow();
        fixture.clickMap(320, 20);
        fixture.clickNode(lotNode(0, 2));
        const auto before = lotRecord(fixture.town().lotC);
        run(view().*c.open);
        enter(square(700, 700, 5));
        // Another workstation moves a vertex of the lot meanwhile.
        fixture.data.exec(QStringLiteral("UPDATE LOTS_POINTS SET X=X+1 WHERE LOTS_ID=3 AND ID=(SELECT MIN(ID) FROM "
                                         "LOTS_POINTS WHERE LOTS_ID=3)"));
        const auto stored = fixture.data.rows(QStringLiteral("SELECT X, Y FROM LOTS_POINTS WHERE LOTS_ID=3 ORDER BY ID"));
        run(view().acCommit);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_TRUE(failures[0].contains(QStringLiteral("изменён на другом рабочем месте"))) << failures[0].toStdString();
        EXPECT_EQ(view().EditMode(), c.mode);
        EXPECT_EQ(lotRecord(fixture.town().lotC)->outlines(), before->outlines());
        const TKvEzObject* object = view().LotsScene().GetSelected();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->Entity->outlines(), before->outlines());
        run(view().acRollBack);
        object = view().LotsScene().GetSelected();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->Entity->outlines(), before->outlines());
        ASSERT_NE(view().TreeView->currentItem(), nullptr);
        EXPECT_EQ(view().TreeView->currentItem()->text(0), QStringLiteral("Контур 2"));
        if (c.mode == TKvEditMode::EditContour) {
            ASSERT_EQ(view().PointSetController->GetRecordCount(), 4);
            EXPECT_DOUBLE_EQ(view().PointSetController->PointList().Items(1)->Y, 360);
        }
        EXPECT_EQ(fixture.data.rows(QStringLiteral("SELECT X, Y FROM LOTS_POINTS WHERE LOTS_ID=3 ORDER BY ID")), stored);
    }
}

// While a mode is open the tree keeps its node whichever button clicks it, the point table
// keeps the points being entered, and the commit still works.
TEST_F(Editing, TheTreeIgnoresEveryButtonWhileAModeIsOpen)
{
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(int(button));
        fixture.clickMap(320, 20);
        fixture.clickNode(lotNode(0, 2));
        run(view().acEditLotContour);
        enter(square(360, 0, 35));
        fixture.clickNode(lotNode(0), button);
        QTest::mouseDClick(view().TreeView->viewport(), button, Qt::NoModifier,
                           view().TreeView->visualItemRect(lotNode(0)).center());
        EXPECT_FALSE(view().pmObjects->isVisible());
        ASSERT_NE(view().TreeView->currentItem(), nullptr);
        EXPECT_EQ(view().TreeView->currentItem()->text(0), QStringLiteral("Контур 2"));
        EXPECT_TRUE(view().PointSet->isActive());
        EXPECT_EQ(view().PointSetController->GetRecordCount(), 4);
        EXPECT_EQ(view().EditMode(), TKvEditMode::EditContour);
        run(view().acCommit);
        EXPECT_EQ(view().EditMode(), TKvEditMode::None);
        EXPECT_DOUBLE_EQ(lotRecord(fixture.town().lotC)->outlines()[1].at(1).x, 395);
    }
    EXPECT_TRUE(failures.empty());
}

// Reloading the lots while the tree lists blocks leaves the block tree and its commands.
TEST_F(Editing, ReloadingTheLotsLeavesABlockTreeAsItIs)
{
    fixture.clickMap(10, 10);
    fixture.map().setCurrentLayer(QStringLiteral("CADASTRAL_BLOCKS"));
    fixture.clickMap(50, 250);
    ASSERT_EQ(view().TreeMode(), TKvTreeMode::Blocks);
    ASSERT_NE(view().TreeView->currentItem(), nullptr);
    run(view().acRefreshLots);
    EXPECT_EQ(view().TreeMode(), TKvTreeMode::Blocks);
    ASSERT_EQ(view().TreeView->topLevelItemCount(), 1);
    EXPECT_EQ(view().TreeView->topLevelItem(0)->text(0), QStringLiteral("12:34:56"));
    EXPECT_EQ(view().TreeView->currentItem(), view().TreeView->topLevelItem(0));
    fixture.updateActions();
    EXPECT_TRUE(view().acEditCadastralBlock->isEnabled());
    EXPECT_TRUE(view().acDeleteCadastralBlock->isEnabled());
    // The lots scene was relinked all the same.
    ASSERT_EQ(view().LotsScene().GetCount(), 1);
    EXPECT_EQ(view().LotsScene().GetObject(0)->Entity->id(), 1);
}

// A new and an edited block are named without the blanks around the typed name, in the
// database, the layer's entity, the scene and the tree alike.
TEST_F(Editing, BlockNamesAreStoredWithoutTheirBlanksEverywhere)
{
    fixture.map().setCurrentLayer(QStringLiteral("CADASTRAL_BLOCKS"));
    struct Case {
        forms::Action* TKvGISViewActions::*open;
        const char* typed;
        const char* name;
    };
    const Case cases[] = {
        {&TKvGISViewActions::acNewCadastralBlock, "  12:99  ", "12:99"},
        {&TKvGISViewActions::acEditCadastralBlock, " 12:98   ", "12:98"},
    };
    const gis::Layer& layer = fixture.layer("CADASTRAL_BLOCKS");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        run(view().*c.open);
        view().ListEditor->setValue(QStringLiteral("Номер квартала"), QString::fromUtf8(c.typed));
        enter(square(0, 500, 50));
        run(view().acCommit);
        ASSERT_EQ(view().EditMode(), TKvEditMode::None);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(fixture.data.rows(QStringLiteral("SELECT NAME FROM CADASTRAL_BLOCKS")),
                  (QList<QVariantList>{{name}}));
        const TKvEzObject* object = view().BlocksScene().GetObject(view().BlocksScene().GetCount() - 1);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(view().BlocksScene().GetName(view().BlocksScene().GetCount() - 1), name);
        EXPECT_EQ(dynamic_cast<const TEzCadastralBlockEntity&>(*object->Entity).GetBlockName(), name);
        const auto stored = layer.loadEntity(object->ID);
        EXPECT_EQ(dynamic_cast<const TEzCadastralBlockEntity&>(*stored).GetBlockName(), name);
        ASSERT_GT(view().TreeView->topLevelItemCount(), 0);
        EXPECT_EQ(view().TreeView->topLevelItem(view().TreeView->topLevelItemCount() - 1)->text(0), name);
        // The edited block's row stays in the property list, showing the name as stored.
        if (c.open == &TKvGISViewActions::acEditCadastralBlock) {
            EXPECT_EQ(view().ListEditor->rowCount(), 1);
            EXPECT_EQ(view().ListEditor->value(QStringLiteral("Номер квартала")), name);
        }
        // The new block's node selected for the edit case.
        fixture.clickNode(view().TreeView->topLevelItem(view().TreeView->topLevelItemCount() - 1));
    }
}

// The window's lot search: the lots found are looked up in the layer by their ID and listed
// in the tree under their addresses, with no node selected; a found ID without a live layer
// record lists nothing.
TEST_F(Editing, ALotSearchListsTheFoundLotsInTheTree)
{
    fixture.data.exec(QStringLiteral("INSERT INTO LOTS (ID) VALUES (99)"));
    fixture.data.exec(QStringLiteral("INSERT INTO LOTS_SEMANTIC (LOT_ID, ADDRESS) VALUES (99, :A)"),
                      {QStringLiteral("ул. Ленина, 99")});
    fixture.data.exec(QStringLiteral("UPDATE LOTS_SEMANTIC SET ADDRESS=NULL WHERE LOT_ID=3"));
    fixture.data.exec(QStringLiteral("INSERT INTO LOTS_SEMANTIC (LOT_ID, ADDRESS) VALUES (2, :A)"),
                      {QStringLiteral("ул. Ленина, 2")});
    fixture.layer("LOTS").remove(fixture.town().lotB);
    struct Case {
        const char* address;
        QStringList listed;
    };
    const Case cases[] = {
        {"ленина", {QStringLiteral("ул. Ленина, 1")}},
        {"", {QStringLiteral("Неизвестный"), QStringLiteral("ул. Ленина, 1")}}, // sorted
    };
    run(view().acFindLot);
    auto* finder = qobject_cast<TKvLotFinderView*>(view().LotFinder()->View());
    ASSERT_NE(finder, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        view().LotsScene().Clear(false);
        view().RebuildLotTree(0);
        finder->edAddress->setText(QString::fromUtf8(c.address));
        QTest::mouseClick(finder->BtnFind, Qt::LeftButton);
        QStringList listed;
        for (int i = 0; i < view().TreeView->topLevelItemCount(); ++i)
            listed << view().TreeView->topLevelItem(i)->text(0);
        listed.sort();
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(view().TreeView->currentItem(), nullptr);
        EXPECT_EQ(view().TreeMode(), TKvTreeMode::Lots);
    }
    EXPECT_TRUE(failures.empty());
}
