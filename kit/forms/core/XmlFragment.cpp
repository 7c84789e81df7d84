#include "kit/forms/core/XmlFragment.h"
#include "kit/forms/core/XmlSyntax.h"

namespace forms {

QByteArray writeXmlFragment(const XmlElement& container)
{
    QString text;
    for (const auto& child : container.childNodes())
        xml::appendCompact(text, *child);
    return xml::encode(text, XmlEncoding::Cp1251);
}

QByteArray writeXmlElement(const XmlElement& element)
{
    QString text;
    xml::appendCompact(text, element);
    return xml::encode(text, XmlEncoding::Cp1251);
}

std::unique_ptr<XmlElement> readXmlFragment(const QByteArray& bytes)
{
    return xml::parseFragment(xml::decode(bytes, XmlEncoding::Cp1251).text);
}

} // namespace forms
