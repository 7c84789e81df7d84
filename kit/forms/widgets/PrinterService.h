#pragma once
// The current printer shared by the whole program: count, name, resolution, paper and its
// unprintable margins in millimetres, orientation, and the printer setup dialog (which a test
// hook can answer). With no printer installed it reports none.
#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace forms {

class PrinterService {
public:
    static PrinterService& instance();

    int printerCount() const;
    bool hasPrinter() const { return printerCount() > 0; }
    QStringList printerNames() const;

    // The current printer, made on first use (the system's default printer when there is one).
    QPrinter& printer();
    // "" when there is no printer.
    QString printerName();
    int resolution();
    // The paper in the current orientation.
    QSizeF paperSizeMm();
    QMarginsF unprintableMarginsMm();
    QPageLayout::Orientation orientation();
    void setOrientation(QPageLayout::Orientation orientation);

    // The printer setup dialog on the current printer; true after OK.
    bool setup(QWidget* owner);

    using SetupResponder = std::function<bool(QPrinter& printer)>;
    static void setSetupResponder(SetupResponder responder);
    // Stands for the system's printer list (tests of both cases on any machine); nullopt: the system's.
    static void setPrinterNamesOverride(std::optional<QStringList> names);

private:
    PrinterService() = default;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace forms
