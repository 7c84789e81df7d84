#pragma once
// A quick reader for plain XML, the kind this program writes: elements, attributes, texts,
// the predefined entities and character references, names of ASCII letters, digits, '_', '-'
// and '.'. Anything else (comments, processing instructions, CDATA, document types, other
// names or characters, and every error) it leaves to the full reader, which gives the same
// tree or the error with its place.
#include "kit/forms/core/XmlSyntax.h"
#include <QStringView>
#include <optional>

namespace forms::xml {

// A document of one root element with only whitespace around it; nullopt to leave it.
std::optional<ParsedDocument> scanDocument(QStringView text);

// The top-level nodes of a fragment in a container with an empty name; nullptr to leave it.
std::unique_ptr<XmlElement> scanFragment(QStringView text);

} // namespace forms::xml
