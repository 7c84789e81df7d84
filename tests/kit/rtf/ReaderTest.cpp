// Reading RTF: word-processor files, code pages, lists, tables and hostile input.
#include "RtfFixtures.h"
#include "kit/rtf/Rtf.h"
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

QStringList blockTexts(const QTextDocument& doc)
{
    QStringList texts;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        texts << b.text();
    return texts;
}

QTextBlock blockStarting(const QTextDocument& doc, const QString& start)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text().startsWith(start))
            return b;
    return {};
}

// The format of the character at offset in the block.
QTextCharFormat formatAt(const QTextBlock& block, int offset)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.position() - block.position() <= offset && offset < f.position() - block.position() + f.length())
            return f.charFormat();
    }
    return {};
}

QString family(const QTextCharFormat& f) { return f.fontFamilies().toStringList().value(0); }

TEST(RtfReader, AWriterDocumentKeepsItsTextFontsStylesAndParagraphs)
{
    QTextDocument doc;
    rtf::readRtf(rtftest::writerRtf(QStringLiteral("formatted")), &doc);
    const QStringList texts = blockTexts(doc);
    ASSERT_GE(texts.size(), 11) << texts.join('|').toStdString();
    EXPECT_EQ(texts[0], QStringLiteral("План земельного участка"));
    EXPECT_EQ(texts[1], QStringLiteral("По центру: Ёжик в тумане"));
    EXPECT_EQ(texts[2], QStringLiteral("Справа"));
    EXPECT_EQ(texts[3], QStringLiteral("Обычный жирный и курсив, подчёркнутый, красный, мелкий Arial."));
    EXPECT_TRUE(texts.contains(QStringLiteral("Ячейка 1\tЯчейка 2")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Символы: \\ { } € № «кавычки» — тире; Ελληνικά; 中文.")));

    const QTextBlock heading = doc.begin();
    EXPECT_EQ(family(formatAt(heading, 0)), QStringLiteral("Arial"));
    EXPECT_EQ(formatAt(heading, 0).fontPointSize(), 16);
    EXPECT_EQ(formatAt(heading, 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(heading.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(heading.next().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    const QTextBlock styled = blockStarting(doc, QStringLiteral("Обычный"));
    const QString t = styled.text();
    EXPECT_EQ(family(formatAt(styled, 0)), QStringLiteral("Times New Roman"));
    EXPECT_EQ(formatAt(styled, 0).fontPointSize(), 12);
    EXPECT_EQ(formatAt(styled, 0).fontWeight(), QFont::Normal);
    EXPECT_EQ(formatAt(styled, t.indexOf(QStringLiteral("жирный"))).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatAt(styled, t.indexOf(QStringLiteral("курсив"))).fontItalic());
    EXPECT_TRUE(formatAt(styled, t.indexOf(QStringLiteral("подчёркнутый"))).fontUnderline());
    EXPECT_EQ(formatAt(styled, t.indexOf(QStringLiteral("красный"))).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatAt(styled, t.indexOf(QStringLiteral("мелкий"))).fontPointSize(), 10);
    EXPECT_EQ(family(formatAt(styled, t.indexOf(QStringLiteral("мелкий")))), QStringLiteral("Arial"));

    // 1 cm = 567 twips, 0.5 cm = 283 twips; 15 twips per document unit at 96 dpi.
    const QTextBlockFormat indented = blockStarting(doc, QStringLiteral("Абзац")).blockFormat();
    EXPECT_NEAR(indented.leftMargin(), 567 / 15.0, 1e-9);
    EXPECT_NEAR(indented.rightMargin(), 1134 / 15.0, 1e-9);
    EXPECT_NEAR(indented.textIndent(), 283 / 15.0, 1e-9);

    const QTextBlock first = blockStarting(doc, QStringLiteral("Первый пункт"));
    ASSERT_TRUE(first.textList());
    EXPECT_EQ(first.text(), QStringLiteral("Первый пункт")); // the fallback bullet text is not kept
    EXPECT_EQ(first.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(first.textList(), blockStarting(doc, QStringLiteral("Второй пункт")).textList());
    const QTextBlock one = blockStarting(doc, QStringLiteral("Раз"));
    ASSERT_TRUE(one.textList());
    EXPECT_EQ(one.textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(one.text(), QStringLiteral("Раз"));
    EXPECT_FALSE(styled.textList());
}

TEST(RtfReader, AnHtmlPageConvertedByTheWordProcessorReads)
{
    QTextDocument doc;
    rtf::readRtf(rtftest::writerRtf(QStringLiteral("plain")), &doc);
    const QTextBlock title = blockStarting(doc, QStringLiteral("Кадастровый квартал"));
    ASSERT_TRUE(title.isValid()) << doc.toPlainText().toStdString();
    EXPECT_EQ(title.text(), QStringLiteral("Кадастровый квартал 66:41:0204016"));
    EXPECT_EQ(formatAt(title, 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextBlock mono = blockStarting(doc, QStringLiteral("Курсив"));
    EXPECT_TRUE(formatAt(mono, 0).fontItalic());
    EXPECT_EQ(family(formatAt(mono, mono.text().indexOf(QStringLiteral("моноширинный")))), QStringLiteral("Courier New"));
    EXPECT_TRUE(blockStarting(doc, QStringLiteral("пункт один")).textList());
}

struct CodePageCase {
    const char* name;
    QByteArray rtf;
    QString text;
};

class RtfReaderCodePages : public ::testing::TestWithParam<CodePageCase> {};

// The paragraphs' own characters (no-break spaces and line separators kept), joined by "\n".
QString rawText(const QTextDocument& doc) { return blockTexts(doc).join(QLatin1Char('\n')); }

TEST_P(RtfReaderCodePages, BytesAreDecodedWithTheFontsCharset)
{
    QTextDocument doc;
    rtf::readRtf(GetParam().rtf, &doc);
    EXPECT_EQ(rawText(doc), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfReaderCodePages, ::testing::Values(
    CodePageCase{"cyrillic_font", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf\\'eb\\'e0\\'ed}", QStringLiteral("План")},
    CodePageCase{"western_font", "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 \\'c0\\'e9}", QStringLiteral("Àé")},
    CodePageCase{"central_european", "{\\rtf1{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0 \\'b9\\'9a}", QStringLiteral("ąš")},
    CodePageCase{"document_page", "{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}", QStringLiteral("Аб")},
    CodePageCase{"default_page_is_1251", "{\\rtf1 \\'c0}", QStringLiteral("А")},
    CodePageCase{"raw_8bit_bytes", "{\\rtf1{\\fonttbl{\\f0\\fcharset204 X;}}\\f0 \xcf\xeb}", QStringLiteral("Пл")},
    CodePageCase{"two_fonts", "{\\rtf1{\\fonttbl{\\f0\\fcharset204 A;}{\\f1\\fcharset0 B;}}\\f0 \\'c0{\\f1 \\'c0}\\'c0}", QStringLiteral("АÀА")},
    CodePageCase{"unicode_skips_fallback", "{\\rtf1 \\u1055?\\u1083\\'3f}", QStringLiteral("Пл")},
    CodePageCase{"unicode_uc2", "{\\rtf1\\uc2 \\u20013\\'3f\\'3f!}", QStringLiteral("中!")},
    CodePageCase{"unicode_negative", "{\\rtf1 \\u-3912?}", QString(QChar(0xF0B8))},
    CodePageCase{"unicode_uc0", "{\\rtf1\\uc0 \\u1040 b}", QStringLiteral("Аb")},
    CodePageCase{"specials", "{\\rtf1 a\\~b\\emdash c\\endash d\\bullet \\lquote x\\rquote \\ldblquote y\\rdblquote \\\\\\{\\}}",
                 QStringLiteral("a\u00a0b—c–d•‘x’“y”\\{}")},
    CodePageCase{"tab_and_line", "{\\rtf1 a\\tab b\\line c\\par d}", QStringLiteral("a\tb\u2028c\nd")},
    CodePageCase{"field_result_kept", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt \\'f1\\'f1\\'fb\\'eb\\'ea\\'e0}}}", QStringLiteral("ссылка")},
    CodePageCase{"pictures_dropped", "{\\rtf1 a{\\pict\\pngblip 89504e47}b{\\*\\shppict{\\pict 00}}c}", QStringLiteral("abc")},
    CodePageCase{"binary_skipped", "{\\rtf1 a{\\*\\x\\bin4 }}{{}b}c", QStringLiteral("abc")},
    CodePageCase{"table_cells", "{\\rtf1 \\trowd\\cellx100\\cellx200 \\intbl a\\cell b\\cell\\row c}", QStringLiteral("a\tb\nc")},
    CodePageCase{"plain_text", "\xd1\xf2\xf0\xee\xea\xe0 1\r\n2\r3\n4", QStringLiteral("Строка 1\n2\n3\n4")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RtfReader, CharacterAndParagraphWordsSwitchOnAndOff)
{
    QTextDocument doc;
    rtf::readRtf("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}\\qr\\li300\\fi-100\\ri60\\sb40\\sa20 \\b a\\b0 b\\i c\\i0\\ul d\\ulnone "
                 "\\strike e\\strike0\\cf1 f\\cf0\\super g\\nosupersub\\sub h\\plain\\fs40 i\\par\\pard j}",
                 &doc);
    const QTextBlock b = doc.begin();
    EXPECT_EQ(b.text(), QStringLiteral("abcdefghi"));
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_NEAR(b.blockFormat().leftMargin(), 20, 1e-9);
    EXPECT_NEAR(b.blockFormat().textIndent(), -100 / 15.0, 1e-9);
    EXPECT_NEAR(b.blockFormat().rightMargin(), 4, 1e-9);
    EXPECT_NEAR(b.blockFormat().topMargin(), 40 / 15.0, 1e-9);
    EXPECT_NEAR(b.blockFormat().bottomMargin(), 20 / 15.0, 1e-9);
    EXPECT_EQ(formatAt(b, 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(b, 1).fontWeight(), QFont::Normal);
    EXPECT_TRUE(formatAt(b, 2).fontItalic());
    EXPECT_TRUE(formatAt(b, 3).fontUnderline());
    EXPECT_FALSE(formatAt(b, 4).fontUnderline());
    EXPECT_TRUE(formatAt(b, 4).fontStrikeOut());
    EXPECT_EQ(formatAt(b, 5).foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(formatAt(b, 6).foreground().style(), Qt::NoBrush);
    EXPECT_EQ(formatAt(b, 6).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatAt(b, 7).verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_EQ(formatAt(b, 8).fontPointSize(), 20);
    EXPECT_EQ(formatAt(b, 8).verticalAlignment(), QTextCharFormat::AlignNormal);
    EXPECT_EQ(b.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(b.next().blockFormat().leftMargin(), 0);
}

TEST(RtfReader, LegacyBulletsAndNumbersMakeLists)
{
    QTextDocument doc;
    rtf::readRtf("{\\rtf1 {\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}a\\par "
                 "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}b\\par\\pard "
                 "{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}c\\par\\pard d}",
                 &doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("a\nb\nc\nd"));
    const QTextBlock a = doc.begin();
    ASSERT_TRUE(a.textList());
    EXPECT_EQ(a.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(a.textList(), a.next().textList());
    ASSERT_TRUE(a.next().next().textList());
    EXPECT_EQ(a.next().next().textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_FALSE(a.next().next().next().textList());
}

struct HostileCase {
    const char* name;
    QByteArray rtf;
};

class RtfReaderHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(RtfReaderHostile, NeverFailsAndKeepsWhatItCanRead)
{
    QTextDocument doc;
    ASSERT_NO_THROW(rtf::readRtf(GetParam().rtf, &doc));
    EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("ok"))) << doc.toPlainText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfReaderHostile, ::testing::Values(
    HostileCase{"unclosed_groups", "{\\rtf1 {\\b {ok"},
    HostileCase{"extra_closing", "{\\rtf1 ok}}}}}}} more"},
    HostileCase{"deep_nesting", "{\\rtf1 " + QByteArray(100000, '{') + "ok" + QByteArray(100000, '}') + "}"},
    HostileCase{"deep_nesting_unclosed", "{\\rtf1 ok" + QByteArray(200000, '{')},
    HostileCase{"huge_numbers", "{\\rtf1\\fs99999999999999999999\\li-99999999999999\\uc999999999 \\cf4294967296\\f-2147483649 ok}"},
    HostileCase{"huge_unicode", "{\\rtf1 ok\\u99999999999 \\u-99999999}"},
    HostileCase{"bad_hex", "{\\rtf1 ok\\'zz\\'4\\'"},
    HostileCase{"truncated_word", "{\\rtf1 ok\\"},
    HostileCase{"truncated_number", "{\\rtf1 ok\\fs-"},
    HostileCase{"binary_beyond_end", "{\\rtf1 ok\\bin999999999 abc"},
    HostileCase{"long_word", "{\\rtf1 ok\\" + QByteArray(100000, 'a') + "}"},
    HostileCase{"font_table_garbage", "{\\rtf1{\\fonttbl{\\f0\\fcharset999999 " + QByteArray(5000, 'x') + "}{\\fcharset2}}\\f0 ok}"},
    HostileCase{"color_table_garbage", "{\\rtf1{\\colortbl;\\red999\\green-5;;;}\\cf3\\cf999\\highlight2 ok}"},
    HostileCase{"lists_without_tables", "{\\rtf1\\ls5\\ilvl9 ok{\\listtext x}\\par}"},
    HostileCase{"nul_bytes", QByteArray("{\\rtf1 o\0k ok}", sizeof("{\\rtf1 o\0k ok}") - 1)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RtfReader, EscapedCharactersInAFontNameReadAndWriteBack)
{
    struct Case {
        QByteArray entry;
        QString family;
    };
    const Case cases[] = {
        {"A\\u1040?B", QStringLiteral("AАB")}, // \u skips its fallback
        {"A\\~B", QStringLiteral("A\u00A0B")},
        {"A\\-B\\_C", QStringLiteral("A\u00ADB\u2011C")},
        {"A\\'3bB", QStringLiteral("A;B")},
    };
    for (const Case& k : cases) {
        QTextDocument doc;
        rtf::readRtf("{\\rtf1{\\fonttbl{\\f0\\fcharset204 " + k.entry + ";}}\\f0 x}", &doc);
        const QByteArray once = rtf::writeRtf(doc);
        QTextDocument again;
        rtf::readRtf(once, &again);
        for (const QTextDocument* d : {&doc, &again}) {
            QTextCursor c(const_cast<QTextDocument*>(d));
            c.setPosition(1);
            EXPECT_EQ(family(c.charFormat()), k.family) << k.entry.toStdString();
        }
        EXPECT_EQ(rtf::writeRtf(again), once) << k.entry.toStdString();
    }
}

TEST(RtfReader, ReadingReplacesTheDocumentsContent)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("old\ntext"));
    rtf::readRtf("{\\rtf1 new}", &doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("new"));
    EXPECT_EQ(doc.blockCount(), 1);
    EXPECT_EQ(rtf::readRtf("{\\rtf1 x}", nullptr), nullptr);
}

} // namespace
