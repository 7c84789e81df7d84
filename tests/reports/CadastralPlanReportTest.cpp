// The cadastral drawing on its real preview window: built anew for a lot in a block and saved
// in the lot's folder, the page's header, letters and digits, the block's decorations, the
// scale commands, the existing-file question, saving and reopening, damaged and foreign files,
// the page's selection rule, and the DXF export read back by GDAL.
#include "CadastralPlanFixture.h"
#include "tests/support/CupsPdf.h"
#include "tests/support/DxfListing.h"
#include "reports/uKvReportFile.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/FileDialog.h"
#include "kit/gis/BoxEntities.h"
#include "kit/gis/PreviewEntity.h"
#include "kit/gis/TableEntity.h"
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

using namespace cadastraltest;
using forms::MessageBox;

namespace {

void WriteText(const QString& Path, const QString& Text)
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(forms::toCp1251(Text));
}

const gis::PreviewEntity* Viewport(TKvCadastralPlanReport* Report)
{
    const TKvEzObject* preview = Report->PageScene->GetObject(Report->PageScene->IndexOf(QStringLiteral("PREVIEW")));
    return preview && preview->Layer ? dynamic_cast<const gis::PreviewEntity*>(preview->Layer->entityAt(preview->ID)) : nullptr;
}

QStringList TextsOf(const std::vector<const gis::Entity*>& Entities)
{
    QStringList texts;
    for (const gis::Entity* entity : Entities)
        if (const auto* text = dynamic_cast<const gis::TrueTypeText*>(entity))
            texts << text->text();
    return texts;
}

int Ellipses(const std::vector<const gis::Entity*>& Entities)
{
    int n = 0;
    for (const gis::Entity* entity : Entities)
        n += entity->kind() == gis::Kind::Ellipse ? 1 : 0;
    return n;
}

} // namespace

TEST_F(CadastralPlanTest, ADrawingBuiltAnewIsSavedInTheLotsFolderAndLaysOutTheBlocksGrid)
{
    TKvCadastralPlanReport* report = Run();
    ASSERT_TRUE(failures.empty()) << failures[0].toStdString();
    ASSERT_TRUE(QFileInfo(DrawingFile()).isFile());
    TKvMapReportPreviewForm* window = Preview(report);
    EXPECT_EQ(window->FileName(), DrawingFile());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Чертеж земельного участка - ул. Садовая, 5"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ReadReportFileType(DrawingFile()), 7);

    const QStringList texts = PageTexts(report);
    EXPECT_TRUE(texts.contains(QStringLiteral("Описание земельных участков. Раздел 1.\"Чертеж земельных участков\"")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Масштаб 1:500")));
    EXPECT_EQ(HeaderTitle(report), QStringLiteral("Кадастровый квартал №02:55:010101"));
    // At 1:500 the frame's window (x 88..182 m, y 361..482 m) meets columns А and Б and rows
    // 0 to 2: top band, bottom band, left band, right band.
    EXPECT_EQ(RulerLabels(report), QStringLiteral("АБАБ012012"));
    const gis::PreviewEntity* viewport = Viewport(report);
    ASSERT_NE(viewport, nullptr);
    EXPECT_DOUBLE_EQ(viewport->scale(), 500);

    // The decoration layer: block outline, lot outline, the lot's decorations, then the
    // block's four markers and numbers 1 to 4 (its closing point repeats the first).
    const std::vector<const gis::Entity*> layer = Decorations(report);
    ASSERT_GE(layer.size(), 10u);
    const auto* blockOutline = dynamic_cast<const gis::Polygon*>(layer[0]);
    ASSERT_NE(blockOutline, nullptr);
    EXPECT_EQ(blockOutline->pen().colour, 0xFF0000u);
    EXPECT_DOUBLE_EQ(blockOutline->pen().scale, 0.2);
    EXPECT_EQ(blockOutline->points().count(), 5);
    const auto* lotOutline = dynamic_cast<const gis::Polygon*>(layer[1]);
    ASSERT_NE(lotOutline, nullptr);
    EXPECT_EQ(lotOutline->pen().colour, 0x000000u);
    EXPECT_DOUBLE_EQ(lotOutline->pen().scale, 0.1);
    const std::vector<const gis::Entity*> tail(layer.end() - 8, layer.end());
    EXPECT_EQ(Ellipses({tail.begin(), tail.begin() + 4}), 4);
    EXPECT_EQ(TextsOf({tail.begin() + 4, tail.end()}), (QStringList{"1", "2", "3", "4"}));
    TKvCadastrDecorator* decorator = Decorator(report);
    ASSERT_EQ(decorator->BlockPoints->GetCount(), 4);
    ASSERT_EQ(decorator->BlockPointLabels->GetCount(), 4);
    // The number's lower-left corner lies on its vertex.
    const auto* first = dynamic_cast<const gis::TrueTypeText*>(decorator->BlockPointLabels->GetObject(0)->Entity.get());
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->basePoint().x, 0);
    EXPECT_DOUBLE_EQ(first->basePoint().y, TKvBaseLotDecorator::LabelHeight);
    EXPECT_EQ(decorator->BlockPoints->GetObject(2)->Entity->extent().centre(), (gis::Point{1000, 500}));
}

TEST_F(CadastralPlanTest, TheAddressNamesTheCaptionWhileTheFolderAndFileCarryItMadeSafe)
{
    struct Case {
        const char* name;
        forms::Variant address;
        QString caption, folder, file;
    };
    const Case cases[] = {
        {"slash", forms::Variant(QStringLiteral("ул. Садовая, 5/1")), QStringLiteral("Чертеж земельного участка - ул. Садовая, 5/1"),
            QStringLiteral("ул. Садовая, 5_1"), QStringLiteral("Чертеж земельного участка - ул. Садовая, 5_1.kvr")},
        {"empty", forms::Variant(QString()), QStringLiteral("Чертеж земельного участка"), QStringLiteral("Без адреса"),
            QStringLiteral("Чертеж земельного участка.kvr")},
        {"null", forms::Variant::null(), QStringLiteral("Чертеж земельного участка - Без адреса"), QStringLiteral("Без адреса"),
            QStringLiteral("Чертеж земельного участка - Без адреса.kvr")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        params[QStringLiteral("ADDRESS")] = c.address;
        TKvCadastralPlanReport* report = Run();
        EXPECT_EQ(report->Caption, c.caption);
        EXPECT_EQ(Preview(report)->windowTitle(), c.caption);
        EXPECT_EQ(Preview(report)->FileName(), FolderOf(c.folder) + c.file);
        EXPECT_TRUE(QFileInfo(FolderOf(c.folder) + c.file).isFile());
        CloseWindows();
    }
}

TEST_F(CadastralPlanTest, OnlyTheColumnsAndRowsMeetingTheFrameCarryLettersAndDigitsAtEachScale)
{
    struct Case {
        const char* name;
        double lotX;   // west edge of a 30 m lot at y 410
        int scaleAction; // 0 none, 1000 or 2000
        QString labels;
    };
    const Case cases[] = {
        {"1:500 centred in Б", 120, 0, QStringLiteral("АБАБ012012")},
        // Column А shows 8 mm inside the band: a tick at Б's edge but no letter.
        {"1:500 А too narrow", 128, 0, QStringLiteral("ББ012012")},
        {"1:1000", 120, 1000, QStringLiteral("АБВАБВ01230123")},
        {"1:2000", 120, 2000, QStringLiteral("АБВГАБВГ01234560123456")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lot = MakeLot({Square(c.lotX, 410, 30)});
        QFile::remove(DrawingFile());
        TKvCadastralPlanReport* report = Run();
        if (c.scaleAction) {
            forms::Action* action = c.scaleAction == 1000 ? Preview(report)->acScale1000 : Preview(report)->acScale2000;
            ASSERT_NE(action, nullptr);
            Preview(report)->ActionList->updateAll();
            ASSERT_TRUE(action->isEnabled());
            action->trigger();
        }
        ASSERT_TRUE(failures.empty()) << failures[0].toStdString();
        EXPECT_EQ(RulerLabels(report), c.labels);
        CloseWindows();
    }
}

TEST_F(CadastralPlanTest, ChangingTheScaleRebuildsOnlyThePageAndRoundsTheScaleText)
{
    TKvCadastralPlanReport* report = Run();
    TKvCadastrDecorator* decorator = Decorator(report);
    // An edit of the decorations: the first lot number moved in the map and in its scene.
    TKvEzObject& number = *decorator->PointLabels->GetObject(0);
    gis::Layer& layer = *number.Layer;
    auto moved = layer.loadEntity(number.ID);
    moved->move(7, -3);
    layer.replace(number.ID, *moved);
    decorator->PointLabels->ReloadObject(0);
    const int records = layer.recordCount();

    struct Case {
        double scale;
        QString text;
    };
    const Case cases[] = {{1000, QStringLiteral("Масштаб 1:1000")}, {2500.5, QStringLiteral("Масштаб 1:2500")},
        {2501.5, QStringLiteral("Масштаб 1:2502")}, {500, QStringLiteral("Масштаб 1:500")}};
    TKvMapReportPreviewForm* window = Preview(report);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        window->SetMapScale(c.scale);
        ASSERT_TRUE(window->IsActionEnabled(actScaleChanged));
        EXPECT_TRUE(window->ExecuteAction(actScaleChanged));
        EXPECT_DOUBLE_EQ(report->Scale, c.scale);
        EXPECT_TRUE(PageTexts(report).contains(c.text)) << PageTexts(report).join(u'|').toStdString();
        ASSERT_NE(Viewport(report), nullptr);
        EXPECT_DOUBLE_EQ(Viewport(report)->scale(), c.scale);
        // The map is as it was: no record added, the moved number where the edit left it.
        EXPECT_EQ(layer.recordCount(), records);
        EXPECT_EQ(layer.entityAt(number.ID)->extent(), moved->extent());
    }
    // One page's objects only: the scene holds what the page holds.
    int live = 0;
    for (int n = 1; n <= report->PageBox()->pageLayer()->recordCount(); ++n)
        live += report->PageBox()->pageLayer()->isLive(n) ? 1 : 0;
    EXPECT_EQ(live, report->PageScene->GetCount());
}

TEST_F(CadastralPlanTest, WithoutABlockOrItsNumberOrWithAnOddLotTheDrawingIsStillComplete)
{
    struct Case {
        const char* name;
        bool withBlock;
        QString blockName;
        std::vector<std::vector<gis::Point>> lot;
        QString header, labels;
    };
    const Case cases[] = {
        {"lot outside every block", false, {}, {Square(120, 410, 30)}, QStringLiteral("Кадастровый квартал №"), QString()},
        {"block without a number", true, {}, {Square(120, 410, 30)}, QStringLiteral("Кадастровый квартал №"),
            QStringLiteral("АБАБ012012")},
        {"lot with a hole and a second contour", true, QStringLiteral("02:55:010101"),
            {Square(120, 410, 30), {{125, 415}, {125, 420}, {130, 420}, {130, 415}, {125, 415}}, Square(160, 420, 10)},
            // The lot's centre moves east to x 145: column А no longer shows 10 mm.
            QStringLiteral("Кадастровый квартал №02:55:010101"), QStringLiteral("ББ012012")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        block = c.withBlock ? MakeBlock(0, 0, 1000, 500, c.blockName) : nullptr;
        lot = MakeLot(c.lot);
        QFile::remove(DrawingFile());
        TKvCadastralPlanReport* report = Run();
        ASSERT_TRUE(failures.empty()) << failures[0].toStdString();
        EXPECT_EQ(HeaderTitle(report), c.header);
        EXPECT_EQ(RulerLabels(report), c.labels);
        EXPECT_TRUE(PageTexts(report).contains(QStringLiteral("Масштаб 1:500")));
        EXPECT_EQ(Decorator(report)->BlockPoints->GetCount(), c.withBlock ? 4 : 0);
        ASSERT_TRUE(QFileInfo(DrawingFile()).isFile());
        // Reopened: the same header and divisions.
        TKvCadastralPlanReport* reopened = Open(DrawingFile());
        ASSERT_TRUE(failures.empty()) << failures[0].toStdString();
        EXPECT_EQ(reopened->Block != nullptr, c.withBlock);
        EXPECT_EQ(reopened->GridValid, c.withBlock);
        EXPECT_EQ(HeaderTitle(reopened), c.header);
        EXPECT_EQ(RulerLabels(reopened), c.labels);
        CloseWindows();
    }
}

// Blocks that enclose nothing: no points, one point, one point repeated, a line. Each gives a
// complete drawing with the block's number and no divisions where its cells have no width,
// and reopens as it was saved.
TEST_F(CadastralPlanTest, ABlockWithoutAnAreaGivesACompleteDrawing)
{
    struct Case {
        const char* name;
        std::vector<gis::Point> points;
        QString labels;
    };
    const Case cases[] = {
        {"no points", {}, QString()},
        {"one point", {{130, 420}}, QString()},
        {"one point repeated", {{130, 420}, {130, 420}, {130, 420}}, QString()},
        // A line east to west through the lot: columns of 100 m, rows of no height.
        {"a line", {{0, 420}, {1000, 420}, {0, 420}}, QStringLiteral("АБАБ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gis::Vector points;
        for (const gis::Point& p : c.points)
            points.append(p);
        block = std::make_unique<TEzCadastralBlockEntity>(points);
        block->SetBlockName(QStringLiteral("02:55:010102"));
        QFile::remove(DrawingFile());
        TKvCadastralPlanReport* report = Run();
        ASSERT_TRUE(failures.empty()) << failures[0].toStdString();
        EXPECT_EQ(HeaderTitle(report), QStringLiteral("Кадастровый квартал №02:55:010102"));
        EXPECT_EQ(RulerLabels(report), c.labels);
        EXPECT_TRUE(PageTexts(report).contains(QStringLiteral("Масштаб 1:500")));
        ASSERT_TRUE(QFileInfo(DrawingFile()).isFile());
        TKvCadastralPlanReport* reopened = Open(DrawingFile());
        ASSERT_TRUE(failures.empty()) << failures[0].toStdString();
        EXPECT_EQ(HeaderTitle(reopened), HeaderTitle(report));
        EXPECT_EQ(RulerLabels(reopened), c.labels);
        CloseWindows();
    }
}

// With no printer installed the page is A4 portrait without margins; on the CUPS queue the
// printer setup turning the paper to landscape lays the page out anew on it, the decorations
// kept as they were.
TEST_F(CadastralPlanTest, ThePageTakesThePrintersPaperAndItsSetupLaysItOutAnew)
{
    TKvCadastralPlanReport* report = Run();
    gis::PageLayout page = report->PageLayout().Page();
    // A4 as the platform gives it in points (595 x 842).
    EXPECT_NEAR(page.paperWidthMm, 210, 0.1);
    EXPECT_NEAR(page.paperHeightMm, 297, 0.1);
    EXPECT_DOUBLE_EQ(page.marginLeftMm + page.marginTopMm + page.marginRightMm + page.marginBottomMm, 0);
    EXPECT_NEAR(report->PageLayout().ViewportBox().width(), page.paperWidthMm - 22, 1e-9);
    CloseWindows();

    const testsupport::CupsPdfQueue queue;
    if (!queue.available())
        GTEST_SKIP() << "no CUPS queue (scripts/cups-server.sh starts one)";
    const QString oldPrinter = forms::PrinterService::instance().printer().printerName();
    queue.makeCurrent();
    QFile::remove(DrawingFile());
    report = Run();
    TKvMapReportPreviewForm* window = Preview(report);
    page = report->PageLayout().Page();
    ASSERT_LT(page.paperWidthMm, page.paperHeightMm);
    // An edit of the decorations: a block number renamed.
    auto* number = dynamic_cast<gis::TrueTypeText*>(Decorator(report)->BlockPointLabels->GetObject(0)->Entity.get());
    ASSERT_NE(number, nullptr);
    number->setText(QStringLiteral("1а"));
    forms::PrinterService::setSetupResponder([](QPrinter& printer) {
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    window->ActionList->updateAll();
    window->acPrintSetup->trigger();
    forms::PrinterService::setSetupResponder({});
    forms::PrinterService::instance().setOrientation(QPageLayout::Portrait);
    forms::PrinterService::instance().printer().setPrinterName(oldPrinter);
    ASSERT_TRUE(failures.empty()) << failures[0].toStdString();
    const gis::PageLayout turned = report->PageLayout().Page();
    EXPECT_NEAR(turned.paperWidthMm, page.paperHeightMm, 0.5);
    EXPECT_NEAR(report->PageLayout().ViewportBox().width(), turned.printableWidthMm() - 22, 1e-9);
    // The frame, wider and lower now: its window (about 67..203 m east, 386..464 m north)
    // shows under 10 mm of column В and still rows 0 to 2.
    EXPECT_EQ(HeaderTitle(report), QStringLiteral("Кадастровый квартал №02:55:010101"));
    EXPECT_TRUE(PageTexts(report).contains(QStringLiteral("Масштаб 1:500")));
    EXPECT_EQ(RulerLabels(report), QStringLiteral("АБАБ012012"));
    EXPECT_EQ(dynamic_cast<gis::TrueTypeText*>(Decorator(report)->BlockPointLabels->GetObject(0)->Entity.get())->text(),
        QStringLiteral("1а"));
}

TEST_F(CadastralPlanTest, WithoutALotNothingIsBuiltOrSaved)
{
    lot = nullptr;
    TKvCadastralPlanReportBuilder builder;
    std::unique_ptr<TKvBaseReport> made = builder.CreateReport();
    windows.push_back(dynamic_cast<TKvCadastralPlanReport*>(made.get())->PreviewForm.data());
    made->OnGetParam = [this](TKvParamKind Kind, const QString& Name, forms::Variant& Value) { GetParam(Kind, Name, Value); };
    made->OnGetObject = [](const QString&, std::unique_ptr<gis::Entity>& Entity) { Entity = nullptr; };
    try {
        made->Prepare();
        FAIL() << "no failure";
    } catch (const forms::Error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), TKvCadastralPlanReport::NoLotMessage);
    }
    EXPECT_FALSE(QFileInfo::exists(DrawingFile()));
}

TEST_F(CadastralPlanTest, AnExistingFileIsReopenedReplacedOrLeftAsTheOperatorAnswers)
{
    TKvCadastralPlanReport* first = Run();
    first->SetScale(1000);
    first->SaveReportFile(DrawingFile());
    CloseWindows();

    std::vector<MessageBox::Request> asked;
    MessageBox::Result answer = MessageBox::Result::Yes;
    MessageBox::ResponderScope responder([&](const MessageBox::Request& r) {
        asked.push_back(r);
        return answer;
    });
    // Yes: the saved drawing at its scale.
    TKvCadastralPlanReport* reopened = Run();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, QStringLiteral("Файл ") + DrawingFile()
            + QStringLiteral(" уже существует.\rОткрыть имеющийся файл?\r(При нажатии кнопки \"Нет\" старый файл будет заменен новым!)"));
    EXPECT_EQ(asked[0].caption, QStringLiteral("Внимание!"));
    EXPECT_EQ(asked[0].icon, MessageBox::Icon::Warning);
    EXPECT_EQ(asked[0].buttons, MessageBox::Buttons::YesNoCancel);
    EXPECT_DOUBLE_EQ(reopened->Scale, 1000);
    EXPECT_TRUE(PageTexts(reopened).contains(QStringLiteral("Масштаб 1:1000")));
    EXPECT_EQ(Preview(reopened)->FileName(), DrawingFile());
    CloseWindows();

    // Cancel: nothing built, the file as it was.
    answer = MessageBox::Result::Cancel;
    const QByteArray before = ReadReportFileBytes(DrawingFile());
    EXPECT_THROW(Run(), forms::SilentAbort);
    EXPECT_EQ(ReadReportFileBytes(DrawingFile()), before);
    CloseWindows();

    // No: built anew at the default scale, the file replaced.
    answer = MessageBox::Result::No;
    TKvCadastralPlanReport* rebuilt = Run();
    EXPECT_DOUBLE_EQ(rebuilt->Scale, 500);
    EXPECT_NE(ReadReportFileBytes(DrawingFile()), before);
    EXPECT_EQ(asked.size(), 3u);
}

TEST_F(CadastralPlanTest, ReopeningTakesTheBlockMarkersAndNumbersFromTheFileNotFromTheBlock)
{
    TKvCadastralPlanReport* report = Run();
    TKvCadastrDecorator* decorator = Decorator(report);
    // The scene copies changed as an older drawing may hold them: a marker moved, a number
    // renamed.
    decorator->BlockPoints->GetObject(1)->Entity->move(5, 5);
    auto* number = dynamic_cast<gis::TrueTypeText*>(decorator->BlockPointLabels->GetObject(3)->Entity.get());
    ASSERT_NE(number, nullptr);
    number->setText(QStringLiteral("4а"));
    const gis::Box markerBox = decorator->BlockPoints->GetObject(1)->Entity->extent();
    report->SaveReportFile(DrawingFile());
    CloseWindows();

    TKvCadastralPlanReport* reopened = Open(DrawingFile());
    ASSERT_TRUE(failures.empty()) << failures[0].toStdString();
    TKvCadastrDecorator* again = Decorator(reopened);
    ASSERT_EQ(again->BlockPoints->GetCount(), 4);
    EXPECT_EQ(again->BlockPoints->GetObject(1)->Entity->extent(), markerBox);
    const std::vector<const gis::Entity*> layer = Decorations(reopened);
    EXPECT_EQ(TextsOf({layer.end() - 4, layer.end()}), (QStringList{"1", "2", "3", "4а"}));
    // The block itself came back too, with its grid and its outline first in the layer.
    ASSERT_NE(reopened->Block, nullptr);
    EXPECT_EQ(reopened->Block->GetBlockName(), QStringLiteral("02:55:010101"));
    EXPECT_EQ(dynamic_cast<const gis::Polygon*>(layer[0])->pen().colour, 0xFF0000u);
    EXPECT_EQ(RulerLabels(reopened), QStringLiteral("АБАБ012012"));
    EXPECT_EQ(reopened->Caption, QStringLiteral("Чертеж земельного участка - ул. Садовая, 5"));
}

TEST_F(CadastralPlanTest, ForeignMissingAndDamagedFilesAreRefusedWithTheirMessages)
{
    const QString foreign = root.filePath(QStringLiteral("plan.kvr"));
    WriteText(foreign, QStringLiteral("<system reptype=\"3\" version=\"1\"/><caption>План</caption><layers><layer>REPORT</layer></layers>"));
    const QString noSystem = root.filePath(QStringLiteral("nosystem.kvr"));
    WriteText(noSystem, QStringLiteral("<caption>Чертеж</caption>"));
    const QString broken = root.filePath(QStringLiteral("broken.kvr"));
    WriteText(broken, QStringLiteral("<system reptype=\"7\" version=\"1\"/><map_object><entity kind=\"4\">zz</entity></map_object><layers>"));
    const QString missing = root.filePath(QStringLiteral("missing.kvr"));
    struct Case {
        const char* name;
        QString file, message; // empty message: any failure
    };
    const Case cases[] = {
        {"lot plan", foreign, QStringLiteral("Невозможно загрузить отчет,\rт.к. это не 'Чертеж земельного участка'!")},
        {"no system", noSystem, QStringLiteral("Неверный формат отчета!")},
        {"missing", missing, QStringLiteral("Файл ") + missing + QStringLiteral(" не найден!")},
        {"damaged", broken, QString()},
    };
    TKvCadastralPlanReport* report = Run();
    TKvMapReportPreviewForm* window = Preview(report);
    const QString labels = RulerLabels(report);
    const int layerRecords = int(Decorations(report).size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopened as the lot card reopens it.
        {
            TKvCadastralPlanReportBuilder builder;
            std::unique_ptr<TKvBaseReport> made = builder.CreateReport();
            windows.push_back(dynamic_cast<TKvCadastralPlanReport*>(made.get())->PreviewForm.data());
            try {
                made->LoadFile(c.file);
                ADD_FAILURE() << "no failure";
            } catch (const std::exception& e) {
                if (!c.message.isEmpty()) {
                    EXPECT_EQ(QString::fromUtf8(e.what()), c.message);
                }
            }
        }
        // Opened in the preview: the failure reaches the operator and the drawing stays.
        failures.clear();
        forms::FileDialog::ResponderScope files([&](const forms::FileDialog::Request&) -> std::optional<QString> { return c.file; });
        window->acOpenFile->trigger();
        ASSERT_EQ(failures.size(), 1u);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(failures[0], c.message);
        }
        EXPECT_EQ(window->FileName(), DrawingFile());
        EXPECT_EQ(RulerLabels(report), labels);
        EXPECT_EQ(int(Decorations(report).size()), layerRecords);
    }
}

TEST_F(CadastralPlanTest, OnlyTheMapViewportCanBeSelectedOnThePage)
{
    TKvCadastralPlanReport* report = Run();
    TKvMapReportPreviewForm* window = Preview(report);
    gis::PreviewBox* box = report->PageBox();
    const TKvCadastralPlanLayout layout = report->PageLayout();
    // At 400 % the pick's aperture is well under a millimetre of paper.
    box->setZoomAboutCentre(0.25);
    struct Case {
        const char* name;
        gis::Point at;
        bool selected;
    };
    const Case cases[] = {
        {"title", {layout.TitleTopLeft().x + 20, layout.TitleTopLeft().y - 3}, false},
        {"header", {layout.HeaderTopLeft().x + 40, layout.HeaderTopLeft().y - 0.05}, false},
        {"top band", {layout.ColumnBandFrom() + 0.05, layout.TopBandY() - 3}, false},
        {"letter А", {layout.PageOfMap({95, 0}).x, layout.TopBandY() - 5}, false},
        {"scale text", {layout.Page().marginLeftMm + layout.Page().printableWidthMm() / 2, layout.ScaleTextTop() - 2}, false},
        {"viewport", layout.ViewportBox().centre(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->SelectAt(c.at);
        ASSERT_EQ(box->selectionCount(), c.selected ? 1 : 0);
        if (c.selected) {
            EXPECT_EQ(box->pageLayer()->recordKind(box->selection().front().recNo), gis::Kind::Preview);
        }
        box->clearSelection();
    }
    EXPECT_FALSE(window->IsActionEnabled(actMoveSelection));
}

TEST_F(CadastralPlanTest, TheBlockDecorationsStayOutOfTheLotsCommandsAndTheOutlineIsNeverSelected)
{
    TKvCadastralPlanReport* report = Run();
    TKvCadastrDecorator* decorator = Decorator(report);
    // No crosses here: their set counts as shown and their commands are never enabled.
    EXPECT_TRUE(decorator->IsSetShown(dsCrosses));
    EXPECT_FALSE(decorator->CommandEnabled(dcHideCrosses));
    EXPECT_FALSE(decorator->CommandEnabled(dcShowCrosses));
    // Hiding the lot's markers leaves the block's visible.
    decorator->DoCommand(dcHidePoints);
    const TKvEzObject& lotMarker = *decorator->Points->GetObject(0);
    const TKvEzObject& blockMarker = *decorator->BlockPoints->GetObject(0);
    EXPECT_FALSE(decorator->ShowsEntity(lotMarker.GetLayerName(), lotMarker.ID));
    EXPECT_TRUE(decorator->ShowsEntity(blockMarker.GetLayerName(), blockMarker.ID));
    EXPECT_TRUE(decorator->ShowsEntity(TKvCadastralPlanReport::LayerName, decorator->BlockOutlineRecord));
    // The selection filter refuses the outline and lets the rest through.
    bool canSelect = true;
    decorator->FilterSelect(TKvCadastralPlanReport::LayerName, decorator->BlockOutlineRecord, canSelect);
    EXPECT_FALSE(canSelect);
    canSelect = true;
    decorator->FilterSelect(TKvCadastralPlanReport::LayerName, blockMarker.ID, canSelect);
    EXPECT_TRUE(canSelect);
}

TEST_F(CadastralPlanTest, TheBlockOutlineIsPaintedBlueOnThePage)
{
    TKvCadastralPlanReport* report = Run();
    TKvMapReportPreviewForm* window = Preview(report);
    // At 1:2000 the block's north edge (y 500) crosses the frame's window.
    window->SetMapScale(2000);
    window->ExecuteAction(actScaleChanged);
    const TKvCadastralPlanLayout layout = report->PageLayout();
    const gis::PageLayout& page = layout.Page();
    const double dpi = 300;
    QImage image(int(page.printableWidthMm() * dpi / 25.4), int(page.printableHeightMm() * dpi / 25.4), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        report->PageBox()->renderPage(painter, dpi, dpi, page);
    }
    auto bluish = [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 120 && qGreen(c) < 120; };
    auto blueNear = [&](const gis::Point& Map) {
        const gis::Point p = layout.PageOfMap(Map);
        const int px = int((p.x - page.marginLeftMm) * dpi / 25.4), py = int((-p.y - page.marginTopMm) * dpi / 25.4);
        for (int dy = -4; dy <= 4; ++dy)
            if (image.valid(px, py + dy) && bluish(image.pixel(px, py + dy)))
                return true;
        return false;
    };
    EXPECT_TRUE(blueNear({100, 500}));
    EXPECT_TRUE(blueNear({250, 500}));
    // Inside the block, away from every decoration, the paper stays white.
    EXPECT_FALSE(blueNear({250, 300}));
}

TEST_F(CadastralPlanTest, TheDxfExportHoldsTheOutlinesOnTheirLayersTheFrameAndTheLetters)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ogrinfo")).isEmpty())
        GTEST_SKIP() << "gdal-bin missing";
    TKvCadastralPlanReport* report = Run();
    // At 1:2000 the block's north-west corner (0, 500) lies inside the frame's window.
    Preview(report)->SetMapScale(2000);
    Preview(report)->ExecuteAction(actScaleChanged);
    const QString path = root.filePath(QStringLiteral("drawing.dxf"));
    forms::FileDialog::ResponderScope files([&](const forms::FileDialog::Request&) -> std::optional<QString> { return path; });
    Preview(report)->AutoCADDXF1->trigger();
    ASSERT_TRUE(failures.empty()) << failures[0].toStdString();
    const std::vector<dxflisting::Feature> features = dxflisting::readDxf(path);
    const TKvCadastralPlanLayout layout = report->PageLayout();
    const auto near = [](const gis::Point& A, const gis::Point& B) {
        return std::abs(A.x - B.x) < 0.01 && std::abs(A.y - B.y) < 0.01;
    };
    // A feature of the layer, of the kind, with every one of the page points among its vertices.
    const auto holds = [&](const QString& Layer, bool Text, const std::vector<gis::Point>& Points) {
        return std::any_of(features.begin(), features.end(), [&](const dxflisting::Feature& f) {
            if (f.layer != Layer || f.isText() != Text || (!Text && !f.isPolyline() && !f.isLine()))
                return false;
            return std::all_of(Points.begin(), Points.end(), [&](const gis::Point& P) {
                return std::any_of(f.points.begin(), f.points.end(), [&](const gis::Point& V) { return near(P, V); });
            });
        });
    };
    const QString map = TKvCadastralPlanReport::LayerName;
    // The lot's outline, every corner at its page place, and the block's corner.
    EXPECT_TRUE(holds(map, false,
        {layout.PageOfMap({120, 410}), layout.PageOfMap({150, 410}), layout.PageOfMap({150, 440}), layout.PageOfMap({120, 440})}));
    EXPECT_TRUE(holds(map, false, {layout.PageOfMap({0, 500})}));
    // The top band: its rectangle, and the tick between columns А and Б at x 100 m (each part of
    // the band's polyline is a polyline of its own in the file).
    const double x0 = layout.ColumnBandFrom(), x1 = layout.ColumnBandTo(), y0 = layout.TopBandY();
    const double tick = layout.PageOfMap({100, 0}).x;
    EXPECT_TRUE(holds(QStringLiteral("PAGE"), false, {{x0, y0}, {x1, y0}, {x1, y0 - 10}, {x0, y0 - 10}}));
    EXPECT_TRUE(holds(QStringLiteral("PAGE"), false, {{tick, y0}, {tick, y0 - 10}}));
    // The letters and digits of the bands and the scale as texts.
    QStringList texts;
    for (const dxflisting::Feature& f : features)
        if (f.isText())
            texts << f.text;
    for (const QChar label : RulerLabels(report))
        EXPECT_TRUE(texts.contains(QString(label))) << QString(label).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Масштаб 1:2000"))) << texts.join(u'|').toStdString();
    // The block's outline in blue.
    const QString listing = dxflisting::run(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), path});
    EXPECT_TRUE(listing.contains(QStringLiteral("PEN(c:#0000FF")) || listing.contains(QStringLiteral("PEN(c:#0000ff")))
        << listing.toStdString();
}
