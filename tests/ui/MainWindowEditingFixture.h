#pragma once
// The main window over the small town of MainWindowFixture with its lots stored in the
// database, the lot card answered by a hook, and helpers to run actions as their controls
// would, to type into the point grid with real key events and to count database rows.
#include "MainWindowFixture.h"
#include "data/uKvDataSet.h"
#include "data/uKvIB.h"
#include "data/uKvPtSet.h"
#include "data/ukvModuleCadastralBlocks.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/Application.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "ui/uDBGrid.h"
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace mainwindowtest {

enum Column { colNumber, colX, colY };

inline gis::Vector square(double x, double y, double side)
{
    return gis::Vector{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

class Editing : public ::testing::Test {
public:
    Editing() = default;
    // The window's town in a database reached through the project's test server.
    explicit Editing(datatest::DataFixture::ThroughServer server) : fixture(server) {}

    void SetUp() override
    {
        forms::setDecimalSeparatorOverride(QLatin1Char(','));
        forms::Application::setUnhandledExceptionHandler(
            [this](const std::exception& error) { failures.push_back(QString::fromUtf8(error.what())); });
        ASSERT_TRUE(fixture.data.error().isEmpty()) << fixture.data.error().toStdString();
        KvLotsModule->GetStorage().SetDatabase(&fixture.data.mainDatabase());
        blocks.SetDatabase(&fixture.data.mainDatabase());
        KvLotsModule->SetLotCardHook([this](int recNo, db::Transaction&) {
            cardRecords.push_back(recNo);
            return cardAnswer;
        });
        // The town's lots (IDs 1 to 3) stored as the map shows them; new lots follow them.
        fixture.data.value(QStringLiteral("SELECT GEN_ID(LOTS_GEN, 10) FROM RDB$DATABASE"));
        for (int recNo : {fixture.town().lotA, fixture.town().lotB, fixture.town().lotC}) {
            auto lot = fixture.layer("LOTS").loadEntity(recNo);
            KvLotsModule->GetStorage().SaveEntity(QStringLiteral("LOTS"), static_cast<gis::VectorEntity&>(*lot));
        }
        fixture.openWindow();
    }
    void TearDown() override
    {
        KvLotsModule->SetLotCardHook(nullptr);
        forms::Application::setUnhandledExceptionHandler(nullptr);
        forms::setDecimalSeparatorOverride(std::nullopt);
    }
    TKvGISView& view() { return fixture.view(); }
    // Runs an action as its control would: only when it is enabled.
    void run(forms::Action* action)
    {
        fixture.updateActions();
        ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        action->trigger();
    }
    // The points of the open point table replaced by the given (easting, northing) vector.
    void enter(const gis::Vector& points)
    {
        view().PointSet->close();
        view().PointSetController->LoadFromVector(&points);
        view().PointSet->open();
    }
    QTreeWidgetItem* lotNode(int lot, int contour = 0) const
    {
        QTreeWidgetItem* node = fixture.view().TreeView->topLevelItem(lot);
        return contour > 0 ? node->child(contour - 1) : node;
    }
    int count(const QString& sql, const QVariantList& params = {})
    {
        return fixture.data.value(sql, params).toInt();
    }
    std::unique_ptr<gis::Entity> lotRecord(int recNo) { return fixture.layer("LOTS").loadEntity(recNo); }
    // Clicks the cell of the point grid.
    void clickCell(int row, int column)
    {
        TsxDBGrid& grid = *view().dbgPoints;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          grid.visualRect(grid.tableModel()->index(row, column)).center());
    }
    // Types text into the grid's current cell as the operator does: the first key reaches the
    // focused grid and opens the cell editor (or the editor already open), the others go to
    // the editor, Return closes it.
    void typeCell(const QString& text)
    {
        TsxDBGrid& grid = *view().dbgPoints;
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused == &grid || (focused && grid.isAncestorOf(focused)));
        QTest::keyClicks(focused, text.left(1));
        ASSERT_NE(grid.activeEditor(), nullptr);
        QTest::keyClicks(grid.activeEditor(), text.mid(1));
        QTest::keyClick(grid.activeEditor(), Qt::Key_Return);
    }
    // The point table's rows as (X, Y), in table order.
    std::vector<std::pair<double, double>> tableRows() const
    {
        std::vector<std::pair<double, double>> rows;
        const TKvPointList& list = fixture.view().PointSetController->PointList();
        for (int i = 1; i < list.Count(); ++i)
            rows.emplace_back(list.Items(i)->X, list.Items(i)->Y);
        return rows;
    }

    WindowFixture fixture;
    TKvCadastralBlocksModule blocks;
    std::vector<int> cardRecords;
    bool cardAnswer = true;
    // Failures that reached the application's handler.
    std::vector<QString> failures;
};

struct Typed {
    QString x, y;
};

} // namespace mainwindowtest
