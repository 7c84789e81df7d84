/*
 * Keeps the builders by type number and drives each report from creation to hand-over. Run gives a
 * report its callbacks and prepares it, Open loads it from a file, and both then share Execute,
 * which gives the report away. The installed registry is owned here, while ReportManager is a
 * plain pointer to it that must be set and cleared together with it.
 */
#include "reports/uKvReportManager.h"
#include <stdexcept>

namespace {

std::unique_ptr<TKvReportManager> installedManager;

} // namespace

TKvReportManager::~TKvReportManager() = default;

const TKvReportEntry& TKvReportManager::EntryAt(int Index) const
{
    if (Index < 0 || size_t(Index) >= m_builders.size())
        throw std::out_of_range("report builder index out of range");
    return m_builders[size_t(Index)];
}

int TKvReportManager::TypeAt(int Index) const { return EntryAt(Index).ReportType; }

QString TKvReportManager::CaptionAt(int Index) const { return EntryAt(Index).Builder->GetCaption(); }

int TKvReportManager::ImageAt(int Index) const { return EntryAt(Index).Builder->GetImageIndex(); }

void TKvReportManager::Register(TKvReportBuilderClass BuilderClass)
{
    if (!BuilderClass)
        return;
    std::unique_ptr<TKvReportBuilder> builder = BuilderClass();
    if (!builder)
        throw std::logic_error("a report builder kind made no builder");
    // Stored beside the builder, so lookups do not ask it again.
    const int type = builder->GetReportType();
    m_builders.push_back({type, std::move(builder)});
}

int TKvReportManager::Count() const { return int(m_builders.size()); }

int TKvReportManager::IndexOfType(int ReportType) const
{
    for (size_t i = 0; i < m_builders.size(); ++i)
        if (m_builders[i].ReportType == ReportType)
            return int(i);
    return -1;
}

std::unique_ptr<TKvBaseReport> TKvReportManager::CreateReport(int Index) const
{
    std::unique_ptr<TKvBaseReport> report = EntryAt(Index).Builder->CreateReport();
    if (!report)
        throw std::logic_error("a report builder made no report");
    return report;
}

void TKvReportManager::Execute(std::unique_ptr<TKvBaseReport> Report)
{
    // Keeps the object reachable while its ownership moves into the argument. The base
    // AfterExecute frees the report, so nothing may use it after that call.
    TKvBaseReport& report = *Report;
    report.Execute();
    report.AfterExecute(std::move(Report));
}

int TKvReportManager::Run(int ReportType, const TKvGetParamEvent& OnGetParam, const TKvGetObjectEvent& OnGetObject)
{
    const int index = IndexOfType(ReportType);
    if (index < 0)
        return -1;
    std::unique_ptr<TKvBaseReport> report = CreateReport(index);
    // Set before Prepare, which gathers its values through them.
    report->OnGetParam = OnGetParam;
    report->OnGetObject = OnGetObject;
    report->Prepare();
    Execute(std::move(report));
    return index;
}

int TKvReportManager::Open(int ReportType, const QString& FileName)
{
    const int index = IndexOfType(ReportType);
    if (index < 0)
        return -1;
    std::unique_ptr<TKvBaseReport> report = CreateReport(index);
    // Takes the place of Prepare; a report kind without a file form throws here and is freed
    // unexecuted.
    report->LoadFile(FileName);
    Execute(std::move(report));
    return index;
}

TKvReportManager& InstallReportManager(std::initializer_list<TKvReportBuilderClass> Builders)
{
    FreeReportManager();
    // Filled before it is published: if a registration throws, this manager is freed and
    // ReportManager stays null, the former one being gone already.
    auto manager = std::make_unique<TKvReportManager>();
    for (TKvReportBuilderClass builder : Builders)
        manager->Register(builder);
    installedManager = std::move(manager);
    ReportManager = installedManager.get();
    return *installedManager;
}

void FreeReportManager()
{
    // Cleared first, so the pointer never refers to a registry being destroyed.
    ReportManager = nullptr;
    installedManager.reset();
}
