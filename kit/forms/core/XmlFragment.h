#pragma once
// XML fragments: a sequence of top-level elements with no declaration and no whitespace,
// written byte for byte the same way every time, and read back tolerantly.
#include "kit/forms/core/XmlNode.h"
#include <QByteArray>

namespace forms {

// The children of container, one after another: no declaration, no whitespace anywhere,
// attributes ` name="value"` in the order they were set, an element without content as an
// empty-element tag, only " & < > escaped, code page 1251 without byte-order mark. The
// container's own name and attributes are not written. A text that code page 1251 cannot hold
// (or a control character XML cannot carry) throws ConvertError and nothing is returned.
QByteArray writeXmlFragment(const XmlElement& container);
// One element in the same form.
QByteArray writeXmlElement(const XmlElement& element);

// Any number of top-level elements, with an optional declaration and whitespace between
// them; code page 1251 unless the declaration names another encoding. Returns a container
// with an empty name holding the top-level nodes. Throws XmlError.
std::unique_ptr<XmlElement> readXmlFragment(const QByteArray& bytes);

} // namespace forms
