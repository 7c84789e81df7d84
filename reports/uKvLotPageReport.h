#pragma once
// What the lot's page reports share (the lot plan, the cadastral drawing): a page scene of
// their page objects, a memory map with one decoration layer shown on the page, a caption
// naming the lot's address, and a report file of that caption in the lot's report folder.
#include "reports/uKvMapReport.h"
#include <memory>
#include <optional>

class TKvEzVisualScene;
class TKvGIS;

namespace forms {
class XmlElement;
}
namespace gis {
class Layer;
class PreviewBox;
}

class TKvLotPageReport : public TKvObjectMapReport {
public:
    // ReportName names the report in the caption and in the wrong-type message; the
    // decorations go into the map layer LayerName. The map paints what the decorator shows.
    TKvLotPageReport(int AReportType, const QString& AReportName, const QString& ALayerName);
    ~TKvLotPageReport() override;

    // The window's page box shows this report's map in its first slot, on the printer's
    // paper; the window's title is the caption.
    void SetPreviewForm(TKvMapPreviewForm* Form) override;
    // The decorator draws into this report's map, finds its layer through
    // "MAP_OBJECT_LAYER_NAME" and the lot through "LOT".
    void SetDecorator(std::unique_ptr<TKvBaseDecorator> ADecorator) override;
    // The inherited part, then ResetMapLayer.
    void InitReport() override;
    // The map emptied (the decorator's scene objects keep their layers' names only) and the
    // decoration layer made anew.
    virtual void ResetMapLayer();
    // Selecting always, editing one selected object, a scale change outside a move; nothing
    // else.
    void ActionEnabled(int ActionID, bool& Enabled) override;

    void SetCaption(const QString& ACaption);
    // The page box of the window, null without a window.
    gis::PreviewBox* PageBox() const;
    // The parameter's value as text; Null and unknown give "".
    QString ParamText(TKvParamKind Kind, const QString& Name);
    // The lot's report file: the report folder (made when missing) and the caption made safe.
    QString ReportFilePath(const QString& Address);
    // The caption from the host's address ("Без адреса" for none) and the lot's report file
    // for it; the caption is not shown yet.
    QString CaptionAndReportFile();
    // The existing-file question when File exists: true for "Yes" (reopen it), false for "No"
    // or no file (build anew); Cancel ends the run silently.
    bool ReopensExistingFile(const QString& File);
    // The document written to the file (through the safe write); the window's file name set.
    void SaveReportFile(const QString& FileName);
    // A report built anew saved at once; a failure leaves it shown unsaved.
    void SaveBuiltReport(const QString& FileName);

    int ReportType;
    int Version = 1;
    QString Caption;
    std::unique_ptr<TKvEzVisualScene> PageScene;
    std::unique_ptr<TKvGIS> Map;
    gis::Layer* MapLayer = nullptr;

protected:
    // The page scene's objects leave the page and the scene.
    void ClearPageScene();
    // The decorator's scene objects forget the map's layers, which are about to go.
    virtual void ForgetDecorationLayers();
    // The report file's document read and checked whole, with its decoration layer, so that
    // a file that fails leaves the report as it was; Scale is the file's scale when it has one.
    std::unique_ptr<forms::XmlElement> ReadCheckedDocument(QIODevice& Stream, std::optional<double>& Scale);
    // The page emptied, the document's caption (or the report's name) shown, its scale (when
    // it has one) taken by the report and the window.
    void TakeDocumentHead(const forms::XmlElement& Document, std::optional<double> Scale);

    const QString m_reportName;
    const QString m_layerName;
};
