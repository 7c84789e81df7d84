/*
 * Builds a node tree from plain XML in one forward pass, and gives up by throwing LeftToReader at
 * the first thing outside its subset. run() looks at the character under the cursor m_p and hands
 * over to text(), startTag() or endTag(), which move the cursor on and track the open elements on
 * m_stack. Nodes join their parent as soon as they are made, so a pass left midway discards a
 * partial tree. The two entry points turn the throw into an empty result, which tells the caller
 * to use the full reader.
 */
#include "kit/forms/core/XmlScanner.h"
#include <algorithm>
#include <vector>

namespace forms::xml {
namespace {

// Thrown where the scanner leaves the text to the full reader.
struct LeftToReader {};

// Serves errors and XML outside the subset alike: the scanner reports no error of its own, so the
// two can be told apart only by running the full reader.
[[noreturn]] void leave() { throw LeftToReader{}; }

bool isSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// ASCII only, so a name that starts with a Cyrillic letter or a colon makes name() leave.
bool isNameStart(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

bool isNameChar(char16_t c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// A character a text or an attribute value holds as it is: tab, line breaks, printable ASCII,
// and from U+00A0 on all but surrogates and U+FFFE, U+FFFF.
bool isPlainChar(char32_t c)
{
    if (c < 0x80)
        return c >= 0x20 ? c != 0x7F : (c == '\t' || c == '\n' || c == '\r');
    return (c >= 0xA0 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD);
}

// A plain loop: the texts compared here are short.
bool equals(const QString& text, QStringView view)
{
    const qsizetype n = view.size();
    if (text.size() != n)
        return false;
    const QChar* a = text.constData();
    const QChar* b = view.data();
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Names and short values repeat through a document: each distinct one is made once and shared.
class StringCache {
public:
    // The slots start as null strings. These match no request, since get() deals with empty texts
    // before it looks at a slot.
    StringCache() : m_slots(kSlots) {}

    // Valid until the next call.
    const QString& get(QStringView text)
    {
        const qsizetype n = text.size();
        // An empty text or one over 32 characters bypasses the slots; m_uncached holds it so that
        // a reference can still be returned.
        if (n == 0 || n > kLongest) {
            m_uncached = text.toString();
            return m_uncached;
        }
        // The length and each UTF-16 unit feed the hash. The shift by 10 folds higher bits into
        // the ten that the mask kSlots - 1 keeps, so kSlots has to stay a power of two.
        std::size_t h = std::size_t(n);
        for (const QChar c : text)
            h = h * 31 + c.unicode();
        // One text per slot: on a collision the newer text replaces the older one. Copies made
        // earlier keep their text, as QString data is reference counted.
        QString& slot = m_slots[(h ^ (h >> 10)) & (kSlots - 1)];
        if (!equals(slot, text))
            slot = text.toString();
        return slot;
    }

private:
    static constexpr qsizetype kLongest = 32;
    static constexpr std::size_t kSlots = 1024;
    std::vector<QString> m_slots;
    QString m_uncached;
};

class Scanner {
public:
    // Keeps pointers into the caller's text, which has to outlive the scanner.
    explicit Scanner(QStringView text) : m_p(text.utf16()), m_end(m_p + text.size()) {}

    // Everything goes into container, which stands for the wrapper of the full reader.
    void fragment(XmlElement& container)
    {
        // The container lies at the bottom of the stack and counts towards kMaxDepth, as the
        // wrapper element does in the full reader. With m_base at 1, a stray end tag at the top
        // level leaves instead of popping it.
        m_stack.push_back({&container});
        m_base = 1;
        run();
        if (m_stack.size() != 1)
            leave();
        close(m_stack.back());
    }

    std::unique_ptr<XmlElement> document()
    {
        run();
        // Either there was no root, as in a blank text, or an element is still open.
        if (!m_root || !m_stack.empty())
            leave();
        return std::move(m_root);
    }

private:
    void run()
    {
        // "<!" and "<?" go to startTag() as well, where name() leaves because neither '!' nor '?'
        // starts a name.
        while (m_p < m_end) {
            if (*m_p != '<')
                text();
            else if (m_end - m_p >= 2 && m_p[1] == '/')
                endTag();
            else
                startTag();
        }
    }

    void startTag()
    {
        // Refuses nesting past kMaxDepth, and a second root after the first has closed.
        if (m_stack.size() >= std::size_t(kMaxDepth) || (m_stack.empty() && m_root))
            leave();
        ++m_p;
        auto owned = std::make_unique<XmlElement>(m_strings.get(name()));
        // owned is moved into the tree next, so the rest of the method works through this
        // reference.
        XmlElement& element = *owned;
        if (m_stack.empty()) {
            m_root = std::move(owned);
        } else {
            m_stack.back().holdsElements = true;
            NodeAccess::appendChild(*m_stack.back().element, std::move(owned));
        }
        for (;;) {
            const bool spaced = skipSpaces();
            if (m_p == m_end)
                leave();
            if (*m_p == '>') {
                ++m_p;
                m_stack.push_back({&element});
                return;
            }
            // An empty element is not pushed: it has no children to tidy and no end tag to wait
            // for.
            if (*m_p == '/') {
                if (m_end - m_p < 2 || m_p[1] != '>')
                    leave();
                m_p += 2;
                return;
            }
            if (!spaced)
                leave();
            // A view into the input and not a cache entry, so it survives the cache calls made for
            // the value.
            const QStringView attributeName = name();
            skipSpaces();
            if (m_p == m_end || *m_p != '=')
                leave();
            ++m_p;
            skipSpaces();
            for (const XmlAttribute& a : element.attributes())
                if (equals(a.name, attributeName))
                    leave();
            // Held as a copy, because looking up the name in the next statement may overwrite the
            // cache entry that characters() returned.
            const QString value = attributeValue();
            NodeAccess::appendAttribute(element, m_strings.get(attributeName), value);
        }
    }

    void endTag()
    {
        if (m_stack.size() <= m_base)
            leave();
        m_p += 2;
        if (!equals(m_stack.back().element->name(), name()))
            leave();
        skipSpaces();
        if (m_p == m_end || *m_p != '>')
            leave();
        ++m_p;
        close(m_stack.back());
        m_stack.pop_back();
    }

    struct Open {
        XmlElement* element;
        bool holdsElements = false;
        bool holdsBlanks = false; // whitespace-only texts
    };

    // Blanks can be judged only once all children are known: in "<a> <b/></a>" the blank comes
    // before the element that makes it ignorable. The two flags spare a walk over the children
    // when there is nothing to drop.
    static void close(const Open& open)
    {
        if (open.holdsElements && open.holdsBlanks)
            NodeAccess::dropIgnorableWhitespace(*open.element);
    }

    void text()
    {
        if (m_stack.empty()) { // around the root only blanks
            skipSpaces();
            if (m_p < m_end && *m_p != '<')
                leave();
            return;
        }
        // Holds at least one character, since run() calls text() only away from '<', so front()
        // has something to read.
        const QString& text = characters('<');
        Open& parent = m_stack.back();
        if (isSpace(text.front().unicode()) && std::all_of(text.begin(), text.end(), [](QChar c) { return isSpace(c.unicode()); }))
            parent.holdsBlanks = true;
        NodeAccess::appendChild(*parent.element, std::make_unique<XmlNode>(XmlNode::Kind::Text, text));
    }

    QString attributeValue()
    {
        if (m_p == m_end || (*m_p != '"' && *m_p != '\''))
            leave();
        const char16_t quote = *m_p++;
        QString value = characters(quote);
        if (m_p == m_end)
            leave();
        ++m_p;
        return value;
    }

    // The characters up to stop ('<' for a text, the quote for an attribute value) with their
    // references resolved. Line breaks and tabs stay as they are. Valid until the next call.
    const QString& characters(char16_t stop)
    {
        // A run without '&' is looked up straight from the input. At the first '&' the loop stops
        // with run still at the start, and the second loop assembles the text in m_scratch:
        // "a&lt;b" appends "a", then "<", then "b".
        const char16_t* run = m_p;
        bool referenced = false;
        for (; m_p < m_end && *m_p != stop; ++m_p) {
            const char16_t c = *m_p;
            if (c == '&') {
                referenced = true;
                break;
            }
            check(c, stop);
        }
        if (!referenced)
            return m_strings.get(QStringView(run, m_p));
        m_scratch.resize(0);
        while (m_p < m_end && *m_p != stop) {
            const char16_t c = *m_p;
            if (c == '&') {
                m_scratch.append(reinterpret_cast<const QChar*>(run), m_p - run);
                m_scratch.append(reference());
                run = m_p;
                continue;
            }
            check(c, stop);
            ++m_p;
        }
        m_scratch.append(reinterpret_cast<const QChar*>(run), m_p - run);
        return m_strings.get(m_scratch);
    }

    // A character of a text or an attribute value: '<' belongs in neither, "]]>" in no text.
    void check(char16_t c, char16_t stop) const
    {
        if (!isPlainChar(c) || c == '<' || (c == ']' && stop == '<' && m_end - m_p >= 3 && m_p[1] == ']' && m_p[2] == '>'))
            leave();
    }

    // "&name;" or "&#number;" at m_p, which moves past it.
    QChar reference()
    {
        // The search stops 11 characters after m_p, so a name has at most 10: '#' and nine decimal
        // digits, or "#x" and eight hexadecimal ones. Both fit in 32 bits, so value below can't
        // overflow.
        const char16_t* semicolon = m_p + 1;
        while (semicolon < m_end && *semicolon != ';' && semicolon - m_p <= 10)
            ++semicolon;
        if (semicolon == m_end || *semicolon != ';')
            leave();
        const QStringView name(m_p + 1, semicolon);
        m_p = semicolon + 1;
        if (name == u"lt")
            return QLatin1Char('<');
        if (name == u"gt")
            return QLatin1Char('>');
        if (name == u"amp")
            return QLatin1Char('&');
        if (name == u"quot")
            return QLatin1Char('"');
        if (name == u"apos")
            return QLatin1Char('\'');
        if (!name.startsWith(u'#'))
            leave();
        const bool hex = name.mid(1).startsWith(u'x');
        const QStringView digits = name.mid(hex ? 2 : 1);
        if (digits.isEmpty())
            leave();
        // For "&#x41;" the digits are "41", giving 4 * 16 + 1 = 65, the letter A.
        char32_t value = 0;
        for (const QChar digit : digits) {
            const char16_t d = digit.unicode();
            int v = -1;
            if (d >= '0' && d <= '9')
                v = d - '0';
            else if (hex && d >= 'a' && d <= 'f')
                v = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F')
                v = d - 'A' + 10;
            if (v < 0)
                leave();
            value = value * (hex ? 16 : 10) + char32_t(v);
        }
        // The result is a single UTF-16 unit, so a character past U+FFFF, which needs two, is
        // left.
        if (value >= 0x10000 || !isPlainChar(value))
            leave();
        return QChar(char16_t(value));
    }

    // A name ending where markup or a blank follows.
    QStringView name()
    {
        const char16_t* start = m_p;
        if (m_p == m_end || !isNameStart(*m_p))
            leave();
        ++m_p;
        while (m_p < m_end && isNameChar(*m_p))
            ++m_p;
        // A name cut off by the end of the text, or followed by something else such as the ':' in
        // "a:b", is left.
        if (m_p == m_end || !(isSpace(*m_p) || *m_p == '>' || *m_p == '/' || *m_p == '='))
            leave();
        // Names beginning with "xml" are reserved.
        if (m_p - start >= 3 && (start[0] | 0x20) == 'x' && (start[1] | 0x20) == 'm' && (start[2] | 0x20) == 'l')
            leave();
        return QStringView(start, m_p);
    }

    bool skipSpaces()
    {
        const char16_t* start = m_p;
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
        return m_p != start;
    }

    const char16_t* m_p;
    const char16_t* const m_end;
    std::vector<Open> m_stack;
    std::size_t m_base = 0; // elements on the stack that no end tag here may close
    // Set at the root's start tag and still set after its end, which is how startTag() recognises
    // a second root.
    std::unique_ptr<XmlElement> m_root;
    StringCache m_strings;
    QString m_scratch;
};

} // namespace

std::optional<ParsedDocument> scanDocument(QStringView text)
{
    try {
        ParsedDocument doc;
        // Only the root is filled in: a text with a document type, or with comments or
        // instructions around the root, is left.
        doc.root = Scanner(text).document();
        return doc;
    } catch (const LeftToReader&) {
        return std::nullopt;
    }
}

std::unique_ptr<XmlElement> scanFragment(QStringView text)
{
    auto container = std::make_unique<XmlElement>(QString());
    try {
        Scanner(text).fragment(*container);
    } catch (const LeftToReader&) {
        return nullptr;
    }
    return container;
}

} // namespace forms::xml
