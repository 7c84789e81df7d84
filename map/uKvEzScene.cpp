/*
 * Keeps an ordered list of named objects, each holding its own copy of an entity, if it has one,
 * with parameters and the layer and record it belongs to. Text edits change that copy alone;
 * StoreObject writes it to the layer and ReloadObject replaces it with the layer's state. An
 * object remembers its layer by name as well, so one without a layer can be linked to a map later
 * through ResolveLayers. The text editors are set once for all scenes, and without them a text
 * edit counts as not accepted.
 */
#include "map/uKvEzScene.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Text.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include "kit/gis/RichTextEntity.h"
#include "kit/gis/TextEntity.h"
#include <algorithm>

namespace {

TEditTrueTypeTextFunc& trueTypeTextEditor()
{
    static TEditTrueTypeTextFunc editor;
    return editor;
}

TEditRtfTextFunc& rtfTextEditor()
{
    static TEditRtfTextFunc editor;
    return editor;
}

[[noreturn]] void failObjectIndex()
{
    throw forms::Error(QStringLiteral("Неверный индекс объекта!"));
}

} // namespace

void SetEditTrueTypeText(TEditTrueTypeTextFunc Editor)
{
    trueTypeTextEditor() = std::move(Editor);
}

void SetEditRtfText(TEditRtfTextFunc Editor)
{
    rtfTextEditor() = std::move(Editor);
}

// ---- objects

TKvEzObject::TKvEzObject() = default;

TKvEzObject::~TKvEzObject() = default;

std::unique_ptr<TKvEzObject> TKvEzObject::CreateFromEntity(gis::Layer* Layer, std::int32_t ID, const gis::Entity* Entity,
    const QList<forms::Variant>& Params)
{
    auto object = std::make_unique<TKvEzObject>();
    object->SetParams(Params);
    if (Entity)
        object->Entity = Entity->clone();
    object->SetLayer(Layer);
    object->ID = ID;
    return object;
}

void TKvEzObject::SetParams(const QList<forms::Variant>& Values)
{
    Params.clear();
    Params.reserve(Values.size());
    for (const forms::Variant& value : Values)
        Params.append(value.type() == forms::VarType::Char ? forms::Variant(QString(value.toChar())) : value);
}

void TKvEzObject::Assign(gis::Layer* NewLayer, std::int32_t NewID, const QList<forms::Variant>& NewParams,
    const gis::Entity* NewEntity)
{
    SetParams(NewParams);
    // The clone is made before the old entity is released, so the object's own entity may be
    // passed in.
    Entity = NewEntity ? NewEntity->clone() : nullptr;
    SetLayer(NewLayer);
    ID = NewID;
}

std::unique_ptr<gis::Entity> TKvEzObject::CopyEntity() const
{
    return Entity ? Entity->clone() : nullptr;
}

void TKvEzObject::SetLayer(gis::Layer* NewLayer)
{
    Layer = NewLayer;
    // A null layer keeps the last name, which ResolveLayers needs to find the layer again.
    if (Layer)
        LayerName = Layer->name();
}

const forms::Variant& TKvEzObject::GetParam(int Index) const
{
    if (Index < 0 || Index >= ParamCount())
        throw forms::Error(QStringLiteral("Неверный индекс параметра [%1]!\rОбратитесь к разработчикам.").arg(Index));
    return Params.at(Index);
}

QString TKvEzObject::GetLayerName() const
{
    // The live name wins, so a renamed layer is still matched; the saved one serves only while no
    // layer is linked.
    return Layer ? Layer->name() : LayerName;
}

// ---- scene

TKvEzScene::TKvEzScene() = default;

TKvEzScene::~TKvEzScene()
{
    Clear(false);
}

void TKvEzScene::CheckIndex(int Index) const
{
    if (!IsValidIndex(Index))
        failObjectIndex();
}

// Takes ownership without looking for duplicates; AddFromLayer is the one that replaces an entry
// with the same layer and ID.
void TKvEzScene::AddObject(const QString& Name, std::unique_ptr<TKvEzObject> Obj)
{
    if (!Obj)
        return;
    Obj->Scene = this;
    Items.push_back(TItem{Name, std::move(Obj)});
}

int TKvEzScene::AddFromLayer(const QString& Name, std::int32_t ID, gis::Layer& Layer, const QList<forms::Variant>& Params)
{
    const std::unique_ptr<gis::Entity> loaded = Layer.loadEntity(ID);
    auto object = std::make_unique<TKvEzObject>();
    object->Assign(&Layer, ID, Params, loaded.get());
    object->Scene = this;
    const int index = IndexOfEntity(Layer.name(), ID);
    // A new record is appended; a known one gets a new object, and pointers to its previous object
    // become invalid.
    if (index < 0) {
        Items.push_back(TItem{Name, std::move(object)});
        return GetCount() - 1;
    }
    // The entry keeps its name and the selection stays where it was.
    Items[std::size_t(index)].Object = std::move(object);
    return index;
}

void TKvEzScene::Clear(bool DeleteFromLayers)
{
    while (!Items.empty()) {
        TKvEzObject& object = *Items.back().Object;
        // The record goes first, because the layer pointer and ID are lost with the entry.
        if (DeleteFromLayers && object.Layer)
            object.Layer->remove(object.ID);
        Items.pop_back();
    }
    SelectedIndex = -1;
}

void TKvEzScene::Delete(int Index, bool DeleteFromLayer)
{
    if (!IsValidIndex(Index))
        return;
    TKvEzObject& object = *Items[std::size_t(Index)].Object;
    if (DeleteFromLayer && object.Layer)
        object.Layer->remove(object.ID);
    // A selection behind the deleted object is not shifted down.
    if (Index == SelectedIndex)
        SelectedIndex = -1;
    Items.erase(Items.begin() + Index);
}

TKvEzObject* TKvEzScene::GetObject(int Index) const
{
    return IsValidIndex(Index) ? Items[std::size_t(Index)].Object.get() : nullptr;
}

const QString& TKvEzScene::GetName(int Index) const
{
    CheckIndex(Index);
    return Items[std::size_t(Index)].Name;
}

void TKvEzScene::SetName(int Index, const QString& Name)
{
    CheckIndex(Index);
    Items[std::size_t(Index)].Name = Name;
}

int TKvEzScene::IndexOf(const QString& Name) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (forms::sameText(Items[std::size_t(i)].Name, Name))
            return i;
    return -1;
}

int TKvEzScene::IndexOfEntity(const QString& LayerName, std::int32_t ID) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const TKvEzObject& object = *Items[std::size_t(i)].Object;
        // Matching by name also finds objects whose layer is not linked yet.
        if (object.ID == ID && object.GetLayerName() == LayerName)
            return i;
    }
    return -1;
}

bool TKvEzScene::FindEntity(const QString& LayerName, std::int32_t ID, int& Index) const
{
    Index = IndexOfEntity(LayerName, ID);
    return Index >= 0;
}

void TKvEzScene::StoreObject(int Index)
{
    CheckIndex(Index);
    TKvEzObject& object = *Items[std::size_t(Index)].Object;
    if (!object.Layer || !object.Entity)
        return;
    // The record is replaced only when the layer really lands on it. If record 7 is gone, the
    // entity is added as a new one and the object takes the ID that add returns, for example 12.
    object.Layer->goToRecord(object.ID);
    if (object.Layer->currentRecord() == object.ID)
        object.Layer->replace(object.ID, *object.Entity);
    else
        object.ID = object.Layer->add(*object.Entity);
}

void TKvEzScene::ReloadObject(int Index)
{
    CheckIndex(Index);
    TKvEzObject& object = *Items[std::size_t(Index)].Object;
    // Changes to the entity that were not stored are lost, and pointers to the old entity become
    // invalid.
    if (object.Layer)
        object.Entity = object.Layer->loadEntity(object.ID);
}

void TKvEzScene::ReloadAll()
{
    for (int i = 0; i < GetCount(); ++i)
        ReloadObject(i);
}

void TKvEzScene::ForEach(const TForEachCallback& Callback)
{
    if (!Callback)
        return;
    // The count taken at the start leaves out objects the callback appends, and the second test
    // ends the loop in time when it deletes some. The name is copied because the entry may vanish
    // meanwhile; positions are passed from 1.
    const int count = GetCount();
    for (int i = 0; i < count && i < GetCount(); ++i) {
        TKvEzObject* object = Items[std::size_t(i)].Object.get();
        const QString name = Items[std::size_t(i)].Name;
        Callback(*this, i + 1, object, name);
    }
}

gis::Box TKvEzScene::GetExtent() const
{
    gis::Box extent;
    // The inverted start box lets the first entity set all four sides: (0,0)-(10,10) and
    // (5,-5)-(20,8) give (0,-5)-(20,10). With no entity at all the box stays inverted, x1 above
    // x2, and callers must expect that.
    extent.x1 = 1e100;
    extent.y1 = 1e100;
    extent.x2 = -1e100;
    extent.y2 = -1e100;
    for (const TItem& item : Items) {
        if (!item.Object->Entity)
            continue;
        const gis::Box box = item.Object->Entity->extent();
        extent.x1 = std::min(extent.x1, box.x1);
        extent.y1 = std::min(extent.y1, box.y1);
        extent.x2 = std::max(extent.x2, box.x2);
        extent.y2 = std::max(extent.y2, box.y2);
    }
    return extent;
}

bool TKvEzScene::EditObjectText(int Index)
{
    TKvEzObject* object = GetObject(Index);
    if (!object)
        return false;
    if (!object->Entity)
        forms::abortSilently(QStringLiteral("Нет связанного объекта!"));
    bool accepted = false;
    std::unique_ptr<gis::Entity> copy = object->Entity->clone();
    // The kind test turns away derived classes that carry a kind of their own.
    if (auto* text = dynamic_cast<gis::TrueTypeText*>(copy.get()); text && copy->kind() == gis::Kind::TrueTypeText) {
        if (trueTypeTextEditor())
            accepted = trueTypeTextEditor()(*text);
    } else if (auto* rtf = dynamic_cast<gis::RichText*>(copy.get()); rtf && copy->kind() == gis::Kind::RichText) {
        const QString fileName = object->ParamCount() > 0 ? object->Params.first().toString() : QString();
        if (rtfTextEditor())
            accepted = rtfTextEditor()(*rtf, fileName);
    } else {
        return false;
    }
    // Assigning into the existing entity keeps pointers to it valid. The layer is not written;
    // that takes StoreObject.
    if (accepted)
        object->Entity->assign(*copy);
    return accepted;
}

void TKvEzScene::ResolveLayers(const gis::Map& GIS)
{
    for (TItem& item : Items) {
        TKvEzObject& object = *item.Object;
        // If the map gives null for the name, the name is kept and a later call can try again.
        if (!object.Layer && !object.LayerName.isEmpty())
            object.SetLayer(GIS.layerByName(object.LayerName));
    }
}
