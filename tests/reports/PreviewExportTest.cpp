// The preview window's DXF and metafile commands: the file dialogs' extension rules, the
// files read back (ogrinfo for DXF, the EMF header), and a failed DXF export turned into the
// internal-error message with no file left under the chosen name.
#include "TestMapReport.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/FileDialog.h"
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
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
}
