// kit/rtf on documents made by LibreOffice: reading and writing 100 KB, 1 MB and 10 MB (goal:
// 1 MB under 50 ms each, growing linearly), replacing the 17 lot placeholders of a 100 KB
// header (goal: under 10 ms), and repainting a page-sized rich-text entity (goal: under 5 ms).
// The documents are converted once from generated flat-ODF sources and kept in the build's
// bench-data folder.
#include "BenchMain.h"
#include "kit/gis/Map.h"
#include "kit/gis/MapRenderer.h"
#include "kit/gis/RichTextEntity.h"
#include "kit/rtf/Rtf.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTextDocument>
#include <QUrl>
#include <map>
#include <stdexcept>

namespace {

const QStringList lotNames{"ADDRESS", "AREA", "CUSTOMER", "DOCS", "EXECUTOR", "KADASTR_PLAN_NUMBER", "LOT_DATE",
                           "LOT_KADASTR_NUMBER", "LOT_NUMBER", "NEIGHBOURS", "NOMENCLATURE", "PZ", "REGION",
                           "REGION_1", "REGION_NAME", "TARGET", "WARES"};

QString dataDir()
{
    const QString dir = QStringLiteral(KV_BENCH_DATA_DIR) + QStringLiteral("/rtf");
    QDir().mkpath(dir);
    return dir;
}

// A flat text document of formatted Cyrillic paragraphs; with placeholders, the 17 lot
// placeholders come first.
QByteArray flatDocument(int paragraphs, bool placeholders)
{
    QString body;
    if (placeholders)
        for (const QString& name : lotNames)
            body += QStringLiteral("<text:p text:style-name=\"Pc\"><text:span text:style-name=\"Tb\">%1:</text:span> [%2]</text:p>\n")
                        .arg(name.toLower(), name);
    for (int i = 0; i < paragraphs; ++i) {
        const QString style = i % 7 == 0 ? QStringLiteral("Pc") : i % 11 == 0 ? QStringLiteral("Pr") : QStringLiteral("Pn");
        body += QStringLiteral("<text:p text:style-name=\"%1\">Участок №%2 расположен по адресу <text:span text:style-name=\"Tb\">ул. Ленина, %2</text:span>, "
                               "площадь <text:span text:style-name=\"Ti\">%3 кв. м</text:span>; смежные землепользователи: Иванов И. И., Петров П. П.</text:p>\n")
                    .arg(style)
                    .arg(i + 1)
                    .arg(400 + i % 900);
    }
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
               " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
               " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
               " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
               " office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
               "<office:styles><style:default-style style:family=\"paragraph\"><style:text-properties fo:font-size=\"12pt\""
               " fo:language=\"ru\" fo:country=\"RU\"/></style:default-style></office:styles>"
               "<office:automatic-styles>"
               "<style:style style:name=\"Pc\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"center\"/></style:style>"
               "<style:style style:name=\"Pr\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"end\"/></style:style>"
               "<style:style style:name=\"Pn\" style:family=\"paragraph\"><style:paragraph-properties fo:margin-left=\"1cm\" fo:text-indent=\"0.5cm\"/></style:style>"
               "<style:style style:name=\"Tb\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/></style:style>"
               "<style:style style:name=\"Ti\" style:family=\"text\"><style:text-properties fo:font-style=\"italic\"/></style:style>"
               "</office:automatic-styles><office:body><office:text>\n%1</office:text></office:body></office:document>\n")
        .arg(body)
        .toUtf8();
}

void run(const QStringList& arguments)
{
    QProcess office;
    office.start(QStringLiteral("soffice"), arguments);
    if (!office.waitForFinished(-1) || office.exitCode() != 0)
        throw std::runtime_error("the office could not convert the benchmark documents");
}

// The RTF LibreOffice writes for a generated document; made once.
QByteArray officeRtf(const QString& name, int paragraphs, bool placeholders)
{
    const QString rtfPath = dataDir() + QLatin1Char('/') + name + QStringLiteral(".rtf");
    if (!QFileInfo::exists(rtfPath)) {
        const QString source = dataDir() + QLatin1Char('/') + name + QStringLiteral(".fodt");
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the benchmark source");
        file.write(flatDocument(paragraphs, placeholders));
        file.close();
        const QString profile = QString::fromLatin1(QUrl::fromLocalFile(dataDir() + QStringLiteral("/office-profile")).toEncoded());
        run({QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"), QStringLiteral("--norestore"),
             QStringLiteral("--convert-to"), QStringLiteral("rtf"), QStringLiteral("--outdir"), dataDir(), source});
    }
    QFile rtf(rtfPath);
    if (!rtf.open(QIODevice::ReadOnly))
        throw std::runtime_error("no converted benchmark document");
    return rtf.readAll();
}

// The bytes a paragraph takes in the office's RTF.
double paragraphBytes()
{
    static const double perParagraph = [] {
        const QByteArray a = officeRtf(QStringLiteral("sample-100"), 100, false);
        const QByteArray b = officeRtf(QStringLiteral("sample-300"), 300, false);
        return (b.size() - a.size()) / 200.0;
    }();
    return perParagraph;
}

// A document of about the given size.
const QByteArray& sized(qint64 bytes)
{
    static std::map<qint64, QByteArray> documents;
    auto it = documents.find(bytes);
    if (it != documents.end())
        return it->second;
    const int paragraphs = std::max(1, static_cast<int>(bytes / paragraphBytes()));
    return documents[bytes] = officeRtf(QStringLiteral("text-%1").arg(bytes), paragraphs, false);
}

void BM_ReadOfficeRtf(benchmark::State& state)
{
    const QByteArray& rtf = sized(state.range(0));
    for (auto _ : state) {
        QTextDocument doc;
        rtf::readRtf(rtf, &doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.counters["bytes"] = static_cast<double>(rtf.size());
    state.SetBytesProcessed(state.iterations() * rtf.size());
}

void BM_WriteOfficeRtf(benchmark::State& state)
{
    const QByteArray& rtf = sized(state.range(0));
    QTextDocument doc;
    rtf::readRtf(rtf, &doc);
    qsizetype written = 0;
    for (auto _ : state) {
        const QByteArray out = rtf::writeRtf(doc);
        written = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["bytes"] = static_cast<double>(written);
    state.SetBytesProcessed(state.iterations() * rtf.size());
}

void BM_ReplaceLotPlaceholdersIn100KBHeader(benchmark::State& state)
{
    // About 100 KB: the 17 placeholder paragraphs, then filler paragraphs.
    static const QByteArray header =
        officeRtf(QStringLiteral("header-100k"), std::max(1, static_cast<int>(100000 / paragraphBytes()) - 17), true);
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTextDocument doc;
        rtf::readRtf(header, &doc);
        state.ResumeTiming();
        replaced = 0;
        for (const QString& name : lotNames)
            replaced += rtf::replaceAll(doc, QLatin1Char('[') + name + QLatin1Char(']'), QStringLiteral("значение ") + name.toLower());
    }
    state.counters["bytes"] = static_cast<double>(header.size());
    state.counters["replaced"] = replaced;
}

// An A4 page of 2 px per mm with a rich-text entity filling its printable area.
void BM_RepaintPageSizedRichText(benchmark::State& state)
{
    static const QByteArray page = officeRtf(QStringLiteral("page"), 30, false);
    gis::Map map;
    gis::RichText text({10, -10}, {200, -287});
    text.setRtf(page);
    map.createLayer(QStringLiteral("PAGE"), gis::LayerKind::Secondary)->add(text);
    QImage image(420, 594, QImage::Format_ARGB32_Premultiplied);
    const gis::ViewTransform transform = gis::ViewTransform::fitted(gis::Box(0, -297, 210, 0), QSizeF(420, 594));
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        gis::MapRenderer::render(p, map, transform, QRectF(0, 0, 420, 594));
    }
    state.counters["bytes"] = static_cast<double>(page.size());
}

BENCHMARK(BM_ReadOfficeRtf)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOfficeRtf)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceLotPlaceholdersIn100KBHeader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintPageSizedRichText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::defaultToOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
