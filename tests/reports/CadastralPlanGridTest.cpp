// The cadastral drawing's page geometry: the block grid, the places on the page, the map <->
// page transform, the divisions of the ruler bands over several block sizes and scales, and
// the scale text.
#include "reports/uKvCadastralPlanGrid.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr double Tol = 1e-9;

gis::PageLayout A4()
{
    return gis::PageLayout{};
}

gis::PageLayout WithMargins()
{
    gis::PageLayout page;
    page.marginLeftMm = 5;
    page.marginTopMm = 6;
    page.marginRightMm = 7;
    page.marginBottomMm = 8;
    return page;
}

const double PW = gis::PageLayout::DefaultPaperWidthMm;
const double PH = gis::PageLayout::DefaultPaperHeightMm;

TEST(CadastralBlockGrid, ColumnsRunWestToEastAndRowsNorthToSouth)
{
    const TKvBlockGrid grid = TKvBlockGrid::FromExtent(gis::Box(2000, 7000, 3000, 7500));
    const QString letters = QStringLiteral("АБВГДЕЖИКЛ");
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(grid.Columns[i].Start, 2000 + 100.0 * i);
        EXPECT_DOUBLE_EQ(grid.Columns[i].Size, 100);
        EXPECT_EQ(grid.Columns[i].Label, letters.at(i));
        EXPECT_DOUBLE_EQ(grid.Rows[i].Start, 7500 - 50.0 * i);
        EXPECT_DOUBLE_EQ(grid.Rows[i].Size, 50);
        EXPECT_EQ(grid.Rows[i].Label, QChar(u'0' + i));
    }
}

struct PlaceCase {
    const char* name;
    gis::PageLayout page;
};

TEST(CadastralPlanLayout, PlacesFollowThePrintableArea)
{
    for (const PlaceCase& c : {PlaceCase{"A4 without margins", A4()}, PlaceCase{"margins 5 6 7 8", WithMargins()}}) {
        SCOPED_TRACE(c.name);
        const double L = c.page.marginLeftMm, T = c.page.marginTopMm;
        const double pw = c.page.printableWidthMm(), ph = c.page.printableHeightMm();
        const TKvCadastralPlanLayout layout(c.page, 500, {0, 0});
        const gis::Box viewport = layout.ViewportBox();
        EXPECT_NEAR(viewport.x1, L + 11, Tol);
        EXPECT_NEAR(viewport.y2, -(T + 35), Tol);
        EXPECT_NEAR(viewport.width(), pw - 22, Tol);
        EXPECT_NEAR(viewport.height(), ph - 55, Tol);
        EXPECT_NEAR(layout.TitleTopLeft().x, L, Tol);
        EXPECT_NEAR(layout.TitleTopLeft().y, -T, Tol);
        EXPECT_NEAR(layout.HeaderTopLeft().x, L + 1, Tol);
        EXPECT_NEAR(layout.HeaderTopLeft().y, -(T + 10), Tol);
        EXPECT_NEAR(layout.HeaderBottomRight().x, L + pw - 1, Tol);
        EXPECT_NEAR(layout.HeaderBottomRight().y, -(T + 25), Tol);
        EXPECT_NEAR(layout.HeaderFirstColumnWidth(), (pw - 2) * 2 / 3, Tol);
        EXPECT_NEAR(layout.HeaderFirstColumnWidth() + layout.HeaderSecondColumnWidth(), pw - 2, Tol);
        const auto corners = layout.CornerSquares();
        const gis::Point expected[] = {{L + 1, -(T + 25)}, {L + pw - 11, -(T + 25)}, {L + 1, -(T + ph - 20)},
            {L + pw - 11, -(T + ph - 20)}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(corners[i].x, expected[i].x, Tol) << i;
            EXPECT_NEAR(corners[i].y, expected[i].y, Tol) << i;
        }
        EXPECT_NEAR(layout.ColumnBandFrom(), L + 11, Tol);
        EXPECT_NEAR(layout.ColumnBandTo(), L + pw - 11, Tol);
        EXPECT_NEAR(layout.RowBandHigh(), -(T + 35), Tol);
        EXPECT_NEAR(layout.RowBandLow(), -(T + ph - 20), Tol);
        EXPECT_NEAR(layout.ScaleTextTop(), -(T + ph - 10), Tol);
        EXPECT_NEAR(layout.CentredLeft(40), L + (pw - 40) / 2, Tol);
    }
}

TEST(CadastralPlanLayout, TheLotsCentreLiesAtTheCentreOfThePrintableArea)
{
    const gis::PageLayout page = WithMargins();
    const TKvCadastralPlanLayout layout(page, 2000, {5000, 7000});
    const gis::Point centre = layout.PageOfMap({5000, 7000});
    EXPECT_NEAR(centre.x, 5 + page.printableWidthMm() / 2, Tol);
    EXPECT_NEAR(centre.y, -6 - page.printableHeightMm() / 2, Tol);
    // 100 m at 1:2000 are 50 mm.
    EXPECT_NEAR(layout.PageOfMap({5100, 7100}).x - centre.x, 50, Tol);
    EXPECT_NEAR(layout.PageOfMap({5100, 7100}).y - centre.y, 50, Tol);
    const gis::Point back = layout.MapOfPage(layout.PageOfMap({4321.5, 7654.25}));
    EXPECT_NEAR(back.x, 4321.5, 1e-6);
    EXPECT_NEAR(back.y, 7654.25, 1e-6);
    // The map window is the viewport seen at the scale.
    const gis::Box viewport = layout.ViewportBox();
    const gis::Box window = layout.MapWindow();
    const gis::Point topLeft = layout.MapOfPage({viewport.x1, viewport.y2});
    EXPECT_NEAR(window.x1, topLeft.x, 1e-6);
    EXPECT_NEAR(window.y2, topLeft.y, 1e-6);
    EXPECT_NEAR(window.width(), viewport.width() * 2, 1e-6);
    EXPECT_NEAR(window.height(), viewport.height() * 2, 1e-6);
}

struct BandCase {
    const char* name;
    gis::Box block;
    double scale;
    gis::Point centre;
    std::vector<double> columnTicks;
    QString columnLetters;
    std::vector<double> rowTicks;
    QString rowDigits;
};

// A4 without margins: the column bands span page x 11 .. PW - 11 (PW / 2 at the lot's centre),
// the row bands page y -35 .. -(PH - 20) (-PH / 2 at the lot's centre).
std::vector<BandCase> BandCases()
{
    const double cx = PW / 2, cy = -PH / 2;
    std::vector<BandCase> cases;
    // Columns 100 m = 200 mm, rows 50 m = 100 mm: two columns meet the frame, one tick
    // between them; four rows, three north edges on the band.
    cases.push_back({"1000 x 500 m at 1:500", gis::Box(0, 0, 1000, 500), 500, {200, 250}, {cx},
        QStringLiteral("БВ"), {cy + 100, cy, cy - 100}, QStringLiteral("3456")});
    // The whole block 100 x 50 mm: divisions of exactly 10 and 5 mm get ticks but no label.
    cases.push_back({"1000 x 500 m at 1:10000", gis::Box(0, 0, 1000, 500), 10000, {500, 250},
        {cx - 50, cx - 40, cx - 30, cx - 20, cx - 10, cx, cx + 10, cx + 20, cx + 30, cx + 40, cx + 50}, QString(),
        {cy + 25, cy + 20, cy + 15, cy + 10, cy + 5, cy, cy - 5, cy - 10, cy - 15, cy - 20, cy - 25}, QString()});
    // Columns of 20 mm, the block 200 mm wide on a band of PW - 22: the outer columns are cut
    // by the band's ends, which get no tick; rows of exactly 10 mm, no digits.
    cases.push_back({"1000 x 500 m at 1:5000", gis::Box(0, 0, 1000, 500), 5000, {500, 250},
        {cx - 80, cx - 60, cx - 40, cx - 20, cx, cx + 20, cx + 40, cx + 60, cx + 80}, QStringLiteral("АБВГДЕЖИКЛ"),
        {cy + 50, cy + 40, cy + 30, cy + 20, cy + 10, cy, cy - 10, cy - 20, cy - 30, cy - 40, cy - 50}, QString()});
    // Shifted east: column Л keeps 9.98 mm inside the band, its tick stays and its letter goes.
    cases.push_back({"1000 x 500 m at 1:5000, lot near the east edge", gis::Box(0, 0, 1000, 500), 5000, {480, 250},
        {cx - 76, cx - 56, cx - 36, cx - 16, cx + 4, cx + 24, cx + 44, cx + 64, cx + 84}, QStringLiteral("АБВГДЕЖИК"),
        {cy + 50, cy + 40, cy + 30, cy + 20, cy + 10, cy, cy - 10, cy - 20, cy - 30, cy - 40, cy - 50}, QString()});
    // A square block 400 x 400 m at 1:2500: columns and rows of 16 mm, all inside the frame.
    cases.push_back({"400 x 400 m at 1:2500", gis::Box(1000, 1000, 1400, 1400), 2500, {1200, 1200},
        {cx - 80, cx - 64, cx - 48, cx - 32, cx - 16, cx, cx + 16, cx + 32, cx + 48, cx + 64, cx + 80},
        QStringLiteral("АБВГДЕЖИКЛ"),
        {cy + 80, cy + 64, cy + 48, cy + 32, cy + 16, cy, cy - 16, cy - 32, cy - 48, cy - 64, cy - 80},
        QStringLiteral("0123456789")});
    // A lot far from its block: no column or row meets the frame.
    cases.push_back({"block outside the frame", gis::Box(0, 0, 1000, 500), 500, {5000, 5000}, {}, QString(), {}, QString()});
    return cases;
}

QString Letters(const TKvBandDivisions& d)
{
    QString s;
    for (const auto& label : d.Labels)
        s += label.Label;
    return s;
}

void ExpectTicks(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << "tick " << i;
}

TEST(CadastralPlanLayout, RulerDivisionsFollowTheBlockGrid)
{
    for (const BandCase& c : BandCases()) {
        SCOPED_TRACE(c.name);
        const TKvBlockGrid grid = TKvBlockGrid::FromExtent(c.block);
        const TKvCadastralPlanLayout layout(A4(), c.scale, c.centre);
        const TKvBandDivisions columns = layout.ColumnDivisions(&grid);
        ExpectTicks(columns.Ticks, c.columnTicks);
        EXPECT_EQ(Letters(columns), c.columnLetters);
        const TKvBandDivisions rows = layout.RowDivisions(&grid);
        ExpectTicks(rows.Ticks, c.rowTicks);
        EXPECT_EQ(Letters(rows), c.rowDigits);
        // Every label's span lies on its band, is longer than 10 mm and follows the last.
        double last = -1e300;
        for (const auto& label : columns.Labels) {
            EXPECT_GE(label.From, layout.ColumnBandFrom() - Tol);
            EXPECT_LE(label.To, layout.ColumnBandTo() + Tol);
            EXPECT_GT(label.To - label.From, 10);
            EXPECT_GE(label.From, last - Tol);
            last = label.To;
        }
        for (const auto& label : rows.Labels) {
            EXPECT_GE(label.From, layout.RowBandLow() - Tol);
            EXPECT_LE(label.To, layout.RowBandHigh() + Tol);
            EXPECT_GT(label.To - label.From, 10);
        }
    }
}

TEST(CadastralPlanLayout, LabelSpansAreClippedToTheBand)
{
    // 1:500 with two columns: Б from the band's start to the tick, В from the tick to its end.
    const TKvBlockGrid grid = TKvBlockGrid::FromExtent(gis::Box(0, 0, 1000, 500));
    const TKvCadastralPlanLayout layout(A4(), 500, {200, 250});
    const TKvBandDivisions columns = layout.ColumnDivisions(&grid);
    ASSERT_EQ(columns.Labels.size(), 2u);
    EXPECT_NEAR(columns.Labels[0].From, 11, Tol);
    EXPECT_NEAR(columns.Labels[0].To, PW / 2, 1e-6);
    EXPECT_NEAR(columns.Labels[1].From, PW / 2, 1e-6);
    EXPECT_NEAR(columns.Labels[1].To, PW - 11, Tol);
    // Row 3 keeps 13.5 mm under the band's top, row 6 28.5 mm above its lower end.
    const TKvBandDivisions rows = layout.RowDivisions(&grid);
    ASSERT_EQ(rows.Labels.size(), 4u);
    EXPECT_NEAR(rows.Labels[0].To, -35, Tol);
    EXPECT_NEAR(rows.Labels[0].From, -PH / 2 + 100, 1e-6);
    EXPECT_NEAR(rows.Labels[3].From, -(PH - 20), Tol);
    EXPECT_NEAR(rows.Labels[3].To, -PH / 2 - 100, 1e-6);
}

TEST(CadastralPlanLayout, WithoutAGridTheBandsCarryNoDivisions)
{
    const TKvCadastralPlanLayout layout(A4(), 500, {0, 0});
    EXPECT_TRUE(layout.ColumnDivisions(nullptr).Ticks.empty());
    EXPECT_TRUE(layout.ColumnDivisions(nullptr).Labels.empty());
    EXPECT_TRUE(layout.RowDivisions(nullptr).Ticks.empty());
    EXPECT_TRUE(layout.RowDivisions(nullptr).Labels.empty());
}

TEST(CadastralScaleText, RoundsToTheNearestWholeNumberHalvesToEven)
{
    const std::pair<double, const char*> cases[] = {{500, "Масштаб 1:500"}, {2500.5, "Масштаб 1:2500"},
        {2501.5, "Масштаб 1:2502"}, {1234.4, "Масштаб 1:1234"}, {999.5, "Масштаб 1:1000"}, {1.5, "Масштаб 1:2"},
        {100000, "Масштаб 1:100000"}};
    for (const auto& [scale, text] : cases)
        EXPECT_EQ(CadastralScaleText(scale), QString::fromUtf8(text)) << scale;
}

} // namespace
