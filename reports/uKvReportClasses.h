#pragma once
// The door between the program and its reports: the abstract report, the report builder,
// the registry interface and the two callbacks through which a report asks its host for
// values and map objects.
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Variant.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace gis {
class Entity;
}

// What kind of value a report asks its host for.
enum TKvParamKind : std::uint8_t {
    pkPath = 0,   // template files and folders, the report folder
    pkCommon = 1, // the date and the firm details
    pkLot = 2,    // values of the current lot
};

// The host sets Value when it knows Name and leaves it untouched otherwise; the report passes
// it unassigned. A value may be text, a number, a date or Null.
using TKvGetParamEvent = std::function<void(TKvParamKind Kind, const QString& Name, forms::Variant& Value)>;
// The host sets Entity to a new copy of the named map object, or to null when it has none;
// the copy belongs to the report that asked.
using TKvGetObjectEvent = std::function<void(const QString& Name, std::unique_ptr<gis::Entity>& Entity)>;

// Codes through which a map report's preview window talks to its report.
enum TKvReportAction : int {
    actSelectEntity = 2,       // may an entity be selected (asked before each pick)
    actEditSelection = 3,      // edit the selected object
    actMoveSelection = 4,      // move the selected objects
    actScaleChanged = 5,       // the scale was set by a scale command
    actMoveEnded = 6,          // the command line's "MOVE" finished
    actEditFooterTemplate = 7, // the lot plan's footer template editor
    actPrinterSetupChanged = 8,
    actTableFonts = 9,         // the lot plan's coordinate-table fonts
};

// Calling an operation that a report kind does not have.
class EKvAbstractError : public forms::Error {
public:
    EKvAbstractError() : forms::Error(QStringLiteral("Abstract Error")) {}
};

class TKvBaseReport {
public:
    // Both callbacks unassigned.
    TKvBaseReport() = default;
    virtual ~TKvBaseReport();
    TKvBaseReport(const TKvBaseReport&) = delete;
    TKvBaseReport& operator=(const TKvBaseReport&) = delete;

    // Call the host's callbacks when assigned; otherwise Value / Entity stay as passed.
    virtual void GetParam(TKvParamKind Kind, const QString& Name, forms::Variant& Value);
    virtual void GetObject(const QString& Name, std::unique_ptr<gis::Entity>& Entity);

    // Produces and shows the report.
    virtual void Execute() = 0;
    // Loads a saved report file. Report kinds without a file form keep this one, which throws
    // EKvAbstractError.
    virtual void LoadFile(const QString& FileName);
    // Gathers what Execute needs through the callbacks.
    virtual void Prepare() = 0;

    // The registry hands over a report whose Execute has returned. The base lets it go at once
    // (an office report has done its work when Execute returns); a report that goes on serving
    // a window of its own overrides this and gives itself to that window.
    virtual void AfterExecute(std::unique_ptr<TKvBaseReport> Self);

    TKvGetParamEvent OnGetParam;
    TKvGetObjectEvent OnGetObject;
};

class TKvReportBuilder {
public:
    TKvReportBuilder() = default;
    virtual ~TKvReportBuilder();
    TKvReportBuilder(const TKvReportBuilder&) = delete;
    TKvReportBuilder& operator=(const TKvReportBuilder&) = delete;

    // A new report of the builder's kind.
    virtual std::unique_ptr<TKvBaseReport> CreateReport() = 0;
    // The report's caption in the print menu.
    virtual QString GetCaption() const = 0;
    // The report type number, the key of the registry.
    virtual int GetReportType() const = 0;
    // The menu icon's index in the resource module's ImageList.
    virtual int GetImageIndex() const = 0;
};

// A builder kind: makes one builder of that kind.
using TKvReportBuilderClass = std::unique_ptr<TKvReportBuilder> (*)();

template <class Builder>
std::unique_ptr<TKvReportBuilder> NewReportBuilder()
{
    return std::make_unique<Builder>();
}

template <class Builder>
inline constexpr TKvReportBuilderClass ReportBuilderClass = &NewReportBuilder<Builder>;

// The report registry. Index arguments run from 0 to Count() - 1.
class TKvBaseReportManager {
public:
    virtual ~TKvBaseReportManager();

    virtual int TypeAt(int Index) const = 0;
    virtual QString CaptionAt(int Index) const = 0;
    virtual int ImageAt(int Index) const = 0;
    // Nothing for a null kind; otherwise makes one builder of that kind and appends it.
    virtual void Register(TKvReportBuilderClass BuilderClass) = 0;
    // A new report of that type: made, given the two callbacks, prepared and executed.
    // -1 when no builder has the type; failures of the report pass out unchanged.
    virtual int Run(int ReportType, const TKvGetParamEvent& OnGetParam, const TKvGetObjectEvent& OnGetObject) = 0;
    // A saved report file reopened: made, loaded and executed, without callbacks.
    // -1 when no builder has the type; failures pass out unchanged.
    virtual int Open(int ReportType, const QString& FileName) = 0;
    virtual int Count() const = 0;
};

// The program's registry; made at start-up, freed by the application module.
extern TKvBaseReportManager* ReportManager;
