#pragma once
// The lot's coordinates in a spreadsheet template: the address wherever the template holds
// "[ADDRESS]", and the six columns of the report point table, each running down from the
// cell of its placeholder, contour header rows included.
#include "kit/office/CalcServer.h"
#include "reports/uKvOfficeReport.h"
#include "reports/uKvPointsDataSet.h"
#include "reports/uKvReportClasses.h"
#include <memory>

class TKvExcelReportCoords : public TKvBaseReport {
public:
    TKvExcelReportCoords();
    ~TKvExcelReportCoords() override;

    // The template REPORT_TEMPLATE_EXCEL_COORDS (untrimmed), the untrimmed address ("Без
    // адреса" when blank), the output "Координаты - " + address, and the lot's points.
    void Prepare() override;
    // OpenDocument, Fill, Show, with the failure path of the office reports.
    void Execute() override;

    void OpenDocument();
    void Fill();
    // One column: nothing when the placeholder is not in the sheet.
    void FillColumn(const QString& Placeholder, int Field);
    void Show();

    std::unique_ptr<office::CalcServer> Excel;
    QString TemplateFile;
    QString OutputFile; // without ".xls"
    std::unique_ptr<TkvPointsDataSet> Points;
    QString AddressText;

private:
    TKvReportOutput m_output;
    office::DocumentServer* m_server = nullptr;
};

class TKvExcelReportCoordsBuilder : public TKvReportBuilder {
public:
    std::unique_ptr<TKvBaseReport> CreateReport() override;
    QString GetCaption() const override; // "Координаты участка"
    int GetReportType() const override { return 9; }
    int GetImageIndex() const override { return 39; }
};
