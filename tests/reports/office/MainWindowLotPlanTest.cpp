// The lot plan as the operator meets it in the main window: chosen in the print button's menu
// for a clicked demo lot, saved in the lot's folder, reopened from the lot card, printed on the
// CUPS queue and exported.
#include "MainWindowReportsFixture.h"
#include "app/uKvModuleResource.h"
#include "app/uKvModuleSettings.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/FileDialog.h"
#include "kit/forms/widgets/ImageList.h"
#include "kit/forms/widgets/PrinterService.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/PreviewEntity.h"
#include "kit/gis/RichTextEntity.h"
#include "kit/gis/TableEntity.h"
#include "kit/gis/TextEntity.h"
#include "kit/rtf/Rtf.h"
#include "reports/uKvLotReport.h"
#include "reports/uKvMapReportPreviewForm.h"
#include "reports/uKvParams.h"
#include "reports/uKvPointsDataSet.h"
#include "tests/support/DemoTownDatabase.h"
#include "tests/support/DxfListing.h"
#include "ui/uKvLotInfoView.h"
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>

namespace officereports {

namespace {


// The lot plans' windows open now, oldest first.
std::vector<TKvLotObjectMapReport*> lotPlans() { return openReports<TKvLotObjectMapReport>(); }

// Closes them.
void closePlans() { closeReports<TKvLotObjectMapReport>(); }

// A page item's entity on the page.
std::unique_ptr<gis::Entity> pageEntity(TKvLotObjectMapReport* Plan, const QString& Name)
{
    const TKvEzObject* object = Plan->PageScene->GetObject(Plan->PageScene->IndexOf(Name));
    return object && object->Layer ? object->Layer->loadEntity(object->ID) : nullptr;
}

// Each page item's name, text and place on the page.
QStringList pageTexts(TKvLotObjectMapReport* Plan)
{
    QStringList texts;
    for (const auto& item : Plan->PageScene->Items) {
        QString text = item.Name;
        if (const std::unique_ptr<gis::Entity> entity = pageEntity(Plan, item.Name)) {
            if (const auto* t = dynamic_cast<const gis::TrueTypeText*>(entity.get()))
                text += u'=' + t->text();
            text += QStringLiteral(" @%1,%2").arg(entity->extent().x1, 0, 'f', 3).arg(entity->extent().y2, 0, 'f', 3);
        }
        texts << text;
    }
    return texts;
}

class MainWindowLotPlan : public MainWindowReports {
protected:
    // Clicks the lot on the map and chooses the lot plan in the print menu: plan and window.
    void openPlan(int LotId)
    {
        ASSERT_GT(LotId, 0);
        clickLot(LotId);
        choose(3);
        ASSERT_TRUE(shown.empty()) << shown[0].text.toStdString();
        ASSERT_EQ(lotPlans().size(), 1u);
        plan = lotPlans()[0];
        window = qobject_cast<TKvMapReportPreviewForm*>(plan->PreviewForm.data());
        ASSERT_NE(window, nullptr);
    }
    // The window's DXF export of the plan read back and compared with the lot and the page.
    void checkDxf(int LotId);
    TKvLotObjectMapReport* plan = nullptr;
    TKvMapReportPreviewForm* window = nullptr;
};

// The lot plan as the operator meets it: chosen in the print menu for a clicked demo lot, it
// opens its preview window with the lot's values, saves its file in the lot's folder, and the
// lot card's file tab, and the print menu with Yes at the existing-file question, reopen that
// file to the same page.
TEST_F(MainWindowLotPlan, TheLotPlanChosenInThePrintMenuIsSavedAndTheLotCardReopensIt)
{
    const int lotId = lotWithOwners();
    ASSERT_GT(lotId, 0);
    clickLot(lotId);
    ASSERT_TRUE(view().HasCurrentLot());
    const QString address = KvTrimBlanks(rows(QStringLiteral("SELECT ADDRESS FROM LOTS_SEMANTIC WHERE LOT_ID = :LOT_ID"), lotId)[0][0]);
    ASSERT_FALSE(address.isEmpty());

    KvSettingsModule->WriteValue(QStringLiteral("FIRM"), QStringLiteral("NAME"), forms::Variant(QStringLiteral("ООО «Межа»")));
    KvSettingsModule->WriteValue(QStringLiteral("FIRM"), QStringLiteral("FIRM_ADDRESS"), forms::Variant(QStringLiteral("г. Квадрум, ул. Мира, 1")));
    QAction* item = menuItem(3);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("План земельного участка"));
    EXPECT_EQ(item->icon().pixmap(20, 20).toImage(), KvResourceModule->ImageList().icon(33).pixmap(20, 20).toImage());
    choose(3);
    ASSERT_TRUE(shown.empty()) << shown[0].text.toStdString();
    const std::vector<TKvLotObjectMapReport*> plans = lotPlans();
    ASSERT_EQ(plans.size(), 1u);
    plan = plans[0];
    ASSERT_TRUE(plan->PreviewForm->isVisible());
    EXPECT_EQ(plan->PreviewForm->windowTitle(), QStringLiteral("План земельного участка - ") + address);

    const QString file = program.folder + QStringLiteral("Reports/") + LotFolderName(address) + QStringLiteral("/План земельного участка - ")
        + LotFolderName(address) + QStringLiteral(".kvr");
    ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    EXPECT_EQ(plan->PreviewForm->FileName(), file);

    // The header holds the lot's values, the table every point of the lot, the footer the
    // firm's values.
    const auto header = pageEntity(plan, QStringLiteral("HEADER"));
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->kind(), gis::Kind::RichText);
    const QString headerText = static_cast<gis::RichText&>(*header).plainText();
    EXPECT_TRUE(headerText.contains(QStringLiteral("ПЛАН ЗЕМЕЛЬНОГО УЧАСТКА"))) << headerText.toStdString();
    EXPECT_TRUE(headerText.contains(QStringLiteral("Адрес: ") + address)) << headerText.toStdString();
    const QString cadastral = KvTrimBlanks(
        rows(QStringLiteral("SELECT LOT_KADASTR_NUMBER FROM LOTS_SEMANTIC WHERE LOT_ID = :LOT_ID"), lotId)[0][0]);
    EXPECT_TRUE(headerText.contains(cadastral)) << headerText.toStdString();
    EXPECT_FALSE(headerText.contains(QLatin1Char('['))) << headerText.toStdString();

    std::unique_ptr<gis::Entity> lot = lots().loadEntity(lots().findById(lotId));
    TkvPointsDataSet points;
    points.LoadFromEntity(lot.get());
    const auto table = pageEntity(plan, QStringLiteral("COORD_TABLE"));
    ASSERT_NE(table, nullptr);
    const auto& t = static_cast<gis::TableEntity&>(*table);
    ASSERT_EQ(t.rowCount(), int(points.Rows().size()) - 1);
    for (int r = 1; r < int(points.Rows().size()); ++r)
        for (int c : {0, 1, 2})
            EXPECT_EQ(t.cell(r - 1, c), points.GetRowField(r, c == 0 ? TkvPointsDataSet::fnNumber : c == 1 ? TkvPointsDataSet::fnX : TkvPointsDataSet::fnY))
                << r << "," << c;

    const QString neighbours = KvTrimBlanks(
        rows(QStringLiteral("SELECT NEIGHBOURS FROM LOTS_SEMANTIC WHERE LOT_ID = :LOT_ID"), lotId)[0][0]);
    const auto neighboursText = pageEntity(plan, QStringLiteral("NEIGHBOURS"));
    ASSERT_NE(neighboursText, nullptr);
    EXPECT_TRUE(static_cast<gis::TrueTypeText&>(*neighboursText).text().startsWith(QStringLiteral("Описание смежеств :\r\n")));
    EXPECT_TRUE(static_cast<gis::TrueTypeText&>(*neighboursText).text().contains(neighbours));
    const auto footer = pageEntity(plan, QStringLiteral("FOOTER"));
    ASSERT_NE(footer, nullptr);
    const QString footerText = static_cast<gis::TrueTypeText&>(*footer).text();
    EXPECT_TRUE(footerText.startsWith(QStringLiteral("Исполнитель: ООО «Межа», г. Квадрум, ул. Мира, 1\r\n"))) << footerText.toStdString();
    EXPECT_TRUE(footerText.endsWith(QStringLiteral("\r\n")));
    EXPECT_FALSE(footerText.contains(QLatin1Char('['))) << footerText.toStdString();
    const auto scale = pageEntity(plan, QStringLiteral("SCALE"));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(static_cast<gis::TrueTypeText&>(*scale).text(), QStringLiteral("Масштаб 1:500"));
    const QStringList page = pageTexts(plan);

    // The lot card's file tab lists the plan and reopens it in a window of its own.
    const QByteArray bytes = bytesOf(file);
    EXPECT_TRUE(reopenFromLotCard(file));
    ASSERT_TRUE(shown.empty()) << shown[0].text.toStdString();
    const std::vector<TKvLotObjectMapReport*> after = lotPlans();
    ASSERT_EQ(after.size(), 2u);
    TKvLotObjectMapReport* reopened = after[0] == plan ? after[1] : after[0];
    EXPECT_TRUE(reopened->PreviewForm->isVisible());
    EXPECT_EQ(reopened->PreviewForm->FileName(), file);
    EXPECT_EQ(reopened->Caption, plan->Caption);
    EXPECT_EQ(pageTexts(reopened), page);
    QBuffer again;
    again.open(QIODevice::WriteOnly);
    reopened->SaveToStream(again);
    EXPECT_EQ(again.data(), bytes);
    EXPECT_EQ(bytesOf(file), bytes);
    closePlans();

    // The print menu again: Yes at the existing-file question reopens the saved plan.
    answer = forms::MessageBox::Result::Yes;
    choose(3);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Файл %1 уже существует.\rОткрыть имеющийся файл?\r"
                                            "(При нажатии кнопки \"Нет\" старый файл будет заменен новым!)")
                                 .arg(file));
    ASSERT_EQ(lotPlans().size(), 1u);
    TKvLotObjectMapReport* fromMenu = lotPlans()[0];
    EXPECT_TRUE(fromMenu->PreviewForm->isVisible());
    EXPECT_EQ(fromMenu->PreviewForm->FileName(), file);
    EXPECT_EQ(pageTexts(fromMenu), page);
    EXPECT_EQ(bytesOf(file), bytes);
    closePlans();
}


// Printed on the CUPS PDF queue, the plan's PDF holds the header with the lot's values, every
// point number and coordinate of the table, the neighbours, the footer and the scale.
TEST_F(MainWindowLotPlan, TheLotPlanPrintsTheLotsValuesOnTheQueue)
{
    const char* queue = std::getenv("KV_CUPS_QUEUE");
    const char* outFolder = std::getenv("KV_CUPS_OUT");
    if (!queue || !outFolder || QPrinterInfo::printerInfo(QString::fromLocal8Bit(queue)).isNull())
        GTEST_SKIP() << "no CUPS queue (scripts/cups-server.sh starts one)";
    forms::PrinterService& printers = forms::PrinterService::instance();
    forms::PrinterService::setPrinterNamesOverride(std::nullopt);
    const QString oldPrinter = printers.printer().printerName();
    printers.printer().setPrinterName(QString::fromLocal8Bit(queue));
    printers.setOrientation(QPageLayout::Portrait);
    KvSettingsModule->WriteValue(QStringLiteral("FIRM"), QStringLiteral("NAME"), forms::Variant(QStringLiteral("ООО «Межа»")));

    const int lotId = lotWithOwners();
    ASSERT_NO_FATAL_FAILURE(openPlan(lotId));
    const QString address = KvTrimBlanks(rows(QStringLiteral("SELECT ADDRESS FROM LOTS_SEMANTIC WHERE LOT_ID = :LOT_ID"), lotId)[0][0]);
    // The job's title names its file.
    const QString job = QStringLiteral("kvplan_%1").arg(QCoreApplication::applicationPid());
    window->setWindowTitle(job);
    window->ActionList->updateAll();
    ASSERT_TRUE(window->acPrint->isEnabled());
    window->acPrint->trigger();
    ASSERT_TRUE(shown.empty()) << shown[0].text.toStdString();

    const QDir out(QString::fromLocal8Bit(outFolder));
    QString pdf;
    QElapsedTimer waited;
    waited.start();
    while (pdf.isEmpty() && waited.elapsed() < 120000) {
        const QFileInfoList files = out.entryInfoList({job + QStringLiteral("*.pdf")}, QDir::Files);
        QProcess jobs;
        jobs.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), QString::fromLocal8Bit(queue)});
        jobs.waitForFinished(30000);
        if (!files.isEmpty() && jobs.readAllStandardOutput().trimmed().isEmpty())
            pdf = files.first().filePath();
        else
            QTest::qWait(200);
    }
    printers.printer().setPrinterName(oldPrinter);
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf left no file in " << out.path().toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished(60000);
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    QFile::remove(pdf);

    EXPECT_TRUE(words.contains(QStringLiteral("ПЛАН ЗЕМЕЛЬНОГО УЧАСТКА"))) << words.toStdString();
    EXPECT_TRUE(words.contains(address)) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Масштаб 1:500"))) << words.toStdString();
    // The page's plain texts come back through the queue's PostScript step with some of their
    // punctuation and digits unmapped (as the page view's own printing test found for zeros):
    // they are compared by their words.
    const auto lettersOnly = [](const QString& Text) {
        QString letters;
        for (const QChar c : Text)
            letters += c.isLetter() ? c : QLatin1Char(' ');
        return letters.simplified();
    };
    const QString wordsOnly = lettersOnly(words);
    EXPECT_TRUE(wordsOnly.contains(QStringLiteral("Описание смежеств"))) << words.toStdString();
    const QString neighbours = KvTrimBlanks(
        rows(QStringLiteral("SELECT NEIGHBOURS FROM LOTS_SEMANTIC WHERE LOT_ID = :LOT_ID"), lotId)[0][0]);
    for (const QString& line : neighbours.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        EXPECT_TRUE(wordsOnly.contains(lettersOnly(line))) << line.toStdString();
    EXPECT_TRUE(wordsOnly.contains(QStringLiteral("Исполнитель ООО Межа"))) << words.toStdString();
    std::unique_ptr<gis::Entity> lot = lots().loadEntity(lots().findById(lotId));
    TkvPointsDataSet points;
    points.LoadFromEntity(lot.get());
    for (int r = 1; r < int(points.Rows().size()); ++r)
        for (int field : {TkvPointsDataSet::fnNumber, TkvPointsDataSet::fnX, TkvPointsDataSet::fnY})
            EXPECT_TRUE(words.contains(points.GetRowField(r, field).trimmed()))
                << r << ": " << points.GetRowField(r, field).toStdString();
    closePlans();
}

// The placeholders "[NAME]" of a template's text.
QStringList placeholders(const QString& Text)
{
    QStringList names;
    static const QRegularExpression placeholder(QStringLiteral("\\[([^\\]\\[]*)\\]"));
    for (auto it = placeholder.globalMatch(Text); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

bool isParam(const QString& Name, bool WithCommon)
{
    for (const TKvParam& param : LotParams)
        if (param.name() == Name)
            return true;
    if (WithCommon)
        for (const TKvParam& param : CommonParams)
            if (param.name() == Name)
                return true;
    return false;
}

// The plan's two templates as the program folder's script makes them: the header a word
// processor's rich text with a bold Cyrillic title and lot placeholders, the signature block
// code page 1251 text with CR LF line ends and common and lot placeholders.
TEST_F(MainWindowLotPlan, TheShippedTemplatesAreTheWordProcessorsRichTextAndCp1251Lines)
{
    const QString header = templates() + QStringLiteral("План_заголовок.rtf");
    const QByteArray rtfBytes = bytesOf(header);
    ASSERT_TRUE(rtfBytes.startsWith("{\\rtf1")) << header.toStdString();
    EXPECT_TRUE(rtfBytes.contains("LibreOffice")) << "made by the word processor";
    QTextDocument document;
    rtf::readRtfFile(header, &document);
    const QTextBlock title = document.firstBlock();
    EXPECT_EQ(title.text(), QStringLiteral("ПЛАН ЗЕМЕЛЬНОГО УЧАСТКА"));
    EXPECT_GE(title.charFormat().fontWeight(), QFont::Bold);
    for (auto run = title.begin(); !run.atEnd(); ++run)
        EXPECT_GE(run.fragment().charFormat().fontWeight(), QFont::Bold) << run.fragment().text().toStdString();
    const QTextBlock address = title.next();
    EXPECT_EQ(address.text(), QStringLiteral("Адрес: [ADDRESS]"));
    EXPECT_LT(address.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    const QStringList headerNames = placeholders(document.toPlainText());
    EXPECT_TRUE(headerNames.contains(QStringLiteral("LOT_KADASTR_NUMBER")));
    for (const QString& name : headerNames)
        EXPECT_TRUE(isParam(name, false)) << "not a lot parameter: " << name.toStdString();

    const QByteArray footer = bytesOf(templates() + QStringLiteral("План_подписи.txt"));
    ASSERT_FALSE(footer.isEmpty());
    EXPECT_TRUE(footer.endsWith("\r\n"));
    EXPECT_EQ(footer.count('\n'), footer.count("\r\n"));
    EXPECT_EQ(footer.count('\r'), footer.count("\r\n"));
    const QString text = forms::fromCp1251(footer);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Исполнитель: [FIRM_NAME]"))) << text.toStdString();
    const QStringList footerNames = placeholders(text);
    EXPECT_TRUE(footerNames.contains(QStringLiteral("EXECUTOR")));
    EXPECT_TRUE(footerNames.contains(QStringLiteral("DATE")));
    for (const QString& name : footerNames)
        EXPECT_TRUE(isParam(name, true)) << "not a parameter: " << name.toStdString();
}

bool near(const gis::Point& A, const gis::Point& B) { return std::abs(A.x - B.x) <= 0.01 && std::abs(A.y - B.y) <= 0.01; }

// A ring's vertices without the repeated closing one.
std::vector<gis::Point> openRing(std::vector<gis::Point> Points)
{
    if (Points.size() > 1 && Points.front() == Points.back())
        Points.pop_back();
    return Points;
}

// The rings of a polygon, each as stored.
std::vector<std::vector<gis::Point>> rings(const gis::Polygon& Polygon)
{
    std::vector<int> starts(Polygon.parts().begin(), Polygon.parts().end());
    if (starts.empty())
        starts.push_back(0);
    starts.push_back(Polygon.points().count());
    std::vector<std::vector<gis::Point>> result;
    for (std::size_t part = 0; part + 1 < starts.size(); ++part) {
        result.emplace_back();
        for (int i = starts[part]; i < starts[part + 1]; ++i)
            result.back().push_back(Polygon.points()[i]);
    }
    return result;
}

gis::Box boxOf(const std::vector<gis::Point>& Ring)
{
    gis::Box box;
    for (const gis::Point& p : Ring)
        box.include(p);
    return box;
}

enum class Shape { OneContour, SeveralContours, Hole };

// The ID of the first lot of the shape in the layer: one ring; a second ring outside the
// first one's box; a second ring inside it. 0 when none.
int lotOfShape(const gis::Layer& Lots, Shape Kind)
{
    for (int n = 1; n <= Lots.recordCount(); ++n) {
        const auto* polygon = dynamic_cast<const gis::Polygon*>(Lots.isLive(n) ? Lots.entityAt(n) : nullptr);
        if (!polygon)
            continue;
        const auto r = rings(*polygon);
        const bool inside = r.size() > 1 && boxOf(r[0]).contains(boxOf(r[1]));
        if ((Kind == Shape::OneContour && r.size() == 1) || (Kind == Shape::SeveralContours && r.size() > 1 && !inside)
            || (Kind == Shape::Hole && inside))
            return polygon->id();
    }
    return 0;
}

// A town large enough for lots of several contours and lots with holes.
class MainWindowLotPlanShapes : public MainWindowLotPlan {
protected:
    // Made once for the process, beside the small town the other tests share.
    QString demoTown() const override
    {
        static const testsupport::DemoTownDatabase town(QStringLiteral(KV_DEMO_TOWN),
            {QStringLiteral("--lots"), QStringLiteral("300"), QStringLiteral("--schema"), QStringLiteral(KV_SCHEMA_SQL)});
        EXPECT_TRUE(town.error().isEmpty()) << town.error().toStdString();
        return town.path();
    }
};

// The preview window's DXF command on plans of demo lots of one contour, of several contours
// and with a hole, read back by GDAL: every contour of the lot at its map coordinates seen
// through the page's viewport, one table row per point row, and the table's titles, cells and
// the scale text.
TEST_F(MainWindowLotPlanShapes, TheLotPlansDxfHoldsTheLotOutlineAtItsPagePlaceAndTheTableTexts)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ogrinfo")).isEmpty())
        GTEST_SKIP() << "gdal-bin missing";
    const std::pair<const char*, Shape> shapes[] = {
        {"one contour", Shape::OneContour}, {"several contours", Shape::SeveralContours}, {"a hole", Shape::Hole}};
    for (const auto& [name, kind] : shapes) {
        SCOPED_TRACE(name);
        const int lotId = lotOfShape(lots(), kind);
        ASSERT_NO_FATAL_FAILURE(openPlan(lotId));
        checkDxf(lotId);
        closePlans();
    }
}

void MainWindowLotPlan::checkDxf(int LotId)
{
    const QString path = testFolder + QStringLiteral("/plan-%1.dxf").arg(LotId);
    forms::FileDialog::ResponderScope files(
        [&](const forms::FileDialog::Request&) -> std::optional<QString> { return path; });
    window->AutoCADDXF1->trigger();
    ASSERT_TRUE(shown.empty()) << shown[0].text.toStdString();
    const std::vector<dxflisting::Feature> features = dxflisting::readDxf(path);

    const auto viewport = pageEntity(plan, QStringLiteral("PREVIEW"));
    ASSERT_NE(viewport, nullptr);
    const auto& v = static_cast<const gis::PreviewEntity&>(*viewport);
    EXPECT_EQ(v.scale(), 500);
    const double k = v.unitsPerMapUnit() / v.scale();
    const gis::Box w = v.mapWindow();
    const auto placed = [&](const gis::Point& P) {
        return gis::Point{v.pageTopLeft().x + (P.x - w.x1) * k, v.pageTopLeft().y + (P.y - w.y2) * k};
    };
    std::unique_ptr<gis::Entity> lot = lots().loadEntity(lots().findById(LotId));
    const auto contours = rings(static_cast<const gis::Polygon&>(*lot));
    for (std::size_t part = 0; part < contours.size(); ++part) {
        std::vector<gis::Point> expected;
        for (const gis::Point& p : contours[part])
            expected.push_back(placed(p));
        expected = openRing(expected);
        const bool found = std::any_of(features.begin(), features.end(), [&](const dxflisting::Feature& f) {
            if (f.layer != u"REPORT" || !f.isPolyline())
                return false;
            const std::vector<gis::Point> ring = openRing(f.points);
            return ring.size() == expected.size() && std::equal(ring.begin(), ring.end(), expected.begin(), near);
        });
        EXPECT_TRUE(found) << "contour " << part << " of lot " << LotId;
    }

    const auto table = pageEntity(plan, QStringLiteral("COORD_TABLE"));
    ASSERT_NE(table, nullptr);
    const auto& t = static_cast<const gis::TableEntity&>(*table);
    TkvPointsDataSet points;
    points.LoadFromEntity(lot.get());
    EXPECT_EQ(t.rowCount(), int(points.Rows().size()) - 1);
    const auto hasText = [&](const QString& Text) {
        return std::any_of(features.begin(), features.end(), [&](const dxflisting::Feature& f) { return f.isText() && f.text == Text; });
    };
    for (const char* title : {"№ точки", "X", "Y", "Меры линий, м", "Дир. углы", "На точку"})
        EXPECT_TRUE(hasText(QString::fromUtf8(title))) << title;
    for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < 6; ++c)
            if (!t.cell(r, c).isEmpty()) {
                EXPECT_TRUE(hasText(t.cell(r, c))) << r << "," << c << ": " << t.cell(r, c).toStdString();
            }
    EXPECT_TRUE(hasText(QStringLiteral("Масштаб 1:500")));
}

} // namespace

} // namespace officereports
