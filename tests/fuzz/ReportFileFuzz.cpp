// Report files (".kvr") from outside: the same bytes read by a lot plan and by a cadastral
// drawing, each with its window. Bad input must fail with the kits' own exceptions, never
// crash or read out of bounds; a file that fails leaves the report writing the same bytes as
// before, and a file that was read writes bytes that read back to the same bytes.
#include "kit/forms/core/Errors.h"
#include "kit/forms/widgets/PrinterService.h"
#include "map/uKvAdditionalEntities.h"
#include "reports/uKvCadastralPlanReport.h"
#include "reports/uKvLotReport.h"
#include "reports/uKvMapPreviewForm.h"
#include <QApplication>
#include <QBuffer>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// A report as a reopened file makes it (the builder's report, window and decorator), and the
// step that puts a read file on its page.
struct Reader {
    std::unique_ptr<TKvBaseReport> made;
    TKvObjectMapReport* report = nullptr;
    std::function<void()> show;
};

// Kept to the end of the process, never destroyed: the kit's statics (the actions' registry)
// are gone by the time globals would be.
Reader& lotPlan = *new Reader;
Reader& drawing = *new Reader;

// The report's document; empty when a text of it cannot be written in code page 1251.
QByteArray saved(const Reader& R)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        R.report->SaveToStream(buffer);
    } catch (const forms::ConvertError&) {
        return QByteArray();
    }
    return buffer.data();
}

// Reads the bytes into the report and puts it on the page; false when the file fails.
bool load(const Reader& R, QByteArray Bytes)
{
    QBuffer buffer(&Bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        R.report->LoadFromStream(buffer);
    } catch (const forms::KitError&) {
        return false;
    }
    R.show();
    return true;
}

// A file that fails leaves the report writing the same bytes as before; a file that was read
// writes bytes that read back to the same bytes.
void readAs(const Reader& R, const QByteArray& Bytes)
{
    const QByteArray before = saved(R);
    if (!load(R, Bytes)) {
        require(saved(R) == before);
        return;
    }
    const QByteArray first = saved(R);
    if (first.isEmpty())
        return;
    require(load(R, first));
    require(saved(R) == first);
}

template <class Report>
Reader makeReader(TKvObjectMapReportBuilder&& Builder, void (Report::*Show)())
{
    Reader reader;
    reader.made = Builder.CreateReport();
    auto* report = dynamic_cast<Report*>(reader.made.get());
    require(report && report->PreviewForm);
    report->ResetMapLayer();
    reader.report = report;
    reader.show = [report, Show] { (report->*Show)(); };
    return reader;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "report-file-fuzz";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    forms::PrinterService::setPrinterNamesOverride(QStringList{});
    RegisterKvEntityKinds();
    lotPlan = makeReader<TKvLotObjectMapReport>(TKvLotObjectMapReportBuilder(), &TKvLotObjectMapReport::ShowPage);
    drawing = makeReader<TKvCadastralPlanReport>(TKvCadastralPlanReportBuilder(), &TKvCadastralPlanReport::RebuildAll);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readAs(lotPlan, bytes);
    readAs(drawing, bytes);
    return 0;
}
