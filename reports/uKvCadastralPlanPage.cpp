#include "reports/uKvCadastralPlanPage.h"
#include "map/uKvEzScene.h"
#include "kit/gis/Layer.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/PreviewBox.h"
#include "kit/gis/TableEntity.h"
#include "kit/gis/TextEntity.h"
#include "map/uKvMapColours.h"

const QString TKvCadastralPage::TitleText =
    QStringLiteral("Описание земельных участков. Раздел 1.\"Чертеж земельных участков\"");
const QString TKvCadastralPage::HeaderBlock = QStringLiteral("Кадастровый квартал №");
const QString TKvCadastralPage::HeaderChange = QStringLiteral("Изменение №_______________");
const QString TKvCadastralPage::FontName = QStringLiteral("Times New Roman");
const QString TKvCadastralPage::PreviewName = QStringLiteral("PREVIEW");
const QString TKvCadastralPage::TitleName = QStringLiteral("TITLE");
const QString TKvCadastralPage::HeaderName = QStringLiteral("HEADER");

namespace {

using Layout = TKvCadastralPlanLayout;

const gis::Pen& LinePen()
{
    static const gis::Pen pen{1, KvColour::Black, Layout::LinePenScale};
    return pen;
}

gis::FontTool PageFont(bool Bold)
{
    gis::FontTool font(TKvCadastralPage::FontName, Layout::TextHeight);
    font.setStyle(Bold ? gis::FontTool::Bold : 0);
    return font;
}

// Adds Entity to the page and to the scene under Name.
void Place(gis::PreviewBox& Box, TKvEzVisualScene& Scene, const QString& Name, const gis::Entity& Entity)
{
    gis::Layer& page = *Box.pageLayer();
    Scene.AddFromLayer(Name, page.add(Entity), page, {});
}

void AppendSquare(gis::Vector& Points, gis::Parts& Parts, const gis::Point& TopLeft, double W, double H)
{
    Parts.push_back(Points.count());
    const gis::Point corners[] = {TopLeft, {TopLeft.x + W, TopLeft.y}, {TopLeft.x + W, TopLeft.y - H},
        {TopLeft.x, TopLeft.y - H}, TopLeft};
    for (const gis::Point& p : corners)
        Points.append(p);
}

void AppendLine(gis::Vector& Points, gis::Parts& Parts, const gis::Point& A, const gis::Point& B)
{
    Parts.push_back(Points.count());
    Points.append(A);
    Points.append(B);
}

gis::Polyline Lines(const gis::Vector& Points, const gis::Parts& Parts)
{
    gis::Polyline lines(Points);
    lines.setParts(Parts);
    lines.setPen(LinePen());
    return lines;
}

void AddViewport(gis::PreviewBox& Box, TKvEzVisualScene& Scene, const Layout& L, int MapSlot)
{
    const gis::Box rect = L.ViewportBox();
    const gis::Box window = L.MapWindow();
    gis::Layer& page = *Box.pageLayer();
    const int rec = Box.addMap(MapSlot, {rect.x1, rect.y2}, QSizeF(rect.width(), rect.height()),
        {window.x1, window.y2}, L.Scale());
    Scene.AddFromLayer(TKvCadastralPage::PreviewName, rec, page, {});
}

void AddHeader(gis::PreviewBox& Box, TKvEzVisualScene& Scene, const Layout& L, const QString& BlockName)
{
    gis::TableEntity header;
    std::vector<gis::TableColumn> columns(2);
    columns[0].title = TKvCadastralPage::HeaderBlock + BlockName;
    columns[0].width = L.HeaderFirstColumnWidth();
    columns[1].title = TKvCadastralPage::HeaderChange;
    columns[1].width = L.HeaderSecondColumnWidth();
    for (gis::TableColumn& column : columns) {
        column.titleAlign = gis::TableColumn::TopLeft;
        column.titleWrap = true;
        column.titleFont = PageFont(true);
        column.cellFont = PageFont(false);
    }
    header.setColumns(columns);
    header.setRowCount(0);
    header.setTitleHeight(Layout::HeaderHeight);
    header.setGridPen(LinePen());
    header.setBox(L.HeaderTopLeft(), L.HeaderBottomRight());
    Place(Box, Scene, TKvCadastralPage::HeaderName, header);
}

void AddCorners(gis::PreviewBox& Box, TKvEzVisualScene& Scene, const Layout& L)
{
    for (const gis::Point& corner : L.CornerSquares()) {
        gis::Vector points;
        gis::Parts parts;
        AppendSquare(points, parts, corner, Layout::RulerBand, Layout::RulerBand);
        Place(Box, Scene, QString(), Lines(points, {}));
    }
}

// A column band with its upper edge at Y0: its letters, then the band with its ticks.
void AddColumnBand(gis::PreviewBox& Box, TKvEzVisualScene& Scene, const Layout& L, const TKvBandDivisions& D, double Y0)
{
    const double band = Layout::RulerBand;
    for (const TKvBandDivisions::TLabel& label : D.Labels) {
        gis::TrueTypeText text = TKvCadastralPage::Text({0, 0}, QString(label.Label), false);
        const double w = text.blockWidth(), h = text.blockHeight();
        text.setBasePoint({label.From + ((label.To - label.From) - w) / 2, Y0 - (band - h) / 2});
        Place(Box, Scene, QString(label.Label), text);
    }
    gis::Vector points;
    gis::Parts parts;
    AppendSquare(points, parts, {L.ColumnBandFrom(), Y0}, L.ColumnBandTo() - L.ColumnBandFrom(), band);
    for (double x : D.Ticks)
        AppendLine(points, parts, {x, Y0}, {x, Y0 - band});
    Place(Box, Scene, QString(), Lines(points, parts));
}

// A row band with its left edge at X0: its digits, then the band with its ticks.
void AddRowBand(gis::PreviewBox& Box, TKvEzVisualScene& Scene, const Layout& L, const TKvBandDivisions& D, double X0)
{
    const double band = Layout::RulerBand;
    for (const TKvBandDivisions::TLabel& label : D.Labels) {
        gis::TrueTypeText text = TKvCadastralPage::Text({0, 0}, QString(label.Label), false);
        const double w = text.blockWidth(), h = text.blockHeight();
        text.setBasePoint({X0 + (band - w) / 2, (label.From + label.To) / 2 + h / 2});
        Place(Box, Scene, QString(label.Label), text);
    }
    gis::Vector points;
    gis::Parts parts;
    AppendSquare(points, parts, {X0, L.RowBandHigh()}, band, L.RowBandHigh() - L.RowBandLow());
    for (double y : D.Ticks)
        AppendLine(points, parts, {X0, y}, {X0 + band, y});
    Place(Box, Scene, QString(), Lines(points, parts));
}

} // namespace

gis::TrueTypeText TKvCadastralPage::Text(const gis::Point& TopLeft, const QString& Value, bool Bold)
{
    gis::TrueTypeText text(TopLeft, Layout::TextHeight, Value);
    text.setFont(PageFont(Bold));
    return text;
}

void TKvCadastralPage::Build(gis::PreviewBox& Box, TKvEzVisualScene& Scene, const TKvCadastralPlanLayout& L,
    const TKvBlockGrid* Grid, const QString& BlockName, int MapSlot)
{
    AddViewport(Box, Scene, L, MapSlot);
    Place(Box, Scene, TitleName, Text(L.TitleTopLeft(), TitleText, true));
    AddHeader(Box, Scene, L, BlockName);
    AddCorners(Box, Scene, L);
    const TKvBandDivisions columns = L.ColumnDivisions(Grid);
    AddColumnBand(Box, Scene, L, columns, L.TopBandY());
    AddColumnBand(Box, Scene, L, columns, L.BottomBandY());
    const TKvBandDivisions rows = L.RowDivisions(Grid);
    AddRowBand(Box, Scene, L, rows, L.LeftBandX());
    AddRowBand(Box, Scene, L, rows, L.RightBandX());
    gis::TrueTypeText scale = Text({0, L.ScaleTextTop()}, CadastralScaleText(L.Scale()), true);
    scale.setBasePoint({L.CentredLeft(scale.blockWidth()), L.ScaleTextTop()});
    Place(Box, Scene, TitleName, scale);
}
