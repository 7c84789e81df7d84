#pragma once
// The office reports run for a demo-town lot through the report registry, with the main
// window's value and object providers, against the run's real headless office. The servers
// the reports make are kept, so that a test can save and read back the filled documents the
// reports leave open for the operator.
#include "DemoLotFixture.h"
#include "kit/forms/widgets/MessageBox.h"
#include "app/uKvCommon.h"
#include "kit/office/ServerFactory.h"
#include "reports/uKvOfficeReport.h"
#include "reports/uKvReportManager.h"
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace officereports {

// Makes the real office's servers and keeps a share of each.
class KeptServers final : public office::ServerFactory {
public:
    std::unique_ptr<office::WordServer> createWordServer() override;
    std::unique_ptr<office::CalcServer> createCalcServer() override;

    std::vector<std::shared_ptr<office::WordServer>> words;
    std::vector<std::shared_ptr<office::CalcServer>> calcs;
    // Told the name of each server operation a report calls ("open", "replaceAll", ...),
    // before the office is asked.
    std::function<void(const QString& Operation)> onCall;
};

class OfficeReportTest : public demolot::DemoLot {
protected:
    OfficeReportTest();

    // The templates converted from the program's sources, once for the suite.
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
    QString SettingsBody() const override;

    // The converted templates' folder (no closing separator).
    static QString templates();

    // Runs the report of that type as the print menu runs it; the failure's text, or "" when
    // it succeeded; "silent" for the operator's cancel.
    QString run(int Type);

    // The host's value of a name as the reports take it (before their trimming).
    QString hostText(TKvParamKind Kind, const QString& Name) const;
    // The lot's address, trimmed.
    QString address() const;
    // The lot's folder under the report root: the address made safe.
    QString lotFolder(const QString& Address) const;

    // The document the last word (calc) server holds, saved as a copy for reading.
    QString savedWordDocument();
    QString savedWorkbook();

    // The owners of the current lot are replaced by these (name, document) rows.
    void setOwners(const std::vector<std::pair<QString, QString>>& Owners);

    // Values and map objects the host gives instead of its own.
    std::map<QString, forms::Variant> valueOverrides;
    std::function<void(std::unique_ptr<gis::Entity>&)> lotOverride;
    // The answer to the existing-file question, and every box asked.
    forms::MessageBox::Result answer = forms::MessageBox::Result::Cancel;
    std::vector<forms::MessageBox::Request> asked;
    // Called for every value the report asks for (after it is answered).
    std::function<void(const QString& Name)> onParam;

    QString testFolder; // this test's own folder
    QString reportRoot; // COMMON/REPORT_PATH, with its closing separator
    QString templateFolder; // REPORTS/TMPL_DIR, with its closing separator
    KeptServers servers;

private:
    std::unique_ptr<forms::MessageBox::ResponderScope> m_boxes;
    int m_saved = 0;
};

// Texts of a word document and rows of a workbook, read through the converter.
QString documentText(const QString& Doc);
std::vector<QStringList> workbookRows(const QString& Xls);

// The 22 template names with their kinds.
std::vector<std::pair<TKvParamKind, QString>> templateNames();

} // namespace officereports
