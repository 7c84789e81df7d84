/*
 * Writes elements through one compact writer, whose finish yields the bytes once the last node has
 * been appended, and reads them back by decoding to text and parsing that.
 */
#include "kit/forms/core/XmlFragment.h"
#include "kit/forms/core/XmlSyntax.h"

namespace forms {

QByteArray writeXmlFragment(const XmlElement& container)
{
    xml::Cp1251Writer writer;
    for (const auto& child : container.childNodes())
        writer.appendCompact(*child);
    return writer.finish();
}

QByteArray writeXmlElement(const XmlElement& element)
{
    xml::Cp1251Writer writer;
    writer.appendCompact(element);
    return writer.finish();
}

std::unique_ptr<XmlElement> readXmlFragment(const QByteArray& bytes)
{
    return xml::parseFragment(xml::decode(bytes, XmlEncoding::Cp1251).text);
}

} // namespace forms
