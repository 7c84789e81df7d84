/*
 * Turns bytes into text, text into a node tree, and trees back into text or code page 1251 bytes.
 * decode() settles the encoding and blanks out the declaration. The parse functions try the
 * scanner first and fall back to Builder, which drives QXmlStreamReader over text prepared by
 * protectLineBreaks(). Writing goes through one template, writeCompact(), fed either by a
 * TextWriter on a QString or by Cp1251Writer, which encodes as it goes and gives up its bytes in
 * finish(). Malformed input raises XmlError; characters that XML can't hold raise ConvertError on
 * writing.
 */
#include "kit/forms/core/XmlSyntax.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/XmlScanner.h"
#include <QRegularExpression>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace forms::xml {
namespace {

bool isXmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// True for an empty text as well, so an empty text node beside elements counts as ignorable.
bool isWhitespaceOnly(const QString& text) { return std::all_of(text.begin(), text.end(), isXmlSpace); }

} // namespace

Encoding encodingByName(const QString& name)
{
    // Letter case doesn't matter for the match; the error quotes the name as it was given.
    const QString n = name.toLower();
    if (n == QLatin1String("windows-1251") || n == QLatin1String("cp1251") || n == QLatin1String("win1251")
        || n == QLatin1String("cp-1251") || n == QLatin1String("x-cp1251"))
        return Encoding::Cp1251;
    if (n == QLatin1String("utf-8") || n == QLatin1String("utf8"))
        return Encoding::Utf8;
    throw XmlError(QStringLiteral("XML: unsupported encoding '%1'").arg(name));
}

namespace {

// XML parsers turn line breaks in texts into LF and tabs and line breaks in attribute values
// into blanks. Writing them as character references before parsing keeps them as written.
// Only element content and attribute values are touched; markup is copied as it is.
QString protectLineBreaks(const QString& s, int depth)
{
    // depth counts the elements open around s: 0 for a document, 1 for a fragment about to be
    // wrapped. A CR becomes a reference only inside an element, since a reference beside the root
    // is malformed. LF in a text needs no guard, so CR LF between "a" and "b" turns into "a&#13;",
    // LF, "b".
    QString out;
    out.reserve(s.size() + 16);
    const qsizetype n = s.size();
    qsizetype i = 0;
    const auto copyThrough = [&](QLatin1String end) {
        // Without an end marker the rest of the text is copied, which leaves the parser to report
        // the open construct.
        const qsizetype j = s.indexOf(end, i);
        const qsizetype stop = j < 0 ? n : j + end.size();
        out += QStringView(s).mid(i, stop - i);
        i = stop;
    };
    while (i < n) {
        const QChar c = s.at(i);
        if (c != QLatin1Char('<')) {
            if (c == QLatin1Char('\r') && depth > 0)
                out += QLatin1String("&#13;");
            else
                out += c;
            ++i;
            continue;
        }
        // The order of the tests matters: comments and CDATA sections also begin with "<!" and
        // have to be caught before the document type.
        const QStringView rest = QStringView(s).mid(i);
        if (rest.startsWith(QLatin1String("<!--"))) {
            copyThrough(QLatin1String("-->"));
        } else if (rest.startsWith(QLatin1String("<![CDATA["))) {
            copyThrough(QLatin1String("]]>"));
        } else if (rest.startsWith(QLatin1String("<?"))) {
            copyThrough(QLatin1String("?>"));
        } else if (rest.startsWith(QLatin1String("<!"))) {
            // Document type: up to the '>' outside quotes and the internal subset.
            QChar quote;
            // In "<!DOCTYPE a [<!ELEMENT b ANY>]>" the first '>' is met with brackets at 1 and is
            // merely copied; the last one, with brackets back at 0, ends the loop.
            int brackets = 0;
            while (i < n) {
                const QChar d = s.at(i++);
                out += d;
                if (!quote.isNull()) {
                    if (d == quote)
                        quote = QChar();
                } else if (d == QLatin1Char('"') || d == QLatin1Char('\'')) {
                    quote = d;
                } else if (d == QLatin1Char('[')) {
                    ++brackets;
                } else if (d == QLatin1Char(']')) {
                    --brackets;
                } else if (d == QLatin1Char('>') && brackets <= 0) {
                    break;
                }
            }
        } else {
            const bool endTag = rest.startsWith(QLatin1String("</"));
            QChar quote;
            // The character before the closing '>', where a '/' marks an empty element that
            // doesn't change depth. Quoted characters are recorded too, so in "<a b='/'>" last
            // ends up as the quote and the element counts as open.
            QChar last;
            bool closed = false;
            out += c;
            ++i;
            while (i < n) {
                const QChar d = s.at(i++);
                if (quote.isNull()) {
                    if (d == QLatin1Char('"') || d == QLatin1Char('\''))
                        quote = d;
                    if (d == QLatin1Char('>')) {
                        out += d;
                        closed = true;
                        break;
                    }
                    last = d;
                    out += d;
                    continue;
                }
                last = d;
                // The closing quote ends the value here and is still copied by the last branch
                // below.
                if (d == quote)
                    quote = QChar();
                if (d == QLatin1Char('\t'))
                    out += QLatin1String("&#9;");
                else if (d == QLatin1Char('\n'))
                    out += QLatin1String("&#10;");
                else if (d == QLatin1Char('\r'))
                    out += QLatin1String("&#13;");
                else
                    out += d;
            }
            if (closed) {
                if (endTag)
                    --depth;
                else if (last != QLatin1Char('/'))
                    ++depth;
            }
        }
    }
    return out;
}

class Builder {
public:
    // A fragment is wrapped in a root of its own; its first line is shifted by the wrapper.
    Builder(bool fragment, int lineOneColumnShift) : m_fragment(fragment), m_columnShift(lineOneColumnShift) {}

    ParsedDocument run(const QString& text)
    {
        QXmlStreamReader r(text);
        // Prefixes stay part of the names as written, and a prefix without a declaration is no
        // error.
        r.setNamespaceProcessing(false);
        ParsedDocument doc;
        std::vector<XmlElement*> stack;
        // Inside an element the node becomes its child. Outside, it goes to the prolog until the
        // root exists and to the epilog after that.
        const auto place = [&](std::unique_ptr<XmlNode> node) {
            if (!stack.empty())
                stack.back()->appendChild(std::move(node));
            else if (doc.root)
                doc.epilog.push_back(std::move(node));
            else
                doc.prolog.push_back(std::move(node));
        };
        while (!r.atEnd()) {
            switch (r.readNext()) {
            case QXmlStreamReader::DTD:
                if (m_fragment)
                    fail(r, QStringLiteral("a document type has no place in a fragment"));
                doc.doctype = r.text().toString();
                break;
            case QXmlStreamReader::StartElement: {
                // Bounds the depth of a parsed tree, and with it the recursion of code such as
                // writeCompact(). The wrapper of a fragment counts as one level.
                if (stack.size() >= std::size_t(kMaxDepth))
                    fail(r, QStringLiteral("elements nested more than %1 deep").arg(kMaxDepth));
                auto element = std::make_unique<XmlElement>(r.qualifiedName().toString());
                for (const QXmlStreamAttribute& a : r.attributes())
                    element->setAttribute(a.qualifiedName().toString(), a.value().toString());
                // Ownership moves into the tree, but the node itself stays where it is, so the
                // stack can work with plain pointers.
                XmlElement* raw = element.get();
                if (stack.empty())
                    doc.root = std::move(element);
                else
                    stack.back()->appendChild(std::move(element));
                stack.push_back(raw);
                break;
            }
            case QXmlStreamReader::EndElement:
                // By the end tag all children are in place, so it is settled whether the element
                // holds child elements and its blank texts are mere layout.
                NodeAccess::dropIgnorableWhitespace(*stack.back());
                stack.pop_back();
                break;
            case QXmlStreamReader::Characters:
                // Whitespace beside the root arrives with an empty stack and is not kept.
                if (!stack.empty())
                    appendText(*stack.back(), r.isCDATA() ? XmlNode::Kind::CData : XmlNode::Kind::Text,
                               r.text().toString());
                break;
            case QXmlStreamReader::EntityReference:
                if (!stack.empty())
                    appendText(*stack.back(), XmlNode::Kind::Text, r.text().toString());
                break;
            case QXmlStreamReader::Comment:
                place(std::make_unique<XmlNode>(XmlNode::Kind::Comment, r.text().toString()));
                break;
            case QXmlStreamReader::ProcessingInstruction:
                place(std::make_unique<XmlNode>(XmlNode::Kind::ProcessingInstruction,
                                                r.processingInstructionData().toString(),
                                                r.processingInstructionTarget().toString()));
                break;
            // An invalid token ends up here too; atEnd() then stops the loop and the hasError()
            // test below raises the error.
            default:
                break;
            }
        }
        if (r.hasError())
            fail(r, r.errorString());
        if (!doc.root)
            throw XmlError(QStringLiteral("XML: the document has no root element"));
        return doc;
    }

private:
    [[noreturn]] void fail(const QXmlStreamReader& r, const QString& what) const
    {
        // In a fragment the first line begins with the wrapper "<_>", 3 characters long, so column
        // 10 is reported as 7. Later lines have no wrapper in front and need no correction.
        qint64 column = r.columnNumber();
        if (r.lineNumber() == 1)
            column = std::max<qint64>(0, column - m_columnShift);
        throw XmlError(QStringLiteral("XML error at line %1, column %2: %3").arg(r.lineNumber()).arg(column).arg(what));
    }

    static void appendText(XmlElement& parent, XmlNode::Kind kind, const QString& text)
    {
        // The stream reader may deliver one text in several pieces, so neighbouring texts are
        // joined into a single node, matching the scanner's tree. CDATA is not joined, and a text
        // that follows it starts a new node.
        const auto& children = parent.childNodes();
        if (kind == XmlNode::Kind::Text && !children.empty() && children.back()->kind() == XmlNode::Kind::Text) {
            XmlNode& last = *children.back();
            last.setData(last.data() + text);
            return;
        }
        parent.appendChild(std::make_unique<XmlNode>(kind, text));
    }

    bool m_fragment;
    int m_columnShift;
};

void checkCharacters(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // A high half followed by a low half is one character past U+FFFF and is allowed, so both
        // are skipped. A half on its own falls through to the test below and is refused.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        const bool bad = (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF
                         || QChar::isSurrogate(u);
        // The number is padded to four hexadecimal digits, so character 1 is shown as U+0001.
        if (bad)
            throw ConvertError(QStringLiteral("Символ U+%1 нельзя записать в XML")
                                   .arg(QString::number(u, 16).rightJustified(4, QLatin1Char('0')).toUpper()));
    }
}

// The escape of a character in texts and attribute values, empty for one written as it is.
QLatin1String escapeOf(char16_t c)
{
    // The apostrophe needs no escape because attribute values are written between double quotes.
    // Tabs and line breaks go out raw; both ways of reading keep them.
    switch (c) {
    case '"': return QLatin1String("&quot;");
    case '&': return QLatin1String("&amp;");
    case '<': return QLatin1String("&lt;");
    case '>': return QLatin1String("&gt;");
    default: return QLatin1String();
    }
}

// The writer into a QString.
class TextWriter {
public:
    // Holds a reference, so the string has to outlive the writer. Nothing is buffered, which lets
    // appendIndented() add to the same string between calls.
    explicit TextWriter(QString& out) : m_out(out) {}
    void appendMarkup(QLatin1String markup) { m_out += markup; }
    void appendName(const QString& name) { m_out += name; }
    void appendChecked(const QString& text)
    {
        checkCharacters(text);
        m_out += text;
    }
    void appendEscaped(const QString& text) { xml::appendEscaped(m_out, text); }

private:
    QString& m_out;
};

// Leaves the tag without its '>', since the caller chooses between ">" and "/>". Any Writer has to
// offer the four append calls of TextWriter.
template <class Writer>
void writeStartTag(Writer& out, const XmlElement& element)
{
    out.appendMarkup(QLatin1String("<"));
    out.appendName(element.name());
    for (const XmlAttribute& a : element.attributes()) {
        out.appendMarkup(QLatin1String(" "));
        out.appendName(a.name);
        out.appendMarkup(QLatin1String("=\""));
        out.appendEscaped(a.value);
        out.appendMarkup(QLatin1String("\""));
    }
}

// Calls itself once per level of nesting. It adds no whitespace between nodes, so the content
// reads back without extra blanks.
template <class Writer>
void writeCompact(Writer& out, const XmlNode& node)
{
    switch (node.kind()) {
    case XmlNode::Kind::Element: {
        const XmlElement& element = *node.asElement();
        writeStartTag(out, element);
        if (element.childNodes().empty()) {
            out.appendMarkup(QLatin1String("/>"));
            return;
        }
        out.appendMarkup(QLatin1String(">"));
        for (const auto& child : element.childNodes())
            writeCompact(out, *child);
        out.appendMarkup(QLatin1String("</"));
        out.appendName(element.name());
        out.appendMarkup(QLatin1String(">"));
        return;
    }
    case XmlNode::Kind::Text:
        out.appendEscaped(node.data());
        return;
    case XmlNode::Kind::CData: {
        static const QLatin1String end("]]>");
        out.appendMarkup(QLatin1String("<![CDATA["));
        // A section can't contain its own end marker, so the marker is split over two sections:
        // "a]]>b" is written as "<![CDATA[a]]]]><![CDATA[>b]]>", whose parts "a]]" and ">b" join
        // to the same text. The copy is needed because replace() changes the string in place.
        out.appendChecked(node.data().contains(end) ? QString(node.data()).replace(end, QLatin1String("]]]]><![CDATA[>"))
                                                    : node.data());
        out.appendMarkup(end);
        return;
    }
    case XmlNode::Kind::Comment:
        out.appendMarkup(QLatin1String("<!--"));
        out.appendChecked(node.data());
        out.appendMarkup(QLatin1String("-->"));
        return;
    case XmlNode::Kind::ProcessingInstruction:
        out.appendMarkup(QLatin1String("<?"));
        out.appendName(node.target());
        // Without data there is no blank after the target, as in "<?a?>".
        if (!node.data().isEmpty()) {
            out.appendMarkup(QLatin1String(" "));
            out.appendChecked(node.data());
        }
        out.appendMarkup(QLatin1String("?>"));
        return;
    }
}

// Code page 1251 bytes of the characters from U+0080 on, taken from the decoder; 0 for none.
class HighBytes {
public:
    // A two-step table: the high byte of a character picks a page, the low byte an entry in it,
    // and only high bytes that occur get a page. Byte 0xC0 decodes to U+0410, so it is stored at
    // 0x10 in the page for 0x04. Taking the pairs from the decoder keeps writing in step with
    // reading.
    HighBytes()
    {
        m_pageOf.fill(-1);
        for (int b = 0x80; b < 0x100; ++b) {
            const char byte = char(b);
            const char16_t c = fromCp1251(&byte, 1).at(0).unicode();
            int& page = m_pageOf[c >> 8];
            if (page < 0) {
                page = int(m_pages.size());
                m_pages.emplace_back().fill(0);
            }
            m_pages[std::size_t(page)][c & 0xFF] = std::uint8_t(b);
        }
    }
    std::uint8_t operator()(char16_t c) const
    {
        // 0 can stand for "no byte" because the constructor stores only values from 0x80 up.
        const int page = m_pageOf[c >> 8];
        return page < 0 ? 0 : m_pages[std::size_t(page)][c & 0xFF];
    }

private:
    std::array<int, 256> m_pageOf;
    std::vector<std::array<std::uint8_t, 256>> m_pages;
};

const HighBytes& highBytes()
{
    // Built on the first call and shared by the later ones.
    static const HighBytes table;
    return table;
}

} // namespace

DecodedText decode(const QByteArray& bytes, Encoding fallback)
{
    DecodedText out;
    QByteArray body = bytes;
    bool utf8Mark = false;
    // The mark is removed before any offset is taken, so start and declarationEnd count from the
    // beginning of body and not of bytes.
    if (body.startsWith("\xEF\xBB\xBF")) {
        utf8Mark = true;
        body.remove(0, 3);
    } else if (body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF")) {
        throw XmlError(QStringLiteral("XML: unsupported encoding UTF-16"));
    }
    // The fallback is the weakest choice, the byte-order mark overrides it, and a declared
    // encoding overrides the fallback. With a mark, the declaration may only confirm UTF-8.
    out.encoding = utf8Mark ? Encoding::Utf8 : fallback;

    // Blanks before the declaration are accepted, although XML wants it at the very start. Once it
    // is blanked out below, the parser sees nothing but whitespace there.
    qsizetype start = 0;
    while (start < body.size() && isXmlSpace(QLatin1Char(body.at(start))))
        ++start;
    qsizetype declarationEnd = -1;
    // The blank after "<?xml" tells the declaration from an instruction such as
    // "<?xml-stylesheet".
    if (body.mid(start, 5) == "<?xml" && start + 5 < body.size() && isXmlSpace(QLatin1Char(body.at(start + 5)))) {
        const qsizetype close = body.indexOf("?>", start);
        if (close < 0)
            throw XmlError(QStringLiteral("XML: the declaration is not closed"));
        declarationEnd = close + 2;
        const QByteArray declaration = body.mid(start, declarationEnd - start);
        // The blanking at the end uses byte offsets as character indexes, which holds only while
        // everything in the declaration is ASCII.
        for (char b : declaration)
            if (static_cast<unsigned char>(b) >= 0x80)
                throw XmlError(QStringLiteral("XML: the declaration holds characters outside ASCII"));
        out.declaration = QString::fromLatin1(declaration);
        // The pattern wants the same kind of quote on both sides of the name. Without a match the
        // encoding chosen above stands.
        static const QRegularExpression encodingPattern(
            QStringLiteral("\\sencoding\\s*=\\s*([\"'])([A-Za-z0-9._-]+)\\1"));
        const QRegularExpressionMatch m = encodingPattern.match(out.declaration);
        if (m.hasMatch()) {
            const Encoding declared = encodingByName(m.captured(2));
            if (utf8Mark && declared != Encoding::Utf8)
                throw XmlError(QStringLiteral("XML: the byte-order mark contradicts the declared encoding"));
            out.encoding = declared;
        }
    }

    if (out.encoding == Encoding::Utf8) {
        // The whole text is decoded in one call, so no state is carried over. Malformed bytes are
        // refused instead of passing into the tree as replacement characters.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        out.text = decoder(body);
        if (decoder.hasError())
            throw XmlError(QStringLiteral("XML: the text is no valid UTF-8"));
    } else {
        out.text = fromCp1251(body);
    }
    // Both encodings keep ASCII one character per byte, so the declaration sits at the same place.
    if (declarationEnd >= 0)
        for (qsizetype i = start; i < declarationEnd; ++i)
            out.text[i] = QLatin1Char(' ');
    // The declaration was overwritten and not cut out, so the text after it keeps its index.
    return out;
}

ParsedDocument parseDocument(const QString& text)
{
    // A refusal by the scanner doesn't say why, so a malformed text is read a second time and gets
    // its error, with line and column, from Builder.
    if (std::optional<ParsedDocument> scanned = scanDocument(text))
        return std::move(*scanned);
    return parseDocumentFully(text);
}

std::unique_ptr<XmlElement> parseFragment(const QString& text)
{
    if (std::unique_ptr<XmlElement> scanned = scanFragment(text))
        return scanned;
    return parseFragmentFully(text);
}

ParsedDocument parseDocumentFully(const QString& text) { return Builder(false, 0).run(protectLineBreaks(text, 0)); }

std::unique_ptr<XmlElement> parseFragmentFully(const QString& text)
{
    // The stream reader wants a single root, so the fragment is put inside an element of its own.
    // Depth 1 tells protectLineBreaks() that top-level text already lies inside an element, and
    // the length of the opening tag lets Builder correct its columns.
    static const QString open = QStringLiteral("<_>");
    static const QString close = QStringLiteral("</_>");
    ParsedDocument doc = Builder(true, int(open.size())).run(open + protectLineBreaks(text, 1) + close);
    // Clearing the wrapper's name gives the same unnamed container that scanFragment() returns.
    doc.root->setName(QString());
    return std::move(doc.root);
}

void appendEscaped(QString& out, const QString& text)
{
    // Comes before the first append, so a refused text leaves out unchanged.
    checkCharacters(text);
    const QChar* chars = text.constData();
    const qsizetype n = text.size();
    // Marks how far the text has been written. For "a<b" the hit at index 1 appends "a" and "&lt;"
    // and sets copied to 2; the append after the loop adds "b".
    qsizetype copied = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QLatin1String escape = escapeOf(chars[i].unicode());
        if (escape.isEmpty())
            continue;
        out.append(chars + copied, i - copied);
        out += escape;
        copied = i + 1;
    }
    out.append(chars + copied, n - copied);
}

// Adds to what out already holds. If a node deep in the tree raises ConvertError, the part written
// before it stays in out.
void appendCompact(QString& out, const XmlNode& node)
{
    TextWriter writer(out);
    writeCompact(writer, node);
}

// One blank per level, and CR LF after each line: "<a><b/></a>" at depth 0 gives "<a>", then
// "<b/>" behind one blank, then "</a>".
void appendIndented(QString& out, const XmlNode& node, int depth)
{
    out += QString(depth, QLatin1Char(' '));
    const XmlElement* element = node.asElement();
    const auto holdsText = [](const XmlElement& e) {
        return std::any_of(e.childNodes().begin(), e.childNodes().end(), [](const auto& c) {
            return c->kind() == XmlNode::Kind::Text || c->kind() == XmlNode::Kind::CData;
        });
    };
    // An element with a text or CDATA child is written in one piece, because line breaks and
    // blanks added inside would become part of its text. Nodes without children have nothing to
    // indent either.
    if (!element || element->childNodes().empty() || holdsText(*element)) {
        appendCompact(out, node);
        out += QLatin1String("\r\n");
        return;
    }
    TextWriter writer(out);
    writeStartTag(writer, *element);
    out += QLatin1String(">\r\n");
    for (const auto& child : element->childNodes())
        appendIndented(out, *child, depth + 1);
    out += QString(depth, QLatin1Char(' '));
    out += QLatin1String("</");
    out += element->name();
    out += QLatin1String(">\r\n");
}

QByteArray encode(const QString& text, Encoding encoding)
{
    return encoding == Encoding::Utf8 ? text.toUtf8() : toCp1251(text);
}

} // namespace forms::xml

namespace forms::xml {

// Encodes while it walks the tree, without a QString of the whole text in between. Several calls
// add up until finish().
void Cp1251Writer::appendCompact(const XmlNode& node) { writeCompact(*this, node); }

QByteArray Cp1251Writer::finish()
{
    // Held back until now so that a character XML forbids, anywhere in the tree, is reported
    // first, just as when the text is written in full and encoded afterwards.
    if (m_hasUnencodable)
        toCp1251(QString(QChar(m_unencodable))); // throws the codec's own error
    // m_bytes is as long as its capacity; what lies past m_size is not output.
    m_bytes.truncate(m_size);
    m_bytes.squeeze();
    // Takes the buffer out of the writer. With the pointer, sizes and flag reset as well, the next
    // append starts a new text.
    QByteArray bytes = std::exchange(m_bytes, QByteArray());
    m_data = nullptr;
    m_size = m_capacity = 0;
    m_hasUnencodable = false;
    return bytes;
}

// checked refuses characters that XML can't hold; escaped replaces the markup characters. m_size
// moves only at the end, so when checkCharacters() throws, the bytes already stored for this text
// don't count.
void Cp1251Writer::appendEncoded(const QString& text, bool checked, bool escaped)
{
    // What a character below U+0080 needs: nothing, an escape, or a check (controls).
    enum : std::uint8_t { Plain, Escape, Control };
    // Built at compile time. Entries not set below stay Plain, among them U+007F, which
    // checkCharacters() accepts too.
    static constexpr std::array<std::uint8_t, 0x80> kAscii = [] {
        std::array<std::uint8_t, 0x80> classes{};
        for (int c = 0; c < 0x20; ++c)
            classes[std::size_t(c)] = c == '\t' || c == '\n' || c == '\r' ? Plain : Control;
        for (const char c : {'"', '&', '<', '>'})
            classes[std::size_t(c)] = Escape;
        return classes;
    }();
    const HighBytes& high = highBytes();
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    // Space for the worst case is taken up front, so the loop writes without testing for room: 10
    // characters ask for 60 bytes when escaped and for 10 otherwise.
    char* const begin = reserve(escaped ? 6 * n : n); // "&quot;" is the longest escape
    char* out = begin;
    // One check covers the whole text, however many of its characters have no byte.
    bool verified = false; // the whole text has passed checkCharacters
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i];
        if (c < 0x80) {
            const std::uint8_t kind = kAscii[c];
            if (kind == Plain || (kind == Escape && !escaped) || (kind == Control && !checked)) {
                *out++ = char(c);
            } else if (kind == Control) {
                // c is itself a character it refuses, so control doesn't come back from here.
                checkCharacters(text); // throws
            } else {
                const QLatin1String escape = escapeOf(c);
                std::memcpy(out, escape.data(), std::size_t(escape.size()));
                out += escape.size();
            }
            continue;
        }
        if (const std::uint8_t b = high(c)) {
            *out++ = char(b);
            continue;
        }
        // A character without a byte is either forbidden in XML, which throws here, or merely
        // absent from the code page, which is noted below for finish().
        if (checked && !verified) {
            checkCharacters(text);
            verified = true;
        }
        // Only the first such character is kept for the error. The '?' just fills its place, as
        // finish() throws before the bytes are handed out.
        if (!m_hasUnencodable) {
            m_hasUnencodable = true;
            m_unencodable = c;
        }
        *out++ = '?';
    }
    m_size += out - begin;
}

void Cp1251Writer::grow(qsizetype bytes)
{
    // At least doubling keeps the number of copies low over many small appends. With 1000 bytes
    // held in a full buffer, a request for 60 gives max(2000, 2084) = 2084.
    m_bytes.resize(std::max(2 * m_capacity, m_size + bytes + 1024));
    // resize() may move the buffer, so pointers into it taken earlier are no longer valid.
    m_data = m_bytes.data();
    m_capacity = m_bytes.size();
}

void NodeAccess::dropIgnorableWhitespace(XmlElement& element)
{
    auto& children = element.m_children;
    // Without child elements the blanks are content, so "<a> </a>" keeps its blank.
    if (!element.hasChildElements())
        return;
    // Only texts made up entirely of whitespace go, and the rest keep their order. In "<a> <b/>
    // x</a>" the first blank is dropped, while " x" stays with its leading blank. A blank CDATA
    // section stays as well.
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](const std::unique_ptr<XmlNode>& child) {
                                      return child->kind() == XmlNode::Kind::Text && isWhitespaceOnly(child->data());
                                  }),
                   children.end());
}

} // namespace forms::xml
