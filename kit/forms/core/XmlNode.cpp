/*
 * Holds the XML tree: allocates its nodes, links them, and converts between typed values and their
 * text. A parent owns its children through unique_ptr, and each child points back through
 * m_parent, which the insert methods set and takeChild clears. Attributes and text are kept as
 * strings; xmlValueText makes them from a Variant, and the xmlTextTo functions read them back. In
 * ordinary builds nodes share per-thread blocks of memory, so deleting one node usually frees
 * nothing by itself.
 */
#include "kit/forms/core/XmlNode.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Numbers.h"
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KV_XML_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_XML_PLAIN_HEAP 1
#endif
#endif

namespace forms {

#ifdef KV_XML_PLAIN_HEAP
// Checked builds give every node its own heap block, so that the checker sees each one.
void* XmlNode::operator new(std::size_t size) { return ::operator new(size); }
void XmlNode::operator delete(void* node, std::size_t) { ::operator delete(node); }
#else
namespace {

// Nodes live in blocks. A block counts its live nodes, plus a large bias while a thread still
// carves from it, and goes back to the heap when the count drops to zero. Each node is
// preceded by the address of its block, placed so that the node itself is 16-byte aligned.
constexpr std::size_t kBlockBytes = 16384;
constexpr std::size_t kNodeAlign = 16;
// Far above the 1023 slots of 16 bytes that could fit in a block, so deletes cannot bring the
// count to zero while the thread still carves.
constexpr std::size_t kBlockBias = std::size_t(1) << 40;

struct NodeBlock {
    std::atomic<std::size_t> holders;
};

struct NodeHeader {
    NodeBlock* block;
};

static_assert(sizeof(NodeBlock) == 8 && sizeof(NodeHeader) == 8, "a block's first header sits right after its count");
constexpr std::size_t kFirstSlot = sizeof(NodeBlock);
// Larger nodes get a block of their own.
constexpr std::size_t kLargestSlot = (kBlockBytes - kFirstSlot) / 8;

// Rounds header plus node up to a multiple of 16: size 40 gives 48, size 41 gives 64. The first
// header sits at offset 8, so with 48-byte slots the nodes start at 16, 64, 112.
std::size_t slotBytes(std::size_t size) { return (sizeof(NodeHeader) + size + kNodeAlign - 1) / kNodeAlign * kNodeAlign; }

NodeBlock* newBlock(std::size_t bytes, std::size_t holders)
{
    void* memory = std::malloc(bytes); // aligned to 16
    if (!memory)
        throw std::bad_alloc();
    return new (memory) NodeBlock{{holders}};
}

void releaseBlock(NodeBlock* block, std::size_t count)
{
    // fetch_sub returns the count before the subtraction, so equality means no holder is left and
    // this caller frees the block. The acquire-release order makes other threads' earlier writes
    // to their nodes visible before the memory goes.
    if (block->holders.fetch_sub(count, std::memory_order_acq_rel) == count) {
        block->~NodeBlock();
        std::free(block);
    }
}

void* placeNode(NodeBlock* block, std::size_t offset)
{
    auto* header = reinterpret_cast<NodeHeader*>(reinterpret_cast<char*>(block) + offset);
    header->block = block;
    return header + 1;
}

// The block a thread carves its nodes from. When the thread ends, the block lives on while its
// nodes do, and nodes made later (by destructors running after this one) get blocks of their
// own.
class NodeCarver {
public:
    NodeCarver() = default;
    NodeCarver(const NodeCarver&) = delete;
    NodeCarver& operator=(const NodeCarver&) = delete;
    ~NodeCarver()
    {
        hand();
        m_retired = true;
    }

    void* carve(std::size_t size)
    {
        const std::size_t bytes = slotBytes(size);
        // Such a block starts with a count of 1 and no bias, so it is freed together with its
        // single node.
        if (m_retired || bytes > kLargestSlot)
            return placeNode(newBlock(kFirstSlot + bytes, 1), kFirstSlot);
        if (!m_block || m_used + bytes > kBlockBytes) {
            // Made before the old block is handed over: if the allocation throws, the carver still
            // has its current block and counts.
            NodeBlock* fresh = newBlock(kBlockBytes, kBlockBias);
            hand();
            m_block = fresh;
            m_used = kFirstSlot;
            m_carved = 0;
        }
        void* node = placeNode(m_block, m_used);
        m_used += bytes;
        ++m_carved;
        return node;
    }

private:
    // Drops the bias, keeping the count of the nodes carved.
    void hand()
    {
        // Nodes deleted during carving have already lowered the count. With 3 carved and 1 deleted
        // it stands at bias - 1; taking off bias - 3 leaves 2, the live nodes. If all are gone,
        // the block is freed here.
        if (m_block)
            releaseBlock(m_block, kBlockBias - m_carved);
        m_block = nullptr;
    }

    NodeBlock* m_block = nullptr;
    std::size_t m_used = 0;
    std::size_t m_carved = 0;
    bool m_retired = false;
};

thread_local NodeCarver t_carver;

} // namespace

void* XmlNode::operator new(std::size_t size) { return t_carver.carve(size); }

// Finds the block through the header just before the node, so a node may be deleted on another
// thread than the one that made it.
void XmlNode::operator delete(void* node, std::size_t)
{
    if (node)
        releaseBlock((static_cast<NodeHeader*>(node) - 1)->block, 1);
}
#endif

XmlNode::XmlNode(Kind kind, const QString& data, const QString& target)
    : m_kind(kind), m_data(data), m_target(target.isNull() ? nullptr : std::make_unique<QString>(target))
{
}

const QString& XmlNode::target() const
{
    static const QString none;
    return m_target ? *m_target : none;
}

XmlNode::~XmlNode() = default;

XmlElement* XmlNode::asElement() { return isElement() ? static_cast<XmlElement*>(this) : nullptr; }

const XmlElement* XmlNode::asElement() const { return isElement() ? static_cast<const XmlElement*>(this) : nullptr; }

std::unique_ptr<XmlNode> XmlNode::clone() const { return std::make_unique<XmlNode>(m_kind, m_data, target()); }

XmlElement::XmlElement(const QString& name) : XmlNode(Kind::Element, QString()), m_name(name) {}

XmlElement::~XmlElement() = default;

bool XmlElement::hasAttribute(const QString& name) const { return attribute(name).has_value(); }

// A present but empty attribute gives an empty string, a missing one nullopt; the lookups with a
// default rely on that difference.
std::optional<QString> XmlElement::attribute(const QString& name) const
{
    for (const XmlAttribute& a : m_attributes)
        if (a.name == name)
            return a.value;
    return std::nullopt;
}

QString XmlElement::attribute(const QString& name, const QString& defaultValue) const
{
    return attribute(name).value_or(defaultValue);
}

// The default stands in only for a missing attribute. One that is present goes through the
// conversion even when it is empty or malformed.
qint64 XmlElement::attributeInt(const QString& name, qint64 defaultValue) const
{
    const auto text = attribute(name);
    return text ? xmlTextToInt(*text) : defaultValue;
}

double XmlElement::attributeFloat(const QString& name, double defaultValue) const
{
    const auto text = attribute(name);
    return text ? xmlTextToFloat(*text) : defaultValue;
}

bool XmlElement::attributeBool(const QString& name, bool defaultValue) const
{
    const auto text = attribute(name);
    return text ? xmlTextToBool(*text) : defaultValue;
}

void XmlElement::setAttribute(const QString& name, const Variant& value)
{
    // Unassigned has no text and is stored as an empty attribute, not left out; Null is stored as
    // {{null}}.
    const QString text = xmlValueText(value).value_or(QString());
    for (XmlAttribute& a : m_attributes)
        if (a.name == name) {
            // Replaced in place, so that the attribute keeps its position in the written order.
            a.value = text;
            return;
        }
    m_attributes.append({name, text});
}

void XmlElement::removeAttribute(const QString& name)
{
    m_attributes.removeIf([&](const XmlAttribute& a) { return a.name == name; });
}

QList<XmlElement*> XmlElement::childElements() const
{
    QList<XmlElement*> out;
    for (const auto& child : m_children)
        if (child->isElement())
            out.append(static_cast<XmlElement*>(child.get()));
    return out;
}

QList<XmlElement*> XmlElement::childElements(const QString& name) const
{
    QList<XmlElement*> out;
    for (const auto& child : m_children)
        if (child->isElement() && static_cast<XmlElement*>(child.get())->name() == name)
            out.append(static_cast<XmlElement*>(child.get()));
    return out;
}

bool XmlElement::hasChildElements() const
{
    return std::any_of(m_children.begin(), m_children.end(), [](const auto& c) { return c->isElement(); });
}

XmlElement* XmlElement::firstChildElement() const
{
    for (const auto& child : m_children)
        if (child->isElement())
            return static_cast<XmlElement*>(child.get());
    return nullptr;
}

XmlElement* XmlElement::firstChild(const QString& name) const
{
    for (const auto& child : m_children)
        if (child->isElement() && static_cast<XmlElement*>(child.get())->name() == name)
            return static_cast<XmlElement*>(child.get());
    return nullptr;
}

// nameAttribute is the value wanted in the attribute called "name". The first direct child that
// fits wins; one without that attribute does not match, even when the wanted value is empty.
XmlElement* XmlElement::findNamedChild(const QString& elementName, const QString& nameAttribute) const
{
    for (const auto& child : m_children) {
        if (!child->isElement())
            continue;
        auto* e = static_cast<XmlElement*>(child.get());
        if (e->name() != elementName)
            continue;
        const auto name = e->attribute(QStringLiteral("name"));
        if (name && *name == nameAttribute)
            return e;
    }
    return nullptr;
}

XmlElement& XmlElement::findOrAppendNamedChild(const QString& elementName, const QString& nameAttribute)
{
    if (XmlElement* found = findNamedChild(elementName, nameAttribute))
        return *found;
    XmlElement& e = appendElement(elementName);
    e.setAttribute(QStringLiteral("name"), nameAttribute);
    return e;
}

XmlElement& XmlElement::appendElement(const QString& name)
{
    return static_cast<XmlElement&>(appendChild(std::make_unique<XmlElement>(name)));
}

namespace {

// A node with a parent is already owned by that parent's list, and a second owner would delete it
// twice. To move a node, take it out with takeChild first.
void checkInsertable(const std::unique_ptr<XmlNode>& node)
{
    if (!node)
        throw Error(QStringLiteral("XML: no node to insert"));
    if (node->parent())
        throw Error(QStringLiteral("XML: the node already has a parent"));
}

} // namespace

// The returned reference stays valid while the list grows, because the vector moves the owning
// pointers and not the nodes.
XmlNode& XmlElement::appendChild(std::unique_ptr<XmlNode> node)
{
    checkInsertable(node);
    node->m_parent = this;
    return *m_children.emplace_back(std::move(node));
}

XmlNode& XmlElement::insertChild(qsizetype index, std::unique_ptr<XmlNode> node)
{
    checkInsertable(node);
    // With three children, index -1 inserts at the front and 99 appends.
    index = std::clamp<qsizetype>(index, 0, qsizetype(m_children.size()));
    node->m_parent = this;
    XmlNode& ref = *node;
    m_children.insert(m_children.begin() + index, std::move(node));
    return ref;
}

// Compares addresses among the direct children only and gives null when node is not one of them.
// The caller becomes the owner, and the cleared parent lets the node be inserted again.
std::unique_ptr<XmlNode> XmlElement::takeChild(const XmlNode* node)
{
    const auto it = std::find_if(m_children.begin(), m_children.end(), [&](const auto& c) { return c.get() == node; });
    if (it == m_children.end())
        return nullptr;
    std::unique_ptr<XmlNode> taken = std::move(*it);
    m_children.erase(it);
    taken->m_parent = nullptr;
    return taken;
}

void XmlElement::clearChildren() { m_children.clear(); }

// Joins only the direct Text and CData children: Text "a", a comment and CData "b" give "ab". Text
// inside child elements is left out.
QString XmlElement::text() const
{
    const auto holdsText = [](const XmlNode& node) { return node.kind() == Kind::Text || node.kind() == Kind::CData; };
    if (m_children.size() == 1 && holdsText(*m_children.front()))
        return m_children.front()->data(); // what joining would give, shared
    QString out;
    for (const auto& child : m_children)
        if (holdsText(*child))
            out += child->data();
    return out;
}

void XmlElement::setText(const QString& text)
{
    m_children.clear();
    // An empty text adds no node, so the element stays without content.
    if (!text.isEmpty())
        appendChild(std::make_unique<XmlNode>(Kind::Text, text));
}

void XmlElement::setValue(const Variant& value) { setText(xmlValueText(value).value_or(QString())); }

qint64 XmlElement::textInt() const { return xmlTextToInt(text()); }
double XmlElement::textFloat() const { return xmlTextToFloat(text()); }
bool XmlElement::textBool() const { return xmlTextToBool(text()); }

std::unique_ptr<XmlNode> XmlElement::clone() const { return cloneElement(); }

std::unique_ptr<XmlElement> XmlElement::cloneElement() const
{
    auto copy = std::make_unique<XmlElement>(m_name);
    copy->m_attributes = m_attributes;
    for (const auto& child : m_children)
        copy->appendChild(child->clone());
    return copy;
}

// Unassigned alone gives nullopt, which setAttribute and setValue turn into an empty text. Dates
// carry hyphens in the time as well: 5 March 2024, 14:07:09 becomes 2024-03-05T14-07-09. Booleans
// become 1 or 0, which xmlTextToBool reads as numbers.
std::optional<QString> xmlValueText(const Variant& value)
{
    switch (value.type()) {
    case VarType::Unassigned: return std::nullopt;
    case VarType::Null: return QStringLiteral("{{null}}");
    case VarType::Boolean: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case VarType::Integer:
    case VarType::Int64: return QString::number(value.toInt64());
    case VarType::Float:
    case VarType::Currency: return floatToStrInvariant(value.toDouble());
    case VarType::Date:
    case VarType::DateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"));
    case VarType::Char:
    case VarType::String:
    case VarType::Bytes: return value.toString();
    }
    return std::nullopt;
}

qint64 xmlTextToInt(const QString& text) { return strToInt64(text); }

double xmlTextToFloat(const QString& text) { return strToFloatInvariant(text); }

// Tries a number first, so "0" is false and "-1" or "0.5" is true. Only then are the words True
// and False compared, in any letter case; other texts throw.
bool xmlTextToBool(const QString& text)
{
    double number = 0;
    if (tryStrToFloatInvariant(text, number))
        return number != 0;
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    throw ConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

} // namespace forms
