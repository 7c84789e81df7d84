// The office reports with the office already running: the case folder for a demo-town lot,
// the receipts of a lot of 20 owners and the coordinates spreadsheet of a lot of 1,000 points,
// each through the report registry as the print menu runs it, against a bare UNO loop that
// opens the same template and makes the same replacements, in the same run.
// Goals: under 2 s, 5 s and 5 s, and within 1.3 times the bare loop.
#include "bench/BenchDemoTown.h"
#include "bench/BenchMain.h"
#include "app/uKvModuleSettings.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/gis/PolyEntities.h"
#include "kit/office/LibreOffice.h"
#include "map/uKvEzUtils.h"
#include "reports/uKvExcelReportCoords.h"
#include "reports/uKvFolderWordReport.h"
#include "reports/uKvParams.h"
#include "reports/uKvReportManager.h"
#include "reports/uKvWordListReport.h"
#include "tests/data/DataFixture.h"
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>
#include <map>
#include <memory>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XCellAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XReplaceable.hpp>
#include <com/sun/star/util/XSearchable.hpp>
#include <cppuhelper/bootstrap.hxx>

namespace {

namespace css = ::com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

constexpr int kOwners = 20;
constexpr int kPoints = 1000;

rtl::OUString ou(const QString& text)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()), sal_Int32(text.size()));
}
rtl::OUString ascii(const char* text) { return rtl::OUString::createFromAscii(text); }
rtl::OUString url(const QString& path) { return ou(QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded())); }

Sequence<css::beans::PropertyValue> props(std::initializer_list<std::pair<const char*, Any>> values)
{
    Sequence<css::beans::PropertyValue> result(sal_Int32(values.size()));
    sal_Int32 i = 0;
    for (const auto& [name, value] : values) {
        result.getArray()[i].Name = ascii(name);
        result.getArray()[i].Value = value;
        ++i;
    }
    return result;
}

// Everything the run shares: the office, the templates, the settings, a demo lot's values and
// owners, a lot of 1,000 points, and a bare UNO connection of its own to the same office.
struct Run {
    QTemporaryDir folder;
    QString templates;
    QString reports;
    std::unique_ptr<TKvSettingsModule> settings;
    std::unique_ptr<datatest::DataFixture> data;
    std::unique_ptr<forms::MessageBox::ResponderScope> boxes;
    std::map<QString, forms::Variant> values; // by name, the lot's and the firm's
    int lotId = 0;
    QString address;
    std::vector<std::pair<QString, QString>> owners;
    gis::Polygon bigLot;
    Reference<css::frame::XDesktop2> desktop;

    Run()
    {
        const QString root = folder.path();
        office::LibreOfficeOptions options;
        options.profileFolder = root + QStringLiteral("/office-profile");
        options.headless = true;
        office::LibreOffice::instance().configure(options);
        office::LibreOffice::instance().createWordServer(); // starts the office

        templates = root + QStringLiteral("/Шаблоны/");
        QProcess make;
        make.setProcessChannelMode(QProcess::ForwardedChannels);
        make.start(QStringLiteral(KV_SOURCE_ROOT "/scripts/make-templates.sh"), {templates});
        if (!make.waitForFinished(-1) || make.exitCode() != 0)
            throw std::runtime_error("the templates were not made");

        reports = root + QStringLiteral("/Отчеты/");
        QDir().mkpath(reports);
        const QString settingsFile = root + QStringLiteral("/kvset_demo.xml");
        QFile file(settingsFile);
        file.open(QIODevice::WriteOnly);
        file.write(forms::toCp1251(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>\r\n<kv-settings>"
                           "<section name=\"DATABASE\"><key name=\"PATH\">/db</key><key name=\"USER\">U</key>"
                           "<key name=\"PASSWORD\">P</key></section>"
                           "<section name=\"COMMON\"><key name=\"REPORT_PATH\">%1</key></section></kv-settings>\r\n")
                .arg(reports)));
        file.close();
        settings = std::make_unique<TKvSettingsModule>();
        KvSettingsModule = settings.get();
        settings->LoadFromFile(settingsFile);
        // Every later run replaces the output of the one before.
        boxes = std::make_unique<forms::MessageBox::ResponderScope>(
            [](const forms::MessageBox::Request&) { return forms::MessageBox::Result::No; });

        loadLot();
        makeBigLot();
        connectBare();
    }

    void loadLot()
    {
        const QString town = bench::demoTownDatabase("KV_OFFICE_BENCH_DB", QStringLiteral("office"), 40);
        const QString copy = folder.filePath(QStringLiteral("Kv.db"));
        QFile::copy(town, copy);
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        data = std::make_unique<datatest::DataFixture>(datatest::DataFixture::ExistingFile{copy});
        if (!data->error().isEmpty())
            throw std::runtime_error(data->error().toStdString());
        lotId = data->value(QStringLiteral("SELECT FIRST 1 LOT_ID FROM LOTS_SEMANTIC WHERE CUSTOMER IS NOT NULL "
                                           "AND NEIGHBOURS IS NOT NULL AND DOCS IS NOT NULL ORDER BY LOT_ID"))
                    .toInt();
        const QStringList columns{"ADDRESS",      "AREA", "CUSTOMER", "DOCS", "EXECUTOR", "KADASTR_PLAN_NUMBER",
                                  "LOT_DATE",     "LOT_KADASTR_NUMBER", "LOT_NUMBER", "NEIGHBOURS",
                                  "NOMENCLATURE", "PZ",   "REGION_NAME", "TARGET"};
        const QVariantList row =
            data->rows(QStringLiteral("SELECT %1 FROM LOTS_SEMANTIC WHERE LOT_ID = :LOT_ID").arg(columns.join(u',')), {lotId})
                .first();
        for (int i = 0; i < columns.size(); ++i)
            values[columns[i]] = forms::Variant::fromQVariant(row[i]);
        values[QStringLiteral("REGION")] = values[QStringLiteral("REGION_NAME")];
        values[QStringLiteral("REGION_1")] = values[QStringLiteral("REGION_NAME")];
        values[QStringLiteral("WARES")] = QStringLiteral("теодолит ______________, рулетка ___________________");
        values[QStringLiteral("DATE")] = QStringLiteral("31.12.2026");
        values[QStringLiteral("FIRM_NAME")] = QStringLiteral("ООО «Межевое бюро»");
        values[QStringLiteral("FIRM_ADDRESS")] = QStringLiteral("г. Квадрум, ул. Мира, 1");
        values[QStringLiteral("FIRM_BOSS_POST")] = QStringLiteral("Директор");
        values[QStringLiteral("FIRM_BOSS_NAME")] = QStringLiteral("Иванов И. И.");
        values[QStringLiteral("LOT_ID")] = lotId;
        address = values[QStringLiteral("ADDRESS")].toString();

        data->exec(QStringLiteral("DELETE FROM LOTS_OWNERS WHERE LOT_ID = :LOT_ID"), {lotId});
        for (int i = 0; i < kOwners; ++i) {
            owners.emplace_back(QStringLiteral("Собственник %1 Иванович").arg(i + 1), QStringLiteral("№ %1 от 01.02.2003").arg(i + 1));
            data->exec(QStringLiteral("INSERT INTO LOTS_OWNERS (ID, LOT_ID, NAME, DOCUMENT) VALUES (:ID, :LOT_ID, :NAME, :DOCUMENT)"),
                       {900000 + i, lotId, owners.back().first, owners.back().second});
        }
    }

    void makeBigLot()
    {
        std::vector<gis::Point> ring;
        for (int i = 0; i < kPoints; ++i) {
            const double angle = 2 * M_PI * i / kPoints;
            ring.push_back({5000 + 300 * std::cos(angle), 7000 + 200 * std::sin(angle)});
        }
        SetEntityParts(bigLot, {gis::Vector(std::move(ring))});
    }

    void connectBare()
    {
        ::setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:/usr/lib/libreoffice/program/fundamentalrc", 0);
        Reference<css::uno::XComponentContext> local = cppu::defaultBootstrap_InitialComponentContext();
        Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
        const QString pipe = office::LibreOffice::instance().pipeName();
        Reference<css::uno::XComponentContext> remote(
            resolver->resolve(ou(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe))),
            UNO_QUERY_THROW);
        desktop = css::frame::Desktop::create(remote);
    }

    // The documents the office holds, closed between iterations.
    void closeAll()
    {
        Reference<css::container::XEnumeration> each = desktop->getComponents()->createEnumeration();
        while (each->hasMoreElements()) {
            Reference<css::util::XCloseable> closeable(each->nextElement(), UNO_QUERY);
            if (closeable.is())
                closeable->close(true);
        }
    }

    void param(TKvParamKind kind, const QString& name, forms::Variant& value) const
    {
        if (kind == pkPath) {
            if (name == QLatin1String(ppReportTemplateFolder))
                value = templates + QStringLiteral("Дело.doc");
            else if (name == QLatin1String(ppReportTemplateReceipts))
                value = templates + QStringLiteral("Расписки_Извещения.doc");
            else if (name == QLatin1String(ppReportTemplateExcelCoords))
                value = templates + QStringLiteral("Координаты.xls");
            return;
        }
        const auto found = values.find(name);
        if (found != values.end())
            value = found->second;
    }

    QString text(const QString& name) const { return values.at(name).toString(); }

    // Runs a report of the type as the print menu does.
    void runReport(int type)
    {
        TKvReportManager manager;
        manager.Register(ReportBuilderClass<TKvFolderWordReportBuilder>);
        manager.Register(ReportBuilderClass<TKvWordListReportBuilder>);
        manager.Register(ReportBuilderClass<TKvExcelReportCoordsBuilder>);
        manager.Run(
            type, [this](TKvParamKind kind, const QString& name, forms::Variant& value) { param(kind, name, value); },
            [this](const QString& name, std::unique_ptr<gis::Entity>& entity) {
                if (name == QLatin1String(MapObjectLot))
                    entity = std::make_unique<gis::Polygon>(bigLot);
            });
    }

    Reference<css::lang::XComponent> load(const QString& path)
    {
        Reference<css::frame::XComponentLoader> loader(desktop, UNO_QUERY_THROW);
        return loader->loadComponentFromURL(url(path), ascii("_blank"), 0, props({{"Hidden", Any(false)}}));
    }

    static void store(const Reference<css::lang::XComponent>& document, const QString& path, const char* filter)
    {
        QFile::remove(path);
        Reference<css::frame::XStorable>(document, UNO_QUERY_THROW)
            ->storeAsURL(url(path), props({{"FilterName", Any(ascii(filter))}, {"Overwrite", Any(true)}}));
    }

    static void replaceAll(const Reference<css::util::XReplaceable>& target, const QString& find, const QString& value)
    {
        Reference<css::util::XReplaceDescriptor> descriptor = target->createReplaceDescriptor();
        descriptor->setSearchString(ou(find));
        descriptor->setReplaceString(ou(value));
        Reference<css::beans::XPropertySet> options(descriptor, UNO_QUERY_THROW);
        options->setPropertyValue(ascii("SearchCaseSensitive"), Any(true));
        options->setPropertyValue(ascii("SearchRegularExpression"), Any(false));
        target->replaceAll(Reference<css::util::XSearchDescriptor>(descriptor.get()));
    }

    void replaceParams(const Reference<css::util::XReplaceable>& target, bool trim)
    {
        for (const TKvParam& p : CommonParams)
            replaceAll(target, ParamPlaceholder(p.name()), trim ? text(p.name()).trimmed() : text(p.name()));
        for (const TKvParam& p : LotParams)
            replaceAll(target, ParamPlaceholder(p.name()), trim ? text(p.name()).trimmed() : text(p.name()));
    }

    QString output(const char* prefix, const char* extension) const
    {
        return reports + address.trimmed() + QLatin1Char('/') + QString::fromUtf8(prefix) + address.trimmed()
            + QString::fromLatin1(extension);
    }
};

Run& run()
{
    static Run* const shared = new Run;
    return *shared;
}

// Runs the report of the type once per iteration; the documents are closed untimed.
void timeReport(benchmark::State& state, int type)
{
    Run& r = run();
    for (auto _ : state) {
        r.runReport(type);
        state.PauseTiming();
        r.closeAll();
        state.ResumeTiming();
    }
}

void BM_CaseFolder_Report(benchmark::State& state) { timeReport(state, 2); }

void BM_CaseFolder_BareUno(benchmark::State& state)
{
    Run& r = run();
    const QString doc = r.output("Координаты - ", "-bare.doc");
    for (auto _ : state) {
        Reference<css::lang::XComponent> document = r.load(r.templates + QStringLiteral("Дело.doc"));
        Run::store(document, doc, "MS Word 97");
        r.replaceParams(Reference<css::util::XReplaceable>(document, UNO_QUERY_THROW), true);
        state.PauseTiming();
        r.closeAll();
        state.ResumeTiming();
    }
}

void BM_Receipts20Owners_Report(benchmark::State& state) { timeReport(state, 8); }

void BM_Receipts20Owners_BareUno(benchmark::State& state)
{
    Run& r = run();
    const QString doc = r.output("Расписки - ", "-bare.doc");
    const QString copy = r.folder.filePath(QStringLiteral("bare-copy.odt"));
    for (auto _ : state) {
        Reference<css::lang::XComponent> document = r.load(r.templates + QStringLiteral("Расписки_Извещения.doc"));
        Run::store(document, doc, "MS Word 97");
        Reference<css::frame::XStorable>(document, UNO_QUERY_THROW)
            ->storeToURL(url(copy), props({{"FilterName", Any(ascii("writer8"))}, {"Overwrite", Any(true)}}));
        Reference<css::util::XReplaceable> replaceable(document, UNO_QUERY_THROW);
        Reference<css::text::XText> body = Reference<css::text::XTextDocument>(document, UNO_QUERY_THROW)->getText();
        for (size_t i = 0; i < r.owners.size(); ++i) {
            r.replaceParams(replaceable, false);
            Run::replaceAll(replaceable, QStringLiteral("[NAME]"), r.owners[i].first);
            Run::replaceAll(replaceable, QStringLiteral("[DOCUMENT]"), QStringLiteral("доверенность ") + r.owners[i].second);
            if (i + 1 < r.owners.size()) {
                Reference<css::text::XTextCursor> cursor = body->createTextCursor();
                cursor->gotoEnd(false);
                body->insertControlCharacter(Reference<css::text::XTextRange>(cursor.get()),
                                             css::text::ControlCharacter::PARAGRAPH_BREAK, false);
                Reference<css::beans::XPropertySet>(cursor, UNO_QUERY_THROW)
                    ->setPropertyValue(ascii("BreakType"), Any(css::style::BreakType_PAGE_BEFORE));
                Reference<css::document::XDocumentInsertable>(cursor, UNO_QUERY_THROW)
                    ->insertDocumentFromURL(url(copy), Sequence<css::beans::PropertyValue>());
            }
        }
        state.PauseTiming();
        r.closeAll();
        state.ResumeTiming();
    }
}

void BM_Coordinates1000Points_Report(benchmark::State& state) { timeReport(state, 9); }

void BM_Coordinates1000Points_BareUno(benchmark::State& state)
{
    Run& r = run();
    const QString xls = r.output("Координаты - ", "-bare.xls");
    // The same texts the report writes.
    TkvPointsDataSet points;
    points.LoadFromEntity(&r.bigLot);
    const char* const placeholders[] = {"[POINT_NAME]", "[X]", "[Y]", "[LENGTH]", "[AZIMUTH]", "[TO_POINT]"};
    for (auto _ : state) {
        Reference<css::lang::XComponent> document = r.load(r.templates + QStringLiteral("Координаты.xls"));
        Run::store(document, xls, "MS Excel 97");
        Reference<css::container::XIndexAccess> sheets(
            Reference<css::sheet::XSpreadsheetDocument>(document, UNO_QUERY_THROW)->getSheets(), UNO_QUERY_THROW);
        Reference<css::sheet::XSpreadsheet> sheet(sheets->getByIndex(0), UNO_QUERY_THROW);
        Run::replaceAll(Reference<css::util::XReplaceable>(sheet, UNO_QUERY_THROW), QStringLiteral("[ADDRESS]"), r.address);
        Reference<css::util::XSearchable> searchable(sheet, UNO_QUERY_THROW);
        const int rows = int(points.Rows().size()) - 1;
        for (int field = TkvPointsDataSet::fnNumber; field <= TkvPointsDataSet::fnToPoint; ++field) {
            Reference<css::util::XSearchDescriptor> find = searchable->createSearchDescriptor();
            find->setSearchString(ascii(placeholders[field - 1]));
            Reference<css::sheet::XCellAddressable> cell(searchable->findFirst(find), UNO_QUERY);
            if (!cell.is())
                continue;
            const css::table::CellAddress at = cell->getCellAddress();
            Sequence<Sequence<Any>> texts(rows);
            for (int row = 0; row < rows; ++row) {
                Sequence<Any> one(1);
                one.getArray()[0] <<= ou(points.GetRowField(row + 1, field));
                texts.getArray()[row] = one;
            }
            Reference<css::sheet::XCellRangeData>(
                sheet->getCellRangeByPosition(at.Column, at.Row, at.Column, at.Row + rows - 1), UNO_QUERY_THROW)
                ->setDataArray(texts);
        }
        state.PauseTiming();
        r.closeAll();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_CaseFolder_Report)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_CaseFolder_BareUno)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Receipts20Owners_Report)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Receipts20Owners_BareUno)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Coordinates1000Points_Report)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Coordinates1000Points_BareUno)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    bench::defaultToOffscreenPlatform();
    bench::defaultFirebirdLock();
    QApplication app(argc, argv);
    const int result = bench::runBenchmarks(argc, argv);
    run().closeAll();
    office::LibreOffice::instance().shutDown();
    return result;
}
