// Printing the preview window's page on a real CUPS queue (cups-pdf, started by the test
// script): the PDF it leaves is read back with pdftotext and pdftoppm and compared with the
// page on screen; the printer setup turns the paper to landscape and tells the report; on a
// system without printers the print command has no hint and tells the kit's message.
#include "TestMapReport.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/HintHook.h"
#include "kit/forms/widgets/ToolBar.h"
#include <QDir>
#include <QElapsedTimer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QToolButton>
#include <cstdlib>

using namespace reporttest;

namespace {

class CupsPrintTest : public PreviewWindowTest {
protected:
    void SetUp() override
    {
        const char* queue = std::getenv("KV_CUPS_QUEUE");
        const char* out = std::getenv("KV_CUPS_OUT");
        if (!queue || !out || QPrinterInfo::printerInfo(QString::fromLocal8Bit(queue)).isNull())
            GTEST_SKIP() << "no CUPS queue (scripts/cups-server.sh starts one)";
        queueName = QString::fromLocal8Bit(queue);
        outDir = QDir(QString::fromLocal8Bit(out));
        forms::PrinterService& service = forms::PrinterService::instance();
        forms::PrinterService::setPrinterNamesOverride(std::nullopt);
        service.printer().setPrinterName(queueName);
        service.setOrientation(QPageLayout::Portrait);
        PreviewWindowTest::SetUp();
        forms::PrinterService::setPrinterNamesOverride(std::nullopt);
        box->takePaperFromPrinter();
        // The job's title names its file: tests printing at the same time find their own.
        static int jobs = 0;
        jobTitle = QStringLiteral("kvprint_%1_%2").arg(QCoreApplication::applicationPid()).arg(++jobs);
        window->setWindowTitle(jobTitle);
    }
    void TearDown() override
    {
        if (queueName.isEmpty())
            return;
        forms::PrinterService::setSetupResponder({});
        forms::PrinterService::instance().setOrientation(QPageLayout::Portrait);
        for (const QString& f : outDir.entryList({jobTitle + QStringLiteral("*.pdf")}, QDir::Files))
            outDir.remove(f);
        PreviewWindowTest::TearDown();
    }
    // The PDF of this test's job, once the queue has no job left (cups-pdf has ended).
    QString waitForPdf(int count)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 120000) {
            const QFileInfoList files = outDir.entryInfoList({jobTitle + QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
            if (int(files.size()) >= count && run(QStringLiteral("lpstat"), {QStringLiteral("-o"), queueName}).trimmed().isEmpty())
                return files.first().filePath();
            QTest::qWait(200);
        }
        return QString();
    }
    static QString run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static bool isGreen(QRgb c) { return qGreen(c) > 90 && qRed(c) < 70 && qBlue(c) < 70; }
    static bool isWhite(QRgb c) { return qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) > 230; }

    QString queueName;
    QString jobTitle;
    QDir outDir;
};

} // namespace

TEST_F(CupsPrintTest, ThePrintCommandPrintsThePageOnTheQueueAsTheScreenShowsIt)
{
    // The hint names the printer.
    EXPECT_EQ(shownHint(window->acPrint), QStringLiteral("Печатать на ") + queueName);

    box->setView(gis::Box(0, -200, 200, 0));
    window->ActionList->updateAll();
    ASSERT_TRUE(window->acPrint->isEnabled());
    window->acPrint->trigger();
    ASSERT_TRUE(failures.empty()) << failures[0].toStdString();
    const QString pdf = waitForPdf(1);
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf left no file in " << outDir.path().toStdString();

    const QString words = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(words.contains(headerText())) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Масштаб 1:500"))) << words.toStdString();
    // The cell numbers are read in the direct PDF test of the page view: the queue's
    // PostScript step maps the digit zero of a font subset to no character.
    EXPECT_TRUE(words.contains(QStringLiteral("№"))) << words.toStdString();

    const QString png = QDir::temp().filePath(jobTitle);
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
        QStringLiteral("-singlefile"), pdf, png});
    const QImage paper(png + QStringLiteral(".png"));
    ASSERT_FALSE(paper.isNull());
    // The PDF page is the whole paper: page point (x, y) lies (x, -y) mm from its corner.
    EXPECT_NEAR(paper.width(), box->paperWidth() * 50 / 25.4, 2);
    auto px = [](const gis::Point& p) { return QPoint(int(p.x * 50 / 25.4), int(-p.y * 50 / 25.4)); };
    const QImage shot = box->grab().toImage();
    for (const gis::Point& p : {pageOfMap(1030, 2025), pageOfMap(1015, 2035), pageOfMap(1070, 2025),
             pageOfMap(1045, 2015), gis::Point{195, -60}}) {
        EXPECT_EQ(isGreen(paper.pixel(px(p))), isGreen(shot.pixel(pixelOf(p)))) << p.x << " " << p.y;
        EXPECT_EQ(isWhite(paper.pixel(px(p))), isWhite(shot.pixel(pixelOf(p)))) << p.x << " " << p.y;
    }
    QFile::remove(png + QStringLiteral(".png"));
}

TEST_F(CupsPrintTest, PrinterSetupTurnsThePaperToLandscapeAndTellsTheReport)
{
    const double portraitWidth = box->paperWidth();
    ASSERT_LT(box->paperWidth(), box->paperHeight());
    int setups = 0;
    forms::PrinterService::setSetupResponder([&](QPrinter& printer) {
        ++setups;
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    window->ActionList->updateAll();
    window->acPrintSetup->trigger();
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(report->count(actPrinterSetupChanged), 1);
    EXPECT_EQ(report->updates, 1);
    EXPECT_NEAR(box->paperHeight(), portraitWidth, 0.5);
    EXPECT_GT(box->paperWidth(), box->paperHeight());

    window->acPrint->trigger();
    const QString pdf = waitForPdf(1);
    ASSERT_FALSE(pdf.isEmpty());
    // The queue's sheet is portrait A4: a landscape page comes out turned onto it, so the
    // lot, 80 x 60 mm on the page, stands taller than wide on the sheet.
    const QString png = QDir::temp().filePath(jobTitle);
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
        QStringLiteral("-singlefile"), pdf, png});
    const QImage sheet(png + QStringLiteral(".png"));
    QFile::remove(png + QStringLiteral(".png"));
    ASSERT_FALSE(sheet.isNull());
    QRect green;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (isGreen(sheet.pixel(x, y)))
                green |= QRect(x, y, 1, 1);
    ASSERT_FALSE(green.isEmpty());
    const double pxPerMm = 30 / 25.4;
    EXPECT_NEAR(green.height(), 80 * pxPerMm, 3);
    EXPECT_NEAR(green.width(), 60 * pxPerMm, 3);

    // Cancelled: nothing is sent.
    forms::PrinterService::setSetupResponder([](QPrinter&) { return false; });
    window->acPrintSetup->trigger();
    EXPECT_EQ(report->count(actPrinterSetupChanged), 1);
}

namespace {

// Runs this test executable again with one test of the child suite, on a system without
// printers (the print server's address leads nowhere).
int runWithoutPrinters(const QString& test, QString& output)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_NO_PRINTER_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("CUPS_SERVER"), QDir::temp().filePath(QStringLiteral("kv-no-such-cups/cups.sock")));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WithoutPrinterChild.") + test});
    if (!child.waitForStarted() || !child.waitForFinished(120000))
        return -1;
    output = QString::fromLocal8Bit(child.readAll());
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

class WithoutPrinterChild : public PreviewWindowTest {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("KV_NO_PRINTER_CHILD"))
            GTEST_SKIP() << "run by WithoutPrinter.ThePrintCommandHasNoHintAndTellsTheKitsMessage";
        PreviewWindowTest::SetUp();
        // The system's own (empty) list from here on.
        forms::PrinterService::setPrinterNamesOverride(std::nullopt);
    }
};

} // namespace

TEST_F(WithoutPrinterChild, PrintCommand)
{
    ASSERT_FALSE(forms::PrinterService::instance().hasPrinter());
    EXPECT_NEAR(box->paperWidth(), 209.973333333333, 1e-9);
    EXPECT_TRUE(shownHint(window->acPrint).isEmpty());
    expectPrintRefusedAndWindowGoesOn();
}

TEST(WithoutPrinter, ThePrintCommandHasNoHintAndTellsTheKitsMessage)
{
    QString output;
    EXPECT_EQ(runWithoutPrinters(QStringLiteral("PrintCommand"), output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}
