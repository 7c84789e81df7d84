#include "tools/settings-generator/uKvXMLGenClasses.h"

#include "tools/settings-generator/uKvXMLGenCp1251.h"
#include "tools/settings-generator/uKvXMLGenErrors.h"
#include "kit/forms/core/SafeFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// XML 1.0 allows no control character below the blank other than tab, LF and CR, and a value
// holding one of those three would not read back as written: all are refused.
void checkXmlCharacters(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20) {
            // The code is padded to four hex digits: 0x1F is shown as U+001F.
            throw EEncodingError(QStringLiteral("the control character U+%1 cannot be written into the settings file")
                                     .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')));
        }
    }
}

QString escapeText(const QString& text)
{
    checkXmlCharacters(text);
    QString escaped = text;
    // Replaced first, because the later replacements bring in ampersands of their own, which would
    // otherwise be escaped a second time.
    escaped.replace(u'&', QLatin1String("&amp;"));
    escaped.replace(u'<', QLatin1String("&lt;"));
    escaped.replace(u'>', QLatin1String("&gt;"));
    return escaped;
}

QString escapeAttribute(const QString& text)
{
    QString escaped = escapeText(text);
    escaped.replace(u'"', QLatin1String("&quot;"));
    return escaped;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

EFCreateError cannotCreate(const QString& fileName, int error)
{
    return EFCreateError(QStringLiteral("cannot create file \"%1\": %2").arg(fileName, systemReason(error)));
}

EFCreateError cannotWrite(const QString& fileName, int error)
{
    return EFCreateError(QStringLiteral("cannot write file \"%1\": %2").arg(fileName, systemReason(error)));
}

} // namespace

TXMLSection::TXMLSection(QString name) : m_name(std::move(name)) {}

void TXMLSection::AddKey(const QString& name, const QString& value)
{
    m_keys.append(name + u'=' + value);
}

TXMLSection& TXMLWriter::AddSection(const QString& name)
{
    // Sections are held by pointer, so the returned reference stays valid when the vector grows.
    m_sections.push_back(std::make_unique<TXMLSection>(name));
    return *m_sections.back();
}

void TXMLWriter::AddKey(const QString& name, const QString& value)
{
    if (m_sections.empty())
        throw EListError(QStringLiteral("list index out of bounds (-1): no section to add the key %1 to").arg(name));
    m_sections.back()->AddKey(name, value);
}

QString TXMLWriter::Text() const
{
    QString text;
    text += QStringLiteral("<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>") + kLineEnd;
    text += QStringLiteral("<kv-settings>") + kLineEnd;
    for (const auto& section : m_sections) {
        text += QStringLiteral("<section name=\"") + escapeAttribute(section->Name()) + QStringLiteral("\">") + kLineEnd;
        for (const QString& line : section->Keys()) {
            // Splits at the first equals sign, so a value may contain more of them but a key name
            // may not: A=b=c gives the name A and the value b=c.
            const qsizetype separator = line.indexOf(u'=');
            const QString name = line.left(separator);
            const QString value = separator < 0 ? QString() : line.mid(separator + 1);
            text += QStringLiteral("<key name=\"") + escapeAttribute(name) + QStringLiteral("\">") +
                escapeText(value) + QStringLiteral("</key>") + kLineEnd;
        }
        text += QStringLiteral("</section>") + kLineEnd;
    }
    text += QStringLiteral("</kv-settings>") + kLineEnd;
    return text;
}

void TXMLWriter::SaveToFile(const QString& fileName) const
{
    const QByteArray bytes = XMLGenToCp1251(Text());

    forms::SafeWriteOptions options;
    options.ownerOnly = true;
    try {
        forms::writeFileSafely(fileName, bytes, options);
    } catch (const forms::FileWriteError& error) {
        if (error.stage() == forms::FileWriteError::Stage::Create)
            throw cannotCreate(fileName, error.systemError());
        throw cannotWrite(fileName, error.systemError());
    }
}
