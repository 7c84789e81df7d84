#include "reports/uKvLotPageReport.h"
#include "app/uKvCommon.h"
#include "map/uKvClasses.h"
#include "map/uKvEzScene.h"
#include "map/uKvEzUtils.h"
#include "reports/uKvLotDecorator.h"
#include "reports/uKvMapPreviewForm.h"
#include "reports/uKvParams.h"
#include "reports/uKvReportFile.h"
#include "kit/forms/core/SafeFile.h"
#include "kit/forms/core/XmlNode.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/Layer.h"
#include "kit/gis/PreviewBox.h"
#include <QBuffer>
#include <QFileInfo>

namespace {

const QString kExistingFileQuestion = QStringLiteral(
    "Файл %s уже существует.\rОткрыть имеющийся файл?\r(При нажатии кнопки \"Нет\" старый файл будет заменен новым!)");

} // namespace

TKvLotPageReport::TKvLotPageReport(int AReportType, const QString& AReportName, const QString& ALayerName)
    : ReportType(AReportType), PageScene(std::make_unique<TKvEzVisualScene>()), Map(std::make_unique<TKvGIS>()),
      m_reportName(AReportName), m_layerName(ALayerName)
{
    PageScene->Visible = true;
    Map->beforePaintEntity = [this](const QString& Layer, int RecNo, gis::Entity&, gis::EntityList&) {
        return !Decorator || Decorator->ShowsEntity(Layer, RecNo);
    };
}

TKvLotPageReport::~TKvLotPageReport()
{
    if (gis::PreviewBox* box = PageBox())
        box->setMapSlot(0, nullptr);
    // The decorator draws into the map: it goes first.
    Decorator.reset();
    Map.reset();
    PageScene.reset();
}

gis::PreviewBox* TKvLotPageReport::PageBox() const { return PreviewForm ? PreviewForm->PreviewBox : nullptr; }

void TKvLotPageReport::SetPreviewForm(TKvMapPreviewForm* Form)
{
    TKvObjectMapReport::SetPreviewForm(Form);
    if (!Form)
        return;
    Form->PreviewBox->setMapSlot(0, Map.get());
    Form->PreviewBox->takePaperFromPrinter();
    Form->setWindowTitle(Caption);
}

void TKvLotPageReport::SetDecorator(std::unique_ptr<TKvBaseDecorator> ADecorator)
{
    TKvObjectMapReport::SetDecorator(std::move(ADecorator));
    if (!Decorator)
        return;
    Decorator->SetGIS(Map.get());
    Decorator->OnGetParam = [layer = m_layerName](TKvParamKind, const QString& Name, forms::Variant& Value) {
        if (Name == TKvBaseLotDecorator::LayerNameParam)
            Value = forms::Variant(layer);
    };
    Decorator->OnGetObject = [this](const QString& Name, std::unique_ptr<gis::Entity>& AEntity) {
        AEntity = Name == QStringLiteral("LOT") && Entity ? Entity->clone() : nullptr;
    };
}

void TKvLotPageReport::InitReport()
{
    TKvObjectMapReport::InitReport();
    ResetMapLayer();
}

void TKvLotPageReport::ForgetDecorationLayers()
{
    if (auto* decorator = dynamic_cast<TKvBaseLotDecorator*>(Decorator.get()))
        decorator->ForgetLayers();
}

void TKvLotPageReport::ResetMapLayer()
{
    ForgetDecorationLayers();
    Map->close();
    Map->removeAllLayers();
    Map->open();
    EnsureLayer(*Map, m_layerName);
    MapLayer = Map->layerByName(m_layerName);
}

void TKvLotPageReport::ActionEnabled(int ActionID, bool& Enabled)
{
    gis::PreviewBox* box = PageBox();
    switch (ActionID) {
    case actSelectEntity:
        Enabled = true;
        break;
    case actEditSelection:
        Enabled = box && box->selectionCount() == 1;
        break;
    case actScaleChanged:
        Enabled = !PreviewForm || PreviewForm->CmdLine->currentActionId() != TKvBaseLotDecorator::MoveActionId;
        break;
    default:
        Enabled = false;
        break;
    }
}

void TKvLotPageReport::SetCaption(const QString& ACaption)
{
    Caption = ACaption;
    if (PreviewForm)
        PreviewForm->setWindowTitle(Caption);
}

QString TKvLotPageReport::ParamText(TKvParamKind Kind, const QString& Name)
{
    forms::Variant value;
    GetParam(Kind, Name, value);
    return value.toString();
}

QString TKvLotPageReport::ReportFilePath(const QString& Address)
{
    const QString folder = LotReportFolder(ParamText(pkPath, QString::fromLatin1(ppReportsPath)), Address.trimmed());
    CreateReportFolder(folder);
    QString name = Caption;
    MakeFileNameSafe(name);
    return folder + name + KvReportExtension;
}

QString TKvLotPageReport::CaptionAndReportFile()
{
    forms::Variant address;
    GetParam(pkLot, QStringLiteral("ADDRESS"), address);
    const QString addressText = address.isNull() ? KvNoAddressFolder : address.toString();
    Caption = addressText.isEmpty() ? m_reportName : m_reportName + QStringLiteral(" - ") + addressText;
    return ReportFilePath(addressText);
}

bool TKvLotPageReport::ReopensExistingFile(const QString& File)
{
    if (!QFileInfo::exists(File))
        return false;
    const auto answer = forms::MessageBox::show(QString(kExistingFileQuestion).replace(QStringLiteral("%s"), File),
        QStringLiteral("Внимание!"), forms::MessageBox::Icon::Warning, forms::MessageBox::Buttons::YesNoCancel);
    if (answer == forms::MessageBox::Result::Cancel || answer == forms::MessageBox::Result::None)
        forms::abortSilently();
    return answer == forms::MessageBox::Result::Yes;
}

void TKvLotPageReport::SaveReportFile(const QString& FileName)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    forms::writeFileSafely(FileName, buffer.data());
    if (PreviewForm)
        PreviewForm->SetFileName(FileName);
}

void TKvLotPageReport::SaveBuiltReport(const QString& FileName)
{
    try {
        SaveReportFile(FileName);
    } catch (const std::exception&) {
        // Shown unsaved.
    }
}

void TKvLotPageReport::ClearPageScene()
{
    gis::Layer* page = PageBox() ? PageBox()->pageLayer() : nullptr;
    for (TKvEzScene::TItem& item : PageScene->Items) {
        TKvEzObject& object = *item.Object;
        if (page && object.Layer == page && page->isLive(object.ID))
            page->remove(object.ID);
    }
    PageScene->Clear(false);
}

std::unique_ptr<forms::XmlElement> TKvLotPageReport::ReadCheckedDocument(QIODevice& Stream, std::optional<double>& Scale)
{
    std::unique_ptr<forms::XmlElement> document = ReadReportDocument(Stream, ReportType, m_reportName);
    CheckReportDocument(*document);
    double scale = this->Scale;
    Scale.reset();
    if (ReportDocumentScale(*document, scale))
        Scale = scale;
    bool hasLayer = false;
    if (const forms::XmlElement* layers = document->firstChild(QStringLiteral("layers")))
        for (const forms::XmlElement* layer : layers->childElements())
            hasLayer = hasLayer || layer->text() == m_layerName;
    if (!hasLayer)
        throw forms::Error(TKvBaseLotDecorator::NoLayerMessage);
    return document;
}

void TKvLotPageReport::TakeDocumentHead(const forms::XmlElement& Document, std::optional<double> Scale)
{
    ClearPageScene();
    SetCaption(ReportDocumentCaption(Document, m_reportName));
    if (Scale) {
        SetScale(*Scale);
        if (PreviewForm)
            PreviewForm->SetMapScale(*Scale);
    }
}
