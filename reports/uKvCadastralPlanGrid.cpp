#include "reports/uKvCadastralPlanGrid.h"
#include <algorithm>
#include <cmath>

const QString TKvBlockGrid::ColumnLetters = QStringLiteral("АБВГДЕЖИКЛ");
const QString TKvBlockGrid::RowDigits = QStringLiteral("0123456789");

TKvBlockGrid TKvBlockGrid::FromExtent(const gis::Box& Extent)
{
    TKvBlockGrid grid;
    const double width = (Extent.x2 - Extent.x1) / Cells;
    const double height = (Extent.y2 - Extent.y1) / Cells;
    for (int i = 0; i < Cells; ++i) {
        grid.Columns[std::size_t(i)] = {Extent.x1 + i * width, width, ColumnLetters.at(i)};
        grid.Rows[std::size_t(i)] = {Extent.y2 - i * height, height, RowDigits.at(i)};
    }
    return grid;
}

namespace {

// One cell seen along a band's axis u, which grows in the order of the cells (east for the
// columns, south for the rows).
struct TAxisCell {
    bool Visible = false;
    double From = 0; // u of the cell's start
    double To = 0;   // u of its end
    QChar Label;
};

constexpr double SpanTolerance = 1e-9;

bool Overlaps(double a1, double a2, double b1, double b2)
{
    const auto inside = [](double v, double lo, double hi) { return lo <= v && v <= hi; };
    return inside(a1, b1, b2) || inside(a2, b1, b2) || inside(b1, a1, a2) || inside(b2, a1, a2);
}

// Ticks at the starts of the visible cells that lie on the band, one after the last visible
// cell when its end falls short of the band's end, and a label in every visible cell whose
// part on the band is longer than the least label span. Positions along u.
TKvBandDivisions Divide(const std::vector<TAxisCell>& Cells, double From, double To, double MinSpan)
{
    TKvBandDivisions divisions;
    const TAxisCell* last = nullptr;
    for (const TAxisCell& cell : Cells) {
        if (!cell.Visible)
            continue;
        if (From <= cell.From && cell.From <= To)
            divisions.Ticks.push_back(cell.From);
        const double from = std::max(cell.From, From);
        const double to = std::min(cell.To, To);
        // A division of exactly the least span stays without a label whatever the rounding.
        if (to - from > MinSpan + SpanTolerance)
            divisions.Labels.push_back({cell.Label, from, to});
        last = &cell;
    }
    if (last && last->To < To)
        divisions.Ticks.push_back(last->To);
    return divisions;
}

} // namespace

TKvCadastralPlanLayout::TKvCadastralPlanLayout(const gis::PageLayout& Page, double Scale, const gis::Point& LotCentre)
    : FPage(Page), FScale(Scale), FCentre(LotCentre)
{
}

gis::Point TKvCadastralPlanLayout::PageOfMap(const gis::Point& Map) const
{
    const double pw = FPage.printableWidthMm(), ph = FPage.printableHeightMm();
    return {FPage.marginLeftMm + pw / 2 + K() * (Map.x - FCentre.x),
        -FPage.marginTopMm - ph / 2 + K() * (Map.y - FCentre.y)};
}

gis::Point TKvCadastralPlanLayout::MapOfPage(const gis::Point& Page) const
{
    const double pw = FPage.printableWidthMm(), ph = FPage.printableHeightMm();
    return {FCentre.x + (Page.x - FPage.marginLeftMm - pw / 2) / K(),
        FCentre.y + (Page.y + FPage.marginTopMm + ph / 2) / K()};
}

gis::Box TKvCadastralPlanLayout::ViewportBox() const
{
    const double l = FPage.marginLeftMm, t = FPage.marginTopMm;
    const double pw = FPage.printableWidthMm(), ph = FPage.printableHeightMm();
    const double left = l + SideGap + RulerBand;
    const double top = -(t + TitleBand + HeaderHeight + RulerBand);
    return gis::Box(left, top - (ph - TitleBand - HeaderHeight - 2 * RulerBand - ScaleBand),
        left + pw - 2 * (SideGap + RulerBand), top);
}

gis::Box TKvCadastralPlanLayout::MapWindow() const
{
    const gis::Box viewport = ViewportBox();
    const gis::Point topLeft = MapOfPage({viewport.x1, viewport.y2});
    const double factor = FScale / 1000;
    return gis::Box(topLeft.x, topLeft.y - viewport.height() * factor, topLeft.x + viewport.width() * factor, topLeft.y);
}

gis::Point TKvCadastralPlanLayout::TitleTopLeft() const { return {FPage.marginLeftMm, -FPage.marginTopMm}; }

gis::Point TKvCadastralPlanLayout::HeaderTopLeft() const
{
    return {FPage.marginLeftMm + SideGap, -(FPage.marginTopMm + TitleBand)};
}

gis::Point TKvCadastralPlanLayout::HeaderBottomRight() const
{
    return {FPage.marginLeftMm + FPage.printableWidthMm() - SideGap, -(FPage.marginTopMm + TitleBand + HeaderHeight)};
}

double TKvCadastralPlanLayout::HeaderFirstColumnWidth() const { return (FPage.printableWidthMm() - 2 * SideGap) * 2 / 3; }

double TKvCadastralPlanLayout::HeaderSecondColumnWidth() const
{
    return (FPage.printableWidthMm() - 2 * SideGap) - HeaderFirstColumnWidth();
}

std::array<gis::Point, 4> TKvCadastralPlanLayout::CornerSquares() const
{
    return {gis::Point{LeftBandX(), TopBandY()}, gis::Point{RightBandX(), TopBandY()},
        gis::Point{LeftBandX(), BottomBandY()}, gis::Point{RightBandX(), BottomBandY()}};
}

double TKvCadastralPlanLayout::TopBandY() const { return -(FPage.marginTopMm + TitleBand + HeaderHeight); }

double TKvCadastralPlanLayout::BottomBandY() const
{
    return -(FPage.marginTopMm + FPage.printableHeightMm() - ScaleBand - RulerBand);
}

double TKvCadastralPlanLayout::LeftBandX() const { return FPage.marginLeftMm + SideGap; }

double TKvCadastralPlanLayout::RightBandX() const
{
    return FPage.marginLeftMm + FPage.printableWidthMm() - SideGap - RulerBand;
}

double TKvCadastralPlanLayout::ColumnBandFrom() const { return LeftBandX() + RulerBand; }
double TKvCadastralPlanLayout::ColumnBandTo() const { return RightBandX(); }
double TKvCadastralPlanLayout::RowBandLow() const { return BottomBandY(); }
double TKvCadastralPlanLayout::RowBandHigh() const { return TopBandY() - RulerBand; }

double TKvCadastralPlanLayout::ScaleTextTop() const
{
    return -(FPage.marginTopMm + FPage.printableHeightMm() - ScaleBand);
}

double TKvCadastralPlanLayout::CentredLeft(double W) const
{
    return FPage.marginLeftMm + (FPage.printableWidthMm() - W) / 2;
}

TKvBandDivisions TKvCadastralPlanLayout::ColumnDivisions(const TKvBlockGrid* Grid) const
{
    if (!Grid)
        return {};
    const double xa = ColumnBandFrom(), xb = ColumnBandTo();
    const double mapA = MapOfPage({xa, 0}).x, mapB = MapOfPage({xb, 0}).x;
    std::vector<TAxisCell> cells;
    for (const TKvGridCell& column : Grid->Columns)
        cells.push_back({Overlaps(column.Start, column.Start + column.Size, mapA, mapB),
            PageOfMap({column.Start, 0}).x, PageOfMap({column.Start + column.Size, 0}).x, column.Label});
    return Divide(cells, xa, xb, MinLabelSpan);
}

TKvBandDivisions TKvCadastralPlanLayout::RowDivisions(const TKvBlockGrid* Grid) const
{
    if (!Grid)
        return {};
    // Along u = -y the rows run north to south like the columns west to east.
    const double low = RowBandLow(), high = RowBandHigh();
    const double mapLow = MapOfPage({0, low}).y, mapHigh = MapOfPage({0, high}).y;
    std::vector<TAxisCell> cells;
    for (const TKvGridCell& row : Grid->Rows)
        cells.push_back({Overlaps(row.Start - row.Size, row.Start, mapLow, mapHigh), -PageOfMap({0, row.Start}).y,
            -PageOfMap({0, row.Start - row.Size}).y, row.Label});
    TKvBandDivisions along = Divide(cells, -high, -low, MinLabelSpan);
    TKvBandDivisions divisions;
    for (double u : along.Ticks)
        divisions.Ticks.push_back(-u);
    for (const TKvBandDivisions::TLabel& label : along.Labels)
        divisions.Labels.push_back({label.Label, -label.To, -label.From});
    return divisions;
}

QString CadastralScaleText(double Scale)
{
    // The default rounding mode of the floating-point unit rounds halves to even.
    return QStringLiteral("Масштаб 1:") + QString::number(std::nearbyint(Scale), 'f', 0);
}
