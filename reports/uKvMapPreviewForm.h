#pragma once
// The base preview form of the map reports: the page view with its rulers, tool bar, command
// line, action list and main menu, the map scale and file name, and the action protocol
// through which the window asks its report (it never changes the page itself).
#include "app/uKvAppForm.h"
#include "reports/uKvReportClasses.h"
#include <functional>
#include <memory>

class QMenu;
class QMenuBar;
class QWidget;

namespace forms {
class ActionList;
class ToolBar;
}
namespace gis {
class CmdLine;
class PreviewBox;
class Ruler;
}

using TsxActionEnabledEvent = std::function<void(int ActionID, bool& Enabled)>;
using TsxActionExecuteEvent = std::function<void(int ActionID, bool& NeedUpdate)>;
using TNotifyEvent = std::function<void(QObject* Sender)>;
using TKvOpenReportFile = std::function<void(const QString& FileName)>;
using TKvSaveReportFile = std::function<void(const QString& FileName)>;

class TKvMapPreviewForm : public TKvAppForm {
    Q_OBJECT
public:
    explicit TKvMapPreviewForm(QWidget* parent = nullptr);
    ~TKvMapPreviewForm() override;

    double MapScale() const { return FMapScale; }
    // When Value differs: stores it and calls OnMapScaleChanged.
    virtual void SetMapScale(double Value);
    const QString& FileName() const { return FFileName; }
    virtual void SetFileName(const QString& Value);
    // Where a report adds its own commands; none in the base form.
    virtual QMenu* GetCustomActionsMenu();

    // OnActionEnabled when assigned; otherwise false.
    bool IsActionEnabled(int ActionID);
    // NeedUpdate false, then OnActionExecute when assigned.
    bool ExecuteAction(int ActionID);
    void DoUpdatePreview(QObject* Sender);
    // A report's own command: ExecuteAction(the action's tag), then the refresh when asked.
    void CustomActionExecute(QObject* Sender);

    TsxActionEnabledEvent OnActionEnabled;
    TsxActionExecuteEvent OnActionExecute;
    TNotifyEvent OnUpdatePreview;
    TNotifyEvent OnMapScaleChanged;

    // The report this window serves from its Execute on; released with the window.
    void TakeReport(std::unique_ptr<TKvBaseReport> Report);
    TKvBaseReport* Report() const { return FReport.get(); }

    gis::PreviewBox* PreviewBox = nullptr;
    forms::ToolBar* ToolBar = nullptr;
    gis::CmdLine* CmdLine = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    gis::Ruler* EzHRuler = nullptr;
    gis::Ruler* EzVRuler = nullptr;
    forms::ActionList* ActionList = nullptr;
    QMenuBar* MainMenu = nullptr;

private:
    std::unique_ptr<TKvBaseReport> FReport;
    double FMapScale = 0;
    QString FFileName;
};
