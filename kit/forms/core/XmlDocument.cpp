#include "kit/forms/core/XmlDocument.h"
#include "kit/forms/core/SafeFile.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/XmlSyntax.h"
#include <QFile>
#include <QRegularExpression>

namespace forms {

XmlDocument::XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlDocument XmlDocument::parse(const QByteArray& bytes)
{
    xml::DecodedText decoded = xml::decode(bytes, XmlEncoding::Cp1251);
    xml::ParsedDocument parsed = xml::parseDocument(decoded.text);
    XmlDocument doc;
    doc.m_declaration = decoded.declaration;
    doc.m_encoding = decoded.encoding;
    doc.m_doctype = parsed.doctype;
    doc.m_root = std::move(parsed.root);
    doc.m_prolog = std::move(parsed.prolog);
    doc.m_epilog = std::move(parsed.epilog);
    return doc;
}

XmlDocument XmlDocument::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read file %1: %2").arg(path, file.errorString()));
    return parse(bytes);
}

XmlElement& XmlDocument::createRoot(const QString& name)
{
    m_root = std::make_unique<XmlElement>(name);
    return *m_root;
}

void XmlDocument::setDeclaration(const QString& declaration)
{
    XmlEncoding encoding = XmlEncoding::Cp1251;
    // Accepts either quote style; \1 demands the same quote at both ends. encoding="UTF-8"
    // captures UTF-8, and without a match code page 1251 stays.
    static const QRegularExpression encodingPattern(QStringLiteral("\\sencoding\\s*=\\s*([\"'])([A-Za-z0-9._-]+)\\1"));
    const QRegularExpressionMatch m = encodingPattern.match(declaration);
    if (m.hasMatch())
        encoding = xml::encodingByName(m.captured(2));
    // Assigned last, so that an encoding name that throws leaves the old declaration and encoding
    // in place.
    m_declaration = declaration;
    m_encoding = encoding;
}

QByteArray XmlDocument::toBytes() const
{
    QString text;
    const QLatin1String lineEnd("\r\n");
    if (!m_declaration.isEmpty())
        text += m_declaration + lineEnd;
    if (!m_doctype.isEmpty())
        text += m_doctype + lineEnd;
    for (const auto& node : m_prolog)
        xml::appendIndented(text, *node, 0);
    if (m_root)
        xml::appendIndented(text, *m_root, 0);
    for (const auto& node : m_epilog)
        xml::appendIndented(text, *node, 0);
    return xml::encode(text, m_encoding);
}

void XmlDocument::save(const QString& path, bool ownerOnly) const
{
    SafeWriteOptions options;
    options.ownerOnly = ownerOnly;
    writeFileSafely(path, toBytes(), options);
}

} // namespace forms
