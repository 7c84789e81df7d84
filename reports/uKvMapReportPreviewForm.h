#pragma once
// The report preview window of both map reports: the page with rulers, a zoom box, report
// file commands, printing and printer setup, metafile and DXF export, the map scale
// commands, and picking, editing and moving the page's objects. Every change of the page is
// the report's, asked for through the action codes.
#include "reports/uKvMapPreviewForm.h"
#include "kit/gis/Geometry.h"

class QComboBox;
class QMenu;

namespace forms {
class Action;
class StatusBar;
}

class TKvMapReportPreviewForm : public TKvMapPreviewForm {
    Q_OBJECT
public:
    // Items of the zoom box.
    enum ZoomItem { zi200, zi100, zi75, zi50, zi25, ziPageWidth, ziFullPage };
    static const QString ReportFileFilter;
    static const QString DxfFailureMessage;

    explicit TKvMapReportPreviewForm(QWidget* parent = nullptr);
    ~TKvMapReportPreviewForm() override;

    void SetFileName(const QString& Value) override;
    QMenu* GetCustomActionsMenu() override;
    void SetMapScale(double Value) override;

    // --- zoom
    void ShowZoom();
    void SetZoomPercent(int P);
    // Trimmed, every "%" and blank removed: true for a whole number that fits 16 bits.
    static bool ParsePercent(const QString& Text, int& P);
    // ItemIndex: the chosen item, -1 for typed text.
    void ApplyZoomChoice(int ItemIndex);
    void ViewPageWidth();
    void ViewFullPage();

    // --- picking and files
    void SelectAt(const gis::Point& Point);
    void OpenReportFile();
    void SaveReportFileAs();
    void DoOpenFile(const QString& Name);
    void SaveReportFile(const QString& Name);

    TKvOpenReportFile OnOpenFile;
    TKvSaveReportFile OnSaveFile;

    bool Moving = false;
    bool Selecting = false;
    gis::Point DragStart;
    bool ZoomInputEnabled = false;

    QComboBox* cbScale = nullptr;
    forms::StatusBar* StatusBar = nullptr;
    QMenu* miCustomActions = nullptr;
    QMenu* miExport = nullptr;
    QAction* AutoCADDXF1 = nullptr;

    forms::Action* acOpenFile = nullptr;
    forms::Action* acSaveFile = nullptr;
    forms::Action* acSaveFileAs = nullptr;
    forms::Action* acExit = nullptr;
    forms::Action* acPrint = nullptr;
    forms::Action* acPrintSetup = nullptr;
    forms::Action* acViewPageWidth = nullptr;
    forms::Action* acViewFullPage = nullptr;
    forms::Action* acScale500 = nullptr;
    forms::Action* acScale1000 = nullptr;
    forms::Action* acScale2000 = nullptr;
    forms::Action* acScaleUserInput = nullptr;
    forms::Action* acEditObject = nullptr;
    forms::Action* acMove = nullptr;
    forms::Action* acExport2Emf = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    forms::Action* MakeAction(const char* name, const QString& caption, const QString& hint, int image);
    void CreateActions();
    void CreateToolBar();
    void CreateMenus();
    void BindPreviewBox();
    // Runs a report command; the refresh when the report asks for it.
    void SendAction(int ActionID);
    // The report's answer; a failing report counts as refusing.
    bool SafeActionEnabled(int ActionID);
    void ApplyScale(double Scale);
    void SelectItem(const QString& LayerName, int RecNo);
    void Print();
    void PrintSetup();
    void ExportEmf();
    void ExportDxf();
    void FormKeyPress(int Key);
    void MouseMove2D(Qt::MouseButtons Buttons, const gis::Point& Point);
    void MouseUp2D(const gis::Point& Point);
};
