#pragma once
// The XML form of a scene and of one map entity, inside an element the caller supplies.
// Entity node: attribute `type` (the entity kind) and a child `stream` with one child `n` per
// byte of the entity's stream form. Scene: one child `scene_object` per object (attributes
// `index`, `name`, `layer`, `id`; child `entity`, then one `param` per parameter), then the
// attributes `selected_index` and `visible` on the scene's element.
// Reading never trusts the document: conversion failures throw forms::ConvertError, unknown
// kinds and bytes that do not make an entity throw gis::StreamError.
#include <QByteArray>
#include <memory>

namespace forms {
class XmlElement;
}
namespace gis {
class Entity;
}

class TKvEzObject;
class TKvEzScene;

// Sets `type` on E and appends `stream` with the entity's bytes; nothing when either is absent.
void WriteEntityNode(forms::XmlElement* E, const gis::Entity* Entity);
// The entity of E for the caller; null without E or without bytes.
std::unique_ptr<gis::Entity> ReadEntityNode(const forms::XmlElement* E);
// Appends a `stream` child to E holding one `n` per byte.
void WriteStreamNode(const QByteArray& Bytes, forms::XmlElement& E);
// Nothing when E has no child `stream`; otherwise Bytes holds one byte per child element of
// the first one, the low eight bits of its value.
void ReadStreamNode(QByteArray& Bytes, const forms::XmlElement& E);

class TKvXMLSceneExporter {
public:
    // One `scene_object` per object in scene order, then `selected_index` and `visible` on S;
    // nothing when either is absent.
    void ExportScene(forms::XmlElement* S, TKvEzScene* Scene);

private:
    void ExportObject(int Position, const TKvEzObject& Object, const QString& Name);

    forms::XmlElement* m_element = nullptr; // only during ExportScene
};

class TKvXMLSceneImporter {
public:
    // Empties the scene (layer records untouched) and rebuilds it from the `scene_object`
    // children of S in document order; objects come back without layer, to be bound by
    // TKvEzScene::ResolveLayers. Nothing when either is absent. A failure ends the import and
    // leaves the objects read before it in the scene.
    void ImportScene(const forms::XmlElement* S, TKvEzScene* Scene);

private:
    std::unique_ptr<TKvEzObject> ImportObject(const forms::XmlElement& Node) const;

    const forms::XmlElement* m_element = nullptr; // only during ImportScene
};
