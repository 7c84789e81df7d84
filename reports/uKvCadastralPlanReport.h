#pragma once
// The cadastral drawing: one printed page with a title, a header box with the number of the
// lot's cadastral block, a frame of ruler bands divided by the block's lettered grid, the map
// of the lot and its block at the report scale inside the frame and the scale text. The map is
// decorated by the cadastral decorator: the lot's decorations and the block's outline, vertex
// markers and vertex numbers. A drawing built anew is saved at once as a report file in the
// lot's report folder and then shown; a saved drawing can be reopened instead.
#include "map/uKvMapColours.h"
#include "reports/uKvCadastralPlanGrid.h"
#include "reports/uKvLotDecorator.h"
#include "reports/uKvLotPageReport.h"
#include <functional>
#include <memory>

class TEzCadastralBlockEntity;
class TKvGIS;

namespace gis {
class Layer;
class PreviewBox;
}

// The lot's decorations plus the block's: its outline in blue, a marker on every vertex and
// the vertex numbers. No crosses.
class TKvCadastrDecorator : public TKvBaseLotDecorator {
public:
    static constexpr double BlockPenScale = 0.2;
    static constexpr gis::Colour BlockColour = KvColour::Blue;

    // No block, no outline record, two empty block scenes.
    TKvCadastrDecorator();
    // Releases the editor window too.
    ~TKvCadastrDecorator() override;

    // The lot's decorations, then the block's when there is a block.
    void Build() override;
    // The block outline anew, the lot's decorations, then the block scenes put back: the
    // layer draws block outline, lot outline, lot decorations, block markers, block numbers.
    void Rebuild() override;
    // The block selection filter put in front of the editor's own, then the editor shown.
    void Edit() override;
    // `block_points` and `block_point_labels`, then the lot decorator's elements.
    void SaveXML(forms::XmlElement* Node) override;

    // The report's block (not owned; null for none).
    void SetBlock(const TEzCadastralBlockEntity* ABlock) { Block = ABlock; }
    // The map's layers are about to go: the lot's and the block's scene objects keep their
    // layers' names only.
    void ForgetAllLayers();
    // The block selection filter: the block outline is never selected; for anything else
    // the editor's own handler decides.
    void FilterSelect(const QString& LayerName, int RecNo, bool& CanSelect);

    const TEzCadastralBlockEntity* Block = nullptr;
    int BlockOutlineRecord = -1;
    std::unique_ptr<TKvEzScene> BlockPoints;
    std::unique_ptr<TKvEzScene> BlockPointLabels;

protected:
    // The lot's scene elements and the two block scenes.
    void LoadScenes(const forms::XmlElement& Node) override;

private:
    void AddBlockOutline(gis::Layer& Layer);
    void AddBlockNumbers(gis::Layer& Layer);
    std::function<void(const QString&, int, bool&)> m_chainedBeforeSelect;
    const void* m_filteredBox = nullptr;
};

class TKvCadastralPlanReport : public TKvLotPageReport {
public:
    static constexpr int CadastralPlanReportType = 7;
    static const QString MenuCaption; // "Описание. Раздел1. \"Чертеж земельных участков\""
    static const QString ReportName;  // "Чертеж земельного участка"
    static const QString LayerName;   // "CADASTRAL_PLAN"
    // The host gave no lot.
    static const QString NoLotMessage;

    // Type 7, version 1, an empty page scene, a new memory map filtered by the decorator, no
    // block.
    TKvCadastralPlanReport();
    ~TKvCadastralPlanReport() override;

    // The inherited binding; only map viewports can be selected on the page box; its file
    // events save and open report files.
    void SetPreviewForm(TKvMapPreviewForm* Form) override;
    // The inherited binding; the decorator gets the lot and the block too.
    void SetDecorator(std::unique_ptr<TKvBaseDecorator> ADecorator) override;
    // Builds the drawing for the host's current lot, or reopens its saved file.
    void Prepare() override;
    // InitReport, then LoadReportFile.
    void LoadFile(const QString& FileName) override;
    void ActionExecute(int ActionID, bool& NeedUpdate) override;
    // Repaints the page box.
    void UpdatePreview(QObject* Sender) override;
    // The report-file document.
    void SaveToStream(QIODevice& Stream) override;
    // The document is checked whole before anything of the drawing changes, so a file that
    // fails leaves the drawing as it was.
    void LoadFromStream(QIODevice& Stream) override;

    // Loads the file and lays the page out anew; failures pass to the caller.
    void LoadReportFile(const QString& FileName);
    // Holds the block (or none) and computes its grid; the decorator refers to it.
    void SetBlock(std::unique_ptr<TEzCadastralBlockEntity> ABlock);
    // The page emptied, the decorations put back into the map and the page laid out.
    void RebuildAll();
    // The page objects laid out at the report scale (the page scene emptied first).
    void BuildPage();
    // The page's geometry at the report scale, centred on the lot.
    TKvCadastralPlanLayout PageLayout() const;

    std::unique_ptr<TEzCadastralBlockEntity> Block;
    bool GridValid = false;
    TKvBlockGrid Grid;

protected:
    // The block scenes forget the map's layers too.
    void ForgetDecorationLayers() override;

private:
    TKvCadastrDecorator* CadastrDecorator() const;
};

class TKvCadastralPlanReportBuilder : public TKvObjectMapReportBuilder {
public:
    QString GetCaption() const override; // the menu caption
    int GetReportType() const override;  // 7
    int GetImageIndex() const override;  // 33
    TKvMapPreviewForm* CreatePreviewForm() override;
    std::unique_ptr<TKvBaseDecorator> CreateDecorator() override;
    std::unique_ptr<TKvBaseReport> CreateMapReport() override;
};
