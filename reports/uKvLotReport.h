#pragma once
// The lot plan: one printed page for the current lot with a header from a rich-text
// template, the table of the boundary points, the neighbours' description, a signature block
// from a plain-text template, a viewport on the lot with its decorations at the report scale
// and the scale text. A plan built anew is saved at once as a report file in the lot's report
// folder and then shown; a saved plan can be reopened instead.
#include "reports/uKvLotDecorator.h"
#include "reports/uKvLotPageReport.h"
#include <QFont>
#include <array>
#include <memory>

class TkvPointsDataSet;

namespace gis {
class TableEntity;
}

// The coordinate table's fonts: the title row's, the contour number's (held and edited,
// used nowhere on the page) and the cells'. Each new font is "Tahoma" 10 pt, black.
class TKvCoordTableSettings {
public:
    static const QString DefaultFontName; // "Tahoma"
    static constexpr int DefaultFontSize = 10;

    TKvCoordTableSettings();
    ~TKvCoordTableSettings();

    // The table font dialog on the three fonts: OK copies the edited fonts back and answers
    // true; Cancel changes nothing and answers false.
    bool Edit();

    QFont TitleFont;
    QFont ContourFont;
    QFont CellFont;
    // Font colours ($00BBGGRR), as the settings store keeps them.
    int TitleColor = 0;
    int ContourColor = 0;
    int CellColor = 0;
};

class TKvLotObjectMapReport : public TKvLotPageReport {
public:
    static constexpr int LotPlanReportType = 3;
    static const QString ReportName;       // "План земельного участка"
    static const QString LayerName;        // "REPORT"
    static const QString HeaderTemplate;   // "План_заголовок.rtf"
    static const QString FooterTemplate;   // "План_подписи.txt"
    static const QString SettingsSection;  // "plan_report"
    // Page items, in the order BuildPage makes and ShowPage places them.
    static const QString ItemHeader, ItemCoordTable, ItemNeighbours, ItemFooter, ItemPreview, ItemScale;
    // Height of the page texts in millimetres.
    static constexpr double PageTextHeight = 4;

    // Type 3, version 1, an empty page scene, a new memory map filtered by the decorator,
    // an empty point table and the default table fonts.
    TKvLotObjectMapReport();
    ~TKvLotObjectMapReport() override;

    // The inherited binding; the window's file events open and save report files and its
    // scale change updates the scale text.
    void SetPreviewForm(TKvMapPreviewForm* Form) override;
    // Builds the plan for the host's current lot, or reopens its saved file.
    void Prepare() override;
    // ReadTableFonts, then LoadReportFile.
    void LoadFile(const QString& FileName) override;
    // The two commands of the lot plan in the window's "Действия" menu (once per window).
    void AddCustomActions() override;
    void ActionEnabled(int ActionID, bool& Enabled) override;
    void ActionExecute(int ActionID, bool& NeedUpdate) override;
    // Repaints the page box.
    void UpdatePreview(QObject* Sender) override;
    // The report-file document.
    void SaveToStream(QIODevice& Stream) override;
    // Reads a report file's document. The document is checked whole before anything of the
    // report changes, so a file that fails leaves the plan as it was.
    void LoadFromStream(QIODevice& Stream) override;
    // Clears the page scene (its items leave the page) and makes every page item anew at its
    // default place.
    virtual void BuildPage();

    // Loads the file and shows it; a failure is shown in a message box ("Ошибка!") and
    // answered false, with the plan and the window's file name as they were.
    bool LoadReportFile(const QString& FileName);
    // The whole plan put on the page: decorations into the map, page items onto the page.
    void ShowPage();
    // Title and cell fonts from / to the settings (section "plan_report", keys "title_font",
    // "cell_font"); a missing key leaves the font as it is.
    void ReadTableFonts();
    void WriteTableFonts();

    // --- the page items
    void BuildHeader();
    void BuildCoordTable();
    void BuildFooter();
    // A viewport item "PREVIEW" with its top-left corner at (X, Y) sized from the decorator's
    // extent at the report scale.
    void AddMapViewport(double X, double Y);
    // The "PREVIEW" item put on the page as a viewport on the report's map, at its place.
    void PlaceMapViewport();
    // The item copied onto the page layer (its old page record removed) and the scene object
    // bound to the new record.
    void PlacePageItem(const QString& Name);
    // "Масштаб 1:" and the window's scale in the "SCALE" item and on the page.
    void UpdateScaleText();
    // The footer template in the template editor; saved back after OK.
    void EditFooterTemplate();
    // The template folder + Name (LOTMAPOBJECTREPORT_TEMPLATE_DIR).
    QString TemplatePath(const QString& Name);
    // Placeholders "[NAME]" of the lot (and with Common of the common) parameters replaced
    // case-sensitively in Text, all in one pass (a value holding a placeholder goes in as it is).
    QString FillPlaceholders(const QString& Text, bool Common);
    std::unique_ptr<TkvPointsDataSet> PointTable;
    TKvCoordTableSettings TableFonts;
    // The widest text of each table column, in screen pixels.
    std::array<int, 6> ColumnWidths{};

private:
    // The entity of a page item; null when there is none.
    std::unique_ptr<gis::Entity> ItemEntity(const QString& Name) const;
    // A scene object under Name for an entity that is not on the page yet.
    void AddItem(const QString& Name, const gis::Entity& Entity);
    // Removes the item Name from the scene and, when it is on it, from the page.
    void DeleteItem(const QString& Name);
    std::unique_ptr<gis::TableEntity> MakeCoordTable(const gis::Point& TopLeft);
    void EditSelection(bool& NeedUpdate);
    void EditCoordTable();
    void EditViewport();
    void StoreMovedItems();
    void PrinterChanged();
    bool m_customActionsAdded = false;
};

class TKvLotObjectMapReportBuilder : public TKvObjectMapReportBuilder {
public:
    QString GetCaption() const override;   // "План земельного участка"
    int GetReportType() const override;    // 3
    int GetImageIndex() const override;    // 33
    TKvMapPreviewForm* CreatePreviewForm() override;
    // A lot decorator with a new decoration editor (owned by the application) bound to it.
    std::unique_ptr<TKvBaseDecorator> CreateDecorator() override;
    std::unique_ptr<TKvBaseReport> CreateMapReport() override;
};
