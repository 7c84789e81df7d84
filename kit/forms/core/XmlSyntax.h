#pragma once
// Reading and writing XML text for the settings document and the fragments (shared by both).
#include "kit/forms/core/XmlNode.h"
#include <QByteArray>
#include <QString>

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

// Serialisation. Only " & < > are escaped; characters XML cannot carry (controls other than
// tab, line feed and carriage return) throw ConvertError.
void appendEscaped(QString& out, const QString& text);
// One node with no whitespace added anywhere.
void appendCompact(QString& out, const XmlNode& node);
// One node on its own lines (CR LF), children indented by one blank per level; an element
// holding text keeps its content on one line exactly as it is.
void appendIndented(QString& out, const XmlNode& node, int depth);

QByteArray encode(const QString& text, Encoding encoding);

} // namespace forms::xml
