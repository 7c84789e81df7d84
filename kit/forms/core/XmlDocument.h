#pragma once
// An XML document read from and saved to a file: one root element, with every element, text,
// comment and attribute kept as read. Saved with the declaration it was read with, in the
// encoding that declaration names, CR LF line ends and one blank of indentation per level.
#include "kit/forms/core/XmlNode.h"
#include <QByteArray>

namespace forms {

class XmlDocument {
public:
    XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    ~XmlDocument();

    // Text without a declaration (or without encoding in it) is read as code page 1251.
    // Throws XmlError.
    static XmlDocument parse(const QByteArray& bytes);
    // Throws Error when the file cannot be read, XmlError when it is no XML.
    static XmlDocument load(const QString& path);

    XmlElement* root() const { return m_root.get(); }
    // A new empty root in place of the old one.
    XmlElement& createRoot(const QString& name);

    // The declaration as written ("<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>"); empty
    // for none. Setting one also sets the encoding it names (XmlError for an unknown one).
    const QString& declaration() const { return m_declaration; }
    void setDeclaration(const QString& declaration);
    XmlEncoding encoding() const { return m_encoding; }

    // Comments and processing instructions before and after the root.
    const std::vector<std::unique_ptr<XmlNode>>& prolog() const { return m_prolog; }
    const std::vector<std::unique_ptr<XmlNode>>& epilog() const { return m_epilog; }

    // The saved form; ConvertError when a text cannot be written in the encoding.
    QByteArray toBytes() const;
    // Replaces the file as a whole or leaves it as it was: the text is made first (a text that
    // cannot be written throws ConvertError and the file stays untouched), then written to a
    // new file that takes the old one's place. ownerOnly gives the file mode 0600.
    // Throws Error when the file cannot be written.
    void save(const QString& path, bool ownerOnly = false) const;

private:
    std::unique_ptr<XmlElement> m_root;
    QString m_declaration;
    QString m_doctype;
    XmlEncoding m_encoding = XmlEncoding::Cp1251;
    std::vector<std::unique_ptr<XmlNode>> m_prolog;
    std::vector<std::unique_ptr<XmlNode>> m_epilog;
};

} // namespace forms
