// Writing RTF: round trips, determinism, and the output read back by independent readers.
#include "RtfFixtures.h"
#include "kit/rtf/Error.h"
#include "kit/rtf/Rtf.h"
#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

// Everything the reader and writer carry, one line per run and per paragraph.
QStringList signature(const QTextDocument& doc)
{
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        lines << QStringLiteral("P align=%1 l=%2 i=%3 r=%4 t=%5 b=%6 list=%7")
                     .arg(int(f.alignment() & Qt::AlignHorizontal_Mask))
                     .arg(f.leftMargin(), 0, 'f', 2)
                     .arg(f.textIndent(), 0, 'f', 2)
                     .arg(f.rightMargin(), 0, 'f', 2)
                     .arg(f.topMargin(), 0, 'f', 2)
                     .arg(f.bottomMargin(), 0, 'f', 2)
                     .arg(b.textList() ? int(b.textList()->format().style()) : 0);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat c = it.fragment().charFormat();
            lines << QStringLiteral("  [%1] %2 %3 b%4 i%5 u%6 s%7 c%8 v%9")
                         .arg(it.fragment().text(), c.fontFamilies().toStringList().value(0))
                         .arg(c.fontPointSize())
                         .arg(c.fontWeight() >= QFont::DemiBold)
                         .arg(c.fontItalic())
                         .arg(c.fontUnderline())
                         .arg(c.fontStrikeOut())
                         .arg(c.foreground().style() == Qt::NoBrush ? QStringLiteral("auto") : c.foreground().color().name())
                         .arg(int(c.verticalAlignment()));
        }
    }
    return lines;
}

QString writeTemp(const QByteArray& bytes, const QString& name)
{
    const QString path = rtftest::scratchFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}

// Lines of text without the line breaks' kind and without blank lines.
QStringList nonEmptyLines(const QString& text)
{
    QStringList lines;
    for (const QString& l : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        if (!l.trimmed().isEmpty())
            lines << l.trimmed();
    return lines;
}

TEST(RtfWriter, AWriterDocumentSurvivesARoundTripWithEveryAttribute)
{
    QTextDocument original;
    rtf::readRtf(rtftest::writerRtf(QStringLiteral("formatted")), &original);
    const QByteArray written = rtf::writeRtf(original);
    QTextDocument again;
    rtf::readRtf(written, &again);
    EXPECT_EQ(signature(again), signature(original));
    // Deterministic: the same document gives the same bytes, and the bytes are stable.
    EXPECT_EQ(rtf::writeRtf(original), written);
    EXPECT_EQ(rtf::writeRtf(again), written);
}

TEST(RtfWriter, TheOutputHasTheAgreedFrame)
{
    QTextDocument doc;
    rtf::readRtf(rtftest::writerRtf(QStringLiteral("formatted")), &doc);
    const QByteArray out = rtf::writeRtf(doc);
    EXPECT_TRUE(out.startsWith("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl"));
    EXPECT_TRUE(out.contains("\\fcharset204 Times New Roman;"));
    EXPECT_TRUE(out.contains("{\\colortbl ;"));
    EXPECT_TRUE(out.contains("\\viewkind4\\uc1"));
    EXPECT_TRUE(out.contains("\\'cf\\'eb\\'e0\\'ed")); // "План" in code page 1251
    EXPECT_TRUE(out.contains("\\u955?")); // Greek outside the code page, lossless
    EXPECT_TRUE(out.contains("\\pnlvlblt"));
    EXPECT_TRUE(out.contains("\\pndec"));
    for (const QByteArray& line : out.split('\n')) {
        EXPECT_LE(line.size(), 240);
        if (!line.isEmpty()) {
            EXPECT_TRUE(line.endsWith('\r'));
        }
    }
    for (char c : out)
        EXPECT_GT(static_cast<unsigned char>(c), 0) << "no NUL bytes";
    EXPECT_FALSE(out.startsWith("\xEF\xBB\xBF"));
}

TEST(RtfWriter, TheWordProcessorAndUnrtfReadTheTextBack)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontFamilies({QStringLiteral("Liberation Serif")});
    bold.setFontPointSize(14);
    c.insertText(QStringLiteral("Кадастровый план {участка} \\ №7"), bold);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    c.insertText(QStringLiteral("Ёлки-палки; Ελλάδα; 中文"));
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("строка\u2028в том же абзаце\tс табуляцией"));
    const QString path = writeTemp(rtf::writeRtf(doc), QStringLiteral("written.rtf"));

    const QStringList office = nonEmptyLines(rtftest::officeText(path));
    ASSERT_EQ(office.size(), 4) << office.join('|').toStdString();
    EXPECT_EQ(office[0], QStringLiteral("Кадастровый план {участка} \\ №7"));
    EXPECT_EQ(office[1], QStringLiteral("Ёлки-палки; Ελλάδα; 中文"));
    EXPECT_EQ(office[2], QStringLiteral("строка"));
    EXPECT_EQ(office[3], QStringLiteral("в том же абзаце\tс табуляцией"));

    const QString unrtf = rtftest::unrtfText(path);
    EXPECT_TRUE(unrtf.contains(QStringLiteral("Кадастровый план {участка} \\ №7"))) << unrtf.toStdString();
    EXPECT_TRUE(unrtf.contains(QStringLiteral("Ёлки-палки"))) << unrtf.toStdString();
}

TEST(RtfWriter, EmptyParagraphsAndAnEmptyDocumentRoundTrip)
{
    for (const QString& text : {QString(), QStringLiteral("a\n\nb\n"), QStringLiteral("\n\n")}) {
        QTextDocument doc;
        doc.setPlainText(text);
        QTextDocument again;
        rtf::readRtf(rtf::writeRtf(doc), &again);
        EXPECT_EQ(again.toPlainText(), text);
        EXPECT_EQ(again.blockCount(), doc.blockCount());
    }
}

TEST(RtfFiles, WholeFilesReadAndWriteAndFailWithAnError)
{
    QTextDocument doc;
    rtf::readRtfFile(rtftest::writerRtfPath(QStringLiteral("plain")), &doc);
    EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("Кадастровый квартал")));

    const QString path = rtftest::scratchFolder() + QStringLiteral("/saved.rtf");
    rtf::writeRtfFile(path, doc);
    QTextDocument back;
    rtf::readRtfFile(path, &back);
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());

    EXPECT_THROW(rtf::readRtfFile(rtftest::scratchFolder() + QStringLiteral("/missing.rtf"), &back), rtf::Error);
    EXPECT_THROW(rtf::writeRtfFile(rtftest::scratchFolder() + QStringLiteral("/no/such/folder/x.rtf"), doc), rtf::Error);
    EXPECT_EQ(back.toPlainText(), doc.toPlainText()) << "a failed read leaves the document";
}

} // namespace
