#pragma once
// A small XML node tree: elements with ordered attributes and ordered children
// (elements, text, CDATA, comments, processing instructions).
#include "kit/forms/core/Variant.h"
#include <QList>
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace forms {

class XmlElement;
namespace xml {
class NodeAccess;
}

// Encodings the XML layer reads and writes.
enum class XmlEncoding { Cp1251, Utf8 };

class XmlNode {
public:
    enum class Kind { Element, Text, CData, Comment, ProcessingInstruction };

    // A text, CDATA or comment node with its text, or a processing instruction.
    XmlNode(Kind kind, const QString& data, const QString& target = QString());
    virtual ~XmlNode();
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    Kind kind() const { return m_kind; }
    bool isElement() const { return m_kind == Kind::Element; }
    // Text, CDATA and comment text; the data of a processing instruction.
    const QString& data() const { return m_data; }
    void setData(const QString& data) { m_data = data; }
    // Target of a processing instruction.
    const QString& target() const;

    XmlElement* parent() const { return m_parent; }
    XmlElement* asElement();
    const XmlElement* asElement() const;

    virtual std::unique_ptr<XmlNode> clone() const;

    // Nodes are carved from blocks shared by nodes made one after another (a tree read or
    // built in one go), each block freed with its last node.
    static void* operator new(std::size_t size);
    static void operator delete(void* node, std::size_t size);

private:
    friend class XmlElement;
    friend class xml::NodeAccess;
    Kind m_kind;
    QString m_data;
    std::unique_ptr<QString> m_target; // processing instructions only (none: a null text)
    XmlElement* m_parent = nullptr;
};

struct XmlAttribute {
    QString name;
    QString value;
    friend bool operator==(const XmlAttribute&, const XmlAttribute&) = default;
};

class XmlElement : public XmlNode {
public:
    explicit XmlElement(const QString& name);
    ~XmlElement() override;

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    // Attributes, in the order they were first set.
    const QList<XmlAttribute>& attributes() const { return m_attributes; }
    bool hasAttribute(const QString& name) const;
    std::optional<QString> attribute(const QString& name) const;
    QString attribute(const QString& name, const QString& defaultValue) const;
    // Typed reads: the default when the attribute is missing; ConvertError when its text is
    // no value of the kind (integers decimal or "$" hexadecimal, numbers with ".", Booleans as
    // "1"/"0", "True"/"False" in any case or any number).
    qint64 attributeInt(const QString& name, qint64 defaultValue) const;
    double attributeFloat(const QString& name, double defaultValue) const;
    bool attributeBool(const QString& name, bool defaultValue) const;
    // Sets the value's text form (xmlValueText; Unassigned gives an empty text); an attribute
    // that exists keeps its place, a new one goes last.
    void setAttribute(const QString& name, const Variant& value);
    void removeAttribute(const QString& name);

    // Children.
    const std::vector<std::unique_ptr<XmlNode>>& childNodes() const { return m_children; }
    QList<XmlElement*> childElements() const;
    QList<XmlElement*> childElements(const QString& name) const;
    bool hasChildElements() const;
    XmlElement* firstChildElement() const;
    // First child element with this element name.
    XmlElement* firstChild(const QString& name) const;
    // First child element with this element name whose attribute `name` equals nameAttribute
    // exactly (letter case included); an element without the attribute never matches.
    XmlElement* findNamedChild(const QString& elementName, const QString& nameAttribute) const;
    // The same, appending <elementName name="nameAttribute"/> when there is none.
    XmlElement& findOrAppendNamedChild(const QString& elementName, const QString& nameAttribute);

    XmlElement& appendElement(const QString& name);
    XmlNode& appendChild(std::unique_ptr<XmlNode> node);
    XmlNode& insertChild(qsizetype index, std::unique_ptr<XmlNode> node);
    // Detaches a child; nullptr when node is no child of this element.
    std::unique_ptr<XmlNode> takeChild(const XmlNode* node);
    void removeChild(const XmlNode* node) { takeChild(node); }
    void clearChildren();

    // Direct text and CDATA children joined.
    QString text() const;
    // Replaces every child by one text node (none for an empty text).
    void setText(const QString& text);
    // Content from a value: Unassigned leaves the element empty, anything else its text form.
    void setValue(const Variant& value);
    // Typed reads of text(), with the rules of the attribute reads; ConvertError on bad text.
    qint64 textInt() const;
    double textFloat() const;
    bool textBool() const;

    std::unique_ptr<XmlNode> clone() const override;
    std::unique_ptr<XmlElement> cloneElement() const;

private:
    friend class xml::NodeAccess;
    QString m_name;
    QList<XmlAttribute> m_attributes;
    std::vector<std::unique_ptr<XmlNode>> m_children;
};

// Text form of a value in XML: integers decimal, Booleans "1"/"0", numbers in the shortest
// general form with "." (up to 15 digits, "1.5E20"), texts unchanged, Null "{{null}}", dates
// and times "yyyy-mm-ddThh-nn-ss"; Unassigned has none.
std::optional<QString> xmlValueText(const Variant& value);

// Reads of value texts (ConvertError on bad text).
qint64 xmlTextToInt(const QString& text);
double xmlTextToFloat(const QString& text);
bool xmlTextToBool(const QString& text);

} // namespace forms
