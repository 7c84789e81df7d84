// The preview window's DXF and metafile commands: the file dialogs' extension rules, the
// files read back (ogrinfo for DXF, the EMF header), and a failed DXF export turned into the
// internal-error message with no file left under the chosen name; the metafile rendered by
// LibreOffice Draw against the screen, and a failed metafile export passing its own failure on.
#include "TestMapReport.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/FileDialog.h"
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QDir>
#include <QImage>
#include <QUrl>
#include <QtEndian>

using namespace reporttest;

namespace {

QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST_F(PreviewWindowTest, TheDxfCommandWritesEveryPageLayerAndTheViewportsMapLayers)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ogrinfo")).isEmpty())
        GTEST_SKIP() << "gdal-bin missing";
    QTemporaryDir dir;
    std::vector<forms::FileDialog::Request> asked;
    forms::FileDialog::ResponderScope files([&](const forms::FileDialog::Request& r) -> std::optional<QString> {
        asked.push_back(r);
        return dir.filePath(QStringLiteral("page"));
    });
    window->AutoCADDXF1->trigger();
    ASSERT_TRUE(failures.empty()) << failures[0].toStdString();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].folder, QStringLiteral("C:\\"));
    EXPECT_EQ(asked[0].filter, QStringLiteral("AutoCAD DXF files (*.dxf)|*.DXF"));
    const QString path = dir.filePath(QStringLiteral("page.dxf"));
    ASSERT_TRUE(QFile::exists(path));
    const QString listing = runTool(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), path});
    EXPECT_TRUE(listing.contains(QStringLiteral("Layer (String) = PAGE")));
    EXPECT_TRUE(listing.contains(QStringLiteral("Layer (String) = LOTS")));
    EXPECT_TRUE(listing.contains(headerText())) << listing.left(2000).toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("2011.00")));
}

TEST_F(PreviewWindowTest, AFailedDxfExportShowsTheInternalErrorAndLeavesNoFile)
{
    QTemporaryDir dir;
    // A folder that does not exist: the exporter cannot write.
    const QString bad = dir.filePath(QStringLiteral("missing/bad.dxf"));
    forms::FileDialog::ResponderScope files([&](const forms::FileDialog::Request&) -> std::optional<QString> { return bad; });
    window->AutoCADDXF1->trigger();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], QStringLiteral("Внутренняя ошибка приложения!\rОбратитесь к разработчику."));
    EXPECT_FALSE(QFile::exists(bad));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(window->isVisible());
    // Cancel ends the command.
    forms::FileDialog::ResponderScope cancel([](const forms::FileDialog::Request&) -> std::optional<QString> { return std::nullopt; });
    window->AutoCADDXF1->trigger();
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(PreviewWindowTest, TheMetafileCommandWritesAnEmfOfThePrintableArea)
{
    QTemporaryDir dir;
    std::vector<forms::FileDialog::Request> asked;
    forms::FileDialog::ResponderScope files([&](const forms::FileDialog::Request& r) -> std::optional<QString> {
        asked.push_back(r);
        return dir.filePath(QStringLiteral("page"));
    });
    window->acExport2Emf->trigger();
    ASSERT_TRUE(failures.empty()) << failures[0].toStdString();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].defaultExtension, QStringLiteral("emf"));
    QFile emf(dir.filePath(QStringLiteral("page.emf")));
    ASSERT_TRUE(emf.open(QIODevice::ReadOnly));
    const QByteArray head = emf.read(88);
    ASSERT_EQ(head.size(), 88);
    EXPECT_EQ(qFromLittleEndian<quint32>(head.constData()), 1u);   // EMR_HEADER
    EXPECT_EQ(head.mid(40, 4), QByteArray(" EMF"));
    // The frame (in 0.01 mm) spans the printable area of the page.
    const qint32 frameRight = qFromLittleEndian<qint32>(head.constData() + 32);
    const qint32 frameBottom = qFromLittleEndian<qint32>(head.constData() + 36);
    EXPECT_NEAR(frameRight / 100.0, box->pageLayout().printableWidthMm(), 1.0);
    EXPECT_NEAR(frameBottom / 100.0, box->pageLayout().printableHeightMm(), 1.0);
    EXPECT_GT(emf.size(), 1000);
    emf.close();

    // LibreOffice Draw renders the file as the screen shows the page: the lot filled, the
    // paper around it and the clipped lot left white, the texts readable.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "no LibreOffice";
    // A profile of this test's own: another office on the machine never holds its lock.
    const QString profile = dir.filePath(QStringLiteral("office-profile"));
    runTool(QStringLiteral("soffice"), {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
        QStringLiteral("--outdir"), dir.path(), emf.fileName()});
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    const QString words = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(words.contains(headerText())) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Масштаб 1:500"))) << words.toStdString();
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
        QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("office"))});
    const QImage office(dir.filePath(QStringLiteral("office.png")));
    ASSERT_FALSE(office.isNull());
    // The office's page is the metafile's frame, the printable area (the whole paper here).
    const gis::PageLayout layout = box->pageLayout();
    ASSERT_NEAR(office.width(), layout.printableWidthMm() * 50 / 25.4, 2);
    auto px = [&](const gis::Point& p) {
        return QPoint(int((p.x - layout.marginLeftMm) * 50 / 25.4), int((-p.y - layout.marginTopMm) * 50 / 25.4));
    };
    box->setView(gis::Box(0, -200, 200, 0));
    const QImage shot = box->grab().toImage();
    auto green = [](QRgb c) { return qGreen(c) > 90 && qRed(c) < 70 && qBlue(c) < 70; };
    auto white = [](QRgb c) { return qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) > 230; };
    for (const gis::Point& p : {pageOfMap(1030, 2025), pageOfMap(1015, 2035), pageOfMap(1045, 2015), pageOfMap(1070, 2025),
             pageOfMap(1100, 2025), gis::Point{195, -60}, gis::Point{170, -192}}) {
        EXPECT_EQ(green(office.pixel(px(p))), green(shot.pixel(pixelOf(p)))) << p.x << " " << p.y;
        EXPECT_EQ(white(office.pixel(px(p))), white(shot.pixel(pixelOf(p)))) << p.x << " " << p.y;
    }
    EXPECT_TRUE(green(office.pixel(px(pageOfMap(1030, 2025)))));
}

TEST_F(PreviewWindowTest, AFailedMetafileExportPassesItsFailureOnAndLeavesNoFile)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("missing/page.emf"));
    forms::FileDialog::ResponderScope files([&](const forms::FileDialog::Request&) -> std::optional<QString> { return bad; });
    window->acExport2Emf->trigger();
    ASSERT_EQ(failures.size(), 1u);
    // The kit's own failure, not the DXF command's internal-error text.
    EXPECT_NE(failures[0], TKvMapReportPreviewForm::DxfFailureMessage);
    EXPECT_TRUE(failures[0].contains(bad)) << failures[0].toStdString();
    EXPECT_FALSE(QFile::exists(bad));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(window->isVisible());

    // An older file under the chosen name stays as it was when the write fails.
    const QString kept = dir.filePath(QStringLiteral("kept.emf"));
    {
        QFile old(kept);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old picture");
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    gis::PageLayout empty = box->pageLayout();
    empty.paperWidthMm = 0;
    box->setPageLayout(empty);
    forms::FileDialog::ResponderScope keep([&](const forms::FileDialog::Request&) -> std::optional<QString> { return kept; });
    window->acExport2Emf->trigger();
    ASSERT_EQ(failures.size(), 2u);
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old picture"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);

    // Cancel ends the command.
    forms::FileDialog::ResponderScope cancel([](const forms::FileDialog::Request&) -> std::optional<QString> { return std::nullopt; });
    window->acExport2Emf->trigger();
    EXPECT_EQ(failures.size(), 2u);
}
