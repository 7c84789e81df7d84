// The page exports read back by independent readers: DXF files through GDAL's ogrinfo
// (layers, entity kinds, coordinates, Cyrillic texts), metafiles rendered by LibreOffice Draw
// and compared with the same page drawn by the renderer into an image.
#include "ExportSamples.h"
#include "kit/forms/core/Cp1251.h"
#include "tests/support/DxfListing.h"
#include "kit/gis/BoxEntities.h"
#include "kit/gis/DxfExport.h"
#include "kit/gis/EmfPaintDevice.h"
#include "kit/gis/Errors.h"
#include "kit/gis/MapRenderer.h"
#include "kit/gis/RichTextEntity.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "tests/support/ScratchMounts.h"
#include <functional>
#include <QUrl>
#include <cmath>
#include <gtest/gtest.h>

using namespace gis;
using namespace gistest;
using dxflisting::Feature;
using dxflisting::readDxf;
using dxflisting::run;

namespace {

bool near(const Point& a, const Point& b, double tolerance = 0.01) { return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance; }

// The page point of a map point seen through a viewport.
Point placed(const PreviewEntity& v, const Point& p)
{
    const double k = v.unitsPerMapUnit() / v.scale();
    const Box w = v.mapWindow();
    return {v.pageTopLeft().x + (p.x - w.x1) * k, v.pageTopLeft().y + (p.y - w.y2) * k};
}

class Exports : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sample = makeSamplePage(300, 3);
        if (sample->parcels.empty())
            GTEST_SKIP() << "the real parcels are not available";
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    std::unique_ptr<SamplePage> sample;
};

} // namespace

TEST_F(Exports, DxfHoldsEveryKindWithItsLayerCoordinatesAndTexts)
{
    Layer& page = *sample->page.layerByName(QStringLiteral("PAGE"));
    // A polygon with a hole, an ellipse, a rotated two-line text, rich text.
    Polygon framed(Vector{{150, -250}, {190, -250}, {190, -280}, {150, -280}, {160, -260}, {170, -260}, {170, -270}, {160, -270}});
    framed.setParts({0, 4});
    framed.setPen({1, 0x0000FF, 0.5});
    page.add(framed);
    Ellipse ellipse({20, -150}, {60, -170});
    ellipse.setPen({1, 0x008000, 0});
    page.add(ellipse);
    TrueTypeText turned({30, -200}, 5, 0.5, QStringLiteral("Участок №42\r\nвторая строка"));
    turned.font().setName(QStringLiteral("DejaVu Sans"));
    const int turnedRec = page.add(turned);
    RichText note({20, -260}, {120, -280});
    note.setRtf("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 \\'cf\\'eb\\'e0\\'ed\\par second line}");
    page.add(note);

    // The lots map's hook: the first lot is hidden, the second gets a label beside it.
    const int hidden = 1, labelled = 2;
    sample->lots.beforePaintEntity = [&](const QString&, int recNo, Entity& e, EntityList& extras) {
        if (recNo == hidden)
            return false;
        if (recNo == labelled)
            extras.add(std::make_unique<TrueTypeText>(e.extent().centre(), 5, QStringLiteral("Выделено")));
        return true;
    };

    DxfExport exporter(sample->page, &sample->slotMaps, sample->layout);
    const QString file = path(QStringLiteral("страница.dxf"));
    exporter.exportFile(file);
    const std::vector<Feature> features = readDxf(file);
    // The header names the code page; texts are stored in it, not in UTF-8.
    {
        QFile raw(file);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        const QRegularExpression codePage(QStringLiteral("\\$DWGCODEPAGE\\r?\\n\\s*3\\r?\\n(\\S+)"));
        const QRegularExpressionMatch match = codePage.match(QString::fromLatin1(bytes));
        ASSERT_TRUE(match.hasMatch());
        EXPECT_EQ(match.captured(1), QStringLiteral("ANSI_1251"));
        EXPECT_TRUE(bytes.contains(forms::toCp1251(QStringLiteral("Участок №42"))));
        EXPECT_FALSE(bytes.contains(QStringLiteral("Участок").toUtf8()));
    }

    std::map<QString, int> perLayer;
    for (const Feature& f : features)
        ++perLayer[f.layer];
    EXPECT_EQ(perLayer.size(), 2u);
    EXPECT_GT(perLayer[QStringLiteral("PAGE")], 0);
    EXPECT_GT(perLayer[QStringLiteral("LOTS")], 0);

    auto findText = [&](const QString& text) -> const Feature* {
        for (const Feature& f : features)
            if (f.isText() && f.text == text)
                return &f;
        return nullptr;
    };
    // Texts: one TEXT per line, in Cyrillic; the first baseline one ascent below the top-left
    // corner and the second one line pitch further, both along the turned text's down direction.
    const Feature* first = findText(QStringLiteral("Участок №42"));
    const Feature* second = findText(QStringLiteral("вторая строка"));
    ASSERT_TRUE(first && second);
    const QFontMetricsF fm(turned.font().metricsFont());
    const double unit = 5.0 / FontTool::MetricsPixelSize, down[2] = {std::sin(0.5), -std::cos(0.5)};
    EXPECT_TRUE(near(first->points.at(0), {30 + down[0] * fm.ascent() * unit, -200 + down[1] * fm.ascent() * unit}));
    const double pitch = fm.lineSpacing() * unit;
    EXPECT_TRUE(near(second->points.at(0), {first->points[0].x + down[0] * pitch, first->points[0].y + down[1] * pitch}));
    // Each line keeps the text's turn and its capital height (ogrinfo's style shows three digits).
    for (const Feature* line : {first, second}) {
        EXPECT_NEAR(line->textAngle, 0.5 * 180 / M_PI, 0.05);
        EXPECT_NEAR(line->textHeight, fm.capHeight() * unit, 0.01);
    }
    EXPECT_EQ(first->layer, QStringLiteral("PAGE"));
    const Feature* header = findText(QStringLiteral("План земельных участков"));
    ASSERT_TRUE(header);
    (void)turnedRec;

    const Feature* rich = findText(QStringLiteral("План\nsecond line"));
    ASSERT_TRUE(rich) << "rich text as MTEXT";
    EXPECT_TRUE(rich->subclasses.contains(QStringLiteral("AcDbMText")));

    // The polygon: its outer ring and its hole, each a closed polyline with exact corners.
    int rings = 0;
    for (const Feature& f : features)
        if (f.isPolyline() && f.layer == u"PAGE" && f.closed() && f.points.size() == 5
            && (near(f.points[0], {150, -250}) || near(f.points[0], {160, -260}))) {
            ++rings;
            const Point& p = f.points[0];
            const double side = near(p, {150, -250}) ? 0 : 10;
            EXPECT_TRUE(near(f.points[2], {190 - side * 2, -280 + side}));
        }
    EXPECT_EQ(rings, 2);

    // The table: cell texts, the title in Cyrillic, and its grid as lines.
    const TableEntity& table = static_cast<const TableEntity&>(*page.entityAt(sample->tableRec));
    EXPECT_TRUE(findText(QStringLiteral("Кадастровый номер")));
    EXPECT_TRUE(findText(sample->parcels[1].id));
    int lines = 0;
    for (const Feature& f : features)
        lines += f.isLine() ? 1 : 0;
    EXPECT_EQ(lines, 4 + int(table.gridLines().lines.size()));

    // The viewport: every lot inside its window as a closed polyline at its page place, the
    // hidden one absent, the hook's label present, nothing outside the viewport's box.
    const PreviewEntity& v = sample->viewport();
    const Box window = v.mapWindow(), box = v.pageBox().expanded(0.01);
    std::vector<const Feature*> lotRings;
    for (const Feature& f : features)
        if (f.layer == u"LOTS" && f.isPolyline()) {
            if (f.closed())
                lotRings.push_back(&f);
            for (const Point& p : f.points)
                ASSERT_TRUE(box.contains(p)) << p.x << " " << p.y;
        }
    // A lot's outer ring, vertex by vertex at its page place.
    auto has = [&](const Polygon& lot) {
        const int n = lot.parts().size() > 1 ? lot.parts()[1] : lot.points().count();
        return std::any_of(lotRings.begin(), lotRings.end(), [&](const Feature* f) {
            if (int(f->points.size()) != n + 1)
                return false;
            for (int i = 0; i < n; ++i)
                if (!near(f->points[std::size_t(i)], placed(v, lot.points()[i])))
                    return false;
            return true;
        });
    };
    int inside = 0;
    for (std::size_t i = 0; i < sample->parcels.size(); ++i) {
        const Polygon& lot = sample->parcels[i].polygon;
        if (!window.contains(lot.extent()))
            continue;
        const bool shown = int(i) + 1 != hidden;
        EXPECT_EQ(has(lot), shown) << sample->parcels[i].id.toStdString();
        inside += 1;
    }
    EXPECT_GT(inside, 100);
    EXPECT_LT(inside, int(sample->parcels.size())) << "some lots cross the viewport's edge";
    const Feature* label = findText(QStringLiteral("Выделено"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->layer, QStringLiteral("LOTS"));
    // The viewport's frame on the page layer.
    EXPECT_TRUE(std::any_of(features.begin(), features.end(), [&](const Feature& f) {
        return f.layer == u"PAGE" && f.closed() && near(f.points[0], v.pageTopLeft());
    }));
}

TEST_F(Exports, DxfFailureLeavesNoFileAndKeepsTheOldOne)
{
    const QString file = path(QStringLiteral("old.dxf"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    // Layers hold only what code page 1251 can; a paint hook may still add any text.
    sample->page.beforePaintEntity = [](const QString&, int, Entity&, EntityList& extras) {
        extras.add(std::make_unique<TrueTypeText>(Point{10, -280}, 4, QStringLiteral("漢字")));
        return true;
    };
    DxfExport exporter(sample->page, &sample->slotMaps, sample->layout);
    EXPECT_THROW(exporter.exportFile(file), Error);
    const QString fresh = path(QStringLiteral("new.dxf"));
    EXPECT_THROW(exporter.exportFile(fresh), Error);
    EXPECT_FALSE(QFileInfo::exists(fresh));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old contents"));
    // No temporary file stays behind either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.dxf")});
    EXPECT_THROW(exporter.exportFile(path(QStringLiteral("no/such/folder/x.dxf"))), Error);
}

namespace {

// The bounding box of the pixels darker than threshold.
QRect inkBox(const QImage& image, int threshold)
{
    int x1 = image.width(), y1 = image.height(), x2 = -1, y2 = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < threshold) {
                x1 = std::min(x1, x);
                y1 = std::min(y1, y);
                x2 = std::max(x2, x);
                y2 = std::max(y2, y);
            }
    return x2 < 0 ? QRect() : QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// Share of the ink pixels of a that have ink in b within radius, a mapped onto b by their
// ink boxes.
double inkMatch(const QImage& a, int thresholdA, const QImage& b, int thresholdB, int radius)
{
    const QRect ba = inkBox(a, thresholdA), bb = inkBox(b, thresholdB);
    if (ba.isEmpty() || bb.isEmpty())
        return 0;
    const double sx = double(bb.width()) / ba.width(), sy = double(bb.height()) / ba.height();
    long ink = 0, matched = 0;
    for (int y = ba.top(); y <= ba.bottom(); ++y)
        for (int x = ba.left(); x <= ba.right(); ++x) {
            if (qGray(a.pixel(x, y)) >= thresholdA)
                continue;
            ++ink;
            const int cx = bb.left() + int(std::lround((x - ba.left()) * sx)), cy = bb.top() + int(std::lround((y - ba.top()) * sy));
            bool found = false;
            for (int dy = -radius; dy <= radius && !found; ++dy)
                for (int dx = -radius; dx <= radius && !found; ++dx) {
                    const int px = cx + dx, py = cy + dy;
                    found = b.valid(px, py) && qGray(b.pixel(px, py)) < thresholdB;
                }
            matched += found ? 1 : 0;
        }
    return ink ? double(matched) / double(ink) : 0;
}

} // namespace

TEST_F(Exports, EmfRenderedByLibreOfficeMatchesTheRenderedPage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "no LibreOffice";
    // A frame around the printable area registers the two pictures on each other.
    Rectangle frame({2, -2}, {sample->layout.paperWidthMm - 2, -(sample->layout.paperHeightMm - 2)});
    frame.setPen({1, 0, 0.5});
    sample->page.layerByName(QStringLiteral("PAGE"))->add(frame);
    // Lots marked by the hook in red show it is honoured.
    sample->lots.beforePaintEntity = [](const QString&, int recNo, Entity& e, EntityList&) {
        if (recNo % 5 == 0)
            e.penIfAny()->colour = 0x0000FF;
        return recNo != 1;
    };

    const QString emf = path(QStringLiteral("страница.emf"));
    exportPageToEmf(emf, sample->page, &sample->slotMaps, sample->layout);
    QFile header(emf);
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    EXPECT_EQ(header.read(4), QByteArray("\x01\x00\x00\x00", 4)) << "an EMF header record";
    header.close();

    // LibreOffice converts with a profile of this test's own, never that of an office the tests
    // drive or of another test run on the machine.
    const QString profile = path(QStringLiteral("office-profile"));
    const QString ascii = path(QStringLiteral("page.emf"));
    ASSERT_TRUE(QFile::copy(emf, ascii));
    run(QStringLiteral("soffice"), {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                                       QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                                       QStringLiteral("pdf"), QStringLiteral("--outdir"), dir.path(), ascii});
    const QString pdf = path(QStringLiteral("page.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Кадастровый номер"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("План земельных участков")));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                        pdf, path(QStringLiteral("office"))});
    const QImage office(path(QStringLiteral("office.png")));
    ASSERT_FALSE(office.isNull());

    // The same page drawn by the renderer at 100 dpi.
    PageLayout screen = sample->layout;
    screen.dpiX = screen.dpiY = 100;
    QImage reference(screen.printableRectPx().size().toSize(), QImage::Format_RGB32);
    reference.fill(Qt::white);
    {
        QPainter p(&reference);
        MapRenderer::render(p, sample->page, screen.deviceTransform(), screen.printableRectPx(), &sample->slotMaps);
    }
    reference.save(path(QStringLiteral("reference.png")));
    // Outlines drawn by both, within two pixels (the office scales the picture into its page).
    EXPECT_GT(inkMatch(reference, 128, office, 230, 2), 0.9);
    EXPECT_GT(inkMatch(office, 128, reference, 230, 2), 0.9);
}

TEST_F(Exports, AFullDiskKeepsTheOldDxfAndEmfAndSaysSo)
{
    testmounts::SmallTmpfs disk;
    if (!disk.ready())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QByteArray old(2000, 'o');
    const QString dxf = disk.path() + QStringLiteral("plan.dxf");
    const QString emf = disk.path() + QStringLiteral("plan.emf");
    for (const QString& file : {dxf, emf}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    disk.fill();
    const QStringList before = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
    const auto failureOf = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const Error& error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    };
    DxfExport exporter(sample->page, &sample->slotMaps, sample->layout);
    const QString dxfFailure = failureOf([&] { exporter.exportFile(dxf); });
    const QString emfFailure =
        failureOf([&] { exportPageToEmf(emf, sample->page, &sample->slotMaps, sample->layout); });
    for (const QString& failure : {dxfFailure, emfFailure})
        EXPECT_TRUE(failure.contains(QStringLiteral("на диске нет места"))) << failure.toStdString();
    for (const QString& file : {dxf, emf}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), old) << file.toStdString();
    }
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), before);
}

TEST_F(Exports, EmfFailureLeavesNoFile)
{
    const QString file = path(QStringLiteral("no/such/folder/page.emf"));
    EXPECT_THROW(exportPageToEmf(file, sample->page, &sample->slotMaps, sample->layout), Error);
    EXPECT_FALSE(QFileInfo::exists(file));
    PageLayout empty = sample->layout;
    empty.paperWidthMm = 0;
    EXPECT_THROW(exportPageToEmf(path(QStringLiteral("x.emf")), sample->page, &sample->slotMaps, empty), Error);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
