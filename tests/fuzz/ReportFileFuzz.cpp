// Report files (".kvr") from outside: the same bytes read by a lot plan with its window, and as
// a cadastral drawing's document (type 7). Bad input must fail with the kits' own exceptions,
// never crash or read out of bounds; a file that fails leaves the plan writing the same bytes
// as before, and a file that was read writes bytes that read back to the same bytes.
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/XmlFragment.h"
#include "kit/forms/widgets/PrinterService.h"
#include "kit/gis/Entity.h"
#include "map/uKvAdditionalEntities.h"
#include "reports/uKvLotReport.h"
#include "reports/uKvMapPreviewForm.h"
#include "reports/uKvReportFile.h"
#include <QApplication>
#include <QBuffer>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

TKvLotObjectMapReport* plan = nullptr;

// The plan's document; empty when a text of it cannot be written in code page 1251.
QByteArray saved()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        plan->SaveToStream(buffer);
    } catch (const forms::ConvertError&) {
        return QByteArray();
    }
    return buffer.data();
}

// Reads the bytes into the plan and puts it on the page; false when the file fails.
bool load(QByteArray Bytes)
{
    QBuffer buffer(&Bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        plan->LoadFromStream(buffer);
    } catch (const forms::KitError&) {
        return false;
    }
    plan->ShowPage();
    return true;
}

void readAsLotPlan(const QByteArray& Bytes)
{
    const QByteArray before = saved();
    if (!load(Bytes)) {
        require(saved() == before);
        return;
    }
    const QByteArray first = saved();
    if (first.isEmpty())
        return;
    require(load(first));
    require(saved() == first);
}

// The cadastral drawing's reading of the document: its type, caption, scale, every scene and
// entity node checked, the lot and the block.
void readAsCadastralDrawing(const QByteArray& Bytes)
{
    QByteArray bytes = Bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        const std::unique_ptr<forms::XmlElement> document =
            ReadReportDocument(buffer, 7, QStringLiteral("Чертеж земельного участка"));
        CheckReportDocument(*document);
        (void)ReportDocumentCaption(*document, QString());
        double scale = 500;
        (void)ReportDocumentScale(*document, scale);
        for (const char* name : {"map_object", "block"})
            if (const std::unique_ptr<gis::Entity> entity = ReadEntityElement(*document, QString::fromLatin1(name)))
                (void)entity->extent();
    } catch (const forms::KitError&) {
    }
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
    // The plan as a reopened file makes it: the builder's report, window and decorator.
    static std::unique_ptr<TKvBaseReport> made = TKvLotObjectMapReportBuilder().CreateReport();
    plan = dynamic_cast<TKvLotObjectMapReport*>(made.get());
    require(plan && plan->PreviewForm);
    plan->ResetMapLayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readAsLotPlan(bytes);
    readAsCadastralDrawing(bytes);
    return 0;
}
