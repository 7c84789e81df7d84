#pragma once
// Scenes of named map objects. An object holds its own copy of one map entity, may be tied to
// one record of one map layer, and carries a list of parameter values. A scene owns its
// objects in order: it reloads their entities from their layers, writes edited copies back,
// measures their extent and lets the operator edit a text object in one of the two text
// editors. Entities handed to a scene or an object are always copied.
#include "kit/forms/core/Variant.h"
#include "kit/gis/Geometry.h"
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace gis {
class Entity;
class Layer;
class Map;
class RichText;
class TrueTypeText;
} // namespace gis

class TKvEzScene;

class TKvEzObject {
public:
    // No entity, no layer, ID -1, no parameters, an empty layer name.
    TKvEzObject();
    // As the constructor, then SetParams, a copy of Entity (when given), SetLayer and ID.
    static std::unique_ptr<TKvEzObject> CreateFromEntity(gis::Layer* Layer, std::int32_t ID, const gis::Entity* Entity,
        const QList<forms::Variant>& Params);
    ~TKvEzObject();
    TKvEzObject(const TKvEzObject&) = delete;
    TKvEzObject& operator=(const TKvEzObject&) = delete;

    // The parameters, each of its own kind; a character becomes a one-character text.
    void SetParams(const QList<forms::Variant>& Params);
    // SetParams, a copy of Entity in place of the old one (none for no entity), SetLayer, ID.
    void Assign(gis::Layer* Layer, std::int32_t ID, const QList<forms::Variant>& Params, const gis::Entity* Entity);
    // A new copy of the entity for the caller; null without one.
    std::unique_ptr<gis::Entity> CopyEntity() const;
    // A present layer also gives its name to LayerName; an absent one leaves the name as it was.
    void SetLayer(gis::Layer* Layer);
    // Throws forms::Error "Неверный индекс параметра [%d]!\rОбратитесь к разработчикам." for
    // an index outside 0 .. ParamCount() - 1.
    const forms::Variant& GetParam(int Index) const;
    // The name of Layer when present, else LayerName.
    QString GetLayerName() const;
    int ParamCount() const { return int(Params.size()); }

    // Record number of the entity in Layer; -1 when tied to no record.
    std::int32_t ID = -1;
    // Not owned; may be absent.
    gis::Layer* Layer = nullptr;
    // The object's own copy; may be absent.
    std::unique_ptr<gis::Entity> Entity;
    // The scene holding the object; set when it is added.
    TKvEzScene* Scene = nullptr;
    // Kept while Layer is absent so that the layer can be bound again.
    QString LayerName;
    // The first one names the file of a rich-text object.
    QList<forms::Variant> Params;
};

// The two text editors of the program, installed by the windows that provide them. Each edits
// the entity in place and tells whether the operator accepted the change.
using TEditTrueTypeTextFunc = std::function<bool(gis::TrueTypeText& Entity)>;
using TEditRtfTextFunc = std::function<bool(gis::RichText& Entity, const QString& FileName)>;
void SetEditTrueTypeText(TEditTrueTypeTextFunc Editor);
void SetEditRtfText(TEditRtfTextFunc Editor);

class TKvEzScene {
public:
    struct TItem {
        QString Name;
        std::unique_ptr<TKvEzObject> Object;
    };
    // Data of ForEach: the scene, the 1-based position, the object (replacing the pointer does
    // not change the scene) and the entry's name.
    using TForEachCallback = std::function<void(TKvEzScene& Scene, int Position, TKvEzObject*& Object, const QString& Name)>;

    TKvEzScene();
    virtual ~TKvEzScene();
    TKvEzScene(const TKvEzScene&) = delete;
    TKvEzScene& operator=(const TKvEzScene&) = delete;

    // The scene takes the object and becomes its scene.
    void AddObject(const QString& Name, std::unique_ptr<TKvEzObject> Obj);
    // An object of record ID of Layer, with its own copy of the record's entity (none when the
    // record cannot be loaded). An object of the same layer and record already in the scene is
    // replaced in place, keeping its name and index; otherwise the object is appended.
    int AddFromLayer(const QString& Name, std::int32_t ID, gis::Layer& Layer, const QList<forms::Variant>& Params);
    // Frees every object, last to first; with DeleteFromLayers the layers delete their records.
    void Clear(bool DeleteFromLayers);
    // Frees the object at Index (an invalid index does nothing); deleting the selected object
    // clears the selection.
    void Delete(int Index, bool DeleteFromLayer);

    int GetCount() const { return int(Items.size()); }
    bool IsValidIndex(int Index) const { return Index >= 0 && Index < GetCount(); }
    TKvEzObject* GetObject(int Index) const;
    TKvEzObject* GetSelected() const { return GetObject(SelectedIndex); }
    // Invalid indices throw forms::Error "Неверный индекс объекта!".
    const QString& GetName(int Index) const;
    void SetName(int Index, const QString& Name);
    // First entry whose name equals Name without regard to letter case (Cyrillic included); -1.
    int IndexOf(const QString& Name) const;
    // First object with this ID whose layer name equals LayerName exactly; -1.
    int IndexOfEntity(const QString& LayerName, std::int32_t ID) const;
    bool FindEntity(const QString& LayerName, std::int32_t ID, int& Index) const;

    // Writes the object's entity back into its layer: record ID when the layer holds it, else
    // a new record whose number becomes ID. A record number outside the layer fails with the
    // layer's own error. Invalid index: "Неверный индекс объекта!".
    void StoreObject(int Index);
    // The entity of record ID loaded again from the object's layer.
    void ReloadObject(int Index);
    void ReloadAll();
    void ForEach(const TForEachCallback& Callback);
    // The union of the objects' entity extents, from (1e100, 1e100, -1e100, -1e100); that
    // starting box is what an empty scene gives.
    gis::Box GetExtent() const;
    // The operator edits the text of a TrueType or rich-text object on a copy; the object's
    // entity takes the copy's values when the editor returns true. An object without entity
    // aborts silently.
    bool EditObjectText(int Index);
    // Objects without layer but with a layer name get the map's layer of that name.
    void ResolveLayers(const gis::Map& GIS);

    std::vector<TItem> Items;
    int SelectedIndex = -1;
    // For the scene's users, saved in XML; the scene never reads it.
    bool Visible = false;

private:
    void CheckIndex(int Index) const;
};

// The kind the report pages and decorators make.
class TKvEzVisualScene : public TKvEzScene {
public:
    using TKvEzScene::TKvEzScene;
};
