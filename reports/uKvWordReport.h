#pragma once
// The base of the reports that fill a word-processor document from a template: the server,
// the template and output paths, opening (the existing output or the template saved under
// the output name), filling and showing, and the failure path.
#include "kit/office/WordServer.h"
#include "reports/uKvOfficeReport.h"
#include "reports/uKvReportClasses.h"
#include <memory>
#include <vector>

class TKvWordReport : public TKvBaseReport {
public:
    TKvWordReport() = default;
    ~TKvWordReport() override;

    // OpenDocument, Fill, Show. On a failure the server, when one was made, closes the
    // documents it opened, the output this run wrote is removed, and the failure passes on.
    void Execute() override;

    // Shows the server's window and brings the document to the front.
    virtual void Show();
    // Fills the open document.
    virtual void Fill() = 0;
    // Makes the server and opens the output (see TKvReportOutput::Open).
    virtual void OpenDocument();

    // True while the server answers and its document is open.
    bool IsServerAlive();
    // Puts every placeholder of the list in the open document in one pass: the places of all
    // of them are taken from the document as it stands before any value goes in, so each
    // value goes in exactly, whatever placeholders it holds; nothing when the server no
    // longer answers.
    void ReplacePlaceholders(const std::vector<office::Replacement>& Values);

    // Empty until OpenDocument makes it.
    std::unique_ptr<office::WordServer> Word;
    // Set by Prepare: the template's full path, the output's without ".doc".
    QString TemplateFile;
    QString OutputFile;

protected:
    // True when the operator chose to open the existing output.
    bool OpenedExisting() const { return m_output.OpenedExisting(); }

private:
    TKvReportOutput m_output;
    office::DocumentServer* m_server = nullptr;
};
