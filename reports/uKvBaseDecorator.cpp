#include "reports/uKvBaseDecorator.h"
#include "map/uKvClasses.h"
#include "kit/forms/core/XmlNode.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Entity.h"

TKvDecoratorEditor::TKvDecoratorEditor(QWidget* parent) : TKvAppForm(parent) {}

TKvBaseDecorator::TKvBaseDecorator() = default;
TKvBaseDecorator::~TKvBaseDecorator() = default;

void TKvBaseDecorator::GetParam(TKvParamKind Kind, const QString& Name, forms::Variant& Value)
{
    if (OnGetParam)
        OnGetParam(Kind, Name, Value);
}

void TKvBaseDecorator::GetObject(const QString& Name, std::unique_ptr<gis::Entity>& AEntity)
{
    if (OnGetObject)
        OnGetObject(Name, AEntity);
}

gis::Box TKvBaseDecorator::GetExtent() { throw EKvAbstractError(); }
void TKvBaseDecorator::DoCommand(int) { throw EKvAbstractError(); }
bool TKvBaseDecorator::CommandEnabled(int) { throw EKvAbstractError(); }
bool TKvBaseDecorator::ShowsEntity(const QString&, int) { throw EKvAbstractError(); }
bool TKvBaseDecorator::IsSetShown(int) { throw EKvAbstractError(); }
void TKvBaseDecorator::Build() { throw EKvAbstractError(); }
void TKvBaseDecorator::Rebuild() { throw EKvAbstractError(); }

void TKvBaseDecorator::Edit()
{
    if (Editor)
        Editor->showModal();
}

void TKvBaseDecorator::SaveXML(forms::XmlElement* Node)
{
    if (!Node)
        return;
    forms::XmlElement& layers = Node->appendElement(QStringLiteral("layers"));
    if (!GIS)
        return;
    for (int i = 0; i < GIS->layerCount(); ++i)
        layers.appendElement(QStringLiteral("layer")).setText(GIS->layerAt(i)->name());
}

void TKvBaseDecorator::LoadXML(forms::XmlElement* Node)
{
    if (!Node || !GIS)
        return;
    GIS->removeAllLayers();
    const forms::XmlElement* layers = Node->firstChild(QStringLiteral("layers"));
    if (!layers)
        return;
    for (const forms::XmlElement* layer : layers->childElements())
        GIS->createLayer(layer->text(), gis::LayerKind::Primary);
}

void TKvBaseDecorator::SetGIS(TKvGIS* AGIS)
{
    GIS = AGIS;
    BindEditor();
}

void TKvBaseDecorator::SetEntity(std::unique_ptr<gis::Entity> AEntity) { Entity = std::move(AEntity); }

void TKvBaseDecorator::SetEditor(TKvDecoratorEditor* AEditor)
{
    Editor = AEditor;
    BindEditor();
}

void TKvBaseDecorator::BindEditor()
{
    if (Editor && GIS)
        if (gis::DrawBox* box = Editor->GetDrawBox())
            box->setMap(GIS);
}
