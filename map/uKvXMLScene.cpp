/*
 * Turns scenes and single entities into XML elements and back. Export walks the scene with ForEach
 * and adds one finished element per object, with the entity's stream bytes written as decimal
 * numbers. Import clears the scene, then reads and adds the objects one by one, leaving them with
 * a layer name but no layer. Both directions depend on the same child order inside an object: the
 * entity first, the parameters after it.
 */
#include "map/uKvXMLScene.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/XmlNode.h"
#include "kit/gis/EntityRegistry.h"
#include "kit/gis/Errors.h"
#include "kit/gis/Layer.h"
#include "map/uKvEzScene.h"
#include <array>
#include <cstdint>
#include <limits>

namespace {

const QString& nameType() { static const QString s = QStringLiteral("type"); return s; }
const QString& nameStream() { static const QString s = QStringLiteral("stream"); return s; }
const QString& nameByte() { static const QString s = QStringLiteral("n"); return s; }
const QString& nameObject() { static const QString s = QStringLiteral("scene_object"); return s; }
const QString& nameEntity() { static const QString s = QStringLiteral("entity"); return s; }
const QString& nameParam() { static const QString s = QStringLiteral("param"); return s; }

// The decimal texts of the 256 byte values, shared by every `n` element written.
const std::array<QString, 256>& byteTexts()
{
    static const std::array<QString, 256> texts = [] {
        std::array<QString, 256> made;
        for (int i = 0; i < 256; ++i)
            made[std::size_t(i)] = QString::number(i);
        return made;
    }();
    return texts;
}

// An integer attribute that must fit 32 bits.
std::int32_t attributeInt32(const forms::XmlElement& E, const QString& name, std::int32_t defaultValue)
{
    // The range is tested before narrowing: 2147483648 throws instead of turning into -2147483648.
    const qint64 value = E.attributeInt(name, defaultValue);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw forms::ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(E.attribute(name, QString())));
    return std::int32_t(value);
}

} // namespace

void WriteStreamNode(const QByteArray& Bytes, forms::XmlElement& E)
{
    forms::XmlElement& stream = E.appendElement(nameStream());
    const std::array<QString, 256>& texts = byteTexts();
    // Plain char may be signed, so byte 0xFF could index as -1; the cast makes it 255.
    for (const char byte : Bytes)
        stream.appendElement(nameByte()).setText(texts[static_cast<unsigned char>(byte)]);
}

void ReadStreamNode(QByteArray& Bytes, const forms::XmlElement& E)
{
    const forms::XmlElement* stream = E.firstChild(nameStream());
    // Bytes keeps its former content here, which is why ReadEntityNode passes in an empty array.
    if (!stream)
        return;
    Bytes.clear();
    Bytes.reserve(qsizetype(stream->childNodes().size()));
    for (const auto& child : stream->childNodes()) {
        const forms::XmlElement* element = child->asElement();
        // Text and comments between elements are skipped, so indented XML reads the same. Element
        // names are not compared.
        if (!element)
            continue;
        // The low eight bits count: 300 gives 44, -1 gives 255.
        Bytes.append(static_cast<char>(forms::xmlTextToInt(element->text()) & 0xFF));
    }
}

void WriteEntityNode(forms::XmlElement* E, const gis::Entity* Entity)
{
    if (!E || !Entity)
        return;
    // The bytes first, so that an entity that cannot be written leaves E untouched.
    const QByteArray bytes = gis::saveEntity(*Entity);
    E->setAttribute(nameType(), Entity->kind());
    WriteStreamNode(bytes, *E);
}

std::unique_ptr<gis::Entity> ReadEntityNode(const forms::XmlElement* E)
{
    if (!E)
        return nullptr;
    QByteArray bytes;
    ReadStreamNode(bytes, *E);
    // A missing type reads as kind 0. The value is checked in 64 bits before the casts to int
    // below, as 4294967297 would otherwise narrow to 1.
    const qint64 kind = E->attributeInt(nameType(), 0);
    if (kind < 0 || kind >= gis::Kind::Count)
        throw gis::StreamError(QStringLiteral("unsupported entity kind %1").arg(kind));
    // A kind that the table does not hold fails even without bytes.
    gis::EntityRegistry::instance().create(int(kind));
    if (bytes.isEmpty())
        return nullptr;
    return gis::loadEntity(int(kind), bytes);
}

// ---- scenes

void TKvXMLSceneExporter::ExportScene(forms::XmlElement* S, TKvEzScene* Scene)
{
    if (!S || !Scene)
        return;
    // ExportObject, called from the lambda, finds its target through this member; both exits reset
    // it so that no pointer to the caller's element is kept.
    m_element = S;
    try {
        Scene->ForEach([this](TKvEzScene&, int Position, TKvEzObject*& Object, const QString& Name) {
            ExportObject(Position, *Object, Name);
        });
    } catch (...) {
        m_element = nullptr;
        throw;
    }
    m_element = nullptr;
    // Written only after all objects succeeded. When one fails, the objects before it stay on S
    // but these two attributes are not set.
    S->setAttribute(QStringLiteral("selected_index"), Scene->SelectedIndex);
    S->setAttribute(QStringLiteral("visible"), Scene->Visible);
}

void TKvXMLSceneExporter::ExportObject(int Position, const TKvEzObject& Object, const QString& Name)
{
    // The object is made whole before it joins the document: a failure adds nothing.
    auto node = std::make_unique<forms::XmlElement>(nameObject());
    // Informative only: the importer goes by document order and does not read this number.
    node->setAttribute(QStringLiteral("index"), Position);
    node->setAttribute(QStringLiteral("name"), Name);
    // A remembered name of an unbound layer is not written.
    node->setAttribute(QStringLiteral("layer"), Object.Layer ? Object.Layer->name() : QString());
    node->setAttribute(QStringLiteral("id"), Object.ID);
    // The entity element is appended even for an object without an entity. The importer passes
    // over the first child element, so without it the first parameter would be lost.
    WriteEntityNode(&node->appendElement(nameEntity()), Object.Entity.get());
    for (const forms::Variant& param : Object.Params)
        node->appendElement(nameParam()).setValue(param);
    m_element->appendChild(std::move(node));
}

void TKvXMLSceneImporter::ImportScene(const forms::XmlElement* S, TKvEzScene* Scene)
{
    if (!S || !Scene)
        return;
    m_element = S;
    try {
        // The old objects go before anything is read, so a failed import does not bring them back.
        Scene->Clear(false);
        for (const auto& child : S->childNodes()) {
            const forms::XmlElement* node = child->asElement();
            if (node && node->name() == nameObject()) {
                const QString name = node->attribute(QStringLiteral("name"), QString());
                // ImportObject returns a complete object or throws, so a half-read one never
                // enters the scene.
                Scene->AddObject(name, ImportObject(*node));
            }
        }
        Scene->SelectedIndex = attributeInt32(*S, QStringLiteral("selected_index"), -1);
        // A missing attribute makes the scene visible, although a new TKvEzScene starts with
        // Visible false.
        Scene->Visible = S->attributeBool(QStringLiteral("visible"), true);
    } catch (...) {
        m_element = nullptr;
        throw;
    }
    m_element = nullptr;
}

std::unique_ptr<TKvEzObject> TKvXMLSceneImporter::ImportObject(const forms::XmlElement& Node) const
{
    auto object = std::make_unique<TKvEzObject>();
    object->ID = attributeInt32(Node, QStringLiteral("id"), -1);
    object->LayerName = Node.attribute(QStringLiteral("layer"), QString());
    object->Entity = ReadEntityNode(Node.firstChild(nameEntity()));
    // The first child is passed over whatever its name; every later `param` is a text.
    bool first = true;
    for (const auto& child : Node.childNodes()) {
        const forms::XmlElement* element = child->asElement();
        if (!element)
            continue;
        // Only elements count as the first child; whitespace before the entity has already been
        // skipped.
        if (first) {
            first = false;
            continue;
        }
        // The original kind of a parameter is not restored: a number that was exported comes back
        // as text.
        if (element->name() == nameParam())
            object->Params.append(forms::Variant(element->text()));
    }
    return object;
}
