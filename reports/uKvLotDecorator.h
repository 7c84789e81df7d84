#pragma once
// The decorations of a lot drawn into a map report's memory map: the outline, a marker on
// every boundary point, the point numbers, the side lengths and the operator's texts (and,
// for the lot plan, a grid of crosses). Each kind lives in a scene of its own, so it can be
// shown or hidden, edited, moved, saved in the report file and put back into the map. The
// decoration editor drives a decorator through numbered commands.
#include "map/uKvEzScene.h"
#include "reports/uKvBaseDecorator.h"
#include <QHash>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace gis {
class CmdLine;
class DrawBox;
class Layer;
class TrueTypeText;
struct Point;
}

// Decoration sets of IsSetShown.
enum TKvDecorationSet : int {
    dsPoints = 1,      // point markers
    dsPointLabels = 2, // point numbers
    dsLineLabels = 3,  // side lengths
    dsUserText = 4,    // the operator's texts
    dsCrosses = 5,     // grid crosses (lot plan)
};

// Commands of DoCommand / CommandEnabled, as the decoration editor sends them.
enum TKvDecoratorCommand : int {
    dcDeleteTexts = 1,
    dcPointParams = 2,
    dcStoreMoved = 3,       // after each completed "MOVE"
    dcAddUserText = 4,      // after the editor added "Новый текст" and selected it
    dcShowPointLabels = 5,
    dcHidePointLabels = 6,
    dcHideUserText = 7,
    dcShowUserText = 8,
    dcHideLineLabels = 9,
    dcShowLineLabels = 10,
    dcMoveText = 11,
    dcHidePoints = 12,
    dcShowPoints = 13,
    dcHideCrosses = 14,
    dcShowCrosses = 15,
    dcEditText = 16,
    dcLotParams = 17,       // changes nothing
    dcRotateText = 18,
};

// Marker fill codes.
enum TKvPointFill : std::uint8_t { pfBlack = 0, pfWhite = 1, pfNone = 2 };

class TKvBaseLotDecorator : public TKvBaseDecorator {
public:
    static constexpr double DefaultPointSize = 0.75;
    // Height of point numbers and side lengths in map units (4.0625 / 2.54).
    static constexpr double LabelHeight = 1.5994094488188977;
    // The parameter that names the decorations' layer (kind pkPath).
    static const QString LayerNameParam;    // "MAP_OBJECT_LAYER_NAME"
    static const QString NoLayerMessage;    // "Не задан слой для размещения объекта!"
    static const QString MoveActionId;      // "ID_MOVE"
    static const QString RotateActionId;    // "ID_ROTATE"

    // Four visible empty scenes, point size 0.75, fill black.
    TKvBaseLotDecorator();
    ~TKvBaseLotDecorator() override;

    // The lot's box united with the extents of the visible scenes.
    gis::Box GetExtent() override;
    void DoCommand(int Code) override;
    bool CommandEnabled(int Code) override;
    // The visible flag of the first scene holding the record (numbers, lengths, markers,
    // texts); true for records of no scene.
    bool ShowsEntity(const QString& LayerName, int RecordNumber) override;
    // Sets 1-4; any other set answers true.
    bool IsSetShown(int Set) override;
    // Outline, markers, lengths and numbers made anew from the lot.
    void Build() override;
    // Outline and the four scenes put back into the target layer.
    void Rebuild() override;
    // `layers`, then `points`, `point_labels`, `line_labels`, `user_text`, then the
    // attributes `point_size` and `fill_points` on Node.
    void SaveXML(forms::XmlElement* Node) override;
    // Layers anew, the four scenes present in Node replaced, point size and fill from Node
    // (0.75 and 0 without them), then Rebuild.
    void LoadXML(forms::XmlElement* Node) override;
    // The first selected text edited in the text label editor (lengths, then numbers, then
    // texts), written back to the layer whatever the editor answered.
    virtual void EditSelectedText();

    // --- for the decorators built on this one
    // The layer named by the parameter LayerNameParam; NoLayerMessage when the map has none.
    gis::Layer& TargetLayer();
    // The target layer with the lot's outline added; the map opened first. Throws the
    // no-layer message without a map.
    gis::Layer& OutlinedTargetLayer();
    // A marker circle of the current point size and fill about Centre.
    std::unique_ptr<gis::Entity> MakeMarker(const gis::Point& Centre) const;
    // Sets a brush by a fill code (any other code leaves it as it is).
    static void ApplyFill(gis::Entity& Entity, int Fill);
    // One marker per point of Entity's whole point list but the last, each added to Layer
    // and recorded unnamed in Scene.
    void AddPointMarkers(const gis::Entity& Entity, gis::Layer& Layer, TKvEzScene& Scene) const;
    // One number per contour vertex (a closing repeat left out), the number being the vertex's
    // index in the whole point list + 1.
    static void AddPointNumbers(const gis::Entity& Entity, gis::Layer& Layer, TKvEzScene& Scene);
    // One length text per side of every contour.
    static void AddLineLengths(const gis::Entity& Entity, gis::Layer& Layer, TKvEzScene& Scene);
    // The decorator's lot outline (black, pen scale 0.1) added to Layer; nothing without a lot.
    void AddOutline(gis::Layer& Layer);
    // Every object of Scene puts a copy of its entity into Layer and takes the new record.
    static void PutSceneIntoLayer(TKvEzScene& Scene, gis::Layer& Layer);
    // The map's layers are about to go: every scene object keeps its layer's name only.
    void ForgetLayers();
    static void ForgetSceneLayers(TKvEzScene& Scene);
    // Every object takes a fresh copy of its record from its layer.
    static void ReloadScene(TKvEzScene& Scene);
    // Scene XML of Scene as a child Name of Node / read back from the first child Name
    // (absent: the scene unchanged), objects bound to the map's layers.
    static void SaveScene(forms::XmlElement& Node, const QString& Name, TKvEzScene& Scene);
    void LoadScene(const forms::XmlElement& Node, const QString& Name, TKvEzScene& Scene);

    // The editor's view and command line (null without an editor).
    gis::DrawBox* EditorDrawBox() const;
    gis::CmdLine* EditorCmdLine() const;
    // The editor's command line runs no "ID_MOVE".
    bool NotMoving() const;
    // Exactly one entity selected in the editor, and it is a TrueType text.
    bool OneTextSelected() const;
    // Every selected entity is a text (false for an empty selection).
    bool AllSelectedAreTexts() const;
    // The editor's view repainted when the editor is visible.
    void RepaintEditor() const;
    // The point parameters dialog ("Параметры точки") on SizeText and Fill; true after OK.
    virtual bool AskPointParams(QString& SizeText, int& Fill);

    std::unique_ptr<TKvEzScene> Points;
    std::unique_ptr<TKvEzVisualScene> PointLabels;
    std::unique_ptr<TKvEzVisualScene> LineLabels;
    std::unique_ptr<TKvEzVisualScene> UserText;
    double PointSize = DefaultPointSize;
    std::uint8_t PointFill = pfBlack;

protected:
    // The scenes the paint question looks in, in order.
    virtual std::vector<TKvEzScene*> PaintOrder() const;
    // The scene elements of a report file read into their scenes (LoadXML, before Rebuild).
    virtual void LoadScenes(const forms::XmlElement& Node);
    // Command 2: new markers of the asked size and fill.
    void EditPointParams();
    // Command 4: the selected new text joins the operator's texts and is edited.
    void AddUserText();
    // Command 1: the selected texts leave their scenes and the map.
    void DeleteSelectedTexts();
    void SetShown(TKvEzScene& Scene, bool Shown);
    // The scene among the text scenes holding the record; null when none.
    TKvEzScene* TextSceneOf(const QString& LayerName, int RecNo) const;

private:
    // The first scene of PaintOrder holding the record, through an index of the scenes'
    // records made again whenever the scenes changed (the map asks for every entity it paints).
    TKvEzScene* SceneOfRecord(const QString& LayerName, int RecNo);
    QHash<QString, QHash<int, std::pair<int, int>>> m_paintIndex; // layer, record -> scene, object
    qsizetype m_paintStamp = -1;
    std::pair<QString, int> m_lastMiss;
};

class TKvLotDecorator : public TKvBaseLotDecorator {
public:
    // Grid step of the crosses and their arm length, in map units.
    static constexpr double CrossStep = 50;
    static constexpr double CrossArm = 3;

    // The base's scenes and a visible empty crosses scene.
    TKvLotDecorator();
    // Releases the editor window too.
    ~TKvLotDecorator() override;

    gis::Box GetExtent() override;
    void DoCommand(int Code) override;
    bool CommandEnabled(int Code) override;
    bool ShowsEntity(const QString& LayerName, int RecordNumber) override;
    bool IsSetShown(int Set) override;
    void Build() override;
    void Rebuild() override;
    void SaveXML(forms::XmlElement* Node) override;
    void LoadXML(forms::XmlElement* Node) override;

    // The grid's bounds for a box: X1 / Y1 rounded to a multiple of the step (halves to even)
    // and lowered by a step when above; X2 / Y2 likewise raised when below.
    static void CrossBounds(const gis::Box& Box, double& XMin, double& XMax, double& YMin, double& YMax);
    // A cross on every grid node of the lot's box.
    void AddCrosses(gis::Layer& Layer);

    std::unique_ptr<TKvEzScene> Crosses;

protected:
    std::vector<TKvEzScene*> PaintOrder() const override;
    void LoadScenes(const forms::XmlElement& Node) override;
};
