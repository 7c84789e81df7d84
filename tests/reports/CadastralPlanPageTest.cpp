// The cadastral drawing's page laid out on a real page view: the objects in their order and
// places, the header's block number, the ruler bands with their ticks and labels, the
// viewport's map window and the scale text.
#include "reports/uKvCadastralPlanPage.h"
#include "map/uKvEzScene.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/PreviewBox.h"
#include "kit/gis/PreviewEntity.h"
#include "kit/gis/TableEntity.h"
#include "kit/gis/TextEntity.h"
#include <gtest/gtest.h>

namespace {

const double PW = gis::PageLayout::DefaultPaperWidthMm;
const double PH = gis::PageLayout::DefaultPaperHeightMm;

class CadastralPageTest : public ::testing::Test {
protected:
    void Build(const TKvBlockGrid* grid, const QString& blockName, double scale = 500, gis::Point centre = {200, 250})
    {
        box.setMapSlot(0, &map);
        layout = std::make_unique<TKvCadastralPlanLayout>(box.pageLayout(), scale, centre);
        TKvCadastralPage::Build(box, scene, *layout, grid, blockName);
    }
    QStringList Names() const
    {
        QStringList names;
        for (const auto& item : scene.Items)
            names << item.Name;
        return names;
    }
    template <class T>
    std::unique_ptr<T> Item(int index) const
    {
        const TKvEzObject* object = scene.GetObject(index);
        std::unique_ptr<gis::Entity> entity = box.pageLayer()->loadEntity(object->ID);
        EXPECT_EQ(object->Layer, box.pageLayer());
        auto* typed = dynamic_cast<T*>(entity.get());
        EXPECT_NE(typed, nullptr) << "item " << index;
        if (typed)
            entity.release();
        return std::unique_ptr<T>(typed);
    }

    gis::PreviewBox box;
    gis::Map map;
    TKvEzVisualScene scene;
    std::unique_ptr<TKvCadastralPlanLayout> layout;
    TKvBlockGrid grid = TKvBlockGrid::FromExtent(gis::Box(0, 0, 1000, 500));
};

TEST_F(CadastralPageTest, ObjectsComeInTheirOrderUnderTheirNames)
{
    Build(&grid, QStringLiteral("21:01:010203"));
    const QStringList expected = {"PREVIEW", "TITLE", "HEADER", "", "", "", "",
        // top and bottom column bands: letters, then the band
        "Б", "В", "", "Б", "В", "",
        // left and right row bands
        "3", "4", "5", "6", "", "3", "4", "5", "6", "",
        "TITLE"};
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(box.pageLayer()->liveCount(), expected.size());
}

TEST_F(CadastralPageTest, TheViewportShowsTheLotAtTheReportScale)
{
    Build(&grid, QString(), 1000, {200, 250});
    auto viewport = Item<gis::PreviewEntity>(0);
    ASSERT_TRUE(viewport);
    EXPECT_EQ(viewport->slot(), 0);
    EXPECT_DOUBLE_EQ(viewport->scale(), 1000);
    EXPECT_NEAR(viewport->pageTopLeft().x, 11, 1e-9);
    EXPECT_NEAR(viewport->pageTopLeft().y, -35, 1e-9);
    EXPECT_NEAR(viewport->pageWidth(), PW - 22, 1e-9);
    EXPECT_NEAR(viewport->pageHeight(), PH - 55, 1e-9);
    // The lot's centre is seen at the printable area's centre.
    const double k = 1000.0 / 1000;
    const gis::Point top = viewport->mapTopLeft();
    EXPECT_NEAR(11 + (200 - top.x) * k, PW / 2, 1e-6);
    EXPECT_NEAR(-35 + (250 - top.y) * k, -PH / 2, 1e-6);
}

TEST_F(CadastralPageTest, TheHeaderNamesTheBlockOrStandsAlone)
{
    const std::pair<QString, const char*> cases[] = {{QStringLiteral("21:01:010203"), "Кадастровый квартал №21:01:010203"},
        {QString(), "Кадастровый квартал №"}};
    for (const auto& [name, text] : cases) {
        box.clearPage();
        scene.Clear(false);
        Build(name.isEmpty() ? nullptr : &grid, name);
        auto header = Item<gis::TableEntity>(scene.IndexOf(QStringLiteral("HEADER")));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->columnCount(), 2);
        EXPECT_EQ(header->rowCount(), 0);
        EXPECT_EQ(header->column(0).title, QString::fromUtf8(text));
        EXPECT_EQ(header->column(1).title, QStringLiteral("Изменение №_______________"));
        EXPECT_NEAR(header->column(0).width, (PW - 2) * 2 / 3, 1e-9);
        EXPECT_NEAR(header->column(0).width + header->column(1).width, PW - 2, 1e-9);
        EXPECT_TRUE(header->column(0).titleFont.bold());
        EXPECT_TRUE(header->column(0).titleWrap);
        EXPECT_EQ(header->column(0).titleAlign, gis::TableColumn::TopLeft);
        EXPECT_DOUBLE_EQ(header->titleHeight(), 15);
        EXPECT_DOUBLE_EQ(header->gridPen().scale, 0.1);
        EXPECT_NEAR(header->topLeft().x, 1, 1e-9);
        EXPECT_NEAR(header->topLeft().y, -10, 1e-9);
    }
}

TEST_F(CadastralPageTest, BandsCarryTheirTicksAndCentredLabels)
{
    Build(&grid, QStringLiteral("1"));
    // The top column band: the closed band and one tick at the lot's centre.
    auto band = Item<gis::Polyline>(9);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->parts(), (gis::Parts{0, 5}));
    EXPECT_NEAR(band->points().at(0).x, 11, 1e-9);
    EXPECT_NEAR(band->points().at(0).y, -25, 1e-9);
    EXPECT_NEAR(band->points().at(2).x, PW - 11, 1e-9);
    EXPECT_NEAR(band->points().at(2).y, -35, 1e-9);
    EXPECT_NEAR(band->points().at(5).x, PW / 2, 1e-6);
    EXPECT_NEAR(band->points().at(5).y, -25, 1e-9);
    EXPECT_NEAR(band->points().at(6).y, -35, 1e-9);
    EXPECT_DOUBLE_EQ(band->pen().scale, 0.1);
    // Letter Б centred between the band's start and the tick, vertically in the band.
    auto letter = Item<gis::TrueTypeText>(7);
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->text(), QStringLiteral("Б"));
    EXPECT_EQ(letter->font().name(), QStringLiteral("Times New Roman"));
    EXPECT_DOUBLE_EQ(letter->height(), 6);
    EXPECT_FALSE(letter->font().bold());
    const double w = letter->blockWidth(), h = letter->blockHeight();
    EXPECT_NEAR(letter->basePoint().x + w / 2, (11 + PW / 2) / 2, 1e-6);
    EXPECT_NEAR(letter->basePoint().y - h / 2, -30, 1e-6);
    // The left row band: a tick at each of the three north edges on it; digit 4 centred in its row.
    auto rows = Item<gis::Polyline>(17);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->parts(), (gis::Parts{0, 5, 7, 9}));
    auto digit = Item<gis::TrueTypeText>(14);
    ASSERT_TRUE(digit);
    EXPECT_EQ(digit->text(), QStringLiteral("4"));
    EXPECT_NEAR(digit->basePoint().x + digit->blockWidth() / 2, 6, 1e-6);
    EXPECT_NEAR(digit->basePoint().y - digit->blockHeight() / 2, -PH / 2 + 50, 1e-6);
}

TEST_F(CadastralPageTest, WithoutABlockTheBandsAreBare)
{
    Build(nullptr, QString());
    const QStringList expected = {"PREVIEW", "TITLE", "HEADER", "", "", "", "", "", "", "", "", "TITLE"};
    EXPECT_EQ(Names(), expected);
    for (int i = 7; i < 11; ++i) {
        auto band = Item<gis::Polyline>(i);
        ASSERT_TRUE(band);
        EXPECT_TRUE(band->parts().size() <= 1) << i;
        EXPECT_EQ(band->points().count(), 5) << i;
    }
}

TEST_F(CadastralPageTest, TheTitleAndTheScaleTextAreBoldAndInPlace)
{
    Build(&grid, QString(), 2500.5);
    auto title = Item<gis::TrueTypeText>(1);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Описание земельных участков. Раздел 1.\"Чертеж земельных участков\""));
    EXPECT_TRUE(title->font().bold());
    EXPECT_NEAR(title->basePoint().x, 0, 1e-9);
    EXPECT_NEAR(title->basePoint().y, 0, 1e-9);
    auto scale = Item<gis::TrueTypeText>(scene.GetCount() - 1);
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->text(), QStringLiteral("Масштаб 1:2500"));
    EXPECT_TRUE(scale->font().bold());
    EXPECT_NEAR(scale->basePoint().y, -(PH - 10), 1e-9);
    EXPECT_NEAR(scale->basePoint().x + scale->blockWidth() / 2, PW / 2, 1e-6);
}

} // namespace
