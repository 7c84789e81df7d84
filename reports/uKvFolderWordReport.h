#pragma once
// The template reports of a land-management case: the case folder, the lot description's
// title sheet and the register form 1.1. Each fills every placeholder of the 22 parameter
// names with the lot's trimmed values; they differ in the template and the file prefix.
#include "reports/uKvWordReport.h"

class TKvFolderWordReport : public TKvWordReport {
public:
    // The template REPORT_TEMPLATE_FOLDER; the output "Координаты - " + address.
    void Prepare() override;
    // Each placeholder of CommonParams, then LotParams, replaced by the value with its line
    // feeds removed (a carriage return becomes a paragraph break).
    void Fill() override;

    // The host's value as text, blanks and control characters trimmed off both ends.
    QString GetTextParam(TKvParamKind Kind, const QString& Name);

protected:
    // Template and output from the template's path key and the file prefix.
    void PrepareFor(const char* TemplateKey, const QString& FilePrefix);
};

class TKvLotDescriptionWordReport : public TKvFolderWordReport {
public:
    // REPORT_TEMPLATE_LOT_DECSRIPTION; "Описание участка - " + address.
    void Prepare() override;
};

class TKvForm11WordReport : public TKvFolderWordReport {
public:
    // REPORT_TEMPLATE_LOT_FORM11; "ЕГРЗ. Ф.1.1. - " + address.
    void Prepare() override;
};

class TKvFolderWordReportBuilder : public TKvReportBuilder {
public:
    std::unique_ptr<TKvBaseReport> CreateReport() override;
    QString GetCaption() const override; // "Землеустроительное дело"
    int GetReportType() const override { return 2; }
    int GetImageIndex() const override { return 23; }
};

class TKvLotDescriptionWordReportBuilder : public TKvReportBuilder {
public:
    std::unique_ptr<TKvBaseReport> CreateReport() override;
    QString GetCaption() const override; // "Описание земельного участка (Титульный лист)"
    int GetReportType() const override { return 5; }
    int GetImageIndex() const override { return 23; }
};

class TKvForm11WordReportBuilder : public TKvReportBuilder {
public:
    std::unique_ptr<TKvBaseReport> CreateReport() override;
    QString GetCaption() const override; // "ЕГРЗ. Форма 1.1"
    int GetReportType() const override { return 6; }
    int GetImageIndex() const override { return 23; }
};
