#pragma once
// What the office reports share: the office they drive, the texts of the host's values, the
// lot's output folder, the question about an output that exists, and the failure path that
// closes the report's documents and leaves no unfinished output behind.
#include "kit/forms/core/Variant.h"
#include "kit/office/ServerFactory.h"
#include "reports/uKvReportClasses.h"
#include <QString>
#include <functional>

// The office the reports make their servers with: the program's LibreOffice unless a test
// set another. Null sets the program's office back.
office::ServerFactory& KvOfficeServers();
void SetKvOfficeServers(office::ServerFactory* Servers);

// A host value as text: empty when it stayed unassigned or is Null.
QString KvParamText(const forms::Variant& Value);
// Text without blanks and control characters (codes up to 32) at both ends.
QString KvTrimBlanks(const QString& Text);

// The lot's report folder for the report: COMMON/REPORT_PATH of the settings, a separator,
// the address ("Без адреса" when blank, as given otherwise) made safe for a file name and a
// closing separator, blanks trimmed off the whole path; created (last level) when missing.
// Throws "Настройки неверны!\rПапка хранения отчетов не задана." without a report folder
// setting and "Невозможно создать папку %s!" when the folder cannot be made.
QString KvPrepareReportFolder(const QString& Address);

// The output document of one report run.
class TKvReportOutput {
public:
    // Doc: the output's full file name, extension included.
    void SetFileName(const QString& Doc) { m_doc = Doc; }
    QString FileName() const { return m_doc; }

    // Opens the output in the server. When it exists, asks "Файл %s уже существует. ..."
    // (Yes/No/Cancel, caption "Внимание!", warning icon): Cancel aborts silently, Yes opens
    // the existing file unchanged, No replaces it ("Невозможно удалить файл \r%s" when it
    // cannot be moved aside) and takes the template. The template is opened and saved as the
    // output; a missing template throws before any existing output is touched. The replaced
    // output is kept aside until Finish, so a run that fails gives it back.
    void Open(office::DocumentServer& Server, const QString& TemplateFile);
    // True when Open took the existing file (the operator's Yes).
    bool OpenedExisting() const { return m_openedExisting; }

    // Removes what this run wrote under the output name (after its document was closed) and
    // puts back the output it replaced.
    void RemoveUnfinished() noexcept;
    // The run made its document: the output it replaced is gone for good.
    void Finish() noexcept;

private:
    QString m_doc;
    bool m_openedExisting = false;
    bool m_written = false;
    QString m_kept; // the replaced output, moved aside until Finish
};

// Shows the server's window when hidden and brings its document to the front.
void KvShowDocument(office::DocumentServer& Server);

// Runs the steps of an office report in order. When one fails: the server (when one was
// made) is told to quit, which closes only the documents it opened, the output written by
// this run is removed, the output it replaced put back, and the failure passes on unchanged.
void KvRunOfficeSteps(office::DocumentServer* const& Server, TKvReportOutput& Output,
                      std::initializer_list<std::function<void()>> Steps);

// The 22 names of CommonParams (kind pkCommon), then of LotParams (pkLot), in table order.
void KvForEachTemplateParam(const std::function<void(TKvParamKind Kind, const QString& Name)>& Each);
