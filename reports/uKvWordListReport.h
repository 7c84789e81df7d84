#pragma once
// Receipts and notices: one filled copy of the template for every owner of the lot, the
// copies separated by page breaks. The copies are carried inside the office server; the
// operator's clipboard is never used.
#include "reports/uKvWordReport.h"
#include <vector>

class TKvWordListReport : public TKvWordReport {
public:
    // The template REPORT_TEMPLATE_RECEIPTS; the output "Расписки - " + the untrimmed address.
    void Prepare() override;
    // Without a LOT_ID, or on an existing output the operator chose to open, nothing is
    // filled. Otherwise the lot's owners are read (in the database's order) on the main
    // connection's standing transaction, and for each one the copy last inserted gets the
    // 22 values and the owner's name and document; a copy after a page break follows for
    // every further owner.
    void Fill() override;

    // The host's value as text, untrimmed.
    QString GetTextParam(TKvParamKind Kind, const QString& Name);

    struct Owner {
        QString Name;
        QString Document;
    };
    // The lot's owners on the main connection's standing transaction.
    static std::vector<Owner> ReadOwners(int LotId);

private:
    // The lot's values and the owner's name and document, in one pass over the last copy.
    void FillCopy(std::vector<office::Replacement> Values, const Owner& Owner);
    void InsertNextCopy();
};

class TKvWordListReportBuilder : public TKvReportBuilder {
public:
    std::unique_ptr<TKvBaseReport> CreateReport() override;
    QString GetCaption() const override; // "Расписки и извещения"
    int GetReportType() const override { return 8; }
    int GetImageIndex() const override { return 23; }
};
