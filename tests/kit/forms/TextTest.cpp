/*
 * Checks the text helpers against fixed examples: trimming, letter case, comparison, line lists,
 * delimited lists and quoting. The looped tests walk a table of inputs and expected results and
 * stream the input into the failure message, because the loop alone would not tell which row
 * broke. Literals are UTF-8 and are turned into QString before they are compared, so the expected
 * values don't depend on the locale.
 */
#include "kit/forms/core/Text.h"
#include "tests/kit/forms/QtPrinters.h"
#include <gtest/gtest.h>

using namespace forms;

namespace {
// Gives the expected lists from UTF-8 literals. A list({""}) holds one empty line, while a bare {}
// in a table is a list with no lines at all.
QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out.append(QString::fromUtf8(item));
    return out;
}
} // namespace

TEST(Text, TrimRemovesBlanksAndControlCharacters)
{
    struct Case {
        QString text, both, left, right;
    };
    // Control characters go like spaces, but only at the ends: "\t\r\n x \x01" comes down to "x",
    // and the blank inside "a b" stays.
    const Case cases[] = {
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"\t\r\n x \x01", "x", "x \x01", "\t\r\n x"},
        {"", "", "", ""},
        {"   ", "", "", ""},
        {QString::fromUtf8("\u00A0ф\u00A0"), QString::fromUtf8("\u00A0ф\u00A0"), QString::fromUtf8("\u00A0ф\u00A0"),
         QString::fromUtf8("\u00A0ф\u00A0")}, // no-break space is no blank of the platform
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trim(c.text), c.both) << c.text.toStdString();
        EXPECT_EQ(trimLeft(c.text), c.left) << c.text.toStdString();
        EXPECT_EQ(trimRight(c.text), c.right) << c.text.toStdString();
    }
}

TEST(Text, LetterCaseOfTheCodePage)
{
    struct Case {
        const char* lower;
        const char* upper;
    };
    // Letters beyond the Russian alphabet are mapped too, while digits, blanks and the hyphen come
    // through unchanged in both directions.
    const Case cases[] = {
        {"ёжик в тумане", "ЁЖИК В ТУМАНЕ"},
        {"abc-xyz 123", "ABC-XYZ 123"},
        {"іїєґў", "ІЇЄҐЎ"},
        {"ђѓљњќћџ", "ЂЃЉЊЌЋЏ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ansiUpperCase(QString::fromUtf8(c.lower)), QString::fromUtf8(c.upper)) << c.lower;
        EXPECT_EQ(ansiLowerCase(QString::fromUtf8(c.upper)), QString::fromUtf8(c.lower)) << c.upper;
    }
    // µ has no capital in the code page; ß would grow into two letters under full mapping.
    EXPECT_EQ(ansiUpperCase(QString::fromUtf8("µß")), QString::fromUtf8("µß"));
}

TEST(Text, CompareTextIgnoresCaseInAlphabetOrder)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // ё is a letter of its own right after е: "ежа" < "ёж" < "жук". By code point ё (U+0451) would
    // come after я (U+044F), and "яма" against "ёж" would give -1 instead of 1.
    const Case cases[] = {
        {"Ленина", "ЛЕНИНА", 0}, {"ёлка", "ЁЛКА", 0}, {"ежа", "ёж", -1}, {"ёж", "жук", -1},
        {"яма", "ёж", 1},        {"a", "B", -1},      {"", "a", -1},      {"ab", "a", 1},
        {"Street", "улица", -1},
    };
    for (const Case& c : cases) {
        const int r = compareText(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        // Only the sign of compareText is fixed, not its size, so the result is folded to -1, 0 or
        // 1 first.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(sameText(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.sign == 0);
    }
}

TEST(Text, LineLists)
{
    struct Case {
        const char* text;
        QStringList lines;
    };
    // A line end closes a line and doesn't open another, so "a\r\n" is one line. CR LF is one end
    // but LF CR is two, so "a\n\r" gives "a" and "". In "\r\r\n" the first CR closes the text and
    // the CR LF after it closes an empty line.
    const Case cases[] = {
        {"a\r\nb", list({"a", "b"})},
        {"a\rb\nc", list({"a", "b", "c"})},
        {"a\r\n", list({"a"})},
        {"", {}},
        {"\r\n", list({""})},
        {"Kvadrum Error log\r\r\n", list({"Kvadrum Error log", ""})},
        {"a\n\nb", list({"a", "", "b"})},
        {"a\n\r", list({"a", ""})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitLines(QString::fromUtf8(c.text)), c.lines) << c.text;
    // The last line is closed with CR LF as well; splitLines adds no empty line for that, so the
    // text splits back into the same list.
    EXPECT_EQ(linesToText(list({"a", "", "b"})), QStringLiteral("a\r\n\r\nb\r\n"));
    EXPECT_EQ(linesToText({}), QString());
}

TEST(Text, SplitDelimitedAsThePlatformRead)
{
    struct Case {
        const char* text;
        char delimiter;
        QStringList tokens;
    };
    // A blank parts tokens just as the delimiter does, and blanks around a delimiter merge with
    // it. A delimiter at the very end adds an empty token, but not when a blank follows: "Б-XII-"
    // gives three tokens, "a- " gives one. Quotes shield the delimiter, a doubled quote stands for
    // one, and an unclosed quote runs to the end.
    const Case cases[] = {
        {"А-XII-3", '-', list({"А", "XII", "3"})},
        {"Б-XII-", '-', list({"Б", "XII", ""})},
        {"a--b", '-', list({"a", "", "b"})},
        {"  a - b  ", '-', list({"a", "b"})},
        {"a b", '-', list({"a", "b"})},
        {"\"x-y\"-z", '-', list({"x-y", "z"})},
        {"\"a\"\"b\"", '-', list({"a\"b"})},
        {"\"open", '-', list({"open"})},
        {"", '-', {}},
        {"   ", '-', {}},
        {"-", '-', list({"", ""})},
        {"a- ", '-', list({"a"})},
        {"1,2,,3", ',', list({"1", "2", "", "3"})},
        {"x\ty", ',', list({"x", "y"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitDelimited(QString::fromUtf8(c.text), QLatin1Char(c.delimiter)), c.tokens) << c.text;
    // A NUL ends the text.
    EXPECT_EQ(splitDelimited(QStringLiteral("a-b") + QChar(0) + QStringLiteral("-c"), QLatin1Char('-')),
              list({"a", "b"}));
}

TEST(Text, QuotedStr)
{
    // A quote inside the text is doubled, and empty text still gets its pair of quotes.
    EXPECT_EQ(quotedStr(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    EXPECT_EQ(quotedStr(QString(), QLatin1Char('"')), QStringLiteral("\"\""));
}
