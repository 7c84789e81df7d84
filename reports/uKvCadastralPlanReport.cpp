#include "reports/uKvCadastralPlanReport.h"
#include "map/uKvMapColours.h"
#include "reports/uKvLotDecoratorEditor.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvClasses.h"
#include "map/uKvEzUtils.h"
#include "reports/uKvCadastralPlanPage.h"
#include "reports/uKvMapReportPreviewForm.h"
#include "reports/uKvReportFile.h"
#include "kit/forms/core/XmlNode.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Layer.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/PreviewBox.h"
#include "kit/gis/TextEntity.h"
#include "kit/gis/Vector.h"
#include <QBuffer>
#include <QGuiApplication>

const QString TKvCadastralPlanReport::MenuCaption =
    QStringLiteral("Описание. Раздел1. \"Чертеж земельных участков\"");
const QString TKvCadastralPlanReport::ReportName = QStringLiteral("Чертеж земельного участка");
const QString TKvCadastralPlanReport::LayerName = QStringLiteral("CADASTRAL_PLAN");
const QString TKvCadastralPlanReport::NoLotMessage = QStringLiteral("Не выбран земельный участок для чертежа!");

namespace {

const QString kBlockPoints = QStringLiteral("block_points");
const QString kBlockPointLabels = QStringLiteral("block_point_labels");
const QString kMapObject = QStringLiteral("map_object");
const QString kBlock = QStringLiteral("block");

std::unique_ptr<TKvEzScene> NewPlainScene()
{
    auto scene = std::make_unique<TKvEzScene>();
    scene->Visible = true;
    return scene;
}

// The block of a report file or of the host: a block entity as it is; any other outline
// becomes an unnamed block with its points and parts; anything else is no block.
std::unique_ptr<TEzCadastralBlockEntity> AsBlock(std::unique_ptr<gis::Entity> Entity)
{
    if (!Entity)
        return nullptr;
    if (dynamic_cast<TEzCadastralBlockEntity*>(Entity.get()))
        return std::unique_ptr<TEzCadastralBlockEntity>(static_cast<TEzCadastralBlockEntity*>(Entity.release()));
    const auto* outline = dynamic_cast<const gis::VectorEntity*>(Entity.get());
    if (!outline)
        return nullptr;
    auto block = std::make_unique<TEzCadastralBlockEntity>(outline->points());
    block->setParts(outline->parts());
    return block;
}

void SolidPen(gis::Entity& Entity, gis::Colour Colour)
{
    if (gis::Pen* pen = Entity.penIfAny()) {
        pen->style = 1;
        pen->colour = Colour;
    }
}

// The hourglass while the page is laid out, the default cursor afterwards.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// ---------------------------------------------------------------- the decorator

TKvCadastrDecorator::TKvCadastrDecorator() : BlockPoints(NewPlainScene()), BlockPointLabels(NewPlainScene()) {}

TKvCadastrDecorator::~TKvCadastrDecorator()
{
    if (gis::DrawBox* box = EditorDrawBox(); box && m_filteredBox == box)
        box->onBeforeSelect = m_chainedBeforeSelect;
    delete Editor;
    Editor = nullptr;
    Block = nullptr;
}

void TKvCadastrDecorator::AddBlockOutline(gis::Layer& Layer)
{
    BlockOutlineRecord = -1;
    if (!Block)
        return;
    gis::Polygon outline(Block->points());
    outline.setParts(Block->parts());
    outline.pen().style = 1;
    outline.pen().colour = BlockColour;
    outline.pen().scale = BlockPenScale;
    BlockOutlineRecord = Layer.add(outline);
}

void TKvCadastrDecorator::AddBlockNumbers(gis::Layer& Layer)
{
    const gis::Vector& points = Block->points();
    const int count = points.count();
    std::vector<int> starts = gis::sanitizedParts(Block->parts(), count);
    if (starts.empty() && count > 0)
        starts.push_back(0);
    for (std::size_t c = 0; c < starts.size(); ++c) {
        const int first = starts[c];
        int last = c + 1 < starts.size() ? starts[c + 1] - 1 : count - 1;
        if (last > first && gis::Point::sameBits(points[first], points[last]))
            --last;
        for (int i = first; i <= last; ++i) {
            const gis::Point& p = points[i];
            const gis::TrueTypeText number({p.x, p.y + LabelHeight}, LabelHeight, 0, QString::number(i + 1));
            BlockPointLabels->AddObject(QString(), TKvEzObject::CreateFromEntity(&Layer, Layer.add(number), &number, {}));
        }
    }
}

void TKvCadastrDecorator::Build()
{
    TKvBaseLotDecorator::Build();
    if (!Block)
        return;
    if (!GIS->isActive())
        GIS->open();
    gis::Layer& layer = TargetLayer();
    AddBlockOutline(layer);
    BlockPoints->Clear(false);
    BlockPointLabels->Clear(false);
    AddPointMarkers(*Block, layer, *BlockPoints);
    AddBlockNumbers(layer);
}

void TKvCadastrDecorator::Rebuild()
{
    if (!GIS)
        throw forms::Error(NoLayerMessage);
    if (!GIS->isActive())
        GIS->open();
    gis::Layer& layer = TargetLayer();
    AddBlockOutline(layer);
    TKvBaseLotDecorator::Rebuild();
    PutSceneIntoLayer(*BlockPoints, layer);
    PutSceneIntoLayer(*BlockPointLabels, layer);
}

void TKvCadastrDecorator::FilterSelect(const QString& LayerName, int RecNo, bool& CanSelect)
{
    if (BlockOutlineRecord >= 0 && RecNo == BlockOutlineRecord && GIS) {
        const gis::Layer* layer = GIS->layerByName(LayerName);
        forms::Variant target;
        GetParam(pkPath, LayerNameParam, target);
        if (layer && !target.isClear() && layer->name() == target.toString()) {
            CanSelect = false;
            return;
        }
    }
    if (m_chainedBeforeSelect)
        m_chainedBeforeSelect(LayerName, RecNo, CanSelect);
}

void TKvCadastrDecorator::Edit()
{
    if (gis::DrawBox* box = EditorDrawBox(); box && m_filteredBox != box) {
        m_chainedBeforeSelect = box->onBeforeSelect;
        box->onBeforeSelect = [this](const QString& LayerName, int RecNo, bool& CanSelect) {
            FilterSelect(LayerName, RecNo, CanSelect);
        };
        m_filteredBox = box;
    }
    TKvBaseLotDecorator::Edit();
}

void TKvCadastrDecorator::SaveXML(forms::XmlElement* Node)
{
    if (!Node)
        return;
    SaveScene(*Node, kBlockPoints, *BlockPoints);
    SaveScene(*Node, kBlockPointLabels, *BlockPointLabels);
    TKvBaseLotDecorator::SaveXML(Node);
}

void TKvCadastrDecorator::LoadScenes(const forms::XmlElement& Node)
{
    LoadScene(Node, kBlockPoints, *BlockPoints);
    LoadScene(Node, kBlockPointLabels, *BlockPointLabels);
    TKvBaseLotDecorator::LoadScenes(Node);
}

void TKvCadastrDecorator::ForgetAllLayers()
{
    ForgetLayers();
    ForgetSceneLayers(*BlockPoints);
    ForgetSceneLayers(*BlockPointLabels);
    BlockOutlineRecord = -1;
}

// ---------------------------------------------------------------- the report

TKvCadastralPlanReport::TKvCadastralPlanReport() : TKvLotPageReport(CadastralPlanReportType, ReportName, LayerName) {}

TKvCadastralPlanReport::~TKvCadastralPlanReport()
{
    // The decorator refers to the block: it goes first.
    Decorator.reset();
    Block.reset();
}

TKvCadastrDecorator* TKvCadastralPlanReport::CadastrDecorator() const
{
    return dynamic_cast<TKvCadastrDecorator*>(Decorator.get());
}

void TKvCadastralPlanReport::SetPreviewForm(TKvMapPreviewForm* Form)
{
    TKvLotPageReport::SetPreviewForm(Form);
    if (!Form)
        return;
    gis::PreviewBox* box = Form->PreviewBox;
    // Only map viewports are picked; the window's own rule (a pick in progress, the report's
    // answer) still holds for them. Installed once per window.
    if (!Form->property("kvCadastralSelectFilter").toBool()) {
        auto chained = box->onBeforeSelect;
        box->onBeforeSelect = [box, chained](const QString& LayerName, int RecNo, bool& CanSelect) {
            const gis::Layer* layer = box->pageMap().layerByName(LayerName);
            CanSelect = layer && layer->isLive(RecNo) && layer->recordKind(RecNo) == gis::Kind::Preview;
            if (CanSelect && chained)
                chained(LayerName, RecNo, CanSelect);
        };
        Form->setProperty("kvCadastralSelectFilter", true);
    }
    if (auto* preview = qobject_cast<TKvMapReportPreviewForm*>(Form)) {
        preview->OnSaveFile = [this](const QString& FileName) { SaveReportFile(FileName); };
        preview->OnOpenFile = [this](const QString& FileName) { LoadReportFile(FileName); };
    }
}

void TKvCadastralPlanReport::SetDecorator(std::unique_ptr<TKvBaseDecorator> ADecorator)
{
    TKvLotPageReport::SetDecorator(std::move(ADecorator));
    if (!Decorator)
        return;
    Decorator->SetEntity(Entity ? Entity->clone() : nullptr);
    if (TKvCadastrDecorator* decorator = CadastrDecorator())
        decorator->SetBlock(Block.get());
}

void TKvCadastralPlanReport::ForgetDecorationLayers()
{
    if (TKvCadastrDecorator* decorator = CadastrDecorator())
        decorator->ForgetAllLayers();
    else
        TKvLotPageReport::ForgetDecorationLayers();
}

void TKvCadastralPlanReport::SetBlock(std::unique_ptr<TEzCadastralBlockEntity> ABlock)
{
    if (TKvCadastrDecorator* decorator = CadastrDecorator())
        decorator->SetBlock(nullptr);
    Block = std::move(ABlock);
    GridValid = Block != nullptr;
    if (Block)
        Grid = TKvBlockGrid::FromExtent(Block->extent());
    if (TKvCadastrDecorator* decorator = CadastrDecorator())
        decorator->SetBlock(Block.get());
}

// ---------------------------------------------------------------- building

void TKvCadastralPlanReport::Prepare()
{
    TKvObjectMapReport::Prepare();
    const QString file = CaptionAndReportFile();
    if (ReopensExistingFile(file)) {
        LoadReportFile(file);
        return;
    }
    SetCaption(Caption);
    std::unique_ptr<gis::Entity> lot;
    GetObject(QStringLiteral("MAP_OBJECT_LOT"), lot);
    if (!dynamic_cast<gis::Polygon*>(lot.get()))
        throw forms::Error(NoLotMessage);
    SolidPen(*lot, KvColour::Black);
    SetEntity(std::move(lot));
    std::unique_ptr<gis::Entity> block;
    GetObject(QStringLiteral("MAP_OBJECT_CADASTRAL_BLOCK"), block);
    std::unique_ptr<TEzCadastralBlockEntity> cadastralBlock = AsBlock(std::move(block));
    if (cadastralBlock)
        SolidPen(*cadastralBlock, TKvCadastrDecorator::BlockColour);
    SetBlock(std::move(cadastralBlock));
    if (Decorator) {
        Decorator->SetEntity(Entity->clone());
        Decorator->Build();
    }
    RebuildAll();
    SaveBuiltReport(file);
}

void TKvCadastralPlanReport::LoadFile(const QString& FileName)
{
    InitReport();
    LoadReportFile(FileName);
}

TKvCadastralPlanLayout TKvCadastralPlanReport::PageLayout() const
{
    const gis::PageLayout page = PageBox() ? PageBox()->pageLayout() : gis::PageLayout();
    const gis::Point centre = Entity ? Entity->extent().centre() : gis::Point{};
    return TKvCadastralPlanLayout(page, Scale, centre);
}

void TKvCadastralPlanReport::BuildPage()
{
    ClearPageScene();
    gis::PreviewBox* box = PageBox();
    if (!box)
        return;
    const WaitCursor wait;
    TKvCadastralPage::Build(*box, *PageScene, PageLayout(), GridValid ? &Grid : nullptr,
        Block ? Block->GetBlockName() : QString(), 0);
}

void TKvCadastralPlanReport::RebuildAll()
{
    if (gis::PreviewBox* box = PageBox())
        box->clearPage();
    // The page is empty now: no page object is on it any more.
    PageScene->Clear(false);
    ResetMapLayer();
    if (Decorator)
        Decorator->Rebuild();
    BuildPage();
    UpdatePreview(PreviewForm);
}

void TKvCadastralPlanReport::UpdatePreview(QObject*)
{
    if (gis::PreviewBox* box = PageBox())
        box->repaint();
}

// ---------------------------------------------------------------- the window's commands

void TKvCadastralPlanReport::ActionExecute(int ActionID, bool& NeedUpdate)
{
    gis::PreviewBox* box = PageBox();
    switch (ActionID) {
    case actEditSelection: {
        if (!box || box->isSelectionEmpty())
            break;
        const gis::MapHit hit = box->selection().front();
        const gis::Layer* layer = box->pageMap().layerByName(hit.layerName);
        if (layer && layer->isLive(hit.recNo) && layer->recordKind(hit.recNo) == gis::Kind::Preview) {
            if (Decorator)
                Decorator->Edit();
            NeedUpdate = true;
        }
        break;
    }
    case actScaleChanged:
        if (!PreviewForm)
            break;
        SetScale(PreviewForm->MapScale());
        BuildPage();
        NeedUpdate = true;
        break;
    case actMoveEnded:
        PageScene->ReloadAll();
        break;
    case actPrinterSetupChanged:
        if (!PreviewForm || !box)
            break;
        SetPreviewForm(PreviewForm);
        ClearPageScene();
        box->setOrientation(box->orientation());
        box->recomputePaperOutline();
        BuildPage();
        box->refresh();
        NeedUpdate = true;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- report files

void TKvCadastralPlanReport::SaveToStream(QIODevice& Stream)
{
    const std::unique_ptr<forms::XmlElement> document = NewReportDocument(ReportType, Version, Caption, Scale);
    if (Decorator)
        Decorator->SaveXML(document.get());
    if (Entity) {
        WriteEntityElement(*document, kMapObject, Entity.get());
        if (Block)
            WriteEntityElement(*document, kBlock, Block.get());
        else
            document->appendElement(kBlock);
    }
    WriteReportDocument(Stream, *document);
}

void TKvCadastralPlanReport::LoadFromStream(QIODevice& Stream)
{
    // Everything that can fail is read before the drawing changes.
    std::optional<double> scale;
    const std::unique_ptr<forms::XmlElement> document = ReadCheckedDocument(Stream, scale);
    std::unique_ptr<gis::Entity> lot = ReadEntityElement(*document, kMapObject);
    // The decorations draw the lot as an outline: anything else is no drawing of ours.
    if (lot && !dynamic_cast<gis::Polygon*>(lot.get()))
        throw EKvReportFormatError();
    if (lot)
        lot->updateExtent();
    std::unique_ptr<TEzCadastralBlockEntity> block = AsBlock(ReadEntityElement(*document, kBlock));
    if (block)
        block->updateExtent();

    TakeDocumentHead(*document, scale);
    SetEntity(std::move(lot));
    if (Decorator)
        Decorator->SetEntity(Entity ? Entity->clone() : nullptr);
    SetBlock(std::move(block));
    if (Decorator)
        Decorator->LoadXML(document.get());
}

void TKvCadastralPlanReport::LoadReportFile(const QString& FileName)
{
    QByteArray bytes = ReadReportFileBytes(FileName);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer);
    RebuildAll();
    if (PreviewForm)
        PreviewForm->SetFileName(FileName);
}

// ---------------------------------------------------------------- the builder

QString TKvCadastralPlanReportBuilder::GetCaption() const { return TKvCadastralPlanReport::MenuCaption; }
int TKvCadastralPlanReportBuilder::GetReportType() const { return TKvCadastralPlanReport::CadastralPlanReportType; }
int TKvCadastralPlanReportBuilder::GetImageIndex() const { return 33; }

TKvMapPreviewForm* TKvCadastralPlanReportBuilder::CreatePreviewForm() { return new TKvMapReportPreviewForm(); }

std::unique_ptr<TKvBaseDecorator> TKvCadastralPlanReportBuilder::CreateDecorator()
{
    auto decorator = std::make_unique<TKvCadastrDecorator>();
    KvJoinNewEditor(*decorator);
    return decorator;
}

std::unique_ptr<TKvBaseReport> TKvCadastralPlanReportBuilder::CreateMapReport()
{
    return std::make_unique<TKvCadastralPlanReport>();
}
