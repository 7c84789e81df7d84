// The lot card's contours tab and its calculations: contour rows and signs, the point list,
// the picture, the area of signed contours, the nomenclature and the block number, on made-up
// maps and on the demo town.
#include "kit/db/Query.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/DataControls.h"
#include "kit/gis/BoxEntities.h"
#include "kit/gis/GroupEntity.h"
#include "kit/gis/TextEntity.h"
#include "map/uKvAdditionalEntities.h"
#include "tests/support/SharedDemoTown.h"
#include "tests/ui/LotCardFixture.h"
#include "ui/uKvContourParams.h"
#include "ui/uKvLotCalculations.h"
#include "ui/uKvLotInfoView.h"
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using namespace lotcardtest;

// Tests that loop over cases start from this number and add one before each lot, so their lots get
// 8, 9 and so on and no ID is used twice within a test.
constexpr int kLot = 7;

// Shown numbers use the point as decimal separator in these tests.
class SeparatorScope {
public:
    // The destructor passes nullopt, not a remembered value, so an inner scope would also end the
    // override of an outer one. Expected texts such as "  100.00" depend on the override being set
    // while the card formats its numbers.
    SeparatorScope() { forms::setDecimalSeparatorOverride(QLatin1Char('.')); }
    ~SeparatorScope() { forms::setDecimalSeparatorOverride(std::nullopt); }
};

// A point given as the card shows it: X north, Y east.
gis::Point shown(double north, double east) { return {east, north}; }

using Rows = std::vector<std::vector<QString>>;

// GoogleTest builds a new object for each test, so a lot or a sign row added by one test is not
// seen by the next. Tests that need the OK button or a changed dialog call f.runCard themselves,
// since inCard ends with Cancel.
class ContoursTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the map and the
    // database without checking the fixture again.
    void SetUp() override { ASSERT_TRUE(f.error().isEmpty()) << f.error().toStdString(); }

    // Opens the card on the lot, runs drive and cancels.
    void inCard(int record, const std::function<void(TKvLotInfoForm&)>& drive)
    {
        // An ASSERT that fails inside drive leaves drive alone: control comes back to this lambda,
        // which still closes the card.
        const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
            drive(card);
            if (card.isVisible())
                QTest::mouseClick(card.btnCancel, Qt::LeftButton);
        });
        // runCard turns an exception into run.error, so without this line a card that threw would
        // go unnoticed.
        ASSERT_FALSE(run.error) << run.error->toStdString();
    }

    // Declared before f on purpose: members are built in order and destroyed in reverse, so the
    // separator holds for the whole life of the fixture.
    SeparatorScope separator;
    CardFixture f;
};

TEST_F(ContoursTest, ALotOfOneContourShowsOneRowAndItsPointsWithoutTheClosingOne)
{
    // Given as (northing, easting): (0, 0), (0, 10), (-10, 10), (-10, 0), closed.
    gis::Polygon lot = polygon({{shown(0, 0), shown(0, 10), shown(-10, 10), shown(-10, 0)}});
    // With a single contour polygon() writes no part starts, so the card has to treat an empty
    // parts list as one contour.
    ASSERT_TRUE(lot.parts().empty());
    const int record = f.addLot(kLot, lot);
    // The contour list is built from these rows: a contour that has none is not listed, even
    // though its outline is in the map.
    f.addContourRow(kLot, 1, QStringLiteral("Y"));
    inCard(record, [&](TKvLotInfoForm& card) {
        EXPECT_EQ(listTexts(card.lvContours), (Rows{{"1", "+", "  100.00"}}));
        // The first contour is selected as soon as the card opens, which is why the points below
        // are there without a click.
        EXPECT_TRUE(card.lvContours->topLevelItem(0)->isSelected());
        EXPECT_EQ(listTexts(card.lvPoints), (Rows{
                                                {"1", "0.00", "0.00", "10.00", " 90°  0'  0\""},
                                                {"2", "0.00", "10.00", "10.00", "180°  0'  0\""},
                                                {"3", "-10.00", "10.00", "10.00", "270°  0'  0\""},
                                                {"4", "-10.00", "0.00", "10.00", "  0°  0'  0\""},
                                            }));
        const QTreeWidgetItem* header = card.lvPoints->headerItem();
        EXPECT_EQ((QStringList{header->text(0), header->text(1), header->text(2), header->text(3), header->text(4)}),
                  (QStringList{"Точка", "X", "Y", "Длина", "Азимут"}));
        EXPECT_EQ(card.lvContours->headerItem()->text(1), QStringLiteral("+/-"));
    });
}

// Lengths and angles come from the stored coordinates, not from the two decimals shown. A step of
// 100 north and 0.004 east shows "0.00" as the next Y, yet its angle is about 8.25 seconds and not
// zero.
TEST_F(ContoursTest, PointRowsShowUnroundedLengthsAndAnglesToTheNextPoint)
{
    struct Case {
        const char* name;
        std::vector<gis::Point> points; // open contour, shown form
        Rows rows;
    };
    // Seconds are cut, not rounded: from (100, -50) back to (0, 0) the angle is 153 degrees 26
    // minutes 5.8 seconds and the row shows 5. Two coincident points give length 0.00 and, by
    // convention of the card, 90 degrees.
    const Case cases[] = {
        {"coincident points", {shown(0, 0), shown(0, 0), shown(5, 5)},
         {{"1", "0.00", "0.00", "0.00", " 90°  0'  0\""},
          {"2", "0.00", "0.00", "7.07", " 45°  0'  0\""},
          {"3", "5.00", "5.00", "7.07", "225°  0'  0\""}}},
        {"north-west and south-west", {shown(0, 0), shown(10, -10), shown(0, -20)},
         {{"1", "0.00", "0.00", "14.14", "315°  0'  0\""},
          {"2", "10.00", "-10.00", "14.14", "225°  0'  0\""},
          {"3", "0.00", "-20.00", "20.00", " 90°  0'  0\""}}},
        {"a hair to the east is no rounding", {shown(0, 0), shown(100, 0.004), shown(100, -50)},
         {{"1", "0.00", "0.00", "100.00", "  0°  0'  8\""},
          {"2", "100.00", "0.00", "50.00", "270°  0'  0\""},
          {"3", "100.00", "-50.00", "111.80", "153° 26'  5\""}}},
    };
    int lotId = kLot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int record = f.addLot(++lotId, polygon({c.points}));
        // Contour IDs are ten times the lot ID (80, 90, 100), so they stay distinct across the
        // lots of the loop.
        f.addContourRow(lotId, lotId * 10, QStringLiteral("Y"));
        inCard(record, [&](TKvLotInfoForm& card) { EXPECT_EQ(listTexts(card.lvPoints), c.rows); });
    }
}

// The button adds the contours marked "Y", subtracts those marked "N" and rounds the sum to three
// decimals. The test follows the result from the field to the edit and then, after OK, to the
// stored row.
TEST_F(ContoursTest, SignedContoursListTheirSignsAndTheAreaButtonSumsThem)
{
    struct Case {
        const char* name;
        std::vector<std::vector<gis::Point>> contours;
        std::vector<const char*> signs; // sign rows by ascending ID; fewer than contours leaves some without
        Rows rows;
        double area;
    };
    // The first case is 20 * 25 = 500 less 10 * 12.05 = 120.5, which gives 379.5. Rounding applies
    // to the sum: 1.0005 becomes 1.001 though the list shows 1.00, and 100 - 0.0004 = 99.9996
    // becomes 100. In the case with one sign for two contours the second is not listed but still
    // adds its 10, so -100 + 10 = -90.
    const Case cases[] = {
        {"500 less 120.50", {rect(0, 0, 20, 25), rect(2, 2, 12, 14.05)}, {"Y", "N"},
         {{"1", "+", "  500.00"}, {"2", "-", "  120.50"}}, 379.5},
        {"two added", {rect(0, 0, 10, 10), rect(20, 0, 25, 2)}, {"Y", "Y"},
         {{"1", "+", "  100.00"}, {"2", "+", "   10.00"}}, 110},
        {"rounded half up to three decimals", {rect(0, 0, 1.0005, 1)}, {"Y"}, {{"1", "+", "    1.00"}}, 1.001},
        {"rounded down to three decimals", {rect(0, 0, 10, 10), rect(20, 0, 20.0004, 1)}, {"Y", "N"},
         {{"1", "+", "  100.00"}, {"2", "-", "    0.00"}}, 100},
        {"a contour without a row counts as added", {rect(0, 0, 10, 10), rect(20, 0, 25, 2)}, {"N"},
         {{"1", "-", "  100.00"}}, -90},
        {"one contour cut out", {rect(0, 0, 10, 10)}, {"N"}, {{"1", "-", "  100.00"}}, -100},
    };
    int lotId = kLot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int record = f.addLot(++lotId, polygon(c.contours));
        // Signs belong to contours by the order of their IDs, so k is added to lotId * 10: lot 8
        // gets 80 and 81. With at most two signs a lot cannot reach the IDs of the next one.
        for (std::size_t k = 0; k < c.signs.size(); ++k)
            f.addContourRow(lotId, lotId * 10 + int(k), QString::fromUtf8(c.signs[k]));
        const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
            EXPECT_EQ(listTexts(card.lvContours), c.rows);
            EXPECT_EQ(card.btnLotAreaCalc->toolTip(), QStringLiteral("Пересчитать площадь"));
            QTest::mouseClick(card.btnLotAreaCalc, Qt::LeftButton);
            // At this point the value is in the card's own dataset; the edit must show the same
            // number without the card being reopened.
            EXPECT_DOUBLE_EQ(card.ibqLot->fieldByName(QStringLiteral("AREA")).asFloat(), c.area);
            EXPECT_EQ(card.dbeArea->text(), forms::floatToStr(c.area));
            typeInto(card.dbeAddress, QStringLiteral("Лесная, %1").arg(lotId));
            QTest::mouseClick(card.btnOk, Qt::LeftButton);
        });
        ASSERT_FALSE(run.error) << run.error->toStdString();
        // Read from the table after the card has closed with OK, so this checks that the
        // calculated area was saved and not merely displayed.
        EXPECT_DOUBLE_EQ(
            f.database.value(QStringLiteral("SELECT AREA FROM LOTS_SEMANTIC WHERE LOT_ID=:L"), {lotId}).toDouble(), c.area);
    }
}

// Point numbers run on through the contours without counting closing points. The contours have 4,
// 4 and 3 points, so the second starts at 5 and the third at 4 + 4 + 1 = 9.
TEST_F(ContoursTest, SelectingAContourListsItsPointsNumberedOnAndBlinksIt)
{
    // rect() takes map coordinates, x first, while shown() takes the northing first; the third
    // contour is written in the card's form to match the rows expected below.
    const int record = f.addLot(kLot, polygon({rect(0, 0, 20, 20), rect(5, 5, 10, 8), {shown(50, 50), shown(50, 60), shown(55, 55)}}));
    for (int id : {1, 2, 3})
        f.addContourRow(kLot, id, QStringLiteral("Y"));
    inCard(record, [&](TKvLotInfoForm& card) {
        card.pcMain->setCurrentWidget(card.tsContours);
        EXPECT_EQ(card.lvPoints->topLevelItemCount(), 4);
        // Ends any blink that opening the card or changing the tab may have started, so that
        // isBlinking() below speaks for the click alone.
        card.LotView->finishBlink();
        clickRow(card.lvContours, 2);
        EXPECT_TRUE(card.lvContours->topLevelItem(2)->isSelected());
        EXPECT_EQ(listTexts(card.lvPoints), (Rows{
                                                {"9", "50.00", "50.00", "10.00", " 90°  0'  0\""},
                                                {"10", "50.00", "60.00", "7.07", "315°  0'  0\""},
                                                {"11", "55.00", "55.00", "7.07", "225°  0'  0\""},
                                            }));
        EXPECT_TRUE(card.LotView->isBlinking());
        // Going back to an earlier contour must replace the list and restart its numbers from that
        // contour, not continue from 11.
        clickRow(card.lvContours, 1);
        ASSERT_EQ(card.lvPoints->topLevelItemCount(), 4);
        EXPECT_EQ(card.lvPoints->topLevelItem(0)->text(0), QStringLiteral("5"));
        EXPECT_EQ(card.lvPoints->topLevelItem(0)->text(1), QStringLiteral("5.00"));
    });
}

// The second contour has no sign row. The easting of the listed second point tells which outline
// was used: 20.00 belongs to the first contour, while the second would give 40.00.
TEST_F(ContoursTest, AContourWithoutASignRowHasNoRowAndShiftsNoOtherContoursPoints)
{
    const int record = f.addLot(kLot, polygon({rect(0, 0, 20, 20), rect(30, 0, 40, 10)}));
    f.addContourRow(kLot, 1, QStringLiteral("N"));
    inCard(record, [&](TKvLotInfoForm& card) {
        EXPECT_EQ(listTexts(card.lvContours), (Rows{{"1", "-", "  400.00"}}));
        EXPECT_EQ(card.lvPoints->topLevelItem(1)->text(2), QStringLiteral("20.00"));
    });
}

// All cases open the card on the same stored signs, Y and N. This works because every run ends
// with Cancel, and the last check of each turn confirms that the table is unchanged before the
// next one starts.
TEST_F(ContoursTest, TheSignDialogChangesTheSignInTheCardsTransactionOnly)
{
    const int record = f.addLot(kLot, polygon({rect(0, 0, 20, 25), rect(2, 2, 12, 14.05)}));
    f.addContourRow(kLot, 1, QStringLiteral("Y"));
    f.addContourRow(kLot, 2, QStringLiteral("N"));
    struct Case {
        const char* name;
        int row;
        bool choosePositive;
        bool ok;
        const char* preselected;
        Rows rows;
    };
    const Case cases[] = {
        {"minus to plus", 1, true, true, "Отрицательный", {{"1", "+", "  500.00"}, {"2", "+", "  120.50"}}},
        {"plus to minus", 0, false, true, "Положительный", {{"1", "-", "  500.00"}, {"2", "-", "  120.50"}}},
        {"cancelled", 1, true, false, "Отрицательный", {{"1", "+", "  500.00"}, {"2", "-", "  120.50"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString preselected;
        // The fixture calls this in place of a user when the sign dialog opens. It is set anew on
        // each turn because it holds that turn's case and preselected by reference.
        f.screen.onContour = [&](TKvContourParamsForm& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Контур"));
            // Taken before the clicks below, as they change the choice; it must show the sign the
            // contour had when the dialog opened.
            preselected = dialog.ItemIndex() == TKvContourParamsForm::PositiveIndex ? dialog.rbPositive->text()
                                                                                      : dialog.rbNegative->text();
            QTest::mouseClick(c.choosePositive ? dialog.rbPositive : dialog.rbNegative, Qt::LeftButton);
            QTest::mouseClick(c.ok ? dialog.btnOk : dialog.btnCancel, Qt::LeftButton);
            return dialog.result();
        };
        const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
            card.pcMain->setCurrentWidget(card.tsContours);
            // The std::string makes this a comparison of text; two plain char pointers would be
            // compared by address.
            if (c.name == std::string("plus to minus"))
                card.EditContourSign(2); // both minus first
            // The double click on a row is what opens the dialog. In the cancelled case
            // preselected proves that it opened, since the rows alone would look the same if
            // nothing had happened.
            clickRow(card.lvContours, c.row, true);
            EXPECT_EQ(listTexts(card.lvContours), c.rows);
            // The area follows the signs only when asked.
            EXPECT_TRUE(card.ibqLot->fieldByName(QStringLiteral("AREA")).isNull());
            QTest::mouseClick(card.btnLotAreaCalc, Qt::LeftButton);
            double area = 0;
            for (const auto& row : c.rows)
                area += (row[1] == QLatin1String("+") ? 1 : -1) * row[2].trimmed().toDouble();
            EXPECT_DOUBLE_EQ(card.ibqLot->fieldByName(QStringLiteral("AREA")).asFloat(), area);
            QTest::mouseClick(card.btnCancel, Qt::LeftButton);
        });
        ASSERT_FALSE(run.error) << run.error->toStdString();
        EXPECT_EQ(preselected, QString::fromUtf8(c.preselected));
        // The card was cancelled: the stored signs are as they were.
        EXPECT_EQ(f.database.rows(QStringLiteral("SELECT POSITIVE FROM LOTS_CONTOURS ORDER BY ID")),
                  (QList<QVariantList>{{QStringLiteral("Y")}, {QStringLiteral("N")}}));
    }
}

TEST_F(ContoursTest, APictureOfTheMainMapZoomedToTheLotWhereNothingCanBeSelected)
{
    // The lot is 40 wide and 20 high, so its half-sizes are 20 and 10 and the margins 1 and 0.5.
    // The box to fit is 999 to 1041 by 1999.5 to 2020.5.
    const int record = f.addLot(kLot, polygon({rect(1000, 2000, 1040, 2020)}));
    f.addContourRow(kLot, 1, QStringLiteral("Y"));
    inCard(record, [&](TKvLotInfoForm& card) {
        card.pcMain->setCurrentWidget(card.tsContours);
        EXPECT_EQ(card.LotView->map(), &f.map);
        const gis::Box view = card.LotView->visibleRect();
        // The lot's box widened by a twentieth of its half-size on each side, fitted.
        EXPECT_LE(view.x1, 1000 - 1.0 + 1e-9);
        EXPECT_GE(view.x2, 1040 + 1.0 - 1e-9);
        EXPECT_LE(view.y1, 2000 - 0.5 + 1e-9);
        EXPECT_GE(view.y2, 2020 + 0.5 - 1e-9);
        // The view and the box may differ in proportion, so one direction can show more than
        // asked. The other must fit exactly; without this check a view zoomed out much too far
        // would pass the four limits above.
        EXPECT_TRUE(std::abs(view.x1 - 999) < 1e-6 || std::abs(view.y1 - 1999.5) < 1e-6);
        EXPECT_TRUE(card.LotView->grid().visible);
        EXPECT_EQ(card.LotView->grid().stepX, 250);
        EXPECT_EQ(card.LotView->grid().stepY, 250);
        EXPECT_EQ(card.LotView->grid().colour, gis::Colour(0x000080));
        EXPECT_EQ(card.LotView->rubberBandColour(), gis::Colour(0x0000FF));
        // The card's view refuses the very record that the main view accepts at the end of the
        // test, so the refusal comes from the view and not from the layer or the record.
        EXPECT_FALSE(card.LotView->addToSelection(QStringLiteral("LOTS"), record));
        EXPECT_TRUE(card.LotView->isSelectionEmpty());
        EXPECT_TRUE(f.mainView.addToSelection(QStringLiteral("LOTS"), record));
    });
}

// ---------------------------------------------------------------- nomenclature and block

// A 1:500 sheet as the layers hold it: a group of the frame and, unless empty, the label.
gis::GroupEntity sheet(double x1, double y1, double x2, double y2, const QString& label)
{
    // The frame goes in first and the label second. A sheet with an empty label is a group of the
    // frame alone, which the calculation must pass over without leaving a stray comma.
    gis::GroupEntity group;
    group.add(std::make_unique<gis::Rectangle>(gis::Point{x1, y2}, gis::Point{x2, y1}));
    if (!label.isEmpty())
        group.add(std::make_unique<gis::TrueTypeText>(gis::Point{x1 + 10, y2 - 10}, 25, label));
    return group;
}

// A sheet counts when the lot overlaps it or just touches it. The labels are joined in the order
// of the layer's records, whatever their names or places.
TEST_F(ContoursTest, TheNomenclatureListsTheSheetsTheLotMeetsInRecordOrder)
{
    gis::Layer& sheets = *f.map.layerByName(QStringLiteral("NET500"));
    // The sheet II-2 is added before II-1, so the expected "Б-II-2, Б-II-1" could not come from
    // sorting by label or from left to right.
    sheets.add(sheet(250, 0, 500, 250, QStringLiteral("Б-II-2")));
    sheets.add(sheet(0, 0, 250, 250, QStringLiteral("Б-II-1")));
    sheets.add(sheet(0, 250, 250, 500, QString()));
    sheets.add(sheet(1000, 1000, 1250, 1250, QStringLiteral("В-III-1")));
    sheets.add(sheet(500, 0, 750, 250, QStringLiteral("Б-II-3")));
    struct Case {
        const char* name;
        std::vector<gis::Point> lot;
        const char* nomenclature;
    };
    // The first lot runs from x = 200 to 300 and crosses the common side at 250. The touching lot
    // begins at x = 750, exactly where II-3 ends. With no sheet at all the result is an empty
    // text, which replaces the old one.
    const Case cases[] = {
        {"two sheets", rect(200, 100, 300, 200), "Б-II-2, Б-II-1"},
        {"one sheet and one without a label", rect(100, 200, 150, 300), "Б-II-1"},
        {"inside one sheet", rect(10, 10, 20, 20), "Б-II-1"},
        {"touching a sheet's side", rect(750, 10, 760, 20), "Б-II-3"},
        {"no sheet", rect(2000, 2000, 2010, 2010), ""},
    };
    int lotId = kLot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int record = f.addLot(++lotId, polygon({c.lot}));
        f.addContourRow(lotId, lotId, QStringLiteral("Y"));
        inCard(record, [&](TKvLotInfoForm& card) {
            card.pcMain->setCurrentWidget(card.tsDescription);
            // An old value is typed first so that each case shows a replacement; otherwise the
            // case without sheets would pass even if the button did nothing.
            typeInto(card.dbeNomenclatura, QStringLiteral("старое"));
            EXPECT_EQ(card.btnLotNomenCalc->toolTip(), QStringLiteral("Расчитать номенклатуру"));
            QTest::mouseClick(card.btnLotNomenCalc, Qt::LeftButton);
            EXPECT_EQ(card.dbeNomenclatura->text(), QString::fromUtf8(c.nomenclature));
            // The card's picture must be free to repaint once the calculation is over.
            EXPECT_FALSE(card.LotView->isRepaintSuspended());
        });
    }
}

// A missing layer differs from a layer with no match: here the nomenclature keeps its text, while
// a search that finds no sheet empties it. Neither button shows a message.
TEST_F(ContoursTest, WithoutTheLayersTheCalculationsChangeNothing)
{
    // Both layers go before the card opens, so the card has to cope with their absence both on
    // opening and on the clicks.
    f.map.removeLayer(QStringLiteral("NET500"));
    f.map.removeLayer(QStringLiteral("CADASTRAL_BLOCKS"));
    const int record = f.addLot(kLot, polygon({rect(0, 0, 10, 10)}));
    f.addContourRow(kLot, 1, QStringLiteral("Y"));
    inCard(record, [&](TKvLotInfoForm& card) {
        typeInto(card.dbeNomenclatura, QStringLiteral("Б-II-1"));
        typeInto(card.dbeKadastrPlanNumber, QStringLiteral("12:01"));
        QTest::mouseClick(card.btnLotNomenCalc, Qt::LeftButton);
        QTest::mouseClick(card.butCalcCadastralBlockNumber, Qt::LeftButton);
        EXPECT_EQ(card.dbeNomenclatura->text(), QStringLiteral("Б-II-1"));
        EXPECT_EQ(card.dbeKadastrPlanNumber->text(), QStringLiteral("12:01"));
    });
    EXPECT_TRUE(f.screen.boxes.empty());
}

// Among the blocks that wholly hold the lot the one with the smallest area wins. A lot that
// crosses a border gets a warning instead of a number, and the field keeps what was typed.
TEST_F(ContoursTest, TheBlockNumberIsTheSmallestBlockHoldingTheLot)
{
    gis::Layer& blocks = *f.map.layerByName(QStringLiteral("CADASTRAL_BLOCKS"));
    // polygon() is used here for its closing of the ring; the block takes just the points and gets
    // its number separately.
    const auto addBlock = [&](const std::vector<gis::Point>& outline, const char* name) {
        TEzCadastralBlockEntity block(polygon({outline}).points());
        block.SetBlockName(QString::fromUtf8(name));
        blocks.add(block);
    };
    // The outer block covers 1000 * 1000 and the inner one 300 * 300, so a lot inside both belongs
    // to 12:01:02. The last two blocks have the same outline, and the tie goes to the one added
    // first.
    addBlock(rect(0, 0, 1000, 1000), "12:01");
    addBlock(rect(100, 100, 400, 400), "12:01:02");
    addBlock(rect(2000, 0, 2100, 100), "12:05");
    addBlock(rect(2000, 0, 2100, 100), "12:06");
    const QString crossing = QStringLiteral(
        "Определить номер квартала невозможно,\rт.к. участок пересекает границу квартала!\rВы можете внести номер вручную.");
    struct Case {
        const char* name;
        std::vector<gis::Point> lot;
        const char* number; // what the field holds afterwards
        bool warned;
    };
    // The crossing lot spans x = 350 to 450 over the inner side at 400. The outer block holds it
    // entirely, yet the answer is the warning and not 12:01. One vertex at (400, 200), on that
    // side, is enough for the same result. A lot outside all blocks changes nothing and brings no
    // warning.
    const Case cases[] = {
        {"inside two nested blocks", rect(150, 150, 200, 200), "12:01:02", false},
        {"inside the outer block only", rect(500, 500, 600, 600), "12:01", false},
        {"crossing the inner block's border", rect(350, 150, 450, 200), "старый", true},
        {"a vertex on the border", {{400, 200}, {450, 150}, {450, 250}}, "старый", true},
        {"equal blocks: the first", rect(2010, 10, 2020, 20), "12:05", false},
        {"outside every block", rect(5000, 5000, 5010, 5010), "старый", false},
    };
    int lotId = kLot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The message list belongs to the fixture and lives through all cases, so a warning from
        // an earlier one would be counted again.
        f.screen.boxes.clear();
        const int record = f.addLot(++lotId, polygon({c.lot}));
        f.addContourRow(lotId, lotId, QStringLiteral("Y"));
        inCard(record, [&](TKvLotInfoForm& card) {
            typeInto(card.dbeKadastrPlanNumber, QStringLiteral("старый"));
            // The focus is moved away first, so that finding it on the number field afterwards
            // shows that the warning put it there for manual entry.
            card.dbeAddress->setFocus();
            QTest::mouseClick(card.butCalcCadastralBlockNumber, Qt::LeftButton);
            EXPECT_EQ(card.dbeKadastrPlanNumber->text(), QString::fromUtf8(c.number));
            if (c.warned) {
                EXPECT_EQ(card.focusWidget(), card.dbeKadastrPlanNumber);
            }
        });
        if (c.warned) {
            // A fatal check, because the lines below read the first element.
            ASSERT_EQ(f.screen.boxes.size(), 1u);
            EXPECT_EQ(f.screen.boxes[0].text, crossing);
            EXPECT_EQ(f.screen.boxes[0].caption, QStringLiteral("Внимание!"));
            EXPECT_EQ(f.screen.boxes[0].icon, MessageBox::Icon::Warning);
        } else {
            EXPECT_TRUE(f.screen.boxes.empty());
        }
    }
}

// ---------------------------------------------------------------- the demo town

// The demo database, made once for the test run; empty when the builder is not built.
QString demoDatabase()
{
    return testsupport::sharedDemoTown({QStringLiteral("--lots"), QStringLiteral("150")});
}

// The demo town stores with every lot the sheets it meets, the block that holds it and its
// area, worked out from the town's own plan; the card's buttons find the same from the map.
TEST(LotCardDemoTown, TheCalculationsAgreeWithTheTownsOwnRecords)
{
    // An empty path means there is no demo database to open; the test is then reported as skipped,
    // not as failed.
    const QString path = demoDatabase();
    if (path.isEmpty())
        GTEST_SKIP() << "KvDemoTown is not built";
    SeparatorScope separator;
    CardFixture f(datatest::DataFixture::ExistingFile{path});
    // On an error the constructor returns before it loads the layers, so the layer pointer below
    // must not be used until this has passed.
    ASSERT_TRUE(f.error().isEmpty()) << f.error().toStdString();
    const gis::Layer& lots = *f.map.layerByName(QStringLiteral("LOTS"));
    const QList<QVariantList> records = f.database.rows(
        QStringLiteral("SELECT LOT_ID, NOMENCLATURE, KADASTR_PLAN_NUMBER, AREA FROM LOTS_SEMANTIC ORDER BY LOT_ID"));
    // With at least 21 records the step of 7 opens three cards or more.
    ASSERT_GT(records.size(), 20);
    // A copy of the lot, owner and contour tables, compared at the end to show that calculating
    // and then cancelling stored nothing.
    const QList<QVariantList> before = f.cardTables();
    int checked = 0;
    int multiContour = 0;
    for (int k = 0; k < records.size(); k += 7) {
        const QVariantList& record = records[k];
        const int lotId = record[0].toInt();
        SCOPED_TRACE(lotId);
        // The card is opened by the record number in the layer, which is not the lot ID and has to
        // be looked up.
        const int recNo = lots.findById(lotId);
        ASSERT_GT(recNo, 0);
        // The cast to a reference throws if the entity is no polygon. Part starts are present when
        // the lot has several contours.
        if (!dynamic_cast<const gis::Polygon&>(*lots.entityAt(recNo)).parts().empty())
            ++multiContour;
        f.screen.boxes.clear();
        const CardRun run = f.runCard(recNo, [&](TKvLotInfoForm& card) {
            // The stored text is checked before the fields are cleared. After clearing, a button
            // that did nothing would leave an empty field and fail.
            EXPECT_EQ(card.dbeNomenclatura->text(), record[1].toString());
            card.dbeNomenclatura->clear();
            card.dbeKadastrPlanNumber->clear();
            QTest::mouseClick(card.btnLotNomenCalc, Qt::LeftButton);
            QTest::mouseClick(card.butCalcCadastralBlockNumber, Qt::LeftButton);
            QTest::mouseClick(card.btnLotAreaCalc, Qt::LeftButton);
            EXPECT_EQ(card.dbeNomenclatura->text(), record[1].toString());
            EXPECT_EQ(card.dbeKadastrPlanNumber->text(), record[2].toString());
            // The town rounds its area once, the card in two steps (906.8164999 gives 906.817):
            // they may differ by one unit of the third decimal.
            EXPECT_NEAR(card.ibqLot->fieldByName(QStringLiteral("AREA")).asFloat(), record[3].toDouble(), 0.001 + 1e-9);
            // Contours without a sign row would be missing from the list, so equal counts mean
            // that every contour of the town's lot has one.
            EXPECT_EQ(card.lvContours->topLevelItemCount(), int(LotContourVectors(card.LotEntity()).size()));
            QTest::mouseClick(card.btnCancel, Qt::LeftButton);
        });
        ASSERT_FALSE(run.error) << run.error->toStdString();
        EXPECT_TRUE(f.screen.boxes.empty());
        ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(f.cardTables(), before);
    // Goes into the test report as information; a town without such lots does not fail the test.
    RecordProperty("multi-contour lots", multiContour);
}

} // namespace
