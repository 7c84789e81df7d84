#pragma once
// Reading and writing XML text for the settings document and the fragments (shared by both).
#include "kit/forms/core/XmlNode.h"
#include <QByteArray>
#include <QString>
#include <cstring>

namespace forms::xml {

using Encoding = XmlEncoding;

// The text of a file and what its declaration said.
struct DecodedText {
    QString text;        // declaration replaced by blanks
    QString declaration; // the declaration as written ("<?xml ... ?>"), empty when none
    Encoding encoding = Encoding::Cp1251;
};

// The encoding an XML declaration names; XmlError for one the layer does not know.
Encoding encodingByName(const QString& name);

// Decodes bytes in their declared encoding (code page 1251, UTF-8), or in fallback when the
// declaration names none; a UTF-8 byte-order mark means UTF-8. Throws XmlError.
DecodedText decode(const QByteArray& bytes, Encoding fallback);

// Deepest element nesting a reader accepts.
constexpr int kMaxDepth = 256;

// Parses well-formed XML text (one root, or any content when wrapped) into container: the
// top-level nodes become its children. Whitespace-only text is dropped where it stands beside
// elements. Line breaks and tabs inside texts and attribute values come back exactly as
// written. Throws XmlError with the line and column.
struct ParsedDocument {
    std::vector<std::unique_ptr<XmlNode>> prolog; // comments and processing instructions
    QString doctype;                              // "<!DOCTYPE ...>" as written, empty when none
    std::unique_ptr<XmlElement> root;
    std::vector<std::unique_ptr<XmlNode>> epilog;
};
ParsedDocument parseDocument(const QString& text);
// Any sequence of top-level nodes (several elements, text, comments); returns a container
// element with an empty name holding them.
std::unique_ptr<XmlElement> parseFragment(const QString& text);
// The full reader alone. The two calls above give plain text (see XmlScanner.h) to a quicker
// scanner and fall back on these for the rest; both ways give the same trees.
ParsedDocument parseDocumentFully(const QString& text);
std::unique_ptr<XmlElement> parseFragmentFully(const QString& text);

// Tree building for the readers: the nodes a reader makes are fresh, so they go in without
// the checks of the public calls.
class NodeAccess {
public:
    static void appendChild(XmlElement& parent, std::unique_ptr<XmlNode> node)
    {
        node->m_parent = &parent;
        parent.m_children.push_back(std::move(node));
    }
    static void appendAttribute(XmlElement& element, const QString& name, const QString& value)
    {
        element.m_attributes.append({name, value});
    }
    // Whitespace between elements is layout, not content: an element holding elements loses
    // its whitespace-only texts.
    static void dropIgnorableWhitespace(XmlElement& element);
};

// Serialisation. Only " & < > are escaped; characters XML cannot carry (controls other than
// tab, line feed and carriage return) throw ConvertError.
void appendEscaped(QString& out, const QString& text);
// One node with no whitespace added anywhere.
void appendCompact(QString& out, const XmlNode& node);
// One node on its own lines (CR LF), children indented by one blank per level; an element
// holding text keeps its content on one line exactly as it is.
void appendIndented(QString& out, const XmlNode& node, int depth);

QByteArray encode(const QString& text, Encoding encoding);

// appendCompact straight into code page 1251, with the same checks: a character XML cannot
// carry throws as soon as it is met, and one the code page lacks throws toCp1251's error
// (for the first such character) from finish().
class Cp1251Writer {
public:
    void appendCompact(const XmlNode& node);
    QByteArray finish();

    // The pieces of the output.
    void appendMarkup(QLatin1String markup)
    {
        std::memcpy(reserve(markup.size()), markup.data(), std::size_t(markup.size()));
        m_size += markup.size();
    }
    void appendName(const QString& name) { appendEncoded(name, false, false); }
    void appendChecked(const QString& text) { appendEncoded(text, true, false); }
    void appendEscaped(const QString& text) { appendEncoded(text, true, true); }

private:
    void appendEncoded(const QString& text, bool checked, bool escaped);
    char* reserve(qsizetype bytes)
    {
        if (m_capacity - m_size < bytes)
            grow(bytes);
        return m_data + m_size;
    }
    void grow(qsizetype bytes);

    QByteArray m_bytes;
    char* m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
    char16_t m_unencodable = 0;
    bool m_hasUnencodable = false;
};

} // namespace forms::xml
