#include "kit/forms/core/Text.h"
#include "kit/forms/core/Cp1251.h"

namespace forms {
namespace {

// Includes tabs, line breaks and NUL, but not the no-break space U+00A0.
bool isBlank(QChar c) { return c.unicode() <= 0x20; }

bool inCodePage(QChar c) { return !firstNonCp1251(QString(c)).has_value(); }

// Simple (one-to-one) case mapping that keeps a code page character inside the code page.
QChar mapCase(QChar c, bool upper)
{
    // ASCII is mapped by arithmetic, which spares the code page lookups for the commonest letters.
    // Each character maps to exactly one, so a string keeps its length.
    const char16_t u = c.unicode();
    if (u < 0x80) {
        if (upper && u >= 'a' && u <= 'z')
            return QChar(char16_t(u - 32));
        if (!upper && u >= 'A' && u <= 'Z')
            return QChar(char16_t(u + 32));
        return c;
    }
    const QChar mapped = upper ? c.toUpper() : c.toLower();
    // Only characters that start inside the code page are held back; others take their Unicode
    // mapping freely.
    if (mapped != c && inCodePage(c) && !inCodePage(mapped))
        return c; // µ stays µ: its capital is no character of the code page
    return mapped;
}

// Sort weight of a lower-case character: code point order, with ё placed right after е.
int weight(QChar lower)
{
    // Doubling leaves a free odd slot after each character: е weighs 2154, ё 2155 and ж 2156. The
    // input must already be lower case, as Ё has a different code.
    const char16_t u = lower.unicode();
    if (u == 0x0451)
        return 0x0435 * 2 + 1;
    return u * 2;
}

} // namespace

QString trimLeft(const QString& text)
{
    qsizetype begin = 0;
    while (begin < text.size() && isBlank(text.at(begin)))
        ++begin;
    return text.mid(begin);
}

QString trimRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && isBlank(text.at(end - 1)))
        --end;
    return text.left(end);
}

QString trim(const QString& text) { return trimLeft(trimRight(text)); }

QChar ansiUpperChar(QChar c) { return mapCase(c, true); }
QChar ansiLowerChar(QChar c) { return mapCase(c, false); }

QString ansiUpperCase(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = mapCase(c, true);
    return out;
}

QString ansiLowerCase(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = mapCase(c, false);
    return out;
}

int compareText(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int wa = weight(mapCase(a.at(i), false));
        const int wb = weight(mapCase(b.at(i), false));
        // The first difference decides, and ё counts as a letter of its own: "ея" sorts before
        // "ёа", and "елка" does not equal "ёлка".
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // With an equal common part the shorter text comes first.
    return a.size() < b.size() ? -1 : 1;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as one break; without this skip it would produce an extra empty line.
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Only text after the last break is added here, so "a\n" gives one line, "\n" one empty line
    // and empty text none.
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

QString linesToText(const QStringList& lines)
{
    QString out;
    for (const QString& line : lines) {
        out += line;
        out += QLatin1String("\r\n");
    }
    return out;
}

QString displayLineBreaks(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QStringList splitDelimited(const QString& text, QChar delimiter, QChar quote)
{
    QStringList tokens;
    // A NUL ends the text, as it ended the platform's character buffer.
    const qsizetype nul = text.indexOf(QChar(0));
    const qsizetype end = nul < 0 ? text.size() : nul;
    // Reads past the end give NUL, which isSkippable excludes, so the skipping loops stop there
    // without a bound.
    const auto at = [&](qsizetype i) { return i < end ? text.at(i) : QChar(0); };
    const auto isSkippable = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= 0x20; };

    qsizetype p = 0;
    while (isSkippable(at(p)))
        ++p;
    while (p < end) {
        QString token;
        if (at(p) == quote) {
            ++p;
            // An unclosed quote runs to the end of the text; delimiters and blanks inside quotes
            // are kept.
            while (p < end) {
                if (at(p) == quote) {
                    if (at(p + 1) == quote) {
                        token += quote;
                        p += 2;
                        continue;
                    }
                    ++p; // closing quote
                    break;
                }
                token += at(p++);
            }
        } else {
            const qsizetype first = p;
            // Blanks separate tokens as well as the delimiter does: "a b,c" with a comma gives
            // three tokens. Nothing is consumed between adjacent delimiters, so "a,,b" yields an
            // empty middle token.
            while (p < end && at(p).unicode() > 0x20 && at(p) != delimiter)
                ++p;
            token = text.mid(first, p - first);
        }
        tokens.append(token);
        while (isSkippable(at(p)))
            ++p;
        if (p < end && at(p) == delimiter) {
            // Only a delimiter that is the last character adds the empty token; in "a, " the blank
            // follows it and the result is just "a".
            if (p + 1 >= end)
                tokens.append(QString());
            do
                ++p;
            while (isSkippable(at(p)));
        }
    }
    return tokens;
}

QString quotedStr(const QString& text, QChar quote)
{
    QString out(quote);
    // Doubling lets splitDelimited() with the same quote read the text back: it's becomes 'it''s'.
    for (QChar c : text) {
        out += c;
        if (c == quote)
            out += quote;
    }
    out += quote;
    return out;
}

} // namespace forms
