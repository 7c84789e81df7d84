#pragma once
// The decorations a map report draws over its object: the decorator base with its map of
// decoration layers and its editor window, and the editor window's base.
#include "app/uKvAppForm.h"
#include "reports/uKvReportClasses.h"
#include "kit/gis/Geometry.h"
#include <memory>

class TKvGIS;

namespace forms {
class XmlElement;
}
namespace gis {
class CmdLine;
class DrawBox;
}

// The editor window of the decorations (the lot-plan editor implements it).
class TKvDecoratorEditor : public TKvAppForm {
    Q_OBJECT
public:
    explicit TKvDecoratorEditor(QWidget* parent = nullptr);
    // The editor's map view and its command line.
    virtual gis::DrawBox* GetDrawBox() = 0;
    virtual gis::CmdLine* GetCmdLine() = 0;
};

class TKvBaseDecorator {
public:
    // No GIS, entity, editor or callbacks.
    TKvBaseDecorator();
    virtual ~TKvBaseDecorator();
    TKvBaseDecorator(const TKvBaseDecorator&) = delete;
    TKvBaseDecorator& operator=(const TKvBaseDecorator&) = delete;

    // Call the callbacks when assigned.
    virtual void GetParam(TKvParamKind Kind, const QString& Name, forms::Variant& Value);
    virtual void GetObject(const QString& Name, std::unique_ptr<gis::Entity>& Entity);
    // The operations below up to Rebuild belong to the lot decorators; here they throw
    // EKvAbstractError.
    // The extent of the object and its decorations.
    virtual gis::Box GetExtent();
    virtual void DoCommand(int Code);
    virtual bool CommandEnabled(int Code);
    virtual bool ShowsEntity(const QString& LayerName, int RecordNumber);
    virtual bool IsSetShown(int Set);
    virtual void Build();
    virtual void Rebuild();
    // Shows the editor modally when there is one.
    virtual void Edit();
    // <layers><layer>NAME</layer>...</layers> for the layers of GIS in order; nothing for null.
    virtual void SaveXML(forms::XmlElement* Node);
    // Every layer of GIS removed, then one memory layer per child of <layers>; nothing for null.
    virtual void LoadXML(forms::XmlElement* Node);

    // Binds the editor's view to the map when both exist.
    void SetGIS(TKvGIS* AGIS);
    void SetEntity(std::unique_ptr<gis::Entity> AEntity);
    void SetEditor(TKvDecoratorEditor* AEditor);

    TKvGIS* GIS = nullptr;
    std::unique_ptr<gis::Entity> Entity;
    TKvDecoratorEditor* Editor = nullptr;
    TKvGetParamEvent OnGetParam;
    TKvGetObjectEvent OnGetObject;

private:
    void BindEditor();
};
