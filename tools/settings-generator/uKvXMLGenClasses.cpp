/*
 * Collects settings as sections of key lines and writes them as an XML file in code page 1251.
 * AddSection opens a section and AddKey fills the one opened last; Text() then builds the escaped
 * XML without changing them, and SaveToFile converts that text and replaces the target through a
 * TemporaryFile. Characters that cannot be written are refused before the disk is touched, and
 * failures on disk are thrown as EFCreateError with the system's reason.
 */
#include "tools/settings-generator/uKvXMLGenClasses.h"

#include "tools/settings-generator/uKvXMLGenCp1251.h"
#include "tools/settings-generator/uKvXMLGenErrors.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A temporary file beside the target, removed unless it has been renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const QString& target)
        : m_path(QFile::encodeName(target) + QByteArrayLiteral(".XXXXXX"))
    {
        // mkstemp overwrites the six X in m_path with the name it chose. If it fails, the
        // constructor throws, the destructor does not run and there is no file to remove.
        m_fd = ::mkstemp(m_path.data());
        if (m_fd < 0)
            throw cannotCreate(target, errno);
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_placed)
            ::unlink(m_path.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return m_fd; }
    const char* path() const { return m_path.constData(); }

    // Closes the file; returns the errno of a failure, or 0.
    int close()
    {
        // Gives up the descriptor before closing it, so that the destructor does not close the
        // same number again when this close fails.
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }
    void placed() { m_placed = true; }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_placed = false;
};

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

    TemporaryFile file(fileName);
    // Done before the first byte is written, so the content is owner-only from the start. The
    // rename keeps these permissions, whatever a replaced file had.
    if (::fchmod(file.fd(), S_IRUSR | S_IWUSR) != 0)
        throw cannotCreate(fileName, errno);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A call may take fewer bytes than asked: after 3000 of 5000 the loop goes on with the
        // remaining 2000. A call interrupted by a signal is repeated.
        const ssize_t written = ::write(file.fd(), data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw cannotWrite(fileName, errno);
        }
        data += written;
        left -= written;
    }
    // Sync and close come before the rename, so an error that shows up only then still leaves the
    // old file in place.
    if (::fsync(file.fd()) != 0)
        throw cannotWrite(fileName, errno);
    if (const int error = file.close())
        throw cannotWrite(fileName, error);
    if (::rename(file.path(), QFile::encodeName(fileName).constData()) != 0)
        throw cannotCreate(fileName, errno);
    // Until this point any exception lets the destructor delete the temporary file.
    file.placed();
}
