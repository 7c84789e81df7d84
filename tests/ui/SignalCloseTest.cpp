// A termination signal while the operator works: the real window, its point input, a modal
// dialog and the real lot card, ended through the program's signal path.
#include "MainWindowFixture.h"
#include "app/uKvModuleResource.h"
#include "app/uKvWorkFolder.h"
#include "data/uKvDataSet.h"
#include "data/uKvIB.h"
#include "data/uKvPtSet.h"
#include "kit/forms/core/SignalNotifier.h"
#include "kit/forms/widgets/Action.h"
#include "kit/db/Query.h"
#include "kit/forms/core/Field.h"
#include "kit/gis/DrawBox.h"
#include "ui/uKvLotInfoView.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

using namespace mainwindowtest;

namespace {

class SignalClose : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fixture.data.error().isEmpty()) << fixture.data.error().toStdString();
        KvLotsModule->GetStorage().SetDatabase(&fixture.data.mainDatabase());
        fixture.openWindow();
        // A file of the work folder, as the layers leave them there.
        QFile layerFile(KvWorkFolder() + QStringLiteral("STREETS.EZD"));
        ASSERT_TRUE(layerFile.open(QIODevice::WriteOnly));
        layerFile.write("layer");
    }
    void TearDown() override { KvLotsModule->SetLotCardHook(nullptr); }

    // Raises the signal from inside whatever loop runs next, as a signal arrives.
    static void raiseSoon(int number = SIGTERM)
    {
        QTimer::singleShot(0, [number] { ::raise(number); });
    }
    // Runs the event loop until the window is gone (or a generous time passed).
    bool waitClosed() { return QTest::qWaitFor([this] { return !fixture.view().isVisible(); }, 5000); }

    int lotCount() { return fixture.data.value(QStringLiteral("SELECT COUNT(*) FROM LOTS")).toInt(); }
    QStringList workFiles() const
    {
        return QDir(KvWorkFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    WindowFixture fixture;
    forms::SignalNotifier signals_{{SIGTERM, SIGINT, SIGHUP},
                                   [this](int) { fixture.view().CloseWithoutQuestions(); }};
};

} // namespace

TEST_F(SignalClose, PointInputAndAnOpenDialogAreCancelledAndTheWindowClosesWithoutQuestions)
{
    TKvGISView& view = fixture.view();
    fixture.updateActions();
    view.acNewLot->trigger();
    ASSERT_TRUE(view.PointInput());
    const gis::Vector points{{10, 10}, {20, 10}, {20, 20}};
    view.PointSet->close();
    view.PointSetController->LoadFromVector(&points);
    view.PointSet->open();
    const int lotsBefore = lotCount();

    QDialog dialog(&view);
    raiseSoon();
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    ASSERT_TRUE(waitClosed());

    EXPECT_FALSE(view.PointInput());
    EXPECT_EQ(view.EditMode(), TKvEditMode::None);
    EXPECT_EQ(lotCount(), lotsBefore);
    EXPECT_TRUE(fixture.boxes.empty()) << fixture.boxes[0].text.toStdString(); // no "Хотите выйти?"
    EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(u' ').toStdString();
    // The close saved the view as the close box does.
    EXPECT_TRUE(fixture.settingsBytes().contains("name=\"EXTENT_X1\""));
}

TEST_F(SignalClose, AnOpenLotCardIsRolledBack)
{
    TKvGISView& view = fixture.view();
    TKvResourceModule resources;
    KvLotsModule->SetLotCardHook(LotCardHook(*view.GIS(), *view.CmdLineMain, false, &view));
    const QString sql = QStringLiteral("SELECT ADDRESS FROM LOTS_SEMANTIC WHERE LOT_ID=1");
    const QVariant addressBefore = fixture.data.value(sql);
    ASSERT_EQ(addressBefore.toString(), QStringLiteral("ул. Ленина, 1"));
    const int ownersBefore = fixture.data.value(QStringLiteral("SELECT COUNT(*) FROM LOTS_OWNERS")).toInt();

    fixture.clickMap(20, 20); // lot A alone
    fixture.updateActions();
    ASSERT_TRUE(view.acViewLotData->isEnabled());
    bool cardSeen = false;
    QTimer::singleShot(0, [&cardSeen] {
        auto* card = qobject_cast<TKvLotInfoForm*>(QApplication::activeModalWidget());
        if (!card)
            return;
        cardSeen = true;
        // A change written into the card's transaction, not yet confirmed by OK; the card
        // goes on editing the row.
        card->ibqLot->fieldByName(QStringLiteral("ADDRESS")).setAsString(QStringLiteral("Лесная, 3"));
        card->ibqLot->post();
        card->ibqLot->edit();
        ::raise(SIGTERM);
    });
    view.acViewLotData->trigger();
    ASSERT_TRUE(cardSeen);
    ASSERT_TRUE(waitClosed());

    EXPECT_EQ(fixture.data.value(sql).toString(), addressBefore.toString());
    EXPECT_EQ(fixture.data.value(QStringLiteral("SELECT COUNT(*) FROM LOTS_OWNERS")).toInt(), ownersBefore);
    EXPECT_TRUE(workFiles().isEmpty());
    EXPECT_TRUE(fixture.boxes.empty()) << fixture.boxes[0].text.toStdString();
}
