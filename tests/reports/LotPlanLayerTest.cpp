// The lot plan's map layer "REPORT" (outline, markers, numbers, side lengths, crosses, each
// set shown or hidden) and the preview window's commands answered by the plan.
#include "LotPlanFixture.h"
#include "reports/uKvPointsDataSet.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/PrinterService.h"
#include "kit/gis/BoxEntities.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/PreviewEntity.h"
#include "kit/gis/TableEntity.h"
#include "kit/gis/TextEntity.h"
#include <QMenu>
#include <cmath>
#include <numbers>

using namespace lotplantest;

namespace {

QStringList Texts(const TKvEzScene& Scene)
{
    QStringList texts;
    for (int i = 0; i < Scene.GetCount(); ++i) {
        const std::unique_ptr<gis::Entity> entity = Scene.GetObject(i)->CopyEntity();
        const auto* text = dynamic_cast<const gis::TrueTypeText*>(entity.get());
        texts << (text ? text->text() : QStringLiteral("?"));
    }
    return texts;
}

// Every object of the scene is a live record of the report's layer.
bool AllInLayer(const TKvEzScene& Scene, const gis::Layer* Layer)
{
    for (int i = 0; i < Scene.GetCount(); ++i) {
        const TKvEzObject& object = *Scene.GetObject(i);
        if (object.Layer != Layer || !Layer->isLive(object.ID))
            return false;
    }
    return true;
}

std::unique_ptr<gis::TrueTypeText> TextAt(const TKvEzScene& Scene, int Index)
{
    std::unique_ptr<gis::Entity> entity = Scene.GetObject(Index)->CopyEntity();
    if (!dynamic_cast<gis::TrueTypeText*>(entity.get()))
        return nullptr;
    return std::unique_ptr<gis::TrueTypeText>(static_cast<gis::TrueTypeText*>(entity.release()));
}

} // namespace

TEST(LotDecoratorCrosses, TheGridReachesTheNearestMultiplesOfFiftyAroundTheBox)
{
    struct Case {
        gis::Box box;
        double xmin, xmax, ymin, ymax;
    };
    const Case cases[] = {
        {gis::Box(100, 100, 110, 110), 100, 150, 100, 150},   // corners on multiples: taken without widening
        {gis::Box(101, 101, 149, 149), 100, 150, 100, 150},
        {gis::Box(75, 125, 175, 225), 50, 200, 100, 250},     // halves go to even, then widened
        {gis::Box(-30, 20, 30, 80), -50, 50, 0, 100},
        {gis::Box(1000, 2000, 1030, 2030), 1000, 1050, 2000, 2050},
        {gis::Box(50, 50, 50, 50), 50, 50, 50, 50},
    };
    for (const Case& c : cases) {
        double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        TKvLotDecorator::CrossBounds(c.box, xmin, xmax, ymin, ymax);
        EXPECT_EQ(xmin, c.xmin) << c.box.x1;
        EXPECT_EQ(xmax, c.xmax) << c.box.x2;
        EXPECT_EQ(ymin, c.ymin) << c.box.y1;
        EXPECT_EQ(ymax, c.ymax) << c.box.y2;
    }
}

TEST_F(LotPlanTest, TheReportLayerHoldsTheOutlineMarkersNumbersLengthsAndCrosses)
{
    struct Case {
        const char* name;
        std::vector<std::vector<gis::Point>> contours;
        int markers;
        QStringList numbers;
        QStringList lengths;
        int crosses;
    };
    const Case cases[] = {
        {"square", {Square(1000, 2000, 30)}, 4, {"1", "2", "3", "4"}, {"30.00", "30.00", "30.00", "30.00"}, 4},
        // The second contour's numbers run on from the first's, as the coordinate table numbers them.
        {"two contours", {Square(1000, 2000, 30), Square(1100, 2000, 10)}, 9, {"1", "2", "3", "4", "5", "6", "7", "8"},
            {"30.00", "30.00", "30.00", "30.00", "10.00", "10.00", "10.00", "10.00"}, 8},
        // A hole is a contour like any other.
        {"hole", {Square(1000, 2000, 40), Square(1010, 2010, 5)}, 9, {"1", "2", "3", "4", "5", "6", "7", "8"},
            {"40.00", "40.00", "40.00", "40.00", "5.00", "5.00", "5.00", "5.00"}, 4},
        // An open contour: its last side runs back to the first vertex.
        {"open", {{{1000, 2000}, {1010, 2000}, {1010, 2010}}}, 2, {"1", "2", "3"}, {"10.00", "10.00", "14.14"}, 4},
        {"zero side", {{{1000, 2000}, {1000, 2000}, {1010, 2000}, {1000, 2000}}}, 3, {"1", "2", "3"}, {"0.00", "10.00", "10.00"}, 2},
    };
    for (const Case& c : cases) {
        lot = MakeLot(c.contours);
        QFile::remove(PlanFile());
        TKvLotObjectMapReport* report = Run();
        ASSERT_NE(report, nullptr) << c.name;
        TKvLotDecorator* decorator = Decorator(report);
        gis::Layer* layer = report->MapLayer;
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->name(), QStringLiteral("REPORT"));
        EXPECT_EQ(decorator->Points->GetCount(), c.markers) << c.name;
        EXPECT_EQ(Texts(*decorator->PointLabels), c.numbers) << c.name;
        EXPECT_EQ(Texts(*decorator->LineLabels), c.lengths) << c.name;
        // The numbers on the map are the table's.
        QStringList tableNumbers;
        for (int r = 1; r < int(report->PointTable->Rows().size()); ++r) {
            const QString number = report->PointTable->GetRowField(r, TkvPointsDataSet::fnNumber);
            if (!number.isEmpty() && number[0].isDigit())
                tableNumbers << number;
        }
        EXPECT_EQ(tableNumbers, c.numbers) << c.name;
        EXPECT_EQ(decorator->Crosses->GetCount(), c.crosses) << c.name;
        EXPECT_EQ(decorator->UserText->GetCount(), 0) << c.name;
        for (const TKvEzScene* scene : {static_cast<TKvEzScene*>(decorator->Points.get()),
                 static_cast<TKvEzScene*>(decorator->PointLabels.get()), static_cast<TKvEzScene*>(decorator->LineLabels.get()),
                 decorator->Crosses.get()})
            EXPECT_TRUE(AllInLayer(*scene, layer)) << c.name;
        // Outline + every decoration, nothing else.
        EXPECT_EQ(layer->liveCount(), 1 + c.markers + int(c.numbers.size()) + int(c.lengths.size()) + c.crosses) << c.name;
        const std::unique_ptr<gis::Entity> outline = layer->loadEntity(1);
        ASSERT_EQ(outline->kind(), gis::Kind::Polygon) << c.name;
        const auto& polygon = static_cast<const gis::Polygon&>(*outline);
        EXPECT_EQ(polygon.pen().colour, 0x000000) << c.name;
        EXPECT_EQ(polygon.pen().style, 1) << c.name;
        EXPECT_EQ(polygon.points().count(), lot->points().count()) << c.name;
        CloseWindows();
    }
}

TEST_F(LotPlanTest, MarkersNumbersAndLengthsStandWhereTheyBelong)
{
    TKvLotObjectMapReport* report = Run();
    TKvLotDecorator* decorator = Decorator(report);
    const double h = TKvBaseLotDecorator::LabelHeight;

    // The first marker: a black circle of 0.75 about the first point.
    const std::unique_ptr<gis::Entity> marker = decorator->Points->GetObject(0)->CopyEntity();
    ASSERT_EQ(marker->kind(), gis::Kind::Ellipse);
    EXPECT_EQ(marker->extent(), gis::Box(1000 - 0.375, 2000 - 0.375, 1000 + 0.375, 2000 + 0.375));
    ASSERT_NE(marker->brushIfAny(), nullptr);

    // Numbers: the top-left corner just above the point.
    const auto number = TextAt(*decorator->PointLabels, 2);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->basePoint(), (gis::Point{1030, 2030 + h}));
    EXPECT_EQ(number->height(), h);
    EXPECT_EQ(number->angle(), 0);

    // Lengths: at the side's middle, turned along the side.
    struct Side {
        int index;
        gis::Point middle;
        double angle;
    };
    for (const Side& s : {Side{0, {1015, 2000}, 0}, Side{1, {1030, 2015}, std::numbers::pi / 2},
             Side{2, {1015, 2030}, std::numbers::pi}, Side{3, {1000, 2015}, -std::numbers::pi / 2}}) {
        const auto length = TextAt(*decorator->LineLabels, s.index);
        ASSERT_NE(length, nullptr);
        EXPECT_EQ(length->basePoint(), s.middle) << s.index;
        EXPECT_NEAR(length->angle(), s.angle, 1e-12) << s.index;
        EXPECT_EQ(length->height(), h) << s.index;
    }

    // A cross on every grid node, 3 each way.
    const std::unique_ptr<gis::Entity> cross = decorator->Crosses->GetObject(0)->CopyEntity();
    EXPECT_EQ(cross->extent(), gis::Box(997, 1997, 1003, 2003));
    const std::unique_ptr<gis::Entity> last = decorator->Crosses->GetObject(3)->CopyEntity();
    EXPECT_EQ(last->extent(), gis::Box(1047, 2047, 1053, 2053));
}

TEST_F(LotPlanTest, EachSetIsShownOrHiddenAndHiddenSetsStayInTheLayerUnpainted)
{
    TKvLotObjectMapReport* report = Run();
    TKvLotDecorator* decorator = Decorator(report);
    struct Set {
        const char* name;
        int set;
        int hide, show;
        TKvEzScene* scene;
    };
    const Set sets[] = {
        {"markers", dsPoints, dcHidePoints, dcShowPoints, decorator->Points.get()},
        {"numbers", dsPointLabels, dcHidePointLabels, dcShowPointLabels, decorator->PointLabels.get()},
        {"lengths", dsLineLabels, dcHideLineLabels, dcShowLineLabels, decorator->LineLabels.get()},
        {"crosses", dsCrosses, dcHideCrosses, dcShowCrosses, decorator->Crosses.get()},
    };
    const int records = report->MapLayer->liveCount();
    for (const Set& s : sets) {
        ASSERT_GT(s.scene->GetCount(), 0) << s.name;
        const TKvEzObject& object = *s.scene->GetObject(0);
        EXPECT_TRUE(decorator->IsSetShown(s.set)) << s.name;
        EXPECT_TRUE(decorator->CommandEnabled(s.hide)) << s.name;
        decorator->DoCommand(s.hide);
        EXPECT_FALSE(decorator->IsSetShown(s.set)) << s.name;
        EXPECT_FALSE(decorator->ShowsEntity(object.GetLayerName(), object.ID)) << s.name;
        EXPECT_TRUE(report->MapLayer->isLive(object.ID)) << s.name;
        EXPECT_EQ(report->MapLayer->liveCount(), records) << s.name;
        // The outline is always painted.
        EXPECT_TRUE(decorator->ShowsEntity(QStringLiteral("REPORT"), 1)) << s.name;
        decorator->DoCommand(s.show);
        EXPECT_TRUE(decorator->IsSetShown(s.set)) << s.name;
        EXPECT_TRUE(decorator->ShowsEntity(object.GetLayerName(), object.ID)) << s.name;
    }

    // Hidden sets leave the extent: without crosses and numbers only the markers and the
    // lengths reach past the lot.
    const gis::Box all = decorator->GetExtent();
    decorator->DoCommand(dcHideCrosses);
    const gis::Box noCrosses = decorator->GetExtent();
    EXPECT_LT(noCrosses.width(), all.width());
    decorator->DoCommand(dcHidePointLabels);
    decorator->DoCommand(dcHideLineLabels);
    decorator->DoCommand(dcHidePoints);
    EXPECT_EQ(decorator->GetExtent(), gis::Box(1000, 2000, 1030, 2030));
    EXPECT_TRUE(failures.empty());
}

TEST_F(LotPlanTest, TheWindowsCommandsAreAnsweredByThePlan)
{
    TKvLotObjectMapReport* report = Run();
    TKvMapReportPreviewForm* window = Preview(report);
    gis::PreviewBox* box = report->PageBox();

    // The two entries of "Действия", once.
    QStringList entries;
    for (QAction* action : window->GetCustomActionsMenu()->actions())
        entries << action->text();
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries.mid(entries.size() - 2), (QStringList{"Редактировать шаблон подписи...", "Натройка таблицы координат..."}));
    EXPECT_EQ(entries.count(QStringLiteral("Редактировать шаблон подписи...")), 1);
    const int entryCount = int(entries.size());

    auto enabled = [&](int code) { return window->IsActionEnabled(code); };
    const auto select = [&](const QStringList& Names) {
        box->clearSelection();
        window->Selecting = true;
        for (const QString& name : Names) {
            const TKvEzObject& object = *report->PageScene->GetObject(report->PageScene->IndexOf(name));
            EXPECT_TRUE(box->addToSelection(object.GetLayerName(), object.ID)) << name.toStdString();
        }
        window->Selecting = false;
    };
    struct Case {
        QStringList selected;
        bool codes[9]; // 2..10
    };
    const Case cases[] = {
        {{}, {true, false, false, true, false, false, false, false, false}},
        {{"NEIGHBOURS"}, {true, true, true, true, false, false, false, false, false}},
        {{"NEIGHBOURS", "SCALE"}, {true, false, true, true, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        select(c.selected);
        for (int code = 2; code <= 10; ++code)
            EXPECT_EQ(enabled(code), c.codes[code - 2]) << code << " with " << c.selected.join(u',').toStdString();
    }
    // No scale change while a move runs.
    window->CmdLine->doCommand(QStringLiteral("MOVE"), QStringLiteral("ID_MOVE"));
    EXPECT_FALSE(enabled(actScaleChanged));
    window->CmdLine->clear();
    EXPECT_TRUE(enabled(actScaleChanged));
    box->clearSelection();
    EXPECT_EQ(int(window->GetCustomActionsMenu()->actions().size()), entryCount);
}

TEST_F(LotPlanTest, TheScaleCommandRebuildsTheViewportAndTheScaleText)
{
    TKvLotObjectMapReport* report = Run();
    TKvMapReportPreviewForm* window = Preview(report);
    const auto before = PageEntity(report, QStringLiteral("PREVIEW"));
    ASSERT_NE(before, nullptr);
    const auto& old = static_cast<gis::PreviewEntity&>(*before);

    window->ActionList->updateAll();
    window->acScale1000->trigger();
    EXPECT_EQ(report->Scale, 1000);
    const auto after = PageEntity(report, QStringLiteral("PREVIEW"));
    ASSERT_NE(after, nullptr);
    const auto& now = static_cast<gis::PreviewEntity&>(*after);
    EXPECT_EQ(now.pageTopLeft(), old.pageTopLeft());
    EXPECT_NEAR(now.pageWidth(), old.pageWidth() / 2, 1e-9);
    EXPECT_NEAR(now.pageHeight(), old.pageHeight() / 2, 1e-9);
    EXPECT_EQ(now.scale(), 1000);
    const auto scale = PageEntity(report, QStringLiteral("SCALE"));
    EXPECT_EQ(static_cast<gis::TrueTypeText&>(*scale).text(), QStringLiteral("Масштаб 1:1000"));
    // One viewport on the page.
    int viewports = 0;
    gis::Layer* page = report->PageBox()->pageLayer();
    for (int n = 1; n <= page->recordCount(); ++n)
        if (page->isLive(n) && page->recordKind(n) == gis::Kind::Preview)
            ++viewports;
    EXPECT_EQ(viewports, 1);
    EXPECT_EQ(page->liveCount(), 6);
    EXPECT_TRUE(failures.empty());
}

TEST_F(LotPlanTest, AMoveIsKeptInThePlanAndAPrinterChangePutsEveryItemBack)
{
    TKvLotObjectMapReport* report = Run();
    TKvMapReportPreviewForm* window = Preview(report);
    gis::PreviewBox* box = report->PageBox();
    auto place = [&](const QString& Name) {
        const TKvEzObject* object = report->PageScene->GetObject(report->PageScene->IndexOf(Name));
        const std::unique_ptr<gis::Entity> entity = object->CopyEntity();
        return gis::Point{entity->extent().x1, entity->extent().y2};
    };
    QMap<QString, gis::Point> defaults;
    for (const auto& item : report->PageScene->Items)
        defaults[item.Name] = place(item.Name);

    // Moved on the page: the plan takes the place after the move.
    for (const QString& name : {QStringLiteral("NEIGHBOURS"), QStringLiteral("COORD_TABLE")}) {
        const TKvEzObject& object = *report->PageScene->GetObject(report->PageScene->IndexOf(name));
        std::unique_ptr<gis::Entity> moved = object.Layer->loadEntity(object.ID);
        moved->move(15, -7);
        object.Layer->replace(object.ID, *moved);
    }
    box->clearSelection();
    const TKvEzObject& neighbours = *report->PageScene->GetObject(report->PageScene->IndexOf(QStringLiteral("NEIGHBOURS")));
    window->Selecting = true;
    box->addToSelection(neighbours.GetLayerName(), neighbours.ID);
    window->Selecting = false;
    ASSERT_EQ(box->selectionCount(), 1);
    window->ExecuteAction(actMoveEnded);
    // Only the selected item is taken when one is selected.
    EXPECT_EQ(place(QStringLiteral("NEIGHBOURS")), (gis::Point{defaults["NEIGHBOURS"].x + 15, defaults["NEIGHBOURS"].y - 7}));
    EXPECT_EQ(place(QStringLiteral("COORD_TABLE")), defaults["COORD_TABLE"]);
    box->clearSelection();
    window->ExecuteAction(actMoveEnded);
    EXPECT_EQ(place(QStringLiteral("COORD_TABLE")), (gis::Point{defaults["COORD_TABLE"].x + 15, defaults["COORD_TABLE"].y - 7}));

    // The printer's setup changed: every item is back at its default place, on the page once.
    window->ExecuteAction(actPrinterSetupChanged);
    for (const auto& item : report->PageScene->Items)
        EXPECT_EQ(place(item.Name), defaults[item.Name]) << item.Name.toStdString();
    EXPECT_EQ(report->PageScene->GetCount(), 6);
    EXPECT_EQ(box->pageLayer()->liveCount(), 6);
    QStringList entries;
    for (QAction* action : window->GetCustomActionsMenu()->actions())
        entries << action->text();
    EXPECT_EQ(entries.count(QStringLiteral("Натройка таблицы координат...")), 1);
    EXPECT_TRUE(failures.empty());
}

TEST_F(LotPlanTest, ATableOfOneRowIsARowAndATitleHigh)
{
    lot = MakeLot({{{1000, 2000}}});
    TKvLotObjectMapReport* report = Run();
    const auto table = PageEntity(report, QStringLiteral("COORD_TABLE"));
    ASSERT_NE(table, nullptr);
    const auto& t = static_cast<gis::TableEntity&>(*table);
    const double row = 10.0 / 72 * 25.4;
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_NEAR(t.box().height(), row + (row + 4) - 1, 1e-9);
}

TEST_F(LotPlanTest, ANeighboursValueOfNothingLeavesTheTitleAlone)
{
    params.remove(QStringLiteral("NEIGHBOURS"));
    TKvLotObjectMapReport* report = Run();
    const auto text = PageEntity(report, QStringLiteral("NEIGHBOURS"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(static_cast<gis::TrueTypeText&>(*text).text(), QStringLiteral("Описание смежеств :\r\n"));
    // Without a signature template the footer says so.
    QFile::remove(templates + TKvLotObjectMapReport::FooterTemplate);
    CloseWindows();
    QFile::remove(PlanFile());
    const auto footer = PageEntity(Run(), QStringLiteral("FOOTER"));
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(static_cast<gis::TrueTypeText&>(*footer).text(), QStringLiteral("Подписи"));
}
