// The generator's own writer and code page table.
#include "tools/settings-generator/uKvXMLGenClasses.h"
#include "tools/settings-generator/uKvXMLGenCp1251.h"
#include "tools/settings-generator/uKvXMLGenErrors.h"

#include <QTextCodec>
#include <gtest/gtest.h>

namespace {

TEST(XMLWriter, AddKeyBeforeAnySectionIsAListIndexError)
{
    // AddSection is deliberately not called here. The key has no section to go into, so AddKey
    // must throw EListError, and the check after the catch shows that the failed call did not
    // create a section on its own.
    TXMLWriter writer;
    try {
        writer.AddKey(QStringLiteral("PATH"), QStringLiteral("x"));
        // FAIL returns from the test, so the check of Sections() runs only after the expected
        // exception. An exception of another type leaves the body, and the framework reports it as
        // a failure.
        FAIL() << "no exception";
    } catch (const EListError& error) {
        EXPECT_EQ(error.kind(), QStringLiteral("List index error"));
    }
    EXPECT_TRUE(writer.Sections().empty());
}

TEST(XMLWriter, KeepsSectionsAndKeyLinesInTheOrderAdded)
{
    TXMLWriter writer;
    // Names are added in descending order (B before A, K2 before K1 before K0), so a writer that
    // sorted its sections or keys would fail here.
    writer.AddSection(QStringLiteral("B"));
    writer.AddKey(QStringLiteral("K2"), QStringLiteral("2"));
    writer.AddSection(QStringLiteral("A"));
    writer.AddKey(QStringLiteral("K1"), QStringLiteral("x=y"));
    // A null value is stored as "K0=" and written as an open and a close tag with nothing between
    // them, not as a self-closing tag.
    writer.AddKey(QStringLiteral("K0"), QString());
    ASSERT_EQ(writer.Sections().size(), 2u);
    EXPECT_EQ(writer.Sections()[0]->Name(), QStringLiteral("B"));
    EXPECT_EQ(writer.Sections()[1]->Keys(), QStringList({"K1=x=y", "K0="}));
    // Each key line is split at its first "=".
    EXPECT_EQ(writer.Text(),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>\r\n"
                             "<kv-settings>\r\n"
                             "<section name=\"B\">\r\n"
                             "<key name=\"K2\">2</key>\r\n"
                             "</section>\r\n"
                             "<section name=\"A\">\r\n"
                             "<key name=\"K1\">x=y</key>\r\n"
                             "<key name=\"K0\"></key>\r\n"
                             "</section>\r\n"
                             "</kv-settings>\r\n"));
}

TEST(XMLWriter, WritesReservedCharactersAsEntityReferences)
{
    struct Case {
        const char* name;
        const char* value;
        const char* line;
    };
    // The rules differ by place: a quote becomes &quot; inside the name attribute but stays as it
    // is in the element text, while & and < are replaced in both. The last case shows that input
    // is taken as literal text: "&amp;" is escaped again to "&amp;amp;".
    const Case cases[] = {
        {"K", "a&b", "<key name=\"K\">a&amp;b</key>"},
        {"K", "<x>", "<key name=\"K\">&lt;x&gt;</key>"},
        {"K", "say \"hi\"", "<key name=\"K\">say \"hi\"</key>"},
        {"K\"&<", "v", "<key name=\"K&quot;&amp;&lt;\">v</key>"},
        {"K", "&amp;", "<key name=\"K\">&amp;amp;</key>"},
    };
    for (const Case& c : cases) {
        TXMLWriter writer;
        writer.AddSection(QStringLiteral("S"));
        writer.AddKey(QString::fromUtf8(c.name), QString::fromUtf8(c.value));
        // The line break is part of the searched text, so nothing may follow the closing tag on
        // that line.
        EXPECT_TRUE(writer.Text().contains(QString::fromUtf8(c.line) + QStringLiteral("\r\n")))
            << c.value << "\n" << writer.Text().toStdString();
    }
}

TEST(XMLWriter, RefusesControlCharacters)
{
    // Tab, line feed and carriage return are refused too, although XML itself allows them in text.
    for (const char16_t control : {u'\x01', u'\t', u'\n', u'\r', u'\x1f'}) {
        TXMLWriter writer;
        writer.AddSection(QStringLiteral("S"));
        writer.AddKey(QStringLiteral("K"), QStringLiteral("a") + QChar(control) + QStringLiteral("b"));
        // The refusal comes from Text(), not from AddKey, which has already taken the value
        // without throwing.
        EXPECT_THROW(writer.Text(), EEncodingError) << int(control);
    }
}

TEST(XMLGenCp1251, MatchesTheCodePageByteForByte)
{
    // Qt's own codec serves as the reference: a byte is decoded to a character by Qt, then encoded
    // by XMLGenToCp1251, and must come back as the same byte.
    QTextCodec* codec = QTextCodec::codecForName("windows-1251");
    ASSERT_NE(codec, nullptr);
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 0x98) // unassigned
            continue;
        const QByteArray expected(1, static_cast<char>(byte));
        const QString text = codec->toUnicode(expected);
        // An assertion, because at(0) below needs exactly one character.
        ASSERT_EQ(text.size(), 1) << byte;
        EXPECT_EQ(XMLGenToCp1251(text), expected) << "byte " << byte << " U+" << std::hex << int(text.at(0).unicode());
    }
}

TEST(XMLGenCp1251, RefusesCharactersOutsideTheCodePage)
{
    struct Case {
        QString text;
        const char* named;
    };
    // The message must name the first character that does not fit, as a code point. "C:/" passes,
    // so 数 is reported as U+6570. The emoji is two UTF-16 units in the QString, yet it must be
    // reported as the single code point U+1F600.
    const Case cases[] = {
        {QStringLiteral("C:/数据"), "U+6570"},
        {QString(QChar(0x0098)), "U+0098"},
        {QString(QChar(0xFFFD)), "U+FFFD"},
        {QStringLiteral("ok 😀"), "U+1F600"},
    };
    for (const Case& c : cases) {
        try {
            XMLGenToCp1251(c.text);
            // ADD_FAILURE does not return, so the remaining cases still run.
            ADD_FAILURE() << c.named << ": no exception";
        } catch (const EEncodingError& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.named))) << error.message().toStdString();
        }
    }
}

} // namespace
