// The lot plan built for a lot: its page items at their places, the file saved in the lot's
// folder, the existing-file question, and the preview's commands.
#include "LotPlanFixture.h"
#include "map/uKvXMLScene.h"
#include "reports/uKvPointsDataSet.h"
#include "kit/forms/core/SafeFile.h"
#include "kit/forms/core/XmlFragment.h"
#include "kit/forms/widgets/StatusBar.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/PreviewEntity.h"
#include "kit/gis/RichTextEntity.h"
#include "kit/gis/TableEntity.h"
#include "kit/gis/TextEntity.h"
#include <QFileInfo>

using namespace lotplantest;

namespace {

QString TextOf(const gis::Entity* Entity)
{
    const auto* text = dynamic_cast<const gis::TrueTypeText*>(Entity);
    return text ? text->text() : QString();
}

} // namespace

TEST_F(LotPlanTest, APlanBuiltAnewHasItsItemsAtTheirPlacesAndIsSavedBeforeItIsShown)
{
    TKvLotObjectMapReport* report = Run();
    ASSERT_NE(report, nullptr);
    const gis::PageLayout page = report->PageBox()->pageLayout();
    const double L = page.marginLeftMm, T = page.marginTopMm, H = page.paperHeightMm;

    QStringList names;
    for (const auto& item : report->PageScene->Items)
        names << item.Name;
    EXPECT_EQ(names, (QStringList{"HEADER", "COORD_TABLE", "NEIGHBOURS", "FOOTER", "PREVIEW", "SCALE"}));
    EXPECT_EQ(report->Caption, QStringLiteral("План земельного участка - ул. Садовая, 5"));
    EXPECT_EQ(Preview(report)->windowTitle(), report->Caption);

    const auto header = PageEntity(report, QStringLiteral("HEADER"));
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->kind(), gis::Kind::RichText);
    EXPECT_EQ(static_cast<gis::RichText&>(*header).plainText().trimmed(),
        QStringLiteral("ПЛАН участка ул. Садовая, 5, площадь 1200 [UNKNOWN]"));
    EXPECT_EQ(header->extent().x1, L + 10);
    EXPECT_EQ(header->extent().y2, -(T + 10));

    const auto neighbours = PageEntity(report, QStringLiteral("NEIGHBOURS"));
    EXPECT_EQ(TextOf(neighbours.get()), QStringLiteral("Описание смежеств :\r\nот 1 до 2 земли города"));
    EXPECT_EQ(static_cast<gis::TrueTypeText&>(*neighbours).basePoint(), (gis::Point{L + 10, -H * 2 / 3}));
    EXPECT_EQ(static_cast<gis::TrueTypeText&>(*neighbours).height(), 4);

    const auto footer = PageEntity(report, QStringLiteral("FOOTER"));
    EXPECT_EQ(TextOf(footer.get()), QStringLiteral("Исполнитель Петров П.П.\r\nООО \"Кадастр\", 31.12.2026\r\n"));
    // The footer block ends PH below the paper's top edge.
    EXPECT_NEAR(footer->extent().y1, -page.printableHeightMm(), 1e-9);

    const auto scale = PageEntity(report, QStringLiteral("SCALE"));
    EXPECT_EQ(TextOf(scale.get()), QStringLiteral("Масштаб 1:500"));
    EXPECT_EQ(static_cast<gis::TrueTypeText&>(*scale).basePoint(), (gis::Point{L + 20, -H + 10}));

    const auto table = PageEntity(report, QStringLiteral("COORD_TABLE"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->kind(), gis::Kind::Table);
    const auto& t = static_cast<gis::TableEntity&>(*table);
    EXPECT_EQ(t.topLeft(), (gis::Point{T + 10, -H / 2}));
    EXPECT_EQ(t.rowCount(), 4);
    EXPECT_EQ(t.column(0).title, QStringLiteral("№ точки"));
    EXPECT_EQ(t.column(3).title, QStringLiteral("Меры линий, м"));
    EXPECT_EQ(t.cell(0, 1), report->PointTable->GetRowField(1, TkvPointsDataSet::fnX));
    EXPECT_EQ(t.cell(0, 1).trimmed(), QStringLiteral("2000.00"));
    EXPECT_EQ(t.cell(0, 2).trimmed(), QStringLiteral("1000.00"));
    const double rowHeight = 10.0 / 72 * 25.4;
    EXPECT_NEAR(t.box().height(), 4 * rowHeight + (rowHeight + 4) - 1, 1e-9);

    const auto viewport = PageEntity(report, QStringLiteral("PREVIEW"));
    ASSERT_NE(viewport, nullptr);
    ASSERT_EQ(viewport->kind(), gis::Kind::Preview);
    const auto& v = static_cast<gis::PreviewEntity&>(*viewport);
    EXPECT_EQ(v.pageTopLeft(), (gis::Point{page.printableWidthMm() / 2, -page.printableHeightMm() / 2}));
    const gis::Box extent = report->Decorator->GetExtent();
    EXPECT_NEAR(v.pageWidth(), extent.width() * 2, 1e-9);
    EXPECT_EQ(v.mapTopLeft(), (gis::Point{extent.x1, extent.y2}));
    EXPECT_EQ(v.scale(), 500);

    // Saved in the lot's folder under the caption, and named in the window.
    EXPECT_TRUE(QFileInfo(PlanFile()).isFile());
    EXPECT_EQ(Preview(report)->FileName(), PlanFile());
    EXPECT_EQ(Preview(report)->StatusBar->panelText(1), PlanFile());
    EXPECT_TRUE(failures.empty());
}
