/*
 * Gives the program one shared QPrinter, created when first needed and kept from then on. The
 * paper, margin, resolution and orientation methods all go through printer(), so a change made by
 * setOrientation() or setup() is seen by later queries. The static slots for the setup responder
 * and the printer names replace the dialog and the system's list.
 */
#include "kit/forms/widgets/PrinterService.h"

#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace forms {

namespace {

PrinterService::SetupResponder& setupResponder()
{
    static PrinterService::SetupResponder responder;
    return responder;
}

// An empty list differs from nullopt: it reports zero printers, while nullopt asks the system.
std::optional<QStringList>& namesOverride()
{
    static std::optional<QStringList> names;
    return names;
}

} // namespace

PrinterService& PrinterService::instance()
{
    static PrinterService service;
    return service;
}

QStringList PrinterService::printerNames() const
{
    if (namesOverride())
        return *namesOverride();
    return QPrinterInfo::availablePrinterNames();
}

int PrinterService::printerCount() const
{
    return int(printerNames().size());
}

QPrinter& PrinterService::printer()
{
    // The default printer is looked up only once; a later change of the system default does not
    // replace this object.
    if (!m_printer) {
        const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
        m_printer = defaultPrinter.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                            : std::make_unique<QPrinter>(defaultPrinter, QPrinter::HighResolution);
    }
    return *m_printer;
}

QString PrinterService::printerName()
{
    // Checked first so that asking for a name with no printer listed does not create the QPrinter.
    if (!hasPrinter())
        return QString();
    const QString name = printer().printerName();
    return name.isEmpty() ? printerNames().value(0) : name;
}

int PrinterService::resolution()
{
    return printer().resolution();
}

QSizeF PrinterService::paperSizeMm()
{
    // The full rectangle follows the orientation: A4 gives 210 x 297 in portrait and 297 x 210 in
    // landscape.
    return printer().pageLayout().fullRect(QPageLayout::Millimeter).size();
}

QMarginsF PrinterService::unprintableMarginsMm()
{
    // pageLayout() returns a copy, so switching its units to millimetres leaves the printer's own
    // layout alone.
    QPageLayout layout = printer().pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    return layout.minimumMargins();
}

QPageLayout::Orientation PrinterService::orientation()
{
    return printer().pageLayout().orientation();
}

void PrinterService::setOrientation(QPageLayout::Orientation orientation)
{
    printer().setPageOrientation(orientation);
}

bool PrinterService::setup(QWidget* owner)
{
    if (const SetupResponder& responder = setupResponder())
        return responder(printer());
    // The dialog works on the shared printer, so accepted choices persist for later printing.
    QPrintDialog dialog(&printer(), owner);
    return dialog.exec() == QDialog::Accepted;
}

void PrinterService::setSetupResponder(SetupResponder responder)
{
    setupResponder() = std::move(responder);
}

void PrinterService::setPrinterNamesOverride(std::optional<QStringList> names)
{
    namesOverride() = std::move(names);
}

} // namespace forms
