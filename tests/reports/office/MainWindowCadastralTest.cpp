// The cadastral drawing as the operator meets it in the main window: chosen in the print
// button's menu for a clicked demo lot that lies in a cadastral block of the demo town, saved
// in the lot's folder, reopened from the lot card and printed on the CUPS queue.
#include "MainWindowReportsFixture.h"
#include "tests/reports/CadastralPage.h"
#include "app/uKvModuleResource.h"
#include "kit/db/Transaction.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/ImageList.h"
#include "kit/gis/PreviewBox.h"
#include "kit/gis/TextEntity.h"
#include "map/uKvAdditionalEntities.h"
#include "reports/uKvCadastralPlanReport.h"
#include "reports/uKvMapReportPreviewForm.h"
#include "tests/support/CupsPdf.h"
#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace officereports {

namespace {

// The cadastral drawings' windows open now, oldest first.
std::vector<TKvCadastralPlanReport*> drawings() { return openReports<TKvCadastralPlanReport>(); }

using cadastralpage::HeaderTitle;
using cadastralpage::PageTexts;
using cadastralpage::RulerLabels;

class MainWindowCadastral : public MainWindowReports {
protected:
    // The first demo lot with an address whose block number names a block of the town (or,
    // with InABlock false, names none).
    int lotInABlock(bool InABlock = true) const
    {
        db::Query query;
        query.setTransaction(&KvIBDBModule->Transaction());
        query.setSql(QStringLiteral("SELECT FIRST 1 S.LOT_ID FROM LOTS_SEMANTIC S WHERE S.ADDRESS IS NOT NULL AND ")
            + (InABlock ? QString() : QStringLiteral("NOT "))
            + QStringLiteral("EXISTS (SELECT * FROM CADASTRAL_BLOCKS B WHERE B.NAME = S.KADASTR_PLAN_NUMBER) ORDER BY S.LOT_ID"));
        query.open();
        const int id = query.eof() ? 0 : int(query.field(0).asInt64());
        query.close();
        return id;
    }
    QString lotValue(const QString& Column, int LotId) const
    {
        return rows(QStringLiteral("SELECT ") + Column + QStringLiteral(" FROM LOTS_SEMANTIC WHERE LOT_ID = :LOT_ID"), LotId)[0][0];
    }
    // Clicks the lot on the map and chooses the drawing in the print menu.
    void openDrawing(int LotId)
    {
        ASSERT_GT(LotId, 0) << "the demo town has no lot in a named block";
        clickLot(LotId);
        ASSERT_TRUE(view().HasCurrentLot());
        choose(TKvCadastralPlanReport::CadastralPlanReportType);
        ASSERT_TRUE(shown.empty()) << shown[0].text.toStdString();
        ASSERT_EQ(drawings().size(), 1u);
        drawing = drawings()[0];
        window = qobject_cast<TKvMapReportPreviewForm*>(drawing->PreviewForm.data());
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        closeReports<TKvCadastralPlanReport>();
        MainWindowReports::TearDown();
    }
    TKvCadastralPlanReport* drawing = nullptr;
    TKvMapReportPreviewForm* window = nullptr;
};

// The print menu lists the drawing right after the lot plan, with the plan's picture. Chosen
// for a demo lot in a block it shows the lot's block, its number in the header and the grid's
// labels, saves its file in the lot's folder, and the lot card reopens that file to the same
// page.
TEST_F(MainWindowCadastral, TheDrawingChosenInThePrintMenuIsSavedAndTheLotCardReopensIt)
{
    QAction* plan = menuItem(3);
    QAction* item = menuItem(TKvCadastralPlanReport::CadastralPlanReportType);
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(item, nullptr);
    const QList<QAction*> items = view().PopupMenuPrint->actions();
    EXPECT_EQ(items.indexOf(item), items.indexOf(plan) + 1);
    EXPECT_EQ(item->text(), QStringLiteral("Описание. Раздел1. \"Чертеж земельных участков\""));
    EXPECT_EQ(item->icon().pixmap(20, 20).toImage(), KvResourceModule->ImageList().icon(33).pixmap(20, 20).toImage());

    const int lotId = lotInABlock();
    ASSERT_NO_FATAL_FAILURE(openDrawing(lotId));
    ASSERT_NE(drawing->Block, nullptr);
    const QString address = KvTrimBlanks(lotValue(QStringLiteral("ADDRESS"), lotId));
    const QString blockName = lotValue(QStringLiteral("KADASTR_PLAN_NUMBER"), lotId);
    EXPECT_TRUE(drawing->PreviewForm->isVisible());
    EXPECT_EQ(drawing->PreviewForm->windowTitle(), QStringLiteral("Чертеж земельного участка - ") + address);
    EXPECT_EQ(drawing->Block->GetBlockName(), blockName);
    const QString file = lotFolder(address) + QStringLiteral("Чертеж земельного участка - ") + LotFolderName(address)
        + QStringLiteral(".kvr");
    ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    EXPECT_EQ(window->FileName(), file);

    // The lot's own outline in the decoration layer is the clicked lot's.
    std::unique_ptr<gis::Entity> lot = lots().loadEntity(lots().findById(lotId));
    ASSERT_NE(drawing->Entity, nullptr);
    EXPECT_EQ(drawing->Entity->extent().centre().x, lot->extent().centre().x);
    EXPECT_EQ(drawing->Entity->extent().centre().y, lot->extent().centre().y);
    EXPECT_EQ(HeaderTitle(drawing), QStringLiteral("Кадастровый квартал №") + blockName);
    const QStringList page = PageTexts(drawing);
    EXPECT_TRUE(page.contains(QStringLiteral("Масштаб 1:500"))) << page.join(u'|').toStdString();
    // At 1:500 the frame shows a part of the block: the labels of the columns and rows that
    // meet it, in the grid's order.
    const QString labels = RulerLabels(drawing);
    ASSERT_FALSE(labels.isEmpty()) << page.join(u'|').toStdString();
    for (const QChar label : labels)
        EXPECT_TRUE(QStringLiteral("АБВГДЕЖИКЛ0123456789").contains(label)) << QString(label).toStdString();

    const QByteArray bytes = bytesOf(file);
    EXPECT_TRUE(reopenFromLotCard(file));
    ASSERT_TRUE(shown.empty()) << shown[0].text.toStdString();
    const std::vector<TKvCadastralPlanReport*> after = drawings();
    ASSERT_EQ(after.size(), 2u);
    TKvCadastralPlanReport* reopened = after[0] == drawing ? after[1] : after[0];
    EXPECT_TRUE(reopened->PreviewForm->isVisible());
    EXPECT_EQ(reopened->PreviewForm->FileName(), file);
    EXPECT_EQ(reopened->Caption, drawing->Caption);
    ASSERT_NE(reopened->Block, nullptr);
    EXPECT_EQ(reopened->Block->GetBlockName(), blockName);
    EXPECT_EQ(PageTexts(reopened), page);
    QBuffer again;
    again.open(QIODevice::WriteOnly);
    reopened->SaveToStream(again);
    EXPECT_EQ(again.data(), bytes);
}

// A demo lot whose block number names no block of the town (stored so on another workstation):
// the drawing is complete, with the header's words alone and bands without divisions, and
// saved.
TEST_F(MainWindowCadastral, ALotOutsideEveryBlockGivesADrawingWithoutDivisions)
{
    const int lotId = lotInABlock();
    ASSERT_GT(lotId, 0);
    {
        db::Transaction other(&KvIBDBModule->Database());
        other.start();
        db::Query update;
        update.setTransaction(&other);
        update.setSql(QStringLiteral("UPDATE LOTS_SEMANTIC SET KADASTR_PLAN_NUMBER = '99:99:9999999' WHERE LOT_ID = %1").arg(lotId));
        update.execSQL();
        other.commit();
    }
    ASSERT_EQ(lotInABlock(false), lotId);
    ASSERT_NO_FATAL_FAILURE(openDrawing(lotId));
    EXPECT_EQ(drawing->Block, nullptr);
    EXPECT_EQ(HeaderTitle(drawing), QStringLiteral("Кадастровый квартал №"));
    EXPECT_EQ(RulerLabels(drawing), QString());
    EXPECT_TRUE(PageTexts(drawing).contains(QStringLiteral("Масштаб 1:500")));
    EXPECT_TRUE(QFileInfo(window->FileName()).isFile()) << window->FileName().toStdString();
}

// Printed on the CUPS PDF queue, the PDF holds the title, the block's number, the letters and
// digits of the grid that the frame shows and the scale; the block's outline is blue on the
// paper wherever the frame shows it.
TEST_F(MainWindowCadastral, TheDrawingPrintsTheBlocksGridAndItsBlueOutlineOnTheQueue)
{
    const testsupport::CupsPdfQueue queue;
    if (!queue.available())
        GTEST_SKIP() << "no CUPS queue (scripts/cups-server.sh starts one)";
    const QString oldPrinter = forms::PrinterService::instance().printer().printerName();
    queue.makeCurrent();
    ASSERT_NO_FATAL_FAILURE(openDrawing(lotInABlock()));
    ASSERT_NE(drawing->Block, nullptr);

    // At 1:500 the frame shows the labels of the columns and rows that meet it.
    const QString labels = RulerLabels(drawing);
    ASSERT_FALSE(labels.isEmpty());

    const QString job = QStringLiteral("kvcadastral_%1").arg(QCoreApplication::applicationPid());
    window->setWindowTitle(job);
    window->ActionList->updateAll();
    ASSERT_TRUE(window->acPrint->isEnabled());
    window->acPrint->trigger();
    ASSERT_TRUE(shown.empty()) << shown[0].text.toStdString();
    const QString pdf = queue.waitForPdf(job);
    forms::PrinterService::instance().printer().setPrinterName(oldPrinter);
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf left no file in " << queue.folder.path().toStdString();

    const QString words = testsupport::toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    const QStringList tokens = words.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    EXPECT_TRUE(words.contains(QStringLiteral("Описание земельных участков. Раздел 1."))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Кадастровый квартал №") + drawing->Block->GetBlockName()))
        << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Масштаб 1:500"))) << words.toStdString();
    for (const QChar label : labels)
        EXPECT_TRUE(tokens.contains(QString(label))) << QString(label).toStdString() << "\n" << words.toStdString();

    const QString png = QDir::temp().filePath(job);
    testsupport::toolOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
        QStringLiteral("-singlefile"), pdf, png});
    const QImage paper(png + QStringLiteral(".png"));
    QFile::remove(png + QStringLiteral(".png"));
    queue.removePdfs(job);
    ASSERT_FALSE(paper.isNull());
    // The PDF page is the whole paper: page point (x, y) lies (x, -y) mm from its corner.
    const TKvCadastralPlanLayout layout = drawing->PageLayout();
    auto blueNear = [&](const gis::Point& Page) {
        const QPoint centre(int(Page.x * 150 / 25.4), int(-Page.y * 150 / 25.4));
        for (int dx = -4; dx <= 4; ++dx)
            for (int dy = -4; dy <= 4; ++dy)
                if (const QPoint p = centre + QPoint(dx, dy); paper.valid(p)) {
                    const QRgb c = paper.pixel(p);
                    if (qBlue(c) > 150 && qRed(c) < 120 && qGreen(c) < 120)
                        return true;
                }
        return false;
    };
    // Every tenth of each block edge that the frame's window shows is blue on the paper; the
    // middle of the lot is not.
    const gis::Box frame = layout.ViewportBox();
    const gis::Vector& points = drawing->Block->points();
    bool inFrame = false;
    for (int i = 0; i + 1 < points.count(); ++i)
        for (int t = 1; t < 10; ++t) {
            const gis::Point onEdge{points[i].x + (points[i + 1].x - points[i].x) * t / 10,
                points[i].y + (points[i + 1].y - points[i].y) * t / 10};
            const gis::Point page = layout.PageOfMap(onEdge);
            if (page.x < frame.x1 + 2 || page.x > frame.x2 - 2 || page.y < frame.y1 + 2 || page.y > frame.y2 - 2)
                continue;
            inFrame = true;
            EXPECT_TRUE(blueNear(page)) << "edge " << i + 1 << " at " << t << "/10";
        }
    EXPECT_TRUE(inFrame) << "no part of the block's outline in the frame";
    EXPECT_FALSE(blueNear(layout.PageOfMap(drawing->Entity->extent().centre()))) << "the lot's middle";
}

} // namespace

} // namespace officereports
