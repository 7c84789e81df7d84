#pragma once
// The report registry: builders in registration order, each made once and owned here.
#include "reports/uKvReportClasses.h"
#include <initializer_list>
#include <memory>
#include <vector>

struct TKvReportEntry {
    int ReportType = 0;
    std::unique_ptr<TKvReportBuilder> Builder;
};

using TKvReportArray = std::vector<TKvReportEntry>;

class TKvReportManager : public TKvBaseReportManager {
public:
    TKvReportManager() = default;
    ~TKvReportManager() override;
    TKvReportManager(const TKvReportManager&) = delete;
    TKvReportManager& operator=(const TKvReportManager&) = delete;

    // An index outside 0 .. Count() - 1 throws std::out_of_range.
    int TypeAt(int Index) const override;
    QString CaptionAt(int Index) const override;
    int ImageAt(int Index) const override;
    // A type already present is appended again; IndexOfType never reaches the later entry.
    void Register(TKvReportBuilderClass BuilderClass) override;
    // The index of the builder that ran, or -1.
    int Run(int ReportType, const TKvGetParamEvent& OnGetParam, const TKvGetObjectEvent& OnGetObject) override;
    int Open(int ReportType, const QString& FileName) override;
    int Count() const override;

    // The first entry with that type, searched from the start; -1 when none.
    int IndexOfType(int ReportType) const;

    const TKvReportArray& Builders() const { return m_builders; }

private:
    // A new report of the Index-th builder.
    std::unique_ptr<TKvBaseReport> CreateReport(int Index) const;
    // Executes the report and hands it over to itself.
    static void Execute(std::unique_ptr<TKvBaseReport> Report);
    const TKvReportEntry& EntryAt(int Index) const;

    TKvReportArray m_builders;
};

// Start-up: makes a TKvReportManager into ReportManager (freeing one made before) and
// registers the builder kinds in the order given.
TKvReportManager& InstallReportManager(std::initializer_list<TKvReportBuilderClass> Builders);
// Shutdown: frees the manager InstallReportManager made and sets ReportManager to null.
void FreeReportManager();
