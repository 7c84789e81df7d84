#include "reports/uKvLotDecorator.h"
#include "map/uKvClasses.h"
#include "map/uKvEzUtils.h"
#include "map/uKvMapColours.h"
#include "map/uKvXMLScene.h"
#include "reports/uKvPointParams.h"
#include "kit/forms/core/Format.h"
#include "kit/forms/core/XmlNode.h"
#include "kit/gis/BoxEntities.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Layer.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/TextEntity.h"
#include "kit/gis/Vector.h"
#include <cmath>

const QString TKvBaseLotDecorator::LayerNameParam = QStringLiteral("MAP_OBJECT_LAYER_NAME");
const QString TKvBaseLotDecorator::NoLayerMessage = QStringLiteral("Не задан слой для размещения объекта!");
const QString TKvBaseLotDecorator::MoveActionId = QStringLiteral("ID_MOVE");
const QString TKvBaseLotDecorator::RotateActionId = QStringLiteral("ID_ROTATE");

namespace {

const QString kPoints = QStringLiteral("points");
const QString kPointLabels = QStringLiteral("point_labels");
const QString kLineLabels = QStringLiteral("line_labels");
const QString kUserText = QStringLiteral("user_text");
const QString kCrosses = QStringLiteral("crosses");

std::unique_ptr<TKvEzVisualScene> NewVisualScene()
{
    auto scene = std::make_unique<TKvEzVisualScene>();
    scene->Visible = true;
    return scene;
}

std::unique_ptr<TKvEzScene> NewPlainScene()
{
    auto scene = std::make_unique<TKvEzScene>();
    scene->Visible = true;
    return scene;
}

// Records an entity already in Layer as an unnamed object of Scene (a new record is in no
// scene yet, so there is nothing to look up).
void Record(TKvEzScene& Scene, gis::Layer& Layer, int RecNo, const gis::Entity& Entity)
{
    Scene.AddObject(QString(), TKvEzObject::CreateFromEntity(&Layer, RecNo, &Entity, {}));
}

void AddText(TKvEzScene& Scene, gis::Layer& Layer, const gis::TrueTypeText& Text)
{
    Record(Scene, Layer, Layer.add(Text), Text);
}

// The contours of a lot as [first, end) ranges of its whole point list.
std::vector<std::pair<int, int>> ContourRanges(const gis::VectorEntity& Entity)
{
    const int count = Entity.points().count();
    const std::vector<int> starts = gis::sanitizedParts(Entity.parts(), count);
    std::vector<std::pair<int, int>> ranges;
    for (std::size_t i = 0; i < starts.size(); ++i)
        ranges.emplace_back(starts[i], i + 1 < starts.size() ? starts[i + 1] : count);
    if (ranges.empty() && count > 0)
        ranges.emplace_back(0, count);
    return ranges;
}

// The contour's vertices without a last one repeating the first.
int DistinctVertices(const gis::Vector& Points, int First, int End)
{
    const int n = End - First;
    return n > 1 && gis::Point::sameBits(Points[First], Points[End - 1]) ? n - 1 : n;
}

const gis::VectorEntity* LotVector(const gis::Entity* Entity)
{
    return Entity ? dynamic_cast<const gis::VectorEntity*>(Entity) : nullptr;
}

} // namespace

TKvBaseLotDecorator::TKvBaseLotDecorator()
    : Points(NewPlainScene()), PointLabels(NewVisualScene()), LineLabels(NewVisualScene()), UserText(NewVisualScene())
{
}

TKvBaseLotDecorator::~TKvBaseLotDecorator() = default;

gis::Layer& TKvBaseLotDecorator::TargetLayer()
{
    forms::Variant name;
    GetParam(pkPath, LayerNameParam, name);
    gis::Layer* layer = GIS && !name.isClear() ? GIS->layerByName(name.toString()) : nullptr;
    if (!layer)
        throw forms::Error(NoLayerMessage);
    return *layer;
}

void TKvBaseLotDecorator::ApplyFill(gis::Entity& Entity, int Fill)
{
    gis::Brush* brush = Entity.brushIfAny();
    if (!brush)
        return;
    switch (Fill) {
    case pfBlack:
        brush->colour = KvColour::Black;
        brush->pattern = 1;
        break;
    case pfWhite:
        brush->colour = KvColour::White;
        brush->pattern = 1;
        break;
    case pfNone:
        brush->pattern = 0;
        break;
    default:
        break;
    }
}

std::unique_ptr<gis::Entity> TKvBaseLotDecorator::MakeMarker(const gis::Point& Centre) const
{
    const double h = PointSize / 2;
    auto marker = std::make_unique<gis::Ellipse>(gis::Point{Centre.x - h, Centre.y - h}, gis::Point{Centre.x + h, Centre.y + h});
    marker->pen().colour = KvColour::Black;
    ApplyFill(*marker, PointFill);
    return marker;
}

void TKvBaseLotDecorator::AddPointMarkers(const gis::Entity& Entity, gis::Layer& Layer, TKvEzScene& Scene) const
{
    const gis::VectorEntity* lot = LotVector(&Entity);
    if (!lot)
        return;
    const gis::Vector& points = lot->points();
    // The last point of the list is skipped: in a closed outline it repeats the first.
    for (int i = 0; i + 1 < points.count(); ++i) {
        const std::unique_ptr<gis::Entity> marker = MakeMarker(points[i]);
        Record(Scene, Layer, Layer.add(*marker), *marker);
    }
}

void TKvBaseLotDecorator::AddPointNumbers(const gis::Entity& Entity, gis::Layer& Layer, TKvEzScene& Scene)
{
    const gis::VectorEntity* lot = LotVector(&Entity);
    if (!lot)
        return;
    const gis::Vector& points = lot->points();
    // Numbers run on from contour to contour as in the coordinate table, whether a contour is
    // stored closed or open.
    int number = 0;
    for (const auto& [first, end] : ContourRanges(*lot)) {
        const int n = DistinctVertices(points, first, end);
        for (int i = first; i < first + n; ++i) {
            const gis::Point& p = points[i];
            AddText(Scene, Layer, gis::TrueTypeText({p.x, p.y + LabelHeight}, LabelHeight, 0, QString::number(++number)));
        }
    }
}

void TKvBaseLotDecorator::AddLineLengths(const gis::Entity& Entity, gis::Layer& Layer, TKvEzScene& Scene)
{
    const gis::VectorEntity* lot = LotVector(&Entity);
    if (!lot)
        return;
    const gis::Vector& points = lot->points();
    for (const auto& [first, end] : ContourRanges(*lot)) {
        const int n = DistinctVertices(points, first, end);
        for (int i = 0; i < n; ++i) {
            const gis::Point& a = points[first + i];
            const gis::Point& b = points[first + (i + 1) % n];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double length = std::hypot(dx, dy);
            const double angle = length == 0 ? 0 : std::atan2(dy, dx);
            const QString text = forms::format(QStringLiteral("%8.2f"), length).trimmed();
            AddText(Scene, Layer, gis::TrueTypeText({(a.x + b.x) / 2, (a.y + b.y) / 2}, LabelHeight, angle, text));
        }
    }
}

void TKvBaseLotDecorator::AddOutline(gis::Layer& Layer)
{
    if (!Entity)
        return;
    auto* lot = dynamic_cast<gis::Polygon*>(Entity.get());
    if (!lot)
        throw forms::Error(QStringLiteral("Invalid class typecast"));
    lot->pen().colour = KvColour::Black;
    lot->pen().scale = 0.1;
    Layer.add(*lot);
}

void TKvBaseLotDecorator::PutSceneIntoLayer(TKvEzScene& Scene, gis::Layer& Layer)
{
    for (TKvEzScene::TItem& item : Scene.Items) {
        TKvEzObject& object = *item.Object;
        if (!object.Entity)
            continue;
        object.ID = Layer.add(*object.Entity);
        object.SetLayer(&Layer);
    }
}

void TKvBaseLotDecorator::ForgetLayers()
{
    for (TKvEzScene* scene : PaintOrder())
        ForgetSceneLayers(*scene);
}

void TKvBaseLotDecorator::ForgetSceneLayers(TKvEzScene& Scene)
{
    for (TKvEzScene::TItem& item : Scene.Items) {
        item.Object->LayerName = item.Object->GetLayerName();
        item.Object->Layer = nullptr;
    }
}

void TKvBaseLotDecorator::ReloadScene(TKvEzScene& Scene) { Scene.ReloadAll(); }

void TKvBaseLotDecorator::SaveScene(forms::XmlElement& Node, const QString& Name, TKvEzScene& Scene)
{
    TKvXMLSceneExporter().ExportScene(&Node.appendElement(Name), &Scene);
}

void TKvBaseLotDecorator::LoadScene(const forms::XmlElement& Node, const QString& Name, TKvEzScene& Scene)
{
    const forms::XmlElement* element = Node.firstChild(Name);
    if (!element)
        return;
    TKvXMLSceneImporter().ImportScene(element, &Scene);
    if (GIS)
        Scene.ResolveLayers(*GIS);
}

std::vector<TKvEzScene*> TKvBaseLotDecorator::PaintOrder() const
{
    return {PointLabels.get(), LineLabels.get(), Points.get(), UserText.get()};
}

TKvEzScene* TKvBaseLotDecorator::SceneOfRecord(const QString& LayerName, int RecNo)
{
    const std::vector<TKvEzScene*> scenes = PaintOrder();
    qsizetype stamp = 0;
    for (const TKvEzScene* scene : scenes)
        stamp += scene->GetCount();
    auto lookUp = [&]() -> TKvEzScene* {
        const auto layer = m_paintIndex.constFind(LayerName);
        if (layer == m_paintIndex.constEnd())
            return nullptr;
        const auto found = layer->constFind(RecNo);
        return found == layer->constEnd() ? nullptr : scenes[std::size_t(found->first)];
    };
    auto indexed = [&](TKvEzScene* scene) {
        const auto& entry = m_paintIndex[LayerName][RecNo];
        const TKvEzObject* object = scene->GetObject(entry.second);
        return object && object->ID == RecNo && object->GetLayerName() == LayerName;
    };
    if (stamp == m_paintStamp) {
        TKvEzScene* scene = lookUp();
        if (scene ? indexed(scene) : m_lastMiss == std::make_pair(LayerName, RecNo))
            return scene;
    }
    m_paintIndex.clear();
    for (int s = int(scenes.size()) - 1; s >= 0; --s)
        for (int i = 0; i < scenes[std::size_t(s)]->GetCount(); ++i) {
            const TKvEzObject* object = scenes[std::size_t(s)]->GetObject(i);
            m_paintIndex[object->GetLayerName()][object->ID] = {s, i};
        }
    m_paintStamp = stamp;
    TKvEzScene* scene = lookUp();
    // A record of no scene (the outline) is asked for on every paint: remember it.
    m_lastMiss = scene ? std::make_pair(QString(), 0) : std::make_pair(LayerName, RecNo);
    return scene;
}

bool TKvBaseLotDecorator::ShowsEntity(const QString& LayerName, int RecordNumber)
{
    const TKvEzScene* scene = SceneOfRecord(LayerName, RecordNumber);
    return !scene || scene->Visible;
}

bool TKvBaseLotDecorator::IsSetShown(int Set)
{
    switch (Set) {
    case dsPoints:
        return Points->Visible;
    case dsPointLabels:
        return PointLabels->Visible;
    case dsLineLabels:
        return LineLabels->Visible;
    case dsUserText:
        return UserText->Visible;
    default:
        return true;
    }
}

gis::Box TKvBaseLotDecorator::GetExtent()
{
    gis::Box box = Entity ? Entity->extent() : gis::Box();
    for (const TKvEzScene* scene : {static_cast<TKvEzScene*>(PointLabels.get()), static_cast<TKvEzScene*>(LineLabels.get()),
             Points.get(), static_cast<TKvEzScene*>(UserText.get())})
        if (scene->Visible)
            box.include(scene->GetExtent());
    return box;
}

gis::Layer& TKvBaseLotDecorator::OutlinedTargetLayer()
{
    if (!GIS)
        throw forms::Error(NoLayerMessage);
    if (!GIS->isActive())
        GIS->open();
    gis::Layer& layer = TargetLayer();
    AddOutline(layer);
    return layer;
}

void TKvBaseLotDecorator::Build()
{
    gis::Layer& layer = OutlinedTargetLayer();
    if (!Entity)
        return;
    AddPointMarkers(*Entity, layer, *Points);
    AddLineLengths(*Entity, layer, *LineLabels);
    AddPointNumbers(*Entity, layer, *PointLabels);
}

void TKvBaseLotDecorator::Rebuild()
{
    gis::Layer& layer = OutlinedTargetLayer();
    for (TKvEzScene* scene : {Points.get(), static_cast<TKvEzScene*>(LineLabels.get()),
             static_cast<TKvEzScene*>(PointLabels.get()), static_cast<TKvEzScene*>(UserText.get())})
        PutSceneIntoLayer(*scene, layer);
}

void TKvBaseLotDecorator::SaveXML(forms::XmlElement* Node)
{
    if (!Node)
        return;
    TKvBaseDecorator::SaveXML(Node);
    SaveScene(*Node, kPoints, *Points);
    SaveScene(*Node, kPointLabels, *PointLabels);
    SaveScene(*Node, kLineLabels, *LineLabels);
    SaveScene(*Node, kUserText, *UserText);
    Node->setAttribute(QStringLiteral("point_size"), forms::Variant(PointSize));
    Node->setAttribute(QStringLiteral("fill_points"), forms::Variant(int(PointFill)));
}

void TKvBaseLotDecorator::LoadScenes(const forms::XmlElement& Node)
{
    LoadScene(Node, kPoints, *Points);
    LoadScene(Node, kPointLabels, *PointLabels);
    LoadScene(Node, kLineLabels, *LineLabels);
    LoadScene(Node, kUserText, *UserText);
}

void TKvBaseLotDecorator::LoadXML(forms::XmlElement* Node)
{
    if (!Node)
        return;
    TKvBaseDecorator::LoadXML(Node);
    LoadScenes(*Node);
    PointSize = Node->attributeFloat(QStringLiteral("point_size"), DefaultPointSize);
    const qint64 fill = Node->attributeInt(QStringLiteral("fill_points"), qint64(pfBlack));
    PointFill = fill >= 0 && fill <= 255 ? std::uint8_t(fill) : std::uint8_t(pfBlack);
    Rebuild();
}

gis::DrawBox* TKvBaseLotDecorator::EditorDrawBox() const { return Editor ? Editor->GetDrawBox() : nullptr; }
gis::CmdLine* TKvBaseLotDecorator::EditorCmdLine() const { return Editor ? Editor->GetCmdLine() : nullptr; }

bool TKvBaseLotDecorator::NotMoving() const
{
    const gis::CmdLine* cmdLine = EditorCmdLine();
    return !cmdLine || cmdLine->currentActionId() != MoveActionId;
}

namespace {

bool IsText(const TKvGIS* GIS, const gis::MapHit& Hit)
{
    const gis::Layer* layer = GIS ? GIS->layerByName(Hit.layerName) : nullptr;
    return layer && layer->isLive(Hit.recNo) && layer->recordKind(Hit.recNo) == gis::Kind::TrueTypeText;
}

} // namespace

bool TKvBaseLotDecorator::OneTextSelected() const
{
    const gis::DrawBox* box = EditorDrawBox();
    return box && box->selectionCount() == 1 && IsText(GIS, box->selection().front());
}

bool TKvBaseLotDecorator::AllSelectedAreTexts() const
{
    const gis::DrawBox* box = EditorDrawBox();
    if (!box || box->isSelectionEmpty())
        return false;
    for (const gis::MapHit& hit : box->selection())
        if (!IsText(GIS, hit))
            return false;
    return true;
}

void TKvBaseLotDecorator::RepaintEditor() const
{
    gis::DrawBox* box = EditorDrawBox();
    if (box && Editor->isVisible())
        box->repaint();
}

bool TKvBaseLotDecorator::CommandEnabled(int Code)
{
    switch (Code) {
    case dcDeleteTexts:
        return NotMoving() && AllSelectedAreTexts();
    case dcAddUserText:
    case dcMoveText:
    case dcEditText:
    case dcRotateText:
        return NotMoving() && OneTextSelected();
    case dcPointParams:
    case dcStoreMoved:
    case dcShowPointLabels:
    case dcHidePointLabels:
    case dcHideUserText:
    case dcShowUserText:
    case dcHideLineLabels:
    case dcShowLineLabels:
    case dcHidePoints:
    case dcShowPoints:
    case dcLotParams:
        return NotMoving();
    default:
        return false;
    }
}

void TKvBaseLotDecorator::SetShown(TKvEzScene& Scene, bool Shown)
{
    Scene.Visible = Shown;
    RepaintEditor();
}

TKvEzScene* TKvBaseLotDecorator::TextSceneOf(const QString& LayerName, int RecNo) const
{
    for (TKvEzScene* scene : {static_cast<TKvEzScene*>(LineLabels.get()), static_cast<TKvEzScene*>(PointLabels.get()),
             static_cast<TKvEzScene*>(UserText.get())})
        if (scene->IndexOfEntity(LayerName, RecNo) >= 0)
            return scene;
    return nullptr;
}

void TKvBaseLotDecorator::DeleteSelectedTexts()
{
    gis::DrawBox* box = EditorDrawBox();
    if (!box)
        return;
    for (const gis::MapHit& hit : box->selection())
        for (TKvEzScene* scene : {static_cast<TKvEzScene*>(PointLabels.get()), static_cast<TKvEzScene*>(LineLabels.get()),
                 static_cast<TKvEzScene*>(UserText.get())}) {
            const int index = scene->IndexOfEntity(hit.layerName, hit.recNo);
            if (index >= 0)
                scene->Delete(index, false);
        }
    box->deleteSelection();
    box->repaint();
}

void TKvBaseLotDecorator::AddUserText()
{
    gis::DrawBox* box = EditorDrawBox();
    if (!box || box->isSelectionEmpty())
        return;
    const gis::MapHit hit = box->selection().front();
    gis::Layer* layer = GIS->layerByName(hit.layerName);
    if (!layer)
        return;
    const int index = UserText->AddFromLayer(QString(), hit.recNo, *layer, {});
    if (UserText->EditObjectText(index))
        UserText->StoreObject(index);
    else
        UserText->Delete(index, true);
    box->repaint();
}

void TKvBaseLotDecorator::EditSelectedText()
{
    const gis::DrawBox* box = EditorDrawBox();
    if (!box || box->isSelectionEmpty())
        return;
    const gis::MapHit hit = box->selection().front();
    TKvEzScene* scene = TextSceneOf(hit.layerName, hit.recNo);
    if (!scene)
        return;
    const int index = scene->IndexOfEntity(hit.layerName, hit.recNo);
    scene->EditObjectText(index);
    scene->StoreObject(index);
}

bool TKvBaseLotDecorator::AskPointParams(QString& SizeText, int& Fill) { return KvAskPointParams(Editor, SizeText, Fill); }

void TKvBaseLotDecorator::EditPointParams()
{
    QString sizeText = forms::format(QStringLiteral("%3.1f"), PointSize).trimmed();
    int fill = PointFill;
    if (!AskPointParams(sizeText, fill))
        return;
    const double size = forms::strToFloat(sizeText);
    gis::Layer& layer = TargetLayer();
    PointSize = size;
    PointFill = std::uint8_t(fill);
    for (TKvEzScene::TItem& item : Points->Items) {
        TKvEzObject& object = *item.Object;
        if (!object.Entity || !layer.isLive(object.ID))
            continue;
        const std::unique_ptr<gis::Entity> marker = MakeMarker(object.Entity->extent().centre());
        layer.replace(object.ID, *marker);
    }
    Points->ReloadAll();
    RepaintEditor();
}

void TKvBaseLotDecorator::DoCommand(int Code)
{
    // The show and hide commands of the four sets.
    const struct {
        int show, hide;
        TKvEzScene* scene;
    } sets[] = {
        {dcShowPointLabels, dcHidePointLabels, PointLabels.get()},
        {dcShowUserText, dcHideUserText, UserText.get()},
        {dcShowLineLabels, dcHideLineLabels, LineLabels.get()},
        {dcShowPoints, dcHidePoints, Points.get()},
    };
    for (const auto& set : sets)
        if (Code == set.show || Code == set.hide) {
            SetShown(*set.scene, Code == set.show);
            return;
        }
    switch (Code) {
    case dcDeleteTexts:
        DeleteSelectedTexts();
        break;
    case dcPointParams:
        EditPointParams();
        break;
    case dcStoreMoved:
        for (TKvEzScene* scene : PaintOrder())
            ReloadScene(*scene);
        break;
    case dcAddUserText:
        AddUserText();
        break;
    case dcMoveText:
        if (gis::CmdLine* cmdLine = EditorCmdLine())
            cmdLine->doCommand(QStringLiteral("MOVE"), MoveActionId);
        break;
    case dcRotateText:
        if (gis::CmdLine* cmdLine = EditorCmdLine())
            cmdLine->doCommand(QStringLiteral("ROTATE"), RotateActionId);
        break;
    case dcEditText:
        EditSelectedText();
        RepaintEditor();
        break;
    default:
        break;
    }
}

// --- the lot plan's decorator

TKvLotDecorator::TKvLotDecorator() : Crosses(NewPlainScene()) {}

TKvLotDecorator::~TKvLotDecorator()
{
    delete Editor;
    Editor = nullptr;
}

std::vector<TKvEzScene*> TKvLotDecorator::PaintOrder() const
{
    std::vector<TKvEzScene*> order = TKvBaseLotDecorator::PaintOrder();
    order.insert(order.begin(), Crosses.get());
    return order;
}

gis::Box TKvLotDecorator::GetExtent()
{
    gis::Box box = TKvBaseLotDecorator::GetExtent();
    if (Crosses->Visible)
        box.include(Crosses->GetExtent());
    return box;
}

bool TKvLotDecorator::CommandEnabled(int Code)
{
    if (Code == dcHideCrosses || Code == dcShowCrosses)
        return NotMoving();
    return TKvBaseLotDecorator::CommandEnabled(Code);
}

void TKvLotDecorator::DoCommand(int Code)
{
    if (Code == dcHideCrosses || Code == dcShowCrosses)
        SetShown(*Crosses, Code == dcShowCrosses);
    else
        TKvBaseLotDecorator::DoCommand(Code);
}

bool TKvLotDecorator::ShowsEntity(const QString& LayerName, int RecordNumber)
{
    return TKvBaseLotDecorator::ShowsEntity(LayerName, RecordNumber);
}

bool TKvLotDecorator::IsSetShown(int Set)
{
    return Set == dsCrosses ? Crosses->Visible : TKvBaseLotDecorator::IsSetShown(Set);
}

void TKvLotDecorator::CrossBounds(const gis::Box& Box, double& XMin, double& XMax, double& YMin, double& YMax)
{
    auto lower = [](double v) {
        double m = double(forms::roundHalfEven(v / CrossStep)) * CrossStep;
        return m > v ? m - CrossStep : m;
    };
    auto upper = [](double v) {
        double m = double(forms::roundHalfEven(v / CrossStep)) * CrossStep;
        return m < v ? m + CrossStep : m;
    };
    XMin = lower(Box.x1);
    XMax = upper(Box.x2);
    YMin = lower(Box.y1);
    YMax = upper(Box.y2);
}

void TKvLotDecorator::AddCrosses(gis::Layer& Layer)
{
    if (!Entity || Entity->extent().isEmpty())
        return;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    CrossBounds(Entity->extent(), xmin, xmax, ymin, ymax);
    const qint64 nx = forms::roundHalfEven((xmax - xmin) / CrossStep);
    const qint64 ny = forms::roundHalfEven((ymax - ymin) / CrossStep);
    for (qint64 i = 0; i <= nx; ++i)
        for (qint64 j = 0; j <= ny; ++j) {
            const int rec = AddCross(Layer, xmin + double(i) * CrossStep, ymin + double(j) * CrossStep, CrossArm);
            const std::unique_ptr<gis::Entity> cross = Layer.loadEntity(rec);
            Record(*Crosses, Layer, rec, *cross);
        }
}

void TKvLotDecorator::Build()
{
    TKvBaseLotDecorator::Build();
    AddCrosses(TargetLayer());
}

void TKvLotDecorator::Rebuild()
{
    TKvBaseLotDecorator::Rebuild();
    PutSceneIntoLayer(*Crosses, TargetLayer());
}

void TKvLotDecorator::SaveXML(forms::XmlElement* Node)
{
    if (!Node)
        return;
    TKvBaseLotDecorator::SaveXML(Node);
    SaveScene(*Node, kCrosses, *Crosses);
}

void TKvLotDecorator::LoadScenes(const forms::XmlElement& Node)
{
    TKvBaseLotDecorator::LoadScenes(Node);
    LoadScene(Node, kCrosses, *Crosses);
}

void TKvLotDecorator::LoadXML(forms::XmlElement* Node) { TKvBaseLotDecorator::LoadXML(Node); }
