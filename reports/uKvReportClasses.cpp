/*
 * Supplies the default behaviour of reports, forwarding requests to the host and refusing file
 * loading; ReportManager stays null until a registry is installed.
 */
#include "reports/uKvReportClasses.h"
#include "kit/gis/Entity.h"

TKvBaseReportManager* ReportManager = nullptr;

TKvBaseReport::~TKvBaseReport() = default;

void TKvBaseReport::GetParam(TKvParamKind Kind, const QString& Name, forms::Variant& Value)
{
    // Calling an empty std::function throws, and reports started through Open have no callbacks.
    if (OnGetParam)
        OnGetParam(Kind, Name, Value);
}

void TKvBaseReport::GetObject(const QString& Name, std::unique_ptr<gis::Entity>& Entity)
{
    if (OnGetObject)
        OnGetObject(Name, Entity);
}

void TKvBaseReport::LoadFile(const QString& FileName)
{
    Q_UNUSED(FileName);
    throw EKvAbstractError();
}

void TKvBaseReport::AfterExecute(std::unique_ptr<TKvBaseReport> Self)
{
    Q_UNUSED(Self); // freed on return
}

TKvReportBuilder::~TKvReportBuilder() = default;

TKvBaseReportManager::~TKvBaseReportManager() = default;
