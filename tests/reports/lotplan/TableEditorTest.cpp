// The coordinate-table editor driven by real events: its window and layout, the rows on the
// tool-tip colour, a typed cell kept by OK and dropped by Cancel, and the placement and the
// columns it keeps in the settings.
#include "ModalDriver.h"
#include "SettingsTestSupport.h"
#include "TypeText.h"
#include "app/uKvModuleSettings.h"
#include "kit/forms/core/DataSource.h"
#include "kit/forms/core/Numbers.h"
#include "kit/gis/PolyEntities.h"
#include "reports/uKvPointsDataSet.h"
#include "reports/uKvReportTableEditor.h"
#include "ui/uDBGrid.h"
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using lotplantest::driveModal;

namespace {

// A lot of one contour of five points: six rows with the closing one.
gis::Polygon lot()
{
    return gis::Polygon(gis::Vector{{10, 100}, {20, 100}, {25, 110}, {20, 120}, {10, 120}});
}

class TableEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        forms::setDecimalSeparatorOverride(QLatin1Char(','));
        folder.write(settingstest::generatorFile());
        store = std::make_unique<settingstest::LoadedStore>(folder.settings);
        const gis::Polygon polygon = lot();
        table.LoadFromEntity(&polygon);
    }
    void TearDown() override
    {
        store.reset();
        KvSettingsModule = nullptr;
        forms::setDecimalSeparatorOverride(std::nullopt);
    }
    // KvEditCoordTable on the table with the steps run in the shown editor.
    bool edit(const std::function<void(TKvReportTableEditor&)>& steps)
    {
        bool ok = false;
        EXPECT_TRUE(driveModal<TKvReportTableEditor>([&] { ok = KvEditCoordTable(table); }, steps));
        return ok;
    }
    static QPoint cellCentre(TsxDBGrid& grid, int row, int column)
    {
        return grid.visualRect(grid.tableModel()->index(row, column)).center();
    }
    // Types Text into the cell (the first key opens the cell editor) without committing it.
    // Each key carries its character's key code, as a keyboard's does.
    static void typeCell(TsxDBGrid& grid, int row, int column, const QString& text)
    {
        QApplication::setActiveWindow(grid.window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.window()));
        grid.setFocus();
        // A click on the current cell would start the view's delayed editing instead.
        if (grid.currentIndex() != grid.tableModel()->index(row, column))
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, row, column));
        for (const QChar c : text) {
            QWidget* target = grid.activeEditor() ? grid.activeEditor() : static_cast<QWidget*>(&grid);
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
            ASSERT_NE(grid.activeEditor(), nullptr);
        }
    }

    settingstest::ProgramFolder folder;
    settingstest::Screen screen;
    std::unique_ptr<settingstest::LoadedStore> store;
    TkvPointsDataSet table;
};

} // namespace

TEST_F(TableEditor, TheWindowHoldsTheGridOverItsButtons)
{
    edit([](TKvReportTableEditor& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Таблица координат"));
        EXPECT_EQ(form.minimumSize(), QSize(200, 200));
        EXPECT_EQ(form.btnOK->text(), QStringLiteral("OK"));
        EXPECT_TRUE(form.btnOK->isDefault());
        EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Отмена"));
        EXPECT_EQ(form.DBGrid->horizontalHeader()->font().family(), QStringLiteral("Tahoma"));
        EXPECT_EQ(form.DBGrid->horizontalHeader()->font().pointSize(), 8);
        // The layout follows every size.
        for (const QSize size : {QSize(390, 352), QSize(600, 420), QSize(200, 200)}) {
            form.resize(size);
            QCoreApplication::processEvents();
            const QSize client = form.centralWidget()->size();
            EXPECT_EQ(form.DBGrid->geometry(), QRect(0, 0, client.width(), client.height() - form.btnOK->height() - 8));
            EXPECT_EQ(form.btnOK->y(), form.DBGrid->height() + 4);
            EXPECT_EQ(form.btnCancel->y(), form.btnOK->y());
            EXPECT_EQ(form.btnCancel->x(), client.width() - form.btnCancel->width() - 4);
            EXPECT_EQ(form.btnOK->x(), form.btnCancel->x() - form.btnOK->width() - 4);
        }
        QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    });
}

TEST_F(TableEditor, RowsOneThreeFiveAreOnTheToolTipColour)
{
    edit([](TKvReportTableEditor& form) {
        TsxDBGrid& grid = *form.DBGrid;
        ASSERT_EQ(grid.tableModel()->rowCount(), 5);
        // The current cell (focused, selected) keeps the grid's colours: park it on record 3.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 2, 0));
        const QImage image = grid.viewport()->grab().toImage();
        const QColor info = grid.palette().color(QPalette::ToolTipBase);
        ASSERT_NE(info, grid.palette().color(QPalette::Base));
        const auto colourAt = [&](int row, int column) {
            return image.pixelColor(grid.visualRect(grid.tableModel()->index(row, column)).topLeft() + QPoint(2, 2));
        };
        for (int row = 0; row < 5; ++row) {
            if (row % 2 == 0)
                EXPECT_EQ(colourAt(row, 1), info) << "record " << row + 1;
            else
                EXPECT_NE(colourAt(row, 1), info) << "record " << row + 1;
        }
        EXPECT_NE(colourAt(2, 0), info);
        EXPECT_EQ(colourAt(0, 0), info);
        form.btnCancel->click();
    });
}

TEST_F(TableEditor, OkKeepsATypedCellAndCancelDropsIt)
{
    struct Case {
        const char* name;
        bool ok;
        const char* kept;
    };
    const Case cases[] = {
        {"ok", true, "н1"},
        {"cancel", false, "1"},
    };
    for (const Case& c : cases) {
        const QString before = table.GetRowField(1, TkvPointsDataSet::fnNumber);
        ASSERT_EQ(before, QStringLiteral("1"));
        const bool ok = edit([&](TKvReportTableEditor& form) {
            typeCell(*form.DBGrid, 0, 0, QStringLiteral("н1"));
            // The edit is still pending when the button is pressed.
            QTest::mouseClick(c.ok ? form.btnOK : form.btnCancel, Qt::LeftButton);
        });
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_FALSE(table.isEditing()) << c.name;
        EXPECT_EQ(table.GetRowField(1, TkvPointsDataSet::fnNumber), QString::fromUtf8(c.kept)) << c.name;
        table.close();
        table.SetRowField(1, TkvPointsDataSet::fnNumber, QStringLiteral("1"));
    }
}

TEST_F(TableEditor, EnterOutsideACellEditorIsOkAndInsideItEntersTheCell)
{
    const bool ok = edit([](TKvReportTableEditor& form) {
        TsxDBGrid& grid = *form.DBGrid;
        typeCell(grid, 1, 1, QStringLiteral("77"));
        QTest::keyClick(grid.activeEditor(), Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        // The cell editor closes once the view has taken its text.
        for (int round = 0; round < 200 && grid.activeEditor(); ++round)
            QCoreApplication::processEvents();
        ASSERT_EQ(grid.activeEditor(), nullptr);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(grid.hasFocus());
        QTest::keyClick(&grid, Qt::Key_Return);
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(table.GetRowField(2, TkvPointsDataSet::fnX), QStringLiteral("77"));
}

TEST_F(TableEditor, ThePlacementAndTheColumnsAreKeptUnderControls)
{
    int widened = 0;
    edit([&](TKvReportTableEditor& form) {
        form.setGeometry(30, 40, 520, 410);
        widened = form.DBGrid->horizontalHeader()->sectionSize(1) + 37;
        form.DBGrid->horizontalHeader()->resizeSection(1, widened);
        form.btnOK->click();
    });
    const QString saved = forms::fromCp1251(folder.read());
    KvSettingsModule->WriteValue(QStringLiteral("COMMON"), QStringLiteral("REPORT_PATH"), QString());
    const QString text = forms::fromCp1251(folder.read());
    EXPECT_TRUE(text.contains(QStringLiteral("<section name=\"controls\">"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<key name=\"table_editor\">"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<form state=\"NORMAL\""))) << text.toStdString();
    EXPECT_NE(saved, text);

    edit([&](TKvReportTableEditor& form) {
        EXPECT_EQ(form.size(), QSize(520, 410));
        EXPECT_EQ(form.DBGrid->horizontalHeader()->sectionSize(1), widened);
        form.btnCancel->click();
    });
}

